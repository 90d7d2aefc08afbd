#include "support/AppFixture.h"

#include "app/CNOVARIK.h"

#include <QtGlobal>

void ensureAppObject()
{
    // The skin lives in a static library; its resources are registered by hand.
    Q_INIT_RESOURCE(orvex);
    if (!appObject)
        appObject = new CNOVARIK;
}
