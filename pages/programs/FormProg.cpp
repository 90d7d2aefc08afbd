#include "pages/programs/FormProg.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "pages/music/FormMainVol.h"

FormProg::FormProg(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &FormProg::notifyRefresh, this, &FormProg::onRefresh);
    connect(this, &FormProg::notifyTimeOut, this, &FormProg::onTimeOut);
    // The page's own volume strip attaches right after it.
    m_volumeStrip = new FormMainVol(nullptr);
}

FormProg::~FormProg()
{
    appObject->m_device->detach(this);
    delete m_volumeStrip;
}

void FormProg::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormProg::timeOut()
{
    emit notifyTimeOut();
}

void FormProg::onRefresh(int, int, int)
{
}

void FormProg::onTimeOut()
{
}

bool FormProg::readProgramFromDevice(int)
{
    return false;
}
