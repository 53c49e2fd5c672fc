// The port settings file as the screen meets it: Connect stores only what the
// next start can use, never through a link, and the first bring-up step uses
// only a small regular file holding a usable record naming no other kind of
// device; anything else opens the defaults at once.
#include "file_kinds.h"
#include "link_log_lines.h"
#include "log_capture.h"
#include "screen_fixture.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The port here, ttyUSB0, differs from the default ttymxc2, so a test can tell a stored choice
// from the defaults. The last field is the port's index in the selector, not the last argument of
// dc_openSerial: a record ending in 2 still opens with 1.
const QByteArray earlier("s,5,115200,ttyUSB0,1,");
using LinkLog::defaults;
const QString openDefault = "dc_openSerial(5, 115200, ttymxc2, 1)";

} // namespace

// The data-driven tests put the settings file into a given state, clear the recorded hardware
// calls, start a log capture and then trigger one action: a Connect click or a first step. The
// calls and log lines compared afterwards therefore come from that action and not from building
// the screen.
class TestWinComPortSettings : public QObject
{
    Q_OBJECT

private slots:
    void connectIgnoresUnusablePortName_data();
    void connectIgnoresUnusablePortName();
    void connectOpensWhenSaveFails_data();
    void connectOpensWhenSaveFails();
    void firstStepReadsOnlyUsableRecord_data();
    void firstStepReadsOnlyUsableRecord();
    void leftoversOfInterruptedSavesGoAtStart();
};

void TestWinComPortSettings::connectIgnoresUnusablePortName_data()
{
    QTest::addColumn<QStringList>("ports"); // index 2 selected
    QTest::addColumn<QString>("line");

    QTest::newRow("fewer than three ports: no current item")
        << QStringList { "ttyS0", "ttyS1" } << "VimbroGui: Connect ignored: no port name";
    // "ttymxc2" fills positions 0 to 6, so the carriage return is found at 7.
    QTest::newRow("name with a CR") << QStringList { "ttyS0", "ttyS1", "ttymxc2\r" }
                                    << "VimbroGui: Connect ignored: port name holds 0x0d at position 7";
}

void TestWinComPortSettings::connectIgnoresUnusablePortName()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, line);
    ScreenFixture f;
    // Known content goes in first: reading the same bytes back at the end shows that the refused
    // click did not overwrite the record.
    f.writeSettings(earlier);
    f.listPorts(ports);
    f.hw.clearCalls();
    LogCapture log;

    QPushButton* connect = f.cell<QPushButton>(8, 0);
    connect->click();

    QCOMPARE(log.linesStartingWith("VimbroGui:"), QStringList { line });
    QCOMPARE(f.hw.calls(), QStringList()); // neither opened nor signalled
    // The click itself toggles the button, so a refused Connect has to uncheck it again.
    QVERIFY(!connect->isChecked());
    QCOMPARE(f.readSettings(), earlier);
}

void TestWinComPortSettings::connectOpensWhenSaveFails_data()
{
    QTest::addColumn<bool>("linked"); // a link in the file's place, else a folder
    // A default-constructed QByteArray is null, which isNull() tells apart from a target that
    // exists but is empty.
    QTest::addColumn<QByteArray>("elsewhere"); // what the link's target holds (null: no target)
    QTest::addColumn<QString>("lineStarts");

    const QString notStored = "VimbroGui: port settings not stored: ";
    // A file cannot be renamed over a folder, so this save gets as far as its rename and fails
    // there.
    QTest::newRow("a folder") << false << QByteArray() << notStored + "cannot rename: Is a directory";
    QTest::newRow("link to a file elsewhere")
        << true << earlier << notStored + "the file is a symbolic link";
    QTest::newRow("link to a missing file")
        << true << QByteArray() << notStored + "the file is a symbolic link";
}

void TestWinComPortSettings::connectOpensWhenSaveFails()
{
    QFETCH(bool, linked);
    QFETCH(QByteArray, elsewhere);
    QFETCH(QString, lineStarts);
    ScreenFixture f;
    QTemporaryDir otherFolder;
    const QString target = otherFolder.filePath("any.file");
    if (linked) {
        const FileKind kind = elsewhere.isNull() ? FileKind::Missing : FileKind::Regular;
        QVERIFY(makeFileOfKind(target, kind, elsewhere));
        // The link is created at the second argument and points to the first. This works for a
        // missing target too, which gives the dangling link.
        QVERIFY(QFile::link(target, f.settingsPath()));
    } else {
        QVERIFY(makeFileOfKind(f.settingsPath(), FileKind::Directory));
    }
    f.listPorts({ "ttyS0", "ttyS1", "ttymxc2" });
    f.hw.clearCalls();
    LogCapture log;

    f.cell<QPushButton>(8, 0)->click();

    // The port is open before the save is done; its failure comes later.
    QCOMPARE(f.hw.calls(), QStringList({ openDefault, "connectButtonPressed" }));
    // Without this wait the log could still be empty, as the click returns before the save has
    // failed.
    f.waitForSaves();
    // Checked before first() is called below, which must not be used on an empty list.
    QCOMPARE(log.linesStartingWith("VimbroGui:").size(), 1);
    const QStringList lines = log.linesStartingWith("VimbroGui:");
    QVERIFY2(lines.first().startsWith(lineStarts), qPrintable(lines.first()));
    if (linked) {
        // The link, and whatever it leads to, wherever that is, stay as they were.
        QCOMPARE(QFileInfo(f.settingsPath()).symLinkTarget(), target);
        // A save that wrote through the dangling link would have created the target.
        QCOMPARE(QFileInfo::exists(target), !elsewhere.isNull());
        QCOMPARE(f.readSettings(), elsewhere.isNull() ? QByteArray() : elsewhere);
    }
}

void TestWinComPortSettings::firstStepReadsOnlyUsableRecord_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QByteArray>("content"); // of a regular file
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("log");

    const QString notUsed = "VimbroGui: port settings not used: ";
    const QStringList notRegular { "datei_readSmallFile not a regular file", defaults };
    const QStringList tooLarge { "datei_readSmallFile larger than 4096 bytes", defaults };

    QTest::newRow("record written by Connect")
        << FileKind::Regular << earlier << "dc_openSerial(5, 115200, ttyUSB0, 1)" << QStringList {};
    QTest::newRow("no file") << FileKind::Missing << QByteArray() << openDefault
                             << QStringList { "file not exists", defaults };
    // An empty file is passed over without a reason: the line about the defaults is the whole log.
    QTest::newRow("empty file") << FileKind::Regular << QByteArray() << openDefault
                                << QStringList { defaults };
    QTest::newRow("CR after the port name")
        << FileKind::Regular << QByteArray("s,5,115200,ttymxc2\r,2,") << openDefault
        << QStringList { notUsed + "port name holds 0x0d at position 7", defaults };
    // 2147483647 still fits a 32-bit int, so the refusal does not rest on an overflow in parsing.
    QTest::newRow("baud number 2^31-1")
        << FileKind::Regular << QByteArray("s,2147483647,115200,ttymxc2,2,") << openDefault
        << QStringList { notUsed + "baud number is not 5", defaults };
    // 10 << 20 is 10485760 bytes, so the size limit of 4096 decides before any field is looked at.
    QTest::newRow("10 MB port name")
        << FileKind::Regular << "s,5,115200," + QByteArray(10 << 20, 'a') + ",2," << openDefault
        << tooLarge;
    QTest::newRow("port is /dev/null")
        << FileKind::Regular << QByteArray("s,5,115200,null,2,") << openDefault
        << QStringList { notUsed + "\"/dev/null\" is not a serial device: class \"mem\"",
               defaults };
    QTest::newRow("port is /dev/tty, a terminal")
        << FileKind::Regular << QByteArray("s,5,115200,tty,2,") << openDefault
        << QStringList { notUsed + "\"/dev/tty\" is not a serial device: a tty with no device behind it",
               defaults };
    // A missing device is no reason to refuse the record: the stored name is opened, and no
    // defaults line is logged.
    QTest::newRow("port has no device yet")
        << FileKind::Regular << QByteArray("s,5,115200,ttyNoSuchAdapter0,2,")
        << "dc_openSerial(5, 115200, ttyNoSuchAdapter0, 1)" << QStringList {};
    // A plain open of a FIFO for reading blocks until a writer appears, so a step that did this
    // would hang here.
    QTest::newRow("FIFO without a writer") << FileKind::Fifo << QByteArray() << openDefault << notRegular;
    // /dev/zero has no end, so reading it to the end would never finish.
    QTest::newRow("symlink to /dev/zero") << FileKind::DevZeroLink << QByteArray() << openDefault
                                          << notRegular;
    QTest::newRow("sparse file of 1.5 GB") << FileKind::Sparse << QByteArray() << openDefault << tooLarge;
    QTest::newRow("directory") << FileKind::Directory << QByteArray() << openDefault << notRegular;
}

void TestWinComPortSettings::firstStepReadsOnlyUsableRecord()
{
    QFETCH(FileKind, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, open);
    QFETCH(QStringList, log);
    ScreenFixture f;
    QVERIFY(makeFileOfKind(f.settingsPath(), kind, content));
    f.hw.clearCalls();
    LogCapture capture;

    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    // The first call on a new screen runs the step that reads the settings, which is why the file
    // can still be put in place after the fixture is built.
    f.screen->working(&nextScreen, &useNavi);

    QCOMPARE(f.hw.linkCalls(), QStringList { open });
    QCOMPARE(capture.debugLines(), log);
    // Only a stored choice checks the connect button.
    QCOMPARE(f.cell<QPushButton>(8, 0)->isChecked(), open != openDefault);
}

void TestWinComPortSettings::leftoversOfInterruptedSavesGoAtStart()
{
    // The files have to exist before the screen is constructed, because its constructor does the
    // clean-up. That is why this test builds the screen itself, without ScreenFixture.
    WorkingFolder folder;
    // Of these three, the name with the six-character suffix has to go. The .bak file must
    // survive, so matching on the prefix alone would remove too much.
    for (const char* name : { "comport.csv", "comport.csv.aB3xYz", "comport.csv.bak" }) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RecordingHwinf hw;
    T_winComPort screen(&hw);
    QCOMPARE(QDir(folder.filePath(".")).entryList(QDir::Files),
        QStringList({ "comport.csv", "comport.csv.bak" }));
}

QTEST_MAIN(TestWinComPortSettings)
#include "tst_win01_com_settings.moc"
