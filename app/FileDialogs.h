#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class FileDialogMode { Open, Save };

// What the user chose in a file dialog: the path (empty when cancelled) and the filter
// that was selected.
struct FileChoice
{
    QString path;
    QString filter;
};

// Every file dialog of the program pages goes through here, so that tests can stand in
// for the user: a handler replaces the dialog until it is reset with an empty one.
using FileDialogHandler = std::function<FileChoice(FileDialogMode, const QString &filters)>;
void setFileDialogHandler(FileDialogHandler handler);

// Runs the open or save dialog with an empty caption and start folder. A saved name that
// lacks the extension of the chosen filter gets it: the save dialog adds none.
QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters);

// The first extension a filter names ("All data File (*.adf)" gives ".adf"), or none.
QString filterSuffix(const QString &filter);
