/*
 * A test page that stores each refresh as a command-and-arguments triple. It also counts ticks and
 * any refresh that arrives off the thread that built the page.
 */
#pragma once

#include "shell/IDISPWIDGET.h"

#include <QList>
#include <QThread>

// A page that records what the model announces to it, and on which thread.
class RecordingPage : public IDISPWIDGET
{
public:
    struct Event
    {
        int cmd;
        int arg1;
        int arg2;
        // Defaulted equality lets tests compare event lists directly.
        bool operator==(const Event &) const = default;
    };

    void refresh(int cmd, int arg1, int arg2) override
    {
        events.append({cmd, arg1, arg2});
        if (QThread::currentThread() != mainThread)
            ++offThreadCalls;
    }
    void timeOut() override { ++ticks; }

    QList<Event> eventsWith(int cmd) const
    {
        QList<Event> result;
        for (const Event &event : events)
            if (event.cmd == cmd)
                result.append(event);
        return result;
    }

    QList<Event> events;
    int ticks = 0;
    int offThreadCalls = 0;
    // Captured when the page is constructed.
    QThread *mainThread = QThread::currentThread();
};
