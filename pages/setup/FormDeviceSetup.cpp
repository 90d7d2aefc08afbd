#include "pages/setup/FormDeviceSetup.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormDeviceSetup::FormDeviceSetup(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormDeviceSetup::notifyRefresh, this, &FormDeviceSetup::onRefresh);
    connect(this, &FormDeviceSetup::notifyTimeOut, this, &FormDeviceSetup::onTimeOut);
}

FormDeviceSetup::~FormDeviceSetup()
{
    appObject->m_device->detach(this);
}

void FormDeviceSetup::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormDeviceSetup::timeOut()
{
    emit notifyTimeOut();
}

void FormDeviceSetup::onRefresh(int, int, int)
{
}

void FormDeviceSetup::onTimeOut()
{
}
