#pragma once

// The editor's pages as the tests reach them: which page a control sits on, the channel
// they show and the auxiliary outputs' mode.

#include <QString>

class FormChTool;
class IDEVICE;
class QWidget;

// The page or dialog the control sits on (the nearest one, for pages built inside
// others); null when it sits on none.
QWidget *pageOf(const QWidget *control);

// The control's page class and its object name, "Form3Vol.spinBox_mikevol": tells apart
// the controls of the same name on different pages. Only the object name when it sits on
// no page.
QString pageKey(const QWidget *control);

// Every page shows the channel, as a click on its button in the channel bar shows it,
// with the channel's volumes.
void showChannel(IDEVICE *model, int channel);

// The channel bar's mode menu sets the auxiliary outputs as a surround pair, or as centre
// and subwoofer; false when the bar offers no such mode.
bool chooseSurroundPair(FormChTool *channelBar);
bool chooseCentreAndSubwoofer(FormChTool *channelBar);
