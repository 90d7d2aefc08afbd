/*
 * Shows link status text on one label: textChanged, callable from any thread, only emits, and
 * onTextChanged on the label's thread sets it after two spaces.
 */
#include "shell/CWidgetStatus.h"

CWidgetStatus::CWidgetStatus(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    connect(this, &CWidgetStatus::notifyTextChanged, this, &CWidgetStatus::onTextChanged, Qt::AutoConnection);
    lblStatus->setText(tr("  离线"));
}

void CWidgetStatus::textChanged(const QString &text)
{
    emit notifyTextChanged(text);
}

void CWidgetStatus::onTextChanged(QString text)
{
    lblStatus->setText(QStringLiteral("  ") + text);
}

void CWidgetStatus::on_lblStatus_linkHovered(QString)
{
}
