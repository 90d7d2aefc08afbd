#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// A saved name takes the extension of the filter chosen when it is accepted, however the
// filter was chosen.
class FileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (acceptMode() == QFileDialog::AcceptSave)
            setDefaultSuffix(filterSuffix(selectedNameFilter()));
        QFileDialog::accept();
    }
};

} // namespace

QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters)
{
    FileDialog dialog(parent, QString(), QString(), filters);
    // Qt's own dialog asks before replacing the file with the extension it added; a
    // platform dialog asks about the name as typed, if at all. The open dialogs look alike.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
