/*
 * Tests how the main window's page host reacts to device notifications, keys and input locking.
 * Each test drives the shared device through notifyRefresh or notifyTimeOut, then finds child
 * widgets by object name and checks whether they are hidden, where they sit, or what the screen
 * shows. The device and model belong to one application object that lives for the whole run, so
 * init resets the link and language before building a fresh CMainWindow, and cleanup deletes it.
 * Dialogs opened by key presses are caught by DialogCloser and counted by class name.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CRemoteDevice.h"
#include "shell/CLinkLed.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "support/AppFixture.h"
#include "support/DialogCloser.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// Records the region of each paint event a widget receives.
class PaintRecorder : public QObject
{
public:
    // Paint regions in the order they arrive; the blink test clears the list between its two
    // phases.
    QList<QRegion> regions;

protected:
    // Returns false so the paint event still reaches the widget: the recorder only watches, and
    // the screen grabs after it depend on the widget really painting.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

// The parameter pages that share the host. For each page type, showsThePagesOfEachType expects the
// page named in its row to be the only one of these shown, and an empty name means all of them
// stay hidden.
const QStringList kParameterPages = {
    QStringLiteral("formdelaycompress"), QStringLiteral("formmainvol"),      QStringLiteral("formmainparams"),
    QStringLiteral("formmikeparams"),    QStringLiteral("formcenterparams"), QStringLiteral("formsubparams"),
    QStringLiteral("formeffectpar"),     QStringLiteral("formcinemavol"),    QStringLiteral("formmikeeffect"),
};

} // namespace

class PageHostTest : public QObject
{
    Q_OBJECT

private:
    // Uses qFatal rather than returning null, because every caller uses the result at once; a
    // misspelt name stops the run with the name instead of crashing.
    QWidget *child(const char *name) const
    {
        QWidget *found = m_window->widget->findChild<QWidget *>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    // The device and the model come from the one application object, so whatever a test leaves in
    // them carries over into the next test.
    static IDEVICE *device() { return appObject->m_device; }
    static CLocalDevice *model() { return appObject->remoteDevice()->local(); }

    CMainWindow *m_window = nullptr;

private slots:
    void initTestCase() { ensureAppObject(); }

    // Resets the model to offline and the UI to non-Chinese before building the window, so each
    // test starts from the same link and language state whatever the previous test left.
    void init()
    {
        model()->setOnline(0);
        device()->setChineseUi(false);
        m_window = new CMainWindow;
    }

    void cleanup()
    {
        // Deleting the window after each test also takes its pages off the model. If a test has
        // already deleted the window, this deletes null, which does nothing.
        delete m_window;
        m_window = nullptr;
    }

    void startsOnMusicPage()
    {
        // With no page event yet, the music page is the one shown, already at the place its table
        // row gives it.
        QVERIFY(!child("formmainparams")->isHidden());
        QCOMPARE(child("formmainparams")->geometry(), QRect(105, 0, 712, 100));
        QVERIFY(child("formdelaycompress")->isHidden());
        QVERIFY(child("formmainvol")->isHidden());
        for (const char *picture : {"widget_backbmp1", "widget_backbmp1_2", "widget_backbmp1_7", "widget_logo"})
            QVERIFY2(child(picture)->isHidden(), picture);
    }

    void showsThePagesOfEachType_data()
    {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QRect>("pagePlace");
        QTest::addColumn<bool>("stripShown");
        QTest::addColumn<QRect>("stripPlace"); // null: left where it was
        QTest::addColumn<bool>("delayShown");
        QTest::addColumn<QRect>("delayPlace");

        // Where widget_delaycompress stays for the rows that do not move it. The music rows move
        // it to (500, 50) even though it stays hidden there.
        const QRect delayDefault(325, 85, 288, 332);
        const QRect mic(360, 5, 551, 80);
        const QRect music(105, 0, 712, 100);
        const QRect effects(325, 0, 585, 415);
        const QRect cinema(620, 4, 283, 407);
        // Mic A and mic B give the same layout; each pair of L and R rows below does the same for
        // its page.
        QTest::newRow("mic A") << 0 << "formmikeparams" << mic << false << QRect() << false << delayDefault;
        QTest::newRow("mic B") << 1 << "formmikeparams" << mic << false << QRect() << false << delayDefault;
        QTest::newRow("music L") << 2 << "formmainparams" << music << false << QRect() << false
                                 << QRect(500, 50, 277, 260);
        QTest::newRow("music R") << 3 << "formmainparams" << music << false << QRect() << false
                                 << QRect(500, 50, 277, 260);
        QTest::newRow("sub") << 4 << "formsubparams" << QRect(325, 85, 285, 194) << true << QRect(450, 33, 365, 41)
                             << true << QRect(325, 85, 583, 326);
        QTest::newRow("centre") << 5 << "formcenterparams" << QRect(325, 85, 285, 332) << true
                                << QRect(450, 33, 365, 41) << true << QRect(625, 85, 288, 332);
        QTest::newRow("echo") << 6 << "formmikeeffect" << effects << false << QRect() << false << delayDefault;
        QTest::newRow("main L") << 7 << "formcinemavol" << cinema << true << QRect(107, 33, 365, 41) << false
                                << delayDefault;
        QTest::newRow("main R") << 8 << "formcinemavol" << cinema << true << QRect(107, 33, 365, 41) << false
                                << delayDefault;
        // Surround shows the strip but no parameter page. The strip's place is not checked because
        // it keeps wherever the previous page put it.
        QTest::newRow("surround L") << 9 << QString() << QRect() << true << QRect() << true << QRect(635, 16, 277, 330);
        QTest::newRow("surround R") << 10 << QString() << QRect() << true << QRect() << true
                                    << QRect(635, 16, 277, 330);
        QTest::newRow("reverb") << 11 << "formmikeeffect" << effects << false << QRect() << false << delayDefault;
    }

    void showsThePagesOfEachType()
    {
        QFETCH(int, pageType);
        QFETCH(QString, page);
        QFETCH(QRect, pagePlace);
        QFETCH(bool, stripShown);
        QFETCH(QRect, stripPlace);
        QFETCH(bool, delayShown);
        QFETCH(QRect, delayPlace);

        // Start from another page type and from an open setup page.
        device()->notifyRefresh(EV_SHOW_PAGE, 13, 0);
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 1, 0);

        // The page under test. The two events before it make sure this event has to hide a
        // different page and close a setup page.
        device()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);

        QVERIFY(!child("widget_curve")->isHidden());
        QVERIFY(!child("widget_3")->isHidden());
        // Checks every parameter page, so a page left shown from before fails here too.
        for (const QString &name : kParameterPages) {
            QWidget *candidate = m_window->widget->findChild<QWidget *>(name);
            QCOMPARE(candidate->isHidden(), name != page);
        }
        // Place is checked only when the row names a page.
        if (!page.isEmpty())
            QCOMPARE(m_window->widget->findChild<QWidget *>(page)->geometry(), pagePlace);
        QCOMPARE(child("formchtool_2")->isHidden(), !stripShown);
        if (!stripPlace.isNull())
            QCOMPARE(child("formchtool_2")->geometry(), stripPlace);
        // The delay widget's geometry is compared even when it is hidden, since the hidden rows
        // still give it a place.
        QCOMPARE(child("widget_delaycompress")->isHidden(), !delayShown);
        QCOMPARE(child("widget_delaycompress")->geometry(), delayPlace);
        for (const char *setup : {"Formdevicesetup", "formprog", "formsystemsetup"})
            QVERIFY2(child(setup)->isHidden(), setup);

        // The strip lies over none of the shown page's controls.
        if (stripShown && !page.isEmpty()) {
            QWidget *host = m_window->widget;
            QWidget *strip = child("formchtool_2");
            // Both rectangles are mapped to the host's coordinates because the strip and the
            // page's controls have different parents.
            const QRect stripArea(strip->mapTo(host, QPoint()), strip->size());
            QWidget *shown = host->findChild<QWidget *>(page);
            for (QWidget *control : shown->findChildren<QWidget *>()) {
                // Only leaf controls the page would really show are compared. A container may lie
                // under the strip while none of the controls inside it do.
                if (control->isHidden() || !control->isVisibleTo(shown) || !control->findChildren<QWidget *>().isEmpty())
                    continue;
                const QRect area(control->mapTo(host, QPoint()), control->size());
                QVERIFY2(!stripArea.intersects(area), qPrintable(control->objectName()));
            }
        }
    }

    void surroundKeepsTheVolumeStripWhereItWas()
    {
        device()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
        // Page type 4 puts the strip at (450, 33). Type 9 then shows it without moving it.
        device()->notifyRefresh(EV_SHOW_PAGE, 9, 0);
        QVERIFY(!child("formchtool_2")->isHidden());
        QCOMPARE(child("formchtool_2")->geometry(), QRect(450, 33, 365, 41));
    }

    void recordPageHidesGraphAndOutputPage()
    {
        // Type 13 first, so there is a shown output page for type 12 to hide.
        device()->notifyRefresh(EV_SHOW_PAGE, 13, 0);
        QVERIFY(!child("formdelaycompress")->isHidden());
        device()->notifyRefresh(EV_SHOW_PAGE, 12, 0);
        QVERIFY(child("widget_curve")->isHidden());
        QVERIFY(child("widget_3")->isHidden());
        QVERIFY(child("formdelaycompress")->isHidden());
    }

    void delayPageReplacesGraphAndOutputPage()
    {
        device()->notifyRefresh(EV_SHOW_PAGE, 13, 0);
        QVERIFY(child("widget_curve")->isHidden());
        QVERIFY(child("widget_3")->isHidden());
        QVERIFY(!child("formdelaycompress")->isHidden());
        // This page covers the area where the graph and output page were, so they are hidden.
        QCOMPARE(child("formdelaycompress")->geometry(), QRect(105, 83, 910, 630));
        QVERIFY(child("formmainvol")->isHidden());
    }

    void unknownPageTypeOnlyPlaces()
    {
        device()->notifyRefresh(EV_SHOW_PAGE, 7, 0);
        // Type 14 has no row in the table. The page from type 7 stays shown with its strip, and
        // nothing new is shown.
        device()->notifyRefresh(EV_SHOW_PAGE, 14, 0);
        QVERIFY(!child("widget_curve")->isHidden());
        QVERIFY(!child("formcinemavol")->isHidden());
        QVERIFY(!child("formchtool_2")->isHidden());
        QVERIFY(child("formmainvol")->isHidden());
    }

    void setPageTypeMovesNothing()
    {
        device()->notifyRefresh(EV_SHOW_PAGE, 6, 0);
        // Unlike EV_SHOW_PAGE, this event does not switch pages: the mikeeffect page from type 6
        // stays shown.
        device()->notifyRefresh(EV_SET_PAGE_TYPE, 2, 0);
        QVERIFY(!child("formmikeeffect")->isHidden());
        QVERIFY(child("formmainparams")->isHidden());
    }

    void subModeSetsTheSubwooferPageHeight_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("height");
        QTest::newRow("centre and sub") << 0 << 194;
        QTest::newRow("surround") << 1 << 326;
        QTest::newRow("image mode 2") << 2 << 326;
        QTest::newRow("image mode 3") << 3 << 194;
        // Mode 0x100 has a low byte of 0, so it gives 194, the same as mode 0.
        QTest::newRow("only the low byte counts") << 0x100 << 194;
    }

    void subModeSetsTheSubwooferPageHeight()
    {
        QFETCH(int, mode);
        QFETCH(int, height);
        // The height changes while the sub page is still hidden, and showing it with type 4 keeps
        // that height.
        device()->notifyRefresh(EV_SUB_MODE_CHANGED, 5, mode);
        QCOMPARE(child("formsubparams")->geometry(), QRect(325, 85, 285, height));
        device()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
        QCOMPARE(child("formsubparams")->geometry(), QRect(325, 85, 285, height));
        QVERIFY(!child("formsubparams")->isHidden());
    }

    void setupButtonShowsAndReturns_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QRect>("place");
        QTest::newRow("device setup") << 0 << "Formdevicesetup" << QRect(105, 85, 930, 650);
        QTest::newRow("programs") << 1 << "formprog" << QRect(105, 85, 930, 650);
        QTest::newRow("system setup") << 2 << "formsystemsetup" << QRect(85, 100, 930, 650);
    }

    void setupButtonShowsAndReturns()
    {
        QFETCH(int, target);
        QFETCH(QString, page);
        QFETCH(QRect, place);
        // Looked up before any event, so the same pointer is checked while the page is shown and
        // after it is hidden again.
        QWidget *setupPage = m_window->widget->findChild<QWidget *>(page);
        device()->notifyRefresh(EV_SHOW_PAGE, 5, 0);
        QVERIFY(!child("formchtool_2")->isHidden());

        // Opening a setup page hides the graph, the output page, the strip and the delay page, and
        // leaves the other setup pages hidden.
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, target, 0);
        QVERIFY(!setupPage->isHidden());
        QCOMPARE(setupPage->geometry(), place);
        QVERIFY(child("widget_curve")->isHidden());
        QVERIFY(child("widget_3")->isHidden());
        QVERIFY(child("formchtool_2")->isHidden());
        QVERIFY(child("formdelaycompress")->isHidden());
        for (const char *other : {"Formdevicesetup", "formprog", "formsystemsetup"})
            if (page != QLatin1String(other))
                QVERIFY2(child(other)->isHidden(), other);

        // Sending the same target again works as a toggle: the page closes and the graph and
        // output page return.
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, target, 0);
        QVERIFY(setupPage->isHidden());
        QVERIFY(!child("widget_curve")->isHidden());
        QVERIFY(!child("widget_3")->isHidden());
    }

    void switchingBetweenSetupPagesKeepsOneShown()
    {
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 1, 0);
        // Going to another setup page replaces the open one rather than closing it, so the graph
        // stays hidden.
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
        QVERIFY(child("formprog")->isHidden());
        QVERIFY(!child("formsystemsetup")->isHidden());
        QVERIFY(child("widget_3")->isHidden());
    }

    void unknownSetupTargetOnlyHidesTheVolumeStrip()
    {
        device()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
        // Target 3 names no setup page. The only change is that the strip is hidden; the sub page
        // and delay widget stay shown.
        device()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 3, 0);
        QVERIFY(child("formchtool_2")->isHidden());
        QVERIFY(!child("widget_3")->isHidden());
        QVERIFY(!child("formsubparams")->isHidden());
        QVERIFY(!child("widget_delaycompress")->isHidden());
    }

    void ledBlinksOnlyWhileOnline()
    {
        auto *led = qobject_cast<CLinkLed *>(child("widget_online_2"));
        QVERIFY(led);
        // While offline, every tick leaves the LED dark.
        for (int tick = 0; tick < 5; ++tick) {
            device()->notifyTimeOut();
            QCOMPARE(led->light(), CLinkLed::Light::Dark);
        }

        model()->setOnline(1);
        QString pattern;
        // 32 ticks are two full cycles of 10 lit and 6 dark, and the cycle starts lit on the first
        // tick after going online.
        for (int tick = 0; tick < 32; ++tick) {
            device()->notifyTimeOut();
            pattern += led->light() == CLinkLed::Light::Lit ? QLatin1Char('+') : QLatin1Char('-');
        }
        // 1.0 s lit, 0.6 s dark, twice.
        QCOMPARE(pattern, QStringLiteral("++++++++++------++++++++++------"));

        model()->setOnline(0);
        // Going offline darkens the LED on the next tick, in the middle of its cycle.
        device()->notifyTimeOut();
        QCOMPARE(led->light(), CLinkLed::Light::Dark);
    }

    void ledBlinkRepaintsOnlyTheLightAndShowsWhatAFullRepaintShows()
    {
        auto *led = qobject_cast<CLinkLed *>(child("widget_online_2"));
        // The window has to be on screen so that paint events really happen and grabWindow has
        // pixels to read.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        device()->notifyTimeOut();
        // Flushes pending paints before the recorder is installed, so only the blink's own repaint
        // is recorded.
        QCoreApplication::processEvents();
        QCOMPARE(led->light(), CLinkLed::Light::Dark);

        // The light is a small part of the picture; the rest of it lets the window show.
        const QRect light = led->blinkRect();
        QVERIFY(!light.isEmpty());
        QVERIFY(led->rect().contains(light));
        // The light covers less than a quarter of the LED's area, so repainting only it must leave
        // most of the widget alone.
        QVERIFY(light.width() * light.height() * 4 < led->width() * led->height());

        // Grabs, from the screen, just the LED's rectangle inside the window.
        const auto screenOfLed = [this, led] {
            const QPoint corner = led->mapTo(m_window, QPoint(0, 0));
            return m_window->screen()
                ->grabWindow(m_window->winId(), corner.x(), corner.y(), led->width(), led->height())
                .toImage();
        };
        const QImage dark = screenOfLed();

        PaintRecorder paints;
        led->installEventFilter(&paints);
        model()->setOnline(1);
        device()->notifyTimeOut();
        QCOMPARE(led->light(), CLinkLed::Light::Lit);
        QCoreApplication::processEvents();
        // Exactly one paint, with a region equal to blinkRect: the blink does not repaint the
        // whole widget.
        QCOMPARE(paints.regions.size(), 1);
        QCOMPARE(paints.regions.first(), QRegion(light));
        const QImage lit = screenOfLed();
        QVERIFY(lit != dark);

        // What the partial repaint left on the screen is what a repaint of all of it shows.
        led->repaint();
        QCOMPARE(screenOfLed(), lit);

        // Back to dark: the same place, and the screen as at first.
        paints.regions.clear();
        // Ticks until the light goes dark, so the test does not depend on where in the 10-tick lit
        // phase it started.
        while (led->light() == CLinkLed::Light::Lit)
            device()->notifyTimeOut();
        QCoreApplication::processEvents();
        QCOMPARE(paints.regions.size(), 1);
        QCOMPARE(paints.regions.first(), QRegion(light));
        QCOMPARE(screenOfLed(), dark);
        // Removes the filter before the recorder on the stack is destroyed.
        led->removeEventFilter(&paints);
    }

    void onlineButtonFollowsOnlyAChangeOfTheOnlineState()
    {
        auto *button = qobject_cast<QPushButton *>(child("widget_online"));
        device()->notifyTimeOut();
        // The style sheet is compared as exact text; this is the offline picture.
        QCOMPARE(button->styleSheet(), QStringLiteral("background:url(:/wy/Wy/konline1.png);"));
        QCOMPARE(button->toolTip(), QStringLiteral("line"));

        // The language alone does not retitle it; the next change of the link does.
        device()->setChineseUi(true);
        // The link has not changed, so the tooltip keeps its old text even though the language is
        // now Chinese.
        device()->notifyTimeOut();
        QCOMPARE(button->toolTip(), QStringLiteral("line"));

        model()->setOnline(1);
        device()->notifyTimeOut();
        QCOMPARE(button->styleSheet(), QStringLiteral("background:url(:/wy/Wy/konline2.png);"));
        // Going online is a change, so the button takes the online picture and the tooltip in the
        // language now set.
        QCOMPARE(button->toolTip(), QStringLiteral("脱机"));

        model()->setOnline(0);
        // The link and the language both change before one tick, and the button shows the offline
        // picture with the non-Chinese text.
        device()->setChineseUi(false);
        device()->notifyTimeOut();
        QCOMPARE(button->styleSheet(), QStringLiteral("background:url(:/wy/Wy/konline1.png);"));
        QCOMPARE(button->toolTip(), QStringLiteral("line"));
    }

    void f12OpensTheEffectsDialogEachTime()
    {
        DialogCloser closer;
        QTest::keyClick(m_window->widget, Qt::Key_F12);
        QTest::keyClick(m_window->widget, Qt::Key_F12);
        // Each F12 press opens a new dialog, so two presses give two dialogs.
        QCOMPARE(closer.count(), 2);
        QCOMPARE(closer.seen().at(0).className, QStringLiteral("AuxDialog"));
        QCOMPARE(closer.seen().at(1).className, QStringLiteral("AuxDialog"));
    }

    void hiddenKeySequenceOpensTheServiceDialog()
    {
        DialogCloser closer;
        QWidget *host = m_window->widget;
        // Stray keys in between do not break the sequence; F12 is not part of it.
        QTest::keyClick(host, Qt::Key_F5);
        QTest::keyClick(host, Qt::Key_A);
        QTest::keyClick(host, Qt::Key_F6);
        QTest::keyClick(host, Qt::Key_F7);
        // F5, F6 and F7 have been pressed with A in between, and no dialog has opened yet.
        QCOMPARE(closer.count(), 0);
        QTest::keyClick(host, Qt::Key_F8);
        // F8 completes the sequence.
        QCOMPARE(closer.count(), 1);
        QCOMPARE(closer.seen().at(0).className, QStringLiteral("Dialogsec"));

        // The sequence starts over once it has opened the dialog.
        QTest::keyClick(host, Qt::Key_F8);
        // A lone F8 does not open the dialog again.
        QCOMPARE(closer.count(), 1);
        QTest::keyClick(host, Qt::Key_F6);
        QTest::keyClick(host, Qt::Key_F7);
        QTest::keyClick(host, Qt::Key_F8);
        // F6, F7 and F8 without F5 do not open it either, because the sequence starts over from
        // F5.
        QCOMPARE(closer.count(), 1);
    }

    void dialogsLeaveTheModelWithTheHost()
    {
        DialogCloser closer;
        QTest::keyClick(m_window->widget, Qt::Key_F12);
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            QTest::keyClick(m_window->widget, key);
        // Both kinds of dialog are open before the window is deleted.
        QCOMPARE(closer.count(), 2);
        delete m_window;
        m_window = nullptr;
        // Every page, the dialogs included, is off the model's list once the window is
        // gone: notifying must not reach a destroyed page.
        device()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
        // The timer notification is checked too, as it reaches pages by a separate call.
        device()->notifyTimeOut();
    }

    void inputLockFilterSwallowsUserInput()
    {
        auto *button = qobject_cast<QPushButton *>(child("widget_online"));
        QSignalSpy pressed(button, &QPushButton::pressed);
        // With input disabled, the press and release never reach the button.
        m_window->widget->setInputEnabled(false);
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(pressed.count(), 0);
        m_window->widget->setInputEnabled(true);
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        // Releasing outside the button ends the press without a click, so the button is not left
        // held down.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(PageHostTest)
#include "tst_pagehost.moc"
