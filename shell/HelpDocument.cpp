/*
 * Checks the path first and only then asks the desktop to open it as a local file URL.
 */
#include "shell/HelpDocument.h"

#include "app/UiText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

void openHelpDocument(QWidget *parent, const QString &path, bool chinese)
{
    // isFile is false for a folder as well as for nothing at all, so both cases get the box.
    if (!QFileInfo(path).isFile()) {
        QMessageBox::information(parent, uiText(chinese, "Help", "帮助"),
                                 uiText(chinese, "The help file was not found:", "没有找到帮助文件：") +
                                     QLatin1Char('\n') + QDir::toNativeSeparators(path),
                                 QMessageBox::Ok);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
