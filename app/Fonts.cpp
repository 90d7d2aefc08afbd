#include "app/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    // The forms were drawn with Windows' Chinese fonts, whose Latin letters are half as
    // wide as a Chinese character: Liberation Sans Narrow keeps captions such as "0dB",
    // "Mode" or "麦克风A" within the widths drawn for them, and the Chinese characters
    // fall through to WenQuanYi Micro Hei.
    const QStringList narrowChinese = {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("WenQuanYi Micro Hei"),
                                       QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), narrowChinese);
    QFont::insertSubstitutions(QStringLiteral("新宋体"), narrowChinese);
    QFont::insertSubstitutions(QStringLiteral("黑体"), narrowChinese);
    QFont::insertSubstitutions(QStringLiteral("Adobe 宋体 Std L"), narrowChinese);
    // Its Latin letters are proportional, as WenQuanYi Micro Hei's are.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")});
    // Metric-compatible with Arial; a caption asks for the black face by its weight.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow")});

    // Texts whose form names no family take the system's dialog font, 宋体 9 pt on the
    // systems the forms were drawn on; the platform's own default is wider.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
}
