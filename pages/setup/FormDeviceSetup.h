#pragma once

#include "device/DeviceTypes.h"
#include "shell/IDISPWIDGET.h"

#include <QWidget>

#include <array>

class QComboBox;
class QDoubleSpinBox;

namespace Ui {
class FormDeviceSetup;
}

// The device-wide settings: the maximum volume and equaliser gain maximum of every input
// and output, the power-on effect, the recall-volume mode and the remaining entries of the
// setup block. Two instances live at run time, the system setup page's "Configure" tab and
// a hidden one in the page host through which the volume page sets the master maxima; each
// keeps its own block and sends its own edits on the tick, one pending counter per entry.
class FormDeviceSetup : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    // Entries of the setup block, in block order.
    enum Entry : int {
        MUSIC_MAX = 0,
        MIC_MAX = 1,
        EFFECT_MAX = 2,
        CENTRE_MAX = 3,
        SURROUND_MAX = 4,
        SUB_MAX = 5,
        LINE_INPUT = 6,
        SOURCE_SWITCHING = 7,
        INPUT_SIGNAL = 8,
        MUSIC_DETECT_THRESHOLD = 9,
        MUSIC_DETECT_TIME = 10,
        MIC_DETECT_THRESHOLD = 11,
        MIC_DETECT_TIME = 12,
        MAIN_MAX = 13,
        SUB_DANCE_VOLUME = 14,
        SUB_OPERATION = 15,
        RECALL_CHOICE = 16,
        POWER_ON_EFFECT = 17,
        AUTO_LOCK = 18,
        LEVELLING_ON = 19,
        LEVELLING_BOOST = 20,
        LEVELLING_CUT = 21,
        LEVELLING_LARGE_SIGNAL = 22,
        LEVELLING_SMALL_SIGNAL = 23,
        LEVELLING_NO_SIGNAL = 24,
        LEVELLING_DETECT_TIME = 25,
        LEVELLING_RECOVERY_TIME = 26,
        SUB_FOLLOWS_MUSIC = 27,
        MIC_EQ_MAX = 28,
        MUSIC_EQ_MAX = 29,
        MAIN_EQ_MAX = 30,
        SURROUND_EQ_MAX = 31,
        CENTRE_EQ_MAX = 32,
        SUB_EQ_MAX = 33,
        EFFECT_EQ_MAX = 34,
        KEY_SHIFT_RESET = 35,
        ENTRY_COUNT = 36,
    };

    // Which maximum the volume page sets through setMaxVolume.
    enum MaxVolume : int { MAX_MUSIC = 0, MAX_MICROPHONE = 1, MAX_EFFECT = 2 };

    explicit FormDeviceSetup(QWidget *parent = nullptr);
    ~FormDeviceSetup() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Limits the block, shows it and tells the model and the other pages the limits.
    // Sends nothing.
    void applySettings();
    // The volume page's write of a master maximum (raw device value); sent on this page's
    // next tick.
    void setMaxVolume(int which, unsigned char raw);
    void retranslate();

    unsigned char setting(int entry) const;
    unsigned char recallVolumeMode() const { return m_recallVolumeMode; }

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_spinbox_music_max_valueChanged(double value);
    void on_spinbox_mike_max_valueChanged(double value);
    void on_spinbox_effect_max_valueChanged(double value);
    void on_spinbox_cent_max_valueChanged(double value);
    void on_SpinBox_surr_max_valueChanged(double value);
    void on_spinbox_sub_max_valueChanged(double value);
    void on_SpinBox_main_max_valueChanged(double value);
    void on_comboBox_music_line_input_select_currentIndexChanged(int index);
    void on_comboBox_music_start_currentIndexChanged(int index);
    void on_comboBox_music_spdif_currentIndexChanged(int index);
    void on_spinbox_music_check_threshold_valueChanged(int value);
    void on_spinbox_music_check_time_valueChanged(int value);
    void on_spinbox_mike_check_threshold_valueChanged(int value);
    void on_spinbox_mike_check_time_valueChanged(int value);
    void on_spinbox_sub_dance_valueChanged(double value);
    void on_comboBox_sub_mode_currentIndexChanged(int index);
    void on_comboBox_program_select_currentIndexChanged(int index);
    void on_comboBox_init_effect_currentIndexChanged(int index);
    void on_checkBox_AGC_ONOFF_clicked();
    void on_spinbox_AGC_Attack_gain_valueChanged(int value);
    void on_spinbox_AGC_decay_gain_valueChanged(int value);
    void on_spinbox_AGC_bigsig_thre_valueChanged(int value);
    void on_spinbox_AGC_lowsig_thre_valueChanged(int value);
    void on_spinbox_AGC_nosig_thre_valueChanged(int value);
    void on_slider_agc_att_valueChanged(int value);
    void on_spinbox_AGC_attack_time_valueChanged(int value);
    void on_comboBox_att_currentIndexChanged(int index);
    void on_slider_agc_decay_valueChanged(int value);
    void on_spinbox_AGC_decay_time_valueChanged(int value);
    void on_comboBox_sub_vol_by_music_currentIndexChanged(int index);
    void on_spinbox_mike_peq_gain_valueChanged(double value);
    void on_spinbox_music_peq_gain_valueChanged(double value);
    void on_spinbox_main_peq_gain_valueChanged(double value);
    void on_spinbox_surr_peq_gain_valueChanged(double value);
    void on_spinbox_cent_peq_gain_valueChanged(double value);
    void on_spinbox_sub_peq_gain_valueChanged(double value);
    void on_spinbox_eff_peq_gain_valueChanged(double value);
    void on_comboBox_ptif_currentIndexChanged(int index);
    void on_comboBox_ProgVolchange_currentIndexChanged(int index);
    void on_btnread_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    enum class StepKind {
        Plain,        // send
        Volume,       // send, announce
        Equaliser,    // announce, model, send, curves
        CentreEq,     // the centre's equaliser maximum, carried to the subwoofer while linked
        SubEq,        // the subwoofer's, carried to the centre while linked
        CentreVolume, // the centre's maximum volume, carried to the subwoofer while linked
        SubVolume,    // the subwoofer's, carried to the centre while linked
    };
    struct TickStep
    {
        int entry;
        StepKind kind;
        int item; // of event 454, where the step announces
    };
    static const TickStep kTickSteps[];

    // True when a control's change is the user's edit: it holds the focus and the page is
    // not putting values into its controls itself.
    bool isEdit(const QWidget *control) const;
    void storeEdit(int entry, int raw);
    void volumeEdited(int entry, const QWidget *box, double db);
    void equaliserEdited(int entry, const QWidget *box, double db);
    void indexEdited(int entry, const QComboBox *box, int index);
    void valueEdited(int entry, const QWidget *control, int raw);
    void raisePending(int entry);

    void runStep(const TickStep &step);
    void sendSetting(int id, int value);
    void announceSetting(int value, int item);
    void setModelLimit(int id, int value);
    void announceCurves();

    bool pairLinked() const;
    void reloadFromImage();
    void changeAuxMode(int first, int mode);
    void showLockCovers();
    void limitAndShowVolume(int entry, int limit, QDoubleSpinBox *box);
    void showIndex(int entry, QComboBox *box);
    void showVolume(QDoubleSpinBox *box, int entry, int raw);
    void showEqualiserMaximum(QDoubleSpinBox *box, int raw);
    void fillThresholdList();

    Ui::FormDeviceSetup *ui;
    SetupBlock m_block{};
    std::array<unsigned char, ENTRY_COUNT> m_pending{};
    unsigned char m_recallVolumeMode = 0;
    unsigned char m_recallVolumePending = 0;
    int m_auxMode = 0;
    unsigned char m_chineseUi = 0;
    // Set while the page puts values into its own controls: those changes are no edits.
    bool m_showingValues = false;
};
