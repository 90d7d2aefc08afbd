/*
 * Finds which editor page a control sits on by walking up its parents and matching their class
 * names against a fixed list, and drives the channel bar and model as a user would. showChannel
 * selects the channel, announces the show-page and volume events, then runs pending events so the
 * pages redraw before it returns. The aux-mode helpers trigger the bar action whose text matches
 * exactly.
 */
#include "support/PageControls.h"

#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "shell/FormChTool.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

namespace {

// The pages and dialogs of the editor that hold edits of their own.
const QStringList kPageClasses = {
    QStringLiteral("Form3Vol"),          QStringLiteral("FormMainParams"),  QStringLiteral("FormMainVol"),
    QStringLiteral("FormMikeParams"),    QStringLiteral("FormMikeEffect"),  QStringLiteral("CWidgetOutChannel"),
    QStringLiteral("FormCenterParams"),  QStringLiteral("FormCinemaVol"),   QStringLiteral("FormSubParams"),
    QStringLiteral("Formdelaycompress"), QStringLiteral("FormDeviceSetup"), QStringLiteral("FormSystemSetup"),
    QStringLiteral("AuxDialog"),         QStringLiteral("FormChTool"),
};

// Searches every QAction child of the bar, not only the visible menu; the first exact text match
// is triggered and any later duplicate is ignored.
bool chooseAuxMode(FormChTool *channelBar, const QString &modeText)
{
    for (QAction *action : channelBar->findChildren<QAction *>()) {
        if (action->text() == modeText) {
            action->trigger();
            return true;
        }
    }
    return false;
}

} // namespace

QWidget *pageOf(const QWidget *control)
{
    // Starts at the parent, so a control that is itself a page reports the page around it, if
    // there is one.
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
        if (kPageClasses.contains(QString::fromLatin1(up->metaObject()->className())))
            return up;
    return nullptr;
}

QString pageKey(const QWidget *control)
{
    const QWidget *page = pageOf(control);
    if (!page)
        return control->objectName();
    return QString::fromLatin1(page->metaObject()->className()) + QLatin1Char('.') + control->objectName();
}

void showChannel(IDEVICE *model, int channel)
{
    model->selectChannel(channel);
    model->notifyRefresh(EV_SHOW_PAGE, channel, 0);
    model->notifyRefresh(EV_VOLUMES_CHANGED, channel, 0);
    QCoreApplication::processEvents();
}

bool chooseSurroundPair(FormChTool *channelBar)
{
    return chooseAuxMode(channelBar, QStringLiteral("StereoSurround"));
}

bool chooseCentreAndSubwoofer(FormChTool *channelBar)
{
    return chooseAuxMode(channelBar, QStringLiteral("Center+Subwoofer"));
}
