#pragma once

#include "shell/ICommStatus.h"
#include "shell/IDISPWIDGET.h"

#include <QList>
#include <QMutex>
#include <QStringList>

// Status sink that keeps every text it was given, from any thread.
class RecordingStatus : public ICommStatus
{
public:
    void textChanged(const QString &text) override;
    QStringList texts() const;
    void clear();

private:
    mutable QMutex m_lock;
    QStringList m_texts;
};

struct PageEventRecord
{
    int cmd;
    int arg1;
    int arg2;
    bool operator==(const PageEventRecord &) const = default;
};

// Page that keeps every event the model announced to it, from any thread.
class RecordingPage : public IDISPWIDGET
{
public:
    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override {}
    QList<PageEventRecord> events() const;
    // The events with the given id, in order.
    QList<PageEventRecord> events(int cmd) const;
    void clear();

private:
    mutable QMutex m_lock;
    QList<PageEventRecord> m_events;
};
