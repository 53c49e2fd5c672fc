// The link bring-up, walked tick by tick as the screen chain drives it: the
// first tick runs at once, every later one once the step timer has run out.
#include "log_capture.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString openDefault = "dc_openSerial(5, 115200, ttymxc2, 1)";
const QString connected = "VimbroGui: DC is connected";
const QString defaults = "VimbroGui: open serial with default values";
const QString noPortName = "VimbroGui: port settings not used: no port name";

QStringList healthy(const QString& open)
{
    return { open, "dc_isPortOpen()", "dc_requTestResponse()", "dc_readAnswTestResponse()",
        "dc_autoRequest(true)", "sys_areDCdataValid()" };
}

} // namespace

class TestBringUp : public QObject
{
    Q_OBJECT

private slots:
    void scenarios_data();
    void scenarios();
    void dataCheckedNoEarlierThan2sAfterAutoRequest();
    void workIniOnlyGreysTheButtons();
    void navigationReportedOnce_data();
    void navigationReportedOnce();

private:
    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
};

void TestBringUp::scenarios_data()
{
    QTest::addColumn<bool>("settingsPresent");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("connectChecked");
    QTest::addColumn<bool>("autoSendChecked");
    QTest::addColumn<int>("selectorIndex");

    const QString usb = "dc_openSerial(5, 115200, ttyUSB0, 1)";
    const QString closed = "VimbroGui: port is still closed, restarting..";
    const QString noAnswer = "VimbroGui: got no answer from DC, retry..";
    const QString notRunning = "VimbroGui: auto request is not running, retry...";

    // The last tick of the healthy rows shows that the steps have stopped.
    QTest::newRow("healthy, no settings file")
        << false << QByteArray() << true << true << true << 7 << healthy(openDefault)
        << QStringList { defaults, connected } << false << true << selectedAfter(2);
    QTest::newRow("healthy, settings from an earlier connect")
        << true << QByteArray("s,5,115200,ttyUSB0,1,") << true << true << true << 7 << healthy(usb)
        << QStringList { connected } << true << true << selectedAfter(1);
    QTest::newRow("port never opens")
        << false << QByteArray() << false << true << true << 7
        << QStringList { openDefault, "dc_isPortOpen()", openDefault, "dc_isPortOpen()",
               openDefault }
        << QStringList { defaults, closed, defaults, closed, defaults } << false << false
        << selectedAfter(2);
    QTest::newRow("no answer from DC")
        << false << QByteArray() << true << false << true << 6
        << QStringList { openDefault, "dc_isPortOpen()", "dc_requTestResponse()",
               "dc_readAnswTestResponse()", openDefault }
        << QStringList { defaults, noAnswer, defaults } << false << false << selectedAfter(2);
    QTest::newRow("DC data never valid")
        << true << QByteArray("s,5,115200,ttyUSB0,1,") << true << true << false << 8
        << QStringList(healthy(usb)) + QStringList { usb } << QStringList { notRunning } << true
        << true << selectedAfter(1);
    QTest::newRow("empty settings file")
        << true << QByteArray("") << true << true << true << 1 << QStringList { openDefault }
        << QStringList { defaults } << false << false << selectedAfter(2);
    QTest::newRow("unusable settings record, too short")
        << true << QByteArray("s,5,ab,") << true << true << true << 1 << QStringList { openDefault }
        << QStringList { noPortName, defaults } << false << false << selectedAfter(2);
    QTest::newRow("settings written while no port was present")
        << true << QByteArray("s,5,115200,,-1,") << true << true << true << 1
        << QStringList { openDefault } << QStringList { noPortName, defaults } << false << false
        << selectedAfter(2);
    QTest::newRow("stored index 10")
        << true << QByteArray("s,5,115200,ttymxc2,10,") << true << true << true << 1
        << QStringList { openDefault } << QStringList() << true << false << selectedAfter(10);
}

void TestBringUp::scenarios()
{
    QFETCH(bool, settingsPresent);
    QFETCH(QByteArray, settings);
    QFETCH(bool, portOpens);
    QFETCH(bool, answers);
    QFETCH(bool, dataValid);
    QFETCH(int, ticks);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, log);
    QFETCH(bool, connectChecked);
    QFETCH(bool, autoSendChecked);
    QFETCH(int, selectorIndex);

    ScreenFixture f;
    if (settingsPresent)
        f.writeSettings(settings);
    f.hw.setPortOpens(portOpens);
    f.hw.setAnswers(answers);
    f.hw.setDataValid(dataValid);
    f.hw.clearCalls();
    LogCapture capture;

    // Step 0 does not wait for the timer the constructor started.
    QVERIFY(f.stepTimer()->isActive());
    QVERIFY(!f.screen->working(&nextScreen, &useNavi));
    for (int tick = 1; tick < ticks; ++tick) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.stepTimer()->isActive(), 5000);
        QVERIFY(!f.screen->working(&nextScreen, &useNavi));
        QCOMPARE(nextScreen, uint16_t(0));
        QCOMPARE(useNavi, uint8_t(0));
    }

    QCOMPARE(f.hw.linkCalls(), calls);
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), log);
    QCOMPARE(f.cell<QPushButton>(8, 0)->isChecked(), connectChecked);
    QCOMPARE(f.cell<QPushButton>(8, 1)->isChecked(), autoSendChecked);
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), selectorIndex);
    QCOMPARE(f.readSettings(), settings); // the steps never write the file
}

void TestBringUp::dataCheckedNoEarlierThan2sAfterAutoRequest()
{
    ScreenFixture f;
    f.screen->working(&nextScreen, &useNavi);
    for (int tick = 1; tick < 4; ++tick) {
        QTRY_VERIFY(!f.stepTimer()->isActive());
        f.screen->working(&nextScreen, &useNavi);
    }
    QTRY_VERIFY(!f.stepTimer()->isActive());
    f.hw.clearCalls();

    QElapsedTimer sinceAutoRequest;
    sinceAutoRequest.start();
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList { "dc_autoRequest(true)" });
    f.screen->working(&nextScreen, &useNavi);
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList { "dc_autoRequest(true)" });

    QTRY_VERIFY(!f.stepTimer()->isActive());
    f.screen->working(&nextScreen, &useNavi);
    QVERIFY(sinceAutoRequest.elapsed() >= 2000);
    QCOMPARE(f.hw.linkCalls(), QStringList({ "dc_autoRequest(true)", "sys_areDCdataValid()" }));
}

void TestBringUp::workIniOnlyGreysTheButtons()
{
    ScreenFixture f;
    f.hw.setText(RecordingHwinf::SerialState, "port open");
    f.hw.clearCalls();

    nextScreen = 7;
    useNavi = 7;
    QVERIFY(!f.screen->work_ini(&nextScreen, &useNavi));
    QCOMPARE(nextScreen, uint16_t(0));
    QCOMPARE(useNavi, uint8_t(0x2A));
    QVERIFY(f.hw.calls().isEmpty());

    // work_ini neither resets nor advances the steps.
    f.screen->working(&nextScreen, &useNavi);
    f.screen->work_ini(&nextScreen, &useNavi);
    QTRY_VERIFY(!f.stepTimer()->isActive());
    f.screen->work_ini(&nextScreen, &useNavi);
    QVERIFY(!f.stepTimer()->isActive());
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList({ openDefault, "dc_isPortOpen()" }));
}

void TestBringUp::navigationReportedOnce_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("screen");

    QTest::newRow("back") << "Nav_back" << 1;
    QTest::newRow("home") << "Nav_home" << 2;
    QTest::newRow("next") << "Nav_next" << 2;
}

void TestBringUp::navigationReportedOnce()
{
    QFETCH(QString, slot);
    QFETCH(int, screen);

    ScreenFixture f;
    QVERIFY(QMetaObject::invokeMethod(f.screen.get(), slot.toLatin1().constData()));
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(nextScreen, uint16_t(screen));
    QCOMPARE(useNavi, uint8_t(0));
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(nextScreen, uint16_t(0));
}

QTEST_MAIN(TestBringUp)
#include "tst_win01_com_bringup.moc"
