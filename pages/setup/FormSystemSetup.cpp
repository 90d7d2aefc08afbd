#include "pages/setup/FormSystemSetup.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "pages/setup/FormDeviceSetup.h"

namespace {
constexpr unsigned char TABLE_ARRIVED_MARK = 100;
} // namespace

FormSystemSetup::FormSystemSetup(QWidget *parent) : QWidget(parent)
{
    // The device settings tab is built by this page's form and attaches before it.
    auto *deviceSetup = new FormDeviceSetup(this);
    deviceSetup->setObjectName(QStringLiteral("widget_setup"));
    deviceSetup->setGeometry(54, 54, 726, 331);
    deviceSetup->show();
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

void FormSystemSetup::onRefresh(int cmd, int, int)
{
    // The connect procedures wait on this mark to see that each code table arrived.
    if (cmd == EV_IR_TABLE_DATA || cmd == EV_RS232_TABLE_DATA)
        appObject->m_replyMark = TABLE_ARRIVED_MARK;
}

void FormSystemSetup::onTimeOut()
{
}
