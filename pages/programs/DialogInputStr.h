#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DialogInputStr;
}

// The small dialog in which the user names a program before the device stores it. The
// caller runs it and then reads resultCode and enteredText.
class DialogInputStr : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned char RESULT_OK = 10;

    explicit DialogInputStr(QWidget *parent = nullptr);
    ~DialogInputStr() override;

    void setText(const QString &text);
    void retranslate(unsigned char chinese);

    // RESULT_OK once the OK button closed the dialog, else 0.
    unsigned char resultCode = 0;
    // After OK: the typed name followed by spaces, so that the device name, cut to its
    // length, is padded.
    QString enteredText;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::DialogInputStr *ui;
};
