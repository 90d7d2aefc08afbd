#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A time in half-second steps, shown as v / 2 with one decimal; typed text ends in the
// box's suffix ("秒" or "s").
class COKtimeSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit COKtimeSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern; the box may switch to another pattern's.
    mutable const QRegularExpressionValidator *validator;
};
