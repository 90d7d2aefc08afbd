#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

FileDialogHandler &handler()
{
    static FileDialogHandler current;
    return current;
}

} // namespace

void setFileDialogHandler(FileDialogHandler replacement)
{
    handler() = std::move(replacement);
}

QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters)
{
    FileChoice choice;
    if (handler()) {
        choice = handler()(mode, filters);
    } else if (mode == FileDialogMode::Open) {
        choice.path = QFileDialog::getOpenFileName(parent, QString(), QString(), filters, &choice.filter);
    } else {
        choice.path = QFileDialog::getSaveFileName(parent, QString(), QString(), filters, &choice.filter);
    }
    if (choice.path.isEmpty() || mode == FileDialogMode::Open)
        return choice.path;
    // The chosen filter, or the first one when none was reported.
    const QString filter = choice.filter.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0) : choice.filter;
    const QString suffix = filterSuffix(filter);
    if (suffix.isEmpty())
        return choice.path;
    // A name typed with the extension of another filter of the same dialog keeps it: the
    // kind of file is read from the name.
    for (const QString &offered : filters.split(QStringLiteral(";;")))
        if (const QString other = filterSuffix(offered);
            !other.isEmpty() && choice.path.endsWith(other, Qt::CaseInsensitive))
            return choice.path;
    return choice.path + suffix;
}
