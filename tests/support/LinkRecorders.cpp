/*
 * Thread-safe recorders: each method takes the instance's mutex, so texts and events appended from
 * a worker thread can be read from the test thread. Readers return copies taken under the lock, in
 * arrival order, and clear() empties the list.
 */
#include "LinkRecorders.h"

#include <QMutexLocker>

void RecordingStatus::textChanged(const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_texts.append(text);
}

QStringList RecordingStatus::texts() const
{
    QMutexLocker lock(&m_lock);
    return m_texts;
}

void RecordingStatus::clear()
{
    QMutexLocker lock(&m_lock);
    m_texts.clear();
}

void RecordingPage::refresh(int cmd, int arg1, int arg2)
{
    QMutexLocker lock(&m_lock);
    m_events.append({cmd, arg1, arg2});
}

QList<PageEventRecord> RecordingPage::events() const
{
    QMutexLocker lock(&m_lock);
    return m_events;
}

QList<PageEventRecord> RecordingPage::events(int cmd) const
{
    QMutexLocker lock(&m_lock);
    QList<PageEventRecord> matching;
    for (const PageEventRecord &event : m_events)
        if (event.cmd == cmd)
            matching.append(event);
    return matching;
}

void RecordingPage::clear()
{
    QMutexLocker lock(&m_lock);
    m_events.clear();
}
