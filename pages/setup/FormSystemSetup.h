#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

// Placeholder until the page itself is built: it attaches to the model in the page's
// place and keeps the page pattern, so the page host can place, show and tick it.
class FormSystemSetup : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormSystemSetup(QWidget *parent = nullptr);
    ~FormSystemSetup() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);
    void notifyTimeOut();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();
};
