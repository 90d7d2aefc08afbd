#pragma once

#include "shell/IDISPWIDGET.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>

namespace Ui {
class FormMainVol;
}

// The strip that chooses how the device picks between its two banks of output settings:
// automatically, or by hand the sing or the dance bank; and that copies the sing bank into
// the dance bank. A choice takes effect in the model and the shared image at once and
// reaches the device on the next tick as system parameters 15 (manual) and 14 (dance).
class FormMainVol : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormMainVol(QWidget *parent = nullptr);
    ~FormMainVol() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    void updateModeButtons();
    void retranslate();

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The bank or the way it is chosen changed: pages that show bank values reload them.
    void changedance();
    void notifyRefresh(int cmd, int arg1, int arg2);

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private slots:
    void on_pushButtonauto_clicked();
    void on_pushButtonman_clicked();
    void on_pushButtonsing_clicked();
    void on_pushButtondance_clicked();
    void on_btn_copyto_clicked();

private:
    void setManual(unsigned char manual);
    // Makes the bank the model's and the image's, and tells the pages that show it.
    void chooseBank(unsigned char dance);

    Ui::FormMainVol *ui;
    // The top row's controls with the places the form gives them at its full width.
    QList<QPair<QWidget *, QRect>> m_topRow;
    unsigned char m_manual = 0;
    unsigned char m_dance = 0;
    unsigned char m_manualPending = 0;
    unsigned char m_dancePending = 0;
    unsigned char m_chinese = 0;
};
