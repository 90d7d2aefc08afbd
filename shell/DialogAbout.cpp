/*
 * Fills the About box with the version and compile date in Chinese or English. The constructor
 * first lets applyFormTexts append both values to the form's own label texts. retranslate then
 * overwrites the title, buttons and labels for the language the model reports. A later
 * LanguageChange event returns to the form's texts. m_chineseUi keeps the last language, so the
 * help PDF opens in it.
 */
#include "shell/DialogAbout.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "shell/HelpDocument.h"
#include "ui_DialogAbout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

namespace {
const char *const kVersion = "1.0.1";
// __DATE__ is the date the compiler built this file, as standard C++ defines it.
const char *const kBuildDate = __DATE__;
} // namespace

DialogAbout::DialogAbout(QWidget *parent) : QDialog(parent), ui(new Ui::DialogAbout)
{
    ui->setupUi(this);
    applyFormTexts();
    m_chineseUi = appObject->m_device->isChineseUi() ? 1 : 0;
    retranslate(m_chineseUi != 0);
    // The help button stays hidden, so on_btn_help_clicked only runs if something shows it.
    ui->btn_help->hide();
}

DialogAbout::~DialogAbout()
{
    delete ui;
}

void DialogAbout::retranslate(bool chinese)
{
    m_chineseUi = chinese ? 1 : 0;
    const QString version = QLatin1String(kVersion);
    const QString buildDate = QLatin1String(kBuildDate);
    if (chinese) {
        setWindowTitle(QStringLiteral("关于"));
        ui->btn_help->setText(QStringLiteral("帮助"));
        ui->btn_about_ok->setText(QStringLiteral("确定"));
        ui->label_5->setText(QStringLiteral("版本:") + version);
        ui->label_4->setText(QStringLiteral("编译日期:") + buildDate);
        ui->label_2->setText(QStringLiteral("© ZUV 版权所有"));
    } else {
        setWindowTitle(QStringLiteral("About"));
        ui->btn_help->setText(QStringLiteral("Help"));
        ui->btn_about_ok->setText(QStringLiteral("OK"));
        ui->label_5->setText(QStringLiteral("Version:") + version);
        ui->label_4->setText(QStringLiteral("Build:") + buildDate);
        ui->label_2->setText(QStringLiteral("© ZUV. All rights reserved."));
    }
}

void DialogAbout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyFormTexts();
    QDialog::changeEvent(event);
}

void DialogAbout::applyFormTexts()
{
    ui->retranslateUi(this);
    // Appends to the text retranslateUi just set, so each call starts from the form's text and
    // never doubles the values.
    ui->label_4->setText(ui->label_4->text() + QLatin1String(kBuildDate));
    ui->label_5->setText(ui->label_5->text() + QLatin1String(kVersion));
}

void DialogAbout::on_btn_help_clicked()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Cantora6.pdf");
    // The PDF is looked up beside the executable, with the language flag from the last
    // retranslate.
    openHelpDocument(this, QFileInfo(path).absoluteFilePath(), m_chineseUi != 0);
}

void DialogAbout::on_btn_about_ok_clicked()
{
    close();
}
