#pragma once

// Moments of the start-up connect at which the window is closed, with a device that
// answers and with one that stays silent from that command on. Shared by the test of the
// procedure in the test process and the test of the program as its own process.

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

} // namespace closeduringconnect
