#pragma once

// A page as the device model sees it. refresh may arrive on the protocol worker
// thread (finished commands); pages hand it to the GUI thread through a queued signal.
class IDISPWIDGET
{
public:
    virtual void refresh(int cmd, int arg1, int arg2) = 0;
    virtual void timeOut() = 0;

protected:
    ~IDISPWIDGET() = default;
};
