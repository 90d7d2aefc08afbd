#include "pages/output/FormSubParams.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormSubParams::FormSubParams(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormSubParams::notifyRefresh, this, &FormSubParams::onRefresh);
    connect(this, &FormSubParams::notifyTimeOut, this, &FormSubParams::onTimeOut);
}

FormSubParams::~FormSubParams()
{
    appObject->m_device->detach(this);
}

void FormSubParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormSubParams::timeOut()
{
    emit notifyTimeOut();
}

void FormSubParams::onRefresh(int, int, int)
{
}

void FormSubParams::onTimeOut()
{
}

// Follows the volume strip's sing/dance switch once the page exists.
void FormSubParams::changedance()
{
}
