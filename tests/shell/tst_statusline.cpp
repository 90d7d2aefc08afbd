#include "shell/CWidgetStatus.h"

#include <QLabel>
#include <QThread>
#include <QtTest>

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
        QVERIFY(worker->wait(5000));

        // Nothing touched the label from the worker.
        QCOMPARE(label->text(), QStringLiteral("  离线"));
        QTRY_COMPARE(label->text(), QStringLiteral("  Send is OK"));
        QCOMPARE(seen, (QStringList{"Search COM1", "Search COM2", "Send is OK"}));
        QCOMPARE(labelThread, QThread::currentThread());
    }
};

QTEST_MAIN(StatusLineTest)
#include "tst_statusline.moc"
