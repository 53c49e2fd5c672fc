// The service notifier in this process, against a real notify socket: the
// watchdog interval comes from the environment, pings are throttled to one
// per half interval, a status line is sent when it changes, and a socket that
// nobody reads never blocks the sender.
#include "notify_socket.h"
#include "service_notifier.h"

#include <QString>
#include <QtTest>
#include <limits>

namespace {
const int intervalUs = 1000000;
} // namespace

class TestServiceNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        socket.reset(new NotifySocket);
        QVERIFY(socket->isBound());
        qputenv("NOTIFY_SOCKET", socket->socketPath());
        qputenv("WATCHDOG_USEC", QByteArray::number(intervalUs));
        qunsetenv("WATCHDOG_PID");
    }

    void readySendsReady()
    {
        ServiceNotifier notifier;
        notifier.notifyReady();
        QCOMPARE(socket->receive(5000), QByteArray("READY=1"));
    }

    void pingsAtMostOncePerHalfInterval_data()
    {
        QTest::addColumn<QByteArray>("watchdogUs");
        QTest::addColumn<qint64>("halfIntervalNs");

        QTest::newRow("1 s") << QByteArray::number(intervalUs) << qint64(intervalUs) * 500;
        // Too long to count in nanoseconds: clamped, so never a ping on every tick.
        const qint64 longest = std::numeric_limits<qint64>::max() / 1000 * 500;
        QTest::newRow("10^16 us") << QByteArray("10000000000000000") << longest;
        QTest::newRow("largest") << QByteArray("18446744073709551614") << longest;
    }

    void pingsAtMostOncePerHalfInterval()
    {
        QFETCH(QByteArray, watchdogUs);
        QFETCH(qint64, halfIntervalNs);
        qputenv("WATCHDOG_USEC", watchdogUs);
        qint64 now = 1000;
        ServiceNotifier notifier(nullptr, [&now] { return now; });

        notifier.pingWatchdog();
        QCOMPARE(socket->receive(5000), QByteArray("WATCHDOG=1"));
        now += halfIntervalNs - 1;
        notifier.pingWatchdog();
        notifier.pingWatchdog();
        QCOMPARE(socket->pending(), QList<QByteArray>());

        // The next ping comes from a tick once half the interval is over.
        now += 1;
        notifier.pingWatchdog();
        QCOMPARE(socket->receive(5000), QByteArray("WATCHDOG=1"));
    }

    void statusSentWhenItChanges_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<QByteArray>>("sent");

        QTest::newRow("repeat dropped")
            << QString() << QStringList { "DC connected", "DC connected" }
            << QList<QByteArray> { "STATUS=DC connected" };
        QTest::newRow("each change sent")
            << QString() << QStringList { "opening ttymxc2", "waiting", "opening ttymxc2" }
            << QList<QByteArray> { "STATUS=opening ttymxc2", "STATUS=waiting",
                   "STATUS=opening ttymxc2" };
        // A line break would let a text from a file add an assignment of its own.
        QTest::newRow("one line")
            << QString() << QStringList { "opening a\nREADY=1", "opening a\nREADY=1 " }
            << QList<QByteArray> { "STATUS=opening a READY=1" };
        QTest::newRow("not ASCII") << QString() << QStringList { "Gerät" }
                                   << QList<QByteArray> { "STATUS=Ger\xc3\xa4t" };
        QTest::newRow("a lasting note after every status")
            << "no display: cannot open /dev/fb0"
            << QStringList { "opening ttymxc2", "DC connected" }
            << QList<QByteArray> { "STATUS=no display: cannot open /dev/fb0",
                   "STATUS=opening ttymxc2; no display: cannot open /dev/fb0",
                   "STATUS=DC connected; no display: cannot open /dev/fb0" };
    }

    void statusSentWhenItChanges()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, statuses);
        QFETCH(QList<QByteArray>, sent);

        ServiceNotifier notifier;
        if (!note.isEmpty())
            notifier.setNote(note);
        for (const QString& status : statuses)
            notifier.setStatus(status);
        QCOMPARE(socket->pending(), sent);
    }

    // A service manager that reads nothing leaves its socket full; the
    // program goes on, and the last status follows once there is room, with
    // the next ping.
    void fullSocketNeverBlocks()
    {
        const int filler = socket->fillQueue();
        QVERIFY(filler > 0);
        ServiceNotifier notifier;
        for (int i = 0; i < 200; ++i)
            notifier.setStatus(QString("attempt %1").arg(i));
        QCOMPARE(notifier.statusLine(), QString("attempt 199"));
        QCOMPARE(socket->pending(), QList<QByteArray>::fromVector(QVector<QByteArray>(filler, "filler")));

        notifier.pingWatchdog();
        QCOMPARE(socket->receive(5000), QByteArray("WATCHDOG=1\nSTATUS=attempt 199"));
        notifier.setStatus("attempt 199");
        QCOMPARE(socket->receive(0), QByteArray());
    }

    void outsideSystemdNothingIsSent()
    {
        qunsetenv("NOTIFY_SOCKET");
        ServiceNotifier notifier;
        notifier.notifyReady();
        notifier.pingWatchdog();
        notifier.setStatus("DC connected");
        QCOMPARE(notifier.statusLine(), QString("DC connected"));
        QCOMPARE(socket->receive(100), QByteArray());
    }

private:
    std::unique_ptr<NotifySocket> socket;
};

QTEST_GUILESS_MAIN(TestServiceNotifier)
#include "tst_service_notifier.moc"
