#pragma once

// What reached the emulated device, as the tests read and compare it.

#include <QString>

class IDEVICE;
namespace devsim {
class DeviceEmulator;
struct ReceivedCommand;
} // namespace devsim

// The command as "code payload" in hex bytes: "40 00 29".
QString commandText(const devsim::ReceivedCommand &command);

// Sends a ping through the model and waits until the device has it: the link sends in
// order, so once the ping is through, so is all that the program posted before it. False
// when the link stalled.
bool pingThrough(IDEVICE *model, const devsim::DeviceEmulator &device);
