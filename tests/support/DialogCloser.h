#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Watches for modal dialogs while a test runs, records what each one showed and closes
// it, so that code which runs a dialog or message box with exec() returns.
class DialogCloser : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString className;
        QString objectName;
        QString title;
        QString text; // a message box's text
    };

    explicit DialogCloser(QObject *parent = nullptr);

    const QList<Seen> &seen() const { return m_seen; }
    int count() const { return static_cast<int>(m_seen.size()); }
    void clear() { m_seen.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<Seen> m_seen;
};
