#include "app/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Debian ships it in qt6-translations-l10n.
const QLatin1String QT_CHINESE("qtbase_zh_CN");

struct ToolkitTranslation
{
    QTranslator translator;
    QString installedFrom; // empty while not installed
};

ToolkitTranslation &translation()
{
    static ToolkitTranslation instance;
    return instance;
}

} // namespace

bool applyToolkitLanguage(bool chinese, const QString &folder)
{
    if (!QCoreApplication::instance())
        return !chinese;
    ToolkitTranslation &state = translation();
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Every install and removal makes each window re-apply its texts: only a change does.
    if (chinese && state.installedFrom == from)
        return true;
    if (!state.installedFrom.isEmpty()) {
        QCoreApplication::removeTranslator(&state.translator);
        state.installedFrom.clear();
    }
    if (!chinese)
        return true;
    if (!state.translator.load(QT_CHINESE, from) || !QCoreApplication::installTranslator(&state.translator))
        return false;
    state.installedFrom = from;
    return true;
}
