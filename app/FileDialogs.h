#pragma once

#include <QString>

class QWidget;

enum class FileDialogMode { Open, Save };

// Every file dialog of the program: Qt's own open or save dialog, with an empty caption
// and start folder. The save dialog gives a name typed without an extension the chosen
// filter's extension itself, so that its question before replacing a file is asked about
// the file that is then written. The answer is the chosen path, empty when cancelled.
QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters);

// The first extension a filter names, without its dot ("All data File (*.adf)" gives
// "adf"), or none.
QString filterSuffix(const QString &filter);
