#pragma once

class QFileDialog;

// Opens Qt's own file dialog wide enough to show a file's name, size and date whole: Qt
// opens it 380 to 450 pixels wide and sizes its size and date columns for samples narrower
// than this locale's sizes and dates, so those columns and the folder path were cut short
// or lay out of sight. As the dialog is shown (its children laid out, the window not yet on
// the screen) the size and date columns are made as wide as the widest size and date of the
// system locale, in the list's font, and the dialog as wide as its list's columns and the
// folder's path then need, within the screen.
void openWideEnough(QFileDialog &dialog);
