// A runner program started in a working folder of the test's choosing, with
// its debug log collected. The process is killed when this goes away, in
// every path of a test.
#ifndef RUNNING_PROGRAM_H
#define RUNNING_PROGRAM_H

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

class RunningProgram
{
public:
    // simdc: the simulated DC's settings, as NAME=value; none set means healthy.
    RunningProgram(const QString& program, const QString& workDir, const QStringList& simdc = {},
        const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("QT_MESSAGE_PATTERN");
        for (const QString& name : env.keys())
            if (name.startsWith("SIMDC_"))
                env.remove(name);
        for (const QString& setting : simdc)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workDir);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
    }
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the log holds line at least times times, as a whole line.
    bool waitForLine(const QString& line, int times = 1, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            collect();
            if (lines().count(line) >= times)
                return true;
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    // Whether the program is still running after waiting up to timeoutMs for it to end.
    bool keepsRunning(int timeoutMs)
    {
        // waitForFinished is false as well for a program that ended earlier.
        return !process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning;
    }

    QStringList lines()
    {
        collect();
        QStringList all = log.split('\n');
        for (QString& line : all)
            if (line.endsWith('\r'))
                line.chop(1);
        return all;
    }

    QString logText() { return lines().join('\n'); }

private:
    void collect() { log += QString::fromLocal8Bit(process.readAll()); }

    QProcess process;
    QString log;
};

#endif // RUNNING_PROGRAM_H
