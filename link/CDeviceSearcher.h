#pragma once

#include "link/IProtocolEvent.h"

class ICommStatus;

class CDeviceSearcher : public IProtocolEvent
{
public:
    CDeviceSearcher();
    void onCommandDone(CommandPacket *packet) override;
    virtual ~CDeviceSearcher();
    virtual void setCommStatus(ICommStatus *sink);

private:
    ICommStatus *m_commStatus = nullptr;
};
