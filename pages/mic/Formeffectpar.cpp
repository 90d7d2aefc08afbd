/*
 * Builds the widget's generated form in the constructor and deletes it in the destructor.
 */
#include "pages/mic/Formeffectpar.h"

#include "ui_Formeffectpar.h"

Formeffectpar::Formeffectpar(QWidget *parent) : QWidget(parent), ui(new Ui::Formeffectpar)
{
    ui->setupUi(this);
}

Formeffectpar::~Formeffectpar()
{
    delete ui;
}
