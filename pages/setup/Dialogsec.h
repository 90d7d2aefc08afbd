#pragma once

#include "shell/IDISPWIDGET.h"
#include "ui_Dialogsec.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>

// The service dialog: turns a picture into the device's 128 x 64 one-bit boot logo,
// previews the picture and uploads the logo as 16 pages of 64 bytes. It stays attached
// to the model while it exists, shown or not, and judges each upload once all its pages
// have finished.
class Dialogsec : public QDialog, public Ui::Dialogsec, public IDISPWIDGET
{
    Q_OBJECT

public:
    static constexpr int LOGO_WIDTH = 128;
    static constexpr int LOGO_HEIGHT = 64;
    static constexpr int LOGO_BYTES = LOGO_WIDTH * LOGO_HEIGHT / 8;
    static constexpr int LOGO_PAGE_BYTES = 64;
    static constexpr int LOGO_PAGE_COUNT = LOGO_BYTES / LOGO_PAGE_BYTES;

    using LogoBitmap = std::array<unsigned char, LOGO_BYTES>;

    // A picture file decoded by its content, or the reason it could not be: the system's
    // text when the file does not open, the image reader's when it does not decode.
    struct PictureRead
    {
        QImage picture;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    static PictureRead readPicture(const QString &fileName);
    // The device's boot logo of a picture: byte 128 * (y / 8) + x holds point (x, y) in
    // bit y % 8, 1 for a dark point. Points outside the picture are dark.
    static LogoBitmap convertPicture(const QImage &picture);

    explicit Dialogsec(QWidget *parent = nullptr);
    ~Dialogsec() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // A new opening starts as a new dialog would, unless an upload is still outstanding:
    // its pages and its judgement belong to the picture it was made from.
    void startAfresh();
    void retranslate();

    const LogoBitmap &currentLogo() const { return logoBitmap; }
    bool isUploadOutstanding() const { return logoUploadPending || queueingPages; }

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);

private slots:
    void on_btnfileopen_clicked();
    void on_btnOkk_clicked();
    void on_btnCancell_clicked();

private:
    static constexpr int ACK_MARKS = 10;
    // Reply bytes 0 to 8 make a complete acknowledgement; mark 9 is kept but not asked for.
    static constexpr int ACK_MARKS_NEEDED = 9;

    enum class Verdict { None, SetOk, NotSet };

    static void setLogoBit(LogoBitmap &bitmap, unsigned bitIndex, bool dark);
    void takeAcknowledgement(int replyByte, bool acknowledged);
    void pageFinished(bool acknowledged);
    void endUpload(int failedPages);
    void showVerdict();
    void warnOffline();

    LogoBitmap logoBitmap{};
    std::array<bool, ACK_MARKS> logoAcks{};
    bool logoUploadPending = false;
    unsigned char languageFlag = 1;

    // The upload in hand: its pages that have finished and those of them that failed,
    // and whether the device's reply bytes completed the acknowledgement meanwhile.
    bool queueingPages = false;
    int pagesFinished = 0;
    int pagesFailed = 0;
    bool acknowledgementComplete = false;
    // A verdict reached while the pages were being queued waits for the busy state to
    // end: a message box under a busy editor would not take a mouse click.
    Verdict verdict = Verdict::None;
    int verdictFailedPages = 0;
};
