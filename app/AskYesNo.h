#pragma once

class QString;
class QWidget;

// A modal question with the warning icon and the buttons "Yes" and "No" ("是", "否") in
// the given language; true only when the user chose "Yes" (closing the box says no).
bool askYesNo(QWidget *parent, bool chinese, const char *englishTitle, const char *chineseTitle,
              const char *englishText, const char *chineseText);
// The same question with its title and text already in the language shown.
bool askYesNo(QWidget *parent, bool chinese, const QString &title, const QString &text);
