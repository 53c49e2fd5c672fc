// The port settings record: what Connect writes always reads back, anything
// else is refused with a reason; a stored port that is some other device is
// refused; saving replaces the record or keeps the old, never writes through a
// link and clears what interrupted saves left, nothing more.
#include "file_kinds.h"
#include "port_settings.h"

#include <QDir>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Feeds the port settings functions row by row: each test slot takes its inputs and the expected
// refusal text from its _data twin, where an empty text means the call must succeed. Record rows
// go through the parser, device rows through real nodes, links in a temporary folder or a made-up
// sysfs tree, and save rows through real files whose content, mode and neighbours are inspected
// afterwards. Rows that touch files build their own temporary folders, so no row depends on what
// another left. Both the boolean result and the reason are compared, so rewording a reason means
// changing its row too.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker instead of an empty array, so a missing record
    // never compares equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Everything in the folder, links and special files included.
QStringList entriesOf(const QString& folder)
{
    // QDir leaves out FIFOs and links that lead nowhere unless System is asked for. The result is
    // sorted by name, so it can be compared with a sorted list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A marker in place of a link target: a pseudo-terminal opened for the case.
const QString pseudoTerminal = "<pseudo-terminal>";

// A pseudo-terminal, open while the object lives; slave() is empty when
// none was asked for or none could be had.
class PseudoTerminal
{
public:
    // With -1 as the descriptor nothing is opened and the rest of the class does nothing. O_NOCTTY
    // keeps the new terminal from becoming the test's controlling terminal.
    explicit PseudoTerminal(bool wanted)
        : m_master(wanted ? ::posix_openpt(O_RDWR | O_NOCTTY) : -1)
    {
        // The slave side can be opened only after grantpt and unlockpt; if either fails, m_slave
        // stays empty. The name is copied at once because ptsname returns a static buffer.
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    // Closing the master takes the slave's node away, so the object must outlive the check that
    // follows the link to it.
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    // A copy would close the same descriptor a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    QString slave() const { return m_slave; }

private:
    // Owned by this object; -1 when none is open.
    int m_master;
    QString m_slave;
};

} // namespace

// Qt Test finds the slots by name and runs a test once for each row of the slot with the same name
// plus _data, so both halves of a pair must be renamed together.
class TestPortSettings : public QObject
{
    Q_OBJECT

private slots:
    void fromRecord_data();
    void fromRecord();
    void recordOfConnectReadsBack_data();
    void recordOfConnectReadsBack();
    void mayBeSerialDevice_data();
    void mayBeSerialDevice();
    void serialPortBySysfs_data();
    void serialPortBySysfs();
    void save_data();
    void save();
    void saveRemovesOnlyLeftovers_data();
    void saveRemovesOnlyLeftovers();
};

void TestPortSettings::fromRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("whyNot"); // empty: usable
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("selectorIndex");

    // The fields are a leading "s", the baud number, the baud text, the port name and the index in
    // the port selector, each followed by a comma.
    QTest::newRow("written by Connect") << QByteArray("s,5,115200,ttymxc2,2,") << "" << "ttymxc2" << 2;
    QTest::newRow("stored index 10") << QByteArray("s,5,115200,ttyUSB0,10,") << "" << "ttyUSB0" << 10;
    // The index is the one lenient field: unreadable text gives 0 and the record is still used,
    // while a wrong baud or name refuses it.
    QTest::newRow("index unreadable reads 0") << QByteArray("s,5,115200,ttyUSB0,x,") << "" << "ttyUSB0" << 0;
    // This row and the next pin the limit from both sides: 64 characters pass, 65 do not.
    QTest::newRow("name of 64 characters") << "s,5,115200," + QByteArray(64, 'a') + ",0," << ""
                                          << QString(64, 'a') << 0;
    QTest::newRow("name of 65 characters") << "s,5,115200," + QByteArray(65, 'a') + ",0,"
                                          << "port name longer than 64 characters" << "" << 0;
    // 10 << 20 is 10485760 bytes. The reason is the same short text as for 65 characters and does
    // not quote the name.
    QTest::newRow("10 MB name") << "s,5,115200," + QByteArray(10 << 20, 'a') + ",0,"
                                << "port name longer than 64 characters" << "" << 0;
    // Positions count from 0 within the name: "ttymxc2" fills 0 to 6, so the CR is at 7.
    QTest::newRow("CR left by an editor") << QByteArray("s,5,115200,ttymxc2\r,2,")
                                          << "port name holds 0x0d at position 7" << "" << 0;
    // The length is given because the array would otherwise end at the NUL: 11 bytes up to the
    // name, 6 for the name with its NUL, 3 for ",2," make 20.
    QTest::newRow("NUL inside the name") << QByteArray("s,5,115200,tty\0S0,2,", 20)
                                         << "port name holds 0x00 at position 3" << "" << 0;
    // The first bad character is the one reported, here the dot at position 0, not the slash at 2.
    QTest::newRow("a path") << QByteArray("s,5,115200,../../etc/passwd,2,")
                            << "port name holds 0x2e at position 0" << "" << 0;
    QTest::newRow("a slash") << QByteArray("s,5,115200,pts/3,2,") << "port name holds 0x2f at position 3"
                             << "" << 0;
    QTest::newRow("a blank") << QByteArray("s,5,115200,ttymxc2 ,2,") << "port name holds 0x20 at position 7"
                             << "" << 0;
    QTest::newRow("Latin-1 letter") << QByteArray("s,5,115200,tty\xe4,2,") << "port name holds 0xe4 at position 3"
                                    << "" << 0;
    // Index -1 is what a combo box without a selection reports, so this is the record of a choice
    // never made.
    QTest::newRow("no port name") << QByteArray("s,5,115200,,-1,") << "no port name" << "" << 0;
    // The baud text "ab" is wrong too, yet the reason is the missing name: that one takes
    // precedence when both apply.
    QTest::newRow("too short to read") << QByteArray("s,5,ab,") << "no port name" << "" << 0;
    QTest::newRow("empty") << QByteArray() << "no port name" << "" << 0;
    // The largest 32-bit int is refused for not being 5, like any other number.
    QTest::newRow("baud number 2^31-1") << QByteArray("s,2147483647,115200,ttymxc2,2,")
                                        << "baud number is not 5" << "" << 0;
    // Converted to a number, "+5" would be 5; the row demands the digits exactly as Connect writes
    // them.
    QTest::newRow("baud number with a sign") << QByteArray("s,+5,115200,ttymxc2,2,")
                                             << "baud number is not 5" << "" << 0;
    QTest::newRow("other baud text") << QByteArray("s,5,9600,ttymxc2,2,") << "baud text is not 115200"
                                     << "" << 0;
    // The bytes hold two commas, so there are three fields and no fourth one to take a name from.
    // The length, 20, is needed for the NULs inside.
    QTest::newRow("garbage bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR,,;\n", 20)
                                   << "no port name" << "" << 0;
    // "null" is a well-formed name, so this refusal comes from looking at the device itself:
    // parsing a record includes the device check.
    QTest::newRow("port is /dev/null") << QByteArray("s,5,115200,null,2,")
                                       << "\"/dev/null\" is not a serial device: class \"mem\""
                                       << "" << 0;
    QTest::newRow("port is /dev/tty")
        << QByteArray("s,5,115200,tty,2,")
        << "\"/dev/tty\" is not a serial device: a tty with no device behind it" << "" << 0;
}

void TestPortSettings::fromRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, whyNot);
    QFETCH(QString, portName);
    QFETCH(int, selectorIndex);

    // The value -7 and the text "untouched" match no expected result, so a write by the parser
    // would show.
    const PortSettings untouched { -7, "untouched", "untouched", -7 };
    PortSettings settings = untouched;
    QString why;
    // An empty whyNot column stands for success, so one column gives both the expected result and
    // the expected reason.
    QCOMPARE(portSettings_fromRecord(record, &settings, &why), whyNot.isEmpty());
    QCOMPARE(why, whyNot);
    if (!whyNot.isEmpty()) {
        // A refused record must not reach the caller's settings; the port name is compared to show
        // it.
        QCOMPARE(settings.portName, untouched.portName);
        return;
    }
    // Baud number and text need no columns: every accepted record has these same values, as any
    // other is refused.
    QCOMPARE(settings.baudNr, 5);
    QCOMPARE(settings.baudText, QString("115200"));
    QCOMPARE(settings.portName, portName);
    QCOMPARE(settings.selectorIndex, selectorIndex);
}

// Connect stores only names that pass the check, so what it stores reads back.
void TestPortSettings::recordOfConnectReadsBack_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("selectorIndex");

    // These rows vary with the machine and may be none at all; the fixed names below are tested in
    // any case. newRow copies its title, so the temporary string may go.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        QTest::newRow(qPrintable("this machine's " + port.portName())) << port.portName() << 0;
    // No ttyS<n>: on this machine it may be a port without a UART, refused.
    for (const char* name : { "ttymxc2", "ttyUSB0", "ttyACM12", "ttyAMA0", "rfcomm0", "ttyGS0", "ttyO1" })
        QTest::newRow(name) << QString(name) << 2;
    // 2147483647 must survive the way to text and back without overflowing.
    QTest::newRow("largest index") << "ttyUSB0" << std::numeric_limits<int>::max();
}

void TestPortSettings::recordOfConnectReadsBack()
{
    QFETCH(QString, portName);
    QFETCH(int, selectorIndex);

    QString whyNot;
    // The name check comes first, as it does for Connect; toRecord is called only with names that
    // passed it.
    QVERIFY2(portSettings_isPortName(portName, &whyNot), qPrintable(whyNot));
    const QByteArray record = portSettings_toRecord(portName, selectorIndex);
    // Pins the exact bytes, for example "s,5,115200,ttymxc2,2," for ttymxc2 at index 2, so writer
    // and parser cannot drift together to another format unnoticed.
    QCOMPARE(record, "s,5,115200," + portName.toLatin1() + "," + QByteArray::number(selectorIndex) + ",");
    // Starts from zeroed fields, so no value of an earlier row can pass for one that was read.
    PortSettings settings {};
    QVERIFY2(portSettings_fromRecord(record, &settings, &whyNot), qPrintable(whyNot));
    QCOMPARE(settings.portName, portName);
    QCOMPARE(settings.selectorIndex, selectorIndex);
}

void TestPortSettings::mayBeSerialDevice_data()
{
    QTest::addColumn<QString>("deviceFolder"); // empty: a temporary one
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("linkTo"); // the name in the temporary folder links here
    QTest::addColumn<QString>("whyNot"); // %1 the device's path; empty: passes

    // The %1 stays open here, because the temporary folder's path is known only once the test runs
    // and fills it in.
    const QString notSerial = "\"%1\" is not a serial device: ";
    const QString mem = notSerial + "class \"mem\"";
    const QString notChar = notSerial + "not a character device";
    const QString virtualTty = notSerial + "a tty with no device behind it";
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        // Each port of the machine gives two rows, its own name under /dev and a link with another
        // name, and both must pass.
        QTest::newRow(qPrintable("this machine's " + port.portName()))
            << "/dev" << port.portName() << "" << "";
        QTest::newRow(qPrintable("udev's link to " + port.portName()))
            << "" << "ttyDC" << port.systemLocation() << "";
    }
    // Opened as a port, these reconfigure the kernel's console or make a new
    // pseudo-terminal on every attempt.
    for (const char* name : { "console", "tty", "tty1", "ptmx", "ttyprintk", "ttynull" })
        QTest::newRow(qPrintable(QString("/dev/") + name)) << "/dev" << name << "" << virtualTty;
    // The table is filled before any terminal is open, so the row carries a marker that the test
    // swaps for the real slave name.
    QTest::newRow("a pseudo-terminal") << "" << "ttyV0" << pseudoTerminal
                                       << notSerial + "no device class known";
    QTest::newRow("/dev/null") << "/dev" << "null" << "" << mem;
    // Like /dev/watchdog, which arms the watchdog when opened.
    QTest::newRow("/dev/cpu_dma_latency, a misc device")
        << "/dev" << "cpu_dma_latency" << "" << notSerial + "class \"misc\"";
    // A block device is refused for its file type; its class does not come into the reason.
    QTest::newRow("/dev/loop0, a block device") << "/dev" << "loop0" << "" << notChar;
    // The temporary folder is empty, so the name leads nowhere. That is no refusal: an absent port
    // may still turn up.
    QTest::newRow("no device yet") << "" << "ttyUSB7" << "" << "";
    QTest::newRow("udev's link to the console") << "" << "ttyDC" << "/dev/console" << virtualTty;
    QTest::newRow("link to /dev/null") << "" << "ttyDC" << "/dev/null" << mem;
    // A link that leads nowhere is treated like an absent device and passes.
    QTest::newRow("link whose device is gone") << "" << "ttyDC" << "/dev/ttyNoSuchAdapter0" << "";
    // The relative target resolves in the link's own folder, back to the link. Unlike a missing
    // device, this failure to check is a refusal, with the system's message as its reason.
    QTest::newRow("link to itself")
        << "" << "ttyDC" << "ttyDC" << "cannot check \"%1\": Too many levels of symbolic links";
    QTest::newRow("link to a folder") << "" << "ttyDC" << "/" << notChar;
    // The test's own executable serves as a regular file that is sure to exist.
    QTest::newRow("link to a regular file")
        << "" << "ttyDC" << QCoreApplication::applicationFilePath() << notChar;
}

void TestPortSettings::mayBeSerialDevice()
{
    QFETCH(QString, deviceFolder);
    QFETCH(QString, portName);
    QFETCH(QString, linkTo);
    QFETCH(QString, whyNot);
    QTemporaryDir dir;
    if (deviceFolder.isEmpty())
        deviceFolder = dir.path();
    const QString path = deviceFolder + '/' + portName;
    // A pseudo-terminal's name holds a '/', so only a link reaches it.
    const PseudoTerminal terminal(linkTo == pseudoTerminal);
    // If no pseudo-terminal could be had, linkTo becomes empty here, no link is made and the row
    // ends in the skip below.
    if (linkTo == pseudoTerminal)
        linkTo = terminal.slave();
    // Rows that expect a refusal need their device and are skipped without it. Rows that expect a
    // pass run even when the path does not exist, as "no device yet" requires.
    if (!linkTo.isEmpty())
        QVERIFY2(QFile::link(linkTo, path), qPrintable(linkTo));
    else if (!whyNot.isEmpty() && !QFileInfo::exists(path))
        QSKIP("this machine has no such device");

    QString why;
    QCOMPARE(portSettings_mayBeSerialDevice(deviceFolder, portName, &why), whyNot.isEmpty());
    // The reason names the path that was asked about, not the link's target. An empty text is left
    // alone because arg() on a string without %1 prints a warning.
    QCOMPARE(why, whyNot.isEmpty() ? whyNot : whyNot.arg(path));
}

// What sysfs tells decides, not the name: /dev/null filed as a tty of each
// kind in a sysfs tree of our own.
void TestPortSettings::serialPortBySysfs_data()
{
    QTest::addColumn<QString>("kernelName");
    QTest::addColumn<bool>("withDevice"); // a driver's device behind the tty
    QTest::addColumn<QString>("type"); // the serial core's port type; null: no such file
    QTest::addColumn<QString>("whyNot"); // after "is not a serial device: "; empty: passes

    const QString noDevice = "a tty with no device behind it";
    const QString noUart = "an 8250 port with no UART behind it";
    QTest::newRow("UART of a board") << "ttymxc2" << true << "59" << "";
    // A null QString leaves out the type file altogether, which an empty string would not.
    QTest::newRow("USB adapter") << "ttyUSB0" << true << QString() << "";
    QTest::newRow("virtual terminal") << "tty3" << false << QString() << noDevice;
    // Same name as the first row but no device behind it: a UART's name alone does not help.
    QTest::newRow("UART name, no device") << "ttymxc2" << false << QString() << noDevice;
    // This row and the next two have no device link either, yet pass: gadget, Bluetooth and null
    // modem ttys are exceptions known by name.
    QTest::newRow("USB gadget serial") << "ttyGS0" << false << QString() << "";
    QTest::newRow("Bluetooth") << "rfcomm0" << false << QString() << "";
    QTest::newRow("tty0tty null modem") << "tnt0" << false << QString() << "";
    // The kernel registers ttyS0 ... ttyS<n> whether or not a UART is there.
    QTest::newRow("8250 port with a 16550A") << "ttyS0" << true << "4" << "";
    // The trailing newline is how sysfs files end; the number must be read despite it.
    QTest::newRow("ghost 8250 port, type 0") << "ttyS3" << true << "0\n" << noUart;
    // For a ttyS<n> name, a type that is missing or unreadable counts as no UART, while ttyUSB0
    // above passes without one.
    QTest::newRow("8250 port, type unknown") << "ttyS1" << true << QString() << noUart;
    QTest::newRow("8250 port, type unreadable") << "ttyS1" << true << "x" << noUart;
    // Starts with ttyS but goes on with letters, so the 8250 rule must not apply and the missing
    // type does no harm.
    QTest::newRow("another driver's ttyS name") << "ttySAC0" << true << QString() << "";
}

void TestPortSettings::serialPortBySysfs()
{
    QFETCH(QString, kernelName);
    QFETCH(bool, withDevice);
    QFETCH(QString, type);
    QFETCH(QString, whyNot);
    QTemporaryDir sysfs;
    const QDir root(sysfs.path());
    const QString node = "devices/virtual/tty/" + kernelName;
    QVERIFY(root.mkpath(node) && root.mkpath("class/tty") && root.mkpath("dev/char")
        && root.mkpath("devices/platform/serial0"));
    // In sysfs the subsystem link leads to the class of a device, so this one files the node as a
    // tty.
    QVERIFY(QFile::link(root.filePath("class/tty"), root.filePath(node + "/subsystem")));
    if (withDevice)
        QVERIFY(QFile::link(root.filePath("devices/platform/serial0"), root.filePath(node + "/device")));
    // Tests for null, not for empty: null means that the file must not exist.
    if (!type.isNull()) {
        QFile typeFile(root.filePath(node + "/type"));
        QVERIFY(
            typeFile.open(QIODevice::WriteOnly) && typeFile.write(type.toLatin1()) == type.size());
    }
    struct stat null;
    QVERIFY(::stat("/dev/null", &null) == 0);
    // Sysfs lists character devices by "major:minor" under dev/char. With the number of /dev/null,
    // usually 1:3, the link dev/char/1:3 leads to the made-up tty.
    const QString number = QString("%1:%2").arg(major(null.st_rdev)).arg(minor(null.st_rdev));
    QVERIFY(QFile::link(root.filePath(node), root.filePath("dev/char/" + number)));

    QString why;
    // The last argument puts the made-up tree in place of the real sysfs. The node stays the real
    // /dev/null, so the result can change only with the tree.
    QCOMPARE(portSettings_mayBeSerialDevice("/dev", "null", &why, sysfs.path()), whyNot.isEmpty());
    QCOMPARE(why, whyNot.isEmpty() ? QString() : "\"/dev/null\" is not a serial device: " + whyNot);
}

void TestPortSettings::save_data()
{
    QTest::addColumn<QString>("name"); // inside a temporary folder
    // Together with `linked`, null means a link whose target does not exist.
    QTest::addColumn<QByteArray>("before"); // null: no file beforehand
    QTest::addColumn<bool>("linked"); // the name links to a file elsewhere, holding `before`
    QTest::addColumn<QString>("whyNotStarts"); // empty: saved

    const QByteArray old("s,5,115200,ttyUSB0,1,");
    QTest::newRow("new file") << "comport.csv" << QByteArray() << false << "";
    QTest::newRow("old record replaced") << "comport.csv" << old << false << "";
    // The record has 21 bytes; writing over the 1000 old ones without truncating would leave 979
    // of them behind it.
    QTest::newRow("longer old content replaced")
        << "comport.csv" << QByteArray(1000, 'x') << false << "";
    // Just the start of the reason is given, since the system's own message follows it.
    QTest::newRow("missing folder") << "no/such/folder/comport.csv" << QByteArray() << false
                                    << "cannot open: ";
    QTest::newRow("link to a record elsewhere")
        << "comport.csv" << old << true << "the file is a symbolic link";
    QTest::newRow("link to a missing file")
        << "comport.csv" << QByteArray() << true << "the file is a symbolic link";
}

void TestPortSettings::save()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(bool, linked);
    QFETCH(QString, whyNotStarts);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(name);
    const QString target = elsewhere.filePath("comport.csv");
    if (!before.isNull()) {
        // For a linked row the old content goes into the link's target, because the path itself
        // must become the link.
        QFile file(linked ? target : path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    if (linked)
        QVERIFY(QFile::link(target, path));

    const QByteArray record = portSettings_toRecord("ttymxc2", 2);
    QString whyNot;
    QCOMPARE(portSettings_save(path, record, &whyNot), whyNotStarts.isEmpty());
    // Compares as many characters as the row gives: 13 for "cannot open: ", whatever follows them.
    QCOMPARE(whyNot.left(whyNotStarts.size()), whyNotStarts);

    if (whyNotStarts.isEmpty()) {
        QCOMPARE(contentOf(path), record);
        // Made like any new file: 0666 less the umask.
        const mode_t umask = ::umask(0);
        ::umask(umask);
        struct stat status;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        // With a umask of 022 this expects 0644. A temporary file left at the private mode 0600
        // would fail here.
        QCOMPARE(mode_t(status.st_mode & 0777), mode_t(0666 & ~umask));
    }
    if (linked) {
        // The link and whatever it leads to stay as they were.
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        // For a link to a missing file the other folder must still be empty: a save that followed
        // the link would have created the target.
        QCOMPARE(entriesOf(elsewhere.path()),
            before.isNull() ? QStringList() : QStringList { "comport.csv" });
        if (!before.isNull())
            QCOMPARE(contentOf(target), before);
    }
    // Nothing left beside it: no temporary file.
    QCOMPARE(entriesOf(dir.path()).size(), whyNotStarts.isEmpty() || linked ? 1 : 0);
}

void TestPortSettings::saveRemovesOnlyLeftovers_data()
{
    QTest::addColumn<QString>("name"); // beside the record
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("removed");

    // A leftover is the record's name, a dot and exactly six letters or digits; each row kept
    // below breaks one part of that rule or is no regular file.
    QTest::newRow("leftover of an interrupted save")
        << "comport.csv.aB3xYz" << FileKind::Regular << true;
    QTest::newRow("leftover, small letters") << "comport.csv.vgcvyy" << FileKind::Regular << true;
    QTest::newRow("leftover, digits") << "comport.csv.123456" << FileKind::Regular << true;
    QTest::newRow("backup") << "comport.csv.bak" << FileKind::Regular << false;
    QTest::newRow("seven characters") << "comport.csv.1234567" << FileKind::Regular << false;
    QTest::newRow("five characters") << "comport.csv.12345" << FileKind::Regular << false;
    QTest::newRow("a dash among the six") << "comport.csv.ab-xyz" << FileKind::Regular << false;
    QTest::newRow("no dot") << "comport.csvaB3xYz" << FileKind::Regular << false;
    QTest::newRow("other case") << "Comport.csv.aB3xYz" << FileKind::Regular << false;
    QTest::newRow("another file's leftover") << "other.aB3xYz" << FileKind::Regular << false;
    // From here on the name fits, but the kind does not: only regular files may be removed.
    QTest::newRow("folder of that name") << "comport.csv.aB3xYz" << FileKind::Directory << false;
    QTest::newRow("FIFO of that name") << "comport.csv.aB3xYz" << FileKind::Fifo << false;
    QTest::newRow("link of that name") << "comport.csv.aB3xYz" << FileKind::DevZeroLink << false;
}

void TestPortSettings::saveRemovesOnlyLeftovers()
{
    QFETCH(QString, name);
    QFETCH(FileKind, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath("comport.csv");
    QString whyNot;
    // Puts a record in place first. The leftover is made after this save, so that it is the second
    // save that meets it.
    QVERIFY(portSettings_save(path, portSettings_toRecord("ttyUSB0", 1), &whyNot));
    // A leftover holds a record, or the start of one.
    QVERIFY(makeFileOfKind(dir.filePath(name), kind, "s,5,115200,tty"));

    const QByteArray record = portSettings_toRecord("ttymxc2", 2);
    QVERIFY2(portSettings_save(path, record, &whyNot), qPrintable(whyNot));

    QCOMPARE(contentOf(path), record);
    QStringList expected { "comport.csv" };
    if (!removed)
        expected << name;
    // Sorted like entriesOf() lists them; "Comport.csv.aB3xYz" comes before "comport.csv", as
    // capitals sort first.
    expected.sort();
    QCOMPARE(entriesOf(dir.path()), expected);
    // The link must still be a link to the same place, not just an entry of that name.
    if (kind == FileKind::DevZeroLink)
        QCOMPARE(QFileInfo(dir.filePath(name)).symLinkTarget(), QString("/dev/zero"));
}

// Without a GUI the tests need no display, but they do need the application object: a device row
// asks it for the executable's path.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_port_settings.moc"
