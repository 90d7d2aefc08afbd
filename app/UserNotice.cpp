/*
 * Passes user notices to one handler that any thread may set or replace, guarded by a mutex;
 * without a handler or an application object, the title and text go to the debug output instead.
 */
#include "app/UserNotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex handlerLock;
UserNoticeHandler currentHandler;
} // namespace

void setUserNoticeHandler(UserNoticeHandler handler)
{
    QMutexLocker lock(&handlerLock);
    currentHandler = std::move(handler);
}

void showUserNotice(NoticeKind kind, const QString &title, const QString &text)
{
    // The handler is copied under the lock, so the call below runs without holding it and a later
    // set does not change which handler gets this notice.
    UserNoticeHandler handler;
    {
        QMutexLocker lock(&handlerLock);
        handler = currentHandler;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!handler || !app) {
        qDebug().noquote() << title << text;
        return;
    }
    // Runs at once on the GUI thread, queued from any other.
    QMetaObject::invokeMethod(app, [handler, kind, title, text] { handler(kind, title, text); }, Qt::AutoConnection);
}
