#pragma once

class QWidget;

// Value slots act on the user's edits only, never on values the program puts into its
// controls (a load, a reload, a language change). An edit is the user's while its control
// has the keyboard focus, and also while a spin box takes in the text the user typed
// because the focus is leaving it: Qt reads that text only after the focus has moved on,
// so a focus test alone throws away a value ended by Tab or by a click elsewhere.
namespace UserEdit {

// True when a change the control reports now is the user's. While a spin box takes in its
// typed text on leaving, only that box's changes are: the control the focus moved to may
// be its partner, which the page then sets.
bool isUserEdit(const QWidget *control);

// Every spin box under `page` reports a typed value once, when editing ends (Return, Tab,
// a click elsewhere), not at every keystroke: a half-typed number ("-3" on the way to
// "-30") must not reach the device. Its report on leaving counts as the user's edit.
// A press of the mouse anywhere in the program outside the box being edited ends its edit
// before the press acts, also on captions, frames and a page's ground, which take no focus.
// Pages call this once their form is built.
void watchSpinBoxes(QWidget *page);

// Ends the edit of the spin box that has the keyboard focus, as its leaving does: the text
// typed into it is taken in as the user's edit. Does nothing when no box has the focus.
void endOpenEdit();

} // namespace UserEdit
