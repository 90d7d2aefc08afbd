#include "app/FileDialogs.h"
#include "app/FileDialogSize.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// A saved name takes an extension of the filter chosen when it is accepted, however the
// filter was chosen. Qt's default suffix would not do: it is added only to a name without
// any dot, so "live 1.5" or "live.bak" would be written as typed, and the program would
// take such a name for another kind of file than the one chosen.
class FileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (acceptMode() == QFileDialog::AcceptSave)
            addFilterSuffix();
        QFileDialog::accept();
    }

private:
    void addFilterSuffix()
    {
        const QStringList files = selectedFiles();
        auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (files.size() != 1 || !nameEdit || QFileInfo(files.first()).isDir())
            return;
        const QString path = withFilterSuffix(files.first(), nameFilters(), selectedNameFilter());
        if (path == files.first())
            return;
        // Qt's own accept reads the name box and asks before replacing the file it names.
        const QFileInfo info(path);
        nameEdit->setText(info.absolutePath() == directory().absolutePath() ? info.fileName() : path);
    }
};

} // namespace

QStringList filterSuffixes(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QStringList suffixes;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(filter))
        suffixes << match.captured(1);
    return suffixes;
}

QString withFilterSuffix(const QString &path, const QStringList &offered, const QString &chosen)
{
    const QStringList suffixes = filterSuffixes(chosen);
    if (suffixes.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    for (const QString &filter : offered)
        for (const QString &suffix : filterSuffixes(filter))
            if (name.size() > suffix.size() + 1 && name.endsWith(QLatin1Char('.') + suffix))
                return path;
    return path + QLatin1Char('.') + suffixes.first();
}

QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters)
{
    FileDialog dialog(parent, QString(), QString(), filters);
    openWideEnough(dialog);
    // Qt's own dialog asks before replacing the file with the extension it added; a
    // platform dialog asks about the name as typed, if at all. The open dialogs look alike.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
