#pragma once

#include "pages/output/AuxPairPage.h"
#include "shell/IDISPWIDGET.h"
#include "ui_FormSubParams.h"

#include <QWidget>

#include <array>

// The page of auxiliary output 4: the subwoofer, or surround right when the auxiliary
// mode makes the pair a surround pair. Only the volume panel lies in the area the page
// host shows; compressor, delay and phase lie beyond it but stay loaded and in step, and
// of them only the phase is sent. Slots record an edit; the 100 ms tick sends it through
// the subwoofer module, or through the centre module while the pair is linked, and
// writes it into the program image of the bank the image names.
class FormSubParams : public QWidget, public Ui::FormSubParams, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormSubParams(QWidget *parent = nullptr);
    ~FormSubParams() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Captions and rows of the volume panel for an auxiliary-channel mode.
    void setSubMode(int mode);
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
    void on_sldr_outputgain_valueChanged(int);
    void on_sldr_directgain_valueChanged(int);
    void on_sldr_musicgain_valueChanged(int);
    void on_sldr_effect_valueChanged(int);
    void on_sldr_effrev_valueChanged(int);
    void on_spinBox_outputgain_valueChanged(double);
    void on_spinBox_direct_gain_valueChanged(double);
    void on_spinBox_music_gain_valueChanged(double);
    void on_spinBox_effect_valueChanged(double);
    void on_spinBox_effrev_valueChanged(double);
    void on_btn_phase_0_clicked(bool);
    void on_btn_phase_180_clicked(bool);
    void on_sldr_delay_valueChanged(int value);
    void on_spinBox_delay_valueChanged(double value);
    void on_slider_comp_threshold_valueChanged(int value);
    void on_spinbox_comp_threshold_valueChanged(double value);
    void on_slider_comp_ratio_valueChanged(int value);
    void on_spinbox_comp_ratio_currentIndexChanged(int index);
    void on_btn_comp_on_clicked(bool);
    void on_btn_comp_off_clicked(bool);
    void on_spinbox_sub_sing_valueChanged(double value);
    void on_spinbox_sub_dance_valueChanged(double value);
    void on_comboBox_sub_mode_currentIndexChanged(int index);
    void on_pushButton_dance_clicked();
    void on_pushButton_sing_clicked();
    // The limiter is never shown; its controls do nothing.
    void on_btn_limit_on_clicked(bool) {}
    void on_spinbox_limit_hold_valueChanged(int) {}
    void on_slider_limit_hold_valueChanged(int) {}
    void on_spinbox_limit_release_valueChanged(int) {}
    void on_spinbox_limit_attack_valueChanged(int) {}
    void on_spinbox_limit_threshold_valueChanged(int) {}
    void on_slider_limit_release_valueChanged(int) {}
    void on_slider_limit_attack_valueChanged(int) {}
    void on_slider_limit_threshold_valueChanged(int) {}

private:
    enum Row { ROW_OUTPUT, ROW_DIRECT, ROW_EFFECT, ROW_REVERB, ROW_MUSIC, ROW_COUNT };

    void loadProgram();
    // The sent values of the image's current bank; values whose edit still waits are
    // kept when `keepPending` is set.
    void loadBankValues();
    void showVolumes();
    void showPhase();
    void showCompressor();
    void updateBankButtons();
    void sendPendingValues();
    // False when the value's path ends the tick.
    bool sendValue(const AuxPairPage::ValueBytes &bytes, unsigned char value);
    bool chinese() const { return m_chinese != 0; }

    unsigned char m_outputVol = 41;
    unsigned char m_directVol = 41;
    unsigned char m_musicVol = 41;
    unsigned char m_effectVol = 41;
    unsigned char m_reverbVol = 0;
    unsigned char m_phase = 0;
    unsigned char m_phasePending = 0;
    unsigned char m_outputPending = 0;
    unsigned char m_directPending = 0;
    unsigned char m_musicPending = 0;
    unsigned char m_effectPending = 0;
    unsigned char m_reverbPending = 0;
    unsigned char m_delay = 0;
    unsigned char m_compThreshold = 40;
    unsigned char m_compOn = 0;
    unsigned char m_compRatio = 0;
    unsigned char m_subSingVol = 41;
    unsigned char m_subDanceVol = 41;
    int m_operatingMode = 0;
    unsigned char m_danceSelected = 1;
    int m_subMode = 0;
    unsigned char m_danceBank = 0;
    unsigned char m_manual = 1;
    unsigned char m_chinese = 0;

    std::array<AuxPairPage::VolumeRow, ROW_COUNT> m_rows{};
    std::array<AuxPairPage::SentValue, 6> m_sent{};
    AuxPairPage::ShownBank m_shown;
    AuxPairPage::ThresholdRow m_threshold{};
    AuxPairPage::RatioRow m_ratio{};
};
