#pragma once

#include <QObject>

// Swallows mouse, key and wheel input (also in a window's frame) for the widgets it is
// installed on; everything else passes.
class QUserEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit QUserEventFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
