#pragma once

#include <QDialog>

namespace Ui {
class DialogAbout;
}

// The About box: product, version and build date in the UI language of the moment.
class DialogAbout : public QDialog
{
    Q_OBJECT

public:
    explicit DialogAbout(QWidget *parent = nullptr);
    ~DialogAbout() override;

    void retranslate(bool chinese);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_btn_help_clicked();
    void on_btn_about_ok_clicked();

private:
    void applyFormTexts();

    Ui::DialogAbout *ui;
    unsigned char m_chineseUi = 0;
};
