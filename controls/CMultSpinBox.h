#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// One value box for many parameter units: the mode number (the unit vocabulary of the
// effect parameters) selects the suffix, the typed-text pattern, the maximum and the text
// rule. The value is always the raw device value.
class CMultSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CMultSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    // Modes outside the table only change the mode: suffix, pattern and maximum stay and
    // the value shows an empty text. The minimum is the page's.
    virtual void setMode(int mode);

    int mode = 0;

protected:
    // Shared with every box of its pattern; the box may switch to another pattern's.
    mutable const QRegularExpressionValidator *validator;

private:
    QString patternForCurrentMode() const;
};
