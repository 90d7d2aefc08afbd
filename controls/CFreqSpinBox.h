#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A band frequency as an index into the integer frequency table, shown in Hz with one
// decimal; a typed frequency selects the nearest table entry.
class CFreqSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CFreqSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

    // Index of the entry nearest to hz; a tie goes to the lower index, anything above the
    // last band frequency (20200 Hz) to 395.
    static int nearestFrequencyIndex(double hz);

protected:
    // Shared with every box of its pattern.
    const QRegularExpressionValidator *validator;
};
