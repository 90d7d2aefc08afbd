#include "app/AppSettings.h"
#include "app/CNOVARIK.h"
#include "app/Fonts.h"
#include "app/GuiNotices.h"
#include "app/PagePointers.h"
#include "app/SingleInstance.h"
#include "app/Skin.h"
#include "app/ToolkitLanguage.h"
#include "app/UiText.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/IPROTOCOL.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QScreen>

// The emulated editor reads its own options first and then runs the editor through this
// function under another name.
#ifndef ORVEX_EDITOR_MAIN
#define ORVEX_EDITOR_MAIN main
#endif

int ORVEX_EDITOR_MAIN(int argc, char *argv[])
{
    Q_INIT_RESOURCE(orvex);

    appObject = new CNOVARIK;
    IDEVICE *device = appObject->m_device;
    device->setChineseUi(AppSettings::readChineseUi());

    auto *app = new QApplication(argc, argv);
    // Before the first box, whose buttons are Qt's.
    applyToolkitLanguage(device->isChineseUi());
    installFontSubstitutions();
    installGuiNoticeHandler();

    UnusableLock unusable;
    if (checkSingleInstance(&unusable) == -1) {
        const bool chinese = device->isChineseUi();
        const QString title = chinese ? QStringLiteral("提示") : QStringLiteral("Message");
        QString text = chinese ? QStringLiteral("程序已经运行！") : QStringLiteral("The Process Is Running!");
        // No lock file could be used at all: that is no running instance, and the user
        // needs the file and the reason to mend it.
        if (!unusable.path.isEmpty()) {
            text = uiText(chinese, "The lock file that guards against a second start cannot be used:",
                          "无法使用防止重复启动的锁文件：") +
                   QLatin1Char('\n') + unusable.path;
            if (!unusable.reason.isEmpty())
                text += QLatin1Char('\n') + unusable.reason;
        }
        // Without a display nobody could press OK and this process would never end.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            qWarning().noquote() << title << text;
        else
            QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
        delete app;
        return -1;
    }

    // Every page attaches itself to the model while the page host builds it. The skin is
    // in place before the pages are: each widget is polished once, as it is first shown.
    auto *window = new CMainWindow(nullptr, skinStyleSheet());
    recordPagePointers(window->widget);

    device->notifyRefresh(EV_SET_PAGE_TYPE, 2, 0);
    device->notifyRefresh(EV_STARTED, 0, 0);
    device->selectBand(14);
    device->notifyRefresh(EV_NULL, 0, 0);

    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window->geometry();
    window->move(desktop.x() + (desktop.width() - frame.width()) / 2,
                 desktop.y() + (desktop.height() - frame.height()) / 2);

    window->show();

    if (auto *micA = pageFormChTool->findChild<QAbstractButton *>(QStringLiteral("btnmike")))
        micA->setChecked(true);
    pageFormChTool->selectChannel(CH_MIC_A);

    appObject->m_protocol->setLinkMode(LINK_USB);
    pageFormToolButton->connectUsb();

    // A close asked for during the start-up connect has ended the window already; the end
    // of the event loop it asked for came before that loop, which starts afresh and would
    // otherwise run for good.
    const int result = window->closeAsked() ? 0 : app->exec();
    delete window;
    delete app;
    // The protocol workers are joined before the process ends: each finishes the command
    // in hand (at most one reply wait) rather than being cut off inside a transfer.
    delete appObject;
    return result;
}
