#include "device/CodeTableFile.h"

#include "device/AtomicFile.h"
#include "device/RegularFile.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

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
    if (const QString refused = openRegularFile(file); !refused.isEmpty())
        return cannotReadText(path, refused);
    CodeTable loaded{};
    if (!read(file, loaded)) {
        if (file.error() != QFileDevice::NoError)
            return cannotReadText(path, file.errorString());
        return cannotReadText(path, QStringLiteral("not a %1-byte code table").arg(FILE_SIZE));
    }
    table = loaded;
    return {};
}

QString save(const QString &path, const CodeTable &table)
{
    const QString reason = writeFileAtomically(path, bytesOf(table));
    return reason.isEmpty() ? QString() : cannotWriteText(path, reason);
}

} // namespace CodeTableFile
