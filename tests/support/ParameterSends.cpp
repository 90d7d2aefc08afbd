/*
 * Extracts two-byte parameter sends from the emulator's received commands, and waits for them
 * after the model's ticks. Commands of the wanted codes with any other payload size are skipped.
 */
#include "ParameterSends.h"

#include "DeviceEmulator.h"
#include "device/IDEVICE.h"

#include <QTest>

ParameterSends parameterSends(const devsim::DeviceEmulator &device, const QList<int> &codes)
{
    ParameterSends sends;
    for (const devsim::ReceivedCommand &command : device.receivedCommands())
        if (codes.contains(command.code) && command.payload.size() == 2)
            sends.append({command.code, static_cast<unsigned char>(command.payload.at(0)),
                          static_cast<unsigned char>(command.payload.at(1))});
    return sends;
}

char *toString(const ParameterSend &send)
{
    return qstrdup(QByteArray::number(send.code) + ":" + QByteArray::number(send.id) + "=" +
                   QByteArray::number(send.value));
}

ParameterSends sendsAfterTicks(IDEVICE *model, const devsim::DeviceEmulator &device, const QList<int> &codes,
                               int expected)
{
    // After the expected count arrives, 50 ms more lets surplus sends show up. A timeout still
    // returns whatever arrived.
    for (int pass = 0; pass < 4; ++pass)
        model->notifyTimeOut();
    if (QTest::qWaitFor([&] { return parameterSends(device, codes).size() >= expected; }, 5000))
        QTest::qWait(50);
    return parameterSends(device, codes);
}
