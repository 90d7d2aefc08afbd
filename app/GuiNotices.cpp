#include "app/GuiNotices.h"

#include "app/CNOVARIK.h"
#include "app/UserNotice.h"

#include <QDebug>
#include <QMessageBox>

void installGuiNoticeHandler()
{
    setUserNoticeHandler([](NoticeKind kind, const QString &title, const QString &text) {
        // Once the window has closed a box would stand alone and hold the close up.
        if (appObject && appObject->windowClosed()) {
            qDebug().noquote() << title << text;
            return;
        }
        if (kind == NoticeKind::Warning)
            QMessageBox::warning(nullptr, title, text);
        else
            QMessageBox::information(nullptr, title, text);
    });
}
