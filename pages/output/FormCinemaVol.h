/*
 * Declares the page for the main L/R outputs. The page host drives it through IDISPWIDGET's
 * refresh and timeOut. refresh is paired with the notifyRefresh signal and the onRefresh slot for
 * handling device events. Each editable pair of controls is described by a small record: volume
 * rows, compressor rows, gain strips and the two delay sides. A record holds the widget pointers
 * and either pointers into the page's own byte fields or its own copies, so one helper can serve
 * every row or both sides. Most values have a matching pending byte, which records an edit until
 * sendPendingValues hands it on.
 */
#pragma once

#include "pages/output/AuxPairPage.h"
#include "shell/IDISPWIDGET.h"
#include "ui_FormCinemaVol.h"

#include <QWidget>

#include <array>

// The page of the two main outputs, main L (channel 7) and main R (channel 8): the five
// volumes of the current channel in the image's bank, both phases, and both delays with
// their switches and a link between them. Every edit is only recorded; the 100 ms tick
// sends it and writes the volumes and phases into the program image. The form's controls
// beyond the shown panel (gains, music limiter, balance, music delays) stay on the page.
class FormCinemaVol : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormCinemaVol(QWidget *parent = nullptr);
    ~FormCinemaVol() override;

    // IDISPWIDGET entry point; it takes the same three ints that notifyRefresh and onRefresh
    // carry.
    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void updateWidgets();
    void retranslate();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    // The volume strip switched the bank.
    void changedance();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

private slots:
    void on_sldr_output_valueChanged(int);
    void on_spinBox_output_valueChanged(double);
    void on_sldr_direct_valueChanged(int);
    void on_spinBox_direct_valueChanged(double);
    void on_sldr_effect_valueChanged(int);
    void on_spinBox_effect_valueChanged(double);
    void on_sldr_effrev_valueChanged(int);
    void on_spinBox_effrev_valueChanged(double);
    void on_sldr_music_valueChanged(int);
    void on_spinBox_music_valueChanged(double);
    void on_MainphaseL_clicked();
    void on_MainphaseR_clicked();
    void on_radio_mainphase_0_clicked(bool);
    void on_radio_mainphase_0_clicked();
    void on_radio_mainphase_180_clicked(bool);
    void on_radio_mainphase_1_clicked(bool);
    void on_radio_mainphase_181_clicked(bool);
    void on_MaindelaySlider_L_valueChanged(int value);
    void on_delaySpinBox_4_valueChanged(double value);
    void on_MaindelaySlider_R_valueChanged(int value);
    void on_delaySpinBox_3_valueChanged(double value);
    void on_LMIBut_switch_clicked();
    void on_RMIBut_switch_clicked();
    void on_delay_main_L_clicked();
    void on_delay_main_R_clicked();
    void on_btn_music_left_gain_clicked();
    void on_slider_music_left_gain_valueChanged(int);
    void on_spinbox_music_left_gain_valueChanged(int);
    void on_btn_music_right_gain_clicked();
    void on_slider_music_right_gain_valueChanged(int);
    void on_spinbox_music_right_gain_valueChanged(int);
    void on_btn_sur_left_gain_clicked();
    void on_slider_sur_left_gain_valueChanged(int);
    void on_spinbox_sur_left_gain_valueChanged(int);
    void on_btn_sur_right_gain_clicked();
    void on_slider_sur_right_gain_valueChanged(int);
    void on_spinbox_sur_right_gain_valueChanged(int);
    void on_btn_cent_gain_clicked();
    void on_slider_cent_gain_valueChanged(int);
    void on_spinbox_cent_gain_valueChanged(int);
    void on_btn_sub_gain_clicked();
    void on_slider_sub_gain_valueChanged(int);
    void on_spinbox_sub_gain_valueChanged(int);
    void on_radio_comp_on_clicked();
    void on_radio_comp_on_clicked(bool);
    void on_radio_comp_off_clicked(bool);
    void on_slider_comp_threshold1_valueChanged(int value);
    void on_spinbox_comp_threshold_valueChanged(double value);
    void on_slider_comp_ratio1_valueChanged(int value);
    void on_spinbox_comp_ratio1_currentIndexChanged(int index);
    void on_sldr_balancd_valueChanged(int value);
    void on_comboBox_balance_currentIndexChanged(int index);
    void on_sldr_music_delay_valueChanged(int value);
    void on_spinBox_music_delay_valueChanged(double value);
    void on_sldr_music_delay_2_valueChanged(int value);
    void on_spinBox_music_delay_2_valueChanged(double value);
    void on_pushButton_clicked();

private:
    // Indexes m_rows. ROW_COUNT is the array's size, so a new row must be added before it.
    enum Row { ROW_OUTPUT, ROW_DIRECT, ROW_EFFECT, ROW_REVERB, ROW_MUSIC, ROW_COUNT };
    // Indexes m_channelGains, whose size is GAIN_COUNT; the six gain slot groups map onto these
    // entries through gainButton, gainSlider and gainBox.
    enum Gain { GAIN_MUSIC_LEFT, GAIN_MUSIC_RIGHT, GAIN_SUR_LEFT, GAIN_SUR_RIGHT, GAIN_CENTRE, GAIN_SUB, GAIN_COUNT };

    // One page-local gain strip: raw 0..60 and its mute switch.
    struct GainStrip
    {
        // The widgets start null and stay so until the page binds them to its controls.
        QSlider *slider = nullptr;
        QSpinBox *box = nullptr;
        QPushButton *mute = nullptr;
        // Starts at 60, the top of the strip's raw 0..60 range, with the mute off.
        unsigned char value = 60;
        unsigned char muted = 0;
        // Nonzero while an edit to the value or to the mute still awaits sending.
        unsigned char valuePending = 0;
        unsigned char mutePending = 0;
    };

    // A delay block of one main channel and the block it is linked to.
    struct DelaySide
    {
        // Holds pointers into the page's own fields rather than copies, so edits made through
        // either side land in m_delayL/m_delayR, m_switchL/m_switchR and their pending bytes. The
        // helpers take the edited side and its partner because the link can carry one side's
        // change to the other.
        int channel;
        QSlider *slider;
        QDoubleSpinBox *box;
        QPushButton *switchButton;
        QCheckBox *linkBox;
        // Points at m_delayL or m_delayR; switchByte and pending point at the matching switch and
        // pending bytes.
        int *delay;
        unsigned char *switchByte;
        unsigned char *pending;
    };

    void loadBank(int channel);
    void showMainGroup();
    void showPhases();
    void showDelays();
    void showDelay(const DelaySide &side);
    void showLimiter();
    void showBalance();
    void showMusicDelays();
    void placeCovers(const DeviceParams &lock);
    void sendPendingValues();
    // Records a delay edit on side; other is passed so that a linked partner can be updated from
    // the same value.
    void delayEdited(const DelaySide &side, const DelaySide &other, int value);
    void switchClicked(const DelaySide &side, const DelaySide &other);
    void linkClicked(const DelaySide &side, const DelaySide &other);
    void gainButton(Gain gain);
    void gainSlider(Gain gain);
    void gainBox(Gain gain);
    void thresholdEdited(int raw);
    void ratioEdited(int index);
    void balanceEdited(int index);
    // True for any nonzero m_chinese.
    bool chinese() const { return m_chinese != 0; }

    // Raw volume bytes of the current channel in the shown bank; the defaults hold only until the
    // first load.
    unsigned char m_outputVol = 41;
    unsigned char m_musicVol = 41;
    unsigned char m_directVol = 41;
    unsigned char m_effectVol = 41;
    unsigned char m_reverbVol = 0;
    // One pending byte per volume; nonzero means the value changed since the last send.
    unsigned char m_outputVolPending = 0;
    unsigned char m_musicVolPending = 0;
    unsigned char m_directVolPending = 0;
    unsigned char m_effectVolPending = 0;
    unsigned char m_reverbVolPending = 0;
    unsigned char m_phaseL = 0;
    unsigned char m_phaseR = 0;
    unsigned char m_phaseLPending = 0;
    unsigned char m_phaseRPending = 0;
    int m_delayL = 0;
    int m_delayR = 0;
    unsigned char m_switchL = 0;
    unsigned char m_switchR = 0;
    // Nonzero when the two delay blocks are linked.
    unsigned char m_delayLink = 0;
    unsigned char m_delayLPending = 0;
    unsigned char m_delayRPending = 0;
    // Copies of the program image's bank and manual/auto bytes.
    unsigned char m_danceBank = 0;
    unsigned char m_manual = 1;
    // The main channel whose volumes are shown, channel 7 or 8.
    int m_currentChannel = 0;
    unsigned char m_chinese = 0;
    std::array<GainStrip, GAIN_COUNT> m_channelGains{};
    // Limiter values with their own pending bytes; the threshold and ratio rows act on these
    // fields.
    unsigned char m_limiterOn = 0;
    unsigned char m_limiterThreshold = 0;
    unsigned char m_limiterRatio = 0;
    unsigned char m_limiterOnPending = 0;
    unsigned char m_limiterThresholdPending = 0;
    unsigned char m_limiterRatioPending = 0;
    // Balance starts at raw 20.
    unsigned char m_balance = 20;
    unsigned char m_balancePending = 0;
    unsigned char m_musicDelay = 0;
    unsigned char m_musicDelay2 = 0;
    unsigned char m_musicDelayPending = 0;
    unsigned char m_musicDelay2Pending = 0;

    // Records which bank and channel the volumes came from.
    AuxPairPage::ShownBank m_shown;

    Ui::FormCinemaVol ui;
    // Indexed by Row; each entry binds a slider, a spin box and one of the volume fields above.
    std::array<AuxPairPage::VolumeRow, ROW_COUNT> m_rows{};
    AuxPairPage::ThresholdRow m_threshold{};
    AuxPairPage::RatioRow m_ratio{};
    // Value-initialised, so their pointers are null until the page fills them.
    DelaySide m_left{};
    DelaySide m_right{};
};
