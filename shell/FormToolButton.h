#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

class QAction;
class QMenu;
class CWidgetStatus;

namespace Ui {
class FormToolButton;
}

// The strip across the top of the page host: setup and program pages, About/Help, the
// language switch, the status line, and the connect procedures with their menu.
class FormToolButton : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormToolButton(QWidget *parent = nullptr);
    ~FormToolButton() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Bring the device online over USB or over a serial port found by the port search;
    // called while online they drop the link instead.
    void connectUsb();
    void connectSerial();

    void setConnectStyle(bool online);

    // Targets of the About/Help menu. Not slots: no child carries these names, so the
    // connection by object name must not look for them.
    void on_btnabout_help_clicked();
    void on_btnhelp_help_clicked();

    CWidgetStatus *statusLine() const;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void on_btnlanguage_clicked();
    void on_btnsystemsetup_clicked();
    void on_btnabout_clicked();
    void on_btnlock_clicked();
    void on_btnDevice_clicked();
    void on_btnFile_clicked();
    void onRefresh(int cmd, int arg1, int arg2);
    void on_btnConnect_clicked();
    void on_btnConnect_clicked(bool checked);

protected slots:
    void opendevice6_gui();
    void opendevice3_gui();

protected:
    void changeEvent(QEvent *event) override;

private:
    enum class Link { Usb, Serial };
    // How a step of a connect procedure ended.
    enum class StepEnd {
        Next,         // the procedure goes on with its next step
        Finish,       // it goes on with its closing steps
        Stop,         // it has ended, and has told the user why
        WindowClosed, // the window closed during one of the step's waits
    };
    enum class ConnectFailure { UsbNotOpened, NoSerialPort, NoDevice };
    struct ConnectRun;

    void applyLanguageTexts();
    void warnLinkLost();

    // A connect procedure runs its steps in turn; the step that finds the window closed
    // after a wait reports it, and the procedure ends where it stands.
    void runConnect(Link link);
    StepEnd beginConnect(ConnectRun &run);
    StepEnd openUsbDevice(ConnectRun &run);
    StepEnd searchSerialDevice(ConnectRun &run);
    StepEnd connectDevice(ConnectRun &run);
    StepEnd readCodeTables(ConnectRun &run);
    StepEnd readCurrentProgram(ConnectRun &run);
    StepEnd finishConnect(ConnectRun &run);
    void endForClosedWindow(ConnectRun &run);
    // Ends a procedure that never reached the device, telling the user why.
    StepEnd giveUp(ConnectFailure failure);
    bool openSerialForConnect(int port);
    // These take the link down and then wait; false when the window closed meanwhile.
    bool dropLink(Link link, int port);
    bool dropLinkQuietly(Link link, int port);
    bool refuseLink(Link link, int port, bool versionError);
    void openTransport(Link link);
    void selectSerialPort(int port);
    QAction *otherTransportAction(Link link) const;

    Ui::FormToolButton *ui;
    unsigned int m_tick = 0;
    int m_commErrorCount = 0;
    int m_readNamesMark = 0;
    unsigned char m_chineseUi = 0;
    QMenu *m_connectMenu = nullptr;
    QAction *m_usbAction = nullptr;
    QAction *m_serialAction = nullptr;
    QMenu *m_aboutMenu = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_helpAction = nullptr;
    unsigned char m_programErrorMark = 0;
    // Set while a connect procedure runs: the page host's online button and the keys stay
    // live during its waits, and a second run would drop the link the first is opening.
    bool m_connectRunning = false;
    // Whether losing the link is news to the user: true while a link that a connect
    // procedure brought up is up. A procedure reports its own failures, a link taken down
    // on purpose is no loss, and one loss never stacks several boxes.
    bool m_warnOnLinkLoss = true;
};
