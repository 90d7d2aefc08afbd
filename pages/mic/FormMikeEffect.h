#pragma once

#include "shell/IDISPWIDGET.h"

#include <QString>
#include <QWidget>

#include <array>

namespace Ui {
class FormMikeEffect;
}
class QTreeWidgetItem;

// The effect section of the microphone path on the echo and reverb channels: direct,
// echo and reverb volumes and phases, both echo taps, echo into reverb, the echo and
// reverb modes and the reverb's pre-delay, time and warmth. Slots store the device byte,
// write it into the program image and raise its pending counter; the tick sends it. A
// new mode brings the mode's values back from the device. The page also carries an
// editor of its own effect parameters (a tree with reverb presets) that reaches nothing.
class FormMikeEffect : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    // The values the tick sends, in the order it sends them.
    enum Value {
        DirectGain,
        DirectPhase,
        EchoVolume,
        EchoPhase,
        EchoDelay,
        EchoDepth,
        Echo2Delay,
        Echo2Depth,
        EchoToReverb,
        EchoMode,
        ReverbVolume,
        ReverbPhase,
        ReverbPreDelay,
        ReverbTime,
        ReverbMode,
        EchoPreDelay,
        Echo2PreDelay,
        ReverbWarmth,
        VALUE_COUNT
    };

    static constexpr int PARAM_GROUPS = 3;
    static constexpr int PARAM_GROUP_SIZE = 30;
    static constexpr int GROUP_STRIDE = 40;

    explicit FormMikeEffect(QWidget *parent = nullptr);
    ~FormMikeEffect() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void updateWidgets();
    void retranslate();

    // The parameter tree: the flat index of the selected item (0 when none is), the
    // value stored for an index, and an item's value text.
    int selectedParamIndex() const;
    int paramValue(int index) const;
    void setParamItemText(int index, int value, const QString &text);
    void applyParamEdit();

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void REVERB_PRESET(unsigned char value);

protected:
    void changeEvent(QEvent *event) override;

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

    void on_sld_direct_gain_valueChanged(int value);
    void on_spinBox_direct_gain_valueChanged(int value);
    void on_sldr_echo_vol_valueChanged(int value);
    void on_spinBox_echo_vol_valueChanged(double value);
    void on_sld_echo_delay_valueChanged(int value);
    void on_spinBox_echo_delay_valueChanged(int value);
    void on_sldr_echo_depth_valueChanged(int value);
    void on_spinBox_echo_depth_valueChanged(int value);
    void on_sld_echo_delay_2_valueChanged(int value);
    void on_spinBox_echo_delay_2_valueChanged(int value);
    void on_sldr_echo_depth_2_valueChanged(int value);
    void on_spinBox_echo_depth_2_valueChanged(int value);
    void on_sldr_echo_predelay_valueChanged(int value);
    void on_spinBox_echo_predelay_valueChanged(int value);
    void on_sldr_echo2_predelay_valueChanged(int value);
    void on_spinBox_echo2_predelay_valueChanged(int value);
    void on_sldr_rev_vol_valueChanged(int value);
    void on_spinBox_rev_vol_valueChanged(double value);
    void on_sldr_rev_predelay_valueChanged(int value);
    void on_spinBox_rev_predelay_valueChanged(int value);
    void on_sldr_rev_delay_valueChanged(int value);
    void on_SpinBox_rev_delay_valueChanged(double value);
    void on_horizontalSlider_revVol_valueChanged(int value);
    void on_SpinBox_revVol_valueChanged(int value);
    void on_comboBox_rev_type_currentIndexChanged(int index);
    void on_comboBox_echo_type_currentIndexChanged(int index);
    void on_comboBox_echo_to_rev_clicked();
    void on_Drictphase_clicked();
    void on_Echophase_clicked();
    void on_Revphase_clicked();
    void on_btn_direct_phase_180_clicked(bool checked);
    void on_btn_echo_phase_180_clicked(bool checked);
    void on_btn_rev_phase_180_clicked(bool checked);
    void on_btn_direct_phase_0_clicked(bool checked);
    void on_btn_echo_phase_0_clicked(bool checked);
    void on_btn_rev_phase_0_clicked(bool checked);
    void on_btn_echo_phase_0_clicked() {}
    void on_comboBox_Direct_marcodelay_currentIndexChanged(int index);

    // Controls kept in step on the page; their state reaches neither device nor image.
    void on_horizontalSlider_valueChanged(int value);
    void on_comboBox_currentIndexChanged(int index);
    void on_Slider_echoreverbdepth_valueChanged(int value);
    void on_spinBox_echoreverbdepth_valueChanged(int value);
    void on_checkBox_FBC_SW_clicked() {}
    void on_comboBox_FBC_PREC_currentIndexChanged(int) {}
    void on_radioButton_clicked() {}
    void on_radioButton_2_clicked() {}
    void on_radioButton_3_clicked() {}

    void on_treeWidget_itemSelectionChanged();
    void on_spinbox_dis_valueChanged(int);
    void on_slider_param_valueChanged(int);
    void on_spinbox_dis_com_currentIndexChanged(int);

public:
    // The echo-into-reverb switch is a push button: it has no such signal and is not
    // connected by name.
    void on_comboBox_echo_to_rev_currentIndexChanged(int) {}

private:
    bool isEdit(const QWidget *control) const;
    // A slider and its box: the edited one stores the byte, the other shows it.
    template <typename Partner, typename Shown>
    void pairEdited(QWidget *control, Value value, int raw, Partner *partner, Shown shown);
    // Stores a user's edit: the member, its image byte and its pending counter.
    void storeEdit(Value value, int raw);
    unsigned char &member(Value value);
    void showEcho2();
    void showReverbReadBack();
    void loadFromImage();
    void fillParamStorage();
    void rebuildChoiceBox(int headerIndex);
    QTreeWidgetItem *paramItem(int index) const;
    bool chinese() const { return m_language != 0; }

    Ui::FormMikeEffect *ui;

    unsigned char m_directGain = 100;
    unsigned char m_directPhase = 0;
    unsigned char m_echoVolume = 41;
    unsigned char m_echoPhase = 0;
    unsigned char m_echoDelay = 20;
    unsigned char m_echoDepth = 60;
    unsigned char m_echo2Delay = 20;
    unsigned char m_echo2Depth = 60;
    unsigned char m_echoToReverb = 0;
    unsigned char m_echoMode = 0;
    unsigned char m_echoPreDelay = 0;
    unsigned char m_echo2PreDelay = 0;
    unsigned char m_reverbVolume = 41;
    unsigned char m_reverbPhase = 0;
    unsigned char m_reverbPreDelay = 0;
    unsigned char m_reverbTime = 37;
    unsigned char m_reverbMode = 0;
    unsigned char m_reverbWarmth = 0;
    unsigned char m_directMarcoDelay = 3;
    std::array<unsigned char, VALUE_COUNT> m_pending{};

    unsigned char m_language = 0;
    std::array<std::array<unsigned char, PARAM_GROUP_SIZE>, PARAM_GROUPS> m_paramValues{};
    bool m_updating = false;
};
