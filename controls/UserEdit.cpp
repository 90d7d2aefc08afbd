#include "controls/UserEdit.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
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

LeavingBoxMark *leavingBoxMark()
{
    // Owned by the application, so it outlives every page.
    static QPointer<LeavingBoxMark> mark;
    if (!mark)
        mark = new LeavingBoxMark(QCoreApplication::instance());
    return mark;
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
}

} // namespace UserEdit
