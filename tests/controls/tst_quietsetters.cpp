#include "controls/QuietSetters.h"

#include <QtTest>

class tst_QuietSetters : public QObject
{
    Q_OBJECT

private slots:
    void enabledStateIsTheWidgetsOwn_data();
    void enabledStateIsTheWidgetsOwn();
};

void tst_QuietSetters::enabledStateIsTheWidgetsOwn_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("parentEnabled");
    QTest::addColumn<bool>("wanted");

    QTest::newRow("enabled under a disabled parent, was disabled") << false << false << true;
    QTest::newRow("enabled under a disabled parent, was enabled") << true << false << true;
    QTest::newRow("disabled under a disabled parent, was enabled") << true << false << false;
    QTest::newRow("disabled under a disabled parent, was disabled") << false << false << false;
    QTest::newRow("enabled under an enabled parent") << false << true << true;
    QTest::newRow("disabled under an enabled parent") << true << true << false;
}

// A page's tick sets its controls while a whole group of them may be disabled (a locked
// panel, a switched-off section): what it set must hold once the group is enabled again.
void tst_QuietSetters::enabledStateIsTheWidgetsOwn()
{
    QFETCH(bool, enabledBefore);
    QFETCH(bool, parentEnabled);
    QFETCH(bool, wanted);

    QWidget parent;
    auto *child = new QWidget(&parent);
    child->setEnabled(enabledBefore);
    parent.setEnabled(parentEnabled);

    QuietSetters::setEnabledIfChanged(child, wanted);
    QCOMPARE(child->isEnabled(), parentEnabled && wanted);

    parent.setEnabled(true);
    QCOMPARE(child->isEnabled(), wanted);
    // The parent going off and on again changes nothing of it either.
    parent.setEnabled(false);
    QVERIFY(!child->isEnabled());
    parent.setEnabled(true);
    QCOMPARE(child->isEnabled(), wanted);
}

QTEST_MAIN(tst_QuietSetters)
#include "tst_quietsetters.moc"
