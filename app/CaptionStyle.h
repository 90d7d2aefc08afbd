#pragma once

#include <QColor>
#include <QFont>

#include <initializer_list>

class QWidget;

// The captions of the pages: the language's face ("微软雅黑" for Chinese, Arial else) and
// a window colour behind the text, light brown for a group title, black for a row caption.
namespace CaptionStyle {

inline QColor titleWindow()
{
    return QColor(244, 185, 124);
}

QFont font(bool chinese, int pointSize = 9);
void apply(std::initializer_list<QWidget *> captions, const QFont &font, const QColor &window);

} // namespace CaptionStyle
