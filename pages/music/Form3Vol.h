#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

#include <array>

class QDoubleSpinBox;
class QSlider;

namespace Ui {
class Form3Vol;
}

// The three master volumes of the device (music, microphone, effect) with the FBX level,
// kept at or below the maxima the device setup reports. Edits go out on the 100 ms tick;
// a loaded program shows once the device setup has applied it, and only while the
// volumes follow the device's current program.
class Form3Vol : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    // Before the device setup reports its maxima every value of a slider passes.
    static constexpr unsigned char MUSIC_TOP = 145;
    static constexpr unsigned char MIC_TOP = 85;
    static constexpr unsigned char EFFECT_TOP = 73;

    explicit Form3Vol(QWidget *parent = nullptr);
    ~Form3Vol() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void showValues();
    void retranslate();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void music_dec_slot();
    void music_add_slot();
    void mike_dec_slot();
    void mike_add_slot();
    void effect_dec_slot();
    void effect_add_slot();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_sldrmusicvol_valueChanged(int value);
    void on_sldrmikevol_valueChanged(int value);
    void on_sldreffectvol_valueChanged(int value);
    void on_spinBox_musicvol_valueChanged(double value);
    void on_spinBox_mikevol_valueChanged(double value);
    void on_spinBox_effectvol_valueChanged(double value);
    void on_comboBox_FBX_currentIndexChanged(int index);
    void on_MAXSlider_valueChanged(int value);
    void on_MAXSlider_2_valueChanged(int value);
    void on_MAXSlider_3_valueChanged(int value);

private:
    enum Volume { MUSIC, MIC, EFFECT, VOLUMES };

    // One volume's controls and state: its value, the maximum it is kept under and its
    // pending counter are the members below.
    struct VolumeRow
    {
        QSlider *slider;
        QDoubleSpinBox *box;
        QWidget *cover;
        QSlider *maxSlider;
        float offset; // dB = raw x 0.5 - offset
        unsigned char *value;
        unsigned char *maximum;
        unsigned char *pending;
    };

    void sliderEdited(Volume volume, int value);
    void boxEdited(Volume volume, double db);
    void maximumEdited(Volume volume, int value);
    void step(Volume volume, int delta);
    void showVolume(Volume volume);
    void takeMaximum(Volume volume, int maximum);
    QString volumeText(Volume volume, int raw) const;
    void placeCovers();

    Ui::Form3Vol *ui;
    std::array<VolumeRow, VOLUMES> m_rows{};
    // Set while the strip puts values into its controls: those changes are no edits.
    bool m_showing = false;

    unsigned char m_musicVol = 81;
    unsigned char m_micVol = 21;
    unsigned char m_effectVol = 21;
    unsigned char m_fbxLevel = 0;
    unsigned char m_musicMax = MUSIC_TOP;
    unsigned char m_micMax = MIC_TOP;
    unsigned char m_effectMax = EFFECT_TOP;
    unsigned char m_musicPending = 0;
    unsigned char m_micPending = 0;
    unsigned char m_effectPending = 0;
    unsigned char m_fbxPending = 0;
    unsigned char m_chinese = 0;
};
