#include "controls/UserEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>

namespace {

// The spin box taking in its typed text while the focus leaves it.
const QObject *leavingBox = nullptr;

// Runs a spin box's own focus-out handling, in which it reads its typed text, with the box
// marked as leaving.
class LeavingBoxMark : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || leavingBox == watched)
            return false;
        const QScopedValueRollback<const QObject *> leaving(leavingBox, watched);
        watched->event(event);
        return true;
    }
};

// The spin box being edited: the one with the keyboard focus, which its line edit hands on
// to it.
QAbstractSpinBox *editedBox()
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *box = qobject_cast<QAbstractSpinBox *>(widget))
            return box;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

// A press on a control that takes the focus ends an edit by moving the focus; captions,
// frames and a page's ground take none, and a press there would leave the typed text
// standing, unsent, until whatever came next (a disconnect) made it too late. Installed on
// the application, so it sees a press before the pressed widget acts on it.
class PressOutsideEndsEdit : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        const auto *pressed = static_cast<QWidget *>(watched);
        // A popup (a list, a menu, the box's own context menu) acts on what it was opened
        // for: pasting into the box from its menu continues the edit.
        if (pressed->window()->windowType() == Qt::Popup)
            return false;
        // The box's arrows and its line edit belong to the edit.
        QAbstractSpinBox *box = editedBox();
        if (box && box != pressed && !box->isAncestorOf(pressed))
            box->clearFocus();
        return false;
    }
};

LeavingBoxMark *leavingBoxMark()
{
    // Owned by the application, so it outlives every page.
    static QPointer<LeavingBoxMark> mark;
    if (!mark)
        mark = new LeavingBoxMark(QCoreApplication::instance());
    return mark;
}

void watchPresses()
{
    // Installed once: installing again would move it ahead of the main window's input
    // block, which must see a press first and may swallow it (a press that does nothing
    // ends no edit either).
    static QPointer<PressOutsideEndsEdit> watcher;
    if (watcher)
        return;
    watcher = new PressOutsideEndsEdit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

} // namespace

namespace UserEdit {

bool isUserEdit(const QWidget *control)
{
    if (!control)
        return false;
    if (leavingBox)
        return leavingBox == control;
    return control->hasFocus();
}

void watchSpinBoxes(QWidget *page)
{
    LeavingBoxMark *mark = leavingBoxMark();
    for (QAbstractSpinBox *box : page->findChildren<QAbstractSpinBox *>()) {
        box->setKeyboardTracking(false);
        box->installEventFilter(mark);
    }
    watchPresses();
}

void endOpenEdit()
{
    if (QAbstractSpinBox *box = editedBox())
        box->clearFocus();
}

} // namespace UserEdit
