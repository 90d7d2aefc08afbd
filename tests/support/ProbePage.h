#pragma once

#include "shell/IDISPWIDGET.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// A page that records what the model announces to it: every refresh as "event arg1 arg2"
// with the thread it arrived on, and the ticks. A test may hook in an action that runs
// inside refresh (detaching itself, writing the model, probing its lock).
class ProbePage : public IDISPWIDGET
{
public:
    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    static QString eventText(int cmd, int arg1, int arg2);

    QStringList events() const;
    QList<QThread *> threads() const;
    int ticks() const;
    void clear();

    std::function<void(int cmd, int arg1, int arg2)> onRefresh;
    std::function<void()> onTimeOut;

private:
    mutable QMutex m_lock;
    QStringList m_events;
    QList<QThread *> m_threads;
    int m_ticks = 0;
};
