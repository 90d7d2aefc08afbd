/*
 * Shared helpers of the auxiliary pair pages: conversions between raw device steps and the shown
 * dB or ms values, reads and writes of the subwoofer and centre bytes of the program image in
 * either bank, and the reload rule that keeps edits that are still waiting. The row structs keep a
 * slider and its box or list in step. Each one acts only on the user's edit, blocks the partner
 * control's signals while it mirrors the value, and then either raises the pending counter or
 * passes the raw value to `edited`.
 */
#include "pages/output/AuxPairPage.h"

#include "app/CNOVARIK.h"
#include "app/CaptionStyle.h"
#include "controls/SpinBoxText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/ProgramImage.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace AuxPairPage {

namespace {
constexpr float VOLUME_FLOOR_DB = 30.5f;
constexpr int SUB_CHANNEL = 4;
constexpr int CENTRE_CHANNEL = 5;
constexpr float THRESHOLD_FLOOR_DB = 40.0f;
} // namespace

double volumeDb(int raw)
{
    // Example: raw 61 gives 61 × 0.5 − 30.5 = 0 dB, and raw 0 gives −30.5 dB.
    return raw * 0.5 - VOLUME_FLOOR_DB;
}

int volumeRaw(double dB)
{
    // Example: −0.3 dB gives (−0.3 + 30.5) × 2 = 60.4, which truncates to 60, so −0.5 dB is what
    // gets sent.
    return SpinBoxText::truncated((static_cast<float>(dB) + VOLUME_FLOOR_DB) * 2.0f);
}

int tenthsRaw(double ms)
{
    return SpinBoxText::truncated(static_cast<float>(ms) * 10.0f);
}

double thresholdDb(int raw)
{
    // Example: raw 80 gives 0 dB, and raw 0 gives −40 dB.
    return raw * 0.5 - THRESHOLD_FLOOR_DB;
}

int thresholdRaw(double dB)
{
    return SpinBoxText::truncated((static_cast<float>(dB) + THRESHOLD_FLOOR_DB) * 2.0f);
}

int byteOf(const ValueBytes &bytes, Block block, bool dance)
{
    if (block == Block::Sub)
        return dance ? bytes.subDance : bytes.subSing;
    return dance ? bytes.centreDance : bytes.centreSing;
}

bool ShownBank::reload(int channel, bool dance)
{
    // True before the first reload, or when the same channel and bank come back. After forget(),
    // m_channel is NEW_PROGRAM (−2), which matches no channel, so every value is reloaded.
    const bool same = m_channel == NOTHING_LOADED || (channel == m_channel && dance == m_dance);
    m_channel = channel;
    m_dance = dance;
    return same;
}

void loadByte(unsigned char &value, unsigned char pending, int byte, bool keepPending)
{
    // A byte is left alone only when keeping is allowed and its pending counter is above zero.
    if (!(keepPending && pending > 0))
        value = programImage[byte];
}

void loadValues(std::span<const SentValue> values, Block block, ShownBank &shown)
{
    const bool dance = danceBank();
    const bool keep = shown.reload(block == Block::Sub ? SUB_CHANNEL : CENTRE_CHANNEL, dance);
    for (const SentValue &sent : values)
        loadByte(*sent.value, *sent.pending, byteOf(*sent.bytes, block, dance), keep);
}

bool danceBank()
{
    return programImage[ImageOffset::DANCE_MODE] == 1;
}

bool pairLinked(int subMode)
{
    // Auxiliary mode 0 never links, whatever the flag says.
    return subMode != 0 && programImage[ImageOffset::SURROUND_LINK] != 0;
}

void writeLinked(const ValueBytes &bytes, unsigned char value, bool dance)
{
    // The sing bytes below are written in both banks; the dance bytes are written only in the
    // dance bank.
    if (dance) {
        programImage[bytes.subDance] = value;
        programImage[bytes.centreDance] = value;
    }
    programImage[bytes.subSing] = value;
    programImage[bytes.centreSing] = value;
}

void copyCentreVolumesToSub(bool dance)
{
    // Only these five are copied; PHASE keeps the subwoofer's own byte.
    for (const ValueBytes &bytes : {OUTPUT, MUSIC, DIRECT, EFFECT, REVERB})
        programImage[byteOf(bytes, Block::Sub, dance)] = programImage[byteOf(bytes, Block::Centre, dance)];
}

void styleCaptions(std::initializer_list<QLabel *> captions, bool chinese)
{
    const QFont font = CaptionStyle::font(chinese);
    for (QLabel *caption : captions)
        CaptionStyle::apply({caption}, font, Qt::black);
}

void useCLocale(QWidget *page)
{
    for (QAbstractSpinBox *box : page->findChildren<QAbstractSpinBox *>())
        box->setLocale(QLocale::c());
}

void VolumeRow::show() const
{
    const QSignalBlocker sliderQuiet(slider);
    const QSignalBlocker boxQuiet(box);
    slider->setValue(*value);
    box->setValue(volumeDb(*value));
}

void VolumeRow::sliderEdited() const
{
    // Values the page sets itself are no user edits and return here, so show() never raises the
    // pending counter.
    if (!UserEdit::isUserEdit(slider))
        return;
    *value = static_cast<unsigned char>(slider->value());
    const QSignalBlocker boxQuiet(box);
    box->setValue(volumeDb(*value));
    PendingSends::raise(*pending);
}

void VolumeRow::boxEdited() const
{
    if (!UserEdit::isUserEdit(box))
        return;
    *value = static_cast<unsigned char>(std::clamp(volumeRaw(box->value()), 0, 255));
    const QSignalBlocker sliderQuiet(slider);
    slider->setValue(*value);
    PendingSends::raise(*pending);
}

void VolumeRow::boxFinished() const
{
    // Once the edit has ended, the box shows the 0.5 dB step that was sent.
    show();
}

void VolumeRow::limit(int maximum) const
{
    const QSignalBlocker sliderQuiet(slider);
    const QSignalBlocker boxQuiet(box);
    slider->setMaximum(maximum);
    // The value is set again after the new maximum so that each control clamps what it shows;
    // *value itself is not changed.
    box->setMaximum(volumeDb(maximum));
    slider->setValue(*value);
    box->setValue(volumeDb(*value));
}

void ThresholdRow::sliderEdited() const
{
    if (!UserEdit::isUserEdit(slider))
        return;
    const int raw = slider->value();
    {
        const QSignalBlocker boxQuiet(box);
        box->setValue(thresholdDb(raw));
    }
    edited(raw);
}

void ThresholdRow::boxEdited() const
{
    if (!UserEdit::isUserEdit(box))
        return;
    // Clamped to the slider's range, so the box and the slider hold the same raw step.
    const int raw = std::clamp(thresholdRaw(box->value()), 0, slider->maximum());
    {
        const QSignalBlocker sliderQuiet(slider);
        slider->setValue(raw);
    }
    edited(raw);
}

void ThresholdRow::boxFinished() const
{
    const QSignalBlocker boxQuiet(box);
    box->setValue(thresholdDb(*value));
}

void RatioRow::sliderEdited() const
{
    if (!UserEdit::isUserEdit(slider))
        return;
    const int index = slider->value();
    {
        const QSignalBlocker listQuiet(list);
        list->setCurrentIndex(index);
    }
    edited(index);
}

void RatioRow::listEdited() const
{
    const int index = list->currentIndex();
    // An index of −1, meaning nothing is selected, is ignored.
    if (!UserEdit::isUserEdit(list) || index < 0)
        return;
    {
        const QSignalBlocker sliderQuiet(slider);
        slider->setValue(index);
    }
    edited(index);
}

void leaveModel(IDISPWIDGET *page, QWidget *widget)
{
    // The page is detached first, so no model event reaches it while its controls are being
    // disconnected.
    appObject->m_device->detach(page);
    for (QWidget *control : widget->findChildren<QWidget *>())
        control->disconnect(widget);
}

} // namespace AuxPairPage
