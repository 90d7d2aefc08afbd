#include "pages/setup/Dialogsec.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

Dialogsec::Dialogsec(QWidget *parent) : QDialog(parent)
{
    appObject->m_device->attach(this);
    connect(this, &Dialogsec::notifyRefresh, this, &Dialogsec::onRefresh);
    connect(this, &Dialogsec::notifyTimeOut, this, &Dialogsec::onTimeOut);
}

Dialogsec::~Dialogsec()
{
    // Left attached: the page host, which opens the dialog, detaches it before destroying it.
}

void Dialogsec::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void Dialogsec::timeOut()
{
    emit notifyTimeOut();
}

void Dialogsec::onRefresh(int, int, int)
{
}

void Dialogsec::onTimeOut()
{
}
