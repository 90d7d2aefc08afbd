#pragma once

#include "shell/IDISPWIDGET.h"

#include <QWidget>

class FormMainVol;

// Placeholder until the page itself is built: it attaches to the model in the page's
// place and keeps the page pattern, so the page host can place, show and tick it.
class FormProg : public QWidget, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit FormProg(QWidget *parent = nullptr);
    ~FormProg() override;

    // Reads a whole program from the device and waits for it; true once all of its
    // pages arrived. Nothing is read yet, so nothing arrives.
    bool readProgramFromDevice(int program = 0);

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);
    void notifyTimeOut();

protected slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();

private:
    FormMainVol *m_volumeStrip = nullptr;
};
