#pragma once

#include "controls/QDoubleSpinBoxCliced.h"

// A cut-off shown without decimals whose maximum means "no filter" and shows "off".
// Typing and parsing are the double spin box's own.
class LOWFRQSpinBox : public QDoubleSpinBoxCliced
{
    Q_OBJECT

public:
    explicit LOWFRQSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
};
