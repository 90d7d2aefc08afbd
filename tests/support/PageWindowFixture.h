#pragma once

#include "EmulatorFixture.h"
#include "EventRecorder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <set>

class IDEVICE;

// Pages of the editor in one window in front of the emulated USB device, with the model's
// tick run by hand. A fixture of a page group builds its pages on window() and hands them
// to showPages(). Built fresh for every test and torn down with it.
class PageWindowFixture
{
public:
    explicit PageWindowFixture(bool chinese = false);
    ~PageWindowFixture();

    PageWindowFixture(const PageWindowFixture &) = delete;
    PageWindowFixture &operator=(const PageWindowFixture &) = delete;

    IDEVICE *model() const { return m_model; }
    devsim::DeviceEmulator &device() { return EmulatorFixture::usbDevice(); }
    EventRecorder &events() { return *m_events; }

    // Online with the emulator; the reports written so far are forgotten.
    bool connectDevice();
    // The image as a program load brings it to the editor and the device alike: event
    // 453, then the setup page's 450.
    void loadProgram(const QByteArray &image);
    void tick(int passes = 1);

    // Frames of these commands written to the device since the last call, as the wire
    // carries them (without the report id).
    QList<QByteArray> takeWireFrames(const std::set<int> &codes);
    // Waits until `count` such frames arrived (or five seconds passed) and takes them;
    // with `settleMs`, also what trickles in that much later.
    QList<QByteArray> waitForWireFrames(const std::set<int> &codes, int count, int settleMs = 0);

    // An edit as the user makes it: the control takes the keyboard focus first.
    template <typename T> static T *find(QWidget *page, const QString &name);
    void focus(QWidget *widget) const;
    void moveSlider(QWidget *page, const QString &name, int value) const;
    void typeValue(QWidget *page, const QString &name, double value) const;
    void click(QWidget *page, const QString &name) const;

    // A request frame as the device expects it: header, code, length, payload, checksum,
    // trailer.
    static QByteArray frame(int code, const QByteArray &payload);

protected:
    QWidget *window() const { return m_window.get(); }
    // Each page at its form's size, side by side in the order given, so that the parts of
    // the forms the page host hides stay reachable; one window keeps the keyboard focus
    // where the test puts it.
    void showPages(std::initializer_list<QWidget *> pages);

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    IDEVICE *m_model = nullptr;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<EventRecorder> m_events;
};

template <typename T> T *PageWindowFixture::find(QWidget *page, const QString &name)
{
    T *widget = page->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}
