#pragma once

#include "EmulatorFixture.h"
#include "EventRecorder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class FormCenterParams;
class FormSubParams;
class IDEVICE;

// The centre and subwoofer pages alone, in the page host's attach order (centre first),
// in one window, in front of the emulated USB device, with the model's tick run by hand. Built fresh for
// every test and torn down with it.
class AuxPairFixture
{
public:
    explicit AuxPairFixture(bool chinese = false);
    ~AuxPairFixture();

    AuxPairFixture(const AuxPairFixture &) = delete;
    AuxPairFixture &operator=(const AuxPairFixture &) = delete;

    IDEVICE *model() const { return m_model; }
    FormSubParams *sub() const { return m_sub; }
    FormCenterParams *centre() const { return m_centre; }
    devsim::DeviceEmulator &device() { return EmulatorFixture::usbDevice(); }
    EventRecorder &events() { return *m_events; }

    // Online with the emulator; the reports written so far are forgotten.
    bool connectDevice();
    // The image as a program load brings it to the editor and the device alike: event
    // 453, then the setup page's 450, then the channel bar's auxiliary mode from 2121.
    void loadProgram(const QByteArray &image);
    void tick(int passes = 1);

    // Module frames (commands 82 and 83) written to the device since the last call, as
    // the wire carries them.
    QList<QByteArray> takeModuleFrames();
    // Waits until `count` module frames arrived (or five seconds passed) and takes them.
    QList<QByteArray> waitForModuleFrames(int count);

    // An edit as the user makes it: the control takes the keyboard focus first.
    template <typename T> T *find(QWidget *page, const QString &name) const;
    void focus(QWidget *widget) const;
    void moveSlider(QWidget *page, const QString &name, int value) const;

    // A request frame as the device expects it: header, code, length, payload, checksum,
    // trailer.
    static QByteArray frame(int code, const QByteArray &payload);

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    IDEVICE *m_model = nullptr;
    std::unique_ptr<QWidget> m_window;
    FormCenterParams *m_centre = nullptr;
    FormSubParams *m_sub = nullptr;
    std::unique_ptr<EventRecorder> m_events;
};

template <typename T> T *AuxPairFixture::find(QWidget *page, const QString &name) const
{
    T *widget = page->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}
