#pragma once

#include <QString>
#include <QStringList>

class QWidget;

enum class FileDialogMode { Open, Save };

// Every file dialog of the program: Qt's own open or save dialog, with an empty caption
// and start folder. The save dialog gives a name that ends in none of the offered filters'
// extensions the chosen filter's first extension itself, so that its question before
// replacing a file is asked about the file that is then written. The answer is the chosen
// path, empty when cancelled.
QString askFileName(QWidget *parent, FileDialogMode mode, const QString &filters);

// The extensions a filter names, without their dots, in the filter's order ("single
// program File (*.sgd)" gives "sgd"); none for a filter without "*.ext" patterns.
QStringList filterSuffixes(const QString &filter);

// A saved path as the dialog's filters want it: unchanged when its name ends in an
// extension of one of the offered filters (the user typed the kind of file wanted), else
// with the chosen filter's first extension added. Extensions compare as written: the
// program tells a file's kind from its name the same way.
QString withFilterSuffix(const QString &path, const QStringList &offered, const QString &chosen);
