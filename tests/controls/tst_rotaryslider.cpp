/*
 * Drives the rotary knob with synthesized mouse presses, moves and releases, then checks its
 * value, its focus policy, the angles of its value arc and the arc colour. Each test gets a fresh
 * shown form from init holding three knobs of range 0..60 and uses knob() to pick the input-gain
 * one by object name. cleanup deletes the form and the knobs with it, so no value or range carries
 * over into the next test.
 */
#include "controls/QRotarySlider.h"

#include <QSignalSpy>
#include <QTest>

// The rotary knob: dragging turns it one step per pixel, half speed on small ranges.
class tst_RotarySlider : public QObject
{
    Q_OBJECT

private:
    QWidget *form = nullptr;

    // Looked up by name on each call, so it finds the knob of the form init built for the running
    // test.
    QRotarySlider *knob() { return form->findChild<QRotarySlider *>(QStringLiteral("slider_input_gain")); }

private slots:
    void init()
    {
        form = new QWidget;
        for (const char *name : {"slider_left_gain", "slider_right_gain", "slider_input_gain"}) {
            auto *knob = new QRotarySlider(form);
            knob->setObjectName(QLatin1String(name));
            knob->setGeometry(0, 0, 96, 96);
            knob->setRange(0, 60);
            // The constructor defaults to click focus, as constructorTakesFocusOnClickOnly checks,
            // so the form's knobs set wheel focus themselves.
            knob->setFocusPolicy(Qt::WheelFocus);
        }
        form->show();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void constructorTakesFocusOnClickOnly()
    {
        QRotarySlider plain;
        QCOMPARE(plain.focusPolicy(), Qt::ClickFocus);
    }

    void dragTurnsTheKnob_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<QPoint>>("steps"); // pointer movements, one move event each
        QTest::addColumn<int>("expected");
        // The larger axis of a move decides: up or right raises the value one step per pixel and
        // down or left lowers it, so 10 px up from 20 gives 30.
        QTest::newRow("10 up") << 60 << 20 << QList<QPoint>{{0, -10}} << 30;
        QTest::newRow("10 right") << 60 << 20 << QList<QPoint>{{10, 0}} << 30;
        QTest::newRow("10 left") << 60 << 20 << QList<QPoint>{{-10, 0}} << 10;
        QTest::newRow("5 right, 8 down") << 60 << 20 << QList<QPoint>{{5, 8}} << 12;
        // On a tie the horizontal part wins, so 5 right from 20 gives 25.
        QTest::newRow("a tie counts as horizontal") << 60 << 20 << QList<QPoint>{{5, 5}} << 25;
        // Moves count event by event: 4 up, 4 up, then 3 right take 20 to 31.
        QTest::newRow("steps add up") << 60 << 20 << QList<QPoint>{{0, -4}, {0, -4}, {3, 0}} << 31;
        // With a maximum of 10 a pixel is half a step, truncated: 7 px up is 3 steps, and 2 + 3 =
        // 5.
        QTest::newRow("small range half speed") << 10 << 2 << QList<QPoint>{{0, -7}} << 5;
        // Each 1-pixel move halves to nothing on its own, so two of them leave 2, where a single
        // 2-pixel move would gain a step.
        QTest::newRow("small range, one pixel turns nothing") << 10 << 2 << QList<QPoint>{{0, -1}, {0, -1}} << 2;
        QTest::newRow("far down stops at 0") << 60 << 20 << QList<QPoint>{{0, 200}} << 0;
        QTest::newRow("far up stops at the maximum") << 60 << 20 << QList<QPoint>{{0, -200}} << 60;
    }
    void dragTurnsTheKnob()
    {
        QFETCH(int, maximum);
        QFETCH(int, start);
        QFETCH(QList<QPoint>, steps);
        QFETCH(int, expected);
        QRotarySlider *slider = knob();
        slider->setMaximum(maximum);
        slider->setValue(start);
        QSignalSpy changes(slider, &QAbstractSlider::valueChanged);

        QPoint pointer(48, 48);
        QTest::mousePress(slider, Qt::LeftButton, {}, pointer);
        QVERIFY(slider->isSliderDown());
        for (const QPoint &step : steps) {
            pointer += step;
            QTest::mouseMove(slider, pointer);
        }
        QCOMPARE(slider->value(), expected); // the value follows during the drag
        QTest::mouseRelease(slider, Qt::LeftButton, {}, pointer);
        QCOMPARE(slider->value(), expected);
        QVERIFY(!slider->isSliderDown());
        // When the value did not move there may be no signal to read, so the last emitted value is
        // only checked otherwise.
        if (expected != start)
            QCOMPARE(changes.last().first().toInt(), expected);
    }

    void pressAndReleaseWithoutMovingKeepsTheValue()
    {
        QRotarySlider *slider = knob();
        slider->setValue(33);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(slider->value(), 33);
    }

    void minimumAboveZeroIsKept()
    {
        QRotarySlider *slider = knob();
        slider->setRange(10, 60);
        slider->setValue(15);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(48, 48));
        QTest::mouseMove(slider, QPoint(48, 98));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(48, 98));
        // 50 px down from 15 would pass below zero; the value stops at the set minimum of 10
        // instead.
        QCOMPARE(slider->value(), 10);
    }

    void valueArcGrowsClockwiseFromTheLowerLeft_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        QTest::newRow("minimum: no arc") << 0 << 225 << 0;
        // The span is 270 times value over range, and the start is 225 minus the exact span: 30 of
        // 60 gives a span of 135 and a start of 90.
        QTest::newRow("half: up to the top") << 30 << 90 << 135;
        QTest::newRow("maximum: the whole track") << 60 << -45 << 270;
        // One step is 4.5: the span truncates to 4, and the start, 225 - 4.5 = 220.5, truncates to
        // 220.
        QTest::newRow("one step: both ends truncated") << 1 << 220 << 4;
    }
    void valueArcGrowsClockwiseFromTheLowerLeft()
    {
        QFETCH(int, value);
        QFETCH(int, start);
        QFETCH(int, span);
        QRotarySlider *slider = knob();
        slider->setValue(value);
        QCOMPARE(slider->valueArcStart(), start);
        QCOMPARE(slider->valueArcSpan(), span);
        QVERIFY(!slider->grab().isNull());
    }

    void disabledKnobDrawsItsArcTranslucent()
    {
        QRotarySlider *slider = knob();
        QCOMPARE(slider->valueArcColor(), QColor(100, 100, 100, 250));
        slider->setEnabled(false);
        QCOMPARE(slider->valueArcColor(), QColor(127, 127, 127, 127));
        QVERIFY(!slider->grab().isNull());
    }

    void emptyRangeDrawsWithoutAnArc()
    {
        QRotarySlider *slider = knob();
        slider->setRange(5, 5);
        QCOMPARE(slider->valueArcSpan(), 0);
        QVERIFY(!slider->grab().isNull());
    }
};

QTEST_MAIN(tst_RotarySlider)
#include "tst_rotaryslider.moc"
