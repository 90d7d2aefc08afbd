// Starts the device emulator on a pseudo-terminal, prints the slave path and serves
// until it is stopped (SIGINT or SIGTERM). Point the editor at it with
// ORVEX_SERIAL_PORTS=<path> so that COM1 is the emulated device.
#include "DeviceEmulator.h"
#include "PtyDeviceServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paced") == 0) {
            paced = true;
        } else {
            std::fprintf(stderr, "usage: %s [--paced]\n  --paced  send replies at 38400 baud\n", argv[0]);
            return 2;
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devsim::DeviceEmulator device;
    devsim::PtyDeviceServer server(&device, paced);
    if (!server.start()) {
        std::fprintf(stderr, "devsim: no pseudo-terminal available\n");
        return 1;
    }
    std::printf("%s\n", server.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
