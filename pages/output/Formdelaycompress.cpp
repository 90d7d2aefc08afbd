#include "pages/output/Formdelaycompress.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

Formdelaycompress::Formdelaycompress(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &Formdelaycompress::notifyRefresh, this, &Formdelaycompress::onRefresh);
    connect(this, &Formdelaycompress::notifyTimeOut, this, &Formdelaycompress::onTimeOut);
}

Formdelaycompress::~Formdelaycompress()
{
    appObject->m_device->detach(this);
}

void Formdelaycompress::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void Formdelaycompress::timeOut()
{
    emit notifyTimeOut();
}

void Formdelaycompress::onRefresh(int, int, int)
{
}

void Formdelaycompress::onTimeOut()
{
}
