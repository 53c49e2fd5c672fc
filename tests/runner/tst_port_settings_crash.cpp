// The port settings file when the program dies in the middle of a save, and
// on a full disk: it holds the old record or the new one, byte for byte, and
// is never missing, empty or mixed. Temporary files of killed saves do not
// pile up: each save removes what the ones before it left.
#include "port_settings.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the folder holds besides the settings file: temporary files left over.
QStringList leftOver(const QTemporaryDir& dir)
{
    QStringList names = QDir(dir.path()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeOne("comport.csv");
    return names;
}

} // namespace

class TestPortSettingsCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
    void fullDisk_data();
    void fullDisk();
};

void TestPortSettingsCrash::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comport.csv");
    const QByteArray records[] = { portSettings_toRecord("ttyUSB0", 1),
        portSettings_toRecord("ttymxc2", 2) };
    QString whyNot;
    QVERIFY(portSettings_save(path, records[1], &whyNot));
    // What killed saves of an earlier run left. The kills below seldom leave
    // one: where the file system allows, the temporary file gets its name
    // only just before the rename.
    const QStringList earlier { "comport.csv.aB3xYz", "comport.csv.Qw7er9" };
    for (const QString& name : earlier) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(records[0]) == records[0].size());
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const int kills = 300;
    int found[2] = {};
    int killsFindingOne = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess saver;
        saver.start(PORT_SETTINGS_SAVER, { path, "loop" });
        QVERIFY(saver.waitForReadyRead(10000));
        // A random moment of the first dozen saves or so.
        QThread::usleep(random.bounded(30000));
        saver.kill();
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray content = contentOf(path);
        QVERIFY2(content == records[0] || content == records[1],
            qPrintable(QString("kill %1 (seed %2) left \"%3\"").arg(kill).arg(seed).arg(QString(content))));
        ++found[content == records[0] ? 0 : 1];

        // Never more than one: each save removes those before it first.
        QStringList left = leftOver(dir);
        for (const QString& name : earlier)
            left.removeOne(name);
        const QString names = left.join(" ");
        QVERIFY2(left.size() <= 1,
            qPrintable(QString("kill %1 (seed %2) left %3").arg(kill).arg(seed).arg(names)));
        killsFindingOne += left.size();
    }
    const int leftAtEnd = leftOver(dir).size();
    for (const QString& name : earlier)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));

    // One more save, and the folder holds the record and nothing else.
    QVERIFY2(portSettings_save(path, records[0], &whyNot), qPrintable(whyNot));
    QCOMPARE(leftOver(dir), QStringList());
    QCOMPARE(contentOf(path), records[0]);
    qInfo("%d kills: %d times the one record, %d times the other; after %d kills a temporary "
          "file lay there, %d after the last, none after one more save",
        kills, found[0], found[1], killsFindingOne, leftAtEnd);
}

void TestPortSettingsCrash::fullDisk_data()
{
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to
    QTest::addColumn<QByteArray>("whyNot"); // empty: saved

    QTest::newRow("no byte fits") << 0 << QByteArray("cannot write: File too large");
    QTest::newRow("short write") << 10 << QByteArray("cannot write: 10 of 21 bytes written");
    QTest::newRow("room enough") << 4096 << QByteArray();
}

void TestPortSettingsCrash::fullDisk()
{
    QFETCH(int, sizeLimit);
    QFETCH(QByteArray, whyNot);
    QTemporaryDir dir;
    const QString path = dir.filePath("comport.csv");
    const QByteArray old = portSettings_toRecord("ttyUSB0", 1);
    QString why;
    QVERIFY(portSettings_save(path, old, &why));

    QProcess saver;
    saver.start(PORT_SETTINGS_SAVER, { path, "once", QString::number(sizeLimit) });
    QVERIFY(saver.waitForFinished(10000));
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);

    QCOMPARE(saver.exitCode(), whyNot.isEmpty() ? 0 : 1);
    QCOMPARE(saver.readAllStandardOutput().trimmed(), whyNot);
    QCOMPARE(contentOf(path), whyNot.isEmpty() ? portSettings_toRecord("ttymxc2", 2) : old);
    QCOMPARE(leftOver(dir), QStringList());
}

QTEST_GUILESS_MAIN(TestPortSettingsCrash)
#include "tst_port_settings_crash.moc"
