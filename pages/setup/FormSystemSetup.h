#pragma once

#include "device/CodeTableCheck.h"
#include "device/DeviceTypes.h"
#include "shell/IDISPWIDGET.h"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;

namespace Ui {
class FormSystemSetup;
}

// The system setup page: the device settings tab; the IR remote and RS232 control code
// tables, read from the device at every connect, edited in hexadecimal, checked, written
// to the device and kept in files; and the front-panel lock.
class FormSystemSetup : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    // The tabs, as event EV_SHOW_SYSTEM_SETUP (2, tab) selects them.
    enum Tab : int { TAB_CONFIGURE = 0, TAB_IR = 1, TAB_RS232 = 2, TAB_LOCK = 3, TAB_COUNT = 4 };

    explicit FormSystemSetup(QWidget *parent = nullptr);
    ~FormSystemSetup() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // The page's copies of the device's code tables. The spin boxes are the edit buffer:
    // these change only by the defaults, a read from the device, a loaded table file, the
    // boxes once they pass the checks and a file holds them or they are handed to the
    // device to be written, and the whole-device file, whose code reads and writes them
    // directly and then shows them with showIrCodes and showRs232Codes. Rows without a
    // spin box keep what the table holds. Codes the checks refuse, a write refused for
    // being offline, and a save that was cancelled or failed leave them in the boxes
    // alone: the whole-device file and the checks' row names see the last table read,
    // loaded, saved or written.
    IrCodeTable m_irCodes{};
    Rs232CodeTable m_rs232Codes{};

    // Put every row that has a spin box, except the fixed ones, into its box.
    void showIrCodes();
    void showRs232Codes();
    // The names of the function rows holding a code, in the language the model shows.
    QString irCodeRowNames(unsigned char code) const;
    QString rs232CodeRowNames(unsigned char code) const;

    // Ask for a file name and read it into the member table; true when it was done.
    bool loadIrCodeFile();
    bool loadRs232CodeFile();

    void retranslate();

    // The language the texts are in (1 Chinese), and the device's panel lock state as the
    // last connect reply gave it: lock flag and the three option masks.
    unsigned char m_chineseUi = 0;
    std::array<unsigned char, 4> m_lockStatus{};

protected:
    void showEvent(QShowEvent *event) override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_btn_down_clicked();
    void on_btn_down_rs232_clicked();
    void on_btn_read_clicked();
    void on_btn_read_rs232_clicked();
    void on_spinbox_IR1_valueChanged(int value);
    void on_btn_filesave_clicked();
    void on_btn_save_rs232_clicked();
    void on_btn_fileopen_clicked();
    void on_btn_open_rs232_clicked();
    void on_btn_lock_clicked();
    void on_btn_unlock_clicked();
    void on_checkBox_SelectAll_clicked();
    void on_radioButton_clicked();
    void on_radioButton_2_clicked();
    void on_radioButton_3_clicked();

private:
    // Writes and files, the same for both tables.
    CodeTable &table(CodeTableKind kind);
    void showCodes(CodeTableKind kind);
    // The page's table with the boxes read into its rows, in `codes`; true when they pass
    // the checks, otherwise the checks' message has been shown. The page's table is left
    // as it was.
    bool collectedCodes(CodeTableKind kind, CodeTable &codes);
    bool checkCodes(CodeTableKind kind, const CodeTable &codes);
    void writeTable(CodeTableKind kind);
    void reportWrite(CodeTableKind kind, bool confirmed);
    void showWriteOutcome(CodeTableKind kind, bool confirmed);
    void failPendingWrites();
    // Collects and checks the boxes and saves them to a file the user names.
    void saveTable(CodeTableKind kind);
    // Asks for a file name and writes the codes there; true when the file was written.
    bool saveCodeFile(CodeTableKind kind, const CodeTable &codes);
    bool loadCodeFile(CodeTableKind kind);
    QString writeTitle(CodeTableKind kind) const;

    // The panel lock.
    void sendLockRecord(bool lock);
    std::array<unsigned char, 4> chosenOptions() const;
    void showLockState();
    void setPreset(bool presets, bool parameters);
    void onOptionClicked(QCheckBox *box);

    void placeSelectAll();
    void selectTab(int tab);
    bool inChinese() const;

    Ui::FormSystemSetup *ui;
    // Table writes this page sent and whose end the device has not announced yet; only
    // these are reported to the user (the whole-device file writes its own).
    std::array<int, 2> m_pendingWrites{};
    bool m_lockRunning = false;
};
