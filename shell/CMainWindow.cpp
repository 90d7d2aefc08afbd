#include "shell/CMainWindow.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "device/IDEVICE.h"
#include "link/usb_com.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimerEvent>

CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi(this);
    qApp->installEventFilter(this);
    startTimer(100);
}

bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Compared unsigned: a negative busy state counts as busy too.
        if (static_cast<unsigned int>(appObject->m_device->busyState()) > 2u)
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainWindow::timerEvent(QTimerEvent *)
{
    appObject->m_device->notifyTimeOut();
}

void CMainWindow::closeEvent(QCloseEvent *event)
{
    IDEVICE *device = appObject->m_device;
    if (device->isOnline() > 0) {
        device->disconnect();
        delayMs(50);
        device->shutdownLink();
        delayMs(200);
        device->setOnline(0);
        delayMs(50);
    }
    if (appObject->m_usb->isOpen())
        appObject->m_usb->close();
    delayMs(50);
    event->accept();
}
