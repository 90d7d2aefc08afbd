/*
 * Test page that logs each refresh as "cmd arg1 arg2" text together with the calling thread, and
 * counts ticks, all under one mutex. The optional callbacks run after the lock is released, so
 * they may call the probe's readers without deadlock.
 */
#include "support/ProbePage.h"

#include <QMutexLocker>

void ProbePage::refresh(int cmd, int arg1, int arg2)
{
    {
        QMutexLocker lock(&m_lock);
        m_events << eventText(cmd, arg1, arg2);
        m_threads << QThread::currentThread();
    }
    if (onRefresh)
        onRefresh(cmd, arg1, arg2);
}

void ProbePage::timeOut()
{
    {
        QMutexLocker lock(&m_lock);
        ++m_ticks;
    }
    if (onTimeOut)
        onTimeOut();
}

QString ProbePage::eventText(int cmd, int arg1, int arg2)
{
    return QStringLiteral("%1 %2 %3").arg(cmd).arg(arg1).arg(arg2);
}

QStringList ProbePage::events() const
{
    QMutexLocker lock(&m_lock);
    return m_events;
}

QList<QThread *> ProbePage::threads() const
{
    QMutexLocker lock(&m_lock);
    return m_threads;
}

int ProbePage::ticks() const
{
    QMutexLocker lock(&m_lock);
    return m_ticks;
}

void ProbePage::clear()
{
    QMutexLocker lock(&m_lock);
    m_events.clear();
    m_threads.clear();
    m_ticks = 0;
}
