#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A band's Q index 0..39, shown as the bandwidth in octaves of the Q table.
class CEQQSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CEQQSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    // Sets the Q pattern and the maximum 39; the argument has no effect.
    virtual void setMode(int mode);

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
