#pragma once

#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/ProgramImage.h"
#include "link/CRemoteDevice.h"
#include "link/IPROTOCOL.h"
#include "link/ISerialPort.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "pages/effects/AuxDialog.h"
#include "shell/CWidgetDevice.h"
#include "support/EmulatorFixture.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The effects dialog in front of the device emulator: the application object, the page
// host (whose program page reads programs back after a link) and one dialog, shown and
// active. Nothing ticks but the test, so every sending turn is the test's own.
class EffectsDialogBench
{
public:
    enum class Line { Usb, Serial };

    // Commands the dialog sends: compressors, effect module, acknowledged parameters.
    static bool isDialogCommand(int code) { return (code >= 48 && code <= 52) || code == 65 || code == 217; }

    // The image the dialog is built on: its own bytes cleared but for the ones whose
    // zero would be the value a test sets, the links off.
    static ProgramImage baseImage()
    {
        ProgramImage image{};
        image[119] = 41;               // echo volume -10 dB
        image[121] = 20;               // echo delay 140 ms
        image[122] = 60;               // echo depth
        setImageWord(image, 131, 35);  // echo low cut 19.7 Hz
        setImageWord(image, 134, 367); // echo high cut 12.1 kHz
        setImageWord(image, 161, 35);  // reverb low cut
        setImageWord(image, 164, 394); // reverb high cut
        image[152] = 41;               // reverb volume
        image[155] = 20;               // reverb time 2.5 s
        image[159] = 64;               // reverb threshold
        image[160] = 10;               // reverb pre high-pass 500 Hz
        image[173] = 64;               // reverb warmth 50 %
        image[ImageOffset::CHECK_1] = IMAGE_CHECK_1;
        image[ImageOffset::CHECK_2] = IMAGE_CHECK_2;
        return image;
    }

    // Without the host only the dialog ticks: cheap enough for thousands of ticks.
    explicit EffectsDialogBench(Line line = Line::Usb, bool withHost = true) : m_line(line)
    {
        Q_INIT_RESOURCE(orvex);
        m_emulator = std::make_unique<EmulatorFixture>();
        // The machine's own serial ports stay out of the tests.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        if (line == Line::Serial)
            m_serialReady = m_emulator->startSerial();
        appObject = new CNOVARIK;
        device()->setChineseUi(false);
        if (withHost) {
            m_host = new CWidgetDevice;
            recordPagePointers(m_host);
        }
        // The channel bar starts with the music pair linked; the dialog starts from ours.
        programImage = baseImage();
    }

    ~EffectsDialogBench()
    {
        if (!m_host)
            delete m_dialog;
        delete m_host;
        pageFormToolButton = nullptr;
        pageFormChTool = nullptr;
        pageFormDeviceSetup = nullptr;
        pageFormProg = nullptr;
        pageFormSystemSetup = nullptr;
        delete appObject;
        appObject = nullptr;
        // Replies announced on the worker are queued calls on the model deleted above.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        m_emulator.reset();
    }

    static IDEVICE *device() { return appObject->m_device; }
    static CLocalDevice *model() { return appObject->remoteDevice()->local(); }
    devsim::DeviceEmulator &emulator()
    {
        return m_line == Line::Serial ? m_emulator->serialDevice() : EmulatorFixture::usbDevice();
    }
    CWidgetDevice *host() const { return m_host; }
    AuxDialog *dialog() const { return m_dialog; }

    // Brings the link up without the connect procedure. False when the device is silent.
    bool goOnline()
    {
        if (m_line == Line::Serial) {
            if (!m_serialReady)
                return false;
            appObject->m_serialPort->setPort(1);
            if (!appObject->m_serialPort->open())
                return false;
            appObject->m_protocol->setLinkMode(LINK_SERIAL);
        } else {
            appObject->m_protocol->setLinkMode(LINK_USB);
            if (!appObject->m_usb->open())
                return false;
        }
        device()->connect();
        const bool online = QTest::qWaitFor([] { return device()->isOnline() == 1; }, 5000);
        emulator().clearLog();
        return online;
    }

    // Builds the dialog on the current image, shows it and makes it the active window.
    bool openDialog()
    {
        m_dialog = new AuxDialog(m_host);
        m_ticks = 0;
        m_dialog->show();
        m_dialog->activateWindow();
        return QTest::qWaitForWindowActive(m_dialog);
    }

    // Waits until the commands in flight have reached the device.
    void settle()
    {
        int seen = -1;
        while (seen != emulator().receivedCount()) {
            seen = emulator().receivedCount();
            QTest::qWait(40);
        }
    }

    // Back to a dialog freshly loaded from the base image, with nothing left to send, so
    // that one dialog serves many cases.
    void reset()
    {
        sendingTurn();
        sendingTurn();
        settle();
        programImage = baseImage();
        for (unsigned char i = 0; i < EffectBlock().size(); ++i)
            model()->setEffectBlockByte(i, 0);
        device()->setChineseUi(false);
        tick();
        m_dialog->loadFromImage();
        emulator().clearLog();
    }

    // Destroys the dialog the test built; the model must not call it afterwards.
    void destroyDialog()
    {
        delete m_dialog;
        m_dialog = nullptr;
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            device()->notifyTimeOut();
            ++m_ticks;
        }
    }
    // Ticks up to and including the next tick that sends; the dialog was built at count 0.
    void sendingTurn()
    {
        do
            tick();
        while (m_ticks % 3 != 0);
    }
    int ticks() const { return m_ticks; }

    // What reached the device from the dialog, each as "code payload" in hex.
    QStringList dialogCommands()
    {
        QStringList commands;
        for (const devsim::ReceivedCommand &command : emulator().receivedCommands())
            if (isDialogCommand(command.code))
                commands.append((QByteArray(1, char(command.code)) + command.payload).toHex(' '));
        return commands;
    }

    template <class T = QWidget> T *control(const QString &name) const
    {
        T *found = m_dialog->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Gives the control focus as a click would, so that its handler takes the change.
    bool focus(QWidget *widget) const
    {
        widget->setFocus(Qt::MouseFocusReason);
        return widget->hasFocus();
    }

    // What a control shows: a slider's or a list's position, a box's or a label's text.
    QString shown(const QString &name) const
    {
        QWidget *widget = control(name);
        if (auto *slider = qobject_cast<QAbstractSlider *>(widget))
            return QString::number(slider->value());
        if (auto *list = qobject_cast<QComboBox *>(widget))
            return QString::number(list->currentIndex());
        if (auto *box = qobject_cast<QAbstractSpinBox *>(widget))
            return box->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return {};
    }

    // A focused edit as the user makes it: a slider moved, a text typed and entered, an
    // item picked, a button clicked.
    enum Action { Slide, Type, Pick, Click };
    bool edit(const QString &name, Action action, const QString &argument)
    {
        QWidget *widget = control(name);
        if (action == Click) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
            return true;
        }
        if (!focus(widget))
            return false;
        switch (action) {
        case Slide:
            qobject_cast<QAbstractSlider *>(widget)->setValue(argument.toInt());
            break;
        case Type: {
            auto *box = qobject_cast<QAbstractSpinBox *>(widget);
            box->selectAll();
            QTest::keyClicks(box, argument);
            QTest::keyClick(box, Qt::Key_Return);
            break;
        }
        case Pick:
            qobject_cast<QComboBox *>(widget)->setCurrentIndex(argument.toInt());
            break;
        case Click:
            break;
        }
        return true;
    }

private:
    Line m_line;
    bool m_serialReady = false;
    std::unique_ptr<EmulatorFixture> m_emulator;
    CWidgetDevice *m_host = nullptr;
    AuxDialog *m_dialog = nullptr;
    int m_ticks = 0;
};

// "119=41,120=0": image bytes a test expects.
inline QList<QPair<int, int>> imageBytes(const QString &text)
{
    QList<QPair<int, int>> bytes;
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('='));
        bytes.append({parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt()});
    }
    return bytes;
}
