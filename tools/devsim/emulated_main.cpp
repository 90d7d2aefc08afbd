// The editor in front of the in-process device emulator. Besides the editor's own
// options it takes the emulator's faults, from --fault SPEC (repeatable) and from the
// variable ORVEX_DEVICE_FAULTS (specs separated by blanks or commas), so that a person
// can watch the editor meet a misbehaving device.
#include "FaultSpec.h"
#include "HidEmulator.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

int runEditor(int argc, char *argv[]);

namespace {

constexpr const char *FAULTS_VARIABLE = "ORVEX_DEVICE_FAULTS";

} // namespace

int main(int argc, char *argv[])
{
    QStringList faults = devsim::faultSpecsFromEnvironment(FAULTS_VARIABLE);
    std::vector<char *> editorArguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fault") == 0 && i + 1 < argc)
            faults.append(QString::fromLocal8Bit(argv[++i]));
        else if (std::strncmp(argv[i], "--fault=", 8) == 0)
            faults.append(QString::fromLocal8Bit(argv[i] + 8));
        else
            editorArguments.push_back(argv[i]);
    }
    QString error;
    if (!devsim::applyFaultSpecs(devsim::HidEmulator::instance().device(), faults, &error)) {
        std::fprintf(stderr, "orvex-emulated: %s\nfaults (--fault SPEC or %s):\n%s", error.toLocal8Bit().constData(),
                     FAULTS_VARIABLE, devsim::faultSpecHelp().toLocal8Bit().constData());
        return 2;
    }
    int editorArgc = int(editorArguments.size());
    editorArguments.push_back(nullptr);
    return runEditor(editorArgc, editorArguments.data());
}
