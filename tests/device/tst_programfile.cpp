// Program and setup files: the bytes each kind holds, the reader that takes exactly such a
// file or nothing, the kind read from a name and the atomic write.
#include "device/AtomicFile.h"
#include "device/ProgramFile.h"
#include "device/ProgramImage.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// The enum must be registered for addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(ProgramFileKind)

namespace {

// A used image unlike any other: its number in every byte but the flag and check bytes.
ProgramImage usedImage(int number)
{
    // The image starts zeroed. Byte i then becomes number*31 + i*7, cut to 8 bits; for example,
    // number 2 and byte 3 give 83. The used flag and check bytes are set last so that they
    // override the pattern.
    ProgramImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(number * 31 + i * 7);
    image[ImageOffset::PROGRAM_USED] = 1;
    image[ImageOffset::CHECK_1] = IMAGE_CHECK_1;
    image[ImageOffset::CHECK_2] = IMAGE_CHECK_2;
    return image;
}

ProgramFileContents sampleContents(ProgramFileKind kind)
{
    ProgramFileContents contents;
    // A single-program file holds one image and the other kinds hold 15. Slot 4 is left as an
    // all-zero image to stand as an empty program.
    const int count = kind == ProgramFileKind::SingleProgram ? 1 : 15;
    for (int p = 1; p <= count; ++p)
        contents.images.append(p == 4 ? ProgramImage{} : usedImage(p));
    if (kind == ProgramFileKind::AllData) {
        // Only the whole-setup kind carries the two 64-byte tables. Their byte ranges start at
        // 0x40 and 0x90 so that neither can be mistaken for the other.
        for (int i = 0; i < 64; ++i) {
            contents.irTable.append(char(0x40 + i));
            contents.rs232Table.append(char(0x90 + i));
        }
    }
    return contents;
}

QByteArray bytesOf(const ProgramImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

bool sameContents(const ProgramFileContents &a, const ProgramFileContents &b)
{
    // The three fields are compared one by one.
    return a.images == b.images && a.irTable == b.irTable && a.rs232Table == b.rs232Table;
}

} // namespace

class ProgramFileTest : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void layoutHoldsEachImageAndTableWhereItBelongs_data() { kinds_data(); }
    void layoutHoldsEachImageAndTableWhereItBelongs();
    void filesRoundTrip_data() { kinds_data(); }
    void filesRoundTrip();
    void badFilesLeaveTheContentsUntouched_data();
    void badFilesLeaveTheContentsUntouched();
    void emptySlotIsTakenWhateverItHolds_data();
    void emptySlotIsTakenWhateverItHolds();
    void kindIsReadFromTheName_data();
    void kindIsReadFromTheName();
    void unreadableFileIsToldApart();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
};

void ProgramFileTest::kinds_data()
{
    QTest::addColumn<ProgramFileKind>("kind");
    QTest::addColumn<qint64>("size");
    // One image is 2688 bytes, so 15 images are 40320. The setup adds 128 table bytes, giving
    // 40448.
    QTest::newRow("one program") << ProgramFileKind::SingleProgram << qint64(2688);
    QTest::newRow("programs 1 to 15") << ProgramFileKind::AllPrograms << qint64(40320);
    QTest::newRow("whole setup") << ProgramFileKind::AllData << qint64(40448);
}

void ProgramFileTest::layoutHoldsEachImageAndTableWhereItBelongs()
{
    QFETCH(ProgramFileKind, kind);
    QFETCH(qint64, size);
    const ProgramFileContents contents = sampleContents(kind);
    const QByteArray bytes = ProgramFile::compose(kind, contents);
    QCOMPARE(bytes.size(), size);
    // A setup file puts the IR table at 0 to 63 and the RS-232 table at 64 to 127, with images
    // from byte 128. The other kinds start images at 0.
    const int first = kind == ProgramFileKind::AllData ? 128 : 0;
    if (kind == ProgramFileKind::AllData) {
        QCOMPARE(bytes.left(64), contents.irTable);
        QCOMPARE(bytes.mid(64, 64), contents.rs232Table);
    }
    for (int p = 1; p <= contents.images.size(); ++p)
        QCOMPARE(bytes.mid(first + 2688 * (p - 1), 2688), bytesOf(contents.images.at(p - 1)));
    if (kind != ProgramFileKind::SingleProgram) // the empty slot is zeros
        QCOMPARE(bytes.mid(first + 2688 * 3, 2688), QByteArray(2688, '\0'));
}

void ProgramFileTest::filesRoundTrip()
{
    QFETCH(ProgramFileKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file") + ProgramFile::suffixOf(kind));
    const ProgramFileContents saved = sampleContents(kind);
    // An empty string means the write succeeded; otherwise the string holds the reason for the
    // failure.
    QCOMPARE(writeFileAtomically(path, ProgramFile::compose(kind, saved)), QString());
    ProgramFileContents loaded;
    QString reason;
    QCOMPARE(ProgramFile::load(path, kind, loaded, &reason), ProgramFile::LoadResult::Loaded);
    QVERIFY(sameContents(loaded, saved));
}

void ProgramFileTest::badFilesLeaveTheContentsUntouched_data()
{
    QTest::addColumn<ProgramFileKind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray single =
        ProgramFile::compose(ProgramFileKind::SingleProgram, sampleContents(ProgramFileKind::SingleProgram));
    const QByteArray all =
        ProgramFile::compose(ProgramFileKind::AllPrograms, sampleContents(ProgramFileKind::AllPrograms));
    const QByteArray setup = ProgramFile::compose(ProgramFileKind::AllData, sampleContents(ProgramFileKind::AllData));
    // Every row is a file that load must reject as BadFile.
    QTest::newRow("empty") << ProgramFileKind::SingleProgram << QByteArray();
    QTest::newRow("one program a byte short") << ProgramFileKind::SingleProgram << single.chopped(1);
    QTest::newRow("one program a byte long") << ProgramFileKind::SingleProgram << single + '\0';
    QTest::newRow("all programs a byte short") << ProgramFileKind::AllPrograms << all.chopped(1);
    QTest::newRow("setup a byte short") << ProgramFileKind::AllData << setup.chopped(1);
    QTest::newRow("setup a byte long") << ProgramFileKind::AllData << setup + 'x';
    // 4 << 20 is 4194304 bytes of 0x01, far past every valid size.
    QTest::newRow("huge") << ProgramFileKind::AllPrograms << QByteArray(4 << 20, '\1');
    QTest::newRow("one program read as all") << ProgramFileKind::AllPrograms << single;
    QTest::newRow("all read as one program") << ProgramFileKind::SingleProgram << all;
    QTest::newRow("programs read as setup") << ProgramFileKind::AllData << all;
    QByteArray noCheck = single;
    // Byte 2687 is the image's last byte. With it cleared, the used image must be rejected, as the
    // row name says, for lacking its check bytes.
    noCheck[2687] = 0;
    QTest::newRow("used image without check bytes") << ProgramFileKind::SingleProgram << noCheck;
    QByteArray seventhCut = setup;
    // 128 + 2688*6 + 2686 = 18942 is byte 2686 of program 7 in the setup file.
    seventhCut[128 + 2688 * 6 + 2686] = 0x5A;
    QTest::newRow("setup with a cut program 7") << ProgramFileKind::AllData << seventhCut;
    // An image is used (first byte 1) or empty (0); any other first byte is no image.
    QByteArray strayFirst = single;
    // Program 9 starts at 2688*8 = 21504, and program 15 of the setup starts at 128 + 2688*14 =
    // 37760.
    strayFirst[0] = 2;
    QTest::newRow("one program starting with 2") << ProgramFileKind::SingleProgram << strayFirst;
    QByteArray ninthStray = all;
    ninthStray[2688 * 8] = char(0xFF);
    QTest::newRow("all programs, program 9 starting with FF") << ProgramFileKind::AllPrograms << ninthStray;
    QByteArray lastStray = setup;
    lastStray[128 + 2688 * 14] = char(0x80);
    QTest::newRow("setup, program 15 starting with 80") << ProgramFileKind::AllData << lastStray;
    // Foreign files of the exact sizes.
    QRandomGenerator random(20240611);
    for (ProgramFileKind kind :
         {ProgramFileKind::SingleProgram, ProgramFileKind::AllPrograms, ProgramFileKind::AllData}) {
        // Each size is a multiple of 4, so filling size/4 words covers the whole buffer.
        QByteArray noise(ProgramFile::sizeOf(kind), '\0');
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow(qPrintable(QStringLiteral("random bytes, %1 of them").arg(noise.size()))) << kind << noise;
    }
}

void ProgramFileTest::emptySlotIsTakenWhateverItHolds_data()
{
    kinds_data();
}

void ProgramFileTest::emptySlotIsTakenWhateverItHolds()
{
    QFETCH(ProgramFileKind, kind);
    // The last image starts with 0 and holds anything after it: a slot to delete, or a
    // single program written as it stands.
    QByteArray bytes = ProgramFile::compose(kind, sampleContents(kind));
    // The last image starts 2688 bytes before the end. Its first byte is set to 0 after the fill
    // because i*11 never fills byte 0.
    const int last = int(bytes.size()) - 2688;
    for (int i = 1; i < 2688; ++i)
        bytes[last + i] = char(i * 11);
    bytes[last] = 0;
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    ProgramFileContents contents;
    // The empty slot must be accepted and kept byte for byte, without being zeroed or checked.
    QVERIFY(ProgramFile::read(stream, kind, contents));
    QCOMPARE(bytesOf(contents.images.last()), bytes.mid(last));
}

void ProgramFileTest::badFilesLeaveTheContentsUntouched()
{
    QFETCH(ProgramFileKind, kind);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    // The contents are pre-filled with a full setup, so any field that a rejected load touched
    // would show up in the comparison.
    const ProgramFileContents before = sampleContents(ProgramFileKind::AllData);
    ProgramFileContents contents = before;
    QString reason;
    QCOMPARE(ProgramFile::load(path, kind, contents, &reason), ProgramFile::LoadResult::BadFile);
    QVERIFY(sameContents(contents, before));

    // A stream without a size is read no further than one byte past the file's size.
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QVERIFY(!ProgramFile::read(stream, kind, contents));
    // One byte past sizeOf(kind) is enough to tell that a file is too long. The huge row checks
    // that the reader stops there instead of taking all 4 MiB.
    QVERIFY(stream.pos() <= ProgramFile::sizeOf(kind) + 1);
    QVERIFY(sameContents(contents, before));
}

void ProgramFileTest::kindIsReadFromTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ProgramFileKind>("kind");
    // Only a lower-case .sgd suffix on a file name with a base gives SingleProgram. Capitals, a
    // bare .sgd name and no suffix all give AllPrograms, and no name gives AllData.
    QTest::newRow(".sgd") << "/tmp/a/live.sgd" << ProgramFileKind::SingleProgram;
    QTest::newRow(".agd") << "/tmp/a/live.agd" << ProgramFileKind::AllPrograms;
    QTest::newRow("capitals") << "/tmp/a/live.SGD" << ProgramFileKind::AllPrograms;
    QTest::newRow("only the extension") << ".sgd" << ProgramFileKind::AllPrograms;
    QTest::newRow("no extension") << "/tmp/a/live" << ProgramFileKind::AllPrograms;
    // Folders say nothing of the file in them.
    QTest::newRow("all programs in a folder named .sgd") << "/tmp/show.sgd.d/all.agd" << ProgramFileKind::AllPrograms;
    QTest::newRow("no extension in a folder named .sgd") << "/tmp/show.sgd/live" << ProgramFileKind::AllPrograms;
    // Only the last path component counts, so a folder named .sgd changes nothing in either
    // direction.
    QTest::newRow("one program in a folder named .sgd") << "/tmp/show.sgd.d/live.sgd" << ProgramFileKind::SingleProgram;
    QTest::newRow("only the extension, in a folder") << "/tmp/a/.sgd" << ProgramFileKind::AllPrograms;
}

void ProgramFileTest::kindIsReadFromTheName()
{
    QFETCH(QString, name);
    QFETCH(ProgramFileKind, kind);
    QCOMPARE(ProgramFile::programFileKind(name), kind);
}

void ProgramFileTest::unreadableFileIsToldApart()
{
    QTemporaryDir dir;
    ProgramFileContents contents;
    QString reason;
    // A missing file is CannotRead, not BadFile. The reason is filled in and the empty contents
    // stay empty.
    QCOMPARE(ProgramFile::load(dir.filePath(QStringLiteral("missing.sgd")), ProgramFileKind::SingleProgram, contents,
                               &reason),
             ProgramFile::LoadResult::CannotRead);
    QVERIFY(!reason.isEmpty());
    QVERIFY(contents.images.isEmpty());
}

void ProgramFileTest::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("write cut short") << true;
    QTest::newRow("folder missing") << false;
}

void ProgramFileTest::failedWriteLeavesTheOldFile()
{
    QFETCH(bool, cutShort);
    QTemporaryDir dir;
    // There are two ways to fail: a size limit that cuts short the write over an existing file, or
    // a folder that does not exist.
    const QString path =
        cutShort ? dir.filePath(QStringLiteral("old.agd")) : dir.filePath(QStringLiteral("no/old.agd"));
    const QByteArray old("an earlier file");
    if (cutShort)
        QCOMPARE(writeFileAtomically(path, old), QString());
    const QByteArray bytes =
        ProgramFile::compose(ProgramFileKind::AllPrograms, sampleContents(ProgramFileKind::AllPrograms));
    QString reason;
    {
        // The block ends the limit before anything is read back. The limit of 10000 is less than
        // the 40320 bytes written, and RLIM_INFINITY imposes no limit for the missing-folder row.
        FileSizeLimit limit(cutShort ? 10000 : RLIM_INFINITY);
        reason = writeFileAtomically(path, bytes);
    }
    QVERIFY(!reason.isEmpty());
    // The old bytes must remain whole; in the missing-folder row, nothing is read back.
    QCOMPARE(wholeFile(path), cutShort ? old : QByteArray());
    // The folder must hold only the old file, so a failed write leaves no temporary file beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             cutShort ? QStringList{QStringLiteral("old.agd")} : QStringList());
    // A name containing %2 must come through unchanged. A second arg() substitution into the
    // finished text would break this.
    QCOMPARE(cannotWriteText(QStringLiteral("a%2b"), reason),
             QStringLiteral("Cannot write file a%2b: ") + reason + '.');
}

QTEST_GUILESS_MAIN(ProgramFileTest)
#include "tst_programfile.moc"
