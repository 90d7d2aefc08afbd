#include "pages/setup/Dialogsec.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/FileDialogs.h"
#include "app/UiText.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/RegularFile.h"

#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int BUSY = 100;
constexpr int NOT_BUSY = 0;
constexpr unsigned QUEUE_SETTLE_MS = 50;

// Only the brightest greys count as light: the logo is drawn dark on white.
constexpr int LIGHTEST_DARK_GREY = 252;

// Blanks, not ";": Qt's file dialog takes a ";"-joined list as one pattern that matches no file.
const char *const FILTER_ENGLISH = "single program File (*.bmp *.jpg *.png *.JPEG)";
const char *const FILTER_CHINESE = "打开图形文件 (*.bmp *.jpg *.png *.JPEG)";

const char *const LOGO_TITLE = "LOGO";
const char *const SET_OK_TEXT = "Set OK!          ";

int greyOf(QRgb colour)
{
    return (11 * qRed(colour) + 16 * qGreen(colour) + 5 * qBlue(colour)) / 32;
}

} // namespace

Dialogsec::PictureRead Dialogsec::readPicture(const QString &fileName)
{
    PictureRead read;
    QFile file(fileName);
    read.error = openRegularFile(file);
    if (!read.error.isEmpty())
        return read;
    // The content decides the format, whatever the name says; the picture is taken as
    // stored, without turning it by what its metadata asks.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    read.picture = reader.read();
    if (read.picture.isNull())
        read.error = reader.errorString();
    return read;
}

Dialogsec::LogoBitmap Dialogsec::convertPicture(const QImage &picture)
{
    // 8-bit colours as stored: palettes resolved, premultiplied pixels taken back to their
    // own colour, alpha left out of the grey.
    const int width = std::min(picture.width(), LOGO_WIDTH);
    const int height = std::min(picture.height(), LOGO_HEIGHT);
    const QImage pixels = picture.copy(0, 0, width, height).convertToFormat(QImage::Format_ARGB32);

    LogoBitmap bitmap{};
    unsigned bitIndex = 0;
    for (int band = 0; band < LOGO_HEIGHT / 8; ++band) {
        for (int x = 0; x < LOGO_WIDTH; ++x) {
            for (int k = 0; k < 8; ++k) {
                const int y = 8 * band + 7 - k;
                bool dark = true;
                if (x < width && y < height)
                    dark = greyOf(reinterpret_cast<const QRgb *>(pixels.constScanLine(y))[x]) <= LIGHTEST_DARK_GREY;
                setLogoBit(bitmap, bitIndex++, dark);
            }
        }
    }
    return bitmap;
}

void Dialogsec::setLogoBit(LogoBitmap &bitmap, unsigned bitIndex, bool dark)
{
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (bitIndex % 8));
    unsigned char &byte = bitmap[bitIndex / 8];
    byte = static_cast<unsigned char>(dark ? byte | mask : byte & ~mask);
}

Dialogsec::Dialogsec(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    appObject->m_device->attach(this);
    connect(this, &Dialogsec::notifyRefresh, this, &Dialogsec::onRefresh);
    logoAcks.fill(false);
    logoBitmap.fill(0);
    logoUploadPending = false;
    // The form is built with its Chinese texts; an English editor switches on the first tick.
    languageFlag = 1;
}

Dialogsec::~Dialogsec()
{
    // The page host takes the dialog off the model before deleting it; a dialog deleted
    // by anyone else must not stay on the model's list.
    appObject->m_device->detach(this);
}

void Dialogsec::refresh(int cmd, int arg1, int arg2)
{
    // Page acknowledgements arrive here on the protocol worker.
    emit notifyRefresh(cmd, arg1, arg2);
}

void Dialogsec::timeOut()
{
    const unsigned char chinese = appObject->m_device->isChineseUi() ? 1 : 0;
    if (chinese != languageFlag) {
        languageFlag = chinese;
        retranslate();
    }
}

void Dialogsec::retranslate()
{
    const bool chinese = languageFlag != 0;
    btnfileopen->setText(uiText(chinese, "Open file", "打开文件"));
    btnOkk->setText(uiText(chinese, "Change", "修改"));
    btnCancell->setText(uiText(chinese, "Close", "关闭"));
}

void Dialogsec::startAfresh()
{
    if (isUploadOutstanding())
        return;
    logoBitmap.fill(0);
    logoAcks.fill(false);
    label_6->clear();
}

void Dialogsec::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    case EV_LOGO_PAGE_ACK: {
        const bool acknowledged = arg2 == WRITE_ACKNOWLEDGED;
        takeAcknowledgement(arg1, acknowledged);
        if (logoUploadPending)
            pageFinished(acknowledged);
        break;
    }
    case EV_DISCONNECTED:
        // Pages still queued were dropped with the link: no event will end them.
        if (logoUploadPending)
            endUpload(LOGO_PAGE_COUNT - (pagesFinished - pagesFailed));
        break;
    default:
        break;
    }
}

void Dialogsec::takeAcknowledgement(int replyByte, bool acknowledged)
{
    if (!acknowledged)
        return;
    if (replyByte >= 0 && replyByte < ACK_MARKS)
        logoAcks[static_cast<std::size_t>(replyByte)] = true;
    if (std::all_of(logoAcks.begin(), logoAcks.begin() + ACK_MARKS_NEEDED, [](bool mark) { return mark; })) {
        logoAcks.fill(false);
        if (logoUploadPending)
            acknowledgementComplete = true;
    }
}

void Dialogsec::pageFinished(bool acknowledged)
{
    ++pagesFinished;
    if (!acknowledged)
        ++pagesFailed;
    if (pagesFinished >= LOGO_PAGE_COUNT)
        endUpload(pagesFailed);
}

void Dialogsec::endUpload(int failedPages)
{
    logoUploadPending = false;
    if (failedPages > 0) {
        verdict = Verdict::NotSet;
        verdictFailedPages = failedPages;
    } else if (acknowledgementComplete) {
        verdict = Verdict::SetOk;
    } else {
        // Every page was answered, but not with the bytes that confirm a logo.
        qDebug().noquote() << "logo pages answered without confirmation";
        verdict = Verdict::None;
    }
    if (!queueingPages)
        showVerdict();
}

void Dialogsec::showVerdict()
{
    const Verdict shown = verdict;
    verdict = Verdict::None;
    // The window has closed: the upload's outcome is nobody's news.
    if (appObject->windowClosed())
        return;
    const bool chinese = appObject->m_device->isChineseUi();
    if (shown == Verdict::SetOk) {
        QMessageBox::information(this, QString::fromUtf8(LOGO_TITLE), QString::fromUtf8(SET_OK_TEXT), QMessageBox::Ok);
    } else if (shown == Verdict::NotSet) {
        QMessageBox::warning(this, QString::fromUtf8(LOGO_TITLE),
                             uiText(chinese, "The logo was not set: %1 of 16 pages were not acknowledged.",
                                    "LOGO未设置：16页中有%1页设备未确认。")
                                 .arg(verdictFailedPages),
                             QMessageBox::Ok);
    }
}

void Dialogsec::warnOffline()
{
    const bool chinese = appObject->m_device->isChineseUi();
    QMessageBox::warning(this, QString::fromUtf8(LOGO_TITLE), notConnectedText(chinese), QMessageBox::Ok);
}

void Dialogsec::on_btnfileopen_clicked()
{
    IDEVICE *device = appObject->m_device;
    const QString filter = QString::fromUtf8(device->isChineseUi() ? FILTER_CHINESE : FILTER_ENGLISH);
    const QString fileName = askFileName(this, FileDialogMode::Open, filter);
    if (fileName.isEmpty())
        return;

    const PictureRead read = readPicture(fileName);
    if (!read.ok()) {
        // Both at once: a file name holding "%2" must not take the reason's place.
        QMessageBox::warning(this, QStringLiteral("Read File"),
                             QStringLiteral("Cannot read file %1: %2.").arg(fileName, read.error), QMessageBox::Ok);
        return;
    }
    logoBitmap = convertPicture(read.picture);
    label_6->setPixmap(QPixmap::fromImage(read.picture));
}

void Dialogsec::on_btnOkk_clicked()
{
    // One upload at a time: its marks and its verdict are its own.
    if (isUploadOutstanding())
        return;
    IDEVICE *device = appObject->m_device;
    if (!device->isOnline()) {
        warnOffline();
        return;
    }

    logoAcks.fill(false);
    queueingPages = true;
    device->setBusyState(BUSY);
    delayMs(QUEUE_SETTLE_MS);
    // A window closed during the wait wants no logo sent.
    if (appObject->windowClosed()) {
        queueingPages = false;
        device->setBusyState(NOT_BUSY);
        return;
    }
    // The link can go during the wait; an upload begun offline would never end.
    if (!device->isOnline()) {
        queueingPages = false;
        device->setBusyState(NOT_BUSY);
        warnOffline();
        return;
    }

    logoUploadPending = true;
    pagesFinished = 0;
    pagesFailed = 0;
    acknowledgementComplete = false;
    verdict = Verdict::None;
    for (int page = 0; page < LOGO_PAGE_COUNT; ++page) {
        if (device->isOnline())
            device->sendLogoPage(static_cast<unsigned char>(page), logoBitmap.data() + page * LOGO_PAGE_BYTES);
        else
            pageFinished(false); // dropped by the command layer: no event will end it
    }
    delayMs(QUEUE_SETTLE_MS);
    device->setBusyState(NOT_BUSY);
    queueingPages = false;
    showVerdict();
}

void Dialogsec::on_btnCancell_clicked()
{
    close();
}
