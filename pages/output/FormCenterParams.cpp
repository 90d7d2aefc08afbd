#include "pages/output/FormCenterParams.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormCenterParams::FormCenterParams(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormCenterParams::notifyRefresh, this, &FormCenterParams::onRefresh);
    connect(this, &FormCenterParams::notifyTimeOut, this, &FormCenterParams::onTimeOut);
}

FormCenterParams::~FormCenterParams()
{
    appObject->m_device->detach(this);
}

void FormCenterParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormCenterParams::timeOut()
{
    emit notifyTimeOut();
}

void FormCenterParams::onRefresh(int, int, int)
{
}

void FormCenterParams::onTimeOut()
{
}

// Follows the volume strip's sing/dance switch once the page exists.
void FormCenterParams::changedance()
{
}
