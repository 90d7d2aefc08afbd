/*
 * Records each refresh the model sends as an Event, in arrival order. The constructor attaches to
 * the device and the destructor detaches from it, so the device must outlive the recorder.
 */
#include "support/EventRecorder.h"

#include "device/IDEVICE.h"

EventRecorder::EventRecorder(IDEVICE *device) : m_device(device)
{
    m_device->attach(this);
}

EventRecorder::~EventRecorder()
{
    m_device->detach(this);
}

void EventRecorder::refresh(int cmd, int arg1, int arg2)
{
    events.append({cmd, arg1, arg2});
}

int EventRecorder::count(int cmd) const
{
    return int(ofKind(cmd).size());
}

int EventRecorder::count(int cmd, int arg1, int arg2) const
{
    return int(events.count(Event{cmd, arg1, arg2}));
}

QList<EventRecorder::Event> EventRecorder::ofKind(int cmd) const
{
    QList<Event> result;
    for (const Event &e : events) {
        if (e.cmd == cmd)
            result.append(e);
    }
    return result;
}
