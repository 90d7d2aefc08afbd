#include "device/AtomicFile.h"

#include <QSaveFile>

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered: a buffered save file writes at the commit, where a write cut short (a full
    // disk, a size limit) goes unnoticed and the commit would put the cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    if (written != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the file was not written whole");
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the file was not written whole") : reason;
    }
    if (!file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("the file could not be replaced") : file.errorString();
    return {};
}

QString cannotWriteText(const QString &path, const QString &reason)
{
    // Both at once: a file name holding "%2" must not take the reason's place.
    return QStringLiteral("Cannot write file %1: %2.").arg(path, reason);
}

QString cannotReadText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read file %1: %2.").arg(path, reason);
}
