#include "support/AppFixture.h"

#include "app/CNOVARIK.h"
#include "link/SerialPortTable.h"

#include <QtGlobal>

void ensureAppObject()
{
    // The skin lives in a static library; its resources are registered by hand.
    Q_INIT_RESOURCE(orvex);
    // The application object's port search opens every serial port it finds; the
    // machine's own ports take no part in a test unless the test puts one there.
    if (!qEnvironmentVariableIsSet(SerialPortTable::ENVIRONMENT_VARIABLE))
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    if (!appObject)
        appObject = new CNOVARIK;
}
