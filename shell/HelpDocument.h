#pragma once

#include <QString>

class QWidget;

// Opens a help document beside the program with the desktop's program for its type. The
// documents are not part of the program: one that is not there would open nothing at all,
// so a box names the file that was looked for instead.
void openHelpDocument(QWidget *parent, const QString &path, bool chinese);
