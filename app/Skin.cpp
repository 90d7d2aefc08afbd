#include "app/Skin.h"

#include <QFile>
#include <QWidget>

void applySkin(QWidget *window)
{
    QFile style(QStringLiteral(":/stylesheet/styleSheet.txt"));
    if (style.open(QIODevice::ReadOnly))
        window->setStyleSheet(QString::fromUtf8(style.readAll()));
}
