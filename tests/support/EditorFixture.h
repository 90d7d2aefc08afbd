#pragma once

#include "EmulatorFixture.h"

#include <memory>

class CMainWindow;
class FormToolButton;
class FormProg;
class IDEVICE;
class CLocalDevice;

// The editor as start-up builds it (application object, main window with every page, the
// page pointers) in front of the device emulator, over USB (the emulator behind the hidapi
// double) or over a serial line (the emulator on a pseudo-terminal that is COM1). Built
// fresh for every test and torn down with it.
class EditorFixture
{
public:
    enum class Transport { Usb, Serial };

    explicit EditorFixture(Transport transport, bool chinese = false,
                           const QList<EmulatorFixture::Port> &serialPorts = {EmulatorFixture::Port::Device});
    ~EditorFixture();

    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    // False when the serial line could not be set up.
    bool ready() const { return m_ready; }
    Transport transport() const { return m_transport; }
    EmulatorFixture &emulator() { return *m_emulator; }
    // The emulated device the transport reaches.
    devsim::DeviceEmulator &device();
    devsim::Transport deviceTransport() const;

    IDEVICE *model() const;
    CLocalDevice *localModel() const;
    CMainWindow *window() const { return m_window; }
    FormToolButton *toolBar() const;
    FormProg *programPage() const;

    // Shows the main window as the active one, which keys and clicks go to; false when it
    // did not become active.
    bool showActive();
    // Runs the connect procedure of the transport, as the connect menu does.
    void runConnect();
    // Brings the model online without the procedure: opens the line and sends the connect
    // command. False when the device did not answer.
    bool goOnline();
    // Over USB: holds the device's answer to one request for `holdMs` while the link's
    // queue fills up behind it but for `room` places, so that the requests posted beyond
    // them before the answer comes are refused. The fillers are requests of code
    // FILLER_CODE, which the editor does nothing with. False when the held request did
    // not reach the device.
    static constexpr int FILLER_CODE = 0x60;
    bool fillLinkQueue(int holdMs, int room = 0);

private:
    Transport m_transport;
    bool m_ready = false;
    std::unique_ptr<EmulatorFixture> m_emulator;
    CMainWindow *m_window = nullptr;
};
