// The logo bytes command: for opaque 8-bit PNG and BMP files it must print what the
// reference computes from the pixels the test put into the file, so that any other
// program's conversion can be held against it.
#include "support/LogoReference.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run of the tool; exitCode stays -1 when the process times out or does not exit
// normally.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    // The tool's path comes from a macro the build defines.
    process.start(QStringLiteral(ORVEX_LOGO_BYTES_PATH), arguments);
    Run run;
    // Waits up to 60 seconds; on timeout the run comes back with exitCode -1 and empty output.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Expected text output: 16 lines of 64 bytes each in lowercase hex, 1024 bytes in all; a shorter
// logo gives shorter or empty lines.
QByteArray hexLines(const QByteArray &logo)
{
    QByteArray text;
    for (int page = 0; page < 16; ++page)
        text += logo.mid(page * 64, 64).toHex() + '\n';
    return text;
}

} // namespace

class LogoBytesTest : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for all test functions; QTemporaryDir removes it when the object
    // goes.
    QTemporaryDir m_dir;

private slots:
    void printsTheLogoOfTheFilesPixels_data();
    void printsTheLogoOfTheFilesPixels();
    void saysWhyAFileIsNoPicture();
    void asksForOnePicture();
};

void LogoBytesTest::printsTheLogoOfTheFilesPixels_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << thresholdPattern(128, 64) << QByteArray("png");
    // Pictures of other sizes and an indexed palette image must come out the same as referenceLogo
    // computes for them.
    QTest::newRow("larger png") << thresholdPattern(300, 90) << QByteArray("png");
    QTest::newRow("smaller bmp") << thresholdPattern(100, 40) << QByteArray("bmp");
    QTest::newRow("palette bmp") << thresholdPattern(128, 64).convertToFormat(QImage::Format_Indexed8)
                                 << QByteArray("bmp");
}

void LogoBytesTest::printsTheLogoOfTheFilesPixels()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QVERIFY(m_dir.isValid());
    // The file name is the data tag with spaces as underscores, so larger png becomes
    // larger_png.png.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + '.' + format);
    QVERIFY(picture.save(path, format.constData()));

    const QByteArray expected = referenceLogo(picture);
    const Run text = runTool({path});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out, hexLines(expected));
    // --binary must print the raw logo bytes instead of the hex lines.
    const Run binary = runTool({QStringLiteral("--binary"), path});
    QCOMPARE(binary.exitCode, 0);
    QCOMPARE(binary.out, expected);
}

void LogoBytesTest::saysWhyAFileIsNoPicture()
{
    // A .bmp name over plain text: the tool must fail with exit code 1, print nothing on stdout,
    // and name the path on stderr.
    const QString path = m_dir.filePath("words.bmp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a bitmap");
    file.close();
    const Run run = runTool({path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("Cannot read file " + path.toUtf8() + ": "), run.err.constData());
}

void LogoBytesTest::asksForOnePicture()
{
    // No file, two files, and --binary alone each count as a wrong call: exit code 2, a usage line
    // on stderr and nothing on stdout.
    for (const QStringList &arguments : {QStringList(), QStringList{"a.png", "b.png"}, QStringList{"--binary"}}) {
        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("usage: "));
    }
}

QTEST_MAIN(LogoBytesTest)
#include "tst_logobytes.moc"
