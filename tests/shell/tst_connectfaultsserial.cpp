// The serial connect against a device that misbehaves at each place of the procedure. On
// the serial line a failed reply fails only its command: the procedure decides, ends
// offline with one disconnect where it drops the link, and late replies change nothing.
#include "ConnectFaultRows.h"

using namespace connectfaults;
using devsim::Fault;

// Runs the fault rows of ConnectFaultRows.h over the serial transport.
class ConnectFaultsSerialTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before faultEndsTheConnect; each addRow makes one row, and the test runs
    // once per row.
    void faultEndsTheConnect_data();
    // Each run hands the current row to runRow with the serial transport.
    void faultEndsTheConnect() { runRow(EditorFixture::Transport::Serial); }
};

void ConnectFaultsSerialTest::faultEndsTheConnect_data()
{
    // Comes before every addRow, as QtTest fills a row only in columns already added.
    addColumns();
    const QString noReply = QStringLiteral("No reply");
    const QString disconnected = QStringLiteral("Disconnect");
    const QString sendOk = QStringLiteral("Send is OK");
    // The box expected where the page reads fail: its title, then its text.
    const Box dataError{QStringLiteral("Error"), QStringLiteral("Data is error.")};

    // At the connect command each fault ends with false, the no-reply message and no box; the last
    // field of the expectation is false in every serial row.
    addRow("connect: no reply", Place::ConnectCommand, Fault::NoReply, {false, noReply, {}, 1, 0, false});
    addRow("connect: bad checksum", Place::ConnectCommand, Fault::BadChecksum, {false, noReply, {}, 1, 0, false});
    addRow("connect: late", Place::ConnectCommand, Fault::LateReply, {false, noReply, {}, 1, 0, false});
    addRow("connect: missing trailer", Place::ConnectCommand, Fault::WrongTrailer, {false, noReply, {}, 1, 0, false});
    // Unplug differs from the other connect faults only by 0 where they expect 1.
    addRow("connect: unplug", Place::ConnectCommand, Fault::Unplug, {false, noReply, {}, 0, 0, false});
    // The only row that passes the trailing true, and it expects the Chinese text of the no-reply
    // message.
    addRow("connect: late, Chinese", Place::ConnectCommand, Fault::LateReply,
           {false, QStringLiteral("设备无应答"), {}, 1, 0, false}, true);

    // From the code tables on, the message is Disconnect and the fifth field is 1; after an unplug
    // it is 0.
    addRow("tables: no reply", Place::CodeTables, Fault::NoReply, {false, disconnected, {}, 1, 1, false});
    addRow("tables: bad checksum", Place::CodeTables, Fault::BadChecksum, {false, disconnected, {}, 1, 1, false});
    addRow("tables: late", Place::CodeTables, Fault::LateReply, {false, disconnected, {}, 1, 1, false});
    addRow("tables: missing trailer", Place::CodeTables, Fault::WrongTrailer, {false, disconnected, {}, 1, 1, false});
    addRow("tables: unplug", Place::CodeTables, Fault::Unplug, {false, disconnected, {}, 1, 0, false});

    // Faults at the pages also expect the data-error box.
    addRow("every page: no reply", Place::EveryPage, Fault::NoReply, {false, disconnected, {dataError}, 1, 1, false});
    addRow("every page: bad checksum", Place::EveryPage, Fault::BadChecksum,
           {false, disconnected, {dataError}, 1, 1, false});
    addRow("every page: late", Place::EveryPage, Fault::LateReply, {false, disconnected, {dataError}, 1, 1, false});
    addRow("every page: missing trailer", Place::EveryPage, Fault::WrongTrailer,
           {false, disconnected, {dataError}, 1, 1, false});
    addRow("every page: unplug", Place::EveryPage, Fault::Unplug, {false, disconnected, {dataError}, 1, 0, false});

    // One page late or without its last trailer byte is still taken.
    addRow("one page: no reply", Place::OnePage, Fault::NoReply, {false, disconnected, {dataError}, 1, 1, false});
    addRow("one page: bad checksum", Place::OnePage, Fault::BadChecksum,
           {false, disconnected, {dataError}, 1, 1, false});
    // The only two rows that expect true and Send is OK, with no box and 0 in the fifth field.
    addRow("one page: late", Place::OnePage, Fault::LateReply, {true, sendOk, {}, 1, 0, false});
    addRow("one page: missing trailer", Place::OnePage, Fault::WrongTrailer, {true, sendOk, {}, 1, 0, false});
    addRow("one page: unplug", Place::OnePage, Fault::Unplug, {false, disconnected, {dataError}, 1, 0, false});
}

// Generates main; the .moc include follows because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ConnectFaultsSerialTest)
#include "tst_connectfaultsserial.moc"
