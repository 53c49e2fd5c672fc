// The port record's owner without a screen: what a Connect opens and stores,
// saves that merge behind the one under way, the latest choice given to the
// bring-up before it is on disk, and a disk that never answers holding up
// neither a bounded wait nor the store's end.
#include "dc_link.h"
#include "log_capture.h"
#include "port_choice_store.h"
#include "recording_hwinf.h"
#include "working_folder.h"

#include <QFile>
#include <QMutex>
#include <QTimer>
#include <QWaitCondition>
#include <QtTest>
#include <climits>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every sync of a save passes this gate, so a test can hold a save on the
// "disk" for as long as it likes, and count the saves that reached it.
struct SyncGate
{
    QMutex mutex;
    QWaitCondition changed;
    bool open = true;
    int waiting = 0;
    int fileSyncs = 0;
    int folderSyncs = 0;
} gate;

void setGate(bool open)
{
    QMutexLocker lock(&gate.mutex);
    gate.open = open;
    gate.changed.wakeAll();
}

// True once a save is held at the gate.
bool saveHeld()
{
    QMutexLocker lock(&gate.mutex);
    return gate.waiting > 0;
}

int fileSyncs()
{
    QMutexLocker lock(&gate.mutex);
    return gate.fileSyncs;
}

int folderSyncs()
{
    QMutexLocker lock(&gate.mutex);
    return gate.folderSyncs;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString defaultsLine = "VimbroGui: open serial with default values";

} // namespace

// The saves are linked into this program: their fsync calls come here.
extern "C" int fsync(int fd)
{
    {
        QMutexLocker lock(&gate.mutex);
        ++gate.waiting;
        gate.changed.wakeAll();
        while (!gate.open)
            gate.changed.wait(&gate.mutex, ULONG_MAX);
        --gate.waiting;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
            ++gate.fileSyncs;
        else if (S_ISDIR(status.st_mode))
            ++gate.folderSyncs;
    }
    return int(::syscall(SYS_fsync, fd));
}

class TestPortChoiceStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { setGate(true); }
    void cleanup() { setGate(true); }
    void connectChoice_data();
    void connectChoice();
    void savesMergeBehindTheOneUnderWay();
    void bringUpGetsTheLatestChoiceBeforeItIsOnDisk();
    void pathIsFixedAtTheClick();
    void aDiskThatNeverAnswersHoldsNothingUp();
};

void TestPortChoiceStore::connectChoice_data()
{
    QTest::addColumn<QByteArray>("before"); // the record when the store starts; null: none
    QTest::addColumn<bool>("bringUpFirst"); // the bring-up read the record before the click
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("opens"); // empty: Connect does nothing
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("line"); // the store's log line, if any

    const QByteArray usb("s,5,115200,ttyUSB0,1,");
    QTest::newRow("a picked port is stored")
        << usb << false << "ttymxc2" << 2 << "ttymxc2" << QByteArray("s,5,115200,ttymxc2,2,") << "";
    QTest::newRow("no pick: the port the bring-up opened, nothing stored")
        << usb << true << "" << -1 << "ttyUSB0" << usb << "";
    QTest::newRow("no pick: the default the bring-up opened, nothing stored")
        << QByteArray() << true << "" << -1 << "ttymxc2" << QByteArray() << "";
    QTest::newRow("no pick before any bring-up: nothing")
        << usb << false << "" << -1 << "" << usb << "VimbroGui: Connect ignored: no port name";
    QTest::newRow("a name the next start would refuse: nothing")
        << usb << true << "ttymxc2\r" << 2 << "" << usb
        << "VimbroGui: Connect ignored: port name holds 0x0d at position 7";
}

void TestPortChoiceStore::connectChoice()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, bringUpFirst);
    QFETCH(QString, selected);
    QFETCH(int, index);
    QFETCH(QString, opens);
    QFETCH(QByteArray, after);
    QFETCH(QString, line);
    WorkingFolder folder;
    const QString record = folder.filePath("comport.csv");
    if (!before.isNull()) {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    }
    PortChoiceStore store;
    PortSettings settings;
    QString whyNot;
    if (bringUpFirst)
        store.bringUpSettings(&settings, &whyNot);
    LogCapture log;

    QCOMPARE(store.connectChoice(selected, index), opens);
    QVERIFY(store.waitForSaves());
    QCOMPARE(contentOf(record), after);
    QCOMPARE(QFileInfo::exists(record), !after.isNull());
    QCOMPARE(log.lines(), line.isEmpty() ? QStringList() : QStringList { line });
}

void TestPortChoiceStore::savesMergeBehindTheOneUnderWay()
{
    WorkingFolder folder;
    PortChoiceStore store;
    setGate(false);
    store.connectChoice("ttyS0", 0);
    QTRY_VERIFY(saveHeld());
    const int syncsBefore = fileSyncs();
    const int folderSyncsBefore = folderSyncs();
    for (int i = 1; i < 200; ++i)
        store.connectChoice(QStringLiteral("ttyUSB%1").arg(i), i);
    QVERIFY(!store.waitForSaves(0));

    setGate(true);
    QVERIFY(store.waitForSaves());
    // The first save, then only the newest: two records synced, not 200,
    // and the folder once, by the newest.
    QCOMPARE(fileSyncs() - syncsBefore, 2);
    QCOMPARE(folderSyncs() - folderSyncsBefore, 1);
    QCOMPARE(contentOf(folder.filePath("comport.csv")), QByteArray("s,5,115200,ttyUSB199,199,"));
}

void TestPortChoiceStore::bringUpGetsTheLatestChoiceBeforeItIsOnDisk()
{
    WorkingFolder folder;
    const QByteArray usb("s,5,115200,ttyUSB0,1,");
    {
        QFile file(folder.filePath("comport.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(usb) == usb.size());
    }
    PortChoiceStore store;
    setGate(false);
    // Names of no device here: the bring-up's device check lets them pass.
    for (const char* port : { "ttyNone0", "ttyNone1", "ttyNone2", "ttyNone3", "ttyNone4" })
        store.connectChoice(port, port[7] - '0');
    QTRY_VERIFY(saveHeld());
    QCOMPARE(contentOf(folder.filePath("comport.csv")), usb);

    PortSettings settings;
    QString whyNot;
    QVERIFY(store.bringUpSettings(&settings, &whyNot));
    QCOMPARE(settings.portName, QString("ttyNone4"));
    QCOMPARE(settings.selectorIndex, 4);
    // The link's reconnect opens it too.
    RecordingHwinf hw;
    DcLink::Step step = DcLink::OpenPort;
    QTimer stepTimer;
    DcLink link(&hw, step, &stepTimer, nullptr, &store);
    link.runStep();
    QCOMPARE(hw.linkCalls(), QStringList { "dc_openSerial(5, 115200, ttyNone4, 1)" });

    // Once saved, the file is read again, as at every other bring-up.
    setGate(true);
    QVERIFY(store.waitForSaves());
    QFile file(folder.filePath("comport.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(usb) == usb.size());
    file.close();
    QVERIFY(store.bringUpSettings(&settings, &whyNot));
    QCOMPARE(settings.portName, QString("ttyUSB0"));
}

void TestPortChoiceStore::pathIsFixedAtTheClick()
{
    WorkingFolder folder;
    QVERIFY(QDir(folder.filePath(".")).mkpath("elsewhere/work"));
    PortChoiceStore store;
    setGate(false);
    store.connectChoice("ttyS0", 0);
    QTRY_VERIFY(saveHeld());
    store.connectChoice("ttyS1", 1);
    // The working folder changes while the second save waits for the thread.
    QVERIFY(QDir::setCurrent(folder.filePath("elsewhere/work")));
    setGate(true);
    QVERIFY(store.waitForSaves());

    QCOMPARE(contentOf(folder.filePath("comport.csv")), QByteArray("s,5,115200,ttyS1,1,"));
    QVERIFY(!QFileInfo::exists(folder.filePath("elsewhere/comport.csv")));
}

void TestPortChoiceStore::aDiskThatNeverAnswersHoldsNothingUp()
{
    WorkingFolder folder;
    auto* store = new PortChoiceStore;
    setGate(false);
    store->connectChoice("ttyS0", 0);
    QTRY_VERIFY(saveHeld());

    QVERIFY(!store->waitForSaves(200));
    // The store goes with its save still held; nothing waits for it.
    delete store;

    // The disk answers at last: the save ends whole, the old state or the new.
    setGate(true);
    QTRY_COMPARE(contentOf(folder.filePath("comport.csv")), QByteArray("s,5,115200,ttyS0,0,"));
    QTRY_VERIFY(!saveHeld());
}

QTEST_GUILESS_MAIN(TestPortChoiceStore)
#include "tst_port_choice_store.moc"
