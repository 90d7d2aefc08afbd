#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A gain held as raw half-decibel steps, shown as (v - 60) / 2 dB with one decimal; typed
// text ends in "dB" (the box's suffix).
class COKGainSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit COKGainSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
