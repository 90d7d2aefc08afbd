#pragma once

#include "shell/IDISPWIDGET.h"
#include "ui_FormMikeParams.h"

#include <QWidget>

#include <array>

// The input processing of the two microphones: volume, noise gate, feedback
// suppression and the sing/dance detection in view, and enhance, voice mode, EQ
// optimisation and the multi-point compressor on the form beyond it. The page edits
// the microphone the channel bar selected; slots record a pending edit, the 100 ms tick
// sends it.
class FormMikeParams : public QWidget, public Ui::FormMikeParams, public IDISPWIDGET
{
    Q_OBJECT

public:
    static constexpr int COMP_BLOCK_SIZE = 15;

    explicit FormMikeParams(QWidget *parent = nullptr);
    ~FormMikeParams() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void updateWidgets();
    void updateVolumeCaptions();
    void copyCompressorPoints();
    void retranslate();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

    void on_comboBox_enhance_currentIndexChanged(int index);
    void on_comboBox_option_currentIndexChanged(int index);
    void on_comboBox_noisegate_currentIndexChanged(int index);
    void on_noise_mic_Slider_valueChanged(int value);
    void on_comboBox_Optimize_currentIndexChanged(int index);
    void on_Mic_option_Slider_valueChanged(int value);
    void on_Slider_MikeVol_12_valueChanged(int value);
    void on_SpinBox_MikeVol_12_valueChanged(double value);
    void on_comboBox_FBX_currentIndexChanged(int index);
    void on_slder_FBX_valueChanged(int value);
    void on_radioButton_2_clicked();
    void on_radioButton_clicked();
    void on_spinbox_mike_check_time_valueChanged(int value);
    void on_spinbox_mike_check_threshold_valueChanged(int value);

    // The feedback canceller tab, the limiter and compressor group and the low cut are
    // laid out and connected, but nothing of theirs reaches the device.
    void on_combobox_lowcut_editTextChanged(const QString &) {}
    void on_combobox_Filter_q_set_currentIndexChanged(int) {}
    void on_spinbox_Filter_freq_set_valueChanged(int) {}
    void on_tablewidget_FBC_currentCellChanged(int, int, int, int) {}
    void on_comboBox_filter_static_currentIndexChanged(int) {}
    void on_comboBox_filter_size_currentIndexChanged(int) {}
    void on_btnFBCSetfilter_clicked() {}
    void on_btnFBCReset_clicked() {}
    void on_btnReadFBC_clicked() {}
    void on_comboBox_FBC_SENS_currentIndexChanged(int) {}
    void on_comboBox_FBC_Q_currentIndexChanged(int) {}
    void on_comboBox_currentIndexChanged(int) {}
    void on_btn_reset_clicked() {}
    void on_PX_valueChanged(int) {}
    void on_PX_2_valueChanged(int) {}
    void on_PX_3_valueChanged(int) {}
    void on_PX_4_valueChanged(int) {}
    void on_PX_5_valueChanged(int) {}
    void on_PX_6_valueChanged(int) {}
    void on_PY_valueChanged(int) {}
    void on_PY_2_valueChanged(int) {}
    void on_PY_3_valueChanged(int) {}
    void on_PY_4_valueChanged(int) {}
    void on_PY_5_valueChanged(int) {}
    void on_PY_6_valueChanged(int) {}
    void on_pushButton_2_clicked() {}
    void on_pushButton_3_clicked() {}
    void on_radio_comp_off_clicked(bool) {}
    void on_radio_comp_on_clicked(bool) {}
    void on_radio_limit_off_clicked(bool) {}
    void on_radio_limit_on_clicked(bool) {}
    void on_combobox_noisegate_currentIndexChanged(int) {}
    void on_combobox_lowcut_currentIndexChanged(int) {}
    void on_spinbox_limit_hold_valueChanged(int) {}
    void on_slider_limit_hold_valueChanged(int) {}
    void on_slider_limit_threshold_valueChanged(int) {}
    void on_spinbox_limit_threshold_valueChanged(int) {}
    void on_slider_limit_attack_valueChanged(int) {}
    void on_spinbox_limit_attack_valueChanged(int) {}
    void on_slider_limit_release_valueChanged(int) {}
    void on_spinbox_limit_release_valueChanged(int) {}
    void on_slider_threshold1_valueChanged(int) {}
    void on_spinbox_threshold1_valueChanged(int) {}
    void on_slider_threshold2_valueChanged(int) {}
    void on_spinbox_threshold2_valueChanged(int) {}
    void on_slider_ratio1_valueChanged(int) {}
    void on_spinbox_ratio1_valueChanged(int) {}
    void on_slider_ratio2_valueChanged(int) {}
    void on_spinbox_ratio2_valueChanged(int) {}
    void on_slider_release_valueChanged(int) {}
    void on_spinbox_release_valueChanged(int) {}
    void on_slider_attack_valueChanged(int) {}
    void on_spinbox_attack_valueChanged(int) {}

private:
    // The link rule of the per-microphone values: both while the pair is linked, else
    // the shown microphone's, else none (the counter is raised all the same).
    void storeForMicrophones(unsigned char &micA, unsigned char &micB, int value);
    void showVolumeCover();
    // Only edits made by the user count; the page's own updates of a focused control
    // must not come back as edits.
    bool isEdit(const QWidget *control) const;

    unsigned char m_compSwitch = 0;
    unsigned char m_micVolume = 21;
    unsigned char m_fbxLevelA = 0;
    unsigned char m_fbxLevelB = 0;
    unsigned char m_fbxPending = 0;
    unsigned char m_compSwitchPending = 0;
    unsigned char m_micVolumePending = 0;
    unsigned char m_noiseGateA = 0;
    unsigned char m_enhance = 0;
    unsigned char m_voiceOption = 0;
    unsigned char m_eqOptimizeA = 0;
    unsigned char m_eqOptimizeB = 0;
    unsigned char m_noiseGateB = 0;
    unsigned char m_noiseGatePending = 0;
    unsigned char m_enhancePending = 0;
    unsigned char m_voiceOptionPending = 0;
    unsigned char m_eqOptimizePending = 0;
    unsigned char m_volumeCaption = 0;
    unsigned char m_checkThresholdPending = 0;
    unsigned char m_checkTimePending = 0;
    unsigned char m_checkThreshold = 60;
    unsigned char m_checkTime = 0;
    std::array<unsigned char, COMP_BLOCK_SIZE> m_compBlock{};
    unsigned char m_lockVolumeA = 0;
    unsigned char m_lockVolumeB = 0;
    unsigned char m_chinese = 0;
    int m_channel = 0;
    // The microphone a volume edit still waiting for the tick was made on.
    int m_volumeEditChannel = -1;
    bool m_updating = false;
};
