#include "pages/setup/FormSystemSetup.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "pages/setup/FormDeviceSetup.h"

FormSystemSetup::FormSystemSetup(QWidget *parent) : QWidget(parent)
{
    // The device settings tab is built by this page's form and attaches before it.
    new FormDeviceSetup(this);
    appObject->m_device->attach(this);
    connect(this, &FormSystemSetup::notifyRefresh, this, &FormSystemSetup::onRefresh);
    connect(this, &FormSystemSetup::notifyTimeOut, this, &FormSystemSetup::onTimeOut);
}

FormSystemSetup::~FormSystemSetup()
{
    appObject->m_device->detach(this);
}

void FormSystemSetup::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormSystemSetup::timeOut()
{
    emit notifyTimeOut();
}

void FormSystemSetup::onRefresh(int, int, int)
{
}

void FormSystemSetup::onTimeOut()
{
}
