#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// Reaches the parse and display rules of any integer spin box the way the box itself
// calls them (virtually), without the test needing each subclass's type.
struct SpinBoxAccess : QSpinBox
{
    static int parse(const QSpinBox *box, const QString &text) { return (box->*(&SpinBoxAccess::valueFromText))(text); }
    static QString format(const QSpinBox *box, int value) { return (box->*(&SpinBoxAccess::textFromValue))(value); }
};

inline QValidator::State verdict(const QAbstractSpinBox *box, QString text)
{
    int pos = int(text.size());
    return box->validate(text, pos);
}

// Types text over the box's whole text and ends the edit with Return, as a user does.
inline void typeInto(QAbstractSpinBox *box, const QString &text)
{
    QLineEdit *edit = box->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
