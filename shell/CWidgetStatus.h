#pragma once

#include "shell/ICommStatus.h"
#include "ui_WidgetStatus.h"

#include <QWidget>

// The link status line. Texts may come from the protocol and search worker threads; they
// cross to the GUI thread through the queued signal and only there touch the label.
class CWidgetStatus : public QWidget, public Ui::WidgetStatus, public ICommStatus
{
    Q_OBJECT

public:
    explicit CWidgetStatus(QWidget *parent = nullptr);

    void textChanged(const QString &text) override;

signals:
    void notifyTextChanged(QString text);

public slots:
    void onTextChanged(QString text);
    void on_lblStatus_linkHovered(QString link);
};
