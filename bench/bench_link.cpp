// The link's speed against the device emulator, with no latency added by the emulator:
// commands per second on the USB HID path (the shipped transport behind the hidapi double),
// and on the serial path, with the emulator's replies paced at 38400 baud on a
// pseudo-terminal, how long a whole program (42 pages) takes to read compared with the
// wire time of its bytes plus the waits the engine must make.

#include "link/CProtocol.h"
#include "link/CWinSerialPort.h"
#include "link/CommandPacket.h"
#include "link/CommandTable.h"
#include "link/IProtocolEvent.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include "DeviceEmulator.h"
#include "HidEmulator.h"
#include "PtyDeviceServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int PAGE_COUNT = 42;
constexpr double BAUD = 38400.0;
constexpr double BITS_PER_BYTE = 10.0; // 8N1: start, 8 data, stop
// What the engine waits on the serial line for an answered command other than ping and
// disconnect: 50 ms before it reads, then a 2 ms pause before its first polling pass.
constexpr double SERIAL_WAIT_BEFORE_READ_MS = 50.0 + 2.0;

class CountingListener : public IProtocolEvent
{
public:
    void onCommandDone(CommandPacket *packet) override
    {
        std::lock_guard lock(m_lock);
        ++m_done;
        if (packet->error)
            ++m_failed;
        delete packet;
        m_changed.notify_all();
    }

    void waitFor(int count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_done >= count; });
    }

    int done()
    {
        std::lock_guard lock(m_lock);
        return m_done;
    }

    int failed()
    {
        std::lock_guard lock(m_lock);
        return m_failed;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_done = 0;
    int m_failed = 0;
};

CommandPacket *record(Command command, int code, std::initializer_list<unsigned char> payload)
{
    const CommandEntry &entry = commandEntry(command);
    auto *packet = new CommandPacket;
    packet->code = static_cast<unsigned char>(code);
    packet->length = static_cast<unsigned char>(payload.size());
    std::memcpy(packet->payload, payload.begin(), payload.size());
    packet->replyLength = entry.replyLength;
    packet->attempts = entry.attempts;
    packet->waitMs = commandWaitMs(entry, packet->length ? packet->payload[0] : -1);
    return packet;
}

// Posts `count` records in bursts that fit the engine's queue and returns the seconds
// until the last one finished.
template <typename MakeRecord>
double runCommands(CProtocol &engine, CountingListener &listener, int count, MakeRecord make)
{
    const int before = listener.done();
    QElapsedTimer clock;
    clock.start();
    int posted = 0;
    while (posted < count) {
        const int burst = qMin(CProtocol::QUEUE_LIMIT - 3, count - posted);
        for (int i = 0; i < burst; ++i)
            engine.postCommand(make(posted + i));
        posted += burst;
        listener.waitFor(before + posted);
    }
    return clock.nsecsElapsed() / 1e9;
}

void benchUsb()
{
    devsim::HidEmulator::instance().reset();
    usb_com usb(devsim::HidEmulator::VENDOR_ID, devsim::HidEmulator::PRODUCT_ID);
    if (!usb.open()) {
        std::printf("USB HID: the emulated device did not open\n");
        return;
    }
    CountingListener listener;
    CProtocol engine;
    engine.addProtocolEvent(&listener);
    engine.setUsbCom(&usb);
    engine.setLinkMode(LINK_USB);

    constexpr int count = 5000;
    const double pingSeconds = runCommands(engine, listener, count, [](int) {
        return record(Command::Ping, CMD_PING, {});
    });
    const double pageSeconds = runCommands(engine, listener, count, [](int i) {
        return record(Command::ReadPage, CMD_READ_PAGE, {0, static_cast<unsigned char>(i % PAGE_COUNT)});
    });
    std::printf("USB HID, emulator without latency (%d commands each, %d failed):\n", count, listener.failed());
    std::printf("  ping (one report each way):              %8.0f commands/s  (%6.1f us/command)\n",
                count / pingSeconds, pingSeconds * 1e6 / count);
    std::printf("  read page (66-byte reply, two reports):  %8.0f commands/s  (%6.1f us/command)\n",
                count / pageSeconds, pageSeconds * 1e6 / count);
    std::printf("  42-page program read:                    %8.1f ms\n", pageSeconds * 1e3 / count * PAGE_COUNT);
    engine.closeUsb();
}

void benchSerial()
{
    devsim::DeviceEmulator device;
    devsim::PtyDeviceServer line(&device, true);
    if (!line.start()) {
        std::printf("serial: no pseudo-terminal to be had\n");
        return;
    }
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, line.slavePath().toLocal8Bit());
    CWinSerialPort port;
    port.setPort(1);
    if (!port.open()) {
        std::printf("serial: %s did not open\n", qPrintable(line.slavePath()));
        return;
    }
    CountingListener listener;
    CProtocol engine;
    engine.addProtocolEvent(&listener);
    engine.setSerialPort(&port);
    engine.setLinkMode(LINK_SERIAL);

    const double seconds = runCommands(engine, listener, PAGE_COUNT, [](int page) {
        return record(Command::ReadPage, CMD_READ_PAGE, {0, static_cast<unsigned char>(page)});
    });
    const CommandEntry &entry = commandEntry(Command::ReadPage);
    const int requestBytes = 2 + 11;
    const int replyBytes = entry.replyLength + 11;
    const double wireMs = PAGE_COUNT * (requestBytes + replyBytes) * BITS_PER_BYTE / BAUD * 1e3;
    const double waitsMs = PAGE_COUNT * SERIAL_WAIT_BEFORE_READ_MS;
    const double measuredMs = seconds * 1e3;
    std::printf("serial, emulator replies paced at 38400 baud 8N1 (%d failed):\n", listener.failed());
    std::printf("  42-page program read:                       %8.1f ms  (%.1f ms/page)\n", measuredMs,
                measuredMs / PAGE_COUNT);
    std::printf("  wire time of its bytes (%d + %d per page):  %8.1f ms\n", requestBytes, replyBytes, wireMs);
    std::printf("  prescribed waits (50 ms + 2 ms per page):   %8.1f ms\n", waitsMs);
    std::printf("  ratio read time / (wire time + waits):      %8.2f\n", measuredMs / (wireMs + waitsMs));
    // The reply is sent while the engine sleeps its 50 ms, so only the longer of the two
    // is really paid per page.
    std::printf("  ratio read time / waits alone:              %8.2f\n", measuredMs / waitsMs);
    engine.closeSerialPort();
    line.stop();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchUsb();
    benchSerial();
    return 0;
}
