#pragma once

// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>

// Writes the bytes as the whole file; false when that could not be done.
bool writeWholeFile(const QString &path, const QByteArray &bytes);
// The bytes of the file, or none when it cannot be read.
QByteArray wholeFile(const QString &path);
