#pragma once

#include "EmulatorFixture.h"

#include <QByteArray>
#include <QList>

#include <memory>

class IDEVICE;
class QWidget;

// One page (or a few) built alone in front of the emulated USB device: the application
// object with its link open, an empty program image, and the page shown as an active
// window so that its controls can take the focus its value slots ask for. Pages built by
// the test must be deleted before the bench.
class UsbPageBench
{
public:
    UsbPageBench();
    ~UsbPageBench();

    UsbPageBench(const UsbPageBench &) = delete;
    UsbPageBench &operator=(const UsbPageBench &) = delete;

    IDEVICE *model() const;
    devsim::DeviceEmulator &device() const;

    // Shows the page at that size and makes it the active window.
    bool show(QWidget *page, int width, int height);
    // Gives a control the keyboard focus, activating its window first.
    bool focus(QWidget *control);
    // Brings the model online; the emulator's log and the report mark start afresh.
    bool connectDevice();
    // Selects a channel and announces it as the channel bar does.
    void selectChannel(int channel);
    // The model's tick, as the main window's timer gives it.
    void tick(int passes = 1);

    // The request frames written over USB since the last mark, as the device saw them.
    void markFrames();
    QList<QByteArray> framesSinceMark() const;

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    int m_reportMark = 0;
};
