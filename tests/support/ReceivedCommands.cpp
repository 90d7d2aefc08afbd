#include "support/ReceivedCommands.h"

#include "DeviceEmulator.h"
#include "device/IDEVICE.h"
#include "link/CommandTable.h"

#include <QTest>

QString commandText(const devsim::ReceivedCommand &command)
{
    return QString::fromLatin1((QByteArray(1, char(command.code)) + command.payload).toHex(' '));
}

bool pingThrough(IDEVICE *model, const devsim::DeviceEmulator &device)
{
    const int pings = device.receivedCount(CMD_PING);
    model->sendPing();
    // A ping is answered at once; the wide margin is for a machine busy with other work.
    return QTest::qWaitFor([&] { return device.receivedCount(CMD_PING) > pings; }, 5000);
}
