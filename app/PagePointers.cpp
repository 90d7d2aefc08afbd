/*
 * Defines the global page pointers and fills them by finding each page by class and object name
 * among the page host's direct children.
 */
#include "app/PagePointers.h"

#include "pages/programs/FormProg.h"
#include "pages/setup/FormDeviceSetup.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"

FormToolButton *pageFormToolButton = nullptr;
FormChTool *pageFormChTool = nullptr;
FormDeviceSetup *pageFormDeviceSetup = nullptr;
FormProg *pageFormProg = nullptr;
FormSystemSetup *pageFormSystemSetup = nullptr;

// Each call overwrites all five pointers, so a page not found sets its pointer back to null.
void recordPagePointers(QWidget *pageHost)
{
    // Direct children only: the system setup page holds a second device setup page as a tab.
    constexpr auto direct = Qt::FindDirectChildrenOnly;
    // findChild gives null unless a direct child has both this type and this object name, so a
    // renamed page leaves its pointer null.
    pageFormToolButton = pageHost->findChild<FormToolButton *>(QStringLiteral("formtoolbutton"), direct);
    pageFormChTool = pageHost->findChild<FormChTool *>(QStringLiteral("formchtool"), direct);
    pageFormDeviceSetup = pageHost->findChild<FormDeviceSetup *>(QStringLiteral("Formdevicesetup"), direct);
    pageFormProg = pageHost->findChild<FormProg *>(QStringLiteral("formprog"), direct);
    pageFormSystemSetup = pageHost->findChild<FormSystemSetup *>(QStringLiteral("formsystemsetup"), direct);
}
