/*
 * Checks the about box while the shared application object is up: its captions in each language,
 * its fixed size, a help button that stays hidden, the help click and the OK button. The language
 * is taken from the device's Chinese-UI flag when the box is built, and retranslate switches it
 * afterwards. The help click either hands the manual's file URL to QDesktopServices or, when the
 * file is absent, shows a message box that a DialogCloser records. initTestCase has to create the
 * application object before any test reaches appObject.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "shell/DialogAbout.h"
#include "support/AppFixture.h"
#include "support/DialogCloser.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Registered with QDesktopServices::setUrlHandler for the file scheme, it only collects each URL
// it is given, so no viewer starts and the test can compare the list afterwards.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // The slot is found by the name "open" given to setUrlHandler, so renaming it stops the
    // recorder from ever being called.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

private:
    // Labels are tried first and push buttons second, so one helper reads either kind of caption
    // by object name.
    static QString text(const DialogAbout &box, const char *name)
    {
        if (auto *label = box.findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        return box.findChild<QPushButton *>(QLatin1String(name))->text();
    }

private slots:
    // Builds the shared application object, whose m_device the language tests set before each box
    // is built.
    void initTestCase() { ensureAppObject(); }

    // The version and build labels are checked only by prefix and by being longer than it, so the
    // actual version and date text is not pinned by these rows.
    void showsTheTextsOfTheLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("versionPrefix");
        QTest::addColumn<QString>("buildPrefix");
        QTest::newRow("English") << false << "About"
                                 << "OK"
                                 << "Help"
                                 << "Version:"
                                 << "Build:";
        QTest::newRow("Chinese") << true << "关于"
                                 << "确定"
                                 << "帮助"
                                 << "版本:"
                                 << "编译日期:";
    }

    void showsTheTextsOfTheLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, title);
        QFETCH(QString, ok);
        QFETCH(QString, help);
        QFETCH(QString, versionPrefix);
        QFETCH(QString, buildPrefix);
        // Set before construction: the captions compared below are the ones the box took when it
        // was built.
        appObject->m_device->setChineseUi(chinese);
        DialogAbout box;
        QCOMPARE(box.windowTitle(), title);
        QCOMPARE(text(box, "btn_about_ok"), ok);
        QCOMPARE(text(box, "btn_help"), help);
        QVERIFY(text(box, "label_5").startsWith(versionPrefix));
        QVERIFY(text(box, "label_5").size() > versionPrefix.size());
        QVERIFY(text(box, "label_4").startsWith(buildPrefix));
        QVERIFY(text(box, "label_4").size() > buildPrefix.size());
        QVERIFY(!text(box, "label_2").isEmpty());
        QCOMPARE(text(box, "label_6"), QStringLiteral("Orvex"));
        QCOMPARE(text(box, "label_7"), QStringLiteral("ZUV"));
        QCOMPARE(box.size(), QSize(350, 209));

        // The opener sets the language once more before it runs the box.
        box.retranslate(!chinese);
        QVERIFY(box.windowTitle() != title);
    }

    void helpButtonIsNeverVisible()
    {
        DialogAbout box;
        box.show();
        // Waiting for exposure makes isVisible reflect a shown window, so the hidden help button
        // is judged on a box that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!box.findChild<QPushButton *>(QStringLiteral("btn_help"))->isVisible());
    }

    // The manual is not part of the program: without it beside the program the box names
    // the file looked for, in the box's language; with it there, it is opened.
    void helpOpensTheManualBesideTheProgram_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing, English") << false << false << "Help|The help file was not found:\n";
        QTest::newRow("missing, Chinese") << false << true << "帮助|没有找到帮助文件：\n";
        QTest::newRow("present") << true << false << QString();
    }

    void helpOpensTheManualBesideTheProgram()
    {
        QFETCH(bool, present);
        QFETCH(bool, chinese);
        QFETCH(QString, message);
        // The test binary's own directory; for the present row an empty file created there is
        // enough.
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Cantora6.pdf");
        QFile manual(path);
        if (present)
            QVERIFY(manual.open(QIODevice::WriteOnly));
        // The guard removes the created file even when a check returns early, so the next row
        // starts with no manual.
        const auto removeManual = qScopeGuard([&manual, present] {
            if (present)
                manual.remove();
        });
        QCOMPARE(QFile::exists(path), present);
        // The device gets the opposite language, so the expected message proves the box follows
        // retranslate and not the device flag.
        appObject->m_device->setChineseUi(!chinese);
        DialogAbout box;
        // The opener sets the box's language once more before it runs it.
        box.retranslate(chinese);
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        DialogCloser closer;
        box.findChild<QPushButton *>(QStringLiteral("btn_help"))->click();
        // Unset at once so later tests do not route file URLs to a recorder that has gone out of
        // scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QStringList shown;
        for (const DialogCloser::Seen &seen : closer.seen())
            shown << seen.title + QLatin1Char('|') + seen.text;
        if (present) {
            QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(recorder.opened, QList<QUrl>());
            // For the English missing row the one shown entry is "Help|The help file was not
            // found:\n" followed by the full path.
            QCOMPARE(shown, QStringList{message + path});
        }
    }

    void okClosesTheBox()
    {
        DialogAbout box;
        // The zero-delay shot runs only once exec has started its event loop; clicking OK there is
        // what lets exec return.
        QTimer::singleShot(0, &box, [&box] { box.findChild<QPushButton *>(QStringLiteral("btn_about_ok"))->click(); });
        box.exec();
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_about.moc"
