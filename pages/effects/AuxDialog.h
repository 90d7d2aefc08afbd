#pragma once

#include "shell/IDISPWIDGET.h"

#include <QDialog>

// Placeholder until the page itself is built: it attaches to the model in the page's
// place and keeps the page pattern, so the page host can place, show and tick it.
class AuxDialog : public QDialog, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit AuxDialog(QWidget *parent = nullptr);
    ~AuxDialog() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);
    void notifyTimeOut();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();
};
