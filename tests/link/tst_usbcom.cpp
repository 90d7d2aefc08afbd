/*
 * Tests usb_com against the emulated HID device. A frame goes out as 64-byte chunks, each behind a
 * leading zero byte. A reply is put back together from one or two 64-byte input reports. The
 * helpers build requests and replies by the frame rule and read into a guarded buffer that catches
 * any write past 128 bytes. Each test gets a freshly opened link, and cleanup checks that
 * destroying it leaves no HID handle open.
 */
#include "link/usb_com.h"

#include "support/EmulatorFixture.h"

#include <QElapsedTimer>
#include <QtTest>

using devsim::Fault;

namespace {

// A reply frame as the device sends it, built here from the frame rule itself.
QByteArray reply(unsigned char code, const QByteArray &data)
{
    // A reply is a header, two fixed bytes, the code, the length, the data, a checksum and a
    // trailer. The checksum is 1 plus the code, the length and each data byte, taken modulo 128.
    // For example, code 0x20 with no data gives 33, which is 0x21. That is the checksum in the
    // malformed samples further down.
    QByteArray frame = QByteArray::fromHex("445566A301");
    frame.append(char(code));
    frame.append(char(data.size()));
    frame.append(data);
    int sum = 1 + code + int(data.size());
    for (char b : data)
        sum += static_cast<unsigned char>(b);
    frame.append(char(sum % 128));
    frame.append(QByteArray::fromHex("112233"));
    return frame;
}

QByteArray request(unsigned char code, const QByteArray &payload)
{
    // This uses the same rule as reply with the header and trailer swapped. The framing adds 11
    // bytes, so an empty request is 11 bytes and one with 70 payload bytes is 81.
    QByteArray frame = QByteArray::fromHex("112233A301");
    frame.append(char(code));
    frame.append(char(payload.size()));
    frame.append(payload);
    int sum = 1 + code + int(payload.size());
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    frame.append(char(sum % 128));
    frame.append(QByteArray::fromHex("445566"));
    return frame;
}

int send(usb_com &usb, const QByteArray &frame)
{
    return usb.sendFrame(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size()));
}

QByteArray read(usb_com &usb, int *length = nullptr)
{
    // The 128-byte frame area is followed by 16 guard bytes set to 0xEE. If readFrame changes any
    // guard byte, it wrote past 128 bytes, and the helper returns "overrun" so the comparison
    // fails.
    unsigned char out[128 + 16];
    memset(out, 0xEE, sizeof out);
    const int n = usb.readFrame(out);
    // The count is passed back on its own so tests can tell 0, meaning no valid frame, from -1,
    // meaning a failed read. Both give an empty array.
    if (length)
        *length = n;
    for (int i = 128; i < int(sizeof out); ++i)
        if (out[i] != 0xEE)
            return QByteArray("overrun");
    return n > 0 ? QByteArray(reinterpret_cast<const char *>(out), n) : QByteArray();
}

} // namespace

class tst_usbcom : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortFrameGoesOutAsOneReport();
    void longFrameGoesOutInTwoReports();
    void longReplyIsReadFromTwoReports();
    void replySizeAroundOneReport_data();
    void replySizeAroundOneReport();
    void malformedReportsYieldNothing_data();
    void malformedReportsYieldNothing();
    void lateSecondReportIsWaitedFor();
    void missingSecondReportEndsAfterTheTimeOut();
    void openingTwiceKeepsOneHandle();
    void failedInitialisationIsTriedAgain();
    void absentDeviceDoesNotOpen();
    void unpluggedDeviceFailsWritesAndReads();
    void nothingIsSentWhileClosed();

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    std::unique_ptr<usb_com> m_usb;
};

void tst_usbcom::init()
{
    m_emulator = std::make_unique<EmulatorFixture>();
    m_usb = std::make_unique<usb_com>(0x0416, 0x511B);
    QVERIFY(m_usb->open());
}

void tst_usbcom::cleanup()
{
    m_usb.reset();
    // The link is destroyed first, so a count of zero shows that usb_com's destructor releases its
    // handle.
    QCOMPARE(EmulatorFixture::hid().openHandleCount(), 0);
    m_emulator.reset();
}

void tst_usbcom::shortFrameGoesOutAsOneReport()
{
    // 19 bytes: 11 bytes of framing plus the 8 payload bytes that the length byte 08 announces.
    const QByteArray frame = QByteArray::fromHex("112233A30120080700"
                                                 "2F00FA0023007C445566");
    QCOMPARE(send(*m_usb, frame), 19);
    const QList<QByteArray> reports = EmulatorFixture::hid().outputReports();
    QCOMPARE(reports.size(), 1);
    // The report is 65 bytes: the zero byte, the 19-byte frame, and 45 zeros of padding.
    QCOMPARE(reports.at(0), QByteArray(1, '\0') + frame + QByteArray(45, '\0'));
    QCOMPARE(EmulatorFixture::usbDevice().receivedCodes(), QList<int>{0x20});
}

void tst_usbcom::longFrameGoesOutInTwoReports()
{
    QByteArray table(70, '\0');
    for (int i = 0; i < 70; ++i)
        table[i] = char(0x30 + i);
    const QByteArray frame = request(212, table);
    QCOMPARE(frame.size(), 81);
    QCOMPARE(send(*m_usb, frame), 81);
    const QList<QByteArray> reports = EmulatorFixture::hid().outputReports();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0), QByteArray(1, '\0') + frame.left(64));
    // The second report carries the last 17 bytes of the frame, padded with 47 zeros.
    QCOMPARE(reports.at(1), QByteArray(1, '\0') + frame.mid(64) + QByteArray(47, '\0'));
    // The device took both reports as one frame.
    QCOMPARE(EmulatorFixture::usbDevice().lastCommand().payload, table);
    QCOMPARE(EmulatorFixture::usbDevice().irCodeTable(), table);
}

void tst_usbcom::longReplyIsReadFromTwoReports()
{
    QByteArray table(70, '\0');
    for (int i = 0; i < 70; ++i)
        table[i] = char(200 - i);
    EmulatorFixture::usbDevice().setIrCodeTable(table);
    QCOMPARE(send(*m_usb, request(213, QByteArray())), 11);
    int length = 0;
    QCOMPARE(read(*m_usb, &length), reply(213, table));
    // An 81-byte reply does not fit in one 64-byte report, so it comes from two.
    QCOMPARE(length, 81);
}

void tst_usbcom::replySizeAroundOneReport_data()
{
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("reports");
    // Seven bytes come before the data, and four follow it. With 53 data bytes the frame is
    // exactly 64. With 54, one trailer byte spills into a second report. With 56, the checksum is
    // the 64th byte and the whole trailer moves over. 117 bytes fill 128.
    QTest::newRow("53 data bytes fill one report") << 53 << 1;
    QTest::newRow("54 data bytes take two") << 54 << 2;
    QTest::newRow("56 data bytes: whole trailer in the second") << 56 << 2;
    QTest::newRow("117 data bytes: the largest frame") << 117 << 2;
}

void tst_usbcom::replySizeAroundOneReport()
{
    QFETCH(int, dataLength);
    QFETCH(int, reports);
    QByteArray data(dataLength, '\0');
    for (int i = 0; i < dataLength; ++i)
        data[i] = char(i * 7 + 1);
    EmulatorFixture::usbDevice().overrideReply(0x60, data);
    send(*m_usb, request(0x60, QByteArray::fromHex("0102")));
    // This counts the reports queued before the read. Zero after the read shows that readFrame
    // took exactly those reports.
    QCOMPARE(EmulatorFixture::hid().pendingInputReports(), reports);
    int length = 0;
    QCOMPARE(read(*m_usb, &length), reply(0x60, data));
    QCOMPARE(length, dataLength + 11);
    QCOMPARE(EmulatorFixture::hid().pendingInputReports(), 0);
}

void tst_usbcom::malformedReportsYieldNothing_data()
{
    QTest::addColumn<QByteArray>("report");
    // Each sample breaks the frame in a different way: a wrong header byte, an extra byte before
    // the trailer, or a trailer cut short.
    QTest::newRow("header 44 55 67") << QByteArray::fromHex("445567A3012000211122"
                                                            "33");
    QTest::newRow("trailer one byte late") << QByteArray::fromHex("445566A301200021001122"
                                                                  "33");
    QTest::newRow("last trailer byte missing") << QByteArray::fromHex("445566A3012000211122");
    // A length byte above 117 cannot belong to a 128-byte frame; nothing past it is read.
    QTest::newRow("length byte 118") << QByteArray::fromHex("445566A30120") + QByteArray(1, char(118));
    QTest::newRow("length byte 255") << QByteArray::fromHex("445566A30120FF") + QByteArray(57, '\x11');
}

void tst_usbcom::malformedReportsYieldNothing()
{
    QFETCH(QByteArray, report);
    EmulatorFixture::hid().queueInputReport(report);
    // A second report that must not be taken for the rest of the frame.
    EmulatorFixture::hid().queueInputReport(QByteArray(64, '\x11'));
    // Starting at -2 proves that readFrame itself set the count to 0.
    int length = -2;
    QCOMPARE(read(*m_usb, &length), QByteArray());
    QCOMPARE(length, 0);
}

void tst_usbcom::lateSecondReportIsWaitedFor()
{
    // The emulator sends the second report 300 ms late, and the full 81-byte reply is still read.
    EmulatorFixture::usbDevice().misbehaveOnCode(213, Fault::LateSecondReport, 300);
    send(*m_usb, request(213, QByteArray()));
    int length = 0;
    QCOMPARE(read(*m_usb, &length), reply(213, EmulatorFixture::usbDevice().irCodeTable()));
    QCOMPARE(length, 81);
}

void tst_usbcom::missingSecondReportEndsAfterTheTimeOut()
{
    const QByteArray frame = reply(215, QByteArray(70, '\x05'));
    // Only the first 64 bytes of an 81-byte frame are queued. The read must give up with 0 no
    // sooner than REPLY_TIMEOUT_MS, less a 50 ms tolerance.
    EmulatorFixture::hid().queueInputReport(frame.left(64));
    QElapsedTimer clock;
    clock.start();
    int length = -2;
    read(*m_usb, &length);
    QCOMPARE(length, 0);
    QVERIFY(clock.elapsed() >= usb_com::REPLY_TIMEOUT_MS - 50);
}

void tst_usbcom::openingTwiceKeepsOneHandle()
{
    // Opening a link that is already open keeps the single handle.
    QVERIFY(m_usb->open());
    QVERIFY(m_usb->isOpen());
    QCOMPARE(EmulatorFixture::hid().openHandleCount(), 1);
    m_usb->close();
    // A second close leaves the count at zero.
    m_usb->close();
    QVERIFY(!m_usb->isOpen());
    QCOMPARE(EmulatorFixture::hid().openHandleCount(), 0);
}

void tst_usbcom::failedInitialisationIsTriedAgain()
{
    usb_com fresh(0x0416, 0x511B);
    // Only the next initialisation fails. The retry below succeeds, so one failed open does not
    // stop the next.
    EmulatorFixture::hid().failInit(1);
    QVERIFY(!fresh.open());
    QVERIFY(!fresh.isOpen());
    QVERIFY(fresh.open());
}

void tst_usbcom::absentDeviceDoesNotOpen()
{
    m_usb->close();
    EmulatorFixture::hid().unplug();
    QVERIFY(!m_usb->open());
    QVERIFY(!m_usb->isOpen());
    // A different product id does not open even when the device is plugged in, while the matching
    // link opens again.
    usb_com otherDevice(0x0416, 0x5120);
    EmulatorFixture::hid().plugIn();
    QVERIFY(!otherDevice.open());
    QVERIFY(m_usb->open());
}

void tst_usbcom::unpluggedDeviceFailsWritesAndReads()
{
    EmulatorFixture::hid().unplug();
    // Unplugging does not mark the link closed, but sends and reads both return -1.
    QVERIFY(m_usb->isOpen());
    QCOMPARE(send(*m_usb, request(1, QByteArray())), -1);
    int length = 0;
    read(*m_usb, &length);
    QCOMPARE(length, -1);
}

void tst_usbcom::nothingIsSentWhileClosed()
{
    m_usb->close();
    QCOMPARE(send(*m_usb, request(1, QByteArray())), -1);
    int length = 0;
    read(*m_usb, &length);
    QCOMPARE(length, -1);
    // While the link is closed, no report reaches the HID layer at all.
    QVERIFY(EmulatorFixture::hid().outputReports().isEmpty());
}

QTEST_GUILESS_MAIN(tst_usbcom)
#include "tst_usbcom.moc"
