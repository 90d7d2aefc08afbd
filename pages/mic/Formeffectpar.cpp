#include "pages/mic/Formeffectpar.h"

Formeffectpar::Formeffectpar(QWidget *parent) : QWidget(parent)
{
}
