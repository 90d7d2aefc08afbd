#pragma once

#include <QDoubleSpinBox>

// The double twin of QSpinBoxCliced: a click into the box selects its whole text once.
// Numbers are shown and read in the C locale whatever the system locale is.
class QDoubleSpinBoxCliced : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit QDoubleSpinBoxCliced(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // False from focus-in until the text has been selected once.
    bool selectDone = true;
};
