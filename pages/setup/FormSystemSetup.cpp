/*
 * The system setup page: a tab holding the device settings page, two tabs that edit the IR and
 * RS232 code tables, and a panel lock tab. Device events reach `refresh`, pass through the
 * `notifyRefresh` signal to `onRefresh`, and there replace the page's tables, settle pending
 * writes or show the lock state. Writing or saving a table collects the boxes into a copy and
 * checks it; the copy becomes the page's table only when the step goes ahead, and a per-kind
 * counter matches later write events to this page's own writes. Locking sends one record built
 * from the option boxes and the password, then reconnects so the reply's event redraws the lock
 * tab. The tick compares the device's language with a stored flag and rebuilds every caption from
 * the caption tables when it changes.
 */
#include "pages/setup/FormSystemSetup.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/FileDialogs.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/CodeTableFile.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "pages/setup/FormDeviceSetup.h"
#include "ui_FormSystemSetup.h"

#include <QFontMetricsF>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QStyleOptionGroupBox>
#include <QtMath>

#include <algorithm>

namespace {

using Ui_Form = Ui_FormSystemSetup;

// Stored into the application's shared reply mark on the arrival of either table, IR or RS232
// alike.
constexpr unsigned char TABLE_ARRIVED_MARK = 100;
// Passed to the device's busy state for the whole lock exchange, and `NOT_BUSY` restores it
// afterwards.
constexpr int BUSY = 100;
constexpr int NOT_BUSY = 0;
// Waits in milliseconds. A lock waits 300 and an unlock 180 before the two connects, and then
// `STATE_READ_MS` more. When the window stays open the user waits 480 ms for a lock and 360 ms for
// an unlock.
constexpr unsigned LOCK_SETTLE_MS = 300;
constexpr unsigned UNLOCK_SETTLE_MS = 180;
constexpr unsigned STATE_READ_MS = 180;

// Where each row of a table is edited. Rows without a box keep what the table holds.
struct CodeBox
{
    // Index into the table. `rowsAscend` demands rows rise strictly, so no row has two boxes.
    int row;
    // Pointer to a member of the generated form, resolved against this page's form as `ui->*box`.
    CHEXSpinBox *Ui_Form::*box;
    // A box the page never loads: it keeps the 0x50 the form gives it, and every write and
    // save carries that value whatever the device or a file held.
    bool fixed;
};

// Rows 0 to 68, one box each; rows 14 and 20 are fixed. Row 0 is the user code, whose box also
// drives the complement shown in `spinbox_des_user`. Rows from 69 up to `CODE_TABLE_SIZE` have no
// box.
constexpr CodeBox kIrBoxes[] = {
    {0, &Ui_Form::spinbox_IR1, false},         {1, &Ui_Form::spinbox_IR2, false},
    {2, &Ui_Form::spinbox_IR3, false},         {3, &Ui_Form::spinbox_IR4, false},
    {4, &Ui_Form::spinbox_IR5, false},         {5, &Ui_Form::spinbox_IR6, false},
    {6, &Ui_Form::spinbox_IR7, false},         {7, &Ui_Form::spinbox_IR8, false},
    {8, &Ui_Form::spinbox_IR9, false},         {9, &Ui_Form::spinbox_IR10, false},
    {10, &Ui_Form::spinbox_IR11, false},       {11, &Ui_Form::spinbox_IR12, false},
    {12, &Ui_Form::spinbox_IR13, false},       {13, &Ui_Form::spinbox_IR14, false},
    {14, &Ui_Form::spinbox_IR15, true},        {15, &Ui_Form::spinbox_IR16, false},
    {16, &Ui_Form::spinbox_IR17, false},       {17, &Ui_Form::spinbox_IR18, false},
    {18, &Ui_Form::spinbox_IR19, false},       {19, &Ui_Form::spinbox_IR20, false},
    {20, &Ui_Form::spinbox_IR21, true},        {21, &Ui_Form::spinbox_IR22, false},
    {22, &Ui_Form::spinbox_IR23, false},       {23, &Ui_Form::spinbox_IR24, false},
    {24, &Ui_Form::spinbox_IR25, false},       {25, &Ui_Form::spinbox_IR26, false},
    {26, &Ui_Form::spinbox_IR27, false},       {27, &Ui_Form::spinbox_IR28, false},
    {28, &Ui_Form::spinbox_IR29, false},       {29, &Ui_Form::spinbox_IR30, false},
    {30, &Ui_Form::spinbox_IR31, false},       {31, &Ui_Form::spinbox_IR32, false},
    {32, &Ui_Form::spinbox_IR33, false},       {33, &Ui_Form::spinbox_IR34, false},
    {34, &Ui_Form::spinbox_IR35, false},       {35, &Ui_Form::spinbox_IR36, false},
    {36, &Ui_Form::spinbox_IR37, false},       {37, &Ui_Form::spinbox_IR38, false},
    {38, &Ui_Form::spinbox_IR39, false},       {39, &Ui_Form::spinbox_IR40, false},
    {40, &Ui_Form::spinbox_IR41, false},       {41, &Ui_Form::spinbox_IR42, false},
    {42, &Ui_Form::spinbox_IR43, false},       {43, &Ui_Form::spinbox_IR44, false},
    {44, &Ui_Form::spinbox_IR45, false},       {45, &Ui_Form::spinbox_IR46, false},
    {46, &Ui_Form::spinbox_IR47, false},       {47, &Ui_Form::spinbox_IR48, false},
    {48, &Ui_Form::spinbox_IR_mainadd, false}, {49, &Ui_Form::spinbox_IR_maindec, false},
    {50, &Ui_Form::spinbox_IR_effmute, false}, {51, &Ui_Form::spinbox_IR_musicmute, false},
    {52, &Ui_Form::spinbox_IR_micmute, false}, {53, &Ui_Form::spinbox_IR54, false},
    {54, &Ui_Form::spinbox_IR55, false},       {55, &Ui_Form::spinbox_mic1inc, false},
    {56, &Ui_Form::spinbox_mic1dec, false},    {57, &Ui_Form::spinbox_mic2inc, false},
    {58, &Ui_Form::spinbox_mic2dec, false},    {59, &Ui_Form::spinbox_IRb8, false},
    {60, &Ui_Form::spinbox_IRb9, false},       {61, &Ui_Form::spinbox_IRb10, false},
    {62, &Ui_Form::spinbox_IRb11, false},      {63, &Ui_Form::spinbox_IRb12, false},
    {64, &Ui_Form::spinbox_IRs8, false},       {65, &Ui_Form::spinbox_IRs9, false},
    {66, &Ui_Form::spinbox_IRs10, false},      {67, &Ui_Form::spinbox_IRs11, false},
    {68, &Ui_Form::spinbox_IRs12, false},
};

// Rows 0 to 2 are the start bytes, 3 to 5 the end bytes and 6 the reply, matching the default
// frame. Rows 50 to 52 have no box and keep the table's values. All ten boxes of rows 60 to 69 are
// fixed.
constexpr CodeBox kRs232Boxes[] = {
    {0, &Ui_Form::spinbox_st1, false},         {1, &Ui_Form::spinbox_st2, false},
    {2, &Ui_Form::spinbox_st3, false},         {3, &Ui_Form::spinbox_en1, false},
    {4, &Ui_Form::spinbox_en2, false},         {5, &Ui_Form::spinbox_en3, false},
    {6, &Ui_Form::spinbox_return, false},      {7, &Ui_Form::spinbox_music_a_2, false},
    {8, &Ui_Form::spinbox_music_d_2, false},   {9, &Ui_Form::spinbox_mic_a_2, false},
    {10, &Ui_Form::spinbox_mic_d_2, false},    {11, &Ui_Form::spinbox_effect_a_2, false},
    {12, &Ui_Form::spinbox_effect_d_2, false}, {13, &Ui_Form::spinbox_sub_a_2, false},
    {14, &Ui_Form::spinbox_sub_d_2, false},    {15, &Ui_Form::spinbox_cent_a_2, false},
    {16, &Ui_Form::spinbox_cent_d_2, false},   {17, &Ui_Form::spinbox_fbe_2, false},
    {18, &Ui_Form::spinbox_pitch_a_2, false},  {19, &Ui_Form::spinbox_pitch_d_2, false},
    {20, &Ui_Form::spinbox_bgm_2, false},      {21, &Ui_Form::spinbox_dvd_2, false},
    {22, &Ui_Form::spinbox_aux_2, false},      {23, &Ui_Form::spinbox_pitch_b7_2, false},
    {24, &Ui_Form::spinbox_pitch_b6_2, false}, {25, &Ui_Form::spinbox_pitch_b5_2, false},
    {26, &Ui_Form::spinbox_pitch_b4_2, false}, {27, &Ui_Form::spinbox_pitch_b3_2, false},
    {28, &Ui_Form::spinbox_pitch_b2_2, false}, {29, &Ui_Form::spinbox_pitch_b1_2, false},
    {30, &Ui_Form::spinbox_pitch_p_2, false},  {31, &Ui_Form::spinbox_pitch_p1_2, false},
    {32, &Ui_Form::spinbox_pitch_p2_2, false}, {33, &Ui_Form::spinbox_pitch_p3_2, false},
    {34, &Ui_Form::spinbox_pitch_p4_2, false}, {35, &Ui_Form::spinbox_pitch_p5_2, false},
    {36, &Ui_Form::spinbox_pitch_p6_2, false}, {37, &Ui_Form::spinbox_pitch_p7_2, false},
    {38, &Ui_Form::spinbox_u1_2, false},       {39, &Ui_Form::spinbox_u2_2, false},
    {40, &Ui_Form::spinbox_u3_2, false},       {41, &Ui_Form::spinbox_u4_2, false},
    {42, &Ui_Form::spinbox_u5_2, false},       {43, &Ui_Form::spinbox_u6_2, false},
    {44, &Ui_Form::spinbox_u7_2, false},       {45, &Ui_Form::spinbox_u8_2, false},
    {46, &Ui_Form::spinbox_u9_2, false},       {47, &Ui_Form::spinbox_u10_2, false},
    {48, &Ui_Form::spinbox_master_a_2, false}, {49, &Ui_Form::spinbox_master_d_2, false},
    {53, &Ui_Form::spinbox_gusnwisn, false},   {54, &Ui_Form::spinbox_passbyon, false},
    {55, &Ui_Form::spinbox_passbyoff, false},  {56, &Ui_Form::spinbox_commic1inc, false},
    {57, &Ui_Form::spinbox_commic1dec, false}, {58, &Ui_Form::spinbox_commic2inc, false},
    {59, &Ui_Form::spinbox_commic2dec, false}, {60, &Ui_Form::spinbox_pitch_b8, true},
    {61, &Ui_Form::spinbox_pitch_b9, true},    {62, &Ui_Form::spinbox_pitch_b10, true},
    {63, &Ui_Form::spinbox_pitch_b11, true},   {64, &Ui_Form::spinbox_pitch_b12, true},
    {65, &Ui_Form::spinbox_pitch_s8, true},    {66, &Ui_Form::spinbox_pitch_s9, true},
    {67, &Ui_Form::spinbox_pitch_s10, true},   {68, &Ui_Form::spinbox_pitch_s11, true},
    {69, &Ui_Form::spinbox_pitch_s12, true},
};

// Evaluated at compile time. It returns false when a row does not exceed the one before it or
// reaches `CODE_TABLE_SIZE`, so a bad edit of either map stops the build.
template <std::size_t N> constexpr bool rowsAscend(const CodeBox (&boxes)[N])
{
    for (std::size_t i = 1; i < N; ++i)
        if (boxes[i].row <= boxes[i - 1].row || boxes[i].row >= CODE_TABLE_SIZE)
            return false;
    return true;
}
static_assert(rowsAscend(kIrBoxes) && rowsAscend(kRs232Boxes), "one box per row, rows in order");

// A map of boxes paired with its length, so both tables go through the same loops.
struct CodeBoxes
{
    const CodeBox *boxes;
    std::size_t count;
};

// Any kind other than `Ir` gets the RS232 map.
CodeBoxes codeBoxes(CodeTableKind kind)
{
    if (kind == CodeTableKind::Ir)
        return {kIrBoxes, std::size(kIrBoxes)};
    return {kRs232Boxes, std::size(kRs232Boxes)};
}

// A new page's tables: every IR key code equals its row and the user code is 0; the RS232
// frame is 99 AA BB ... 55 66 77 with the reply FA, command k - 6 in row k.
IrCodeTable defaultIrCodes()
{
    // Row k holds k, for example row 5 holds 5; row 0 holds the user code 0.
    IrCodeTable table{};
    for (int row = 0; row < CODE_TABLE_SIZE; ++row)
        table[row] = static_cast<std::uint8_t>(row);
    return table;
}

Rs232CodeTable defaultRs232Codes()
{
    // The list fills rows 0 to 6 (three start bytes, three end bytes, the reply), and every later
    // row is left for the loop.
    Rs232CodeTable table{0x99, 0xAA, 0xBB, 0x55, 0x66, 0x77, 0xFA};
    constexpr int FIRST_COMMAND_ROW = 7;
    // Row 7 gets 1, row 8 gets 2, and so on to the last row.
    for (int row = FIRST_COMMAND_ROW; row < CODE_TABLE_SIZE; ++row)
        table[row] = static_cast<std::uint8_t>(row - FIRST_COMMAND_ROW + 1);
    return table;
}

// The panel lock record: lock flag, three option masks, the password's four characters.
constexpr int LOCK_RECORD_SIZE = PANEL_LOCK_RECORD_SIZE;
// Bytes 4 to 7 of the record hold the password; bytes 1 to 3 hold the option masks.
constexpr int PASSWORD_AT = 4;
constexpr int PASSWORD_LENGTH = 4;
// The ASCII blank, written into every password byte past the typed text.
constexpr unsigned char PASSWORD_FILL = 0x20;
// Bit of byte 0 that marks the device locked, in the sent record and in the state read back.
constexpr unsigned char LOCK_ON = 0x01;

// Each option box sets one bit of one mask (byte 1 to 3 of the record and of the state the
// connect reply gives).
struct LockOption
{
    // Only 1, 2 or 3: byte 0 is the lock flag and no option writes it.
    int byte;
    unsigned char bit;
    QCheckBox *Ui_Form::*box;
};

// Six options set bits of byte 1, eight set bits of byte 2 and five set bits of byte 3. For
// example, a checked `checkBox_mainvol` ORs 0x08 into byte 2. These 19 boxes are the only ones
// wired to `onOptionClicked`.
constexpr LockOption kLockOptions[] = {
    {1, 0x01, &Ui_Form::checkBox_micvol},   {1, 0x02, &Ui_Form::checkBox_2},
    {1, 0x04, &Ui_Form::checkBox_3},        {1, 0x08, &Ui_Form::checkBox_4},
    {1, 0x10, &Ui_Form::checkBox_5},        {1, 0x20, &Ui_Form::checkBox_effvol},
    {2, 0x01, &Ui_Form::checkBox_musicvol}, {2, 0x02, &Ui_Form::checkBox_11},
    {2, 0x04, &Ui_Form::checkBox_12},       {2, 0x08, &Ui_Form::checkBox_mainvol},
    {2, 0x10, &Ui_Form::checkBox_subvol},   {2, 0x20, &Ui_Form::checkBox_15},
    {2, 0x40, &Ui_Form::checkBox_centvol},  {2, 0x80, &Ui_Form::checkBox_17},
    {3, 0x01, &Ui_Form::checkBox_7},        {3, 0x02, &Ui_Form::checkBox_9},
    {3, 0x04, &Ui_Form::checkBox_micvol_A}, {3, 0x08, &Ui_Form::checkBox_micvol_B},
    {3, 0x10, &Ui_Form::checkBox_Config},
};

// What "All Enable" selects: the visible options and two hidden ones, not the record box.
constexpr QCheckBox *Ui_Form::*kSelectAllBoxes[] = {
    &Ui_Form::checkBox_micvol,  &Ui_Form::checkBox_micvol_A, &Ui_Form::checkBox_micvol_B, &Ui_Form::checkBox_4,
    &Ui_Form::checkBox_2,       &Ui_Form::checkBox_effvol,   &Ui_Form::checkBox_3,        &Ui_Form::checkBox_musicvol,
    &Ui_Form::checkBox_12,      &Ui_Form::checkBox_11,       &Ui_Form::checkBox_mainvol,  &Ui_Form::checkBox_7,
    &Ui_Form::checkBox_centvol, &Ui_Form::checkBox_17,       &Ui_Form::checkBox_subvol,   &Ui_Form::checkBox_15,
    &Ui_Form::checkBox_survol,  &Ui_Form::checkBox_8,        &Ui_Form::checkBox_5,        &Ui_Form::checkBox_Config,
};

// Option boxes the user does not see; a connect reply clears them with the others.
constexpr QCheckBox *Ui_Form::*kHiddenOptionBoxes[] = {
    &Ui_Form::checkBox_8,
    &Ui_Form::checkBox_10,
    &Ui_Form::checkBox_14,
    &Ui_Form::checkBox_16,
};

// The parameter boxes of the lock presets (the program box is the other half).
constexpr QCheckBox *Ui_Form::*kPresetParameterBoxes[] = {
    &Ui_Form::checkBox_2,  &Ui_Form::checkBox_3,  &Ui_Form::checkBox_4,  &Ui_Form::checkBox_11, &Ui_Form::checkBox_12,
    &Ui_Form::checkBox_15, &Ui_Form::checkBox_17, &Ui_Form::checkBox_14, &Ui_Form::checkBox_16,
};

// The texts the language switch sets. Out-of-sight controls and the number and step
// labels keep the form's texts in both languages.
template <typename W> struct Caption
{
    // Member of the form that takes the text; the english or chinese string is picked by `uiText`
    // on each `retranslate`.
    W *Ui_Form::*widget;
    const char *english;
    const char *chinese;
};

// Strings are UTF-8 literals: the Chinese texts pass through `uiText` with the flag of the page's
// language.
constexpr Caption<QLabel> kLabelCaptions[] = {
    {&Ui_Form::label_160a_2, "Device Setting", "设备设置"},
    // IR tab
    {&Ui_Form::label, "Protocol:Base on standard IrDA", "编码协议：根据标准红外遥控编码"},
    {&Ui_Form::label_2, "User Code", "用户码"},
    {&Ui_Form::label_6, "Invalid Code:FF", "“FF”为无效编码值"},
    {&Ui_Form::label_160a, "Music Vol+", "音乐音量+"},
    {&Ui_Form::label_161a, "Music Vol-", "音乐音量-"},
    {&Ui_Form::label_164a, "Effect Vol+", "效果音量+"},
    {&Ui_Form::label_165a, "Effect Vol-", "效果音量-"},
    {&Ui_Form::label_effectmute, "Effect Mute", "效果静音"},
    {&Ui_Form::label_162a, "MIC Vol+", "麦克风音量+"},
    {&Ui_Form::label_163a, "MIC VOL-", "麦克风音量-"},
    {&Ui_Form::label_168a, "C/SL Vol+", "中置/环绕左音量+"},
    {&Ui_Form::label_170a, "C/SL Vol-", "中置/环绕左音量-"},
    {&Ui_Form::label_mainadd, "Main Vol+", "主输出音量+"},
    {&Ui_Form::label_162a_2, "MIC A Vol+", "麦克风A音量+"},
    {&Ui_Form::label_163a_2, "MIC A Vol-", "麦克风A音量-"},
    {&Ui_Form::label_220a, "S.W/SR Vol+", "超低/环绕右音量+"},
    {&Ui_Form::label_221a, "S.W/SR Vol-", "超低/环绕右音量-"},
    {&Ui_Form::label_maindec, "Main Vol-", "主输出音量-"},
    {&Ui_Form::label_162a_3, "MIC B Vol+", "麦克风B音量+"},
    {&Ui_Form::label_163a_3, "MIC B Vol-", "麦克风B音量-"},
    {&Ui_Form::label_176a_2, "Music Mute", "音乐静音"},
    {&Ui_Form::label_223a_2, "MIC Mute", "麦克风静音"},
    {&Ui_Form::label_174a, "Falling", "降调"},
    {&Ui_Form::label_173a, "Rising", "升调"},
    {&Ui_Form::label_174a_2, "Music EQ Bypass Enable", "音乐均衡全直通开"},
    {&Ui_Form::label_174a_3, "Music EQ Bypass Disable", "音乐均衡全直通关"},
    {&Ui_Form::label_176a, "OPTICAL", " 光纤"},
    {&Ui_Form::label_223a, "   FBE", "反馈抑制"},
    // RS232 tab
    {&Ui_Form::label_32, "Format:38.4K baud,start bit+8bit data+stop bit",
     "协议格式:38.4k波特率,起始位'0'+8bit数据(LSB-HSB)+停止位'1'"},
    {&Ui_Form::label_33, "Send:3 start Bytes+command+3 end Byts\nreturn:1 byte",
     "发送:3个起始字节+命令码+3个结束字节\n反馈:1个字节"},
    {&Ui_Form::label_7, "Invalid Code:FF", "“FF”为无效编码值"},
    {&Ui_Form::label_105, "Host:", "主机："},
    {&Ui_Form::label_106, "Slave:", "从机："},
    {&Ui_Form::label_107, "Send", "发送"},
    {&Ui_Form::label_219, "Back", "返回"},
    {&Ui_Form::label_229, "3 Start bit", "3个起始字节"},
    {&Ui_Form::label_230, "3 End bit", "3个结束字节"},
    {&Ui_Form::label_160, "Music Vol+", "音乐音量+"},
    {&Ui_Form::label_161, "Music Vol-", "音乐音量-"},
    {&Ui_Form::label_164, "Effect Vol+", "效果音量+"},
    {&Ui_Form::label_165, "Effect Vol-", "效果音量-"},
    {&Ui_Form::label_162, "MIC Vol+", "麦克风音量+"},
    {&Ui_Form::label_163, "MIC Vol-", "麦克风音量-"},
    {&Ui_Form::label_168, "C/SL Vol+", "中置/环绕左音量+"},
    {&Ui_Form::label_170, "C/SL Vol-", "中置/环绕左音量-"},
    {&Ui_Form::label_162a_4, "MIC A Vol+", "麦克风A音量+"},
    {&Ui_Form::label_163a_4, "MIC A Vol-", "麦克风A音量-"},
    {&Ui_Form::label_166, "S.W/SR Vol+", "超低/环绕右音量+"},
    {&Ui_Form::label_167, "S.W/SR Vol-", "超低/环绕右音量-"},
    {&Ui_Form::label_162a_5, "MIC B Vol+", "麦克风B音量+"},
    {&Ui_Form::label_163a_5, "MIC B Vol-", "麦克风B音量-"},
    {&Ui_Form::label_205, "Output Vol+", "主输出音量+"},
    {&Ui_Form::label_206, "Output Vol-", "主输出音量-"},
    {&Ui_Form::label_193, "User Program", "用户程式"},
    {&Ui_Form::label_173, "Rising", "升调"},
    {&Ui_Form::label_174, "Falling", "降调"},
    {&Ui_Form::label_passbyon, "Music EQ Bypass Enable", "音乐EQ全直通开"},
    {&Ui_Form::label_passbyoff, "Music EQ Bypass Disable", "音乐EQ全直通关"},
    {&Ui_Form::label_5, "OPTICAL", " 光纤"},
    {&Ui_Form::label_223, "   FBE", "反馈抑制"},
    // Lock tab
    {&Ui_Form::label_4, "Password(Letter or num)", "密码(英文字符或数字)"},
};

// Button texts for both code tabs and the lock tab; the three "Change" buttons start `writeTable`.
constexpr Caption<QPushButton> kButtonCaptions[] = {
    {&Ui_Form::btn_fileopen, "Load File", "打开配置文件"},
    {&Ui_Form::btn_filesave, "Save As", "保存配置文件"},
    {&Ui_Form::btn_down, "Change", "确定"},
    {&Ui_Form::btn_open_rs232, "Load File", "打开配置文件"},
    {&Ui_Form::btn_save_rs232, "Save As", "保存配置文件"},
    {&Ui_Form::btn_down_rs232, "Change", "确定"},
    {&Ui_Form::btn_lock, "Lock", "加锁"},
    {&Ui_Form::btn_unlock, "Unlock", "解锁"},
};

// Includes the record box and the master switch, which the constructor hides; their texts are
// still set.
constexpr Caption<QCheckBox> kCheckBoxCaptions[] = {
    {&Ui_Form::checkBox_flagg, "Switch All Lock", "总锁开关"},
    {&Ui_Form::checkBox_SelectAll, "All Enable", "全选"},
    {&Ui_Form::checkBox_micvol, "MIC Vol", "麦克风总音量"},
    {&Ui_Form::checkBox_micvol_A, "MIC A Vol", "麦克风A音量"},
    {&Ui_Form::checkBox_micvol_B, "MIC B Vol", "麦克风B音量"},
    {&Ui_Form::checkBox_4, "FBE", "反馈抑制"},
    {&Ui_Form::checkBox_2, "Others", "麦克风其它参数"},
    {&Ui_Form::checkBox_musicvol, "Music Vol", "音乐音量"},
    {&Ui_Form::checkBox_12, "Shifter Vol", "音乐变调"},
    {&Ui_Form::checkBox_11, "Others", "音乐其它参数"},
    {&Ui_Form::checkBox_effvol, "Effect Vol", "效果音量"},
    {&Ui_Form::checkBox_3, "Others", "效果其它参数"},
    {&Ui_Form::checkBox_mainvol, "Output Vol", "主输出音量"},
    {&Ui_Form::checkBox_7, "Output Others", "主输出其它参数"},
    {&Ui_Form::checkBox_centvol, "C/SL Vol", "中置/环绕左音量"},
    {&Ui_Form::checkBox_17, "C/SL Others", "中置/环绕左其它参数"},
    {&Ui_Form::checkBox_subvol, "S.W/SR Vol", "超低/环绕右音量"},
    {&Ui_Form::checkBox_15, "S.W/SR Others", "超低音/环绕右其它参数"},
    {&Ui_Form::checkBox_5, "Presets", "程式"},
    {&Ui_Form::checkBox_Config, "Configure", "其它参数"},
    {&Ui_Form::checkBox_9, "Record", "录音参数"},
};

// The blanks leave room for "All Enable", which stands over the title.
constexpr Caption<QGroupBox> kGroupCaptions[] = {
    {&Ui_Form::groupBox_6, "Volume", "音量控制"},
    {&Ui_Form::groupBox_11, "User Preset Control", "用户程式控制"},
    {&Ui_Form::groupBox_12, "Pitch-Shifter Control", "变调控制"},
    {&Ui_Form::groupBox_13, "Others", "其它控制"},
    {&Ui_Form::groupBox_4, "Command Code", "命令码"},
    {&Ui_Form::groupBox, "Lock", "加锁"},
    {&Ui_Form::groupBox_2, "Options(                   )", "加锁项（         ）"},
    {&Ui_Form::groupBox_7, "MIC", "麦克风"},
    {&Ui_Form::groupBox_8, "Music", "音乐"},
    {&Ui_Form::groupBox_5, "Effect", "效果"},
    {&Ui_Form::groupBox_10, "Output", "输出"},
    {&Ui_Form::groupBox_9, "Others", "其它"},
};

// Tabs take text by index rather than by member pointer, since a tab is no widget of its own.
struct TabCaption
{
    int tab;
    const char *english;
    const char *chinese;
};

// The indices come from the page's own tab enumeration; `retranslate` uses them with `setTabText`.
constexpr TabCaption kTabCaptions[] = {
    {FormSystemSetup::TAB_CONFIGURE, "Configure", "配置参数"},
    {FormSystemSetup::TAB_IR, "IrDA", "红外遥控编码"},
    {FormSystemSetup::TAB_RS232, "RS232Control", "RS232控制"},
    {FormSystemSetup::TAB_LOCK, "Lock", "锁"},
};

// Passed to the file dialog for both opening and saving; the extension sets the kind of a file.
const char *const IR_FILE_FILTER = "REMOTE CONTROL Files (*.rcq)";
const char *const RS232_FILE_FILTER = "rs232 Files (*.rxq)";

// Slot in `m_pendingWrites`: 0 for IR and 1 for any other kind.
int kindIndex(CodeTableKind kind)
{
    return kind == CodeTableKind::Ir ? 0 : 1;
}

} // namespace

FormSystemSetup::FormSystemSetup(QWidget *parent) : QWidget(parent), ui(new Ui::FormSystemSetup)
{
    // Lays out the page's controls before anything below touches them.
    ui->setupUi(this);
    // The device settings page is built into its tab once the tab is in place: built
    // inside the form, the whole page would be styled again when the tab widget takes
    // its tab over. It attaches itself before this page.
    auto *deviceSetup = new FormDeviceSetup(ui->tab_2);
    deviceSetup->setObjectName(QStringLiteral("widget_setup"));
    // Fixed position and size inside the tab, in the tab's coordinates.
    deviceSetup->setGeometry(54, 54, 726, 331);
    UserEdit::watchSpinBoxes(this);
    // The page starts hidden; the host decides when it appears.
    hide();

    // Read-only: it only shows 255 minus the user code, set from the IR1 box.
    ui->spinbox_des_user->setEnabled(false);
    deviceSetup->show();
    // Letters and digits only: they are the bytes the device compares, and a character
    // outside ASCII would reach it as something else than what was typed.
    ui->lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,%1}").arg(PASSWORD_LENGTH)), ui->lineEdit));
    ui->lineEdit->setMaxLength(PASSWORD_LENGTH);

    // The defaults stand until the device sends a table or a file is loaded.
    m_irCodes = defaultIrCodes();
    // Before any connect reply the lock state reads as unlocked.
    m_lockStatus.fill(0);
    // Only `btn_lock` shows until `showLockState` sees a nonzero flag byte.
    ui->btn_unlock->hide();
    m_rs232Codes = defaultRs232Codes();

    // With the default connection, a refresh called from another thread reaches `onRefresh` queued
    // in this page's thread; one called from this thread runs at once.
    connect(this, &FormSystemSetup::notifyRefresh, this, &FormSystemSetup::onRefresh);
    for (const LockOption &option : kLockOptions) {
        QCheckBox *box = ui->*option.box;
        // Each box is captured so the slot knows which option changed. `clicked` fires only on
        // user clicks, not on `setChecked`.
        connect(box, &QCheckBox::clicked, this, [this, box] { onOptionClicked(box); });
    }

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    // Fills the boxes from the default tables set above; fixed boxes keep their form value.
    showRs232Codes();
    showIrCodes();

    ui->btnclose->hide();
    // Stored so that `onTimeOut` redraws the texts only when the device's language differs from
    // this value.
    m_chineseUi = device->isChineseUi() ? 1 : 0;
    retranslate();

    // Hidden controls still take part in the masks, select-all and clearing where the tables list
    // them.
    for (QWidget *hidden : {static_cast<QWidget *>(ui->checkBox_8), static_cast<QWidget *>(ui->checkBox_survol),
                            static_cast<QWidget *>(ui->checkBox_9), static_cast<QWidget *>(ui->checkBox_flagg),
                            ui->widget_lock, static_cast<QWidget *>(ui->label_Lock)})
        hidden->hide();
    // The unlocked view shows until a connect reply says otherwise.
    ui->widget_Unlock->show();
}

FormSystemSetup::~FormSystemSetup()
{
    // Detached first, so the device no longer holds this page once its form is deleted.
    appObject->m_device->detach(this);
    delete ui;
}

void FormSystemSetup::refresh(int cmd, int arg1, int arg2)
{
    // Every device event goes through the signal; see the connection made in the constructor.
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormSystemSetup::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

void FormSystemSetup::showEvent(QShowEvent *event)
{
    // The window's style sheet, which sets the box's look, may have come after the texts.
    placeSelectAll();
    QWidget::showEvent(event);
}

bool FormSystemSetup::inChinese() const
{
    // Read fresh from the device on each call, unlike `m_chineseUi`, which is the language the
    // captions show.
    return appObject->m_device->isChineseUi();
}

void FormSystemSetup::onRefresh(int cmd, int arg1, int arg2)
{
    IDEVICE *device = appObject->m_device;
    switch (cmd) {
    case EV_CONNECTED:
        // The connect reply carries the lock state, which is also how `sendLockRecord` learns the
        // outcome.
        showLockState();
        break;
    case EV_DISCONNECTED:
        // A lost link drops the writes still queued: they will never be announced.
        failPendingWrites();
        break;
    case EV_IR_TABLE_DATA: {
        // The connect procedures wait on this mark to see that the table arrived.
        appObject->m_replyMark = TABLE_ARRIVED_MARK;
        // The arrived table replaces the page's table and the boxes, so box edits not yet written
        // or saved are lost.
        m_irCodes = device->irCodeTable();
        showIrCodes();
        break;
    }
    case EV_RS232_TABLE_DATA:
        appObject->m_replyMark = TABLE_ARRIVED_MARK;
        m_rs232Codes = device->rs232CodeTable();
        showRs232Codes();
        break;
    case EV_IR_TABLE_WRITTEN:
        // Any value other than `WRITE_ACKNOWLEDGED` counts as unconfirmed.
        reportWrite(CodeTableKind::Ir, arg2 == WRITE_ACKNOWLEDGED);
        break;
    case EV_RS232_TABLE_WRITTEN:
        reportWrite(CodeTableKind::Rs232, arg2 == WRITE_ACKNOWLEDGED);
        break;
    case EV_SHOW_SYSTEM_SETUP:
        // Only `arg1` 2 switches tabs; `arg2` is the tab index and `selectTab` drops any out of
        // range.
        if (arg1 == 2)
            selectTab(arg2);
        break;
    default:
        break;
    }
}

void FormSystemSetup::onTimeOut()
{
    // Runs every tick, but the texts are rebuilt only when the language has changed since the last
    // rebuild.
    const unsigned char chinese = inChinese() ? 1 : 0;
    if (chinese == m_chineseUi)
        return;
    m_chineseUi = chinese;
    retranslate();
}

void FormSystemSetup::selectTab(int tab)
{
    // For example, -1 or an index equal to the tab count leaves the current tab as it was.
    if (tab >= 0 && tab < ui->setuptabWidget->count())
        ui->setuptabWidget->setCurrentIndex(tab);
}

// ---- code tables ----

CodeTable &FormSystemSetup::table(CodeTableKind kind)
{
    // Anything other than `Ir` is the RS232 table; the caller writes through the returned
    // reference.
    return kind == CodeTableKind::Ir ? m_irCodes : m_rs232Codes;
}

void FormSystemSetup::showCodes(CodeTableKind kind)
{
    const CodeTable &codes = table(kind);
    const CodeBoxes boxes = codeBoxes(kind);
    // Rows without a box stay out of sight, and fixed boxes keep their form value whatever the
    // table holds.
    for (std::size_t i = 0; i < boxes.count; ++i)
        if (!boxes.boxes[i].fixed)
            (ui->*boxes.boxes[i].box)->setValue(codes[boxes.boxes[i].row]);
}

bool FormSystemSetup::collectedCodes(CodeTableKind kind, CodeTable &codes)
{
    // Collected into a copy: a refused table must not become what a setup backup saves
    // and the checks name rows from.
    codes = table(kind);
    const CodeBoxes boxes = codeBoxes(kind);
    // Spin box values are cast to a byte; the boxes' ranges are set in the form.
    for (std::size_t i = 0; i < boxes.count; ++i)
        codes[boxes.boxes[i].row] = static_cast<std::uint8_t>((ui->*boxes.boxes[i].box)->value());
    return checkCodes(kind, codes);
}

bool FormSystemSetup::checkCodes(CodeTableKind kind, const CodeTable &codes)
{
    // The check and its message texts come from `CodeTableCheck`, in the page's current language.
    const CodeTableVerdict verdict = CodeTableCheck::check(kind, codes, inChinese());
    if (verdict.passed)
        return true;
    // One box names the fault, and the caller then stops without sending or saving.
    QMessageBox::warning(this, verdict.title, verdict.text, QMessageBox::Ok);
    return false;
}

void FormSystemSetup::showIrCodes()
{
    showCodes(CodeTableKind::Ir);
}

void FormSystemSetup::showRs232Codes()
{
    showCodes(CodeTableKind::Rs232);
}

QString FormSystemSetup::irCodeRowNames(unsigned char code) const
{
    // Names come from the page's last committed table, not from unwritten box edits.
    return CodeTableCheck::rowNamesOfCode(CodeTableKind::Ir, m_irCodes, code, inChinese());
}

QString FormSystemSetup::rs232CodeRowNames(unsigned char code) const
{
    return CodeTableCheck::rowNamesOfCode(CodeTableKind::Rs232, m_rs232Codes, code, inChinese());
}

void FormSystemSetup::on_spinbox_IR1_valueChanged(int value)
{
    // Shows the complement of the user code: 0 shows 255, and 18 shows 237.
    ui->spinbox_des_user->setValue(255 - value);
}

QString FormSystemSetup::writeTitle(CodeTableKind kind) const
{
    // Both kinds share the English title; only the Chinese titles name the table.
    if (!inChinese())
        return QStringLiteral("Change");
    return QString::fromUtf8(kind == CodeTableKind::Ir ? "更新红外编码" : "更新串口编码");
}

void FormSystemSetup::writeTable(CodeTableKind kind)
{
    CodeTable codes{};
    if (!collectedCodes(kind, codes))
        return;
    IDEVICE *device = appObject->m_device;
    // Offline the command layer drops the write: saying it was done would be false. The
    // codes not written stay in the boxes alone, as refused ones do: the page's table is
    // still the last one read, loaded, saved or written.
    if (device->isOnline() < 1) {
        QMessageBox::warning(this, writeTitle(kind), notConnectedText(inChinese()), QMessageBox::Ok);
        return;
    }
    table(kind) = codes;
    // Counted before sending, so the written event finds a pending write to match even if it comes
    // at once.
    ++m_pendingWrites[kindIndex(kind)];
    // Sends the page's table, which now equals the checked copy.
    if (kind == CodeTableKind::Ir)
        device->setIrCodeTable(m_irCodes.data());
    else
        device->setRs232CodeTable(m_rs232Codes.data());
}

void FormSystemSetup::reportWrite(CodeTableKind kind, bool confirmed)
{
    // Only the writes this page made are its to report.
    int &pending = m_pendingWrites[kindIndex(kind)];
    // Events for writes this page did not make leave no box.
    if (pending == 0)
        return;
    // Lowered before the box, for the same reason `failPendingWrites` clears first.
    --pending;
    showWriteOutcome(kind, confirmed);
}

void FormSystemSetup::showWriteOutcome(CodeTableKind kind, bool confirmed)
{
    // The answer, or the close's own disconnect, can come while the closed window waits
    // for its link to go down: a box then would stand alone and hold the close up.
    if (appObject->windowClosed())
        return;
    const bool chinese = inChinese();
    const QString text = confirmed
                             ? uiText(chinese, "Change OK", "更新成功")
                             : uiText(chinese, "The device did not confirm the new codes.", "设备未确认新的编码。");
    // Success and failure both use a warning box, differing only in text.
    QMessageBox::warning(this, writeTitle(kind), text, QMessageBox::Ok);
}

void FormSystemSetup::failPendingWrites()
{
    // One box per kind however many writes were pending: three pending IR writes give one failure
    // box and a count of 0.
    for (CodeTableKind kind : {CodeTableKind::Ir, CodeTableKind::Rs232}) {
        int &pending = m_pendingWrites[kindIndex(kind)];
        // Cleared before the box: the box's own event loop may bring further events.
        const bool any = pending > 0;
        pending = 0;
        if (any)
            showWriteOutcome(kind, false);
    }
}

void FormSystemSetup::on_btn_down_clicked()
{
    writeTable(CodeTableKind::Ir);
}

void FormSystemSetup::on_btn_down_rs232_clicked()
{
    writeTable(CodeTableKind::Rs232);
}

void FormSystemSetup::on_btn_read_clicked()
{
    // The answer comes back as `EV_IR_TABLE_DATA`, which replaces the table and the boxes.
    appObject->m_device->readIrCodeTable();
}

void FormSystemSetup::on_btn_read_rs232_clicked()
{
    // Answered by `EV_RS232_TABLE_DATA`, handled like the IR table.
    appObject->m_device->readRs232CodeTable();
}

// ---- table files ----

bool FormSystemSetup::saveCodeFile(CodeTableKind kind, const CodeTable &codes)
{
    const bool ir = kind == CodeTableKind::Ir;
    const QString path =
        askFileName(this, FileDialogMode::Save, QString::fromLatin1(ir ? IR_FILE_FILTER : RS232_FILE_FILTER));
    // An empty path is a cancelled dialog: no message, and `false` so the caller changes nothing.
    if (path.isEmpty())
        return false;
    // An empty failure text means the file was written; any other text is shown as is.
    const QString failure = CodeTableFile::save(path, codes);
    if (failure.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("Write File"), failure, QMessageBox::Ok);
    return false;
}

bool FormSystemSetup::loadCodeFile(CodeTableKind kind)
{
    const bool ir = kind == CodeTableKind::Ir;
    const QString path =
        askFileName(this, FileDialogMode::Open, QString::fromLatin1(ir ? IR_FILE_FILTER : RS232_FILE_FILTER));
    if (path.isEmpty())
        return false;
    // Loads into the page's table itself; the table check runs only when the boxes are later
    // written or saved.
    const QString failure = CodeTableFile::load(path, table(kind));
    if (failure.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("Read File"), failure, QMessageBox::Ok);
    return false;
}

bool FormSystemSetup::loadIrCodeFile()
{
    return loadCodeFile(CodeTableKind::Ir);
}

bool FormSystemSetup::loadRs232CodeFile()
{
    return loadCodeFile(CodeTableKind::Rs232);
}

void FormSystemSetup::saveTable(CodeTableKind kind)
{
    CodeTable codes{};
    if (!collectedCodes(kind, codes))
        return;
    // The boxes become the page's table only once a file holds them: a setup backup saves
    // that table, and codes from a save the user cancelled, or one that failed, were never
    // meant to go anywhere.
    if (saveCodeFile(kind, codes))
        table(kind) = codes;
}

void FormSystemSetup::on_btn_filesave_clicked()
{
    saveTable(CodeTableKind::Ir);
}

void FormSystemSetup::on_btn_save_rs232_clicked()
{
    saveTable(CodeTableKind::Rs232);
}

void FormSystemSetup::on_btn_fileopen_clicked()
{
    // Boxes are redrawn only after a load that succeeded; a failed or cancelled load leaves them
    // as they were.
    if (loadIrCodeFile())
        showIrCodes();
}

void FormSystemSetup::on_btn_open_rs232_clicked()
{
    if (loadRs232CodeFile())
        showRs232Codes();
}

// ---- panel lock ----

std::array<unsigned char, 4> FormSystemSetup::chosenOptions() const
{
    // Index 0 stays zero, so callers use only masks 1 to 3.
    std::array<unsigned char, 4> masks{};
    for (const LockOption &option : kLockOptions)
        if ((ui->*option.box)->isChecked())
            masks[option.byte] |= option.bit;
    return masks;
}

void FormSystemSetup::sendLockRecord(bool lock)
{
    IDEVICE *device = appObject->m_device;
    // The waits below let further events run, so a second click during an exchange returns here
    // rather than nesting.
    if (m_lockRunning)
        return;
    if (device->isOnline() < 1) {
        const bool chinese = inChinese();
        QMessageBox::warning(this, lock ? uiText(chinese, "lock", "加锁") : uiText(chinese, "Unlock", "解锁"),
                             notConnectedText(chinese), QMessageBox::Ok);
        return;
    }
    // An unlock record keeps a zero flag and zero masks and carries only the password.
    std::array<unsigned char, LOCK_RECORD_SIZE> record{};
    if (lock) {
        const std::array<unsigned char, 4> masks = chosenOptions();
        // Masks are checked only when locking; an unlock needs no options.
        if (masks[1] == 0 && masks[2] == 0 && masks[3] == 0) {
            const bool chinese = inChinese();
            QMessageBox::warning(this, uiText(chinese, "lock", "加锁"),
                                 uiText(chinese, "Please select the lock option.", "请选择加锁选项."), QMessageBox::Ok);
            return;
        }
        record[0] = LOCK_ON;
        // Copies masks 1 to 3 into record bytes 1 to 3.
        std::copy(masks.begin() + 1, masks.end(), record.begin() + 1);
    }
    // The field takes ASCII letters and digits only; anything else would be no character
    // of the device's, and goes as 0. A short password is filled with blanks.
    const QString password = ui->lineEdit->text();
    for (int i = 0; i < PASSWORD_LENGTH; ++i) {
        unsigned char byte = PASSWORD_FILL;
        // Password "ab" gives 'a', 'b', 0x20, 0x20 in bytes 4 to 7.
        if (i < password.size())
            byte = password.at(i).unicode() < 0x80 ? static_cast<unsigned char>(password.at(i).toLatin1()) : 0;
        record[PASSWORD_AT + i] = byte;
    }

    m_lockRunning = true;
    device->setBusyState(BUSY);
    device->sendPanelLock(record.data());
    // The password bytes do not stay in the local record after the send.
    record.fill(0);
    // The device reports its lock state only in the connect reply: the page shows it on
    // the event of that reply (the first of the two may come inside the wait).
    delayMs(lock ? LOCK_SETTLE_MS : UNLOCK_SETTLE_MS);
    // A window closed during the wait has taken the link down: the state is not read.
    if (!appObject->windowClosed()) {
        device->connect();
        device->connect();
        delayMs(STATE_READ_MS);
    }
    // The busy state and the guard are reset on every path past the send, whether or not the state
    // was read.
    device->setBusyState(NOT_BUSY);
    m_lockRunning = false;
}

void FormSystemSetup::on_btn_lock_clicked()
{
    sendLockRecord(true);
}

void FormSystemSetup::on_btn_unlock_clicked()
{
    sendLockRecord(false);
}

void FormSystemSetup::showLockState()
{
    const DeviceParams params = appObject->m_device->deviceParams();
    // The first bytes of the device parameters are the lock state: the flag in byte 0 and the
    // masks in bytes 1 to 3.
    std::copy_n(params.begin(), m_lockStatus.size(), m_lockStatus.begin());
    // The password is never shown back; each reply empties the field.
    ui->lineEdit->clear();
    for (const LockOption &option : kLockOptions)
        (ui->*option.box)->setChecked(false);
    for (QCheckBox *Ui_Form::*box : kHiddenOptionBoxes)
        (ui->*box)->setChecked(false);

    // The views follow bit 0x01, while the buttons below follow the whole flag byte being zero or
    // not.
    const bool locked = m_lockStatus[0] & LOCK_ON;
    ui->widget_lock->setVisible(locked);
    ui->label_Lock->setVisible(locked);
    ui->widget_Unlock->setVisible(!locked);
    // Boxes are cleared first, so bits absent from the reply leave their boxes unchecked.
    for (const LockOption &option : kLockOptions)
        if (m_lockStatus[option.byte] & option.bit)
            (ui->*option.box)->setChecked(true);
    // For example, a flag byte of 0x01 hides `btn_lock` and shows `btn_unlock`.
    ui->btn_lock->setVisible(m_lockStatus[0] == 0);
    ui->btn_unlock->setVisible(m_lockStatus[0] != 0);
}

void FormSystemSetup::on_checkBox_SelectAll_clicked()
{
    const bool all = ui->checkBox_SelectAll->isChecked();
    // Sets all twenty boxes of `kSelectAllBoxes`. `checkBox_survol` and `checkBox_8` are in it but
    // set no bit of the record.
    for (QCheckBox *Ui_Form::*box : kSelectAllBoxes)
        (ui->*box)->setChecked(all);
}

void FormSystemSetup::onOptionClicked(QCheckBox *box)
{
    // Unchecking any option clears "All Enable"; checking every option by hand does not set it
    // again.
    if (!box->isChecked())
        ui->checkBox_SelectAll->setChecked(false);
}

void FormSystemSetup::setPreset(bool presets, bool parameters)
{
    // `setChecked` does not emit `clicked`, so presets never touch "All Enable" through
    // `onOptionClicked`.
    ui->checkBox_5->setChecked(presets);
    for (QCheckBox *Ui_Form::*box : kPresetParameterBoxes)
        (ui->*box)->setChecked(parameters);
}

void FormSystemSetup::on_radioButton_clicked()
{
    // Both halves: the program box and every parameter box.
    setPreset(true, true);
}

void FormSystemSetup::on_radioButton_2_clicked()
{
    // Parameters only; the program box is cleared.
    setPreset(false, true);
}

void FormSystemSetup::on_radioButton_3_clicked()
{
    // Program box only; every parameter box is cleared.
    setPreset(true, false);
}

// ---- texts ----

void FormSystemSetup::retranslate()
{
    // Uses the stored flag rather than the device, so texts and `onTimeOut`'s comparison stay in
    // step.
    const bool chinese = m_chineseUi == 1;
    for (const auto &caption : kLabelCaptions)
        (ui->*caption.widget)->setText(uiText(chinese, caption.english, caption.chinese));
    for (const auto &caption : kButtonCaptions)
        (ui->*caption.widget)->setText(uiText(chinese, caption.english, caption.chinese));
    for (const auto &caption : kCheckBoxCaptions)
        (ui->*caption.widget)->setText(uiText(chinese, caption.english, caption.chinese));
    for (const auto &caption : kGroupCaptions)
        (ui->*caption.widget)->setTitle(uiText(chinese, caption.english, caption.chinese));
    for (const TabCaption &caption : kTabCaptions)
        ui->setuptabWidget->setTabText(caption.tab, uiText(chinese, caption.english, caption.chinese));
    // The title just changed, and with it the run of blanks the box must cover.
    placeSelectAll();
}

void FormSystemSetup::placeSelectAll()
{
    // "All Enable" stands over the blanks of the options group's title. A blank of the
    // faces here is narrower than the box and its caption: the title's letters are spaced
    // out until the box fits between the brackets. The lock items keep the plain font.
    QGroupBox *group = ui->groupBox_2;
    QCheckBox *all = ui->checkBox_SelectAll;
    const QString title = group->title();
    // The run spans from the first blank to the last, brackets excluded.
    const qsizetype first = title.indexOf(QLatin1Char(' '));
    const qsizetype last = title.lastIndexOf(QLatin1Char(' '));
    // A title with no blank leaves the box where it is.
    if (first < 0)
        return;
    // Polishing applies the style sheet, so fonts and the box's size hint below are final.
    group->ensurePolished();
    all->ensurePolished();

    const QFont plain = ui->lockwidget->font();
    // The group's font is about to be spaced and its child groups would take it over, so they are
    // pinned to the plain font.
    for (QGroupBox *items : group->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        items->setFont(plain);
    // Spacing adds the same after every letter, the blanks included.
    const int needed = all->sizeHint().width();
    const QFontMetricsF plainMetrics(plain);
    // Width of the blank run in the plain font, measured as the difference of two prefixes so
    // kerning at the run's edges is counted.
    const qreal plainBlanks =
        plainMetrics.horizontalAdvance(title.left(last + 1)) - plainMetrics.horizontalAdvance(title.left(first));
    QFont spaced = plain;
    // The missing width is spread over every character of the run. For example, 90 px needed over
    // 60 px of 19 blanks gives 30 / 19, about 1.58 px each; a run already wide enough gets 0.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, qMax<qreal>(0, (needed - plainBlanks) / qreal(last - first + 1)));
    const QFontMetricsF metrics(spaced);
    // Spaced width of the text before the run: the box's offset from the label's left edge.
    const qreal before = metrics.horizontalAdvance(title.left(first));
    const qreal blanks = metrics.horizontalAdvance(title.left(last + 1)) - before;
    group->setFont(spaced);

    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = title;
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The style's rectangle for the title label, in the group's coordinates.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // Adds the group's own x, so the box is placed in the group's parent. The width never drops
    // below the box's size hint, and its y and height stay as they are.
    all->setGeometry(group->x() + label.x() + qCeil(before), all->y(), qMax(needed, qFloor(blanks)), all->height());
}
