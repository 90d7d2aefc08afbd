#pragma once

class QProgressDialog;
class QWidget;

// After a channel pair is linked the device decides the pair's values: sends what the
// pages hold pending, then reads the current program back (once more if the first read
// fails) so every page reloads them, stepping the given progress window to its end. When
// both reads fail the window is closed instead and the user is told that the pages still
// show the values from before the link; `boxParent` owns that message.
void readBackLinkedProgram(QProgressDialog &progress, QWidget *boxParent);
