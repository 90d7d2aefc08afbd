#pragma once

// Moments at which the window is closed while a procedure holds it in its waits, with a
// device that answers and with one that stays silent from that command on. The start-up
// connect's are shared by the test of the procedure in the test process and the test of
// the program as its own process; the test in the test process also closes the window
// during the procedures a person starts once the editor is up.

#include <QStringList>
#include <QtTest>

namespace closeduringconnect {

// Columns: the command at which the window closes (CODE[:PAYLOAD], as the emulated
// program's --close-on takes it; empty: at the procedure's first look at events) and the
// device's faults (as its --fault takes them).
inline void addRows()
{
    QTest::addColumn<QString>("closeOn");
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("at once") << QString() << QStringList();
    const struct
    {
        const char *moment;
        const char *command;
    } moments[] = {
        {"before the connect reply", "2"},
        {"during the code tables", "215"},
        {"during the program read", "241:0005"},
    };
    for (const auto &moment : moments) {
        const QString command = QString::fromLatin1(moment.command);
        QTest::addRow("%s", moment.moment) << command << QStringList();
        QTest::addRow("%s, silent device", moment.moment) << command << QStringList{QStringLiteral("no-reply@") + command};
    }
}

// Columns: the procedure, started as a person starts it once the start-up connect has
// brought the editor online; the command at which the window closes (CODE[:PAYLOAD]); the
// device's faults, which hold from the procedure's start.
inline void addProcedureRows()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("closeOn");
    QTest::addColumn<QStringList>("faults");
    const struct
    {
        const char *procedure;
        const char *command;
        bool silentToo;
    } rows[] = {
        {"reconnect from the power button", "2", true},
        {"reconnect from the power button", "215", false},
        {"reconnect from the power button", "241:0005", true},
        {"program names", "246:05", false},
        {"Refresh", "246:05", true},
        {"Recall", "241:0105", false},
        {"Save", "242", false},
        {"Save File", "241:0105", false},
        {"Save All Files", "241:0205", false},
        {"Save To TXT", "241:0005", false},
        {"Download", "240:0105", true},
        {"Download All", "240:0305", false},
        {"Download All", "212", false},
        {"Delete All", "244:05", false},
        {"lock", "16", true},
        {"unlock", "16", false},
        {"logo upload", "18:00", false},
        // The replies of these come after the close: a box of theirs would open then.
        {"logo upload", "18:0f", true},
        {"IR table write", "212", true},
        {"RS232 table write", "214", true},
        {"channel link", "241:0005", true},
        {"filter reset", "32", false},
    };
    for (const auto &row : rows) {
        const QString procedure = QString::fromLatin1(row.procedure);
        const QString command = QString::fromLatin1(row.command);
        QTest::addRow("%s, on %s", row.procedure, row.command) << procedure << command << QStringList();
        if (row.silentToo)
            QTest::addRow("%s, on %s, silent device", row.procedure, row.command)
                << procedure << command << QStringList{QStringLiteral("no-reply@") + command};
    }
}

} // namespace closeduringconnect
