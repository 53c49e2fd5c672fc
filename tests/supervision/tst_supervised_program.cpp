// The real program under a service manager's notify socket: ready once its
// event loop runs, watchdog pings from the chain tick, silence when the tick
// stops.
#include "notify_socket.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <signal.h>

namespace {

const int watchdogUs = 400000;
const int watchdogMs = watchdogUs / 1000;

// Process state letter from /proc: 'T' once a stop signal has taken hold.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const int afterName = line.lastIndexOf(')');
    return afterName > 0 && afterName + 2 < line.size() ? line.at(afterName + 2) : '?';
}

} // namespace

class tst_SupervisedProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        socket.reset(new NotifySocket);
        QVERIFY(socket->isBound());
        QVERIFY(workDir.isValid());
        QDir(workDir.path()).mkdir("work");
    }
    void cleanup()
    {
        if (program.state() != QProcess::NotRunning) {
            ::kill(pid_t(program.processId()), SIGCONT);
            program.kill();
            program.waitForFinished(10000);
        }
        socket.reset();
    }

    void watchdogFollowsTheTick()
    {
        start({ "WATCHDOG_USEC=" + QString::number(watchdogUs) });
        QCOMPARE(socket->receive(20000), QByteArray("READY=1"));
        for (int ping = 0; ping < 5; ++ping)
            QCOMPARE(socket->receive(5 * watchdogMs), QByteArray("WATCHDOG=1"));

        const pid_t pid = pid_t(program.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QTRY_COMPARE(processState(pid), 'T');
        socket->drain();
        QCOMPARE(socket->receive(5 * watchdogMs / 2), QByteArray());

        QCOMPARE(::kill(pid, SIGCONT), 0);
        QCOMPARE(socket->receive(5 * watchdogMs), QByteArray("WATCHDOG=1"));
    }

    void noPingsWithoutWatchdog()
    {
        start({});
        QCOMPARE(socket->receive(20000), QByteArray("READY=1"));
        // Ten ticks and more pass without a ping.
        QCOMPARE(socket->receive(1500), QByteArray());
        QCOMPARE(program.state(), QProcess::Running);
    }

private:
    void start(const QStringList& extraEnvironment)
    {
        QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
        env.erase(std::remove_if(env.begin(), env.end(),
                      [](const QString& v) { return v.startsWith("WATCHDOG_"); }),
            env.end());
        env << "NOTIFY_SOCKET=" + QString::fromLocal8Bit(socket->socketPath())
            << "QT_QPA_PLATFORM=offscreen" << extraEnvironment;
        program.setEnvironment(env);
        program.setWorkingDirectory(workDir.filePath("work"));
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(SUPERVISED_PROGRAM, QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    }

    std::unique_ptr<NotifySocket> socket;
    QTemporaryDir workDir;
    QProcess program;
};

QTEST_GUILESS_MAIN(tst_SupervisedProgram)
#include "tst_supervised_program.moc"
