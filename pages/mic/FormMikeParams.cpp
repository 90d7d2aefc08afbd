#include "pages/mic/FormMikeParams.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormMikeParams::FormMikeParams(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormMikeParams::notifyRefresh, this, &FormMikeParams::onRefresh);
    connect(this, &FormMikeParams::notifyTimeOut, this, &FormMikeParams::onTimeOut);
}

FormMikeParams::~FormMikeParams()
{
    appObject->m_device->detach(this);
}

void FormMikeParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMikeParams::timeOut()
{
    emit notifyTimeOut();
}

void FormMikeParams::onRefresh(int, int, int)
{
}

void FormMikeParams::onTimeOut()
{
}
