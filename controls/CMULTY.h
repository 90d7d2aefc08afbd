#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// An output level of the microphone multi-point compressor, raw 0..192 shown as
// (12 - v) / 2 dB (6.0 down to -90.0).
class CMULTY : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CMULTY(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
