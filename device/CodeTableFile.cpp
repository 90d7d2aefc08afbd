#include "device/CodeTableFile.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>

namespace {

QString readFailure(const QString &path, const QString &reason)
{
    // Both at once: a file name holding "%2" must not take the reason's place.
    return QStringLiteral("Cannot read file %1: %2.").arg(path, reason);
}

QString writeFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write file %1: %2.").arg(path, reason);
}

} // namespace

namespace CodeTableFile {

QByteArray bytesOf(const CodeTable &table)
{
    return QByteArray(reinterpret_cast<const char *>(table.data()), static_cast<qsizetype>(table.size()));
}

bool read(QIODevice &device, CodeTable &table)
{
    // One byte more than a table tells a long file from a table without trusting a size
    // that a pipe or a special file does not have.
    const QByteArray bytes = device.read(FILE_SIZE + 1);
    if (bytes.size() != FILE_SIZE)
        return false;
    std::copy_n(reinterpret_cast<const std::uint8_t *>(bytes.constData()), table.size(), table.begin());
    return true;
}

QString load(const QString &path, CodeTable &table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(path, file.errorString());
    CodeTable loaded{};
    if (!read(file, loaded)) {
        if (file.error() != QFileDevice::NoError)
            return readFailure(path, file.errorString());
        return readFailure(path, QStringLiteral("not a %1-byte code table").arg(FILE_SIZE));
    }
    table = loaded;
    return {};
}

QString save(const QString &path, const CodeTable &table)
{
    QSaveFile file(path);
    // Unbuffered: a buffered save file flushes at the commit, where a write cut short (a
    // full disk) goes unnoticed and the commit puts the cut table in place of the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailure(path, file.errorString());
    const QByteArray bytes = bytesOf(table);
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    if (written != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the table was not written whole");
        file.cancelWriting();
        return writeFailure(path, reason);
    }
    if (!file.commit())
        return writeFailure(path, file.errorString());
    return {};
}

QString withSuffix(const QString &path, const QString &suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

} // namespace CodeTableFile
