#pragma once

#include "shell/IDISPWIDGET.h"

#include <QList>

class IDEVICE;

// A page that only writes down the events the model announces, in order.
class EventRecorder : public IDISPWIDGET
{
public:
    struct Event
    {
        int cmd;
        int arg1;
        int arg2;
        bool operator==(const Event &) const = default;
    };

    explicit EventRecorder(IDEVICE *device);
    virtual ~EventRecorder();

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override {}

    QList<Event> events;
    int count(int cmd) const;
    int count(int cmd, int arg1, int arg2) const;
    QList<Event> ofKind(int cmd) const;

private:
    IDEVICE *m_device;
};
