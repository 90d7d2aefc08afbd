#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

// Placeholder until the page itself is built: it attaches to the model in the page's
// place and keeps the page pattern, so the page host can place, show and tick it.
class FormCinemaVol : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormCinemaVol(QWidget *parent = nullptr);
    ~FormCinemaVol() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);
    void notifyTimeOut();

public slots:
    void changedance();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();
};
