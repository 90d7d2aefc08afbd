// Qt's own texts (message-box buttons, file dialogs, a text box's context menu) follow the
// program's language: Qt's Chinese translation is installed for Chinese and dropped for
// English; without the translation file they stay English.
#include "app/ToolkitLanguage.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Builds a fresh message box on each call, so the OK text reflects whatever Qt translation is
// installed at that moment.
QString okButtonText()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}

QString fileDialogText(QFileDialog::DialogLabel label)
{
    QFileDialog dialog;
    // Keeps the Qt-drawn dialog instead of the platform's, so its labels come from Qt's own
    // translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.labelText(label);
}

// Finds the copy entry by its "\tCtrl+C" suffix, which stays the same in both languages while the
// text before the tab changes, and returns only that text part.
QString copyActionText()
{
    QLineEdit edit;
    // The menu from createStandardContextMenu belongs to the caller; the unique_ptr deletes it
    // when the function returns.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Each entry reads "text<tab>shortcut".
    for (QAction *action : menu->actions())
        if (action->text().endsWith(QLatin1String("\tCtrl+C")))
            return action->text().section(QLatin1Char('\t'), 0, 0);
    // No entry ends with the Ctrl+C shortcut; the empty string then fails the comparison against
    // the expected text.
    return QString();
}

} // namespace

class tst_ToolkitLanguage : public QObject
{
    Q_OBJECT

private slots:
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void missingTranslationLeavesQtTextsEnglish();
};

void tst_ToolkitLanguage::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("copy");
    // In this order: each row switches from the one before.
    QTest::newRow("English at start") << false << "OK"
                                      << "Cancel"
                                      << "Look in:"
                                      << "&Copy";
    QTest::newRow("Chinese") << true << "确定"
                             << "取消"
                             << "查找范围："
                             << "复制(&C)";
    QTest::newRow("English again") << false << "OK"
                                   << "Cancel"
                                   << "Look in:"
                                   << "&Copy";
    QTest::newRow("Chinese again") << true << "确定"
                                   << "取消"
                                   << "查找范围："
                                   << "复制(&C)";
}

void tst_ToolkitLanguage::qtTextsFollowTheLanguage()
{
    QFETCH(bool, chinese);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    QFETCH(QString, copy);
    // The language stays installed after each row, so each row checks the switch from the row
    // before as well as the texts themselves.
    QVERIFY(applyToolkitLanguage(chinese));
    QCOMPARE(okButtonText(), ok);
    QCOMPARE(fileDialogText(QFileDialog::Reject), cancel);
    QCOMPARE(fileDialogText(QFileDialog::LookIn), lookIn);
    QCOMPARE(copyActionText(), copy);
}

void tst_ToolkitLanguage::missingTranslationLeavesQtTextsEnglish()
{
    QVERIFY(applyToolkitLanguage(false));
    QTemporaryDir empty;
    // An empty folder holds no translation file, so the call returns false and the English texts
    // stay in place.
    QVERIFY(!applyToolkitLanguage(true, empty.path()));
    QCOMPARE(okButtonText(), QStringLiteral("OK"));
    QCOMPARE(fileDialogText(QFileDialog::Reject), QStringLiteral("Cancel"));
    // The translation that can be found still comes in afterwards.
    QVERIFY(applyToolkitLanguage(true));
    QCOMPARE(okButtonText(), QStringLiteral("确定"));
    // Ends in English so the Chinese translation this test installed does not stay active after
    // it.
    QVERIFY(applyToolkitLanguage(false));
}

QTEST_MAIN(tst_ToolkitLanguage)
#include "tst_toolkitlanguage.moc"
