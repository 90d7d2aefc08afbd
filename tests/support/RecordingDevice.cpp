/*
 * Logs the outermost send a page calls and then hands the call to CRemoteDevice. A Depth guard
 * counts nesting, so sends the command layer makes inside that call pass through unlogged.
 */
#include "support/RecordingDevice.h"

namespace {
// Raises the depth for the lifetime of the forwarded call and lowers it again when the call
// returns.
struct Depth
{
    explicit Depth(int &d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    int &depth;
};
} // namespace

QList<RecordingDevice::Entry> RecordingDevice::sendsOf(Send kind) const
{
    QList<Entry> result;
    for (const Entry &e : sends) {
        if (e.kind == kind)
            result.append(e);
    }
    return result;
}

void RecordingDevice::setBandGain(int channel, int band, int gain, bool geq)
{
    // Band gains with geq set are never logged. Logging happens before the guard, so the check
    // sees only outer calls.
    if (m_depth == 0 && !geq)
        sends.append({Send::BandGain, channel, band, gain, {}});
    Depth d(m_depth);
    CRemoteDevice::setBandGain(channel, band, gain, geq);
}

void RecordingDevice::sendBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    // The entry's value is the word's frequency index.
    if (m_depth == 0)
        sends.append({Send::BandWord, channel, band, word.frequency, word});
    Depth d(m_depth);
    CRemoteDevice::sendBandWord(channel, band, word);
}

void RecordingDevice::sendHpfFreq(int channel, int frequency)
{
    if (m_depth == 0)
        sends.append({Send::HpfFreq, channel, -1, frequency, {}});
    Depth d(m_depth);
    CRemoteDevice::sendHpfFreq(channel, frequency);
}

void RecordingDevice::sendLpfFreq(int channel, int frequency)
{
    if (m_depth == 0)
        sends.append({Send::LpfFreq, channel, -1, frequency, {}});
    Depth d(m_depth);
    CRemoteDevice::sendLpfFreq(channel, frequency);
}
