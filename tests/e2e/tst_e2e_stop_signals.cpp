// The programs stopped by real signals, as systemctl stop, restart and a
// package upgrade stop them: an orderly end that says STOPPING=1, with the
// engineer's last Connect on disk even while slow syncs are saving the
// earlier ones, and a disk that never answers holding the stop only for the
// bounded wait, the old record kept whole.
#include "notify_socket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <signal.h>

namespace {

// The store's bounded wait, and room for the window and the plug-in to go.
const int stopWithinMs = 3000 + 10000;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        socket = std::make_unique<NotifySocket>();
        QVERIFY(socket->isBound());
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(folder->path()).mkdir("work"));
        output.clear();
    }
    void cleanup()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    void aStopKeepsTheLastConnect_data();
    void aStopKeepsTheLastConnect();
    void aDiskThatNeverAnswersCannotHoldTheStop();
    void theServiceProgramStopsInOrder_data();
    void theServiceProgramStopsInOrder();

private:
    void start(const QString& path, const QStringList& arguments, const QStringList& environment)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("NOTIFY_SOCKET", QString::fromLocal8Bit(socket->socketPath()));
        // The sanitizer runtime need not come first for the preloaded syncs.
        env.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder->filePath("work"));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(path, arguments);
    }
    bool waitForLine(const QString& line, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!lines().contains(line)) {
            if (deadline.hasExpired() || program.state() == QProcess::NotRunning)
                return false;
            program.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return true;
    }
    QStringList lines()
    {
        output += QString::fromLocal8Bit(program.readAll());
        return output.split('\n');
    }
    // Sends the signal; true once the program ended of its own, with 0.
    bool stopsWith(int signalNumber)
    {
        if (::kill(pid_t(program.processId()), signalNumber) != 0)
            return false;
        return program.waitForFinished(stopWithinMs) && program.exitStatus() == QProcess::NormalExit
            && program.exitCode() == 0;
    }
    // Whether the service manager heard the assignment, alone or among others.
    bool notified(const QByteArray& assignment)
    {
        for (const QByteArray& message : socket->pending())
            if (message.split('\n').contains(assignment))
                return true;
        return false;
    }
    // What the folder holds beside "work": the record, and no temporary file.
    QStringList recordFolder() const
    {
        return QDir(folder->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<NotifySocket> socket;
    std::unique_ptr<QTemporaryDir> folder;
    QProcess program;
    QString output;
};

void TestStopSignals::aStopKeepsTheLastConnect_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("line");

    QTest::newRow("SIGTERM, systemctl stop") << int(SIGTERM) << "VimbroGui: stopping on SIGTERM";
    QTest::newRow("SIGINT, Ctrl-C") << int(SIGINT) << "VimbroGui: stopping on SIGINT";
    QTest::newRow("SIGHUP, the terminal gone") << int(SIGHUP) << "VimbroGui: stopping on SIGHUP";
}

void TestStopSignals::aStopKeepsTheLastConnect()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, line);
    // Each sync 300 ms: 20 queued saves would take 12 s.
    start(QUICK_CONNECTS, { "--connects", "20", "--stop-after-ms", "600000" },
        { "LD_PRELOAD=" SLOW_SYNC, "SLOW_SYNC_MS=300" });
    QVERIFY2(waitForLine("bench clicked 20.0"), qPrintable(output));

    QVERIFY2(stopsWith(signalNumber), qPrintable(output));

    QVERIFY2(lines().contains(line), qPrintable(output));
    QVERIFY(notified("STOPPING=1"));
    QCOMPARE(contentOf(folder->filePath("comport.csv")), QByteArray("s,5,115200,ttyQuick20,19,"));
    QCOMPARE(recordFolder(), QStringList({ "comport.csv", "work" }));
}

void TestStopSignals::aDiskThatNeverAnswersCannotHoldTheStop()
{
    const QByteArray old("s,5,115200,ttyUSB0,1,");
    {
        QFile file(folder->filePath("comport.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    start(QUICK_CONNECTS, { "--connects", "1", "--stop-after-ms", "600000" },
        { "LD_PRELOAD=" SLOW_SYNC, "SLOW_SYNC_MS=never" });
    QVERIFY2(waitForLine("bench clicked 1.0"), qPrintable(output));

    QVERIFY2(stopsWith(SIGTERM), qPrintable(output));

    QVERIFY2(lines().contains(
                 "VimbroGui: port settings still being saved after 3000 ms, not waiting longer"),
        qPrintable(output));
    // Stuck before its rename: the old record stays, whole.
    QCOMPARE(contentOf(folder->filePath("comport.csv")), old);
}

void TestStopSignals::theServiceProgramStopsInOrder_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("line");

    QTest::newRow("SIGTERM") << int(SIGTERM) << "VimbroGui: stopping on SIGTERM";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "VimbroGui: stopping on SIGHUP";
}

// The program as the unit runs it, connected to the simulated DC.
void TestStopSignals::theServiceProgramStopsInOrder()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, line);
    start(DVIMBRO_SIMDC, {}, {});
    QVERIFY2(waitForLine("VimbroGui: DC is connected"), qPrintable(output));

    QVERIFY2(stopsWith(signalNumber), qPrintable(output));

    QVERIFY2(lines().contains(line), qPrintable(output));
    QVERIFY(notified("STOPPING=1"));
}

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_e2e_stop_signals.moc"
