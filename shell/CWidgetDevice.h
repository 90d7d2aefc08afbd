#pragma once

#include "shell/IDISPWIDGET.h"
#include "shell/QUserEventFilter.h"
#include "ui_WidgetDevice.h"

#include <QWidget>

class AuxDialog;
class Dialogsec;

// The page host: builds every page, places and shows the pages of the selected page
// type, and keeps the link LED and the online button current. It is a page itself, but
// acts inside refresh: the four events it handles are raised on the GUI thread.
class CWidgetDevice : public QWidget, public Ui::WidgetDevice, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit CWidgetDevice(QWidget *parent = nullptr);
    ~CWidgetDevice() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // Page types 0..11 are the channels, 12 the record page, 13 the delay and compressor page.
    void showPage(int pageType);

    virtual void setInputEnabled(bool enabled);

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void offline_click();
    void onRefresh(int cmd, int arg1, int arg2);
    void TimeOutSlot();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showSetupPage(int target);
    void placeSubPage();

    QUserEventFilter m_inputFilter;
    int m_keySequenceState = 0;
    int m_lastOnline = -5;
    int m_ledCounter = 0;
    unsigned char m_requestedPageType = 0;
    unsigned char m_pageType = 1;
    unsigned char m_subMode = 0;
    // One instance of each dialog, reused on every opening: it stays attached while the
    // host lives, so edits still pending when it closes are sent by its own tick.
    AuxDialog *m_auxDialog = nullptr;
    Dialogsec *m_serviceDialog = nullptr;
};
