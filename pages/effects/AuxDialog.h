#pragma once

#include "device/DeviceTypes.h"
#include "shell/IDISPWIDGET.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class IDEVICE;
class QAbstractSlider;
class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QProgressDialog;
class Ui_AuxDialog;

// A raw device value of the effects dialog and the sends it still owes the device.
struct PendingValue
{
    int value = 0;
    unsigned char pending = 0;

    void raise()
    {
        if (pending < 255)
            ++pending;
    }
    // True when one send is due now. However often the value changed between two
    // sending turns, it goes out on the next turn and once more on the turn after it.
    bool take();
};

// The advanced effects dialog (F12): echo, reverb, the compressors of ten channels and
// the links of four channel pairs. A control's handler acts only while the control has
// focus: it stores the raw value, shows it in the control's partner, writes the image
// bytes the handler owns and counts the change. Every third tick sends what is counted
// in the device's order and writes the image bytes the tick owns. The page host keeps
// one dialog for the program's life and reopens it; a closed dialog keeps ticking, so
// changes still counted when it closed are sent all the same.
class AuxDialog : public QDialog, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit AuxDialog(QWidget *parent = nullptr);
    ~AuxDialog() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Every value from the program image, with the device's last effect answer laid over
    // it; values still waiting to be sent keep what the user chose.
    void loadFromImage();
    void retranslate();

    // The read-back window of the link procedure, for whoever needs to watch it.
    QProgressDialog *linkProgress() const { return m_progress.get(); }

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

    void on_pushButton_2_clicked();
    void on_btn_echo_phase_0_clicked(bool checked);
    void on_btn_echo_phase_180_clicked(bool checked);
    void on_btn_rev_phase_0_clicked(bool checked);
    void on_btn_rev_phase_180_clicked(bool checked);
    void on_checkBoxlinkmic_clicked();
    void on_checkBoxlinmus_clicked();
    void on_checkBoxlinkmain_clicked();
    void on_checkBoxlinsur_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Unit;
    struct Binding;
    // One compressor: switch/knee, threshold, ratio, attack and release.
    struct Dynamics
    {
        PendingValue knee;
        PendingValue threshold;
        PendingValue ratio;
        PendingValue attack;
        PendingValue release;
    };
    struct DynamicsBindings
    {
        std::size_t attack, release, threshold, ratio, knee;
    };
    static constexpr int ROUTING_FIELDS = 13;
    using EchoRouting = std::array<PendingValue, ROUTING_FIELDS>;
    // In the order the link procedure serves them.
    enum LinkGroup { LINK_MUSIC, LINK_MAIN, LINK_SURROUND, LINK_MIC, LINK_GROUPS };

    static double shownFromRaw(Unit unit, int raw);
    static int rawFromShown(Unit unit, double shown);

    // ---- building ----
    std::size_t bind(const char *slider, const char *box, Unit unit, PendingValue &value, int handlerImageByte,
                     std::function<void(int)> changed = {});
    std::size_t bindList(const char *list, const char *slider, PendingValue &value, int handlerImageByte,
                         std::function<void(int)> changed = {});
    std::size_t bindLabelled(const char *slider, const char *label, PendingValue &value, bool shownOnLoad);
    void bindEcho();
    void bindReverb();
    void bindDynamics();
    void connectBinding(std::size_t index);

    // ---- handlers ----
    void controlChanged(std::size_t index, QObject *source, double shown);
    void showControls(const Binding &binding, int raw, const QObject *except = nullptr);
    // The binding's controls from its value.
    void showValue(std::size_t index);
    void deriveEcho2();
    void setPhase(PendingValue &phase, int imageByte, bool zeroButton, bool checked);
    void linkClicked(LinkGroup group, bool checked);
    int linkedPartner(int row) const;
    void linkedTimeChanged(int row, PendingValue Dynamics::*time, std::size_t DynamicsBindings::*control, int raw);
    void compressorSettingChanged(int row, int offset, void (IDEVICE::*store)(int, int),
                                  std::size_t DynamicsBindings::*control, int raw);

    // ---- loading and read-backs ----
    void loadLinkFlags();
    void showAllValues();
    // The values of the device's last answer to a mode change, at the opening of the dialog
    // (edits still waiting are kept) or as the answer arrives.
    void takeEchoBlock(const EffectBlock &block, bool opening);
    void takeReverbBlock(const EffectBlock &block, bool opening);
    void applyEchoReadBack();
    void applyReverbReadBack();
    void prepareOpening();

    // ---- tick ----
    void applyCovers();
    void applyEchoModePresentation(bool force);
    void sendPendingValues();
    void sendEffect(PendingValue &value, int id, int tickImageByte);
    void sendFilter(PendingValue &frequency, PendingValue &slope, int id, int imageByte);
    void serveLinkChanges();

    std::unique_ptr<Ui_AuxDialog> m_ui;
    std::unique_ptr<QProgressDialog> m_progress;
    unsigned char m_chineseUi = 0;
    unsigned char m_altMToggle = 0;
    int m_tickCount = 0;
    bool m_loading = false;
    bool m_linkRunning = false;
    // What the tick applied last, so that an unchanged state costs nothing.
    int m_coverState = -1;
    int m_presentedMode = -1;
    int m_presentedLanguage = -1;

    // Echo.
    PendingValue m_echoVolume;
    PendingValue m_echoPhase;
    PendingValue m_echoDelay;
    PendingValue m_echoDepth;
    PendingValue m_echoToReverb;
    PendingValue m_echoMode;
    PendingValue m_echo2Delay;
    PendingValue m_echo2Depth;
    // Echo 1 low, echo 2 low, echo 1 high, echo 2 high.
    std::array<PendingValue, 4> m_echoDamping;
    PendingValue m_echoLowCutFreq;
    PendingValue m_echoLowCutSlope;
    PendingValue m_echoHighCutFreq;
    PendingValue m_echoHighCutSlope;
    PendingValue m_echoPredelay;
    PendingValue m_echo2Predelay;
    std::array<EchoRouting, 2> m_echoRouting;

    // Reverb.
    PendingValue m_reverbVolume;
    PendingValue m_reverbPhase;
    PendingValue m_reverbPredelay;
    PendingValue m_reverbTime;
    PendingValue m_reverbType;
    PendingValue m_reverbDamping;
    PendingValue m_reverbToneGain;
    PendingValue m_reverbThreshold;
    PendingValue m_reverbGateThreshold;
    PendingValue m_reverbPreHighPass;
    PendingValue m_reverbLowCutFreq;
    PendingValue m_reverbLowCutSlope;
    PendingValue m_reverbHighCutFreq;
    PendingValue m_reverbHighCutSlope;
    PendingValue m_reverbPreLowPass;
    PendingValue m_reverbToneFreq;
    PendingValue m_reverbDiffusion;
    PendingValue m_reverbRoomSize;
    PendingValue m_reverbBalance;
    PendingValue m_reverbWarmth;
    PendingValue m_reverbSpeed;
    PendingValue m_reverbPreset;

    // Compressors in the order of their image records; links in LinkGroup order.
    std::array<Dynamics, 10> m_dynamics;
    std::array<PendingValue, LINK_GROUPS> m_links;

    std::vector<Binding> m_bindings;
    std::array<DynamicsBindings, 10> m_dynamicsBindings{};
    std::size_t m_echo2DelayBinding = 0;
    std::size_t m_echo2DepthBinding = 0;
    std::size_t m_echo2PredelayBinding = 0;
    std::size_t m_echoToReverbBinding = 0;
    std::array<std::array<std::size_t, ROUTING_FIELDS>, 2> m_routingBindings{};
    std::vector<std::size_t> m_reverbReadBackBindings;
};
