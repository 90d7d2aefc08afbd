// The parameter text export: the whole file in both languages against reviewed golden
// files, from an image whose every byte the rows read holds a value of its own, and the
// values the rows are known by, line by line.
#include "device/ParameterText.h"
#include "device/ProgramImage.h"
#include "support/ExportSample.h"

#include <QStringDecoder>
#include <QtTest>

namespace {

// The file is read from the source tree. If it cannot be opened, the result is an empty array,
// which the caller rejects.
QByteArray goldenFile(const QString &name)
{
    QFile file(QStringLiteral(ORVEX_TEST_SOURCE_DIR "/device/golden/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList linesOf(const ProgramImage &image, bool chinese)
{
    // Lines are split on CRLF. Since the file ends with an empty line, the list ends in empty
    // strings.
    return ParameterText::text(image, chinese).split(QStringLiteral("\r\n"));
}

} // namespace

class ParameterTextTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileMatchesTheGolden_data();
    void wholeFileMatchesTheGolden();
    void rowsReadTheirBytes_data();
    void rowsReadTheirBytes();
    void echoRowsFollowTheMode_data();
    void echoRowsFollowTheMode();
};

void ParameterTextTest::wholeFileMatchesTheGolden_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("golden");
    QTest::newRow("Chinese") << true << "parameters_zh.txt";
    QTest::newRow("English") << false << "parameters_en.txt";
}

void ParameterTextTest::wholeFileMatchesTheGolden()
{
    QFETCH(bool, chinese);
    QFETCH(QString, golden);
    const QByteArray bytes = ParameterText::fileBytes(exportSampleImage(), chinese);
    // When ORVEX_WRITE_GOLDEN names a folder, the current output is written there under the golden
    // name. The comparison with the golden file in the source tree still runs.
    if (qEnvironmentVariableIsSet("ORVEX_WRITE_GOLDEN")) {
        QFile out(QString::fromLocal8Bit(qgetenv("ORVEX_WRITE_GOLDEN")) + '/' + golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QByteArray expected = goldenFile(golden);
    // A missing golden file fails here instead of being compared as empty.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(bytes, expected);
    // GBK without a byte-order mark, the header first and an empty last line.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("b2cecafdcfee09b2cecafdd6b5090d0a")));
    QVERIFY(bytes.endsWith("\r\n\r\n"));
    // The bytes must decode as GBK without error to exactly the text that text() returns, which
    // ties fileBytes to text.
    QStringDecoder decoder("GBK");
    const QString decoded = decoder.decode(bytes);
    QVERIFY(!decoder.hasError());
    QCOMPARE(decoded, ParameterText::text(exportSampleImage(), chinese));
}

void ParameterTextTest::rowsReadTheirBytes_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("line");
    // Each row gives the language and one whole expected line. The label column stays Chinese in
    // both languages, and only value words such as 关/OFF change.
    QTest::newRow("music input volume as the master strip") << true << "音乐输入音量：\t0.0dB\t";
    QTest::newRow("echo time as the effect pages") << true << "回声1时间：\t140ms\t";
    QTest::newRow("echo 2 time") << false << "回声2时间：\t610ms\t";
    QTest::newRow("music noise gate off, Chinese") << true << "音乐噪声门：\t关\t";
    QTest::newRow("music noise gate off, English") << false << "音乐噪声门：\tOFF\t";
    QTest::newRow("music noise gate on") << false << "音乐噪声门：\tON\t";
    // Several rows read a byte beyond the end of its table. The expected line records what the
    // export prints in that case.
    QTest::newRow("Q past the table") << false
                                      << "麦克风1滤波器1:\tFreq=14.7Hz\tGain=-11.9dB\tQ=3.595\tEQ Balance\t     \t";
    QTest::newRow("microphone volume capped at 0 dB") << true << "麦克风2音量：\t0.0dB\t";
    QTest::newRow("microphone volume below its cap") << true << "麦克风音量1：\t-14.0dB\t";
    QTest::newRow("mute") << false << "麦克风效果音量：\tMute\t";
    QTest::newRow("high-pass row with tenths of a hertz") << true << "麦克风1低切 斜率：-12dB贝塞尔\t频率:19.3Hz";
    QTest::newRow("frequency past the table") << false << "麦克风2高切 斜率：Flat\t频率:20200Hz";
    QTest::newRow("feedback level") << true << "麦克风1反馈抑制：\t3级";
    QTest::newRow("reverb time and pre-delay") << true << "混响时间：\t0.5s\t";
    QTest::newRow("reverb type past the list") << false << "混响类型：\tOFF\t";
    QTest::newRow("echo phase in English") << false << "回声相位：\t0°\t";
    QTest::newRow("direct phase keeps 度") << false << "麦克风直达声相位：\t180度\t";
    QTest::newRow("pitch past the list") << true << "音乐变调：\tb7";
}

void ParameterTextTest::rowsReadTheirBytes()
{
    QFETCH(bool, chinese);
    QFETCH(QString, line);
    // The line is passed as the message so that a failure names the row text that was not found.
    QVERIFY2(linesOf(exportSampleImage(), chinese).contains(line), qPrintable(line));
}

void ParameterTextTest::echoRowsFollowTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("labels");
    // Mono and stereo give a single time and depth pair. Dual gives numbered pairs for echo 1 and
    // echo 2.
    const QStringList single{"回声模式：", "回声音量：", "回声相位：", "回声时间：", "回声深度：", "回声混响厚度："};
    const QStringList dual{"回声模式：",  "回声音量：",  "回声相位：",  "回声1时间：",
                           "回声1深度：", "回声2时间：", "回声2深度：", "回声混响厚度："};
    QTest::newRow("mono") << 0 << single;
    QTest::newRow("stereo") << 1 << single;
    QTest::newRow("dual") << 2 << dual;
    // Mode 200 gives the dual layout as well, so any value above 1 selects it.
    QTest::newRow("past dual") << 200 << dual;
}

void ParameterTextTest::echoRowsFollowTheMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, labels);
    ProgramImage image = exportSampleImage();
    // This test treats byte 124 as the echo mode and overwrites only that byte of the sample.
    image[124] = static_cast<std::uint8_t>(mode);
    QStringList echo;
    for (const QString &line : linesOf(image, true))
        if (line.startsWith(QStringLiteral("回声")))
            echo << line.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(echo, labels);
}

QTEST_GUILESS_MAIN(ParameterTextTest)
#include "tst_parametertext.moc"
