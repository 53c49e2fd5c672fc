// The supervision module in this process, against a real notify socket: the
// watchdog interval comes from the environment, pings are throttled to one
// per half interval, a status line is sent when it changes.
#include "notify_socket.h"
#include "supervision.h"

#include <QElapsedTimer>
#include <QString>
#include <QtTest>

namespace {
const int intervalUs = 1000000;
const int halfIntervalMs = intervalUs / 2000;
} // namespace

class tst_Supervision : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(socket.isBound());
        // Read once by the module, on its first use.
        qputenv("NOTIFY_SOCKET", socket.socketPath());
        qputenv("WATCHDOG_USEC", QByteArray::number(intervalUs));
        qunsetenv("WATCHDOG_PID");
    }

    void readySendsReady()
    {
        supervision_notifyReady();
        QCOMPARE(socket.receive(5000), QByteArray("READY=1"));
    }

    void tickPingsAtMostOncePerHalfInterval()
    {
        QElapsedTimer sinceFirstPing;
        sinceFirstPing.start();
        supervision_tick();
        QCOMPARE(socket.receive(5000), QByteArray("WATCHDOG=1"));

        supervision_tick();
        supervision_tick();
        if (sinceFirstPing.elapsed() < halfIntervalMs)
            QCOMPARE(socket.receive(0), QByteArray());

        // The next ping comes from a tick once half the interval is over.
        bool pinged = false;
        while (!pinged && sinceFirstPing.elapsed() < 10 * halfIntervalMs) {
            supervision_tick();
            pinged = socket.receive(10) == "WATCHDOG=1";
        }
        QVERIFY(pinged);
        QVERIFY(sinceFirstPing.elapsed() >= halfIntervalMs);
    }

    void statusSentWhenItChanges_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<QByteArray>>("sent");

        QTest::newRow("repeat dropped")
            << QStringList { "DC connected", "DC connected" }
            << QList<QByteArray> { "STATUS=DC connected" };
        QTest::newRow("each change sent")
            << QStringList { "opening ttymxc2", "waiting", "opening ttymxc2" }
            << QList<QByteArray> { "STATUS=opening ttymxc2", "STATUS=waiting",
                   "STATUS=opening ttymxc2" };
        // A line break would let a text from a file add an assignment of its own.
        QTest::newRow("one line")
            << QStringList { "opening a\nREADY=1", "opening a\nREADY=1 " }
            << QList<QByteArray> { "STATUS=opening a READY=1" };
        QTest::newRow("not ASCII") << QStringList { "Gerät" }
                                   << QList<QByteArray> { "STATUS=Ger\xc3\xa4t" };
    }

    void statusSentWhenItChanges()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QList<QByteArray>, sent);

        // The previous row's last status would hide an equal first one.
        supervision_status("between rows");
        socket.drain();
        for (const QString& status : statuses)
            supervision_status(status);
        QCOMPARE(socket.pending(), sent);
    }

private:
    NotifySocket socket;
};

QTEST_GUILESS_MAIN(tst_Supervision)
#include "tst_supervision.moc"
