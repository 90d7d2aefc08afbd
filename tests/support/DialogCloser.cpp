#include "support/DialogCloser.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

DialogCloser::DialogCloser(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogCloser::poll);
    m_timer.start();
}

void DialogCloser::poll()
{
    // The main window itself is application-modal; only dialogs above it are closed.
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    Seen seen{QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(), dialog->windowTitle(), {}};
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        seen.text = box->text();
    m_seen.append(seen);
    dialog->reject();
}
