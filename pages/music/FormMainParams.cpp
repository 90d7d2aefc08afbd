#include "pages/music/FormMainParams.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormMainParams::FormMainParams(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormMainParams::notifyRefresh, this, &FormMainParams::onRefresh);
    connect(this, &FormMainParams::notifyTimeOut, this, &FormMainParams::onTimeOut);
}

FormMainParams::~FormMainParams()
{
    appObject->m_device->detach(this);
}

void FormMainParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMainParams::timeOut()
{
    emit notifyTimeOut();
}

void FormMainParams::onRefresh(int, int, int)
{
}

void FormMainParams::onTimeOut()
{
}
