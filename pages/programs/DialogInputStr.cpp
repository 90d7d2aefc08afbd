/*
 * Implements the dialog that asks for a program name. retranslate switches the labels between
 * Chinese and English. OK stores RESULT_OK and the padded typed name, then closes. Cancel only
 * closes, so resultCode stays 0.
 */
#include "pages/programs/DialogInputStr.h"

#include "ui_DialogInputStr.h"

namespace {
constexpr int PADDING_SPACES = 21;
} // namespace

DialogInputStr::DialogInputStr(QWidget *parent)
    : QDialog(parent), enteredText(QStringLiteral("Scene       ")), ui(new Ui::DialogInputStr)
{
    ui->setupUi(this);
}

DialogInputStr::~DialogInputStr()
{
    delete ui;
}

void DialogInputStr::setText(const QString &text)
{
    ui->lineEdit->setText(text);
}

void DialogInputStr::retranslate(unsigned char chinese)
{
    if (chinese == 1) {
        ui->label->setText(QStringLiteral("请输入程式名称"));
        ui->pushButton->setText(QStringLiteral("确定"));
        ui->pushButton_2->setText(QStringLiteral("取消"));
    } else {
        ui->label->setText(QStringLiteral("Please input program name"));
        ui->pushButton->setText(QStringLiteral("OK"));
        ui->pushButton_2->setText(QStringLiteral("Cancel"));
    }
}

void DialogInputStr::on_pushButton_clicked()
{
    resultCode = RESULT_OK;
    // For example, typing "Hall" gives "Hall" followed by 21 spaces, 25 characters in all.
    enteredText = ui->lineEdit->text() + QString(PADDING_SPACES, QLatin1Char(' '));
    close();
}

void DialogInputStr::on_pushButton_2_clicked()
{
    close();
}
