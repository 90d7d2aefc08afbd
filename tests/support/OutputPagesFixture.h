#pragma once

#include "EmulatorFixture.h"
#include "EventRecorder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <set>

class FormCinemaVol;
class Formdelaycompress;
class IDEVICE;

// The cinema page and both delay and limiter pages, as the page host builds them (the
// delay pages after the cinema page), side by side in one window, in front of the
// emulated USB device, with the model's tick run by hand. Built fresh for every test.
class OutputPagesFixture
{
public:
    explicit OutputPagesFixture(bool chinese = false);
    ~OutputPagesFixture();

    OutputPagesFixture(const OutputPagesFixture &) = delete;
    OutputPagesFixture &operator=(const OutputPagesFixture &) = delete;

    IDEVICE *model() const { return m_model; }
    FormCinemaVol *cinema() const { return m_cinema; }
    // 0: the instance on the output channel page, 1: the page host's own.
    Formdelaycompress *delayPage(int instance) const { return m_delayPages[instance]; }
    devsim::DeviceEmulator &device() { return EmulatorFixture::usbDevice(); }
    EventRecorder &events() { return *m_events; }

    // Online with the emulator; the reports written so far are forgotten.
    bool connectDevice();
    // The image as a program load brings it to the editor and the device alike: event
    // 453, then the setup page's 450.
    void loadProgram(const QByteArray &image);
    void tick(int passes = 1);

    // Frames of these commands written to the device since the last call, as hex text of
    // the whole frame ("11 22 33 A3 01 51 02 …").
    QList<QByteArray> takeFrames(const std::set<int> &codes);
    // Waits until `count` such frames arrived (or five seconds passed) and takes them.
    QList<QByteArray> waitForFrames(const std::set<int> &codes, int count);

    // An edit as the user makes it: the control takes the keyboard focus first.
    template <typename T> static T *find(QWidget *page, const QString &name);
    void focus(QWidget *widget) const;
    void moveSlider(QWidget *page, const QString &name, int value) const;
    void typeValue(QWidget *page, const QString &name, double value) const;
    void click(QWidget *page, const QString &name) const;

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    IDEVICE *m_model = nullptr;
    std::unique_ptr<QWidget> m_window;
    FormCinemaVol *m_cinema = nullptr;
    Formdelaycompress *m_delayPages[2] = {};
    std::unique_ptr<EventRecorder> m_events;
};

template <typename T> T *OutputPagesFixture::find(QWidget *page, const QString &name)
{
    T *widget = page->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}
