#pragma once

#include "shell/IDISPWIDGET.h"
#include "ui_WidgetOutChannel.h"

#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QWidget>

#include <array>

class IDEVICE;
class QAbstractButton;
class QComboBox;

// The equaliser page of every channel 0..11: high-pass and low-pass filters, the
// parametric bands, all-bypass, pair link and reset. Control slots only record a pending
// edit for the channel shown; the 100 ms tick writes it into the model, copies it to a
// linked partner, announces it and sends it.
class CWidgetOutChannel : public QWidget, public IDISPWIDGET, public Ui::WidgetOutChannel
{
    Q_OBJECT

public:
    static constexpr int BANDS = 15;
    static constexpr int CHANNELS = 12;
    // Slope code of a pair of list texts that names no filter; never stored.
    static constexpr int NO_SLOPE_CODE = 20;

    explicit CWidgetOutChannel(QWidget *parent = nullptr);
    ~CWidgetOutChannel() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // The read-back window of the link step, for whoever needs to watch it.
    const QProgressDialog &linkProgressWindow() const { return linkProgress; }

    // Code = 3 x slope position + type position + 1 for "12dB".."48dB" and the type
    // names of the given language; NO_SLOPE_CODE when either text names nothing.
    static int slopeCodeFromTexts(const QString &slope, const QString &type, bool chinese);

    void highlightBandSlider(int band);
    void layoutBands(int mode);
    void refreshBands();
    void refreshCrossover();
    void setBandTypeButtons(int band, int type);
    void retranslate();
    void applyHpfFreq(int index);
    void applyLpfFreq(int index);
    void resetPeqBands(int channel);

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onOutHPFFreq_changed(int value);
    void onOutHPFSlope_changed(int);
    void onOutLPFFreq_changed(int value);
    void onOutLPFSlope_changed(int);
    void onOutEQFreq_changed(int value);
    void onOutEQFreq_2_changed(int value);
    void onOutEQFreq_3_changed(int value);
    void onOutEQFreq_4_changed(int value);
    void onOutEQFreq_5_changed(int value);
    void onOutEQFreq_6_changed(int value);
    void onOutEQFreq_7_changed(int value);
    void onOutEQFreq_8_changed(int value);
    void onOutEQFreq_9_changed(int value);
    void onOutEQFreq_10_changed(int value);
    void onOutEQFreq_11_changed(int value);
    void onOutEQFreq_12_changed(int value);
    void onOutEQFreq_13_changed(int value);
    void onOutEQFreq_14_changed(int value);
    void onOutEQFreq_15_changed(int value);
    void onOutEQGain_changed(int value);
    void onOutEQGain_2_changed(int value);
    void onOutEQGain_3_changed(int value);
    void onOutEQGain_4_changed(int value);
    void onOutEQGain_5_changed(int value);
    void onOutEQGain_6_changed(int value);
    void onOutEQGain_7_changed(int value);
    void onOutEQGain_8_changed(int value);
    void onOutEQGain_9_changed(int value);
    void onOutEQGain_10_changed(int value);
    void onOutEQGain_11_changed(int value);
    void onOutEQGain_12_changed(int value);
    void onOutEQGain_13_changed(int value);
    void onOutEQGain_14_changed(int value);
    void onOutEQGain_15_changed(int value);
    void onOutEQGaindouble_changed(double value);
    void onOutEQGaindouble_2_changed(double value);
    void onOutEQGaindouble_3_changed(double value);
    void onOutEQGaindouble_4_changed(double value);
    void onOutEQGaindouble_5_changed(double value);
    void onOutEQGaindouble_6_changed(double value);
    void onOutEQGaindouble_7_changed(double value);
    void onOutEQGaindouble_8_changed(double value);
    void onOutEQGaindouble_9_changed(double value);
    void onOutEQGaindouble_10_changed(double value);
    void onOutEQGaindouble_11_changed(double value);
    void onOutEQGaindouble_12_changed(double value);
    void onOutEQGaindouble_13_changed(double value);
    void onOutEQGaindouble_14_changed(double value);
    void onOutEQGaindouble_15_changed(double value);
    void onOutEQQ_changed(int value);
    void onOutEQQ_2_changed(int value);
    void onOutEQQ_3_changed(int value);
    void onOutEQQ_4_changed(int value);
    void onOutEQQ_5_changed(int value);
    void onOutEQQ_6_changed(int value);
    void onOutEQQ_7_changed(int value);
    void onOutEQQ_8_changed(int value);
    void onOutEQQ_9_changed(int value);
    void onOutEQQ_10_changed(int value);
    void onOutEQQ_11_changed(int value);
    void onOutEQQ_12_changed(int value);
    void onOutEQQ_13_changed(int value);
    void onOutEQQ_14_changed(int value);
    void onOutEQQ_15_changed(int value);
    void onOutEQBypass_changed(bool bypass);
    void onOutEQBypass_2_changed(bool bypass);
    void onOutEQBypass_3_changed(bool bypass);
    void onOutEQBypass_4_changed(bool bypass);
    void onOutEQBypass_5_changed(bool bypass);
    void onOutEQBypass_6_changed(bool bypass);
    void onOutEQBypass_7_changed(bool bypass);
    void onOutEQBypass_8_changed(bool bypass);
    void onOutEQBypass_9_changed(bool bypass);
    void onOutEQBypass_10_changed(bool bypass);
    void onOutEQBypass_11_changed(bool bypass);
    void onOutEQBypass_12_changed(bool bypass);
    void onOutEQBypass_13_changed(bool bypass);
    void onOutEQBypass_14_changed(bool bypass);
    void onOutEQBypass_15_changed(bool bypass);
    void onSetGain0dB();
    void onSetGain0dB_2();
    void onSetGain0dB_3();
    void onSetGain0dB_4();
    void onSetGain0dB_5();
    void onSetGain0dB_6();
    void onSetGain0dB_7();
    void onSetGain0dB_8();
    void onSetGain0dB_9();
    void onSetGain0dB_10();
    void onSetGain0dB_11();
    void onSetGain0dB_12();
    void onSetGain0dB_13();
    void onSetGain0dB_14();
    void onSetGain0dB_15();
    void on_btnhs12_1_clicked(bool);
    void on_btnhs12_2_clicked(bool);
    void on_btnhs12_3_clicked(bool);
    void on_btnhs12_4_clicked(bool);
    void on_btnhs12_5_clicked(bool);
    void on_btnhs12_6_clicked(bool);
    void on_btnhs12_7_clicked(bool);
    void on_btnhs12_8_clicked(bool);
    void on_btnhs12_9_clicked(bool);
    void on_btnhs12_10_clicked(bool);
    void on_btnhs12_11_clicked(bool);
    void on_btnhs12_12_clicked(bool);
    void on_btnhs12_13_clicked(bool);
    void on_btnhs12_14_clicked(bool);
    void on_btnhs12_15_clicked(bool);
    void on_btnls12_1_clicked(bool);
    void on_btnls12_2_clicked(bool);
    void on_btnls12_3_clicked(bool);
    void on_btnls12_4_clicked(bool);
    void on_btnls12_5_clicked(bool);
    void on_btnls12_6_clicked(bool);
    void on_btnls12_7_clicked(bool);
    void on_btnls12_8_clicked(bool);
    void on_btnls12_9_clicked(bool);
    void on_btnls12_10_clicked(bool);
    void on_btnls12_11_clicked(bool);
    void on_btnls12_12_clicked(bool);
    void on_btnls12_13_clicked(bool);
    void on_btnls12_14_clicked(bool);
    void on_btnls12_15_clicked(bool);
    void on_btnpeq_1_clicked(bool);
    void on_btnpeq_2_clicked(bool);
    void on_btnpeq_3_clicked(bool);
    void on_btnpeq_4_clicked(bool);
    void on_btnpeq_5_clicked(bool);
    void on_btnpeq_6_clicked(bool);
    void on_btnpeq_7_clicked(bool);
    void on_btnpeq_8_clicked(bool);
    void on_btnpeq_9_clicked(bool);
    void on_btnpeq_10_clicked(bool);
    void on_btnpeq_11_clicked(bool);
    void on_btnpeq_12_clicked(bool);
    void on_btnpeq_13_clicked(bool);
    void on_btnpeq_14_clicked(bool);
    void on_btnpeq_15_clicked(bool);
    void on_btnBypass_clicked(bool checked);
    void on_btnOutEQReset_clicked();
    void oncbxHPFdB_changed(int);
    void oncbxLPFdB_changed(int);
    void oncbxHPFdB_2_changed(int);
    void oncbxLPFdB_2_changed(int);
    void oncbxHPFdB_3_changed(int);
    void oncbxLPFdB_3_changed(int);
    void on_ButtonMicLink_clicked(bool);
    void On_sliderPressed();
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private:
    enum class BandParam { Freq, Gain, Q, Type, Bypass };
    using BandTable = std::array<std::array<int, BANDS>, CHANNELS>;

    struct BandControls
    {
        QSlider *gainSlider;
        QDoubleSpinBox *gainBox;
        QSpinBox *freqBox;
        QSpinBox *qBox;
        QPushButton *bypass;
        QPushButton *zeroDb;
        QPushButton *types[3]; // peak, low shelf, high shelf
        QWidget *strip;
        QLabel *number;
    };

    template <typename T> T *formChild(const QString &name) const
    {
        T *child = findChild<T *>(name);
        Q_ASSERT(child);
        return child;
    }

    void handleRefresh(int cmd, int arg1, int arg2);
    void layoutChannel();
    void layoutAuxPair();
    void changeAuxMode(int mode);
    void setFilterSliderPictures(bool cut);
    void loadSlopeLists(int code, QComboBox *typeList, QComboBox *slopeList, int highestCode);
    void allowLinkwitzRiley();
    void placeCovers();
    void placeFilterArea();
    void showGroupTitles();

    // Value slots of the band strips, one line each.
    void bandValueEdited(int band, BandParam param, QWidget *control, int value);
    void bandTypeClicked(int band, int type);

    // Filters: which lists the shown channel offers, and storing a code.
    QComboBox *hpfSlopeListShown() const;
    QComboBox *lpfSlopeListShown() const;
    void applyHpfSlope(int code);
    void applyLpfSlope(int code);
    void slopeListChanged(QComboBox *slopeList, bool highPass);

    // The tick's steps.
    void applyPendingBandValues();
    // Whether any band edit still waits in the tables.
    bool bandEditsPending() const;
    void sendPendingGains();
    void applyPendingFilters();
    bool sendPendingLinks();
    void applyBandValue(int ch, int band, BandParam param);

    // The other channel of ch's pair while the pair is linked, else -1. The subwoofer and
    // centre count as a pair only where the caller says the auxiliary mode makes them one.
    int linkedPartner(int ch, bool auxPairLinked) const;
    int pairFirstChannel(int ch) const;
    void notifyCurves(int ch);
    bool chinese() const { return languageShown != 0; }

    IDEVICE *m_device;
    int m_nChannel = 0;
    // Set while the page loads its controls from the model: those changes are no edits.
    bool m_loading = false;
    int m_highlightedBand = -1;
    unsigned char languageShown = 0;
    int tickCount = 0;
    int statusPollCount = 0;

    // Pending edits, each kept with the channel it was made on.
    BandTable freqPending{}, freqValue{};
    BandTable gainPending{}, gainValue{};
    BandTable qPending{}, qValue{};
    BandTable typePending{}, typeValue{};
    BandTable bypassPending{}, bypassValue{};
    // Raised by every band edit; the tick lowers it once the tables hold none.
    bool m_bandEditsPending = false;
    std::array<int, CHANNELS> hpfPending{}, hpfValue{}, lpfPending{}, lpfValue{};

    unsigned char micLinkValue = 1;
    unsigned char surroundLinkValue = 1;
    unsigned char micLinkPending = 0;
    unsigned char surroundLinkPending = 0;
    unsigned char auxMode = 0;

    QProgressDialog linkProgress;
    std::array<QSlider *, BANDS> gainSliders{};
    std::array<BandControls, BANDS> bands{};
};
