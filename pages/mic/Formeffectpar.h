#pragma once

#include <QWidget>

namespace Ui {
class Formeffectpar;
}

// The "more parameters" button the page host builds beside the output pages and keeps
// hidden. It is no page of the model: nothing attaches it and nothing is tied to its button.
class Formeffectpar : public QWidget
{
    Q_OBJECT

public:
    explicit Formeffectpar(QWidget *parent = nullptr);
    ~Formeffectpar() override;

private:
    Ui::Formeffectpar *ui;
};
