#pragma once

#include <QList>
#include <QMetaType>

class IDEVICE;
namespace devsim {
class DeviceEmulator;
}

// One two-byte module or system parameter (id, value) as it reached the device.
struct ParameterSend
{
    int code;
    int id;
    int value;
    bool operator==(const ParameterSend &) const = default;
};
using ParameterSends = QList<ParameterSend>;
Q_DECLARE_METATYPE(ParameterSends)

// The parameters of the given command codes that the device received, in order.
ParameterSends parameterSends(const devsim::DeviceEmulator &device, const QList<int> &codes);

// Ticks the pages four times, then waits until `expected` parameters of the codes have
// arrived and a little longer for any that should not, and returns them all.
ParameterSends sendsAfterTicks(IDEVICE *model, const devsim::DeviceEmulator &device, const QList<int> &codes,
                               int expected);

// Lets QCOMPARE print them.
char *toString(const ParameterSend &send);
