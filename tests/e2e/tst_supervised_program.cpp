// The real program under a service manager's notify socket: ready once its
// event loop runs, watchdog pings from the chain tick, silence when the tick
// stops, the link's state as a status line sent when it changes, and a log
// pipe whose reader went away.
#include "notify_socket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/stat.h>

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

QByteArray opening(int attempt)
{
    return "STATUS=opening ttymxc2 (attempt " + QByteArray::number(attempt) + ")";
}

// The rest of one bring-up that the simulated DC lets through.
QList<QByteArray> bringUp(int attempt)
{
    const QByteArray suffix = " (attempt " + QByteArray::number(attempt) + ")";
    return { opening(attempt), "STATUS=waiting for the DC's answer" + suffix,
        "STATUS=waiting for DC data" + suffix, "STATUS=DC connected" + suffix };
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
        QCOMPARE(next("READY=1", 20000), QByteArray("READY=1"));
        for (int ping = 0; ping < 5; ++ping)
            QCOMPARE(next("WATCHDOG=1", 5 * watchdogMs), QByteArray("WATCHDOG=1"));

        const pid_t pid = pid_t(program.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QTRY_COMPARE(processState(pid), 'T');
        socket->drain();
        QCOMPARE(socket->receive(5 * watchdogMs / 2), QByteArray());

        QCOMPARE(::kill(pid, SIGCONT), 0);
        QCOMPARE(next("WATCHDOG=1", 5 * watchdogMs), QByteArray("WATCHDOG=1"));
    }

    // Without a watchdog the program sends no pings; each status is sent
    // once, when the link's state changes.
    void statusFollowsTheLink_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QList<QByteArray>>("messages");

        QTest::newRow("healthy") << QStringList() << QList<QByteArray>({ "READY=1" }) + bringUp(1);
        // The data stay valid for 3 s, longer than the quiet spell checked.
        QTest::newRow("link lost")
            << QStringList { "SIMDC_SCENARIO=link-lost", "SIMDC_LINK_LOST_MS=3000" }
            << QList<QByteArray>({ "READY=1" }) + bringUp(1)
                + QList<QByteArray> { "STATUS=DC data lost, reconnecting (attempt 1)" }
                + bringUp(2);
    }

    void statusFollowsTheLink()
    {
        QFETCH(QStringList, environment);
        QFETCH(QList<QByteArray>, messages);

        start(environment);
        QList<QByteArray> received;
        while (received.size() < messages.size()) {
            const QByteArray message = socket->receive(20000);
            QVERIFY2(!message.isEmpty(), received.join(" | ").constData());
            received << message;
        }
        QCOMPARE(received, messages);
        // Ten ticks and more pass without a message.
        QCOMPARE(socket->receive(1500), QByteArray());
        QCOMPARE(program.state(), QProcess::Running);
    }

    // A display that is missing keeps the link, whatever the platform: the
    // program goes on without the window and says so on its status line.
    void linkOutlivesAMissingDisplay_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("why");

        const QString framebuffer = workDir.filePath("fb0");
        const QString noFramebuffer = "cannot open " + framebuffer + ": No such file or directory";
        QTest::newRow("linuxfb, no framebuffer")
            << QStringList { "QT_QPA_PLATFORM=linuxfb:fb=" + framebuffer } << noFramebuffer;
        QTest::newRow("xcb, no X server there")
            << QStringList { "QT_QPA_PLATFORM=xcb", "DISPLAY=:4242" } << "cannot connect to X display :4242";
        QTest::newRow("Qt's own choice, no DISPLAY")
            << QStringList { "QT_QPA_PLATFORM=", "DISPLAY=" } << "DISPLAY is not set";
        // Platforms the check leaves to Qt, and Qt's fallback list.
        const QString noCompositor = "XDG_RUNTIME_DIR=" + workDir.path();
        QTest::newRow("wayland, no compositor")
            << QStringList { "QT_QPA_PLATFORM=wayland", noCompositor, "WAYLAND_DISPLAY=wayland-none" }
            << "Qt cannot start the platform wayland";
        QTest::newRow("a misspelt platform")
            << QStringList { "QT_QPA_PLATFORM=linuxbf" } << "Qt cannot start the platform linuxbf";
        QTest::newRow("Qt's fallback list, no framebuffer")
            << QStringList { "QT_QPA_PLATFORM=linuxfb:fb=" + framebuffer + ";offscreen" }
            << "linuxfb: " + noFramebuffer;
        if (!QFileInfo::exists("/dev/dri"))
            QTest::newRow("eglfs, neither DRM nor framebuffer")
                << QStringList { "QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_FB=" + framebuffer }
                << "no DRM device in /dev/dri, and " + noFramebuffer;
    }

    void linkOutlivesAMissingDisplay()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, why);
        start(environment, QProcess::nullDevice(), SUPERVISED_GUI);
        const QByteArray status = "STATUS=DC connected (attempt 1); no display: " + why.toLocal8Bit();
        QCOMPARE(next(status, 20000), status);
        QCOMPARE(program.state(), QProcess::Running);
    }

    void survivesAClosedLogPipe()
    {
        const QByteArray fifo = workDir.filePath("log").toLocal8Bit();
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        // Holding the reading end lets the program's writing end open.
        const int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        // The port never opens: the program logs a few lines every cycle.
        start({ "SIMDC_SCENARIO=port-never-opens" }, QString::fromLocal8Bit(fifo));
        QCOMPARE(next(opening(1), 20000), opening(1));
        close(reader);

        // Several cycles later it still runs and tells so.
        QCOMPARE(next(opening(5), 10000), opening(5));
        QCOMPARE(program.state(), QProcess::Running);
    }

private:
    void start(const QStringList& extraEnvironment, const QString& logFile = QProcess::nullDevice(),
        const QString& programFile = SUPERVISED_PROGRAM)
    {
        QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
        // What the test sets replaces what the test runs with.
        QStringList replaced;
        for (const QString& assignment : extraEnvironment)
            replaced << assignment.section('=', 0, 0) + '=';
        env.erase(std::remove_if(env.begin(), env.end(),
                      [&replaced](const QString& v) {
                          return v.startsWith("WATCHDOG_") || v.startsWith("SIMDC_")
                              || v.startsWith("QT_QPA_PLATFORM=")
                              || std::any_of(replaced.begin(), replaced.end(),
                                  [&v](const QString& name) { return v.startsWith(name); });
                      }),
            env.end());
        env << "NOTIFY_SOCKET=" + QString::fromLocal8Bit(socket->socketPath());
        if (extraEnvironment.filter(QRegularExpression("^QT_QPA_PLATFORM=")).isEmpty())
            env << "QT_QPA_PLATFORM=offscreen";
        env << extraEnvironment;
        program.setEnvironment(env);
        program.setWorkingDirectory(workDir.filePath("work"));
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(logFile);
        program.start(programFile, QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    }

    // The first message equal to wanted within timeoutMs, passing over
    // others; empty when it does not come.
    QByteArray next(const QByteArray& wanted, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            const QByteArray message = socket->receive(int(deadline.remainingTime()));
            if (message == wanted)
                return message;
        }
        return {};
    }

    std::unique_ptr<NotifySocket> socket;
    QTemporaryDir workDir;
    QProcess program;
};

QTEST_GUILESS_MAIN(tst_SupervisedProgram)
#include "tst_supervised_program.moc"
