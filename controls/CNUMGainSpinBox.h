#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A trim level in steps 0..4 of 3 dB, shown as -12.0 .. 0.0; a typed level selects the
// first step not below it.
class CNUMGainSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CNUMGainSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
