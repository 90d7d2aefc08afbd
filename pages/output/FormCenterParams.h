#pragma once

#include "pages/output/AuxPairPage.h"
#include "shell/IDISPWIDGET.h"
#include "ui_FormCenterParams.h"

#include <QWidget>

#include <array>

// The page of auxiliary output 5: the centre, or a surround channel when the auxiliary
// mode makes the pair a surround pair. The volume panel is what the page host shows; the
// delay and phase beyond it are sent like the volumes. Every value goes out through the
// centre module on the 100 ms tick and into the program image of the image's bank; while
// the pair is linked, also into the subwoofer's bytes, announced so the other pages follow.
class FormCenterParams : public QWidget, public Ui::FormCenterParams, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormCenterParams(QWidget *parent = nullptr);
    ~FormCenterParams() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void updateWidgets();
    void retranslate();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    // The volume strip switched the bank.
    void changedance();
    // The tick under the name the page has always offered; nothing connects it.
    void TimeOutSlot();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_sldr_output_valueChanged(int);
    void on_sldr_direct_valueChanged(int value);
    void on_sldr_effect_valueChanged(int);
    void on_sldr_effrev_valueChanged(int);
    void on_sldr_music_valueChanged(int);
    void on_spinBox_output_valueChanged(double);
    void on_spinBox_direct_valueChanged(double);
    void on_spinBox_effect_valueChanged(double);
    void on_spinBox_effrev_valueChanged(double);
    void on_spinBox_music_valueChanged(double);
    void on_sldr_music_delay_valueChanged(int value);
    void on_spinBox_music_delay_valueChanged(double value);
    void on_radio_cenphase0_on_clicked();
    void on_radio_cenphase180_off_clicked();

private:
    enum Row { ROW_OUTPUT, ROW_DIRECT, ROW_EFFECT, ROW_REVERB, ROW_MUSIC, ROW_COUNT };

    void loadProgram();
    // The sent values of the image's current bank; values whose edit still waits are
    // kept when `keepPending` is set.
    void loadBankValues();
    void showVolumes();
    void showPhase();
    void showDelay();
    void showOutputCaption();
    void placeLockCovers(const DeviceParams &lock);
    void sendPendingValues();
    bool chinese() const { return m_chinese != 0; }

    unsigned char m_outputVol = 41;
    unsigned char m_musicVol = 41;
    unsigned char m_directVol = 41;
    unsigned char m_effectVol = 41;
    unsigned char m_delay = 0;
    unsigned char m_phase = 0;
    unsigned char m_reverbVol = 0;
    unsigned char m_outputPending = 0;
    unsigned char m_musicPending = 0;
    unsigned char m_directPending = 0;
    unsigned char m_effectPending = 0;
    unsigned char m_delayPending = 0;
    unsigned char m_phasePending = 0;
    unsigned char m_reverbPending = 0;
    unsigned char m_chinese = 0;
    unsigned char m_danceBank = 0;
    unsigned char m_manual = 1;
    int m_subMode = 0;

    std::array<AuxPairPage::VolumeRow, ROW_COUNT> m_rows{};
    std::array<AuxPairPage::SentValue, 6> m_sent{};
    AuxPairPage::ShownBank m_shown;
};
