/*
 * Builds the yes/no warning box. The text overload picks each string for the language and passes
 * them to the QString overload, which runs the box modally.
 */
#include "app/AskYesNo.h"

#include "app/UiText.h"

#include <QMessageBox>
#include <QPushButton>

bool askYesNo(QWidget *parent, bool chinese, const char *englishTitle, const char *chineseTitle,
              const char *englishText, const char *chineseText)
{
    return askYesNo(parent, chinese, uiText(chinese, englishTitle, chineseTitle),
                    uiText(chinese, englishText, chineseText));
}

bool askYesNo(QWidget *parent, bool chinese, const QString &title, const QString &text)
{
    // NoButton starts the box empty, so only the two buttons added below appear.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(uiText(chinese, "Yes", "是"), QMessageBox::AcceptRole);
    box.addButton(uiText(chinese, "No", "否"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}
