#pragma once

class FormToolButton;
class FormChTool;
class FormDeviceSetup;
class FormProg;
class FormSystemSetup;

// Pages that other pages call directly. Set by main once the main window exists; they
// point into the page host's widget tree and stay null until then (and in tests that
// build pages alone).
extern FormToolButton *pageFormToolButton;
extern FormChTool *pageFormChTool;
extern FormDeviceSetup *pageFormDeviceSetup;
extern FormProg *pageFormProg;
extern FormSystemSetup *pageFormSystemSetup;

class QWidget;

// Looks the five pages up by object name under the page host.
void recordPagePointers(QWidget *pageHost);
