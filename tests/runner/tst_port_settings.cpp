// The port settings record: what Connect writes always reads back, anything
// else is refused with a reason; saving replaces the record or keeps the old.
#include "port_settings.h"

#include <QDir>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestPortSettings : public QObject
{
    Q_OBJECT

private slots:
    void fromRecord_data();
    void fromRecord();
    void recordOfConnectReadsBack_data();
    void recordOfConnectReadsBack();
    void save_data();
    void save();
};

void TestPortSettings::fromRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("whyNot"); // empty: usable
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("selectorIndex");

    QTest::newRow("written by Connect") << QByteArray("s,5,115200,ttymxc2,2,") << "" << "ttymxc2" << 2;
    QTest::newRow("stored index 10") << QByteArray("s,5,115200,ttyUSB0,10,") << "" << "ttyUSB0" << 10;
    QTest::newRow("index unreadable reads 0") << QByteArray("s,5,115200,ttyUSB0,x,") << "" << "ttyUSB0" << 0;
    QTest::newRow("name of 64 characters") << "s,5,115200," + QByteArray(64, 'a') + ",0," << ""
                                          << QString(64, 'a') << 0;
    QTest::newRow("name of 65 characters") << "s,5,115200," + QByteArray(65, 'a') + ",0,"
                                          << "port name longer than 64 characters" << "" << 0;
    QTest::newRow("10 MB name") << "s,5,115200," + QByteArray(10 << 20, 'a') + ",0,"
                                << "port name longer than 64 characters" << "" << 0;
    QTest::newRow("CR left by an editor") << QByteArray("s,5,115200,ttymxc2\r,2,")
                                          << "port name holds 0x0d at position 7" << "" << 0;
    QTest::newRow("NUL inside the name") << QByteArray("s,5,115200,tty\0S0,2,", 20)
                                         << "port name holds 0x00 at position 3" << "" << 0;
    QTest::newRow("a path") << QByteArray("s,5,115200,../../etc/passwd,2,")
                            << "port name holds 0x2e at position 0" << "" << 0;
    QTest::newRow("a slash") << QByteArray("s,5,115200,pts/3,2,") << "port name holds 0x2f at position 3"
                             << "" << 0;
    QTest::newRow("a blank") << QByteArray("s,5,115200,ttymxc2 ,2,") << "port name holds 0x20 at position 7"
                             << "" << 0;
    QTest::newRow("Latin-1 letter") << QByteArray("s,5,115200,tty\xe4,2,") << "port name holds 0xe4 at position 3"
                                    << "" << 0;
    QTest::newRow("no port name") << QByteArray("s,5,115200,,-1,") << "no port name" << "" << 0;
    QTest::newRow("too short to read") << QByteArray("s,5,ab,") << "no port name" << "" << 0;
    QTest::newRow("empty") << QByteArray() << "no port name" << "" << 0;
    QTest::newRow("baud number 2^31-1") << QByteArray("s,2147483647,115200,ttymxc2,2,")
                                        << "baud number is not 5" << "" << 0;
    QTest::newRow("baud number with a sign") << QByteArray("s,+5,115200,ttymxc2,2,")
                                             << "baud number is not 5" << "" << 0;
    QTest::newRow("other baud text") << QByteArray("s,5,9600,ttymxc2,2,") << "baud text is not 115200"
                                     << "" << 0;
    QTest::newRow("garbage bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR,,;\n", 20)
                                   << "no port name" << "" << 0;
}

void TestPortSettings::fromRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, whyNot);
    QFETCH(QString, portName);
    QFETCH(int, selectorIndex);

    const PortSettings untouched { -7, "untouched", "untouched", -7 };
    PortSettings settings = untouched;
    QString why;
    QCOMPARE(portSettings_fromRecord(record, &settings, &why), whyNot.isEmpty());
    QCOMPARE(why, whyNot);
    if (!whyNot.isEmpty()) {
        QCOMPARE(settings.portName, untouched.portName);
        return;
    }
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

    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        QTest::newRow(qPrintable("this machine's " + port.portName())) << port.portName() << 0;
    for (const char* name : { "ttymxc2", "ttyUSB0", "ttyACM12", "ttyS0", "rfcomm0", "ttyGS0", "ttyO1" })
        QTest::newRow(name) << QString(name) << 2;
    QTest::newRow("largest index") << "ttyS0" << std::numeric_limits<int>::max();
}

void TestPortSettings::recordOfConnectReadsBack()
{
    QFETCH(QString, portName);
    QFETCH(int, selectorIndex);

    QString whyNot;
    QVERIFY2(portSettings_isPortName(portName, &whyNot), qPrintable(whyNot));
    const QByteArray record = portSettings_toRecord(portName, selectorIndex);
    QCOMPARE(record, "s,5,115200," + portName.toLatin1() + "," + QByteArray::number(selectorIndex) + ",");
    PortSettings settings {};
    QVERIFY2(portSettings_fromRecord(record, &settings, &whyNot), qPrintable(whyNot));
    QCOMPARE(settings.portName, portName);
    QCOMPARE(settings.selectorIndex, selectorIndex);
}

void TestPortSettings::save_data()
{
    QTest::addColumn<QString>("name"); // inside a temporary folder
    QTest::addColumn<QByteArray>("before"); // null: no file beforehand
    QTest::addColumn<QString>("whyNotStarts"); // empty: saved

    QTest::newRow("new file") << "comport.csv" << QByteArray() << "";
    QTest::newRow("old record replaced") << "comport.csv" << QByteArray("s,5,115200,ttyUSB0,1,") << "";
    QTest::newRow("longer old content replaced")
        << "comport.csv" << QByteArray(1000, 'x') << "";
    QTest::newRow("missing folder") << "no/such/folder/comport.csv" << QByteArray() << "cannot open: ";
}

void TestPortSettings::save()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QString, whyNotStarts);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!before.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }

    const QByteArray record = portSettings_toRecord("ttymxc2", 2);
    QString whyNot;
    QCOMPARE(portSettings_save(path, record, &whyNot), whyNotStarts.isEmpty());
    QCOMPARE(whyNot.left(whyNotStarts.size()), whyNotStarts);

    QFile file(path);
    if (whyNotStarts.isEmpty()) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), record);
    }
    // Nothing left beside it: no temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), whyNotStarts.isEmpty() ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_port_settings.moc"
