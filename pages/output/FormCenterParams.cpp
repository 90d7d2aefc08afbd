/*
 * Drives the output-5 page: five volume rows, a delay pair and a phase radio pair, each mirrored
 * between a member byte and its controls. A user edit stores the byte and raises that byte's
 * pending flag. The 100 ms tick, entered directly through timeOut, sends each taken value with
 * sendCenterParam and writes it into the program image for the current sing or dance bank, or
 * through writeLinked while the pair is linked. Device events come in through refresh, are
 * re-emitted as notifyRefresh and handled in onRefresh, which reloads members from the image and
 * redraws. m_rows and m_sent hold pointers into the members and are filled before anything reads
 * them.
 */
#include "pages/output/FormCenterParams.h"

#include "app/CNOVARIK.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"

#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>

using namespace AuxPairPage;

namespace {
// Setting item number that, in EV_SETTING_CHANGED, carries a new limit for the output volume row
// in arg1.
constexpr int CENTRE_VOLUME_LIMIT_ITEM = 5;
} // namespace

FormCenterParams::FormCenterParams(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // A widget class of its own paints its style sheet's background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    useCLocale(this);
    // The page host shows the page for its page type.
    hide();

    // Each row binds a slider, a spin box, the member byte and its pending flag. The slots and
    // show() work only through these pointers, so the rows must be filled before updateWidgets,
    // retranslate or the editingFinished connections use them.
    m_rows[ROW_OUTPUT] = {sldr_output, spinBox_output, &m_outputVol, &m_outputPending};
    m_rows[ROW_DIRECT] = {sldr_direct, spinBox_direct, &m_directVol, &m_directPending};
    m_rows[ROW_EFFECT] = {sldr_effect, spinBox_effect, &m_effectVol, &m_effectPending};
    m_rows[ROW_REVERB] = {sldr_effrev, spinBox_effrev, &m_reverbVol, &m_reverbPending};
    m_rows[ROW_MUSIC] = {sldr_music, spinBox_music, &m_musicVol, &m_musicPending};
    // The order in which the tick sends them; the delay goes last, on its own.
    m_sent = {{{&m_phase, &m_phasePending, &PHASE},
               {&m_musicVol, &m_musicPending, &MUSIC},
               {&m_directVol, &m_directPending, &DIRECT},
               {&m_effectVol, &m_effectPending, &EFFECT},
               {&m_reverbVol, &m_reverbPending, &REVERB},
               {&m_outputVol, &m_outputPending, &OUTPUT}}};

    // The row is captured by value, but the copy holds the same widget and member pointers as
    // m_rows, so finishing a box edit acts on the same member.
    for (const VolumeRow &row : m_rows)
        connect(row.box, &QAbstractSpinBox::editingFinished, this, [row] { row.boxFinished(); });

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    // refresh only emits this signal. With Qt's automatic connection, the handler runs directly
    // when refresh is called on the page's own thread and is queued when it is called from another
    // thread.
    connect(this, &FormCenterParams::notifyRefresh, this, &FormCenterParams::onRefresh);

    // Draws the members' starting values before the cover panels are hidden and placed; the tick
    // and EV_CONNECTED show the covers later.
    updateWidgets();
    THR_param->hide();
    THR_DanceAuto->hide();
    THR_centvol->hide();
    // Fixed placements: the dance cover spans the whole panel, the volume cover its top 50 pixels,
    // and the parameter cover the 283 pixels below that.
    THR_DanceAuto->setGeometry(0, 0, 290, 330);
    THR_param->setGeometry(0, 50, 290, 283);
    THR_centvol->setGeometry(0, 0, 290, 50);
    // The language flag is stored before retranslate, so the tick retranslates again only when the
    // device's UI language changes.
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormCenterParams::~FormCenterParams()
{
    leaveModel(this, this);
}

void FormCenterParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormCenterParams::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

// ---- what the page shows ----

void FormCenterParams::updateWidgets()
{
    showVolumes();
    showDelay();
    showPhase();
}

void FormCenterParams::showVolumes()
{
    for (const VolumeRow &row : m_rows)
        row.show();
}

void FormCenterParams::showDelay()
{
    // Blocked so that setting the values here does not re-enter the delay slots. The box shows the
    // raw byte in tenths, so 45 reads 4.5.
    const QSignalBlocker sliderQuiet(sldr_music_delay);
    const QSignalBlocker boxQuiet(spinBox_music_delay);
    sldr_music_delay->setValue(m_delay);
    spinBox_music_delay->setValue(m_delay / 10.0);
}

void FormCenterParams::showPhase()
{
    // Zero checks the first radio and any other value the second, so exactly one of the pair is
    // checked.
    radio_cenphase0_on->setChecked(m_phase == 0);
    radio_cenphase180_off->setChecked(m_phase != 0);
}

void FormCenterParams::showOutputCaption()
{
    const bool zh = chinese();
    // The caption names what the output volume drives in the current sub mode: 1 gives surround
    // left, 3 a single surround, and every other mode the centre.
    switch (m_subMode) {
    case 1:
        label_6->setText(uiText(zh, "SL\nVolume", "环绕左\n音量"));
        break;
    case 3:
        label_6->setText(uiText(zh, "S\nVolume", "环绕\n音量"));
        break;
    default:
        label_6->setText(uiText(zh, "Center\nVolume", "中置\n音量"));
        break;
    }
}

void FormCenterParams::retranslate()
{
    const bool zh = chinese();
    label_7->setText(uiText(zh, "Direct\nVolume", "直达声\n音量"));
    label_8->setText(uiText(zh, "Echo\nVolume", "回声\n音量"));
    label_11->setText(uiText(zh, "Reverb\nVolume", "混响\n音量"));
    label_9->setText(uiText(zh, "Music\nVolume", "音乐\n音量"));
    for (const VolumeRow &row : m_rows)
        row.box->setSpecialValueText(uiText(zh, "Mute", "静音"));
    styleCaptions({label_6, label_7, label_8, label_11, label_9}, zh);
    // Called last because the output caption depends on m_subMode as well as on the language.
    showOutputCaption();
}

void FormCenterParams::placeLockCovers(const DeviceParams &lock)
{
    // Each cover panel is shown while its part of the lock parameters is locked, masking the
    // controls beneath it.
    setShown(THR_param, PanelLock::locks(lock, PanelLock::CENTER_OTHER));
    setShown(THR_centvol, PanelLock::locks(lock, PanelLock::CENTER_VOLUME));
}

// ---- value slots ----

void FormCenterParams::on_sldr_output_valueChanged(int)
{
    m_rows[ROW_OUTPUT].sliderEdited();
}

void FormCenterParams::on_sldr_direct_valueChanged(int value)
{
    // Logs only edits made by the user; the row is updated either way.
    if (UserEdit::isUserEdit(sldr_direct))
        qDebug() << "tiaojie:" << value;
    m_rows[ROW_DIRECT].sliderEdited();
}

void FormCenterParams::on_sldr_effect_valueChanged(int)
{
    m_rows[ROW_EFFECT].sliderEdited();
}

void FormCenterParams::on_sldr_effrev_valueChanged(int)
{
    m_rows[ROW_REVERB].sliderEdited();
}

void FormCenterParams::on_sldr_music_valueChanged(int)
{
    m_rows[ROW_MUSIC].sliderEdited();
}

void FormCenterParams::on_spinBox_output_valueChanged(double)
{
    m_rows[ROW_OUTPUT].boxEdited();
}

void FormCenterParams::on_spinBox_direct_valueChanged(double)
{
    m_rows[ROW_DIRECT].boxEdited();
}

void FormCenterParams::on_spinBox_effect_valueChanged(double)
{
    m_rows[ROW_EFFECT].boxEdited();
}

void FormCenterParams::on_spinBox_effrev_valueChanged(double)
{
    m_rows[ROW_REVERB].boxEdited();
}

void FormCenterParams::on_spinBox_music_valueChanged(double)
{
    m_rows[ROW_MUSIC].boxEdited();
}

void FormCenterParams::on_sldr_music_delay_valueChanged(int value)
{
    // Ignores changes made by code, such as those from showDelay, so only a user's move marks the
    // delay for sending.
    if (!UserEdit::isUserEdit(sldr_music_delay))
        return;
    m_delay = static_cast<unsigned char>(value);
    const QSignalBlocker boxQuiet(spinBox_music_delay);
    spinBox_music_delay->setValue(value / 10.0);
    PendingSends::raise(m_delayPending);
}

void FormCenterParams::on_spinBox_music_delay_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(spinBox_music_delay))
        return;
    // The box value is turned into raw tenths and clamped to 0..255 so it fits the byte; a result
    // of 300 is stored as 255.
    m_delay = static_cast<unsigned char>(std::clamp(tenthsRaw(value), 0, 255));
    const QSignalBlocker sliderQuiet(sldr_music_delay);
    sldr_music_delay->setValue(m_delay);
    PendingSends::raise(m_delayPending);
}

void FormCenterParams::on_radio_cenphase0_on_clicked()
{
    // Keeps the two radios opposite. The phase flag is raised even when the click left the state
    // unchanged.
    m_phase = radio_cenphase0_on->isChecked() ? 0 : 1;
    radio_cenphase180_off->setChecked(!radio_cenphase0_on->isChecked());
    PendingSends::raise(m_phasePending);
}

void FormCenterParams::on_radio_cenphase180_off_clicked()
{
    m_phase = radio_cenphase180_off->isChecked() ? 1 : 0;
    radio_cenphase0_on->setChecked(!radio_cenphase180_off->isChecked());
    PendingSends::raise(m_phasePending);
}

// ---- the tick ----

void FormCenterParams::onTimeOut()
{
    IDEVICE *device = appObject->m_device;
    // The bank and mode bytes are reread on every tick, so a bank switch made elsewhere applies to
    // the next send.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];

    // Only the parameter cover follows the lock on every tick; the volume cover is placed on
    // EV_CONNECTED.
    setShown(THR_param, PanelLock::locks(device->deviceParams(), PanelLock::CENTER_OTHER));
    // The dance cover is shown while the image's manual-mode byte is 0.
    setShown(THR_DanceAuto, m_manual == 0);

    const unsigned char language = device->isChineseUi() ? 1 : 0;
    if (language != m_chinese) {
        m_chinese = language;
        retranslate();
    }

    sendPendingValues();
}

void FormCenterParams::TimeOutSlot()
{
    onTimeOut();
}

void FormCenterParams::sendPendingValues()
{
    IDEVICE *device = appObject->m_device;
    // Walks m_sent in the order built in the constructor and handles each value for which take
    // reports a raised flag.
    const bool dance = m_danceBank == 1;
    for (const SentValue &sent : m_sent) {
        if (!PendingSends::take(*sent.pending))
            continue;
        device->sendCenterParam(sent.bytes->id, *sent.value);
        // While linked, writeLinked stores the value and EV_SUB_CENTER_CHANGED is announced for
        // the other pages. The loop then moves on to the next value, even in the dance bank.
        if (pairLinked(m_subMode)) {
            writeLinked(*sent.bytes, *sent.value, dance);
            device->notifyRefresh(EV_SUB_CENTER_CHANGED, 0, 0);
            continue;
        }
        // Unlinked, only the centre block's byte of the current bank is written.
        programImage[byteOf(*sent.bytes, Block::Centre, dance)] = *sent.value;
        // In the dance bank the device takes these one per tick.
        if (dance)
            return;
    }
    // The delay byte of the image is the device's: the page sends the delay only.
    if (PendingSends::take(m_delayPending))
        device->sendCenterParam(DELAY_ID, m_delay);
}

// ---- events ----

void FormCenterParams::onRefresh(int cmd, int arg1, int arg2)
{
    // Every event first reloads the bank and mode bytes from the image.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];

    switch (cmd) {
    case EV_CONNECTED: {
        const DeviceParams lock = appObject->m_device->deviceParams();
        placeLockCovers(lock);
        setShown(THR_DanceAuto, m_manual == 0);
        break;
    }
    case EV_SETUP_APPLIED:
        updateWidgets();
        break;
    case EV_PROGRAM_LOADED:
        // The controls follow on the setup page's answer to the same load.
        loadProgram();
        qDebug() << "direct0:" << m_directVol << "ect:" << m_effectVol << "rev:" << m_reverbVol << "mus:" << m_musicVol;
        break;
    case EV_SPARE_472:
        // Unlike EV_PROGRAM_LOADED, this event also redraws the page itself.
        loadProgram();
        updateWidgets();
        break;
    case EV_SETTING_CHANGED:
        if (arg2 == CENTRE_VOLUME_LIMIT_ITEM)
            m_rows[ROW_OUTPUT].limit(arg1);
        break;
    case EV_SUB_CENTER_CHANGED:
        // Only the volumes are redrawn; the phase radios keep what they show.
        loadBankValues();
        showVolumes();
        break;
    case EV_SUB_MODE_CHANGED:
        // The mode is stored before the tag check, so a change with another tag still changes how
        // sendPendingValues treats the pair.
        m_subMode = arg2;
        if (arg1 != SUB_MODE_TAG)
            break;
        showOutputCaption();
        // For example, arg2 1 with the surround link byte at 1 copies the music, direct, effect,
        // reverb and output bytes of the current bank into both the centre and the sub block.
        if (arg2 == 1 && programImage[ImageOffset::SURROUND_LINK] == 1) {
            // Entering the linked surround mode, the pair takes this page's volumes; the
            // subwoofer page, told next, loads them from its bytes.
            const bool dance = danceBank();
            for (const SentValue &sent : m_sent) {
                if (sent.bytes->id == PHASE.id)
                    continue;
                programImage[byteOf(*sent.bytes, Block::Centre, dance)] = *sent.value;
                programImage[byteOf(*sent.bytes, Block::Sub, dance)] = *sent.value;
            }
            showVolumes();
        }
        break;
    default:
        break;
    }
}

void FormCenterParams::loadProgram()
{
    // The delay comes from a single image byte used by both banks, unlike the banked values that
    // loadBankValues reads.
    m_delay = programImage[CENTRE_DELAY_BYTE];
    // Cleared before the load so that what m_shown recorded for the previous program plays no part
    // in this load.
    m_shown.forget();
    loadBankValues();
}

void FormCenterParams::loadBankValues()
{
    // Reads every m_sent member from the centre block of the image, for the current bank.
    loadValues(m_sent, Block::Centre, m_shown);
}

void FormCenterParams::changedance()
{
    // A bank switch reloads and redraws the volumes and phase; the delay is not banked and is left
    // as it is.
    m_manual = programImage[ImageOffset::MANUAL_MODE];
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    loadBankValues();
    showVolumes();
    showPhase();
}
