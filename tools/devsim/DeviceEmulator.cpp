/*
 * Emulates a device that answers framed commands in memory. handleFrame checks a request's header,
 * length, trailer and 7-bit checksum, takes the first matching fault rule, and logs the command.
 * It then lets answer() change state and produce reply data, wraps that with replyFrame and
 * applies the rule's fault. Program 0 is the current program: band, filter, link and
 * system-parameter commands write into its sing or dance record, chosen by a system-parameter byte
 * kept in it. storeSystemParam keeps that block equal to the setup block. Public accessors take
 * m_mutex, and the helpers answer() calls run under the lock handleFrame holds.
 */
#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

#include <algorithm>

namespace devsim {

using namespace layout;

namespace {

// A new device's channel records: filters wide open (HPF at 19.3 Hz, LPF at 21.2 kHz) with
// the first slope code (12 dB Bessel), every band flat. The band frequencies are indexes
// into the device's frequency table, spread over the range each channel group covers.
constexpr int FACTORY_HPF_FREQUENCY = 34;
constexpr int FACTORY_LPF_FREQUENCY = 395;
constexpr int FACTORY_FILTER_SLOPE = 1;
constexpr int FACTORY_BAND_GAIN = 240; // 0 dB
constexpr int FACTORY_DANCE_BAND_Q = 10;
// Q of each band by channel index 0..11; dance records use FACTORY_DANCE_BAND_Q instead.
constexpr int FACTORY_BAND_Q[12] = {32, 32, 32, 32, 26, 39, 39, 35, 35, 26, 26, 39};
// Row of FACTORY_BAND_FREQUENCIES for each channel: channel 4 takes row 1, so its band 0 gets
// frequency index 41.
constexpr int FACTORY_BAND_GROUP[12] = {0, 0, 0, 0, 1, 2, 2, 2, 2, 3, 3, 2};
constexpr int FACTORY_BAND_FREQUENCIES[4][15] = {
    {35, 47, 83, 105, 119, 140, 155, 191, 227, 248, 263, 299, 335, 367, 382},   // mics, music
    {41, 47, 83, 105, 119, 140, 155, 128, 128, 128, 128, 128, 128, 128, 128},   // subwoofer
    {47, 83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382},  // centre, main, effects
    {83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382, 382}, // surround
};

// A new device's system parameters, by parameter id; the others are 0. Id 14 (sing) and
// id 31 (centre + subwoofer) are 0 too.
struct FactorySetting
{
    // Offset in the setup block and, added to SYSTEM_PARAMS_OFFSET, in the image.
    int id;
    std::uint8_t value;
};
// factorySetup writes each value at its id, so each id must be below SETUP_SIZE; ids not listed
// stay 0.
constexpr FactorySetting FACTORY_SETUP[] = {
    {0, 121}, // music maximum volume, 0.0 dB
    {1, 63},  // microphone maximum volume, +1.0 dB
    {2, 61},  // effect maximum volume, 0.0 dB
    {3, 61},  // centre maximum volume
    {4, 60},  // surround maximum volume, -0.5 dB
    {5, 61},  // subwoofer maximum volume
    {9, 60},  // music signal detection threshold, 0.0 dB
    {11, 60}, // microphone signal detection threshold
    {13, 61}, // main output maximum volume
    {15, 1},  // manual mode
    {20, 3},  // auto-levelling boost, 3 dB
    {21, 3},  // auto-levelling cut, 3 dB
    {22, 71}, // auto-levelling large-signal threshold, +10 dBu
    {23, 60}, // equaliser gain maxima, +12.0 dB: main, surround, centre, subwoofer,
    {24, 60}, // effect, microphone and music
    {25, 60}, {26, 60}, {27, 60}, {28, 60}, {29, 60},
};

// Module filter commands: module code and parameter id to channel and filter.
struct FilterTarget
{
    // Module command code and first payload byte that together select this filter.
    std::uint8_t code;
    std::uint8_t id;
    // Index into CHANNELS of the record that receives the three filter bytes.
    int channel;
    // High-pass writes at the record's filters offset, low-pass three bytes later.
    bool highPass;
};
// applyFilter uses the first entry whose code and id match; for example C_MIC with id 21 writes
// channel 1's high-pass filter.
constexpr FilterTarget FILTERS[] = {
    {C_MIC, 5, 0, true},      {C_MIC, 6, 0, false},      {C_MIC, 21, 1, true},       {C_MIC, 22, 1, false},
    {C_EFFECT, 5, 6, true},   {C_EFFECT, 6, 6, false},   {C_EFFECT, 8, 11, true},    {C_EFFECT, 9, 11, false},
    {C_MUSIC, 5, 2, true},    {C_MUSIC, 6, 2, false},    {C_MUSIC, 21, 3, true},     {C_MUSIC, 22, 3, false},
    {C_MAIN, 5, 7, true},     {C_MAIN, 6, 7, false},     {C_MAIN, 21, 8, true},      {C_MAIN, 22, 8, false},
    {C_SUB, 5, 4, true},      {C_SUB, 6, 4, false},      {C_CENTER, 5, 5, true},     {C_CENTER, 6, 5, false},
    {C_SURROUND, 5, 9, true}, {C_SURROUND, 6, 9, false}, {C_SURROUND, 21, 10, true}, {C_SURROUND, 22, 10, false},
};

// The link switch of a channel pair is parameter 37 of the pair's module command; the
// current program keeps it in the pair's link byte.
constexpr std::uint8_t LINK_PARAM_ID = 37;
// Module command code whose id-37 command sets a pair's link, and the image byte that keeps it.
struct LinkTarget
{
    std::uint8_t code;
    int imageByte;
};
constexpr LinkTarget LINKS[] = {
    {C_MIC, MIC_LINK_BYTE}, {C_MUSIC, MUSIC_LINK_BYTE}, {C_MAIN, MAIN_LINK_BYTE}, {C_SURROUND, SURROUND_LINK_BYTE}};
// The subwoofer and centre linked as a stereo surround pair: parameter 9 of the centre
// module, kept in the surround pair's link byte.
constexpr std::uint8_t AUX_LINK_PARAM_ID = 9;

// Reads byte i unsigned, or 0 past the end, so short payloads read as zeros; handlers that must
// not act on those zeros check the payload size themselves.
std::uint8_t u8(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes.at(i)) : 0;
}

// Wraps n bytes of a fixed array in a byte array for a reply or an accessor.
QByteArray bytesOf(const std::uint8_t *data, int n)
{
    return QByteArray(reinterpret_cast<const char *>(data), n);
}

// Clears the target, then copies at most N bytes: a short source leaves a zero tail and a long one
// is cut, so 5 bytes into a 12-byte array leave bytes 5..11 at 0.
template <std::size_t N> void copyInto(std::array<std::uint8_t, N> &target, const QByteArray &source)
{
    target.fill(0);
    std::copy_n(reinterpret_cast<const std::uint8_t *>(source.constData()),
                std::min<std::size_t>(N, static_cast<std::size_t>(source.size())), target.begin());
}

// Cuts a name to NAME_LENGTH and pads it with spaces to that length, so stored names keep one
// size.
QByteArray paddedName(const QByteArray &name)
{
    QByteArray padded = name.left(DeviceEmulator::NAME_LENGTH);
    padded.append(QByteArray(DeviceEmulator::NAME_LENGTH - padded.size(), ' '));
    return padded;
}

// Repeats a 7-byte pattern up to count bytes; with count 10 the last three bytes repeat the first
// three.
QByteArray noise(int count)
{
    static const char pattern[] = {'\x00', '\xFF', '\x13', '\x37', '\x5A', '\x11', '\x66'};
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(pattern[i % int(sizeof pattern)]);
    return bytes;
}

} // namespace

// Data length of the reply to a code; answer() falls back on it for codes it does not handle
// itself, which then reply with that many zero bytes, and 0 means an empty data field.
int replyLengthFor(std::uint8_t code, const QByteArray &payload)
{
    switch (code) {
    case C_SPARE_QUERY_0:
        return 15;
    case C_CONNECT:
        return DeviceEmulator::INFO_SIZE;
    case C_PANEL_LOCK:
    case C_LOGO_PAGE:
    case C_EQ_SWITCH:
    case C_ACKED_PARAM:
    case C_GET_RECALL_VOLUME:
        return 1;
    case C_EFFECT:
        return effectReplyLength(payload);
    case C_READ_STATUS:
        return 2;
    case C_READ_SETUP:
        return DeviceEmulator::SETUP_SIZE;
    case C_READ_IR:
    case C_READ_RS232:
        return DeviceEmulator::CODE_TABLE_SIZE;
    case C_READ_BLOCK64:
        return 64;
    case C_READ_PAGE:
        return 2 + DeviceEmulator::PAGE_SIZE;
    case C_READ_NAME:
        return 2 + DeviceEmulator::NAME_LENGTH;
    default:
        return 0;
    }
}

// Builds a reply frame: header, code, data length, data, a checksum of 1 + code + length + each
// data byte kept to 7 bits, then a trailer. It begins with the three bytes a request ends with and
// ends with the three a request begins with. Code 2 with no data sums to 3, and the frame is
// always 11 bytes plus the data.
QByteArray replyFrame(std::uint8_t code, const QByteArray &data)
{
    QByteArray frame = QByteArray::fromHex("445566A301");
    frame.append(static_cast<char>(code));
    frame.append(static_cast<char>(data.size()));
    frame.append(data);
    unsigned sum = 1u + code + static_cast<std::uint8_t>(data.size());
    for (char b : data)
        sum += static_cast<std::uint8_t>(b);
    frame.append(static_cast<char>(sum & 0x7F));
    frame.append(QByteArray::fromHex("112233"));
    return frame;
}

// Fills every field through resetLocked without taking the lock; no other thread can reach the
// object while it is built.
DeviceEmulator::DeviceEmulator()
{
    resetLocked();
}

void DeviceEmulator::setCommandObserver(CommandObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// Returns all state to factory values and also drops the command observer, which resetLocked
// leaves in place.
void DeviceEmulator::reset()
{
    std::lock_guard lock(m_mutex);
    resetLocked();
    m_observer = nullptr;
}

// SETUP_SIZE zero bytes with the FACTORY_SETUP values set at their ids.
QByteArray DeviceEmulator::factorySetup()
{
    QByteArray setup(SETUP_SIZE, '\0');
    for (const FactorySetting &setting : FACTORY_SETUP)
        setup[setting.id] = static_cast<char>(setting.value);
    return setup;
}

// Builds a full factory program image. Byte 0 = 1 marks it in use, and each channel record gets
// the factory filters and flat bands. The factory setup is then copied in at SYSTEM_PARAMS_OFFSET
// and two check bytes are set.
QByteArray DeviceEmulator::factoryImage()
{
    QByteArray image(IMAGE_SIZE, '\0');
    auto put = [&image](int offset, int value) { image[offset] = static_cast<char>(value & 0xFF); };
    // Stores a word low byte first: 395 becomes 0x8B then 0x01.
    auto putWord = [&put](int offset, int value) {
        put(offset, value);
        put(offset + 1, value >> 8);
    };
    put(0, 1);
    // Twelve channels, each with a sing record and, where its layout gives a separate one, a dance
    // record.
    for (int channel = 0; channel < 12; ++channel) {
        const ChannelLayout &layout = CHANNELS[channel];
        for (const ChannelRecord *record : {&layout.sing, &layout.dance}) {
            // A channel without a dance bank has one record: the sing values win.
            const bool dance = record == &layout.dance && layout.dance.firstBand != layout.sing.firstBand;
            if (record == &layout.dance && !dance)
                continue;
            putWord(record->filters, FACTORY_HPF_FREQUENCY);
            put(record->filters + 2, FACTORY_FILTER_SLOPE);
            putWord(record->filters + 3, FACTORY_LPF_FREQUENCY);
            put(record->filters + 5, FACTORY_FILTER_SLOPE);
            for (int b = 0; b < layout.bands; ++b) {
                // Each band takes 6 bytes: frequency word, gain word, Q, and a last byte written
                // 0.
                const int at = record->firstBand + 6 * b;
                putWord(at, FACTORY_BAND_FREQUENCIES[FACTORY_BAND_GROUP[channel]][b]);
                putWord(at + 2, FACTORY_BAND_GAIN);
                put(at + 4, dance ? FACTORY_DANCE_BAND_Q : FACTORY_BAND_Q[channel]);
                put(at + 5, 0); // peaking, not bypassed
            }
        }
    }
    const QByteArray setup = factorySetup();
    for (int id = 0; id < SETUP_SIZE; ++id)
        put(SYSTEM_PARAMS_OFFSET + id, static_cast<std::uint8_t>(setup[id]));
    put(CHECK_OFFSET, 0xA5);
    put(CHECK_OFFSET + 1, 0x5A);
    return image;
}

// Rebuilds all state without locking. Programs 1..3 are factory copies with preset names, and the
// rest are zero images with blank names, so programInUse reports them free. The setup block starts
// equal to program 0's system params, and the observer is kept.
void DeviceEmulator::resetLocked()
{
    m_info.fill(0);
    m_usbVersion = 1;
    m_serialVersion = 10;
    m_programs.assign(PROGRAM_COUNT, QByteArray(IMAGE_SIZE, '\0'));
    m_names.assign(PROGRAM_COUNT, QByteArray(NAME_LENGTH, ' '));
    const QByteArray factory = factoryImage();
    m_programs[0] = factory;
    m_names[0] = paddedName("CURRENT");
    const char *presets[] = {"KTV", "Cinema", "Music"};
    for (int p = 1; p <= 3; ++p) {
        m_programs[p] = factory;
        m_names[p] = paddedName(presets[p - 1]);
    }
    copyInto(m_setup, factorySetup());
    // Default code tables: IR entry i holds i and RS232 entry i holds 0x80 + i.
    for (int i = 0; i < CODE_TABLE_SIZE; ++i) {
        m_irTable[i] = static_cast<std::uint8_t>(i);
        m_rs232Table[i] = static_cast<std::uint8_t>(0x80 + i);
    }
    m_status = {0, 0};
    m_recallVolumeMode = 0;
    m_effect.fill(0);
    m_mic.fill(0);
    m_micCompressor.clear();
    m_block64.fill(0);
    m_panelLock.fill(0);
    m_logo.assign(LOGO_PAGE_COUNT, QByteArray(PAGE_SIZE, '\0'));
    m_eqMode.fill(0);
    m_musicParams.fill(0);
    m_rules.clear();
    m_overrides.clear();
    m_log.clear();
    m_countByCode.fill(0);
    m_lastByCode.fill({});
    m_rejected = 0;
    m_replies = 0;
}

// Checks a request, consults fault rules, records the command and builds the reply plan;
// std::nullopt means nothing is sent back.
std::optional<ReplyPlan> DeviceEmulator::handleFrame(const QByteArray &frame, Transport transport)
{
    std::lock_guard lock(m_mutex);
    const auto reject = [this]() -> std::optional<ReplyPlan> {
        ++m_rejected;
        return std::nullopt;
    };
    // The smallest frame is 11 bytes: 5 header bytes, code, length, checksum and a 3-byte trailer.
    if (frame.size() < 11 || !frame.startsWith(QByteArray::fromHex("112233A301")))
        return reject();
    const std::uint8_t code = u8(frame, 5);
    const int n = u8(frame, 6);
    // The length byte must fit the whole frame: with n = 2 the frame is 13 bytes, the checksum
    // sits at 9 and the trailer at 10..12.
    if (frame.size() != n + 11 || frame.mid(8 + n, 3) != QByteArray::fromHex("445566"))
        return reject();
    // The checksum is 1 + code + length + payload bytes, low 7 bits; a mismatch counts as rejected
    // and nothing is logged.
    unsigned sum = 1u + code + static_cast<unsigned>(n);
    for (int i = 0; i < n; ++i)
        sum += u8(frame, 7 + i);
    if ((sum & 0x7F) != u8(frame, 7 + n))
        return reject();

    const QByteArray payload = frame.mid(7, n);
    // The rule is taken first, so an unplug leaves the command unlogged and the state untouched.
    const std::optional<Rule> rule = takeRule(code, payload);
    if (rule && rule->fault == Fault::Unplug) {
        ReplyPlan plan;
        plan.unplug = true;
        return plan;
    }
    // Logging and the observer call happen while m_mutex is held, so the observer runs under the
    // emulator's lock.
    const ReceivedCommand received{code, payload, transport};
    m_log.append(received);
    ++m_countByCode[code];
    m_lastByCode[code] = received;
    if (m_observer)
        m_observer(received);
    // answer() runs even under NoReply, so the command still changes state; only the reply is
    // dropped and m_replies does not grow.
    const QByteArray data = answer(code, payload, transport);
    if (rule && rule->fault == Fault::NoReply)
        return std::nullopt;

    ReplyPlan plan;
    plan.bytes = replyFrame(code, data);
    if (rule) {
        switch (rule->fault) {
        case Fault::LateReply:
            plan.delayMs = rule->param;
            break;
        case Fault::BadChecksum: {
            // The checksum byte sits just before the 3-byte trailer; adding 1 within 7 bits always
            // changes it, 0x7F wrapping to 0.
            const int at = plan.bytes.size() - 4;
            plan.bytes[at] = static_cast<char>((u8(plan.bytes, at) + 1) & 0x7F);
            break;
        }
        case Fault::WrongTrailer:
            plan.bytes.chop(1);
            break;
        case Fault::Garbage:
            // Prepends param noise bytes, or 5 when param is not positive.
            plan.bytes.prepend(noise(rule->param > 0 ? rule->param : 5));
            break;
        case Fault::LateSecondReport:
            plan.splitDelayMs = rule->param;
            break;
        case Fault::NoReply:
        case Fault::Unplug:
            break;
        }
    }
    // Counts each reply plan returned, faulted ones included; NoReply and Unplug return before
    // this.
    ++m_replies;
    return plan;
}

// Returns a copy of the first rule for this code or ANY_CODE whose payload prefix starts the
// payload; an empty prefix matches any payload. A rule with remaining above 0 loses one use and is
// removed at 0, while one with 0 or less stays.
std::optional<DeviceEmulator::Rule> DeviceEmulator::takeRule(std::uint8_t code, const QByteArray &payload)
{
    for (int i = 0; i < m_rules.size(); ++i) {
        Rule &rule = m_rules[i];
        if ((rule.code != ANY_CODE && rule.code != code) || !payload.startsWith(rule.payloadPrefix))
            continue;
        // Copied before removeAt, which ends the reference's life.
        const Rule taken = rule;
        if (rule.remaining > 0 && --rule.remaining == 0)
            m_rules.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

// The bank comes from program 0's system params, so loading an image or a system-parameter command
// can switch it.
bool DeviceEmulator::danceBank() const
{
    return m_programs[0][SYSTEM_PARAMS_OFFSET + DANCE_MODE_PARAM] != 0;
}

// Ignores ids outside the setup block; otherwise writes the value to both m_setup and program 0 so
// the two agree.
void DeviceEmulator::storeSystemParam(int id, std::uint8_t value)
{
    if (id < 0 || id >= SETUP_SIZE)
        return;
    m_setup[id] = value;
    m_programs[0][SYSTEM_PARAMS_OFFSET + id] = static_cast<char>(value);
}

// Payload: channel, band, then 6 bytes that replace the band's whole record in the active bank;
// channel 0, band 2 writes at firstBand + 12. Short payloads and out-of-range channels or bands
// are ignored.
void DeviceEmulator::applyBand(const QByteArray &payload)
{
    const int channel = u8(payload, 0);
    const int band = u8(payload, 1);
    if (payload.size() < 8 || channel >= 12 || band >= CHANNELS[channel].bands)
        return;
    const ChannelRecord &record = danceBank() ? CHANNELS[channel].dance : CHANNELS[channel].sing;
    writeCurrent(record.firstBand + 6 * band, payload.mid(2, 6));
}

// Replaces only the two gain bytes, at offset 2 of the band's 6 bytes.
void DeviceEmulator::applyBandGain(const QByteArray &payload)
{
    const int channel = u8(payload, 0);
    const int band = u8(payload, 1);
    if (payload.size() < 4 || channel >= 12 || band >= CHANNELS[channel].bands)
        return;
    const ChannelRecord &record = danceBank() ? CHANNELS[channel].dance : CHANNELS[channel].sing;
    writeCurrent(record.firstBand + 6 * band + 2, payload.mid(2, 2));
}

// Kind 0 sets bit 0 of the active record's all-bypass byte from bit 0 of value and keeps the other
// bits, so flags 0x06 with value 1 give 0x07. Any other kind stores value as the channel's eq
// mode.
void DeviceEmulator::applyEqSwitch(const QByteArray &payload)
{
    const int kind = u8(payload, 0);
    const int channel = u8(payload, 1);
    const std::uint8_t value = u8(payload, 2);
    if (payload.size() < 3 || channel >= 12)
        return;
    if (kind == 0) {
        const ChannelRecord &record = danceBank() ? CHANNELS[channel].dance : CHANNELS[channel].sing;
        const std::uint8_t flags = u8(m_programs[0], record.allBypass);
        writeCurrent(record.allBypass, static_cast<char>((flags & ~1) | (value & 1)));
    } else {
        m_eqMode[channel] = value;
    }
}

// Takes only 2-byte payloads of id and value. Centre id 9 goes to the surround link byte, id 37 to
// the byte of the code's LINKS entry, and other ids are ignored. A nonzero value also runs
// copyLinkedPairs for that byte; 0 is stored with no copy.
void DeviceEmulator::applyLink(std::uint8_t code, const QByteArray &payload)
{
    if (payload.size() != 2)
        return;
    int linkByte = -1;
    if (code == C_CENTER && u8(payload, 0) == AUX_LINK_PARAM_ID)
        linkByte = SURROUND_LINK_BYTE;
    else if (u8(payload, 0) == LINK_PARAM_ID)
        for (const LinkTarget &target : LINKS)
            if (target.code == code)
                linkByte = target.imageByte;
    if (linkByte < 0)
        return;
    const std::uint8_t value = u8(payload, 1);
    m_programs[0][linkByte] = static_cast<char>(value);
    if (value != 0)
        copyLinkedPairs(linkByte);
}

// Takes only 4-byte payloads: the id, then three bytes written into the active bank's filter
// record, laid out as factoryImage does (frequency word, then slope).
void DeviceEmulator::applyFilter(std::uint8_t code, const QByteArray &payload)
{
    if (payload.size() != 4)
        return;
    for (const FilterTarget &target : FILTERS) {
        if (target.code != code || target.id != u8(payload, 0))
            continue;
        const ChannelRecord &record = danceBank() ? CHANNELS[target.channel].dance : CHANNELS[target.channel].sing;
        writeCurrent(record.filters + (target.highPass ? 0 : 3), payload.mid(1, 3));
        return;
    }
}

// Produces the reply data for a command and applies its state change; an override for the code
// returns its data and skips the change.
QByteArray DeviceEmulator::answer(std::uint8_t code, const QByteArray &payload, Transport transport)
{
    // Overrides are prepended, so the latest one for a code wins.
    for (const auto &entry : std::as_const(m_overrides))
        if (entry.first == code)
            return entry.second;

    // Program commands carry the program in the first byte; u8 gives 0 for an empty payload, so
    // such a command then acts on program 0.
    const int program = u8(payload, 0);
    const bool validProgram = program < PROGRAM_COUNT;
    switch (code) {
    case C_CONNECT: {
        QByteArray info = bytesOf(m_info.data(), INFO_SIZE);
        info[10] = static_cast<char>(transport == Transport::Usb ? m_usbVersion : m_serialVersion);
        return info;
    }
    case C_PANEL_LOCK:
        return answerPanelLock(payload);
    case C_LOGO_PAGE:
        // Stores up to PAGE_SIZE bytes, zero padded; an out-of-range page stores nothing but its
        // number is still echoed.
        if (u8(payload, 0) < LOGO_PAGE_COUNT)
            m_logo[u8(payload, 0)] = payload.mid(1, PAGE_SIZE).leftJustified(PAGE_SIZE, '\0');
        return QByteArray(1, static_cast<char>(u8(payload, 0)));
    case C_BAND:
        applyBand(payload);
        return {};
    case C_EQ_SWITCH:
        applyEqSwitch(payload);
        return QByteArray(1, '\x01');
    case C_BAND_GAIN:
        applyBandGain(payload);
        return {};
    case C_COMP_KNEE:
    case C_COMP_THRESHOLD:
    case C_COMP_RATIO:
    case C_COMP_ATTACK:
    case C_COMP_RELEASE:
        applyDynamics(code, payload);
        return {};
    case C_EFFECT:
        return answerEffect(payload);
    case C_MIC:
        return answerMic(payload);
    // Each helper checks its own id and payload size, so one payload may be taken by more than one
    // of them, in this order.
    case C_MUSIC:
    case C_MAIN:
    case C_SUB:
    case C_CENTER:
    case C_SURROUND:
        applyLink(code, payload);
        applyFilter(code, payload);
        if (code == C_MUSIC)
            storeMusicParam(payload);
        applyOutputParam(code, payload);
        applyMainOutputParam(code, payload);
        return {};
    case C_READ_STATUS:
        return bytesOf(m_status.data(), 2);
    case C_SYSTEM_PARAM:
        // When runBankCopy reports the payload as handled, nothing is stored as a parameter.
        if (!runBankCopy(payload)) {
            storeSystemParam(u8(payload, 0), u8(payload, 1));
            // A new aux mode runs auxModeChosen after the value is stored.
            if (u8(payload, 0) == AUX_MODE_PARAM)
                auxModeChosen(u8(payload, 1));
        }
        return {};
    case C_WRITE_SETUP:
        // Each byte goes through storeSystemParam so program 0 follows; bytes past SETUP_SIZE are
        // dropped.
        for (int i = 0; i < std::min<int>(SETUP_SIZE, payload.size()); ++i)
            storeSystemParam(i, u8(payload, i));
        return {};
    case C_READ_SETUP:
        return bytesOf(m_setup.data(), SETUP_SIZE);
    case C_WRITE_IR:
        copyInto(m_irTable, payload);
        return {};
    case C_READ_IR:
        return bytesOf(m_irTable.data(), CODE_TABLE_SIZE);
    case C_WRITE_RS232:
        copyInto(m_rs232Table, payload);
        return {};
    case C_READ_RS232:
        return bytesOf(m_rs232Table.data(), CODE_TABLE_SIZE);
    case C_ACKED_PARAM:
        return QByteArray(1, '\x01');
    case C_READ_BLOCK64:
        return bytesOf(m_block64.data(), 64);
    case C_WRITE_PAGE: {
        const int page = u8(payload, 1);
        // Payload: program, page, then PAGE_SIZE bytes; shorter payloads and out-of-range programs
        // or pages are ignored.
        if (validProgram && page < PAGE_COUNT && payload.size() >= 2 + PAGE_SIZE)
            m_programs[program].replace(page * PAGE_SIZE, PAGE_SIZE, payload.mid(2, PAGE_SIZE));
        return {};
    }
    case C_READ_PAGE: {
        const int page = u8(payload, 1);
        // Echoes program and page, zero padded if missing, then the page; the reply is always 2 +
        // PAGE_SIZE bytes, zeros for an invalid program or page.
        QByteArray data = payload.left(2).leftJustified(2, '\0');
        if (validProgram && page < PAGE_COUNT)
            data.append(m_programs[program].mid(page * PAGE_SIZE, PAGE_SIZE));
        return data.leftJustified(2 + PAGE_SIZE, '\0');
    }
    case C_SAVE_PROGRAM:
        // Program 0 cannot be a target; the current program is copied in, marked in use, and named
        // from the payload after its first byte.
        if (validProgram && program > 0) {
            m_programs[program] = m_programs[0];
            m_programs[program][0] = 1;
            m_names[program] = paddedName(payload.mid(1, NAME_LENGTH));
        }
        return {};
    case C_RECALL_PROGRAM:
        recallProgram(program);
        return {};
    case C_DELETE_PROGRAM:
        // Clears the in-use byte and name but leaves the image bytes.
        if (validProgram && program > 0) {
            m_programs[program][0] = 0;
            m_names[program] = QByteArray(NAME_LENGTH, ' ');
        }
        return {};
    case C_READ_NAME: {
        // Reply: program, 1 if in use else 0, and the padded name; an invalid program gives a
        // blank name.
        QByteArray data(1, static_cast<char>(program));
        data.append(validProgram && m_programs[program][0] == 1 ? '\x01' : '\0');
        data.append(validProgram ? m_names[program] : QByteArray(NAME_LENGTH, ' '));
        return data;
    }
    case C_SET_RECALL_VOLUME:
        m_recallVolumeMode = u8(payload, 0);
        return {};
    case C_GET_RECALL_VOLUME:
        return QByteArray(1, static_cast<char>(m_recallVolumeMode));
    default:
        // Other codes answer with replyLengthFor's length of zero bytes.
        return QByteArray(replyLengthFor(code, payload), '\0');
    }
}

// Appends, so rules added earlier for the same code are used first.
void DeviceEmulator::misbehaveOnCode(int code, Fault fault, int param, int count)
{
    std::lock_guard lock(m_mutex);
    m_rules.append({code, fault, param, count, {}});
}

void DeviceEmulator::misbehaveOnCommand(int code, const QByteArray &payloadPrefix, Fault fault, int param, int count)
{
    std::lock_guard lock(m_mutex);
    m_rules.append({code, fault, param, count, payloadPrefix});
}

// Prepends an ANY_CODE rule, so it is taken before all existing rules for the next count frames
// that pass the checks.
void DeviceEmulator::misbehaveNext(int count, Fault fault, int param)
{
    std::lock_guard lock(m_mutex);
    m_rules.prepend({ANY_CODE, fault, param, count, {}});
}

void DeviceEmulator::clearMisbehaviour()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

// Prepended, so a later override for the same code hides an earlier one.
void DeviceEmulator::overrideReply(int code, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    m_overrides.prepend({code, data});
}

void DeviceEmulator::clearReplyOverrides()
{
    std::lock_guard lock(m_mutex);
    m_overrides.clear();
}

// Stops the program with qFatal when the log no longer holds every command since it was cleared;
// recentCommands() reads the ones kept.
QList<ReceivedCommand> DeviceEmulator::receivedCommands() const
{
    const std::optional<QList<ReceivedCommand>> all = receivedCommandsFrom(0);
    if (!all)
        qFatal("devsim: %d commands came since the log was cleared and only the latest %d are kept; "
               "read them with recentCommands()",
               receivedCount(), RECENT_COMMANDS);
    return *all;
}

std::optional<QList<ReceivedCommand>> DeviceEmulator::receivedCommandsFrom(int position) const
{
    std::lock_guard lock(m_mutex);
    return m_log.from(position);
}

// Goes through receivedCommands(), so it stops the program in the same case.
QList<int> DeviceEmulator::receivedCodes() const
{
    QList<int> codes;
    for (const ReceivedCommand &command : receivedCommands())
        codes.append(command.code);
    return codes;
}

QList<ReceivedCommand> DeviceEmulator::recentCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_log.recent();
}

// ANY_CODE gives the log's total; other codes give the per-code count, and 0 for codes outside the
// counter array.
int DeviceEmulator::receivedCount(int code) const
{
    std::lock_guard lock(m_mutex);
    if (code == ANY_CODE)
        return m_log.total();
    return code >= 0 && code < int(m_countByCode.size()) ? m_countByCode[static_cast<std::size_t>(code)] : 0;
}

// A default ReceivedCommand when nothing matching has arrived.
ReceivedCommand DeviceEmulator::lastCommand(int code) const
{
    std::lock_guard lock(m_mutex);
    if (code == ANY_CODE)
        return m_log.isEmpty() ? ReceivedCommand{} : m_log.last();
    return code >= 0 && code < int(m_lastByCode.size()) ? m_lastByCode[static_cast<std::size_t>(code)]
                                                        : ReceivedCommand{};
}

int DeviceEmulator::rejectedFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_rejected;
}

int DeviceEmulator::repliesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_replies;
}

// Resets only the log and counters; rules, overrides and device state stay.
void DeviceEmulator::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
    m_countByCode.fill(0);
    m_lastByCode.fill({});
    m_rejected = 0;
    m_replies = 0;
}

// The same bytes a connect reply carries for that transport.
QByteArray DeviceEmulator::deviceInfo(Transport transport) const
{
    std::lock_guard lock(m_mutex);
    QByteArray info = bytesOf(m_info.data(), INFO_SIZE);
    info[10] = static_cast<char>(transport == Transport::Usb ? m_usbVersion : m_serialVersion);
    return info;
}

// Fewer than INFO_SIZE bytes leave the rest 0; more are cut.
void DeviceEmulator::setDeviceInfo(const QByteArray &info12)
{
    std::lock_guard lock(m_mutex);
    copyInto(m_info, info12);
}

void DeviceEmulator::setVersion(Transport transport, std::uint8_t version)
{
    std::lock_guard lock(m_mutex);
    (transport == Transport::Usb ? m_usbVersion : m_serialVersion) = version;
}

QByteArray DeviceEmulator::programImage(int program) const
{
    std::lock_guard lock(m_mutex);
    return program >= 0 && program < PROGRAM_COUNT ? m_programs[program] : QByteArray();
}

// Cuts or zero-pads the image to IMAGE_SIZE and ignores out-of-range programs; byte 0 is kept as
// given, so the image decides whether the program counts as in use.
void DeviceEmulator::setProgramImage(int program, const QByteArray &image)
{
    std::lock_guard lock(m_mutex);
    if (program >= 0 && program < PROGRAM_COUNT)
        m_programs[program] = image.left(IMAGE_SIZE).leftJustified(IMAGE_SIZE, '\0');
}

QByteArray DeviceEmulator::programName(int program) const
{
    std::lock_guard lock(m_mutex);
    return program >= 0 && program < PROGRAM_COUNT ? m_names[program] : QByteArray();
}

void DeviceEmulator::setProgramName(int program, const QByteArray &name15)
{
    std::lock_guard lock(m_mutex);
    if (program >= 0 && program < PROGRAM_COUNT)
        m_names[program] = paddedName(name15);
}

// In use means byte 0 of the image is exactly 1.
bool DeviceEmulator::programInUse(int program) const
{
    std::lock_guard lock(m_mutex);
    return program >= 0 && program < PROGRAM_COUNT && m_programs[program][0] == 1;
}

QByteArray DeviceEmulator::setupBlock() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_setup.data(), SETUP_SIZE);
}

// Writes only m_setup; program 0's system params stay as they were, unlike setup written through
// commands.
void DeviceEmulator::setSetupBlock(const QByteArray &setup33)
{
    std::lock_guard lock(m_mutex);
    copyInto(m_setup, setup33);
}

QByteArray DeviceEmulator::irCodeTable() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_irTable.data(), CODE_TABLE_SIZE);
}

void DeviceEmulator::setIrCodeTable(const QByteArray &table70)
{
    std::lock_guard lock(m_mutex);
    copyInto(m_irTable, table70);
}

QByteArray DeviceEmulator::rs232CodeTable() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_rs232Table.data(), CODE_TABLE_SIZE);
}

void DeviceEmulator::setRs232CodeTable(const QByteArray &table70)
{
    std::lock_guard lock(m_mutex);
    copyInto(m_rs232Table, table70);
}

QByteArray DeviceEmulator::statusBytes() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_status.data(), 2);
}

void DeviceEmulator::setStatusBytes(std::uint8_t first, std::uint8_t second)
{
    std::lock_guard lock(m_mutex);
    m_status = {first, second};
}

std::uint8_t DeviceEmulator::recallVolumeMode() const
{
    std::lock_guard lock(m_mutex);
    return m_recallVolumeMode;
}

void DeviceEmulator::setRecallVolumeMode(std::uint8_t mode)
{
    std::lock_guard lock(m_mutex);
    m_recallVolumeMode = mode;
}

// Ids outside 0..255 read as 0.
std::uint8_t DeviceEmulator::effectParam(int id) const
{
    std::lock_guard lock(m_mutex);
    return id >= 0 && id < 256 ? m_effect[id] : 0;
}

void DeviceEmulator::setEffectParam(int id, std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    storeEffectParam(id, value);
}

std::uint8_t DeviceEmulator::micParam(int id) const
{
    std::lock_guard lock(m_mutex);
    return id >= 0 && id < 256 ? m_mic[id] : 0;
}

QByteArray DeviceEmulator::micCompressorBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_micCompressor;
}

QByteArray DeviceEmulator::block64() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_block64.data(), 64);
}

void DeviceEmulator::setBlock64(const QByteArray &block)
{
    std::lock_guard lock(m_mutex);
    copyInto(m_block64, block);
}

QByteArray DeviceEmulator::panelLockRecord() const
{
    std::lock_guard lock(m_mutex);
    return bytesOf(m_panelLock.data(), 8);
}

// Locked means bit 0 of the record's first byte is set.
bool DeviceEmulator::isPanelLocked() const
{
    std::lock_guard lock(m_mutex);
    return m_panelLock[0] & 1;
}

QByteArray DeviceEmulator::logoPage(int page) const
{
    std::lock_guard lock(m_mutex);
    return page >= 0 && page < LOGO_PAGE_COUNT ? m_logo[page] : QByteArray();
}

// Channels outside 0..11 read as 0.
int DeviceEmulator::eqMode(int channel) const
{
    std::lock_guard lock(m_mutex);
    return channel >= 0 && channel < 12 ? m_eqMode[channel] : 0;
}

} // namespace devsim
