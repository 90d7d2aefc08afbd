#include "pages/outchannel/CWidgetOutChannel.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "pages/music/Form3Vol.h"

CWidgetOutChannel::CWidgetOutChannel(QWidget *parent) : QWidget(parent)
{
    // The master volume panel is built by this page's form and attaches before it.
    auto *panelHost = new QWidget(this);
    panelHost->setObjectName(QStringLiteral("widget_10"));
    auto *volumePanel = new Form3Vol(panelHost);
    volumePanel->setObjectName(QStringLiteral("widget_9"));
    volumePanel->setGeometry(0, 90, 91, 311);
    appObject->m_device->attach(this);
    connect(this, &CWidgetOutChannel::notifyRefresh, this, &CWidgetOutChannel::onRefresh);
    connect(this, &CWidgetOutChannel::notifyTimeOut, this, &CWidgetOutChannel::onTimeOut);
}

CWidgetOutChannel::~CWidgetOutChannel()
{
    appObject->m_device->detach(this);
}

void CWidgetOutChannel::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void CWidgetOutChannel::timeOut()
{
    emit notifyTimeOut();
}

void CWidgetOutChannel::onRefresh(int, int, int)
{
}

void CWidgetOutChannel::onTimeOut()
{
}
