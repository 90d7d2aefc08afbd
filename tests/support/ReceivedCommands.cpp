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
    // The ping goes out behind all the program posted before it: this only guards against
    // a stalled link, with room for a machine busy with other work.
    return QTest::qWaitFor([&] { return device.receivedCount(CMD_PING) > pings; }, 30000);
}
