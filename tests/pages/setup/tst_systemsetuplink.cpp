// The system setup page against the emulated device on both lines: the tables read at
// connect, a "Change" that tells what the device did with the table, and the panel lock
// the device keeps behind its password.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "link/CProtocol.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CMainWindow.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"

#include "controls/CHEXSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

using Transport = EditorFixture::Transport;

// Short helper for the UTF-8 literals in the data rows.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Same "title|text" form as the service dialog test, so whole boxes are compared in one list.
QStringList boxTexts(const QList<DialogCloser::Seen> &seen)
{
    QStringList texts;
    for (const DialogCloser::Seen &box : seen)
        texts.append(box.title + QLatin1Char('|') + box.text);
    return texts;
}

// The boxes of the page's table writes; a lost USB link brings the tool bar's own warning.
QStringList writeBoxes(const QList<DialogCloser::Seen> &seen)
{
    // Matches on title only. The English "Change" and the two Chinese titles cover both write
    // buttons in both languages.
    const QStringList titles = {QStringLiteral("Change"), QString::fromUtf8("更新红外编码"),
                                QString::fromUtf8("更新串口编码")};
    QList<DialogCloser::Seen> ours;
    for (const DialogCloser::Seen &box : seen)
        if (titles.contains(box.title))
            ours.append(box);
    return boxTexts(ours);
}

// 70 bytes counting up from first. Above 0x7F the values still fit in a byte: numbered(0x90) gives
// 0x90 at index 0 and 0xCB at index 59.
QByteArray numbered(int first)
{
    QByteArray bytes;
    for (int i = 0; i < 70; ++i)
        bytes.append(char(first + i));
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Transport)
Q_DECLARE_METATYPE(devsim::Fault)

class SystemSetupLinkTest : public QObject
{
    Q_OBJECT

private:
    // Reaches the page through the app's global pointer, so each test sees the page of the editor
    // its fixture built.
    FormSystemSetup *page() const { return pageFormSystemSetup; }
    // qFatal stops the run on a missing name, rather than crashing on a null pointer later.
    template <typename T> T *child(const char *name) const
    {
        T *found = page()->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    // Leaves the device offline. Each test decides whether to connect, and wraps the result in
    // QVERIFY.
    bool start(Transport transport, bool chinese = false)
    {
        m_editor = std::make_unique<EditorFixture>(transport, chinese);
        m_closer = std::make_unique<DialogCloser>();
        return m_editor->ready();
    }
    // Every data function gets one set of rows for each line, with each row name starting with
    // "USB" or "serial".
    void addTransportRows(const std::function<void(const QByteArray &, Transport)> &rows)
    {
        rows("USB", Transport::Usb);
        rows("serial", Transport::Serial);
    }

    std::unique_ptr<EditorFixture> m_editor;
    std::unique_ptr<DialogCloser> m_closer;

private slots:
    void cleanup()
    {
        // The closer is dropped before the fixture, so no answer or seen box carries over to the
        // next row.
        m_closer.reset();
        m_editor.reset();
    }

    void connectShowsTheDevicesTables_data();
    void connectShowsTheDevicesTables();
    void changeTellsWhatTheDeviceDid_data();
    void changeTellsWhatTheDeviceDid();
    void changeOfflineSendsNothing_data();
    void changeOfflineSendsNothing();
    void tableWritesOfOthersShowNothing();
    void writeTheLinkRefusesIsToldOnce_data();
    void writeTheLinkRefusesIsToldOnce();
    void lockKeepsItsPassword_data();
    void lockKeepsItsPassword();
};

void SystemSetupLinkTest::connectShowsTheDevicesTables_data()
{
    QTest::addColumn<Transport>("transport");
    addTransportRows([](const QByteArray &name, Transport transport) { QTest::newRow(name) << transport; });
}

void SystemSetupLinkTest::connectShowsTheDevicesTables()
{
    QFETCH(Transport, transport);
    QVERIFY(start(transport));
    // The tables are set in the emulator before connecting, so the page can only show them by
    // reading them at connect.
    m_editor->device().setIrCodeTable(numbered(0x40));
    m_editor->device().setRs232CodeTable(numbered(0x90));
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    // Codes 215 and 213 are each sent once during the connect, one for each table read.
    QCOMPARE(m_editor->device().receivedCount(215), 1);
    QCOMPARE(m_editor->device().receivedCount(213), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(page()->m_irCodes.data()), 70), numbered(0x40));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(page()->m_rs232Codes.data()), 70), numbered(0x90));
    // The spin boxes show table bytes by position. IR1 is index 0, IR_micmute is index 52, and
    // IR15 is index 16 (0x50 − 0x40). return is RS232 index 6 (0x96 − 0x90) and commic2dec is
    // index 59.
    QCOMPARE(child<CHEXSpinBox>("spinbox_IR1")->value(), 0x40);
    QCOMPARE(child<CHEXSpinBox>("spinbox_IR_micmute")->value(), 0x40 + 52);
    QCOMPARE(child<CHEXSpinBox>("spinbox_IR15")->value(), 0x50);
    QCOMPARE(child<CHEXSpinBox>("spinbox_return")->value(), 0x96);
    QCOMPARE(child<CHEXSpinBox>("spinbox_commic2dec")->value(), 0x90 + 59);
}

void SystemSetupLinkTest::changeTellsWhatTheDeviceDid_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<bool>("ir");
    QTest::addColumn<bool>("chinese");
    // A fault is kept as an int so that -1 can mean "no fault".
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("stored"); // the device holds the new table
    const int none = -1;
    const QString ok = QStringLiteral("Change|Change OK");
    const QString unconfirmed = QStringLiteral("Change|The device did not confirm the new codes.");
    addTransportRows([&](const QByteArray &name, Transport transport) {
        // The rows that go unanswered or get a bad checksum still expect the table to be stored.
        // There the device took the write, and only its answer was lost.
        QTest::newRow(name + " IR acknowledged") << transport << true << false << none << ok << true;
        QTest::newRow(name + " RS232 acknowledged, Chinese")
            << transport << false << true << none << u("更新串口编码|更新成功") << true;
        QTest::newRow(name + " IR unanswered")
            << transport << true << false << int(devsim::Fault::NoReply) << unconfirmed << true;
        QTest::newRow(name + " RS232 bad checksum")
            << transport << false << false << int(devsim::Fault::BadChecksum) << unconfirmed << true;
        QTest::newRow(name + " IR unplugged, Chinese") << transport << true << true << int(devsim::Fault::Unplug)
                                                       << u("更新红外编码|设备未确认新的编码。") << false;
    });
}

void SystemSetupLinkTest::changeTellsWhatTheDeviceDid()
{
    QFETCH(Transport, transport);
    QFETCH(bool, ir);
    QFETCH(bool, chinese);
    QFETCH(int, fault);
    QFETCH(QString, box);
    QFETCH(bool, stored);
    QVERIFY(start(transport, chinese));
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray before = ir ? device.irCodeTable() : device.rs232CodeTable();
    QVERIFY(m_editor->goOnline());
    device.clearLog();
    // 212 writes the IR table and 214 writes the RS232 table. These are the counts and faults
    // these tests watch.
    const int code = ir ? 212 : 214;
    if (fault >= 0)
        device.misbehaveOnCode(code, devsim::Fault(fault), 0, 1);

    // IR2 maps to IR index 1 and music_a_2 to RS232 index 7; the check at the end reads those
    // bytes.
    child<CHEXSpinBox>(ir ? "spinbox_IR2" : "spinbox_music_a_2")->setValue(0x5E);
    child<QPushButton>(ir ? "btn_down" : "btn_down_rs232")->click();

    // An unanswered USB command waits its whole 5 s before the link is given up.
    QTRY_COMPARE_WITH_TIMEOUT(writeBoxes(m_closer->seen()).size(), 1, 15000);
    // Waits longer, so a second box, such as a late confirmation, would show up before the list is
    // compared.
    QTest::qWait(300);
    QCOMPARE(writeBoxes(m_closer->seen()), QStringList{box});
    const QByteArray table = ir ? device.irCodeTable() : device.rs232CodeTable();
    QCOMPARE(table.at(ir ? 1 : 7) == char(0x5E), stored);
    if (!stored)
        QCOMPARE(table, before);
}

void SystemSetupLinkTest::changeOfflineSendsNothing_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<bool>("ir");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("box");
    addTransportRows([](const QByteArray &name, Transport transport) {
        QTest::newRow(name + " IR") << transport << true << false
                                    << "Change|The device is not connected; nothing was sent.";
        QTest::newRow(name + " RS232, Chinese") << transport << false << true << u("更新串口编码|设备未连接，未发送。");
    });
}

// A code typed into the "Music Vol Inc" row (IR row 1, RS232 row 7) and "Change" clicked
// while the device is offline: nothing is sent, the box keeps the typed code, and the
// page's table, which a setup backup saves and the checks name rows from, keeps the last
// table read, loaded or written, as a table the checks refuse does.
void SystemSetupLinkTest::changeOfflineSendsNothing()
{
    QFETCH(Transport, transport);
    QFETCH(bool, ir);
    QFETCH(bool, chinese);
    QFETCH(QString, box);
    QVERIFY(start(transport, chinese));
    const auto tableBytes = [this, ir] {
        return ir ? QByteArray(reinterpret_cast<const char *>(page()->m_irCodes.data()), 70)
                  : QByteArray(reinterpret_cast<const char *>(page()->m_rs232Codes.data()), 70);
    };
    const QByteArray held = tableBytes();
    // 0x70 must be absent at the start. An empty row-name lookup at the end then shows the page's
    // table never took the typed code.
    QCOMPARE(held.count(char(0x70)), 0);

    CMainWindow *window = m_editor->window();
    // A shown, active window with real focus and real typing, so the edit passes through the same
    // focus and commit path a user's would.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_editor->toolBar()->findChild<QPushButton *>(QStringLiteral("btnFile"))->click();
    child<QTabWidget>("setuptabWidget")->setCurrentIndex(ir ? FormSystemSetup::TAB_IR : FormSystemSetup::TAB_RS232);
    auto *typedInto = child<CHEXSpinBox>(ir ? "spinbox_IR2" : "spinbox_music_a_2");
    QVERIFY(typedInto->isVisible());
    window->activateWindow();
    QApplication::setActiveWindow(window);
    typedInto->setFocus(Qt::MouseFocusReason);
    QVERIFY(typedInto->hasFocus());
    typedInto->selectAll();
    QTest::keyClicks(typedInto, QStringLiteral("70"));
    auto *change = child<QPushButton>(ir ? "btn_down" : "btn_down_rs232");
    // A mouse click moves focus away from the spin box, which a plain click() would not do.
    QTest::mouseClick(change, Qt::LeftButton, {}, change->rect().center());

    // The warning is there as soon as the click returns.
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{box});
    // After waiting, still no command and still one box, so nothing was sent late.
    QTest::qWait(200);
    QCOMPARE(m_editor->device().receivedCount(), 0);
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{box});
    QCOMPARE(typedInto->text(), QStringLiteral("70"));
    QCOMPARE(tableBytes(), held);
    QCOMPARE(ir ? page()->irCodeRowNames(0x70) : page()->rs232CodeRowNames(0x70), QString());
}

// The whole-device file sends tables of its own; their ends are not this page's to report.
void SystemSetupLinkTest::tableWritesOfOthersShowNothing()
{
    QVERIFY(start(Transport::Usb));
    QVERIFY(m_editor->goOnline());
    // Edits the page's table and display directly, the way loading a whole-device file would fill
    // them.
    page()->m_irCodes[5] = 0x66;
    page()->showIrCodes();
    // These model calls stand for the file's own table writes. They come from outside this page's
    // buttons.
    m_editor->model()->setIrCodeTable(page()->m_irCodes.data());
    m_editor->model()->setRs232CodeTable(page()->m_rs232Codes.data());
    // Waits for the RS232 write, the later of the two, so both writes are done before any box is
    // checked.
    QTRY_COMPARE(m_editor->device().receivedCount(214), 1);
    QTest::qWait(300);
    QCOMPARE(m_editor->device().irCodeTable().at(5), char(0x66));
    QCOMPARE(m_closer->count(), 0);
    // The page's own write after them is reported once.
    child<QPushButton>("btn_down")->click();
    QTRY_COMPARE(m_closer->count(), 1);
    QTest::qWait(200);
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{"Change|Change OK"});
}

void SystemSetupLinkTest::writeTheLinkRefusesIsToldOnce_data()
{
    QTest::addColumn<bool>("ir");
    QTest::newRow("IR") << true;
    QTest::newRow("RS232") << false;
}

void SystemSetupLinkTest::writeTheLinkRefusesIsToldOnce()
{
    QFETCH(bool, ir);
    QVERIFY(start(Transport::Usb));
    QVERIFY(m_editor->goOnline());
    devsim::DeviceEmulator &device = m_editor->device();
    const char *button = ir ? "btn_down" : "btn_down_rs232";
    const int code = ir ? 212 : 214;
    // Fills the link's queue so the page's write is refused before it can be sent.
    QVERIFY(m_editor->fillLinkQueue(1000));
    child<QPushButton>(button)->click();
    QTRY_COMPARE(writeBoxes(m_closer->seen()).size(), 1);
    // Every filler reaches the device, so the queue has drained before the box list is read again.
    QTRY_COMPARE(device.receivedCount(EditorFixture::FILLER_CODE), 1 + CProtocol::QUEUE_LIMIT);
    QTest::qWait(200);
    QCOMPARE(writeBoxes(m_closer->seen()), QStringList{"Change|The device did not confirm the new codes."});
    // The refused write never reached the device.
    QCOMPARE(device.receivedCount(code), 0);

    // The next change is told as the device answers it, once.
    child<QPushButton>(button)->click();
    QTRY_COMPARE(writeBoxes(m_closer->seen()).size(), 2);
    QTest::qWait(200);
    QCOMPARE(writeBoxes(m_closer->seen()).size(), 2);
    QCOMPARE(writeBoxes(m_closer->seen()).last(), QStringLiteral("Change|Change OK"));
    QCOMPARE(device.receivedCount(code), 1);
}

void SystemSetupLinkTest::lockKeepsItsPassword_data()
{
    QTest::addColumn<Transport>("transport");
    addTransportRows([](const QByteArray &name, Transport transport) { QTest::newRow(name) << transport; });
}

void SystemSetupLinkTest::lockKeepsItsPassword()
{
    QFETCH(Transport, transport);
    QVERIFY(start(transport));
    QVERIFY(m_editor->goOnline());
    devsim::DeviceEmulator &device = m_editor->device();
    auto *password = child<QLineEdit>("lineEdit");
    const auto shownLocked = [this] {
        // Uses isHidden rather than isVisible, so the check holds even when the page's window is
        // not shown.
        return !child<QWidget>("widget_lock")->isHidden() && child<QWidget>("widget_Unlock")->isHidden() &&
               !child<QWidget>("btn_unlock")->isHidden() && child<QWidget>("btn_lock")->isHidden();
    };
    const auto shownUnlocked = [this] {
        return child<QWidget>("widget_lock")->isHidden() && !child<QWidget>("widget_Unlock")->isHidden() &&
               child<QWidget>("btn_unlock")->isHidden() && !child<QWidget>("btn_lock")->isHidden();
    };

    // The two boxes ticked here show up in m_lockStatus: byte 2 is 0x08 and byte 1 is 0x10.
    child<QCheckBox>("checkBox_mainvol")->click();
    child<QCheckBox>("checkBox_5")->click();
    QTest::keyClicks(password, QStringLiteral("ab12"));
    device.clearLog();
    child<QPushButton>("btn_lock")->click();
    QTRY_VERIFY(shownLocked());
    // Locking sends one code-16 command, then two code-2 commands, in that order.
    QCOMPARE(device.receivedCodes(), (QList<int>{16, 2, 2}));
    QVERIFY(device.isPanelLocked());
    QCOMPARE(int(page()->m_lockStatus[2]), 0x08);
    QCOMPARE(int(page()->m_lockStatus[1]), 0x10);
    QVERIFY(child<QCheckBox>("checkBox_mainvol")->isChecked());

    // Another password leaves the device locked, and the page shows it so.
    QTest::keyClicks(password, QStringLiteral("zz99"));
    device.clearLog();
    child<QPushButton>("btn_unlock")->click();
    // The failed unlock also sends two code-2 commands.
    QTRY_COMPARE(device.receivedCount(2), 2);
    QTest::qWait(300);
    QVERIFY(device.isPanelLocked());
    QVERIFY(shownLocked());
    // The password field is emptied even though the unlock failed.
    QVERIFY(password->text().isEmpty());

    QTest::keyClicks(password, QStringLiteral("ab12"));
    child<QPushButton>("btn_unlock")->click();
    QTRY_VERIFY(shownUnlocked());
    QVERIFY(!device.isPanelLocked());
    // A successful unlock clears the lock choices on the page.
    QVERIFY(!child<QCheckBox>("checkBox_mainvol")->isChecked());
    // Locking and unlocking never show a box, whether the password is wrong or right.
    QCOMPARE(m_closer->count(), 0);
}

QTEST_MAIN(SystemSetupLinkTest)
#include "tst_systemsetuplink.moc"
