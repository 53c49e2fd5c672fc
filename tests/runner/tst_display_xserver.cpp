// The display check against a real X server: xcb, and Qt's own choice, are
// usable once one runs. It starts Xvfb, a process of its own, so it is no
// unit test (the board's emulated suite cannot follow such a child).
#include "display.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TestDisplayXServer : public QObject
{
    Q_OBJECT

private slots:
    void xcbWithAnXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("no Xvfb here");
        QProcess server;
        // Xvfb writes its display number once it takes connections. With
        // -terminate it ends where a server resets, when its last client
        // leaves: a check that left none behind fails every later connection.
        server.start(xvfb, { "-displayfd", "1", "-nolisten", "tcp", "-terminate" });
        QVERIFY(server.waitForStarted());
        // A wait may end early (a signal); only the line, the server's end
        // or the deadline end the loop.
        QByteArray number;
        const QDeadlineTimer deadline(20000);
        while (!number.endsWith('\n') && server.state() == QProcess::Running
            && !deadline.hasExpired()) {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
        }
        QVERIFY2(number.endsWith('\n'),
            qPrintable(QString("Xvfb ended with %1: %2")
                           .arg(server.exitCode())
                           .arg(QString::fromLocal8Bit(server.readAllStandardError()))));
        qputenv("DISPLAY", ":" + number.trimmed());

        // The second check's connection comes right after the first check,
        // as Qt's does.
        QCOMPARE(display_whyUnusable("xcb"), QString());
        QCOMPARE(display_whyUnusable(QByteArray()), QString());
        server.kill();
        server.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestDisplayXServer)
#include "tst_display_xserver.moc"
