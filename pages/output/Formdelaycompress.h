#pragma once

#include "pages/output/AuxPairPage.h"
#include "shell/IDISPWIDGET.h"
#include "ui_Formdelaycompress.h"

#include <QWidget>

// The delays, switches and phases of the auxiliary outputs 4 and 5 (subwoofer and centre,
// or a surround pair) and the subwoofer's limiter with its transfer curve. The page host
// builds two instances; each is a whole page with its own state and tick. Delay words go
// out on every third tick, the other values on every tick; a program load carries the
// delay words of eight outputs into the model.
class Formdelaycompress : public QWidget, public Ui::Formdelaycompress, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit Formdelaycompress(QWidget *parent = nullptr);
    ~Formdelaycompress() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

public slots:
    // The bank switch as event 464 brings it; nothing connects it.
    void changedance();

private slots:
    void on_SubdelaySlider_valueChanged(int value);
    void on_delaySpinBox_9_valueChanged(double value);
    void on_CentdelaySlider_valueChanged(int value);
    void on_delaySpinBox_7_valueChanged(double value);
    void on_CBut_switch_clicked();
    void on_SBut_switch_clicked();
    void on_comp_comboBox_17_currentIndexChanged(int index);
    void on_comp_Slider_28_valueChanged(int value);
    void on_comp_Slider_26_valueChanged(int value);
    void on_compSpinBox_25_valueChanged(double value);
    void on_subSlider_21_valueChanged(int value);
    void on_spinBox_sub9_valueChanged(int value);
    void on_subSlider_22_valueChanged(int value);
    void on_spinBox_sub10_valueChanged(int value);
    void on_sub_switch_clicked();
    void on_Centerphase_clicked();
    void on_Subphase_clicked();

private:
    void initMembers();
    void updateWidgets();
    void loadCurve(int channel);
    void setSubMode(int mode);
    void showPageType(int type);
    void reloadSubLimiter();
    void retranslateLimiter();
    void importProgram();
    void reloadPhases();
    void showPhases();
    void showDelaysFromModel();
    void showSubLimiter();
    void delaysEdited(int channel, int tenths);
    void switchClicked(int channel);
    void ratioEdited(int ratio);
    void thresholdEdited(int raw);
    void takeCurveHandle();
    void sendPendingValues();
    void showDelayCaptions();
    bool linked() const { return AuxPairPage::pairLinked(m_subMode); }

    unsigned char m_danceBank = 0;
    int m_subDelay = 0;
    int m_centerDelay = 0;
    unsigned char m_subSwitch = 0;
    unsigned char m_centerSwitch = 0;
    unsigned char m_subPhase = 0;
    unsigned char m_centerPhase = 0;
    unsigned char m_limiterKnee = 0;
    unsigned char m_limiterThreshold = 0;
    unsigned char m_limiterRatio = 0;
    unsigned short m_limiterAttack = 0;
    unsigned short m_limiterRelease = 0;
    unsigned char m_centerLimiterKnee = 0;
    unsigned char m_centerLimiterThreshold = 0;
    unsigned char m_centerLimiterRatio = 0;
    unsigned char m_subMode = 0;
    int m_limiterChannel = 0;
    int m_tickCount = 0;
    unsigned char m_chinese = 0;
    // The language the captions were last set for (-1: none yet).
    int m_shownLanguage = -1;
    // The bank whose phases the buttons show (-1: none yet).
    AuxPairPage::ShownBank m_phasesShown;
    AuxPairPage::ThresholdRow m_threshold{};
    AuxPairPage::RatioRow m_ratio{};

    unsigned char m_subDelayPending = 0;
    unsigned char m_centerDelayPending = 0;
    unsigned char m_subPhasePending = 0;
    unsigned char m_centerPhasePending = 0;
    unsigned char m_limiterKneePending = 0;
    unsigned char m_limiterThresholdPending = 0;
    unsigned char m_limiterRatioPending = 0;
    unsigned char m_limiterAttackPending = 0;
    unsigned char m_limiterReleasePending = 0;
    unsigned char m_centerLimiterKneePending = 0;
    unsigned char m_centerLimiterThresholdPending = 0;
    unsigned char m_centerLimiterRatioPending = 0;
};
