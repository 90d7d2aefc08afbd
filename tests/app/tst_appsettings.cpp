/*
 * Tests how AppSettings reads and writes the interface language in UserConfig.ini, each test in a
 * fresh temporary folder made current so that the relative file name lands there.
 */
#include "app/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder per test: resetting deletes the previous QTemporaryDir and its folder, so
        // no file carries over between tests.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void missingFileIsCreatedInEnglish()
    {
        QVERIFY(!QFile::exists(QStringLiteral("UserConfig.ini")));
        // Reading with no file present both answers English and creates the file with Langue=en.
        QCOMPARE(AppSettings::readChineseUi(), false);
        QVERIFY(QFile::exists(QStringLiteral("UserConfig.ini")));
        QSettings written(QStringLiteral("UserConfig.ini"), QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("Langue")).toString(), QStringLiteral("en"));
    }

    void languageValueSelectsChinese_data()
    {
        QTest::addColumn<QByteArray>("fileContent");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("en") << QByteArray("[General]\nLangue=en\n") << false;
        QTest::newRow("chs") << QByteArray("[General]\nLangue=chs\n") << true;
        // Only the exact value en selects English; any other value, a blank one or a missing key
        // selects Chinese.
        QTest::newRow("other value") << QByteArray("[General]\nLangue=fr\n") << true;
        QTest::newRow("empty value") << QByteArray("[General]\nLangue=\n") << true;
        QTest::newRow("key missing") << QByteArray("[General]\n") << true;
    }

    void languageValueSelectsChinese()
    {
        QFETCH(QByteArray, fileContent);
        QFETCH(bool, chinese);
        QFile file(QStringLiteral("UserConfig.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
        file.close();
        QCOMPARE(AppSettings::readChineseUi(), chinese);
    }

    void writtenChoiceIsReadBack()
    {
        // Writing both ways means a write that did nothing fails one of the comparisons, whatever
        // the file held before.
        AppSettings::writeChineseUi(true);
        QCOMPARE(AppSettings::readChineseUi(), true);
        AppSettings::writeChineseUi(false);
        QCOMPARE(AppSettings::readChineseUi(), false);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
