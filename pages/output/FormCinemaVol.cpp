#include "pages/output/FormCinemaVol.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

FormCinemaVol::FormCinemaVol(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormCinemaVol::notifyRefresh, this, &FormCinemaVol::onRefresh);
    connect(this, &FormCinemaVol::notifyTimeOut, this, &FormCinemaVol::onTimeOut);
}

FormCinemaVol::~FormCinemaVol()
{
    appObject->m_device->detach(this);
}

void FormCinemaVol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormCinemaVol::timeOut()
{
    emit notifyTimeOut();
}

void FormCinemaVol::onRefresh(int, int, int)
{
}

void FormCinemaVol::onTimeOut()
{
}

// Follows the volume strip's sing/dance switch once the page exists.
void FormCinemaVol::changedance()
{
}
