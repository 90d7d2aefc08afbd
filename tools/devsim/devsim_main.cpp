// Starts the device emulator on a pseudo-terminal, prints the slave path and serves
// until it is stopped (SIGINT or SIGTERM). Point the editor at it with
// ORVEX_SERIAL_PORTS=<path> so that COM1 is the emulated device. --fault makes the
// device misbehave, so that a person can watch the editor meet a fault.
#include "DeviceEmulator.h"
#include "FaultSpec.h"
#include "PtyDeviceServer.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--paced] [--fault SPEC]...\n"
                 "  --paced       send replies at 38400 baud\n"
                 "  --fault SPEC  misbehave as SPEC says (repeatable):\n%s",
                 program, devsim::faultSpecHelp().toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    bool paced = false;
    QStringList faults;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paced") == 0) {
            paced = true;
        } else if (std::strcmp(argv[i], "--fault") == 0 && i + 1 < argc) {
            faults.append(QString::fromLocal8Bit(argv[++i]));
        } else if (std::strncmp(argv[i], "--fault=", 8) == 0) {
            faults.append(QString::fromLocal8Bit(argv[i] + 8));
        } else {
            return usage(argv[0]);
        }
    }

    devsim::DeviceEmulator device;
    QString error;
    if (!devsim::applyFaultSpecs(device, faults, &error)) {
        std::fprintf(stderr, "devsim: %s\n", error.toLocal8Bit().constData());
        return usage(argv[0]);
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devsim::PtyDeviceServer server(&device, paced);
    if (!server.start()) {
        std::fprintf(stderr, "devsim: no pseudo-terminal available\n");
        return 1;
    }
    std::printf("%s\n", server.terminalPath().toLocal8Bit().constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
