#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A compressor release time index 0..127, shown as the time in s of the release table; a
// typed time selects the first entry not below it.
class CCOMP_RELEASESpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CCOMP_RELEASESpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
