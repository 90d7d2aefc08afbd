#pragma once

#include <QString>

// The two languages' versions of one program text, both UTF-8 literals; the page picks
// by the language it shows.
inline QString uiText(bool chinese, const char *english, const char *chineseText)
{
    return QString::fromUtf8(chinese ? chineseText : english);
}

// What a button that sends to the device answers while the device is not connected.
inline QString notConnectedText(bool chinese)
{
    return uiText(chinese, "The device is not connected; nothing was sent.", "设备未连接，未发送。");
}

// What a button that saves the device's data to a file answers while the device is not
// connected.
inline QString notConnectedNotSavedText(bool chinese)
{
    return uiText(chinese, "The device is not connected; nothing was saved.", "设备未连接，未保存。");
}
