/*
 * Checks the status line widget. Its label starts on the offline text, and any text passed to
 * ICommStatus::textChanged shows there after two leading spaces. Text sent from a worker thread
 * reaches the label only through notifyTextChanged, in order and on the GUI thread. A setup write
 * that the link's full queue refuses never produces the "Send is OK" text.
 */
#include "device/IDEVICE.h"
#include "link/CProtocol.h"
#include "shell/CWidgetStatus.h"
#include "shell/FormToolButton.h"
#include "support/EditorFixture.h"

#include <QLabel>
#include <QThread>
#include <QtTest>

#include <array>

class StatusLineTest : public QObject
{
    Q_OBJECT

private slots:
    void readsOfflineBeforeAnyText()
    {
        CWidgetStatus status;
        QCOMPARE(status.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("  离线"));
    }

    void textFromTheGuiThreadShowsAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Each row expects the given text after two spaces; an empty text still leaves the two
        // spaces.
        QTest::newRow("status") << "Connected"
                                << "  Connected";
        QTest::newRow("empty") << ""
                               << "  ";
        QTest::newRow("chinese") << "发送成功"
                                 << "  发送成功";
    }

    void textFromTheGuiThreadShowsAtOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        CWidgetStatus status;
        ICommStatus *sink = &status;
        sink->textChanged(text);
        QCOMPARE(status.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), shown);
    }

    void textFromAWorkerReachesTheLabelOnTheGuiThread()
    {
        CWidgetStatus status;
        auto *label = status.findChild<QLabel *>(QStringLiteral("lblStatus"));
        QStringList seen;
        QThread *labelThread = nullptr;
        // With status as context the slot runs on status's thread, so calls made from the worker
        // are queued and the slot records the GUI thread.
        connect(&status, &CWidgetStatus::notifyTextChanged, &status, [&](const QString &text) {
            seen.append(text);
            labelThread = QThread::currentThread();
        });

        ICommStatus *sink = &status;
        QScopedPointer<QThread> worker(QThread::create([sink] {
            sink->textChanged(QStringLiteral("Search COM1"));
            sink->textChanged(QStringLiteral("Search COM2"));
            sink->textChanged(QStringLiteral("Send is OK"));
        }));
        worker->start();
        // wait() runs no event loop, so the three queued texts are still pending when it returns.
        QVERIFY(worker->wait(5000));

        // Nothing touched the label from the worker.
        QCOMPARE(label->text(), QStringLiteral("  离线"));
        QTRY_COMPARE(label->text(), QStringLiteral("  Send is OK"));
        // All three texts arrive in the order sent, not just the last one.
        QCOMPARE(seen, (QStringList{"Search COM1", "Search COM2", "Send is OK"}));
        QCOMPARE(labelThread, QThread::currentThread());
    }

    // A setup write the link's engine refuses (its queue is full) never reached the device:
    // the status line shows nothing of success for it, and does for the next one, which
    // the device answers.
    void refusedWriteShowsNoSuccess()
    {
        EditorFixture editor(EditorFixture::Transport::Usb);
        QVERIFY(editor.ready());
        QVERIFY(editor.goOnline());
        QStringList shown;
        connect(editor.toolBar()->statusLine(), &CWidgetStatus::notifyTextChanged, this,
                [&shown](const QString &text) { shown << text; });
        devsim::DeviceEmulator &device = editor.device();
        constexpr int CODE_WRITE_SETUP = 210;
        // The block's content does not matter, only whether the write reaches the device.
        const std::array<unsigned char, 36> block{};

        QVERIFY(editor.fillLinkQueue(1000));
        editor.model()->setSetupBlock(block.data());
        // The device counts 1 + QUEUE_LIMIT fillers, and the setup write asked for while the queue
        // was full is not among them.
        QTRY_COMPARE(device.receivedCount(EditorFixture::FILLER_CODE), 1 + CProtocol::QUEUE_LIMIT);
        // Gives a late setup write time to arrive before its absence is counted.
        QTest::qWait(200);
        QCOMPARE(device.receivedCount(CODE_WRITE_SETUP), 0);
        QVERIFY2(!shown.contains(QStringLiteral("Send is OK")), qPrintable(shown.join(QLatin1Char('|'))));

        // The queue has drained, so the same write is now taken and answered.
        editor.model()->setSetupBlock(block.data());
        QTRY_VERIFY(shown.contains(QStringLiteral("Send is OK")));
        QCOMPARE(device.receivedCount(CODE_WRITE_SETUP), 1);
    }
};

QTEST_MAIN(StatusLineTest)
#include "tst_statusline.moc"
