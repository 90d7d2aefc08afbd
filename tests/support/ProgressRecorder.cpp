/*
 * Catches progress bars inside top-level progress dialogs by polling every millisecond, and
 * appends every value any of them is set to into one list in arrival order. m_bars remembers the
 * bars already seen.
 */
#include "support/ProgressRecorder.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

ProgressRecorder::ProgressRecorder(bool onlyNewWindows, QObject *parent) : QObject(parent)
{
    // Bars that exist already are marked as seen but never connected, so poll skips them and their
    // values are not recorded.
    if (onlyNewWindows) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(window))
                for (QProgressBar *bar : window->findChildren<QProgressBar *>())
                    m_bars.append(bar);
    } else {
        poll();
    }
    // The poll runs whenever the event loop runs.
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &ProgressRecorder::poll);
    m_timer.start();
}

void ProgressRecorder::poll()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QProgressDialog *>(window))
            continue;
        for (QProgressBar *bar : window->findChildren<QProgressBar *>()) {
            // Each bar is connected once, so no value is recorded twice.
            if (m_bars.contains(bar))
                continue;
            m_bars.append(bar);
            connect(bar, &QProgressBar::valueChanged, this, [this](int value) { m_values.append(value); });
        }
    }
}
