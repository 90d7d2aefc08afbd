#include "controls/COKGainSpinBox.h"
#include "controls/QDoubleSpinBoxCliced.h"
#include "controls/UserEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

enum class Ending { Return, Tab, Click, Caption, Ground };

// A page as the program's pages are made: a box and its partner slider, each with a value
// slot that keeps the other in step and counts the user's edits, a control beyond them
// that a click or the Tab key moves to, and a caption and a stretch of ground, which take
// no focus.
class EditCounter : public QWidget
{
public:
    explicit EditCounter(QAbstractSpinBox *box) : box(box)
    {
        box->setParent(this);
        slider->setParent(this);
        beyond->setParent(this);
        caption->setParent(this);
        box->setGeometry(0, 0, 90, 24);
        slider->setGeometry(0, 30, 90, 24);
        beyond->setGeometry(0, 60, 90, 24);
        caption->setGeometry(0, 90, 90, 20);
        slider->setRange(0, 60);
        slider->setFocusPolicy(Qt::StrongFocus);
        setTabOrder(box, slider);
        setTabOrder(slider, beyond);
        UserEdit::watchSpinBoxes(this);
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            if (!UserEdit::isUserEdit(this->slider))
                return;
            ++sliderEdits;
            setBox(value);
        });
    }

    void boxChanged(int value)
    {
        if (!UserEdit::isUserEdit(box))
            return;
        ++boxEdits;
        edited = value;
        // The page shows the partner; it is no edit, wherever the focus went.
        slider->setValue(value);
    }
    void setBox(int value)
    {
        if (auto *integer = qobject_cast<QSpinBox *>(box))
            integer->setValue(value);
        else
            qobject_cast<QDoubleSpinBox *>(box)->setValue(value);
    }

    QAbstractSpinBox *box;
    QSlider *slider = new QSlider(Qt::Horizontal);
    QLineEdit *beyond = new QLineEdit;
    QLabel *caption = new QLabel(QStringLiteral("Gain"));
    int boxEdits = 0;
    int sliderEdits = 0;
    int edited = -1;
};

} // namespace

Q_DECLARE_METATYPE(Ending)

// A value typed into a spin box is the user's edit however the edit ends, and only once;
// a value the program puts into the box is never an edit.
class tst_UserEdit : public QObject
{
    Q_OBJECT

private slots:
    void typedValueCountsOnceHoweverTheEditEnds_data();
    void typedValueCountsOnceHoweverTheEditEnds();
    void valuesThePageSetsAreNoEdits();
    void leavingWithoutTypingIsNoEdit();
    void stepWithFocusIsAnEdit();
    void pressOnTheBoxItselfKeepsTheEdit();
    void pressInTheBoxMenuKeepsTheFocus();
    void clickBackIntoTheBoxSelectsItsText();

private:
    std::unique_ptr<EditCounter> show(QAbstractSpinBox *box);
    // A plain box of 0..60 at `value`, its changes counted as they are.
    std::unique_ptr<EditCounter> showPlainBox(int value);
    static void end(EditCounter &page, Ending ending);
};

std::unique_ptr<EditCounter> tst_UserEdit::show(QAbstractSpinBox *box)
{
    auto page = std::make_unique<EditCounter>(box);
    page->resize(100, 140);
    page->show();
    if (QTest::qWaitForWindowExposed(page.get())) {
        QApplication::setActiveWindow(page.get());
        const bool active = QTest::qWaitForWindowActive(page.get());
        Q_UNUSED(active);
    }
    return page;
}

std::unique_ptr<EditCounter> tst_UserEdit::showPlainBox(int value)
{
    auto *box = new QSpinBox;
    box->setRange(0, 60);
    box->setValue(value);
    std::unique_ptr<EditCounter> page = show(box);
    EditCounter *counter = page.get();
    QObject::connect(box, &QSpinBox::valueChanged, counter, [counter](int v) { counter->boxChanged(v); });
    return page;
}

void tst_UserEdit::end(EditCounter &page, Ending ending)
{
    switch (ending) {
    case Ending::Return:
        QTest::keyClick(page.box, Qt::Key_Return);
        break;
    case Ending::Tab:
        QTest::keyClick(page.box, Qt::Key_Tab);
        break;
    case Ending::Click:
        QTest::mouseClick(page.beyond, Qt::LeftButton, {}, QPoint(5, page.beyond->height() / 2));
        break;
    case Ending::Caption:
        QTest::mouseClick(page.caption, Qt::LeftButton, {}, QPoint(5, page.caption->height() / 2));
        break;
    case Ending::Ground:
        // Below the caption nothing but the page itself.
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(50, 125));
        break;
    }
}

void tst_UserEdit::typedValueCountsOnceHoweverTheEditEnds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    for (const auto &[name, ending] :
         {std::pair{"Return", Ending::Return}, std::pair{"Tab", Ending::Tab},
          std::pair{"click elsewhere", Ending::Click}, std::pair{"click on a caption", Ending::Caption},
          std::pair{"click on the page's ground", Ending::Ground}}) {
        QTest::addRow("gain box, %s", name) << "gain" << ending << "-12.3" << 35 << "-12.5dB";
        QTest::addRow("plain box, %s", name) << "plain" << ending << "-30" << 30 << "-30";
        QTest::addRow("decimal box, %s", name) << "decimal" << ending << "-17" << 17 << "-17.0";
    }
}

void tst_UserEdit::typedValueCountsOnceHoweverTheEditEnds()
{
    QFETCH(QString, kind);
    QFETCH(Ending, ending);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);

    QAbstractSpinBox *box = nullptr;
    if (kind == QLatin1String("gain")) {
        auto *gain = new COKGainSpinBox;
        gain->setRange(0, 60);
        gain->setSuffix(QStringLiteral("dB"));
        gain->setValue(60);
        box = gain;
    } else if (kind == QLatin1String("plain")) {
        auto *plain = new QSpinBox;
        plain->setRange(-60, 0);
        box = plain;
    } else {
        auto *decimal = new QDoubleSpinBoxCliced;
        decimal->setRange(-60.0, 0.0);
        decimal->setDecimals(1);
        box = decimal;
    }
    std::unique_ptr<EditCounter> page = show(box);
    EditCounter &counter = *page;
    if (kind == QLatin1String("gain")) {
        QObject::connect(static_cast<QSpinBox *>(box), &QSpinBox::valueChanged, page.get(),
                         [&counter](int v) { counter.boxChanged(v); });
    } else if (kind == QLatin1String("plain")) {
        QObject::connect(static_cast<QSpinBox *>(box), &QSpinBox::valueChanged, page.get(),
                         [&counter](int v) { counter.boxChanged(-v); });
    } else {
        QObject::connect(static_cast<QDoubleSpinBox *>(box), &QDoubleSpinBox::valueChanged, page.get(),
                         [&counter](double v) { counter.boxChanged(-static_cast<int>(v)); });
    }

    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(box->hasFocus());
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(box, typed);
    // Half-typed numbers are no edits.
    QCOMPARE(counter.boxEdits, 0);
    end(counter, ending);

    QCOMPARE(counter.boxEdits, 1);
    QCOMPARE(counter.edited, value);
    QCOMPARE(counter.slider->value(), value);
    QCOMPARE(counter.sliderEdits, 0);
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->hasFocus(), ending == Ending::Return);

    // Ending an edit that has already ended changes nothing more.
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(counter.boxEdits, 1);
}

void tst_UserEdit::valuesThePageSetsAreNoEdits()
{
    std::unique_ptr<EditCounter> page = showPlainBox(0);
    EditCounter &counter = *page;
    auto *box = static_cast<QSpinBox *>(counter.box);

    // Without the focus, whichever control has it.
    counter.beyond->setFocus(Qt::MouseFocusReason);
    box->setValue(12);
    counter.slider->setFocus(Qt::MouseFocusReason);
    box->setValue(13);
    QTest::keyClick(counter.slider, Qt::Key_Tab);
    QVERIFY(counter.beyond->hasFocus());
    box->setValue(14);
    QCOMPARE(counter.boxEdits, 0);
    QCOMPARE(counter.sliderEdits, 0);

    // A value the page shows while the user is typing replaces the typed text: leaving
    // the box afterwards sends nothing.
    box->setFocus(Qt::MouseFocusReason);
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(box, QStringLiteral("40"));
    {
        const QSignalBlocker quiet(box);
        box->setValue(20);
    }
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(counter.boxEdits, 0);
    QCOMPARE(box->value(), 20);
}

void tst_UserEdit::leavingWithoutTypingIsNoEdit()
{
    std::unique_ptr<EditCounter> page = showPlainBox(30);
    EditCounter &counter = *page;
    auto *box = static_cast<QSpinBox *>(counter.box);
    for (Ending ending : {Ending::Return, Ending::Tab, Ending::Click, Ending::Caption, Ending::Ground}) {
        box->setFocus(Qt::MouseFocusReason);
        end(counter, ending);
    }
    QCOMPARE(counter.boxEdits, 0);
}

void tst_UserEdit::stepWithFocusIsAnEdit()
{
    std::unique_ptr<EditCounter> page = showPlainBox(30);
    EditCounter &counter = *page;
    auto *box = static_cast<QSpinBox *>(counter.box);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(counter.boxEdits, 1);
    QCOMPARE(counter.edited, 31);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(counter.boxEdits, 1);
}

namespace {

// Where a box draws its up arrow, as the box itself asks its style.
struct ArrowPlace : QAbstractSpinBox
{
    static QPoint upArrow(const QAbstractSpinBox *box)
    {
        QStyleOptionSpinBox option;
        (box->*(&ArrowPlace::initStyleOption))(&option);
        return box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box).center();
    }
};

} // namespace

// A press inside the box's line edit or on its arrows belongs to the edit: it must not end
// it the way a press outside does.
void tst_UserEdit::pressOnTheBoxItselfKeepsTheEdit()
{
    std::unique_ptr<EditCounter> page = showPlainBox(30);
    EditCounter &counter = *page;
    auto *box = static_cast<QSpinBox *>(counter.box);
    auto *line = box->findChild<QLineEdit *>();
    QVERIFY(line);
    box->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClicks(box, QStringLiteral("40"));

    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
    QVERIFY(box->hasFocus());
    QCOMPARE(counter.boxEdits, 0);
    QCOMPARE(box->text(), QStringLiteral("40"));

    // The arrow steps from the typed value, with the focus still in the box.
    const QPoint arrow = ArrowPlace::upArrow(box);
    QVERIFY(box->rect().contains(arrow));
    QVERIFY(!line->geometry().contains(arrow));
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow);
    QVERIFY(box->hasFocus());
    QCOMPARE(counter.boxEdits, 1);
    QCOMPARE(counter.edited, 41);

    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(counter.boxEdits, 1);
}

// The box's own menu acts on the box, as the focused box: a press in the menu is no press
// outside the box and must not take the focus from it.
void tst_UserEdit::pressInTheBoxMenuKeepsTheFocus()
{
    std::unique_ptr<EditCounter> page = showPlainBox(30);
    EditCounter &counter = *page;
    auto *box = static_cast<QSpinBox *>(counter.box);
    box->setFocus(Qt::MouseFocusReason);

    bool pressed = false;
    bool focusKept = false;
    QTimer::singleShot(0, page.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) != QLatin1String("Step up"))
                continue;
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mousePress(menu, Qt::LeftButton, {}, at);
            pressed = true;
            focusKept = QApplication::focusWidget() == box;
            QTest::mouseRelease(menu, Qt::LeftButton, {}, at);
            return;
        }
        menu->close();
    });
    const QPoint at = box->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QCoreApplication::sendEvent(box, &request);

    QVERIFY2(pressed, "the box's menu offered no step up");
    QVERIFY(focusKept);
    QCOMPARE(box->value(), 31);
}

// A box whose edit a click on a caption ended selects its whole text again when the user
// clicks back into it, so that typing replaces the value.
void tst_UserEdit::clickBackIntoTheBoxSelectsItsText()
{
    auto *box = new QDoubleSpinBoxCliced;
    box->setRange(-60.0, 0.0);
    box->setDecimals(1);
    box->setValue(-10.0);
    std::unique_ptr<EditCounter> page = show(box);
    auto *line = box->findChild<QLineEdit *>();
    box->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClicks(box, QStringLiteral("-17"));
    end(*page, Ending::Caption);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("-17.0"));

    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, line->height() / 2));
    QVERIFY(box->hasFocus());
    // The selection is made at the next paint.
    box->repaint();
    QCOMPARE(line->selectedText(), QStringLiteral("-17.0"));
    QTest::keyClicks(box, QStringLiteral("-5"));
    QCOMPARE(box->text(), QStringLiteral("-5"));
}

QTEST_MAIN(tst_UserEdit)
#include "tst_useredit.moc"
