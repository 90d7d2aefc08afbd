#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

namespace Ui {
class FormMainParams;
}

// The music input page: pitch shift and its recovery, music detection threshold and time,
// the noise gate of the current music channel (of both while they are linked), the music
// source and the trim of the digital source. A slot records an edit made on its focused
// control; the 100 ms tick sends what is pending. It lives hidden as well as shown, so
// its pending values go out whichever page is on screen.
class FormMainParams : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    static constexpr int PITCH_STEPS = 15;
    static constexpr int SOURCE_OPTICAL = 2;

    explicit FormMainParams(QWidget *parent = nullptr);
    ~FormMainParams() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void retranslate();
    void updateWidgets();
    void fillSourceCombo();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_vol_mus_Slider_2_valueChanged(int value);
    void on_combobox_noisegate_2_currentIndexChanged(int index);
    void on_comboBox_ptif_currentIndexChanged(int index);
    void on_spinbox_music_check_threshold_valueChanged(int value);
    void on_spinbox_music_check_time_valueChanged(int value);
    void on_combobox_noisegate_currentIndexChanged(int index);
    void on_noise_mus_Slider_valueChanged(int value);
    void on_comboBox_music_line_input_select_currentIndexChanged(int index);
    void on_SpinBoxNumber_valueChanged(int value);

private:
    // Whether a slot of this control may take its value as the user's edit.
    bool isEdit(const QWidget *control) const;
    void editPitch(int step);
    void editNoiseGate(int index);
    void sendPending();
    void placeCovers();
    void loadProgram();

    Ui::FormMainParams *ui;
    int m_channel = 0;
    unsigned char m_chinese = 0;
    // Set while the page puts values into its controls: those changes are no edits even
    // where the user's focus rests on the control.
    bool m_showing = false;

    unsigned char m_pitchKey = 12;
    unsigned char m_pitchRecover = 0;
    unsigned char m_detectThreshold = 0;
    unsigned char m_detectTime = 0;
    unsigned char m_noiseGateL = 0;
    unsigned char m_noiseGateR = 0;
    unsigned char m_lineInput = 0;
    unsigned char m_opticalInput = 0;
    unsigned char m_spdifTrim = 24;

    unsigned char m_pitchPending = 0;
    unsigned char m_pitchRecoverPending = 0;
    unsigned char m_thresholdPending = 0;
    unsigned char m_timePending = 0;
    unsigned char m_noiseGatePending = 0;
    unsigned char m_lineInputPending = 0;
    unsigned char m_opticalPending = 0;
    unsigned char m_spdifTrimPending = 0;
};
