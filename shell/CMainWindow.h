#pragma once

#include "ui_MainWindow.h"

#include <QMainWindow>

class CMainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit CMainWindow(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int m_lastWidth = 1014;
    int m_lastHeight = 700;
};
