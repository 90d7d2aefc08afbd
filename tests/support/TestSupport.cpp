/*
 * File read and write helpers, plus a way to run the application's event loop once more.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the open fails or the write returns fewer bytes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray wholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void runEventLoopAgain()
{
    // The queued exit fires once exec starts, so exec returns after one pass.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
