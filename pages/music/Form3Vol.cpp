#include "pages/music/Form3Vol.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

Form3Vol::Form3Vol(QWidget *parent) : QWidget(parent)
{
    appObject->m_device->attach(this);
    connect(this, &Form3Vol::notifyRefresh, this, &Form3Vol::onRefresh);
    connect(this, &Form3Vol::notifyTimeOut, this, &Form3Vol::onTimeOut);
}

Form3Vol::~Form3Vol()
{
    appObject->m_device->detach(this);
}

void Form3Vol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void Form3Vol::timeOut()
{
    emit notifyTimeOut();
}

void Form3Vol::onRefresh(int, int, int)
{
}

void Form3Vol::onTimeOut()
{
}
