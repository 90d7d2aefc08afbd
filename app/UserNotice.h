#pragma once

#include <QString>
#include <functional>

enum class NoticeKind { Information, Warning };

using UserNoticeHandler = std::function<void(NoticeKind, const QString &title, const QString &text)>;

// Message boxes are shown on the GUI thread only, and never before the application
// object exists: without a handler the text goes to the debug output.
void setUserNoticeHandler(UserNoticeHandler handler);
void showUserNotice(NoticeKind kind, const QString &title, const QString &text);
