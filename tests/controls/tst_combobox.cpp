#include "controls/CComboBox.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTest>

// The forms' drop-down lists leave their popup unbuilt while the pages are built and
// styled, and still open with the popup a plain QComboBox would show.
class tst_ComboBox : public QObject
{
    Q_OBJECT

private:
    enum class Built { FontInTheForm, FontFromTheSheet, RestyledInATab, FontAfterShown };

    static bool popupBuilt(const QComboBox *combo)
    {
        for (const QObject *child : combo->children())
            if (child->isWidgetType() && static_cast<const QWidget *>(child)->isWindow())
                return true;
        return false;
    }

    static QFont formFont()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(13);
        return font;
    }

    // As a form makes it: the font, where the form gives one, comes right after the box.
    template <class Combo>
    static Combo *makeCombo(QWidget *parent, Built how)
    {
        auto *combo = new Combo(parent);
        combo->setObjectName(how == Built::FontFromTheSheet ? QStringLiteral("sheetFont") : QStringLiteral("list"));
        if (how == Built::FontInTheForm || how == Built::RestyledInATab)
            combo->setFont(formFont());
        combo->setGeometry(10, 10, 120, 24);
        combo->addItems({QStringLiteral("Bessel"), QStringLiteral("Butwrth"), QStringLiteral("Lnk/Ril")});
        return combo;
    }

    // Builds a combo box of the given class the way a form builds it, inside a styled
    // window, and shows the window.
    template <class Combo>
    static Combo *build(QWidget &window, Built how)
    {
        window.setStyleSheet(QStringLiteral("QWidget { background: rgb(28, 30, 36); color: rgb(220, 220, 220); }"
                                            "QComboBox#sheetFont { font: 17px \"DejaVu Sans\"; }"));
        window.resize(300, 200);
        Combo *combo = nullptr;
        if (how == Built::RestyledInATab) {
            auto *tabs = new QTabWidget(&window);
            tabs->setGeometry(0, 0, 300, 200);
            // A form builds a tab's page on its own and hands it over finished.
            auto *page = new QWidget;
            combo = makeCombo<Combo>(page, how);
            tabs->addTab(page, QStringLiteral("tab"));
        } else {
            combo = makeCombo<Combo>(&window, how);
        }
        window.show();
        if (how == Built::FontAfterShown)
            combo->setFont(formFont());
        return combo;
    }

private slots:
    void opensWithThePopupAPlainListShows_data()
    {
        QTest::addColumn<Built>("how");
        QTest::addColumn<bool>("builtBeforeOpening");
        QTest::newRow("font set by the form") << Built::FontInTheForm << false;
        QTest::newRow("font from the style sheet") << Built::FontFromTheSheet << false;
        QTest::newRow("page handed to a styled tab") << Built::RestyledInATab << false;
        // Once shown, a font change takes Qt's own way and builds the popup.
        QTest::newRow("font changed once shown") << Built::FontAfterShown << true;
    }

    void opensWithThePopupAPlainListShows()
    {
        QFETCH(Built, how);
        QFETCH(bool, builtBeforeOpening);

        QWidget plainWindow;
        QComboBox *plain = build<QComboBox>(plainWindow, how);
        QWidget ownWindow;
        CComboBox *own = build<CComboBox>(ownWindow, how);
        QVERIFY(QTest::qWaitForWindowExposed(&ownWindow));

        // Qt's own list has built its popup for nothing by now.
        QVERIFY(popupBuilt(plain));
        QCOMPARE(popupBuilt(own), builtBeforeOpening);
        QCOMPARE(own->font(), plain->font());

        plain->showPopup();
        own->showPopup();
        QTRY_VERIFY(own->view()->isVisible());
        QCOMPARE(own->view()->window()->font(), plain->view()->window()->font());
        QCOMPARE(own->view()->window()->size(), plain->view()->window()->size());
        QCOMPARE(own->view()->sizeHintForRow(0), plain->view()->sizeHintForRow(0));
        // The open list reads the same, item for item.
        QCOMPARE(own->view()->viewport()->grab().toImage(), plain->view()->viewport()->grab().toImage());

        // Choosing in the popup works as in Qt's own list.
        QTest::keyClick(own->view(), Qt::Key_Down);
        QTest::keyClick(own->view(), Qt::Key_Return);
        QTRY_VERIFY(!own->view()->isVisible());
        QCOMPARE(own->currentIndex(), 1);
        plain->hidePopup();
    }

    // A font change after the popup was opened once reaches the popup as in Qt's list.
    void laterFontChangesReachThePopup()
    {
        QWidget plainWindow;
        QComboBox *plain = build<QComboBox>(plainWindow, Built::FontInTheForm);
        QWidget ownWindow;
        CComboBox *own = build<CComboBox>(ownWindow, Built::FontInTheForm);
        QVERIFY(QTest::qWaitForWindowExposed(&ownWindow));
        for (QComboBox *combo : {plain, static_cast<QComboBox *>(own)}) {
            combo->showPopup();
            combo->hidePopup();
            QFont bigger = combo->font();
            bigger.setPointSize(18);
            combo->setFont(bigger);
        }
        QCOMPARE(own->view()->window()->font(), plain->view()->window()->font());
        QCOMPARE(own->view()->window()->font().pointSize(), 18);
        QCOMPARE(own->view()->sizeHintForRow(0), plain->view()->sizeHintForRow(0));
        own->showPopup();
        plain->showPopup();
        QCOMPARE(own->view()->viewport()->grab().toImage(), plain->view()->viewport()->grab().toImage());
    }
};

QTEST_MAIN(tst_ComboBox)
#include "tst_combobox.moc"
