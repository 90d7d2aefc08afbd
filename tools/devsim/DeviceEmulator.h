#pragma once

#include "RecentLog.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace devsim {

// Which line a request came in on: the connect reply's version byte differs by line.
enum class Transport { Usb, Serial };

// Ways the device can misbehave on request.
enum class Fault {
    NoReply,          // the command is taken, nothing is answered
    LateReply,        // the reply comes `param` ms late
    BadChecksum,      // the reply's checksum byte is off by one
    WrongTrailer,     // the reply's last trailer byte (0x33) is missing
    Garbage,          // `param` noise bytes (5 when 0) come before the reply frame
    LateSecondReport, // the bytes after the first 64 of the reply come `param` ms late
    Unplug,           // the device goes away instead of taking the command
};

struct ReceivedCommand
{
    std::uint8_t code = 0;
    QByteArray payload;
    Transport transport = Transport::Usb;
};

// What a front end sends back for one request.
struct ReplyPlan
{
    QByteArray bytes;     // whole reply (garbage included), possibly altered by a fault
    int delayMs = 0;      // before the first byte
    int splitDelayMs = 0; // before byte 64 (the second USB report)
    bool unplug = false;  // the device goes away; nothing is sent
};

// The device side of the protocol: validates request frames, keeps the state the editor
// reads and writes, answers every command with the reply length of the command table,
// logs what it received and misbehaves on request. Written from the frame format and
// the command table alone, so that it checks the editor's link rather than mirroring it.
// Thread-safe: front ends call handleFrame from their own threads while tests inspect.
class DeviceEmulator
{
public:
    static constexpr int PROGRAM_COUNT = 16;
    static constexpr int PAGE_COUNT = 42;
    static constexpr int PAGE_SIZE = 64;
    static constexpr int IMAGE_SIZE = PAGE_COUNT * PAGE_SIZE; // 2688
    static constexpr int NAME_LENGTH = 15;
    static constexpr int INFO_SIZE = 12;
    static constexpr int SETUP_SIZE = 33;
    static constexpr int CODE_TABLE_SIZE = 70;
    static constexpr int LOGO_PAGE_COUNT = 16;
    static constexpr int ANY_CODE = -1;

    DeviceEmulator();

    // Back to the factory state: default programs, no faults, empty log, no observer.
    void reset();

    // One complete request frame as it arrived. Returns the reply to send, or nothing
    // when the frame is invalid (counted in rejectedFrames) or the device stays silent.
    std::optional<ReplyPlan> handleFrame(const QByteArray &frame, Transport transport);

    // ---- misbehaviour ----
    // Every command `code` (or any, ANY_CODE) misbehaves, `count` times or for good (-1).
    void misbehaveOnCode(int code, Fault fault, int param = 0, int count = -1);
    // Only the commands `code` whose payload starts with these bytes (one page of one
    // program, one parameter of a module).
    void misbehaveOnCommand(int code, const QByteArray &payloadPrefix, Fault fault, int param = 0, int count = -1);
    // The next `count` commands, whatever their code.
    void misbehaveNext(int count, Fault fault, int param = 0);
    void clearMisbehaviour();
    // Answers `code` with these data bytes instead of its own reply (any length).
    void overrideReply(int code, const QByteArray &data);
    void clearReplyOverrides();

    // ---- what reached the device ----
    // Called with every command the device takes (also one it leaves unanswered), on the
    // thread that brought it and with the device locked: it must not call back into the
    // device. A front end watches the link with it; a reset forgets it.
    using CommandObserver = std::function<void(const ReceivedCommand &)>;
    void setCommandObserver(CommandObserver observer);
    // The device keeps its latest RECENT_COMMANDS commands only: the emulated editor runs
    // for days. Counts run over every command since the last clearLog (or reset).
    static constexpr int RECENT_COMMANDS = 4096;
    // Every command since the last clear, in order, so that a command's index is the
    // receivedCount() read just before it came. Asked once the device no longer keeps
    // them all, it stops the program with a message: a shorter list would pass for the
    // whole one, and indexes into it would name later commands.
    QList<ReceivedCommand> receivedCommands() const;
    QList<int> receivedCodes() const;
    // The commands from `position` (a receivedCount() read earlier) on; nothing when some
    // of them are no longer kept.
    std::optional<QList<ReceivedCommand>> receivedCommandsFrom(int position) const;
    // The latest commands, oldest first, however many came since the clear.
    QList<ReceivedCommand> recentCommands() const;
    int receivedCount(int code = ANY_CODE) const;
    ReceivedCommand lastCommand(int code = ANY_CODE) const;
    int rejectedFrames() const;
    int repliesSent() const; // replies handed to a front end
    void clearLog();

    // ---- state ----
    QByteArray deviceInfo(Transport transport) const;
    // The 12 connect-reply bytes; byte 10 is replaced per line by setVersion's value.
    void setDeviceInfo(const QByteArray &info12);
    void setVersion(Transport transport, std::uint8_t version);

    QByteArray programImage(int program) const; // program 0 is the current program
    void setProgramImage(int program, const QByteArray &image);
    QByteArray currentProgram() const { return programImage(0); }
    QByteArray programName(int program) const;
    void setProgramName(int program, const QByteArray &name15);
    bool programInUse(int program) const; // image byte 0 is 1
    // What a new device holds: its current program and its system parameters by id.
    static QByteArray factoryImage();
    static QByteArray factorySetup();

    QByteArray setupBlock() const;
    void setSetupBlock(const QByteArray &setup33);
    QByteArray irCodeTable() const;
    void setIrCodeTable(const QByteArray &table70);
    QByteArray rs232CodeTable() const;
    void setRs232CodeTable(const QByteArray &table70);
    QByteArray statusBytes() const;
    void setStatusBytes(std::uint8_t first, std::uint8_t second);
    std::uint8_t recallVolumeMode() const;
    void setRecallVolumeMode(std::uint8_t mode);
    std::uint8_t effectParam(int id) const;
    // As a write of the parameter would: the value is held and, where the current
    // program keeps it, written into its image byte.
    void setEffectParam(int id, std::uint8_t value);
    // The last value written to a microphone module parameter (command 64, {id, value}).
    std::uint8_t micParam(int id) const;
    // The last multi-point compressor block (parameter 112), whole as it arrived.
    QByteArray micCompressorBlock() const;
    QByteArray block64() const;
    void setBlock64(const QByteArray &block);
    QByteArray panelLockRecord() const;
    bool isPanelLocked() const;
    QByteArray logoPage(int page) const;
    int eqMode(int channel) const;
    // The last value of a two-byte music module parameter (id, value).
    std::uint8_t musicParam(int id) const;

private:
    struct Rule
    {
        int code;
        Fault fault;
        int param;
        int remaining; // -1: for good
        QByteArray payloadPrefix;
    };

    QByteArray answer(std::uint8_t code, const QByteArray &payload, Transport transport);
    void applyBand(const QByteArray &payload);
    void applyBandGain(const QByteArray &payload);
    void applyEqSwitch(const QByteArray &payload);
    void applyFilter(std::uint8_t code, const QByteArray &payload);
    void applyLink(std::uint8_t code, const QByteArray &payload);
    // The panel lock record (EmulatorLock.cpp): the lock keeps its password.
    QByteArray answerPanelLock(const QByteArray &payload);
    QByteArray bytesOfLock() const;
    // Level and phase parameters of the output modules (EmulatorOutputs.cpp).
    void applyOutputParam(std::uint8_t code, const QByteArray &payload);
    void storeSystemParam(int id, std::uint8_t value);
    // Microphone and effect modules (EmulatorMic.cpp, EmulatorEffects.cpp): parameters,
    // filters and the mode answers.
    QByteArray answerMic(const QByteArray &payload);
    QByteArray answerEffect(const QByteArray &payload);
    void storeEffectParam(int id, std::uint8_t value);
    QByteArray echoBlock() const;
    QByteArray reverbBlock() const;
    // The compressor records of commands 48 to 52 (EmulatorDynamics.cpp).
    void applyDynamics(std::uint8_t code, const QByteArray &payload);
    // Recalls a stored program into the current one, as the recall-volume mode allows.
    void recallProgram(int program);
    // Music parameters of the music and volume pages, kept where a program read returns
    // them (EmulatorMusic.cpp).
    void storeMusicParam(const QByteArray &payload);
    // True when the system parameter was the bank copy, which the device runs and does
    // not store.
    bool runBankCopy(const QByteArray &payload);
    // Main output levels and phases, and the output delay words (EmulatorMainOutputs.cpp).
    void applyMainOutputParam(std::uint8_t code, const QByteArray &payload);
    bool danceBank() const;
    // Writes into the current program as a command does: while the bytes belong to a
    // channel pair that plays as one, the pair's other channel takes them too
    // (EmulatorLinks.cpp).
    void writeCurrent(int at, const QByteArray &bytes);
    void writeCurrent(int at, char value);
    // A link byte switched on: each pair under it takes its first channel's values on
    // its second.
    void copyLinkedPairs(int linkByte);
    // The auxiliary mode was chosen: made a stereo surround pair under a set link, the
    // subwoofer takes the centre's values in the bank that plays.
    void auxModeChosen(std::uint8_t mode);
    std::optional<Rule> takeRule(std::uint8_t code, const QByteArray &payload);
    void resetLocked();

    mutable std::mutex m_mutex;
    std::array<std::uint8_t, INFO_SIZE> m_info{};
    std::uint8_t m_usbVersion = 1;
    std::uint8_t m_serialVersion = 10;
    std::vector<QByteArray> m_programs;
    std::vector<QByteArray> m_names;
    std::array<std::uint8_t, SETUP_SIZE> m_setup{};
    std::array<std::uint8_t, CODE_TABLE_SIZE> m_irTable{};
    std::array<std::uint8_t, CODE_TABLE_SIZE> m_rs232Table{};
    std::array<std::uint8_t, 2> m_status{};
    std::uint8_t m_recallVolumeMode = 0;
    std::array<std::uint8_t, 256> m_effect{};
    std::array<std::uint8_t, 256> m_mic{};
    QByteArray m_micCompressor;
    std::array<std::uint8_t, 64> m_block64{};
    std::array<std::uint8_t, 8> m_panelLock{};
    std::vector<QByteArray> m_logo;
    std::array<std::uint8_t, 12> m_eqMode{};
    std::array<std::uint8_t, 256> m_musicParams{};
    QList<Rule> m_rules;
    QList<QPair<int, QByteArray>> m_overrides;
    RecentLog<ReceivedCommand> m_log{RECENT_COMMANDS};
    // Over every command since the last clear, kept or not.
    std::array<int, 256> m_countByCode{};
    std::array<ReceivedCommand, 256> m_lastByCode{};
    CommandObserver m_observer;
    int m_rejected = 0;
    int m_replies = 0;
};

// Reply data length the device gives a request (the command table's reply column).
int replyLengthFor(std::uint8_t code, const QByteArray &payload);
int effectReplyLength(const QByteArray &payload);

// A reply frame: 44 55 66 A3 01, code, length, data, checksum, 11 22 33.
QByteArray replyFrame(std::uint8_t code, const QByteArray &data);

} // namespace devsim
