/*
 * Runs the module's file functions on real files, mainly in a temporary directory made anew for
 * each row, and compares return values, file contents and the debug log. Data functions describe
 * what stands at a name beforehand and what is expected afterwards; the test function of the same
 * stem builds that state and then makes the call, usually under a LogCapture. In the write, clear
 * and copy tables a null byte array means no file, an empty one a file without content. Reading
 * small files has extra tests, as it must not open pipes, folders or links.
 */
#include "datei.h"
#include "file_kinds.h"
#include "log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class TestDateiFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each row, but after the data function of that test has run. Data
    // functions therefore cannot use path() and hold bare names.
    void init()
    {
        // Replacing the old object deletes its directory with all content, so rows can reuse names
        // such as "small".
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void readFromFile_data();
    void readFromFile();
    void readSmallFile_data();
    void readSmallFile();
    void readSmallFileOpensOnlyARegularFile_data();
    void readSmallFileOpensOnlyARegularFile();
    void readSmallFileCannotOpen_data();
    void readSmallFileCannotOpen();
    void writeToFile_data();
    void writeToFile();
    void writeTwiceAppendsAndLogsOnce();
    void shortWriteIsNoSuccess();
    void clearFile_data();
    void clearFile();
    void clearThenWriteReplacesContent();
    void copyFile_data();
    void copyFile();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A failed check here ends put() only. The test is marked as failed, yet its caller goes on.
    void put(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    // The marker text keeps a file that cannot be opened apart from an empty one.
    QByteArray contentOf(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The length is given because a NUL stands inside. The 18 bytes are the 17 written ones plus the
// literal's closing NUL, and both NULs must survive reading, writing and copying.
static const QByteArray binaryContent("port\r\n\0\xff\xe4 115200\n", 18);

void TestDateiFile::readFromFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("missing file") << false << QByteArray() << "missing.csv"
                                  << QStringList { "file not exists" };
    QTest::newRow("empty file") << true << QByteArray() << "empty.csv" << QStringList {};
    QTest::newRow("binary content unchanged")
        << true << binaryContent << "binary.csv" << QStringList {};
    // %1: the file's path
    QTest::newRow("directory in place of file")
        << false << QByteArray() << "."
        << QStringList { "cannot open \"%1\" \"file to open is a directory\"" };
}

void TestDateiFile::readFromFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QStringList, log);
    if (present)
        put(name, content);

    LogCapture capture;
    const QByteArray result = datei_readFromFile(path(name));

    QCOMPARE(result, content);
    // Only now is the directory of this row known, so the placeholder is filled in here and not in
    // the table.
    for (QString& line : log)
        line.replace("%1", path(name));
    QCOMPARE(capture.debugLines(), log);
}

void TestDateiFile::readSmallFile_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QByteArray>("content"); // of a regular file
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("log");

    const QByteArray record("s,5,115200,ttymxc2,2,");
    const QByteArray largest(100, 'x');
    const QStringList notRegular { "datei_readSmallFile not a regular file" };
    QTest::newRow("record") << FileKind::Regular << record << record << QStringList {};
    QTest::newRow("largest allowed") << FileKind::Regular << largest << largest << QStringList {};
    // 101 bytes yield nothing at all, not the first 100.
    QTest::newRow("one byte too large")
        << FileKind::Regular << largest + 'x' << QByteArray()
        << QStringList { "datei_readSmallFile larger than 100 bytes" };
    // An empty file and a refused one both return empty bytes; only the log tells them apart.
    QTest::newRow("empty file") << FileKind::Regular << QByteArray() << QByteArray() << QStringList {};
    QTest::newRow("missing file") << FileKind::Missing << QByteArray() << QByteArray()
                                  << QStringList { "file not exists" };
    // Each of these would block, or read without end, if it were opened and read.
    QTest::newRow("FIFO without a writer") << FileKind::Fifo << QByteArray() << QByteArray() << notRegular;
    QTest::newRow("symlink to /dev/zero")
        << FileKind::DevZeroLink << QByteArray() << QByteArray() << notRegular;
    QTest::newRow("sparse file of 1.5 GB")
        << FileKind::Sparse << QByteArray() << QByteArray()
        << QStringList { "datei_readSmallFile larger than 100 bytes" };
    QTest::newRow("directory") << FileKind::Directory << QByteArray() << QByteArray() << notRegular;
}

void TestDateiFile::readSmallFile()
{
    QFETCH(FileKind, kind);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, result);
    QFETCH(QStringList, log);
    QVERIFY(makeFileOfKind(path("small"), kind, content));

    LogCapture capture;
    QCOMPARE(datei_readSmallFile(path("small"), 100), result);

    QCOMPARE(capture.debugLines(), log);
}

// What stands at the name is found without opening it: the kernel's open
// events on the thing behind the name (inotify) show whether it was opened.
void TestDateiFile::readSmallFileOpensOnlyARegularFile_data()
{
    QTest::addColumn<QString>("behind"); // what the name is, or what it links to
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("opened");

    QTest::newRow("regular file") << "file" << false << true;
    // The link is refused although a regular file stands behind it: what counts is the name
    // itself, not its target.
    QTest::newRow("link to a regular file") << "file" << true << false;
    QTest::newRow("FIFO") << "fifo" << false << false;
    QTest::newRow("link to a FIFO") << "fifo" << true << false;
    QTest::newRow("folder") << "folder" << false << false;
}

void TestDateiFile::readSmallFileOpensOnlyARegularFile()
{
    QFETCH(QString, behind);
    QFETCH(bool, linked);
    QFETCH(bool, opened);
    const QString target = path(linked ? "target" : "small");
    if (behind == "file")
        QVERIFY(makeFileOfKind(target, FileKind::Regular, "s,5,115200,ttymxc2,2,"));
    else if (behind == "fifo")
        QVERIFY(makeFileOfKind(target, FileKind::Fifo));
    else
        QVERIFY(makeFileOfKind(target, FileKind::Directory));
    if (linked)
        QVERIFY(QFile::link(target, path("small")));
    // Four of the five rows expect no event. Without IN_NONBLOCK the read below would then wait
    // for ever.
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(events >= 0);
    // Watching starts after the file was made, so opens during the set-up are not counted. Adding
    // a watch raises no open event itself.
    QVERIFY(::inotify_add_watch(events, QFile::encodeName(target).constData(), IN_OPEN) >= 0);

    const QByteArray content = datei_readSmallFile(path("small"), 100);

    char buffer[4096];
    // The kernel queues the event during the open, so it is there once the call has returned. One
    // event is enough; how many there are does not matter.
    const bool sawOpen = ::read(events, buffer, sizeof buffer) > 0;
    ::close(events);
    // Compared after the close, since a failing QCOMPARE leaves the function and would keep the
    // descriptor open.
    QCOMPARE(sawOpen, opened);
    QCOMPARE(content.isEmpty(), !opened);
}

// A file that exists but cannot be opened: the log says which and why.
void TestDateiFile::readSmallFileCannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("path through a file") << "file/comport.csv" << "Not a directory";
    // A link at the name itself is refused as no regular file; on the way there it is followed.
    QTest::newRow("path through a link to itself") << "loop/comport.csv"
                                                   << "Too many levels of symbolic links";
}

void TestDateiFile::readSmallFileCannotOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    put("file", "s,5,115200,ttymxc2,2,");
    // A relative link target counts from the link's own directory, so "loop" points to itself and
    // following it never reaches a file.
    QVERIFY(QFile::link("loop", path("loop")));

    LogCapture capture;
    QCOMPARE(datei_readSmallFile(path(name), 100), QByteArray());

    // arg() with both values fills them in one pass, so a percent sign in the path cannot be taken
    // for a placeholder.
    QCOMPARE(capture.debugLines(),
        QStringList { QString("cannot open \"%1\" \"%2\"").arg(path(name), reason) });
}

void TestDateiFile::writeToFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before"); // null: no such file beforehand
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("after"); // null: the file must not exist afterwards
    QTest::addColumn<QStringList>("log");

    QTest::newRow("new file") << "new.csv" << QByteArray() << binaryContent << int(DATEI_WRITE_OK)
                              << binaryContent << QStringList { "create new file" };
    // QByteArray("") is empty but not null: the file must exist even though there was nothing to
    // write.
    QTest::newRow("new file, empty content")
        << "empty.csv" << QByteArray() << QByteArray() << int(DATEI_WRITE_OK) << QByteArray("")
        << QStringList { "create new file" };
    QTest::newRow("existing file is appended to")
        << "old.csv" << QByteArray("ttymxc2,") << QByteArray("115200\n") << int(DATEI_WRITE_OK)
        << QByteArray("ttymxc2,115200\n") << QStringList {};
    QTest::newRow("missing directory") << "no/such/dir/new.csv" << QByteArray() << QByteArray("x")
                                       << int(DATEI_WRITE_CANNOT_CREATE) << QByteArray()
                                       << QStringList { "datei_writeToFile cannot open new" };
    // "." exists, so the call ends in the append error and not in the one for new files. The null
    // for the state afterwards holds because a directory is no regular file.
    QTest::newRow("existing name cannot be appended to")
        << "." << QByteArray() << QByteArray("x") << int(DATEI_WRITE_CANNOT_APPEND) << QByteArray()
        << QStringList { "datei_writeToFile cannot open to append" };
}

void TestDateiFile::writeToFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, log);
    if (!before.isNull())
        put(name, before);

    LogCapture capture;
    QCOMPARE(int(datei_writeToFile(path(name), content)), result);

    QCOMPARE(capture.debugLines(), log);
    if (after.isNull())
        QCOMPARE(QFileInfo(path(name)).isFile(), false);
    else
        QCOMPARE(contentOf(name), after);
}

void TestDateiFile::writeTwiceAppendsAndLogsOnce()
{
    LogCapture capture;
    QCOMPARE(int(datei_writeToFile(path("twice.csv"), "first,")), int(DATEI_WRITE_OK));
    QCOMPARE(int(datei_writeToFile(path("twice.csv"), "second\n")), int(DATEI_WRITE_OK));

    QCOMPARE(contentOf("twice.csv"), QByteArray("first,second\n"));
    QCOMPARE(capture.debugLines(), QStringList { "create new file" });
}

// /dev/full opens like any existing file, but every write to it fails.
void TestDateiFile::shortWriteIsNoSuccess()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("needs /dev/full");

    LogCapture capture;
    // The device exists, so no "create new file" line is expected, only the one about the missing
    // bytes.
    QCOMPARE(int(datei_writeToFile("/dev/full", "ttymxc2,115200\n")), int(DATEI_WRITE_SHORT));

    QCOMPARE(capture.debugLines(), QStringList { "datei_writeToFile could not write all bytes" });
}

void TestDateiFile::clearFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before"); // null: no such file beforehand
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("existing file")
        << "old.csv" << QByteArray("ttymxc2,115200\n") << true << QStringList {};
    // Clearing a missing file creates it empty and counts as success.
    QTest::newRow("missing file") << "new.csv" << QByteArray() << true << QStringList {};
    QTest::newRow("missing directory")
        << "no/such/dir/new.csv" << QByteArray() << false
        << QStringList { "datei_clearFile  cannot open file to delete" };
}

void TestDateiFile::clearFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    if (!before.isNull())
        put(name, before);

    LogCapture capture;
    QCOMPARE(datei_clearFile(path(name)), result);

    QCOMPARE(capture.debugLines(), log);
    // Success means that the file is there afterwards, even if it was missing before. In the
    // failing row its directory is missing, so result also fits as the expected existence.
    QCOMPARE(datei_ifFileExists(path(name)), result);
    if (result)
        QCOMPARE(contentOf(name), QByteArray(""));
}

void TestDateiFile::clearThenWriteReplacesContent()
{
    // 36 old bytes against 15 new ones: if the file were only overwritten from the start, the rest
    // of the old line would remain.
    put("comport.csv", "ttyUSB0,9600,a much longer old line\n");

    LogCapture capture;
    QVERIFY(datei_clearFile(path("comport.csv")));
    QCOMPARE(int(datei_writeToFile(path("comport.csv"), "ttymxc2,115200\n")), int(DATEI_WRITE_OK));

    QCOMPARE(contentOf("comport.csv"), QByteArray("ttymxc2,115200\n"));
    // The clear leaves an empty file behind, so the write appends to it and does not log a new
    // file.
    QCOMPARE(capture.debugLines(), QStringList {});
}

void TestDateiFile::copyFile_data()
{
    QTest::addColumn<QByteArray>("source"); // null: no source file
    QTest::addColumn<QByteArray>("target"); // null: no target file beforehand
    QTest::addColumn<bool>("result");

    QTest::newRow("fresh target") << binaryContent << QByteArray() << true;
    // An existing target makes the copy fail and keeps its bytes, so a caller who wants to replace
    // it has to remove it first.
    QTest::newRow("existing target is kept") << binaryContent << QByteArray("keep me") << false;
    QTest::newRow("missing source") << QByteArray() << QByteArray() << false;
}

void TestDateiFile::copyFile()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(bool, result);
    if (!source.isNull())
        put("source.csv", source);
    if (!target.isNull())
        put("target.csv", target);

    LogCapture capture;
    QCOMPARE(datei_copyFile(path("source.csv"), path("target.csv")), result);

    // Even a refused copy logs nothing; the return value is the only sign.
    QCOMPARE(capture.debugLines(), QStringList {});
    // A target exists if it was copied or was there before. With a missing source, no empty target
    // may be left behind.
    QCOMPARE(datei_ifFileExists(path("target.csv")), result || !target.isNull());
    if (!source.isNull())
        QCOMPARE(contentOf("source.csv"), source);
    if (result || !target.isNull())
        QCOMPARE(contentOf("target.csv"), result ? source : target);
}

QTEST_GUILESS_MAIN(TestDateiFile)
#include "tst_datei_file.moc"
