/*
 * Renders one program image as the tab-separated parameter text export. A Writer keeps a reference
 * to the image and the language flag, and appends every line to one growing string. Its run()
 * emits the sections in a fixed order: header row, both microphones, the effect, the music sides
 * and a closing blank line. Each value is read at a fixed byte offset of the image and worded
 * through small local tables or the shared value and label tables. fileBytes then encodes the
 * whole text through DeviceCodePage.
 */
#include "device/ParameterText.h"

#include "device/DeviceCodePage.h"
#include "device/LabelTables.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"

#include <algorithm>

namespace {

const QString TAB = QStringLiteral("\t");
// Every line ends in CR LF, blank lines included.
const QString CRLF = QStringLiteral("\r\n");

// Rows of the band frequency label table the export prints: the microphone list serves
// the music blocks too, the effect has a list of its own.
constexpr int MIC_LABEL_ROW = 0;
// Row of the band frequency label table that the effect band rows print.
constexpr int EFFECT_LABEL_ROW = 4;
// Largest frequency index the export looks up; any index above it is clamped to it.
constexpr int FREQUENCY_INDEX_LIMIT = 394;
// Table entries below this index are held as ten times the frequency; frequencyText divides them
// back.
constexpr int TENTHS_BELOW_INDEX = 119;
// Bytes per band record: a frequency word, a gain word, a Q byte and a type byte, the layout of
// BandWord.
constexpr int BAND_RECORD = 6;

// Meant for one run: m_text only grows, so a second run() would append the whole text again.
class Writer
{
public:
    // Holds only a reference to the image, so the Writer must not outlive it; text() uses it as a
    // temporary.
    Writer(const ProgramImage &image, bool chinese) : m_image(image), m_chinese(chinese) {}

    QString run()
    {
        closed("参数项", QStringLiteral("参数值"));
        micSections();
        effectSections();
        musicSections();
        blank();
        return m_text;
    }

private:
    // Describes one run of band records: where it starts, how many records it has, and how its
    // columns are worded.
    struct BandBlock
    {
        const char *prefix;
        int firstRecord;
        int bands;
        int labelRow;
        const char *englishPeaking;
        bool shelfHidesGain; // music blocks hide the gain of band types 3 and above
    };

    // byte gives the raw image byte; word reads the image word at the offset through imageWord.
    int byte(int offset) const { return m_image[offset]; }
    int word(int offset) const { return imageWord(m_image, offset); }
    // Both wordings are UTF-8 literals, and m_chinese picks one of them.
    QString word2(const char *english, const char *chinese) const
    {
        return QString::fromUtf8(m_chinese ? chinese : english);
    }

    // A closed row ends with a tab before CR LF, while an open row ends straight after the value.
    void closed(const char *label, const QString &value)
    {
        m_text += QString::fromUtf8(label) + TAB + value + TAB + CRLF;
    }
    void open(const char *label, const QString &value) { m_text += QString::fromUtf8(label) + TAB + value + CRLF; }
    void blank() { m_text += CRLF; }
    // Takes the slope offset first: filter(label, 43, 41) reads slope byte 43 and frequency word
    // 41.
    void filter(const char *label, int slopeOffset, int frequencyOffset)
    {
        m_text += QString::fromUtf8(label) + slopeName(byte(slopeOffset)) + QStringLiteral("\t频率:") +
                  frequencyText(word(frequencyOffset)) + CRLF;
    }

    // Volumes read raw × 0.5 minus an offset in dB; 0 is mute whatever the cap.
    QString volume(int raw, int cap = 255, float offset = 30.5f) const
    {
        // Raw 0 reads Mute before any cap applies. Otherwise raw 100 with cap 85 is limited to 85,
        // giving 85 × 0.5 − 30.5 = 12.0dB.
        if (raw == 0)
            return word2("Mute", "静音");
        const float db = static_cast<float>(std::min(raw, cap)) * 0.5f - offset;
        return QString::number(db, 'f', 1) + QStringLiteral("dB");
    }

    static QString frequencyText(int index)
    {
        // Keeps the table lookup in range: a negative index reads entry 0.
        const int limited = std::clamp(index, 0, FREQUENCY_INDEX_LIMIT);
        double hz = frequencyTable[static_cast<std::size_t>(limited)];
        // Format 'g' with 6 significant digits drops trailing zeros after the division.
        if (limited < TENTHS_BELOW_INDEX)
            hz /= 10.0;
        return QString::number(hz, 'g', 6) + QStringLiteral("Hz");
    }

    QString slopeName(int code) const
    {
        static const char *const families[3][2] = {
            {"Bessel", "贝塞尔"}, {"Butwrth", "巴特沃斯"}, {"Lnk/Ril", "林奎瑞利"}};
        static const char *const orders[5] = {"-12dB", "-18dB", "-24dB", "-36dB", "-48dB"};
        // Codes 1..15 cover five orders times three families; 0, negatives and anything above 15
        // read Flat.
        if (code < 1 || code > 15)
            return word2("Flat", "平直");
        // The family cycles fastest. Code 1 reads -12dB Bessel; code 5 gives index 4, so -18dB
        // Butwrth; code 15 gives index 14, so -48dB Lnk/Ril.
        const int index = code - 1;
        const char *family = families[index % 3][m_chinese ? 1 : 0];
        // The Chinese wording joins order and family without a space.
        return QString::fromLatin1(orders[index / 3]) + (m_chinese ? QString() : QStringLiteral(" ")) +
               QString::fromUtf8(family);
    }

    QString switchWord(int value) const { return value != 0 ? word2("ON", "开") : word2("OFF", "关"); }

    // Level 3 reads "3" in English and "3级" in Chinese.
    QString level(int value) const
    {
        if (value == 0)
            return word2("OFF", "关");
        return QString::number(value) + (m_chinese ? QStringLiteral("级") : QString());
    }

    // Only bit 0 of the byte counts. When it is set, the whole block reads as bypassed; when
    // clear, the English wording is the caller's englishValid.
    QString eqHeader(int bypassOffset, const char *englishValid) const
    {
        return (byte(bypassOffset) & 1) ? word2("All Bypass", "全直通") : word2(englishValid, "有效");
    }

    // Any value of 1 or more reads 180, anything below reads 0. The degree sign appears only in
    // English and only when degreeSign asks for it.
    QString phase(int value, bool degreeSign) const
    {
        const QString angle = value >= 1 ? QStringLiteral("180") : QStringLiteral("0");
        return angle + (m_chinese || !degreeSign ? QStringLiteral("度") : QStringLiteral("°"));
    }

    void bandRows(const BandBlock &block)
    {
        // Records lie BAND_RECORD bytes apart: in the first microphone block, band k starts at 518
        // + 6k, so k = 2 starts at 530.
        for (int k = 0; k < block.bands; ++k) {
            const int record = block.firstRecord + BAND_RECORD * k;
            const int frequency = word(record);
            const int gain = word(record + 2);
            const int q = byte(record + 4);
            const int type = byte(record + 5) & 0x0F;
            // The bypass bit sits outside the type nibble, so a bypassed band still shows its
            // type.
            const bool bypassed = (byte(record + 5) & BAND_BYPASS_BIT) != 0;

            // Only the first band prints the frequency stored in the image; every later band
            // prints the fixed label for its row and position.
            const QString frequencyColumn =
                word2("Freq=", "频率=") + (k == 0 ? frequencyText(frequency) : bandFrequencyLabel(block.labelRow, k));
            // Gain 240 reads 0.0dB, 0 reads -24.0dB and 360 reads 12.0dB. In music blocks a type
            // of 3 or more prints six spaces instead.
            const QString gainColumn = block.shelfHidesGain && type >= 3
                                           ? QString(6, QLatin1Char(' '))
                                           : word2("Gain=", "增益=") +
                                                 QString::number(static_cast<float>(gain - 240) / 10.0f, 'f', 1) +
                                                 QStringLiteral("dB");
            // A Q index past the table shows the table's last Q.
            const QString qColumn =
                k == 0 && type == 0
                    ? QStringLiteral("Q=") + QString::number(qTable[std::clamp(q, 0, Q_INDEX_MAX)], 'f', 3)
                    : QStringLiteral("--");
            // Only the first band names its type: 1 and 2 are the pitch types, and anything else
            // reads as the block's peaking word. Later bands print two spaces.
            QString typeColumn = QStringLiteral("  ");
            if (k == 0) {
                if (type == 1)
                    typeColumn = word2("Low-pitch", "低音音调");
                else if (type == 2)
                    typeColumn = word2("High-pitch", "高音音调");
                else
                    typeColumn = word2(block.englishPeaking, "参量均衡");
            }
            const QString bypassColumn = bypassed ? word2("Bypass", "直通") : QString(5, QLatin1Char(' '));
            // The row label is the block prefix plus the 1-based band number, so k = 0 prints 1.
            m_text += QString::fromUtf8(block.prefix) + QString::number(k + 1) + QStringLiteral(":") + TAB +
                      frequencyColumn + TAB + gainColumn + TAB + qColumn + TAB + typeColumn + TAB + bypassColumn + TAB +
                      CRLF;
        }
    }

    // The two microphone blocks share one layout. Their band records start at 518 and 638, which
    // are 120 bytes, or 20 records, apart.
    void micSections()
    {
        // Cap 85 tops the reading at 12.0dB; cap 61 on the next row tops it at 0.0dB.
        closed("麦克风音量：", volume(byte(16), 85));
        closed("麦克风音量1：", volume(byte(40), 61));
        filter("麦克风1低切 斜率：", 43, 41);
        filter("麦克风1高切 斜率：", 46, 44);
        open("麦克风1噪声门：", switchWord(byte(47)));
        open("麦克风1反馈抑制：", level(byte(49)));
        open("麦克风1滤波器：", eqHeader(1988, "Effect"));
        bandRows({"麦克风1滤波器", 518, 15, MIC_LABEL_ROW, "EQ Balance", false});

        // Byte 66 is printed twice, once with each cap: raw 70 reads 4.5dB, then 0.0dB.
        closed("麦克风2音量：", volume(byte(66), 85));
        closed("麦克风2音量：", volume(byte(66), 61));
        filter("麦克风2低切 斜率：", 69, 67);
        filter("麦克风2高切 斜率：", 72, 70);
        open("麦克风2噪声门：", switchWord(byte(73)));
        open("麦克风2反馈抑制：", level(byte(75)));
        open("麦克风2滤波器：", eqHeader(1989, "Valid"));
        bandRows({"麦克风2滤波器", 638, 15, MIC_LABEL_ROW, "EQ", false});
    }

    // Echo times read as the effect pages show them: raw × 2 + 100 ms.
    static QString echoTime(int raw) { return QString::number(raw * 2 + 100) + QStringLiteral("ms"); }
    // Prints the raw byte with no scaling.
    static QString percent(int raw) { return QString::number(raw) + QStringLiteral("%"); }

    void effectSections()
    {
        // Default cap 255 and offset 30.5: raw 61 reads 0.0dB, and higher raws read above zero.
        closed("麦克风效果音量：", volume(byte(92)));
        closed("麦克风直达声音量：", percent(byte(93)));
        closed("麦克风直达声相位：", phase(byte(100), false));
        blank();

        filter("效果低切 斜率：", 96, 94);
        filter("效果高切 斜率：", 99, 97);
        open("效果滤波器：", eqHeader(1990, "Valid"));
        // The effect's band count comes from bandCount for CH_ECHO rather than a fixed number.
        bandRows({"效果滤波器", 758, bandCount(CH_ECHO), EFFECT_LABEL_ROW, "EQ", false});

        // Any mode byte above 2 reads as Dual.
        const int mode = std::min(byte(124), 2);
        static const char *const modes[3][2] = {{"Mono", "单回声"}, {"Stereo", "立体声"}, {"Dual", "双回声"}};
        closed("回声模式：", word2(modes[mode][0], modes[mode][1]));
        closed("回声音量：", volume(byte(119)));
        closed("回声相位：", phase(byte(120), true));
        // Only Dual mode numbers the first echo's rows and adds the second echo's bytes 125 and
        // 126.
        const bool dual = mode == 2;
        closed(dual ? "回声1时间：" : "回声时间：", echoTime(byte(121)));
        closed(dual ? "回声1深度：" : "回声深度：", percent(byte(122)));
        if (dual) {
            closed("回声2时间：", echoTime(byte(125)));
            closed("回声2深度：", percent(byte(126)));
        }
        closed("回声混响厚度：", switchWord(byte(123)));
        blank();

        static const char *const rooms[7][2] = {{"OFF", "关"},    {"Room", "房间"},   {"Small Hall", "小厅"},
                                                {"Hall", "大厅"}, {"Church", "教堂"}, {"Cathedral", "大教堂"},
                                                {"Vocal", "人声"}};
        // A room byte above 6 reads as OFF, unlike the echo mode, which clamps to its last entry.
        const int room = byte(156) <= 6 ? byte(156) : 0;
        closed("混响类型：", word2(rooms[room][0], rooms[room][1]));
        closed("混响音量：", volume(byte(152)));
        closed("混响相位：", phase(byte(153), true));
        // Pre-delay is raw × 10 ms, so 5 reads 50ms.
        closed("混响预延时：", QString::number(byte(154) * 10) + QStringLiteral("ms"));
        // Time is (raw + 5) / 10 s: raw 0 reads 0.5s and raw 25 reads 3.0s.
        closed("混响时间：", QString::number(static_cast<float>(byte(155) + 5) / 10.0f, 'f', 1) + QStringLiteral("s"));
        blank();
    }

    // With the 60.5 dB offset, raw 121 reads 0.0dB.
    void musicSections()
    {
        // The music input volume reads as the master volume strip shows the same byte.
        closed("音乐输入音量：", volume(byte(182), 255, 60.5f));
        // Image offsets of one music side. Left and right filters and gate lie 27 bytes apart (204
        // and 231), and their band records 120 bytes apart (848 and 968).
        struct Side
        {
            int channel, hpfFrequency, hpfSlope, lpfFrequency, lpfSlope, noiseGate, bypass, bands;
        };
        for (const Side &side : {Side{CH_MUSIC_L, 204, 206, 207, 209, 211, 1991, 848},
                                 Side{CH_MUSIC_R, 231, 233, 234, 236, 238, 1992, 968}}) {
            // Both sides print the same filter labels; only the offsets differ.
            filter("音乐左低切 斜率：", side.hpfSlope, side.hpfFrequency);
            filter("音乐右高切 斜率：", side.lpfSlope, side.lpfFrequency);
            // The noise-gate level of the channel, 0 meaning off.
            closed("音乐噪声门：", switchWord(byte(side.noiseGate)));
            open("效果滤波器：", eqHeader(side.bypass, "Valid"));
            // Music blocks set shelfHidesGain, so band types of 3 and above leave the gain column
            // blank.
            bandRows({"音乐滤波器", side.bands, bandCount(side.channel), MIC_LABEL_ROW, "EQ Balance", true});
            blank();
        }
        static const char *const pitches[15] = {"b7", "b6", "b5", "b4", "b3", "b2", "b1", "#",
                                                "#1", "#2", "#3", "#4", "#5", "#6", "#7"};
        const int pitch = byte(183);
        // A pitch byte above 14 reads as the first entry.
        open("音乐变调：", QString::fromLatin1(pitch <= 14 ? pitches[pitch] : pitches[0]));
    }

    // A reference: the Writer reads the caller's image directly.
    const ProgramImage &m_image;
    const bool m_chinese;
    QString m_text;
};

} // namespace

namespace ParameterText {

// Each call builds its own Writer, so each text starts empty.
QString text(const ProgramImage &image, bool chinese)
{
    return Writer(image, chinese).run();
}

QByteArray fileBytes(const ProgramImage &image, bool chinese)
{
    // Every text holds Chinese labels, so without the converter encode answers nullopt and this
    // returns an empty array.
    return DeviceCodePage::encode(text(image, chinese)).value_or(QByteArray());
}

} // namespace ParameterText
