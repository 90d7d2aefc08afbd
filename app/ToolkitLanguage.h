#pragma once

#include <QString>

// Qt's own texts (file dialogs, message-box buttons, a text box's context menu) follow
// the program's language: Qt's Chinese translation is installed while the program shows
// Chinese and removed while it shows English, at start and on every language switch.
// Without the translation file Qt's texts stay English and nothing is reported. True when
// Qt's texts are now in the language asked for. `folder` replaces Qt's translation folder.
bool applyToolkitLanguage(bool chinese, const QString &folder = QString());
