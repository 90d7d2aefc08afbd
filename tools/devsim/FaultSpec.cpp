/*
 * Turns text fault specifications (KIND[=PARAM]@CODE[:PAYLOAD][*COUNT]) and command specifications
 * (CODE[:PAYLOAD]) into FaultSpec and CommandSpec values. Each form is matched by its own regular
 * expression, then both hand the code and payload captures to parseCommandParts. applyFaultSpecs
 * parses every text before arming any fault on the device, and faultSpecsFromEnvironment supplies
 * such texts from an environment variable.
 */
#include "FaultSpec.h"

#include <QRegularExpression>

namespace devsim {

namespace {

// A fault kind as written in a spec, and whether it accepts an =PARAM value.
struct FaultName
{
    const char *name;
    Fault fault;
    bool takesParam;
};

constexpr FaultName FAULT_NAMES[] = {
    {"no-reply", Fault::NoReply, false},
    {"late", Fault::LateReply, true},
    {"bad-checksum", Fault::BadChecksum, false},
    {"missing-trailer", Fault::WrongTrailer, false},
    {"garbage", Fault::Garbage, true},
    {"late-second-report", Fault::LateSecondReport, true},
    {"unplug", Fault::Unplug, false},
};

// A late reply or report without a time is half a second late: later than every wait
// of the connect procedure, well within the line's own reply waits.
constexpr int DEFAULT_LATE_MS = 500;

// Sets the message only when the caller asked for one, and returns false so a caller can return
// its result directly.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The CODE and PAYLOAD parts of `text`, as captured; `code` stays ANY_CODE for "any".
bool parseCommandParts(const QString &text, const QString &codeText, const QString &payload, int &code,
                       QByteArray &payloadPrefix, QString *error)
{
    code = DeviceEmulator::ANY_CODE;
    if (codeText != QLatin1String("any")) {
        bool ok = false;
        // The pattern allows at most two hex digits or three decimal ones, so only decimal
        // 256..999 reaches the range check: "0x1F" gives 31, "300" fails.
        code = codeText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? codeText.mid(2).toInt(&ok, 16)
                                                                              : codeText.toInt(&ok, 10);
        if (!ok || code > 255)
            return fail(error, QStringLiteral("\"%1\": command code %2 is not 0..255").arg(text, codeText));
    }
    // Each byte takes two hex digits: "0014" gives bytes 0x00 and 0x14, while "001" is rejected.
    if (payload.size() % 2 != 0)
        return fail(error, QStringLiteral("\"%1\": payload \"%2\" is not whole bytes").arg(text, payload));
    // A payload prefix narrows a single command code, so "any:00" is refused.
    if (!payload.isEmpty() && code == DeviceEmulator::ANY_CODE)
        return fail(error, QStringLiteral("\"%1\": a payload needs a command code").arg(text));
    payloadPrefix = QByteArray::fromHex(payload.toLatin1());
    return true;
}

} // namespace

std::optional<FaultSpec> parseFaultSpec(const QString &text, QString *error)
{
    // The text is trimmed and the pattern is anchored at both ends, so any stray character makes
    // the whole spec fail.
    static const QRegularExpression pattern(QStringLiteral(
        R"(\A([a-z-]+)(?:=(\d{1,6}))?@(any|0[xX][0-9A-Fa-f]{1,2}|\d{1,3})(?::([0-9A-Fa-f]*))?(?:\*(\d{1,6}))?\z)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        fail(error, QStringLiteral("\"%1\" is not KIND[=PARAM]@CODE[:PAYLOAD][*COUNT]").arg(text));
        return std::nullopt;
    }
    const FaultName *kind = nullptr;
    // The names are distinct, so at most one candidate matches and the loop needs no break.
    for (const FaultName &candidate : FAULT_NAMES)
        if (match.captured(1) == QLatin1String(candidate.name))
            kind = &candidate;
    if (!kind) {
        fail(error, QStringLiteral("\"%1\": unknown fault \"%2\"").arg(text, match.captured(1)));
        return std::nullopt;
    }
    FaultSpec spec;
    spec.fault = kind->fault;
    if (!match.captured(2).isEmpty()) {
        if (!kind->takesParam) {
            fail(error, QStringLiteral("\"%1\": %2 takes no value").arg(text, match.captured(1)));
            return std::nullopt;
        }
        spec.param = match.captured(2).toInt();
    } else if (spec.fault == Fault::LateReply || spec.fault == Fault::LateSecondReport) {
        spec.param = DEFAULT_LATE_MS;
    }
    if (!parseCommandParts(text, match.captured(3), match.captured(4), spec.code, spec.payloadPrefix, error))
        return std::nullopt;
    // Without *COUNT, spec.count keeps FaultSpec's own value; the help text reads this as the
    // fault happening every time. "*0" is rejected.
    if (!match.captured(5).isEmpty()) {
        spec.count = match.captured(5).toInt();
        if (spec.count < 1) {
            fail(error, QStringLiteral("\"%1\": a count is at least 1").arg(text));
            return std::nullopt;
        }
    }
    return spec;
}

std::optional<CommandSpec> parseCommandSpec(const QString &text, QString *error)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A(0[xX][0-9A-Fa-f]{1,2}|\d{1,3})(?::([0-9A-Fa-f]*))?\z)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        fail(error, QStringLiteral("\"%1\" is not CODE[:PAYLOAD]").arg(text));
        return std::nullopt;
    }
    CommandSpec spec;
    if (!parseCommandParts(text, match.captured(1), match.captured(2), spec.code, spec.payloadPrefix, error))
        return std::nullopt;
    return spec;
}

bool applyFaultSpecs(DeviceEmulator &device, const QStringList &texts, QString *error)
{
    // Collecting first means one malformed text returns false before misbehaveOnCommand has been
    // called for any spec.
    QList<FaultSpec> specs;
    for (const QString &text : texts) {
        const std::optional<FaultSpec> spec = parseFaultSpec(text, error);
        if (!spec)
            return false;
        specs.append(*spec);
    }
    for (const FaultSpec &spec : specs)
        device.misbehaveOnCommand(spec.code, spec.payloadPrefix, spec.fault, spec.param, spec.count);
    return true;
}

QStringList faultSpecsFromEnvironment(const char *variable)
{
    // Runs of whitespace or commas separate specs, and empty pieces are dropped, so an unset or
    // blank variable yields an empty list.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return QString::fromLocal8Bit(qgetenv(variable)).split(separators, Qt::SkipEmptyParts);
}

QString faultSpecHelp()
{
    return QStringLiteral("  KIND[=PARAM]@CODE[:PAYLOAD][*COUNT]\n"
                          "    KIND     no-reply, late=MS, bad-checksum, missing-trailer, garbage=BYTES,\n"
                          "             late-second-report=MS, unplug (late waits 500 ms without MS)\n"
                          "    CODE     command code, decimal or 0x hex, or any\n"
                          "    PAYLOAD  hex bytes the payload starts with (241:0014 is page 20 of program 0)\n"
                          "    COUNT    times the fault happens (for good without it)\n"
                          "  e.g. no-reply@2   late=400@241*3   bad-checksum@241:0014   unplug@213\n");
}

} // namespace devsim
