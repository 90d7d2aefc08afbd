#pragma once

#include <QSpinBox>

// An integer spin box whose first repaint after gaining focus selects the whole text, so
// that a click into the box followed by typing replaces the value instead of editing it.
// Numbers are shown and read in the C locale whatever the system locale is.
class QSpinBoxCliced : public QSpinBox
{
    Q_OBJECT

public:
    explicit QSpinBoxCliced(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // False from focus-in until the text has been selected once.
    bool selectDone = true;
};
