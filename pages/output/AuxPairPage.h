#pragma once

#include "app/PendingSends.h"
#include "controls/QuietSetters.h"
#include "device/DeviceTypes.h"
#include "device/PanelLock.h"

#include <functional>
#include <initializer_list>
#include <span>

class IDISPWIDGET;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QString;
class QWidget;

// What the pages of the auxiliary output pair (subwoofer or surround right, centre or
// surround left) share: where each value lies in the program image, the pending
// counters, the volume rows and the covers.
namespace AuxPairPage {

// One value of the pair: its parameter id in both module commands and its four image
// bytes, subwoofer and centre, sing and dance bank.
struct ValueBytes
{
    unsigned char id;
    int subSing;
    int subDance;
    int centreSing;
    int centreDance;
};

inline constexpr ValueBytes OUTPUT{0, 340, 353, 381, 394};
inline constexpr ValueBytes MUSIC{1, 341, 354, 382, 395};
inline constexpr ValueBytes DIRECT{2, 342, 355, 383, 396};
inline constexpr ValueBytes EFFECT{3, 343, 356, 384, 397};
inline constexpr ValueBytes PHASE{7, 352, 365, 393, 406};
inline constexpr ValueBytes REVERB{8, 366, 367, 407, 408};

// The centre's own delay goes out as parameter 4 of the centre module.
constexpr unsigned char DELAY_ID = 4;
constexpr int CENTRE_DELAY_BYTE = 385;
constexpr int SUB_DELAY_BYTE = 344;

// Argument 1 of the auxiliary-mode event when it carries the mode.
constexpr int SUB_MODE_TAG = 5;

// Output volumes: raw 0.5 dB steps from -30.5 dB; raw 0 is shown as mute.
double volumeDb(int raw);
// A typed value to raw as the device counts it: single precision, truncated toward zero.
int volumeRaw(double dB);
int tenthsRaw(double ms);
// The hidden compressor threshold of the subwoofer: 0.5 dB steps from -40 dB.
double thresholdDb(int raw);
int thresholdRaw(double dB);

// One sent value of a page: its member, its pending counter and where it lies.
struct SentValue
{
    unsigned char *value;
    unsigned char *pending;
    const ValueBytes *bytes;
};

// Which of the pair's two blocks a page shows.
enum class Block { Sub, Centre };
int byteOf(const ValueBytes &bytes, Block block, bool dance);

// What a page shows of the output bytes: which channel, in which bank. The tick announces
// each value it sends while later edits may still wait (in the dance bank one value goes
// per tick; a linked value is announced to both pages of the pair at once), and the image
// holds only the older values of those: a reload of the channel and bank already shown
// keeps the values whose edits still wait. Another channel or bank shows its own values,
// and a new program replaces everything, waiting edits included.
class ShownBank
{
public:
    // Whether the coming reload keeps the waiting values; remembers what it shows.
    bool reload(int channel, bool dance);
    // The next reload is of a new program.
    void forget() { m_channel = NEW_PROGRAM; }

private:
    // Before the first reload the page shows no bank's values but its own, and an edit of
    // them is still the newest value there is.
    static constexpr int NOTHING_LOADED = -1;
    static constexpr int NEW_PROGRAM = -2;
    int m_channel = NOTHING_LOADED;
    bool m_dance = false;
};

// One byte of a reload: the image's, unless the value's edit still waits and is kept.
void loadByte(unsigned char &value, unsigned char pending, int byte, bool keepPending);
// Takes the values from the block's bytes of the image's bank, by the rule of ShownBank.
void loadValues(std::span<const SentValue> values, Block block, ShownBank &shown);

// The image's output bank: 1 is the dance bank, anything else the sing bank.
bool danceBank();
// The pair is linked while the auxiliary outputs are a surround pair and its link flag is on.
bool pairLinked(int subMode);
// Writes a linked value into both blocks: the dance bytes in the dance bank, and the sing
// bytes in either bank.
void writeLinked(const ValueBytes &bytes, unsigned char value, bool dance);
// Copies the five volumes of the centre's block over the subwoofer's, in one bank.
void copyCentreVolumesToSub(bool dance);

// The tick runs ten times a second: it touches a widget only when the state changes.
using QuietSetters::setEnabledIfChanged;
using QuietSetters::setSheet;
using QuietSetters::setShown;
using QuietSetters::setText;

// The captions of the volume rows take the language's font and a black window colour.
void styleCaptions(std::initializer_list<QLabel *> captions, bool chinese);
// Every number field of the page reads and shows numbers in the C locale.
void useCLocale(QWidget *page);

// One volume row: a slider of raw steps and a spin box of dB, kept in step by the page.
// An edit counts only when it is the user's (UserEdit): while its control has the keyboard
// focus, or as the box takes in its typed text when the focus leaves it. What the page
// itself shows is no edit.
struct VolumeRow
{
    QSlider *slider;
    QDoubleSpinBox *box;
    unsigned char *value;
    unsigned char *pending;

    void show() const;
    void sliderEdited() const;
    void boxEdited() const;
    void boxFinished() const;
    // A new highest raw value (a device setting); shown values above it are clamped.
    void limit(int maximum) const;
};

// A compressor threshold: a slider of raw steps and a box of dBu (raw × 0.5 − 40), kept in
// step; `edited` takes the raw value of the user's edit and does what the page does with it.
struct ThresholdRow
{
    QSlider *slider;
    QDoubleSpinBox *box;
    const unsigned char *value;
    std::function<void(int raw)> edited;

    void sliderEdited() const;
    void boxEdited() const;
    // Once the user is done typing, the box shows the 0.5 dB step that was taken.
    void boxFinished() const;
};

// A compressor ratio: a slider and a list of the same index, kept in step; `edited` takes
// the index of the user's edit.
struct RatioRow
{
    QSlider *slider;
    QComboBox *list;
    std::function<void(int index)> edited;

    void sliderEdited() const;
    void listEdited() const;
};

// Takes a page off the model before it is taken apart, and off its controls: a control
// that loses the focus while it is destroyed reports its value, and by then the page is gone.
void leaveModel(IDISPWIDGET *page, QWidget *widget);

} // namespace AuxPairPage
