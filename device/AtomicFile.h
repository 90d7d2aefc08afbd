#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes through a temporary file that replaces `path` only once every byte was
// written and the commit succeeded, so a failed save leaves an earlier file byte for byte.
// An empty answer means the file was written; otherwise the system's reason.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

// "Cannot write file %1: %2." and "Cannot read file %1: %2.", the same in both languages.
QString cannotWriteText(const QString &path, const QString &reason);
QString cannotReadText(const QString &path, const QString &reason);
