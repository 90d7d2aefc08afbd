#include "pages/music/FormMainVol.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormMainVol::FormMainVol(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormMainVol::notifyRefresh, this, &FormMainVol::onRefresh);
    connect(this, &FormMainVol::notifyTimeOut, this, &FormMainVol::onTimeOut);
}

FormMainVol::~FormMainVol()
{
    appObject->m_device->detach(this);
}

void FormMainVol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMainVol::timeOut()
{
    emit notifyTimeOut();
}

void FormMainVol::onRefresh(int, int, int)
{
}

void FormMainVol::onTimeOut()
{
}
