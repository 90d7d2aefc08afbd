#pragma once

#include "device/CodeTableCheck.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// A code table file ("*.rcq" for the IR table, "*.rxq" for the RS232 table) is the
// table's 70 bytes, row 0 first, with no header: files of either kind are alike.
namespace CodeTableFile {

constexpr qint64 FILE_SIZE = CODE_TABLE_SIZE;

QByteArray bytesOf(const CodeTable &table);

// Takes a table from an open device only when it holds exactly a table's bytes; a short
// or long file is no table, and `table` is then left as it was.
bool read(QIODevice &device, CodeTable &table);

// Loads the file into `table`. On failure answers the message for the user and leaves
// `table` as it was; an empty answer means the table was loaded.
QString load(const QString &path, CodeTable &table);

// Writes the table through a temporary file that replaces `path` only once it is
// complete, so a failed save leaves an earlier file as it was. An empty answer means the
// file was written; otherwise the message for the user.
QString save(const QString &path, const CodeTable &table);

} // namespace CodeTableFile
