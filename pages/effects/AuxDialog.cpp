#include "pages/effects/AuxDialog.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"

AuxDialog::AuxDialog(QWidget *parent) : QDialog(parent)
{
    appObject->m_device->attach(this);
    connect(this, &AuxDialog::notifyRefresh, this, &AuxDialog::onRefresh);
    connect(this, &AuxDialog::notifyTimeOut, this, &AuxDialog::onTimeOut);
}

AuxDialog::~AuxDialog()
{
    // Left attached: the page host, which opens the dialog, detaches it before destroying it.
}

void AuxDialog::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void AuxDialog::timeOut()
{
    emit notifyTimeOut();
}

void AuxDialog::onRefresh(int, int, int)
{
}

void AuxDialog::onTimeOut()
{
}
