/*
 * Qt Test suite that drives the main window's toolbar through the shared application object. Each
 * test builds a CMainWindow in the chosen language, finds toolbar buttons by object name, and
 * checks their texts, the status label, stored settings and the page events that a RecordingPage
 * collects from the device. init and cleanup reset the device model to offline with lock params 1
 * and 2 at zero, so every test starts from the same state. DialogCloser closes and counts the
 * dialogs that actions raise, and UrlRecorder captures file URLs instead of opening them. The link
 * tests use EmulatorFixture and restore the protocol's link mode before they return.
 */
#include "app/AppSettings.h"
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "app/ToolkitLanguage.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CRemoteDevice.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/CWidgetStatus.h"
#include "shell/FormToolButton.h"
#include "shell/HelpDocument.h"
#include "support/AppFixture.h"
#include "support/DialogCloser.h"
#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Target for QDesktopServices::setUrlHandler, which calls it by the slot name "open". The slot
// must keep that name and take a QUrl, or the handler is never reached. It only records each URL,
// so nothing is launched during a test.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Builds a throwaway message box and returns its Ok button text. That text comes from Qt's own
// translation, so it shows whether the toolkit translator is installed ("OK" versus "确定").
QString okButtonText()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}

// Reads the "Langue" key from UserConfig.ini, a relative path resolved against the working
// directory. The language tests expect "chs" after switching to Chinese and "en" after switching
// back.
QString storedLanguage()
{
    return QSettings(QStringLiteral("UserConfig.ini"), QSettings::IniFormat).value(QStringLiteral("Langue")).toString();
}

} // namespace

class ToolBarTest : public QObject
{
    Q_OBJECT

private:
    // Both accessors go through appObject, so initTestCase must have run ensureAppObject before
    // any test uses them.
    static IDEVICE *device() { return appObject->m_device; }
    static CLocalDevice *model() { return appObject->remoteDevice()->local(); }

    // The language is set on the device before the window is constructed, because the startup-text
    // test expects the window to show that language from the start without any switch.
    void buildWindow(bool chinese)
    {
        device()->setChineseUi(chinese);
        m_window = new CMainWindow;
        recordPagePointers(m_window->widget);
        m_toolBar = m_window->widget->formtoolbutton;
    }
    // Aborts the whole run with qFatal instead of returning null. Renaming a button's objectName
    // in the form therefore stops the suite here rather than crashing later.
    QPushButton *button(const char *name) const
    {
        auto *found = m_toolBar->findChild<QPushButton *>(QLatin1String(name));
        if (!found)
            qFatal("no button %s", name);
        return found;
    }
    // No null check: the toolbar must contain a QLabel named lblStatus.
    QString statusText() const { return m_toolBar->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }

    CMainWindow *m_window = nullptr;
    FormToolButton *m_toolBar = nullptr;
    // Lives for the whole suite; init attaches and clears it, and cleanup detaches it, so each
    // test sees only its own events.
    RecordingPage m_page;

private slots:
    void initTestCase() { ensureAppObject(); }

    // Lock params 1 and 2 are zeroed so the lock button starts in its unlocked "lock" state, and
    // the model starts offline.
    void init()
    {
        model()->setOnline(0);
        for (unsigned char param : {1, 2})
            model()->setDeviceParam(param, 0);
        device()->attach(&m_page);
        m_page.clear();
    }

    // The page is detached before the window is deleted. The model goes offline again because
    // several tests set it online.
    void cleanup()
    {
        device()->detach(&m_page);
        delete m_window;
        m_window = nullptr;
        m_toolBar = nullptr;
        model()->setOnline(0);
    }

    // Each texts row follows the column order noted below. The language button always shows the
    // name of the other language.
    void startsWithTheTextsOfTheLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("texts"); // btnFile, btnDevice, btnsystemsetup, btnabout, btnlanguage
        QTest::addColumn<QString>("status");
        QTest::newRow("English") << false << QStringList{"Device", "Scene", "System", "About", "中文"} << "  Offline";
        QTest::newRow("Chinese") << true << QStringList{"设备设置", "程式管理", "系统设置", "关于", "English"}
                                 << "  离线";
    }

    void startsWithTheTextsOfTheLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(QStringList, texts);
        QFETCH(QString, status);
        buildWindow(chinese);
        const QStringList shown = {button("btnFile")->text(), button("btnDevice")->text(),
                                   button("btnsystemsetup")->text(), button("btnabout")->text(),
                                   button("btnlanguage")->text()};
        QCOMPARE(shown, texts);
        QCOMPARE(statusText(), status);
        // The connect button starts hidden, with the btn_online_1 image, which is the same style a
        // disconnect restores.
        QVERIFY(button("btnConnect")->isHidden());
        QVERIFY(button("btnConnect")->styleSheet().contains(QStringLiteral(":/wy/Wy/btn_online_1.png")));
    }

    // Each click toggles the language. EV_LANGUAGE_CHANGED carries 1 when Chinese is chosen and 0
    // for English, and the choice is persisted both in UserConfig.ini and through AppSettings.
    void languageSwitchRoundTrip()
    {
        buildWindow(false);
        button("btnlanguage")->click();

        QVERIFY(device()->isChineseUi());
        QCOMPARE(m_page.events(EV_LANGUAGE_CHANGED), (QList<PageEventRecord>{{EV_LANGUAGE_CHANGED, 1, 0}}));
        QCOMPARE(button("btnlanguage")->text(), QStringLiteral("English"));
        QCOMPARE(button("btnFile")->text(), QStringLiteral("设备设置"));
        QCOMPARE(button("btnDevice")->text(), QStringLiteral("程式管理"));
        QCOMPARE(statusText(), QStringLiteral("  离线"));
        QCOMPARE(storedLanguage(), QStringLiteral("chs"));
        QVERIFY(AppSettings::readChineseUi());

        // Cleared so the second comparison sees only the event from the second click.
        m_page.clear();
        button("btnlanguage")->click();

        QVERIFY(!device()->isChineseUi());
        QCOMPARE(m_page.events(EV_LANGUAGE_CHANGED), (QList<PageEventRecord>{{EV_LANGUAGE_CHANGED, 0, 0}}));
        QCOMPARE(button("btnlanguage")->text(), QStringLiteral("中文"));
        QCOMPARE(button("btnFile")->text(), QStringLiteral("Device"));
        QCOMPARE(button("btnsystemsetup")->text(), QStringLiteral("System"));
        QCOMPARE(statusText(), QStringLiteral("  Offline"));
        QCOMPARE(storedLanguage(), QStringLiteral("en"));
        QVERIFY(!AppSettings::readChineseUi());
    }

    // Qt's own texts come along with the switch, and the pages keep their own texts when
    // Qt's translation comes and goes (the toolkit then has every window re-apply its
    // form's texts).
    void languageSwitchBringsQtsOwnTexts()
    {
        // Qt's translation is forced to English first, so okButtonText starts at "OK" whatever
        // earlier tests left installed.
        applyToolkitLanguage(false);
        buildWindow(false);
        auto *effectRatio = m_window->findChild<QLabel *>(QStringLiteral("label_effect"));
        QVERIFY(effectRatio);
        QCOMPARE(okButtonText(), QStringLiteral("OK"));
        // Starting from English, the four clicks alternate, so the expected languages run true,
        // false, true, false.
        for (const bool chinese : {true, false, true, false}) {
            button("btnlanguage")->click();
            // The pages' tick may come before the windows hear of the new translation.
            device()->notifyTimeOut();
            // Flushes the posted LanguageChange events so every window retranslates before the
            // comparisons; without this, Qt's texts could lag one switch behind.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            QCOMPARE(okButtonText(), chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
            QCOMPARE(button("btnFile")->text(), chinese ? QStringLiteral("设备设置") : QStringLiteral("Device"));
            QCOMPARE(button("btnabout")->text(), chinese ? QStringLiteral("关于") : QStringLiteral("About"));
            // label_effect sits on a page outside the toolbar, so this checks that pages keep
            // their own translated texts as well.
            QCOMPARE(effectRatio->text(), chinese ? QStringLiteral("效果比例") : QStringLiteral("Ratio"));
        }
    }

    void languageSwitchWhileOnlineShowsTheLinkIsUp()
    {
        buildWindow(false);
        // Online, the status line shows the send-success message in the new language instead of
        // the offline text.
        model()->setOnline(1);
        button("btnlanguage")->click();
        QCOMPARE(statusText(), QStringLiteral("  发送成功"));
        button("btnlanguage")->click();
        QCOMPARE(statusText(), QStringLiteral("  Send is OK"));
    }

    // A nonzero value in either param 1 or param 2 counts as locked. For example, 0 and 7 gives
    // "Unlock", and only 0 and 0 gives "lock".
    void lockButtonFollowsThePanelLock_data()
    {
        QTest::addColumn<int>("param1");
        QTest::addColumn<int>("param2");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("unlocked") << 0 << 0 << "lock"
                                  << "加锁";
        QTest::newRow("first lock byte") << 1 << 0 << "Unlock"
                                         << "解锁";
        QTest::newRow("second lock byte") << 0 << 7 << "Unlock"
                                          << "解锁";
    }

    void lockButtonFollowsThePanelLock()
    {
        QFETCH(int, param1);
        QFETCH(int, param2);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        buildWindow(false);
        model()->setDeviceParam(1, static_cast<unsigned char>(param1));
        model()->setDeviceParam(2, static_cast<unsigned char>(param2));
        // The lock button's text is refreshed on the device tick, so a tick is needed before
        // reading it.
        device()->notifyTimeOut();
        QCOMPARE(button("btnlock")->text(), english);
        // A language change made anywhere shows within one tick.
        device()->setChineseUi(true);
        device()->notifyTimeOut();
        QCOMPARE(button("btnlock")->text(), chinese);
    }

    void lostUsbLinkIsAnnouncedOnce_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("English") << false << "Error"
                                 << "Communications error,Disconnect to machine,Please check the USB connection"
                                 << "  Offline";
        QTest::newRow("Chinese") << true << "错误"
                                 << "通讯错误，联机已经断开，请检查USB连接"
                                 << "  离线";
    }

    void lostUsbLinkIsAnnouncedOnce()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, status);
        buildWindow(chinese);
        // Created before any dialog appears, so it closes and counts every box raised from here
        // on.
        DialogCloser closer;
        model()->setDeviceParam(1, 0);
        // Emits the status line's textChanged signal directly with "Connected", so the later
        // status check shows the loss overwriting it.
        m_toolBar->statusLine()->textChanged(QStringLiteral("Connected"));

        // The engine announces the loss on its worker, and again for the disconnect that
        // follows it.
        QScopedPointer<QThread> worker(QThread::create([] {
            // Three lost-link notifications from a non-GUI thread. The toolbar must bring them to
            // the GUI thread and warn only once.
            for (int repeat = 0; repeat < 3; ++repeat)
                appObject->m_device->notifyRefresh(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG);
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // QTRY waits for the queued deliveries. The extra 100 ms wait and recheck lets any late
        // duplicate box show up in the count.
        QTRY_COMPARE(m_page.events(EV_DISCONNECTED).size(), 3);
        QTRY_COMPARE(closer.count(), 1);
        QTest::qWait(100);
        QCOMPARE(closer.count(), 1);
        QCOMPARE(closer.seen().at(0).title, title);
        QCOMPARE(closer.seen().at(0).text, text);
        QCOMPARE(statusText(), status);

        // A plain disconnect warns nobody.
        device()->notifyRefresh(EV_DISCONNECTED, 0, 0);
        // Arguments 0, 0 instead of LINK_LOST_ARG make a plain disconnect, so the count must stay
        // at one.
        QTest::qWait(100);
        QCOMPARE(closer.count(), 1);

        // A connect that brings the link up makes a new link; losing it is worth a
        // warning again. (The attempt shows its progress window too; only message boxes
        // are warnings.)
        EmulatorFixture emulator;
        // USB mode makes connectUsb go through the emulator. The test switches back to serial mode
        // at its end.
        appObject->m_protocol->setLinkMode(LINK_USB);
        m_toolBar->connectUsb();
        QCOMPARE(device()->isOnline(), 1);
        device()->notifyRefresh(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG);
        // Filtered to QMessageBox because the connect attempt's progress window is counted by the
        // closer too.
        QTRY_COMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 2);
        QCOMPARE(closer.seen().last().text, text);

        // A connect that fails says so itself; a lost link announced meanwhile is no
        // second message.
        model()->setOnline(0);
        // A bad checksum on code 2 keeps this connect from bringing the link up. The lost-link
        // notice sent meanwhile must not raise the message-box count above two.
        EmulatorFixture::usbDevice().misbehaveOnCode(2, devsim::Fault::BadChecksum);
        m_toolBar->connectUsb();
        device()->notifyRefresh(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG);
        QTest::qWait(200);
        QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 2);
        // Restores serial mode for the tests that follow.
        appObject->m_protocol->setLinkMode(LINK_SERIAL);
    }

    void disconnectReenablesBothConnectActions()
    {
        buildWindow(false);
        // The menu holds USB first, then serial; their texts are Chinese even in the English
        // window.
        const QList<QAction *> actions = button("btnConnect")->menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("USB联机"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("串口联机"));
        actions.at(0)->setEnabled(false);
        actions.at(1)->setEnabled(false);
        // A plain disconnect re-enables both actions and restores the btn_online_1 style.
        device()->notifyRefresh(EV_DISCONNECTED, 0, 0);
        QVERIFY(actions.at(0)->isEnabled());
        QVERIFY(actions.at(1)->isEnabled());
        QVERIFY(button("btnConnect")->styleSheet().contains(QStringLiteral(":/wy/Wy/btn_online_1.png")));
        // setConnectStyle(true) switches the button to the btn_offline_1 image.
        m_toolBar->setConnectStyle(true);
        QVERIFY(button("btnConnect")->styleSheet().contains(QStringLiteral(":/wy/Wy/btn_offline_1.png")));
    }

    void connectMenuStoresTheChosenLink()
    {
        // No device on either line: each attempt fails with its message, and the choice
        // is stored all the same (a successful link would disable the other action).
        EmulatorFixture emulator;
        EmulatorFixture::hid().unplug();
        // An empty port table leaves the serial attempt no port, just as the unplugged HID device
        // fails the USB one.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        DialogCloser closer;
        buildWindow(false);
        const QList<QAction *> actions = button("btnConnect")->menu()->actions();
        actions.at(0)->trigger();
        // Connect mode 1 is stored for USB and 0 for serial, alongside the protocol's link mode.
        QCOMPARE(AppSettings::readConnectMode(), 1);
        QCOMPARE(appObject->m_protocol->linkMode(), static_cast<unsigned char>(LINK_USB));
        actions.at(1)->trigger();
        QCOMPARE(AppSettings::readConnectMode(), 0);
        QCOMPARE(appObject->m_protocol->linkMode(), static_cast<unsigned char>(LINK_SERIAL));
        QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 2);
        // Restores USB mode and replugs the HID device for later tests.
        appObject->m_protocol->setLinkMode(LINK_USB);
        EmulatorFixture::hid().plugIn();
    }

    // No help document lies beside the test programs: the box names the one looked for.
    void missingHelpDocumentIsNamed_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << false << "/Help_En.chm"
                                 << "Help"
                                 << "The help file was not found:";
        QTest::newRow("Chinese") << true << "/Help.chm"
                                 << "帮助"
                                 << "没有找到帮助文件：";
    }

    void missingHelpDocumentIsNamed()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, document);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The expected path is the application directory plus the document name; the test relies
        // on that file being absent.
        const QString path = QCoreApplication::applicationDirPath() + document;
        QVERIFY(!QFile::exists(path));
        buildWindow(chinese);
        UrlRecorder recorder;
        // File URLs go to the recorder so a found document would be recorded, not opened. The
        // handler is removed right after the trigger.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        DialogCloser closer;
        const QList<QAction *> actions = button("btnabout")->menu()->actions();
        QCOMPARE(actions.at(0)->text(), chinese ? QStringLiteral("帮助") : QStringLiteral("Help"));
        actions.at(0)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.opened, QList<QUrl>{});
        QCOMPARE(closer.count(), 1);
        QCOMPARE(closer.seen().at(0).title, title);
        // The box text is the message, a newline, and then the full path that was looked for.
        QCOMPARE(closer.seen().at(0).text, text + QLatin1Char('\n') + path);
    }

    void presentHelpDocumentIsOpened()
    {
        // An empty file is enough: only its existence is checked before its file URL is handed to
        // the URL handler.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Help_En.chm"));
        QFile document(path);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.close();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        DialogCloser closer;
        QWidget parent;
        openHelpDocument(&parent, path, false);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(closer.count(), 0);
    }

    // About is the second action in the about menu, after Help. It runs a DialogAbout titled
    // "About".
    void aboutActionRunsTheAboutBox()
    {
        buildWindow(false);
        DialogCloser closer;
        const QList<QAction *> actions = button("btnabout")->menu()->actions();
        QCOMPARE(actions.at(1)->text(), QStringLiteral("About"));
        actions.at(1)->trigger();
        QCOMPARE(closer.count(), 1);
        QCOMPARE(closer.seen().at(0).className, QStringLiteral("DialogAbout"));
        QCOMPARE(closer.seen().at(0).title, QStringLiteral("About"));
    }

    // Both the device and system buttons show the system setup page with event argument 2; a
    // second click hides it again.
    void setupButtonsToggleTheSystemSetupPage_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("device") << "btnFile";
        QTest::newRow("system") << "btnsystemsetup";
    }

    void setupButtonsToggleTheSystemSetupPage()
    {
        QFETCH(QString, buttonName);
        buildWindow(false);
        QPushButton *setup = button(buttonName.toLatin1().constData());
        setup->click();
        QCOMPARE(m_page.events(EV_SHOW_SYSTEM_SETUP), (QList<PageEventRecord>{{EV_SHOW_SYSTEM_SETUP, 2, 0}}));
        QVERIFY(!m_window->widget->formsystemsetup->isHidden());
        setup->click();
        QVERIFY(m_window->widget->formsystemsetup->isHidden());
    }

    void programButtonOfflineOnlyTogglesTheProgramPage()
    {
        buildWindow(false);
        QPushButton *programs = button("btnDevice");
        programs->click();
        // The program button sends the same event with argument 1, and in the offline state it
        // stays enabled.
        QCOMPARE(m_page.events(EV_SHOW_SYSTEM_SETUP), (QList<PageEventRecord>{{EV_SHOW_SYSTEM_SETUP, 1, 0}}));
        QVERIFY(!m_window->widget->formprog->isHidden());
        QVERIFY(programs->isEnabled());
        programs->click();
        QVERIFY(m_window->widget->formprog->isHidden());
    }

    void lockButtonHidesTheSetupPages()
    {
        buildWindow(false);
        // Shows the program page the same way the program button's event does, without clicking.
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 1, 0);
        QVERIFY(!m_window->widget->formprog->isHidden());
        // Clicking lock hides the program, device setup and system setup pages alike.
        button("btnlock")->click();
        QVERIFY(m_window->widget->formprog->isHidden());
        QVERIFY(m_window->widget->Formdevicesetup->isHidden());
        QVERIFY(m_window->widget->formsystemsetup->isHidden());
    }
};

// The moc include below is needed because this .cpp file declares Q_OBJECT classes.
QTEST_MAIN(ToolBarTest)
#include "tst_toolbar.moc"
