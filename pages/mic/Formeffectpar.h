#pragma once

#include <QWidget>

// Placeholder until the form itself is built; it is not a page of the model.
class Formeffectpar : public QWidget
{
    Q_OBJECT

public:
    explicit Formeffectpar(QWidget *parent = nullptr);
};
