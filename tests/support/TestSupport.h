#pragma once

// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>

// Writes the bytes as the whole file; false when that could not be done.
bool writeWholeFile(const QString &path, const QByteArray &bytes);
// The bytes of the file, or none when it cannot be read.
QByteArray wholeFile(const QString &path);

// A closed main window ends the application's event loop, and Qt then lets no wait run
// until that loop is started again, as the next start of the program starts it. Runs it
// once, from outside any event loop, so that what a test does after a close waits again.
void runEventLoopAgain();
