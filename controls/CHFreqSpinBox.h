#pragma once

#include "controls/QSpinBoxCliced.h"

class QRegularExpressionValidator;

// A high-pass or low-pass cut-off as an index into the integer frequency table. Cut-offs
// outside the audible band show the flat text ("Flat" / "平直"): below 19.7 Hz, above
// 20200 Hz, and above 2000 Hz while the subwoofer channel is current. The model's current
// channel and language are asked at every display.
class CHFreqSpinBox : public QSpinBoxCliced
{
    Q_OBJECT

public:
    explicit CHFreqSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

    // First index whose frequency is at or above hz; 395 above the last band frequency.
    static int frequencyIndexAtOrAbove(double hz);
    // Whether value shows the flat text for the model's current channel.
    static bool isFlat(int value);

protected:
    // Shared with every box of its pattern; the box may switch to another pattern's.
    mutable const QRegularExpressionValidator *validator;
};
