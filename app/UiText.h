#pragma once

#include <QString>

// The two languages' versions of one program text, both UTF-8 literals; the page picks
// by the language it shows.
inline QString uiText(bool chinese, const char *english, const char *chineseText)
{
    return QString::fromUtf8(chinese ? chineseText : english);
}
