#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QProgressBar;

// Writes down the values that long procedures give their progress windows. It finds a
// progress window as soon as the event loop runs after the window was made (procedures
// wait with the event loop running) and from then on hears every value it is set to.
class ProgressRecorder : public QObject
{
    Q_OBJECT

public:
    // Windows that exist already (a page's own progress window) are heard too unless
    // `onlyNewWindows` is set.
    explicit ProgressRecorder(bool onlyNewWindows = true, QObject *parent = nullptr);

    QList<int> values() const { return m_values; }
    void clear() { m_values.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<QPointer<QProgressBar>> m_bars;
    QList<int> m_values;
};
