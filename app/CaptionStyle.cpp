/*
 * Builds the caption font for a language and gives each listed widget that font and a Window
 * palette colour.
 */
#include "app/CaptionStyle.h"

#include <QPalette>
#include <QWidget>

namespace CaptionStyle {

QFont font(bool chinese, int pointSize)
{
    return QFont(chinese ? QStringLiteral("微软雅黑") : QStringLiteral("Arial"), pointSize);
}

void apply(std::initializer_list<QWidget *> captions, const QFont &font, const QColor &window)
{
    for (QWidget *caption : captions) {
        caption->setFont(font);
        QPalette palette = caption->palette();
        // Only the Window role changes; the rest of the widget's palette is kept.
        palette.setColor(QPalette::Window, window);
        caption->setPalette(palette);
    }
}

} // namespace CaptionStyle
