#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A compressor attack time index 0..127, shown as the time in ms of the attack table; a
// typed time selects the first entry not below it.
class CCOMP_ATTACKSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CCOMP_ATTACKSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
