#pragma once

#include "device/CodeTableCheck.h"
#include "device/DeviceTypes.h"
#include "device/ProgramFile.h"
#include "shell/IDISPWIDGET.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class FormMainVol;
class QProgressDialog;

namespace Ui {
class FormProg;
}

// The page of the user programs kept in the device: the list of programs 1 to 15 with
// their names, and saving, recalling and deleting them. It is also the one receiver of
// program pages read from the device and the one writer of the shared program image.
class FormProg : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    // Program 0 is the device's current program, 1 to 15 the stored ones.
    static constexpr int CURRENT_PROGRAM = 0;
    static constexpr int FIRST_STORED_PROGRAM = 1;
    static constexpr int LAST_PROGRAM = 15;
    static constexpr int PROGRAM_COUNT = LAST_PROGRAM + 1;

    explicit FormProg(QWidget *parent = nullptr);
    ~FormProg() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Reads a whole program from the device into the page's buffers and waits for it
    // (about 10 s at most); true once all 42 pages arrived. A program outside 0..15 is
    // read as program 1. A read that fails while the device is online is reported to
    // the user unless the caller reports it itself. Program 0, or the program being
    // recalled, is then taken into the shared image. A read that gives up drops its page
    // requests still waiting, and a page that comes after that completes nothing.
    bool readProgramFromDevice(int program = 0, bool reportFailure = true);
    // Whether the last read put its program into the shared image: a complete program
    // with wrong check bytes is kept out of it.
    bool readTookProgram() const { return readTaken; }
    bool isProgramComplete(unsigned char program) const;
    void clearPageFlags(unsigned char program);
    // Counts a program as complete without reading it (an empty slot needs no read).
    void setPageFlags(unsigned char program);
    // Writes an image as the given program, page by page; true only when the device
    // acknowledged every page. The pages after one that is not acknowledged are not sent.
    bool writeProgramToDevice(const ProgramImage &image, unsigned char program);
    // Reads the names of programs 1 to 15 into the list.
    void refreshProgramList();
    // Download a program file chosen by the user into the selected program or programs
    // 1 to 15.
    void downloadProgramFile();
    // Download a setup file into programs 1 to 15 and both code tables.
    void downloadAllDataFile();

    void setProgramListRow(unsigned char program, unsigned char flag, const QString &name);
    void retranslate();

    // What the page holds of a program: its name and its flag as the device last sent them,
    // and the pages read into its buffer.
    QString programName(int program) const;
    int programFlag(int program) const;
    ProgramImage programBuffer(int program) const;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_btn_outtext_clicked();
    void on_btnclose_clicked();
    void on_btn_reload_clicked();
    void on_btn_openfile_clicked(bool checked);
    void on_btn_openfile_clicked();
    void on_btn_delete_all_clicked();
    void on_btn_savefile_clicked();
    void on_btn_allsavefile_clicked();
    void on_btn_allopenfile_clicked();
    void on_btn_ref_clicked();
    void on_btn_save_clicked();
    void on_btn_deleta_a_clicked();

private:
    static constexpr int NO_RECALL = 0;
    static constexpr int NOT_READING = -1;

    int selectedProgram() const;
    void selectListRow(int row);
    void takePage(int program, int page);
    void takeIntoImage(int program);
    void takeName(int program);
    void prepareProgress(const QString &label, const QString &title);
    bool askToDelete(const char *english, const char *chinese);
    void warnDataError();
    // True, after telling the user under the action's title that the device is not
    // connected, when it is not: every button of the page says why it cannot run.
    enum class Offline { NothingSent, NothingSaved };
    bool refusedOffline(const char *englishTitle, const char *chineseTitle, Offline what = Offline::NothingSent);
    void warnReadError();
    void warnNotWritten(const QStringList &items);

    // Asks for the program's name and waits for the reply; false when none came.
    bool readNameOf(int program);
    // Reads programs 1 to 15 for a file, an empty slot as zeros; false when a name reply or
    // a program could not be had.
    bool readStoredPrograms(int progressStep, ProgramFileContents &contents);
    // Writes the used images as programs 1 to 15 and deletes the others; the programs
    // that were not written.
    QStringList downloadPrograms(const QList<ProgramImage> &images, int progressStep);
    // False, after telling the user, when the file cannot be read or is no such file.
    bool loadFile(const QString &path, ProgramFileKind kind, ProgramFileContents &contents);
    bool saveFile(const QString &path, const QByteArray &bytes);
    // Whether a setup file's code tables are to be sent: true when they pass the checks of
    // the system setup page's own writes, else the user's answer to a question that names
    // each table that fails and why.
    bool fileTablesAccepted(const CodeTable &irTable, const CodeTable &rs232Table);
    static QString tableName(CodeTableKind kind, bool chinese);
    // Sends a code table and waits for its end; true only when the device acknowledged it.
    bool writeCodeTable(int writtenEvent, const std::uint8_t *table);

    Ui::FormProg *ui;
    std::array<ProgramImage, PROGRAM_COUNT> programBuffers{};
    std::array<std::array<unsigned char, PROGRAM_PAGE_COUNT>, PROGRAM_COUNT> pageReceived{};
    std::array<unsigned char, PROGRAM_COUNT> programFlags{};
    // Name replies taken per program: a procedure tells a reply from a flag left over.
    std::array<int, PROGRAM_COUNT> nameReplies{};
    // Code table writes ended, per table, and how the last one ended: a setup download
    // waits for the end of its own write.
    struct TableWrites
    {
        int ended = 0;
        bool lastAcknowledged = false;
    };
    TableWrites irTableWrites;
    TableWrites rs232TableWrites;
    unsigned char pageWriteAck = 0;
    unsigned char chineseUi = 0;
    std::array<QString, PROGRAM_COUNT> programNames;
    // The program being recalled (1 to 15) from the start of the recall to its end, else
    // NO_RECALL. While it is set only that program is taken into the image.
    int recallMark = NO_RECALL;
    // Set when the recalled program was taken into the image with good check bytes.
    bool recallLoaded = false;
    // The program a read is waiting for, else NOT_READING: only a read that still waits
    // may put a program into the image.
    int readingProgram = NOT_READING;
    bool readTaken = false;
    QProgressDialog *progress = nullptr;
    FormMainVol *spareMainVol = nullptr;
    // One list procedure at a time: a key press during the waits of one must not start
    // another on the same buffers.
    bool procedureRunning = false;
};
