#include "app/AskYesNo.h"

#include "app/UiText.h"

#include <QMessageBox>
#include <QPushButton>

bool askYesNo(QWidget *parent, bool chinese, const char *englishTitle, const char *chineseTitle,
              const char *englishText, const char *chineseText)
{
    QMessageBox box(QMessageBox::Warning, uiText(chinese, englishTitle, chineseTitle),
                    uiText(chinese, englishText, chineseText), QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(uiText(chinese, "Yes", "是"), QMessageBox::AcceptRole);
    box.addButton(uiText(chinese, "No", "否"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}
