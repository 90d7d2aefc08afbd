#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// One byte of a remote-control code, 0..255, shown as two upper-case hexadecimal digits.
class CHEXSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CHEXSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
