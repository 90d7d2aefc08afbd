#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

class QPushButton;

// Placeholder until the channel bar itself is built: it attaches to the model in the
// bar's place, keeps the page pattern and offers the channel selection that start-up
// and the other pages use.
class FormChTool : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormChTool(QWidget *parent = nullptr);
    ~FormChTool() override;

    // Channels 0..11, 12 the record page, 13 the delay and compressor page.
    void selectChannel(int ch);

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);
    void notifyTimeOut();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private:
    QPushButton *m_micAButton = nullptr;
};
