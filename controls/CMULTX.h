#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// An input level of the microphone multi-point compressor, raw 0..192 shown as
// (v - 180) / 2 dB (-90.0 up to 6.0).
class CMULTX : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CMULTX(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
