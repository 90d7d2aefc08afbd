#pragma once

#include "DeviceEmulator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace devsim {

// One misbehaviour as a person types it on a command line or in the environment:
//
//   KIND[=PARAM]@CODE[:PAYLOAD][*COUNT]
//
// KIND is no-reply, late, bad-checksum, missing-trailer, garbage, late-second-report or
// unplug; PARAM the milliseconds of a late reply or report, or the number of garbage
// bytes; CODE a command code (decimal or 0x hex) or "any"; PAYLOAD the hex bytes the
// command's payload starts with (one page: 241:0014 is page 20 of program 0); COUNT how
// many times (for good without it). "late=400@241:0014*1" makes the reply to the first
// read of that page come 400 ms late.
struct FaultSpec
{
    Fault fault = Fault::NoReply;
    int param = 0;
    int code = DeviceEmulator::ANY_CODE;
    QByteArray payloadPrefix;
    int count = -1;
};

// Nothing, and the reason in `error`, when the text is not a fault.
std::optional<FaultSpec> parseFaultSpec(const QString &text, QString *error = nullptr);

// One command as a person names it: CODE[:PAYLOAD], as in a fault without its kind and
// count ("241:0014" is the read of page 20 of program 0); CODE may not be "any".
struct CommandSpec
{
    int code = 0;
    QByteArray payloadPrefix;

    bool matches(const ReceivedCommand &command) const
    {
        return command.code == code && command.payload.startsWith(payloadPrefix);
    }
};

std::optional<CommandSpec> parseCommandSpec(const QString &text, QString *error = nullptr);

// Parses every text and, only when all of them are faults, gives them to the device.
bool applyFaultSpecs(DeviceEmulator &device, const QStringList &texts, QString *error = nullptr);

// The fault texts of a variable: separated by blanks or commas.
QStringList faultSpecsFromEnvironment(const char *variable);

// Lines that explain the syntax, for a usage message.
QString faultSpecHelp();

} // namespace devsim
