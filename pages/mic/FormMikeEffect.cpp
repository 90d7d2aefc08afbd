#include "pages/mic/FormMikeEffect.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormMikeEffect::FormMikeEffect(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormMikeEffect::notifyRefresh, this, &FormMikeEffect::onRefresh);
    connect(this, &FormMikeEffect::notifyTimeOut, this, &FormMikeEffect::onTimeOut);
}

FormMikeEffect::~FormMikeEffect()
{
    appObject->m_device->detach(this);
}

void FormMikeEffect::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMikeEffect::timeOut()
{
    emit notifyTimeOut();
}

void FormMikeEffect::onRefresh(int, int, int)
{
}

void FormMikeEffect::onTimeOut()
{
}
