#pragma once

#include "ui_MainWindow.h"

#include <QMainWindow>

// The program's only top-level window: frames the page host, runs the pages' 100 ms
// tick, blocks mouse input while a long procedure runs, lays out the page host and the
// graph's axis labels after a size change, and takes the link down on close.
class CMainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    // A style sheet given here is in place before the pages are built, so each widget is
    // polished with it once, when first shown.
    explicit CMainWindow(QWidget *parent = nullptr, const QString &styleSheet = QString());

    void relayout();

    // True once the window has been asked to close. A close asked for before the event
    // loop runs (during the start-up connect) has no loop to end; main looks here.
    bool closeAsked() const { return m_closeAsked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    int m_lastWidth = 1014;
    int m_lastHeight = 700;
    bool m_closeAsked = false;
};
