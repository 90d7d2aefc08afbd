#pragma once

#include "link/CRemoteDevice.h"

#include <QList>

// The real command layer and model, with a log of the send operations a page calls on
// it. Only the outermost call is logged: a send that the command layer makes inside
// another (setBandGain sends the band word) does not count twice.
class RecordingDevice : public CRemoteDevice
{
public:
    enum class Send { BandGain, BandWord, HpfFreq, LpfFreq };

    struct Entry
    {
        Send kind;
        int channel;
        int band;  // -1 for the filters
        int value; // the gain, the filter index or the word's frequency index
        BandWord word;
    };

    void setBandGain(int channel, int band, int gain, bool geq) override;
    void sendBandWord(unsigned char channel, unsigned char band, BandWord word) override;
    void sendHpfFreq(int channel, int frequency) override;
    void sendLpfFreq(int channel, int frequency) override;

    QList<Entry> sends;
    QList<Entry> sendsOf(Send kind) const;

private:
    int m_depth = 0;
};
