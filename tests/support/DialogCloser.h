#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Watches for modal dialogs while a test runs, records what each one showed and closes
// it, so that code which runs a dialog or message box with exec() returns. A test that
// must answer a dialog (type a name, press "Yes") queues an answer for its class.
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

    using Answer = std::function<void(QDialog *)>;

    explicit DialogCloser(QObject *parent = nullptr);

    const QList<Seen> &seen() const { return m_seen; }
    int count() const { return static_cast<int>(m_seen.size()); }
    void clear() { m_seen.clear(); }
    // The dialogs seen of one class, e.g. "QMessageBox".
    QList<Seen> seenOf(const QString &className) const;

    // The next dialog of that class is handed to `answer` instead of being rejected; the
    // answer must close it.
    void answerNext(const QString &className, Answer answer);
    // The next message box is closed with the button that shows this text.
    void clickNext(const QString &buttonText);
    // An answer for a file dialog: the path is chosen as if typed, and the dialog accepted;
    // a save dialog replaces an existing file without asking (the question would be a
    // dialog inside this answer, which the closer cannot reach).
    static Answer chooseFile(const QString &path);
    // An answer for a file dialog that types the name into its name box, with the filter
    // chosen first when one is given, and presses Return, as a user does. The keys are
    // typed once this answer has returned, so that a question the dialog asks (replace an
    // existing file?) is a dialog the closer sees and answers in turn.
    static Answer typeFileName(const QString &name, const QString &filter = QString());
    // An answer for a message box: the button of that standard kind is pressed.
    static Answer press(int standardButton);

    // Every dialog is shown to `inspect` before it is answered or closed.
    void inspectEach(Answer inspect) { m_inspect = std::move(inspect); }

private:
    void poll();

    QTimer m_timer;
    QList<Seen> m_seen;
    QList<QPair<QString, Answer>> m_answers;
    Answer m_inspect;
};
