/*
 * Holds the music, microphone and effect volumes and the FBX level as raw bytes, edited through a
 * slider and a decibel box per volume, through step slots, and through the FBX list. Each volume's
 * controls and its value, maximum and pending flag are reached through one VolumeRow, so the edit,
 * step, show and maximum code is shared by all three. An edit writes the byte, redraws the pair
 * and raises the pending flag; onTimeOut sends each flagged value on the next tick. Device events
 * place the lock covers, show the applied setup, read a loaded program's bytes or take new maxima,
 * all under m_showing so the redraws count as no edits.
 */
#include "pages/music/Form3Vol.h"

#include "app/CNOVARIK.h"
#include "app/CaptionStyle.h"
#include "app/PagePointers.h"
#include "app/PendingSends.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/PanelLock.h"
#include "device/ProgramImage.h"
#include "pages/setup/FormDeviceSetup.h"
#include "ui_Form3Vol.h"

#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// Parameter ids within each module's own numbering, so music and effect both use id 0.
constexpr unsigned char MUSIC_VOLUME_PARAM = 0;  // music module
constexpr unsigned char EFFECT_VOLUME_PARAM = 0; // effect module
constexpr unsigned char MIC_VOLUME_PARAM = 32;   // microphone module
constexpr unsigned char MIC_FBX_PARAM = 5;       // microphone module

// Indices into the program image where EV_PROGRAM_LOADED reads the four values.
constexpr int IMAGE_MUSIC_VOLUME = 182;
constexpr int IMAGE_MIC_VOLUME = 16;
constexpr int IMAGE_FBX_LEVEL = 49;
constexpr int IMAGE_EFFECT_VOLUME = 92;

// Highest FBX level showValues keeps; a larger byte resets to 0.
constexpr int FBX_TOP = 5;

// Items of the device setting event that carry a maximum.
constexpr int ITEM_MIC_MAXIMUM = 0;
constexpr int ITEM_MIC_MAXIMUM_TOO = 1;
constexpr int ITEM_MUSIC_MAXIMUM = 2;
constexpr int ITEM_MUSIC_MAXIMUM_TOO = 3;
constexpr int ITEM_EFFECT_MAXIMUM = 6;

constexpr float MUSIC_OFFSET = 60.5f;
// Microphone and effect dB = raw x 0.5 - 30.5, so raw 21 shows -20.0 dB, MIC_TOP 85 shows 12.0 dB
// and EFFECT_TOP 73 shows 6.0 dB.
constexpr float VOLUME_OFFSET = 30.5f;

} // namespace

Form3Vol::Form3Vol(QWidget *parent) : QWidget(parent), ui(new Ui::Form3Vol)
{
    ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // The rows bind the shared code to this page's members by pointer, and they must be filled
    // before showValues below reads them.
    m_rows[MUSIC] = {ui->sldrmusicvol, ui->spinBox_musicvol, ui->THR_music, ui->MAXSlider,
                     MUSIC_OFFSET,     &m_musicVol,          &m_musicMax,   &m_musicPending};
    m_rows[MIC] = {ui->sldrmikevol, ui->spinBox_mikevol, ui->THR_mike, ui->MAXSlider_2,
                   VOLUME_OFFSET,   &m_micVol,           &m_micMax,    &m_micPending};
    m_rows[EFFECT] = {ui->sldreffectvol, ui->spinBox_effectvol, ui->THR_effect, ui->MAXSlider_3,
                      VOLUME_OFFSET,     &m_effectVol,          &m_effectMax,   &m_effectPending};

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    connect(this, &Form3Vol::notifyRefresh, this, &Form3Vol::onRefresh);
    showValues();
    // Every cover starts hidden, so no volume is locked until EV_CONNECTED runs placeCovers.
    for (QWidget *cover : {ui->THR_music, ui->THR_mike, ui->THR_effect, ui->THR_FBX})
        cover->hide();
    // Stored before retranslate, which picks its texts from it.
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

Form3Vol::~Form3Vol()
{
    // Detached before the form is deleted, so no later event or tick reaches freed controls.
    appObject->m_device->detach(this);
    delete ui;
}

void Form3Vol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void Form3Vol::timeOut()
{
    // Checked on every tick, so a language switch on the device relabels the strip within one
    // tick.
    const unsigned char chinese = appObject->m_device->isChineseUi() ? 1 : 0;
    if (chinese != m_chinese) {
        m_chinese = chinese;
        retranslate();
    }
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

// ---- edits ----

void Form3Vol::on_sldrmusicvol_valueChanged(int value)
{
    sliderEdited(MUSIC, value);
}

void Form3Vol::on_sldrmikevol_valueChanged(int value)
{
    sliderEdited(MIC, value);
}

void Form3Vol::on_sldreffectvol_valueChanged(int value)
{
    sliderEdited(EFFECT, value);
}

void Form3Vol::on_spinBox_musicvol_valueChanged(double value)
{
    boxEdited(MUSIC, value);
}

void Form3Vol::on_spinBox_mikevol_valueChanged(double value)
{
    boxEdited(MIC, value);
}

void Form3Vol::on_spinBox_effectvol_valueChanged(double value)
{
    boxEdited(EFFECT, value);
}

void Form3Vol::sliderEdited(Volume volume, int value)
{
    const VolumeRow &row = m_rows[volume];
    if (m_showing || !UserEdit::isUserEdit(row.slider))
        return;
    // The slider may reach past the current maximum; the byte is capped there and the slider is
    // set back onto the cap, e.g. music maximum 120 with slider 130 keeps 120.
    const auto raw = static_cast<unsigned char>(std::min(value, int(*row.maximum)));
    *row.value = raw;
    row.slider->setValue(raw);
    // The box shows the same byte in dB, e.g. music raw 120 gives 120 x 0.5 - 60.5 = -0.5 dB.
    row.box->setValue(static_cast<float>(raw) * 0.5f - row.offset);
    PendingSends::raise(*row.pending);
}

// A typed value off the half-decibel grid moves down onto it; the box then changes its
// own value, which counts as a second edit of the same raw value.
void Form3Vol::boxEdited(Volume volume, double db)
{
    const VolumeRow &row = m_rows[volume];
    if (m_showing || !UserEdit::isUserEdit(row.box))
        return;
    // dB back to half steps: music -20.3 dB gives (-20.3 + 60.5) x 2 = 80.4, truncated to 80,
    // which shows as -20.5 dB.
    const float steps = (static_cast<float>(db) + row.offset) * 2.0f;
    // Truncation goes toward zero, so a value below the grid's bottom gives a negative step that
    // the clamp lifts to 0, and one above the maximum is held at the maximum.
    const int raw = std::clamp(static_cast<int>(std::trunc(steps)), 0, int(*row.maximum));
    *row.value = static_cast<unsigned char>(raw);
    row.slider->setValue(raw);
    // The box is redrawn from the slider's value so both show the byte actually kept.
    row.box->setValue(static_cast<float>(row.slider->value()) * 0.5f - row.offset);
    PendingSends::raise(*row.pending);
}

void Form3Vol::on_comboBox_FBX_currentIndexChanged(int index)
{
    // Index -1 comes from a list with no current item and is not stored.
    if (m_showing || !UserEdit::isUserEdit(ui->comboBox_FBX) || index < 0)
        return;
    m_fbxLevel = static_cast<unsigned char>(index);
    PendingSends::raise(m_fbxPending);
}

void Form3Vol::on_MAXSlider_valueChanged(int value)
{
    maximumEdited(MUSIC, value);
}

void Form3Vol::on_MAXSlider_2_valueChanged(int value)
{
    maximumEdited(MIC, value);
}

void Form3Vol::on_MAXSlider_3_valueChanged(int value)
{
    maximumEdited(EFFECT, value);
}

// The maxima belong to the device setup: it stores and sends them, and its announcement
// brings the new maximum back here.
void Form3Vol::maximumEdited(Volume volume, int value)
{
    // Indexed by Volume, so its order must match MUSIC, MIC, EFFECT.
    static constexpr int WHICH[VOLUMES] = {FormDeviceSetup::MAX_MUSIC, FormDeviceSetup::MAX_MICROPHONE,
                                           FormDeviceSetup::MAX_EFFECT};
    // The row's maximum is not changed here; takeMaximum sets it when the setup's
    // EV_SETTING_CHANGED comes back.
    if (m_showing || !UserEdit::isUserEdit(m_rows[volume].maxSlider) || !pageFormDeviceSetup || value < 0)
        return;
    pageFormDeviceSetup->setMaxVolume(WHICH[volume], static_cast<unsigned char>(std::min(value, 255)));
}

void Form3Vol::music_dec_slot()
{
    step(MUSIC, -1);
}

void Form3Vol::music_add_slot()
{
    step(MUSIC, +1);
}

void Form3Vol::mike_dec_slot()
{
    step(MIC, -1);
}

void Form3Vol::mike_add_slot()
{
    step(MIC, +1);
}

void Form3Vol::effect_dec_slot()
{
    step(EFFECT, -1);
}

void Form3Vol::effect_add_slot()
{
    step(EFFECT, +1);
}

// A locked volume takes no steps; one step never leaves the range below the maximum.
void Form3Vol::step(Volume volume, int delta)
{
    const VolumeRow &row = m_rows[volume];
    // A visible cover marks the volume as locked by the panel lock.
    if (!row.cover->isHidden())
        return;
    const int raw = *row.value + delta;
    // Out-of-range steps are dropped, not clamped: raw 0 with delta -1 leaves the value at 0 and
    // sends nothing.
    if (raw < 0 || raw > *row.maximum)
        return;
    *row.value = static_cast<unsigned char>(raw);
    showVolume(volume);
    PendingSends::raise(*row.pending);
}

// ---- tick ----

void Form3Vol::onTimeOut()
{
    using PendingSends::take;
    IDEVICE *device = appObject->m_device;
    // Each flagged value is sent once per tick with its latest byte, so several edits within one
    // tick go out as one send.
    if (take(m_musicPending))
        device->sendMusicParam(MUSIC_VOLUME_PARAM, m_musicVol);
    if (take(m_effectPending))
        device->sendEffectParam(EFFECT_VOLUME_PARAM, m_effectVol);
    if (take(m_micPending))
        device->sendMicParam(MIC_VOLUME_PARAM, m_micVol);
    if (take(m_fbxPending))
        device->sendMicParam(MIC_FBX_PARAM, m_fbxLevel);
}

// ---- events ----

void Form3Vol::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    case EV_CONNECTED:
        placeCovers();
        break;
    case EV_SETUP_APPLIED:
        showValues();
        break;
    case EV_PROGRAM_LOADED:
        // The controls change on the device setup's next apply, which brings the maxima
        // of this program; the maxima held now may be the last program's, so they limit
        // nothing yet.
        m_musicVol = programImage[IMAGE_MUSIC_VOLUME];
        m_micVol = programImage[IMAGE_MIC_VOLUME];
        m_fbxLevel = programImage[IMAGE_FBX_LEVEL];
        m_effectVol = programImage[IMAGE_EFFECT_VOLUME];
        break;
    // arg2 names the setting item and arg1 carries its new value; items other than the five
    // maximum ones are ignored.
    case EV_SETTING_CHANGED:
        if (arg2 == ITEM_MIC_MAXIMUM || arg2 == ITEM_MIC_MAXIMUM_TOO)
            takeMaximum(MIC, arg1);
        else if (arg2 == ITEM_MUSIC_MAXIMUM || arg2 == ITEM_MUSIC_MAXIMUM_TOO)
            takeMaximum(MUSIC, arg1);
        else if (arg2 == ITEM_EFFECT_MAXIMUM)
            takeMaximum(EFFECT, arg1);
        break;
    default:
        break;
    }
}

// A volume lowered under its new maximum is not sent: the device keeps its volumes within
// its maxima itself.
void Form3Vol::takeMaximum(Volume volume, int maximum)
{
    const VolumeRow &row = m_rows[volume];
    // Capped to the slider's own range, so a maximum above it cannot let the byte pass what the
    // slider can show.
    const auto top = static_cast<unsigned char>(std::clamp(maximum, 0, row.slider->maximum()));
    *row.maximum = top;
    // Keeps the max slider's change from reaching maximumEdited and being sent back to the device
    // setup.
    QScopedValueRollback<bool> showing(m_showing, true);
    row.maxSlider->setValue(top);
    // The tooltip reads the maximum in dB, or Mute at 0.
    row.maxSlider->setToolTip(volumeText(volume, top));
    // The byte is lowered to the new maximum locally and redrawn, but no pending flag is raised.
    if (*row.value > top) {
        *row.value = top;
        showVolume(volume);
    }
}

void Form3Vol::placeCovers()
{
    const DeviceParams params = appObject->m_device->deviceParams();
    // A cover is shown exactly where the device parameters lock that control.
    ui->THR_mike->setVisible(PanelLock::locks(params, PanelLock::MIC_VOLUME));
    ui->THR_effect->setVisible(PanelLock::locks(params, PanelLock::EFFECT_VOLUME));
    ui->THR_FBX->setVisible(PanelLock::locks(params, PanelLock::FBX));
    ui->THR_music->setVisible(PanelLock::locks(params, PanelLock::MUSIC_VOLUME));
}

// ---- display ----

void Form3Vol::showVolume(Volume volume)
{
    const VolumeRow &row = m_rows[volume];
    // Set for the whole redraw so the slider and box slots ignore these changes.
    QScopedValueRollback<bool> showing(m_showing, true);
    row.slider->setValue(*row.value);
    // Taken from the slider rather than the byte, so the box agrees with whatever value the slider
    // accepted.
    row.box->setValue(static_cast<float>(row.slider->value()) * 0.5f - row.offset);
}

void Form3Vol::showValues()
{
    // While a recalled program leaves the device's volumes alone, so does the strip.
    if (appObject->m_currentIsProgramOne == 0)
        return;
    if (m_fbxLevel > FBX_TOP)
        m_fbxLevel = 0;
    // A loaded volume above its maximum is shown and kept at the maximum, as a lowered
    // maximum does.
    for (const VolumeRow &row : m_rows)
        *row.value = std::min(*row.value, *row.maximum);
    QScopedValueRollback<bool> showing(m_showing, true);
    // Redraws the FBX list, then the effect, microphone and music rows.
    ui->comboBox_FBX->setCurrentIndex(m_fbxLevel);
    showVolume(EFFECT);
    showVolume(MIC);
    showVolume(MUSIC);
}

QString Form3Vol::volumeText(Volume volume, int raw) const
{
    // Raw 0 is muted whatever the offset; otherwise, e.g., microphone raw 85 reads "12.0dB".
    if (raw == 0)
        return uiText(m_chinese, "Mute", "静音");
    const float db = static_cast<float>(raw) * 0.5f - m_rows[volume].offset;
    // The C locale keeps the decimal point a dot whatever the system locale is.
    return QLocale::c().toString(db, 'f', 1) + QStringLiteral("dB");
}

void Form3Vol::retranslate()
{
    const bool zh = m_chinese != 0;
    CaptionStyle::apply({ui->label, ui->label_2, ui->label_3}, CaptionStyle::font(zh), CaptionStyle::titleWindow());
    ui->label->setText(uiText(zh, "Music", "音乐"));
    ui->label_2->setText(uiText(zh, "  MIC", "麦克风"));
    ui->label_3->setText(uiText(zh, "      Effect", "麦克风效果"));
    for (const VolumeRow &row : m_rows)
        row.box->setSpecialValueText(uiText(zh, "Mute", "静音"));
}
