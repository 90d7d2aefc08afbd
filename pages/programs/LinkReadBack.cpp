#include "pages/programs/LinkReadBack.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/PagePointers.h"
#include "app/SendPendingAtOnce.h"
#include "app/UiText.h"
#include "device/IDEVICE.h"
#include "pages/programs/FormProg.h"

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

constexpr int PROGRESS_READING = 30;
constexpr int PROGRESS_STEP_FIRST = 35;
constexpr int PROGRESS_STEP_LAST = 90;
constexpr int PROGRESS_STEP = 5;
constexpr int PROGRESS_DONE = 100;

void warnReadBackFailed(QWidget *boxParent)
{
    // Shown once the tick is over: a box run inside the tick would hold back the tick of
    // every page while it is open.
    QTimer::singleShot(0, boxParent, [parent = QPointer<QWidget>(boxParent)] {
        // The window may have closed since the read failed.
        if (appObject->windowClosed())
            return;
        const bool zh = appObject->m_device->isChineseUi();
        QMessageBox::warning(parent, uiText(zh, "Error", "错误"),
                             uiText(zh,
                                    "The linked channel data could not be read back from the device. The pages "
                                    "still show the values from before the link.",
                                    "无法从机器读回链接后的通道数据，页面显示的仍是链接前的参数。"),
                             QMessageBox::Ok);
    });
}

} // namespace

void readBackLinkedProgram(QProgressDialog &progress, QWidget *boxParent)
{
    // Only the program page takes a program in; a page shown without it has no pages to
    // reload.
    if (!pageFormProg)
        return;
    // The program read back replaces what the pages show: what they hold pending, set
    // since the link was clicked or during its wait, goes first, or the reload would undo it.
    sendPendingBeforeReadBack();
    const bool zh = appObject->m_device->isChineseUi();
    progress.setLabelText(uiText(zh, "Link Channel Data...", "链接通道数据..."));
    progress.setWindowTitle(uiText(zh, "Linking", "链接中"));
    progress.setWindowFlags(Qt::ToolTip);
    progress.setValue(PROGRESS_READING);

    // The reads stay quiet: one failure is reported below, once, with what it means here.
    bool arrived = pageFormProg->readProgramFromDevice(FormProg::CURRENT_PROGRAM, false);
    if (!arrived)
        arrived = pageFormProg->readProgramFromDevice(FormProg::CURRENT_PROGRAM, false);
    // A program with wrong check bytes is kept out of the pages: they show the channels
    // from before the link just as when pages are missing.
    if (!arrived || !pageFormProg->readTookProgram()) {
        // Running on to 100 % would tell the user the pages show the linked channels.
        progress.reset();
        // A lost link has been reported already; a closed window tells nothing.
        if (appObject->m_device->isOnline() >= 1 && !appObject->windowClosed())
            warnReadBackFailed(boxParent);
        return;
    }

    for (int value = PROGRESS_STEP_FIRST; value <= PROGRESS_STEP_LAST; value += PROGRESS_STEP) {
        delayMs(2);
        progress.setValue(value);
    }
    delayMs(10);
    progress.setValue(PROGRESS_DONE);
}
