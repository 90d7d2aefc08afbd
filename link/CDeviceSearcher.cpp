#include "link/CDeviceSearcher.h"

#include "link/CommandPacket.h"

CDeviceSearcher::CDeviceSearcher() = default;
CDeviceSearcher::~CDeviceSearcher() = default;

void CDeviceSearcher::onCommandDone(CommandPacket *packet) { delete packet; }
void CDeviceSearcher::setCommStatus(ICommStatus *sink) { m_commStatus = sink; }
