// The port settings file when the program dies in the middle of a save, on a
// full disk, and while someone swaps a link into its place: it holds the old
// record or the new one, byte for byte, and is never missing, empty or mixed;
// no file outside its folder is ever written. Temporary files of killed saves
// do not pile up: each save removes what the ones before it left.
#include "port_settings.h"

#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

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

// While armed, swaps a symbolic link to `target` into <folder>/comport.csv on
// every event in the folder, from its own thread. Events on that name and on
// its own link's are left alone: answering its own swaps would never end.
class LinkSwapper
{
public:
    LinkSwapper(const QString& folder, const QString& target)
        : m_link(QFile::encodeName(folder + "/swap.lnk"))
        , m_place(QFile::encodeName(folder + "/comport.csv"))
        , m_target(QFile::encodeName(target))
        , m_inotify(::inotify_init1(IN_CLOEXEC))
        , m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        m_ready = m_inotify >= 0 && m_stop >= 0
            && ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), IN_ALL_EVENTS) >= 0;
        m_thread.reset(QThread::create([this] { run(); }));
        if (m_ready)
            m_thread->start();
    }
    ~LinkSwapper()
    {
        const quint64 stop = 1;
        if (::write(m_stop, &stop, sizeof stop) == sizeof stop)
            m_thread->wait(ULONG_MAX); // for ever, in the overload every Qt 5 has
        ::close(m_inotify);
        ::close(m_stop);
    }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    bool isReady() const { return m_ready; }
    // Once disarmed, no swap is under way and none follows.
    void setArmed(bool armed)
    {
        QMutexLocker lock(&m_mutex);
        m_armed = armed;
    }
    int swaps()
    {
        QMutexLocker lock(&m_mutex);
        return m_swaps;
    }

private:
    void run()
    {
        pollfd waitFor[] = { { m_inotify, POLLIN, 0 }, { m_stop, POLLIN, 0 } };
        alignas(inotify_event) char events[4096];
        while (::poll(waitFor, 2, -1) > 0 && !(waitFor[1].revents & POLLIN)) {
            const ssize_t size = ::read(m_inotify, events, sizeof events);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                const QByteArray name(event->len > 0 ? event->name : "");
                if (name != "comport.csv" && name != "swap.lnk")
                    swap();
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    void swap()
    {
        QMutexLocker lock(&m_mutex);
        if (m_armed && ::symlink(m_target.constData(), m_link.constData()) == 0
            && ::rename(m_link.constData(), m_place.constData()) == 0)
            ++m_swaps;
    }

    const QByteArray m_link;
    const QByteArray m_place;
    const QByteArray m_target;
    const int m_inotify;
    const int m_stop;
    bool m_ready = false;
    QScopedPointer<QThread> m_thread;
    QMutex m_mutex;
    bool m_armed = false;
    int m_swaps = 0;
};

} // namespace

class TestPortSettingsCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
    void fullDisk_data();
    void fullDisk();
    void linkSwappedInMidSave();
};

void TestPortSettingsCrash::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comport.csv");
    const QByteArray records[] = { portSettings_toRecord("ttyUSB0", 1),
        portSettings_toRecord("ttymxc2", 2) };
    QString whyNot;
    QVERIFY(portSettings_save(path, records[1], &whyNot));
    // What killed saves of an earlier run left.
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

// A link swapped into the file's place at any moment of a save is replaced
// or refused, never written through: the file it leads to stays as it was.
void TestPortSettingsCrash::linkSwappedInMidSave()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath("comport.csv");
    const QString outside = elsewhere.filePath("comport.csv");
    const QByteArray outsideBytes("another program's file");
    QFile outsideFile(outside);
    QVERIFY(outsideFile.open(QIODevice::WriteOnly) && outsideFile.write(outsideBytes) == outsideBytes.size());
    outsideFile.close();
    const QByteArray records[] = { portSettings_toRecord("ttyUSB0", 1),
        portSettings_toRecord("ttymxc2", 2) };
    LinkSwapper swapper(dir.path(), outside);
    QVERIFY(swapper.isReady());

    const int saves = 500;
    int stored = 0;
    int refused = 0;
    for (int n = 0; n < saves; ++n) {
        // A link left by the last round would only be refused again.
        if (QFileInfo(path).isSymLink())
            QVERIFY(QFile::remove(path));
        const QByteArray& record = records[n % 2];
        QString whyNot;
        swapper.setArmed(true);
        const bool saved = portSettings_save(path, record, &whyNot);
        swapper.setArmed(false);

        const QString round = QString("save %1: %2").arg(n).arg(whyNot);
        const QFileInfo place(path);
        if (saved) {
            ++stored;
            QVERIFY2(whyNot.isEmpty(), qPrintable(round));
            // The new record, unless a link came after the rename.
            QVERIFY2(place.isSymLink() ? place.symLinkTarget() == outside : contentOf(path) == record,
                qPrintable(round));
        } else {
            ++refused;
            QVERIFY2(whyNot == "the file is a symbolic link" && place.isSymLink(), qPrintable(round));
        }
        QVERIFY2(contentOf(outside) == outsideBytes, qPrintable(round));
        QVERIFY2(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                     | QDir::NoDotAndDotDot) == QStringList { "comport.csv" },
            qPrintable(round));
    }
    QCOMPARE(leftOver(dir), QStringList());
    const int swaps = swapper.swaps();
    // Without swaps this proves nothing.
    QVERIFY(swaps > 0);
    qInfo("%d saves while a link was swapped in %d times: %d stored, %d refused as a link; "
          "the file outside unchanged",
        saves, swaps, stored, refused);
}

QTEST_GUILESS_MAIN(TestPortSettingsCrash)
#include "tst_port_settings_crash.moc"
