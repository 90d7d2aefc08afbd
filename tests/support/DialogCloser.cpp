/*
 * A 20 ms timer polls for the active modal dialog. Each poll records what the dialog shows, lets
 * the inspect hook see it, and then hands it to the oldest queued answer for its class or rejects
 * it. Each answer is used once, first in, first out for its class. Answers for other classes stay
 * in the queue untouched. The static factories build answers for file dialogs and message boxes,
 * which clickNext and answerNext queue.
 */
#include "support/DialogCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

DialogCloser::DialogCloser(QObject *parent) : QObject(parent)
{
    // The timer also fires inside the nested event loop of a dialog's exec(), which is how a
    // dialog opened by the code under test gets closed.
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogCloser::poll);
    m_timer.start();
}

QList<DialogCloser::Seen> DialogCloser::seenOf(const QString &className) const
{
    QList<Seen> matching;
    for (const Seen &seen : m_seen)
        if (seen.className == className)
            matching.append(seen);
    return matching;
}

void DialogCloser::answerNext(const QString &className, Answer answer)
{
    m_answers.append({className, std::move(answer)});
}

void DialogCloser::clickNext(const QString &buttonText)
{
    answerNext(QStringLiteral("QMessageBox"), [buttonText](QDialog *dialog) {
        // The first button whose text matches exactly is clicked; when none matches, the box is
        // rejected so that exec() still returns.
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        dialog->reject();
    });
}

DialogCloser::Answer DialogCloser::chooseFile(const QString &path)
{
    return [path](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->setOption(QFileDialog::DontConfirmOverwrite);
            // A dialog reopened in the folder it showed last keeps the typed name only while
            // its name box has no focus; otherwise the choice waits for the folder listing,
            // which an answer given at once does not see, and the dialog accepts nothing.
            if (QWidget *focused = files->focusWidget())
                focused->clearFocus();
            files->selectFile(path);
        }
        // A dialog that is not a file dialog is accepted as it stands.
        dialog->accept(); // QFileDialog::accept, through the public base
    };
}

DialogCloser::Answer DialogCloser::typeFileName(const QString &name, const QString &filter)
{
    return [name, filter](QDialog *dialog) {
        QPointer<QFileDialog> files = qobject_cast<QFileDialog *>(dialog);
        // Other dialogs are rejected. The timer's context object keeps the deferred typing from
        // running on a file dialog deleted in the meantime.
        if (!files) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, files, [files, name, filter] {
            if (!filter.isEmpty())
                files->selectNameFilter(filter);
            auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
}

DialogCloser::Answer DialogCloser::press(int standardButton)
{
    return [standardButton](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // A dialog that is not a message box, or a box without that standard button, is rejected
        // instead.
        QAbstractButton *button = box ? box->button(QMessageBox::StandardButton(standardButton)) : nullptr;
        if (button)
            button->click();
        else
            dialog->reject();
    };
}

void DialogCloser::poll()
{
    // The main window itself is application-modal; only dialogs above it are closed.
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // A dialog still open at a later poll, such as one whose answer defers its work, is recorded
    // again at that poll.
    if (!dialog || !dialog->isVisible())
        return;
    Seen seen{QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(), dialog->windowTitle(), {}};
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        seen.text = box->text();
    m_seen.append(seen);
    if (m_inspect)
        m_inspect(dialog);
    // Only the first answer queued for this class runs and is removed; later ones wait for later
    // dialogs of that class.
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i).first == seen.className) {
            const Answer answer = m_answers.takeAt(i).second;
            answer(dialog);
            return;
        }
    }
    dialog->reject();
}
