#include "app/GuiNotices.h"

#include "app/UserNotice.h"

#include <QMessageBox>

void installGuiNoticeHandler()
{
    setUserNoticeHandler([](NoticeKind kind, const QString &title, const QString &text) {
        if (kind == NoticeKind::Warning)
            QMessageBox::warning(nullptr, title, text);
        else
            QMessageBox::information(nullptr, title, text);
    });
}
