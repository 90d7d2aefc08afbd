#include "app/SendPendingAtOnce.h"

#include "app/CNOVARIK.h"
#include "app/PendingSends.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"

#include <QScopedValueRollback>

namespace {

bool linksWait = false;

void sendAllPending()
{
    // The same passes as the main window's tick runs, in the same order over the pages.
    for (int pass = 0; pass < PendingSends::PASSES_TO_SEND_ALL; ++pass)
        appObject->m_device->notifyTimeOut();
}

} // namespace

void takeInOpenEdit()
{
    UserEdit::endOpenEdit();
    sendAllPending();
}

void sendPendingBeforeSwitch()
{
    const QScopedValueRollback<bool> waiting(linksWait, true);
    takeInOpenEdit();
}

void sendPendingBeforeReadBack()
{
    const QScopedValueRollback<bool> waiting(linksWait, true);
    sendAllPending();
}

bool linkChangesWait()
{
    return linksWait;
}
