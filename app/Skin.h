#pragma once

class QWidget;

// The editor's look as start-up gives it: the style sheet of the resources on the main
// window, so that every page and every dialog a page opens inherits it.
void applySkin(QWidget *window);
