#pragma once

#include "shell/IDISPWIDGET.h"
#include "ui_FormChTool.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QProgressDialog;

// The channel bar above the pages: selects a channel and tells the page host which page
// type to show, follows page types announced elsewhere, holds the auxiliary-channel mode
// behind its "Mode" button, and keeps and sends the links of the four channel pairs.
// Only the top strip of its form is visible; the widgets below it hold the selection,
// highlight and link state.
class FormChTool : public QWidget, public Ui::FormChTool, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormChTool(QWidget *parent = nullptr);
    ~FormChTool() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Channels 0..11, 12 the record page, 13 the delay and compressor page; other
    // values are ignored. What the pages hold pending goes out first, for the channel and
    // bank it was set on.
    void selectChannel(int ch);
    // 0 centre + subwoofer, 1 stereo surround; 2 and 3 only come from a loaded program.
    void setSubMode(int mode);
    void retranslate();
    void loadLinkFlags();
    void updateLinkCheckBoxes();

    // The read-back window of the link step, for whoever needs to watch it.
    QProgressDialog *linkProgress() const { return m_linkProgress.get(); }

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

    void on_btnmike_clicked();
    void on_Button_MIC_A_clicked();
    void on_btnmike_1_clicked();
    void on_Button_MIC_B_clicked();
    void on_btnmusic_clicked();
    void on_Button_MUS_L_clicked();
    void on_Button_MUS_R_clicked();
    void on_btnsub_clicked();
    void on_btncenter_clicked();
    void on_echoButton_clicked();
    void on_btnmain_clicked();
    void on_Button_MAIN_L_clicked();
    void on_Button_MAIN_R_clicked();
    void on_Button_SURR_clicked();
    void on_Button_SURR_L_clicked();
    void on_Button_SURR_R_clicked();
    void on_revButton_clicked();
    void on_btnsurround_clicked();
    void on_Button_record_clicked();
    void on_pushButton_delay_compress_clicked();

    void on_checkBox_mic_A_clicked();
    void on_checkBox_mic_B_clicked();
    void on_checkBox_mus_L_clicked();
    void on_checkBox_mus_R_clicked();
    void on_checkBox_main_L_clicked();
    void on_checkBox_main_R_clicked();
    void on_checkBox_surr_L_clicked();
    void on_checkBox_surr_R_clicked();

    void SubAction_sub_clicked();
    void SubAction_sur_clicked();

private:
    struct LinkPair;

    const LinkPair &linkPair(int index) const;
    void linkBoxClicked(const LinkPair &pair, QCheckBox *clicked);
    // The switch itself, once nothing is pending.
    void showChannel(int ch);
    void loadLinkFlagsKeepingPendingChoices();
    // Sends the pending link changes; false when the device is offline and the rest of
    // the tick has to wait.
    bool sendPendingLinks();
    void highlightPageType(int pageType);
    void setSurroundSetVisible(bool visible);
    void chooseSubMode(int mode);

    std::unique_ptr<QProgressDialog> m_linkProgress;
    unsigned char m_chineseUi = 0;
    unsigned char m_subMode = 0;
    unsigned char m_subModePending = 0;
    QMenu *m_subModeMenu = nullptr;
    QAction *m_actionCenterSub = nullptr;
    QAction *m_actionSurround = nullptr;

    unsigned char m_musicLink = 1;
    unsigned char m_micLink = 0;
    unsigned char m_mainLink = 0;
    unsigned char m_surroundLink = 0;
    unsigned char m_musicLinkPending = 0;
    unsigned char m_micLinkPending = 0;
    unsigned char m_mainLinkPending = 0;
    unsigned char m_surroundLinkPending = 0;
};
