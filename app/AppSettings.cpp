/*
 * Keeps two preferences through QSettings: the interface language in an INI file opened by name,
 * and the link mode in the platform's per-user settings under fixed organisation and application
 * names.
 */
#include "app/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
const char *const kConfigFile = "UserConfig.ini";
const char *const kLanguageKey = "Langue";
} // namespace

namespace AppSettings {

bool readChineseUi()
{
    if (QFile::exists(QDir::currentPath() + QStringLiteral("/UserConfig.ini"))) {
        QSettings settings(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
        // Any value except exactly "en" counts as Chinese: "chs" gives true, and so does a missing
        // key, whose empty string differs from "en".
        return settings.value(QString::fromLatin1(kLanguageKey)).toString() != QStringLiteral("en");
    }
    // With no file yet, writing English creates it, so the next start finds the file and reads
    // "en".
    writeChineseUi(false);
    return false;
}

void writeChineseUi(bool chinese)
{
    QSettings settings(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kLanguageKey), chinese ? QStringLiteral("chs") : QStringLiteral("en"));
    settings.sync();
}

void writeConnectMode(int mode)
{
    QSettings settings(QStringLiteral("velmora"), QStringLiteral("Connectmode"));
    settings.setValue(QStringLiteral("Connectmode"), mode);
}

int readConnectMode()
{
    QSettings settings(QStringLiteral("velmora"), QStringLiteral("Connectmode"));
    return settings.value(QStringLiteral("Connectmode"), -1).toInt();
}

} // namespace AppSettings
