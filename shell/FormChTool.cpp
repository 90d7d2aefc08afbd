#include "shell/FormChTool.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"

#include <QPushButton>

FormChTool::FormChTool(QWidget *parent) : QWidget(parent)
{
    // Start-up checks the mic A button before it selects channel 0.
    m_micAButton = new QPushButton(this);
    m_micAButton->setObjectName(QStringLiteral("btnmike"));
    m_micAButton->setCheckable(true);
    m_micAButton->setAutoExclusive(true);
    m_micAButton->setGeometry(92, 1, 88, 39);
    connect(m_micAButton, &QPushButton::clicked, this, [this] { selectChannel(CH_MIC_A); });

    appObject->m_device->attach(this);
    connect(this, &FormChTool::notifyRefresh, this, &FormChTool::onRefresh);
    connect(this, &FormChTool::notifyTimeOut, this, &FormChTool::onTimeOut);
}

FormChTool::~FormChTool()
{
    appObject->m_device->detach(this);
}

void FormChTool::selectChannel(int ch)
{
    IDEVICE *device = appObject->m_device;
    if (ch < 0 || ch > 13)
        return;
    if (ch <= CH_REVERB) {
        device->selectChannel(ch);
        device->selectBand(0);
    }
    device->notifyRefresh(EV_SHOW_PAGE, ch, 0);
    const bool pairChannel = ch <= CH_MUSIC_R || (ch >= CH_MAIN_L && ch <= CH_SURROUND_R);
    if (pairChannel)
        device->notifyRefresh(EV_VOLUMES_CHANGED, ch, 0);
}

void FormChTool::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormChTool::timeOut()
{
    emit notifyTimeOut();
}

void FormChTool::onRefresh(int, int, int)
{
}

void FormChTool::onTimeOut()
{
}
