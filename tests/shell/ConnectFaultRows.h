#pragma once

// The connect procedure against a device that misbehaves at one place: the connect
// command, the code tables, every page of program 0, or one page of it. Shared by the
// USB and the serial table (one program each, so that each stays within its time).

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace connectfaults {

enum class Place { ConnectCommand, CodeTables, EveryPage, OnePage };

using Box = QPair<QString, QString>; // title, text

struct Outcome
{
    bool online = false;   // the final state
    QString status;        // the status line afterwards
    QList<Box> boxes;      // every message box shown
    int connects = 1;      // connect commands the device took
    int disconnects = 0;   // disconnect commands the device took
    bool linkLost = false; // the engine announced one lost USB link
};

} // namespace connectfaults

// Declared before the row helpers below put them into test data.
Q_DECLARE_METATYPE(connectfaults::Place)
Q_DECLARE_METATYPE(connectfaults::Outcome)
Q_DECLARE_METATYPE(devsim::Fault)

namespace connectfaults {

constexpr int CODE_CONNECT = 2;
constexpr int CODE_DISCONNECT = 3;
constexpr int CODE_READ_RS232 = 215;
constexpr int CODE_READ_PAGE = 241;
constexpr int ONE_PAGE = 20;
constexpr int LATE_MS = 400;
// Guards the waits a connect leaves behind, from the connect's end, against a hang only.
constexpr int END_HANG_BOUND_MS = 30000;

inline void addColumns()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<devsim::Fault>("fault");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<Outcome>("outcome");
}

inline void addRow(const char *name, Place place, devsim::Fault fault, const Outcome &outcome, bool chinese = false)
{
    QTest::newRow(name) << place << fault << chinese << outcome;
}

inline QString statusText(FormToolButton *toolBar)
{
    return toolBar->findChild<QLabel *>(QStringLiteral("lblStatus"))->text().trimmed();
}

inline QList<Box> boxesSeen(const DialogCloser &closer)
{
    QList<Box> boxes;
    for (const DialogCloser::Seen &seen : closer.seenOf(QStringLiteral("QMessageBox")))
        boxes.append({seen.title, seen.text});
    return boxes;
}

inline void setUpFault(devsim::DeviceEmulator &device, Place place, devsim::Fault fault)
{
    switch (place) {
    case Place::ConnectCommand:
        device.misbehaveOnCode(CODE_CONNECT, fault, LATE_MS);
        break;
    case Place::CodeTables:
        device.misbehaveOnCode(CODE_READ_RS232, fault, LATE_MS);
        break;
    case Place::EveryPage:
        device.misbehaveOnCode(CODE_READ_PAGE, fault, LATE_MS);
        break;
    case Place::OnePage:
        device.misbehaveOnCommand(CODE_READ_PAGE, QByteArray::fromHex("00") + char(ONE_PAGE), fault, LATE_MS, 1);
        break;
    }
}

// Runs the connect of the current row and checks how it ended.
inline void runRow(EditorFixture::Transport transport)
{
    QFETCH(Place, place);
    QFETCH(devsim::Fault, fault);
    QFETCH(bool, chinese);
    QFETCH(Outcome, outcome);

    EditorFixture editor(transport, chinese);
    QVERIFY(editor.ready());
    devsim::DeviceEmulator &device = editor.device();
    setUpFault(device, place, fault);

    // What the pages showed before must still be there where the read failed.
    programImage.fill(0x11);
    programImage[2686] = 0xA5;
    programImage[2687] = 0x5A;
    const ProgramImage before = programImage;
    EventRecorder events(editor.model());
    DialogCloser closer;

    editor.runConnect();

    FormToolButton *toolBar = editor.toolBar();
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(toolBar->findChild<QPushButton *>(QStringLiteral("btnConnect"))->isEnabled());

    // A USB reply that never comes ends its wait 5 s later; a late reply, a serial wait
    // and the disconnect's own reply come within a second. The bound guards those waits
    // against a hang only: a sanitised run on a busy machine stretches them.
    const int lossEvents = outcome.linkLost ? 1 : 0;
    QTRY_COMPARE_WITH_TIMEOUT(events.count(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG), lossEvents, END_HANG_BOUND_MS);
    QTRY_COMPARE_WITH_TIMEOUT(editor.model()->isOnline(), outcome.online ? 1 : 0, END_HANG_BOUND_MS);
    QTRY_COMPARE_WITH_TIMEOUT(device.receivedCount(CODE_DISCONNECT), outcome.disconnects, END_HANG_BOUND_MS);
    QTest::qWait(1500);

    QCOMPARE(editor.model()->isOnline(), outcome.online ? 1 : 0);
    QCOMPARE(statusText(toolBar), outcome.status);
    QCOMPARE(boxesSeen(closer), outcome.boxes);
    QCOMPARE(events.count(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG), lossEvents);
    QCOMPARE(device.receivedCount(CODE_CONNECT), outcome.connects);
    QCOMPARE(device.receivedCount(CODE_DISCONNECT), outcome.disconnects);
    // The disconnect is the last the device heard: nothing was sent on a link going down.
    if (outcome.disconnects > 0)
        QCOMPARE(device.receivedCodes().last(), CODE_DISCONNECT);
    if (outcome.online) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(programImage.data()), int(programImage.size())),
                 device.currentProgram());
        QCOMPARE(events.count(EV_PROGRAM_LOADED), 1);
    } else {
        QVERIFY(programImage == before);
        QCOMPARE(events.count(EV_PROGRAM_LOADED), 0);
    }
}

} // namespace connectfaults
