#pragma once

#include <QString>

class QWidget;

// The editor's dark skin: the style sheet of the resources, read as UTF-8. It dresses the
// program's own windows. Qt's own dialogs (file dialogs, message boxes, progress and input
// dialogs) stay plain wherever the skin is set, on the main window or on the whole
// application: each of them is given plainDialogStyleSheet() as it is polished, whenever a
// style sheet reaches it (this is in place from the moment the application object exists).
QString skinStyleSheet();

// The sheet a Qt dialog is given: the palette's own colours and the application's font
// for everything a style sheet above the dialog may set.
QString plainDialogStyleSheet();

// The rule that greys the text of the disabled buttons `selector` names, in the skin's grey
// for disabled buttons. A style sheet on a button itself outweighs the skin whatever the
// selectors, so a sheet the program builds that gives a button's text a colour carries this
// rule after its own (the forms write the same grey out: rgb(112, 115, 124)).
QString disabledButtonRule(const QString &selector);

// The editor's look as start-up gives it: the skin on the main window, so that every page
// and every dialog of the program's own that a page opens inherits it. Start-up hands it to
// the main window before the pages are built (CMainWindow's constructor), so that each
// widget is polished once, when it is first shown; applied to a finished window it walks and
// polishes the whole tree again.
void applySkin(QWidget *window);
