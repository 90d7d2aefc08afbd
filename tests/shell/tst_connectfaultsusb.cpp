// The USB connect against a device that misbehaves at each place of the procedure. A
// reply that fails on USB is a lost link: announced once, with at most one disconnect,
// and never a box for a link the procedure did not bring up.
#include "ConnectFaultRows.h"

using namespace connectfaults;
using devsim::Fault;

class ConnectFaultsUsbTest : public QObject
{
    Q_OBJECT

private slots:
    void faultEndsTheConnect_data();
    void faultEndsTheConnect() { runRow(EditorFixture::Transport::Usb); }
};

void ConnectFaultsUsbTest::faultEndsTheConnect_data()
{
    addColumns();
    const QString noReply = QStringLiteral("No reply");
    const QString disconnected = QStringLiteral("Disconnect");
    const QString sendOk = QStringLiteral("Send is OK");
    const Box dataError{QStringLiteral("Error"), QStringLiteral("Data is error.")};

    // The connect command: the procedure says so and stays offline; a late reply changes
    // nothing once it has ended.
    addRow("connect: no reply", Place::ConnectCommand, Fault::NoReply, {false, noReply, {}, 1, 0, true});
    addRow("connect: bad checksum", Place::ConnectCommand, Fault::BadChecksum, {false, noReply, {}, 1, 0, true});
    addRow("connect: late", Place::ConnectCommand, Fault::LateReply, {false, noReply, {}, 1, 0, false});
    addRow("connect: missing trailer", Place::ConnectCommand, Fault::WrongTrailer, {false, noReply, {}, 1, 0, true});
    addRow("connect: unplug", Place::ConnectCommand, Fault::Unplug, {false, noReply, {}, 0, 0, true});
    addRow("connect: no reply, Chinese", Place::ConnectCommand, Fault::NoReply,
           {false, QStringLiteral("设备无应答"), {}, 1, 0, true}, true);

    // The code tables: the link is dropped quietly, with one disconnect.
    addRow("tables: no reply", Place::CodeTables, Fault::NoReply, {false, disconnected, {}, 1, 1, true});
    addRow("tables: bad checksum", Place::CodeTables, Fault::BadChecksum, {false, disconnected, {}, 1, 1, true});
    addRow("tables: late", Place::CodeTables, Fault::LateReply, {false, disconnected, {}, 1, 1, false});
    addRow("tables: missing trailer", Place::CodeTables, Fault::WrongTrailer, {false, disconnected, {}, 1, 1, true});
    addRow("tables: unplug", Place::CodeTables, Fault::Unplug, {false, disconnected, {}, 1, 0, true});

    // Every page: a lost link drops the rest of the read; pages that come too slowly end
    // the read with its message, and the one disconnect is not held up behind them.
    addRow("every page: no reply", Place::EveryPage, Fault::NoReply, {false, disconnected, {}, 1, 1, true});
    addRow("every page: bad checksum", Place::EveryPage, Fault::BadChecksum, {false, disconnected, {}, 1, 1, true});
    addRow("every page: late", Place::EveryPage, Fault::LateReply, {false, disconnected, {dataError}, 1, 1, false});
    addRow("every page: missing trailer", Place::EveryPage, Fault::WrongTrailer, {false, disconnected, {}, 1, 1, true});
    addRow("every page: unplug", Place::EveryPage, Fault::Unplug, {false, disconnected, {}, 1, 0, true});

    // One page: a late one is still within the reply wait.
    addRow("one page: no reply", Place::OnePage, Fault::NoReply, {false, disconnected, {}, 1, 1, true});
    addRow("one page: bad checksum", Place::OnePage, Fault::BadChecksum, {false, disconnected, {}, 1, 1, true});
    addRow("one page: late", Place::OnePage, Fault::LateReply, {true, sendOk, {}, 1, 0, false});
    addRow("one page: missing trailer", Place::OnePage, Fault::WrongTrailer, {false, disconnected, {}, 1, 1, true});
    addRow("one page: unplug", Place::OnePage, Fault::Unplug, {false, disconnected, {}, 1, 0, true});
}

QTEST_MAIN(ConnectFaultsUsbTest)
#include "tst_connectfaultsusb.moc"
