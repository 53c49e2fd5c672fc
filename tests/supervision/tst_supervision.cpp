// The supervision module in this process, against a real notify socket: the
// watchdog interval comes from the environment and pings are throttled to one
// per half interval.
#include "notify_socket.h"
#include "supervision.h"

#include <QElapsedTimer>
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

private:
    NotifySocket socket;
};

QTEST_GUILESS_MAIN(tst_Supervision)
#include "tst_supervision.moc"
