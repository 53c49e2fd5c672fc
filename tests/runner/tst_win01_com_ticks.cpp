// The screen's step functions, walked tick by tick as the screen chain drives
// them: what the DC link's steps show on the screen, and the screen's buttons
// reaching the link (the link itself is tested on its own, tst_dc_link). The
// step timer is driven by hand: each wait a tick starts is checked by its
// interval and type, then ended at once, so no test waits for the clock.
// The link's state lines are read from a notifier of the test's own.
#include "link_log_lines.h"
#include "log_capture.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace LinkLog;

namespace {

const QString openDefault = "dc_openSerial(5, 115200, ttymxc2, 1)";
const QString openUsb = "dc_openSerial(5, 115200, ttyUSB0, 1)";
const QString dataCheck = "sys_areDCdataValid()";
const QByteArray usbRecord("s,5,115200,ttyUSB0,1,");

// The link calls without the screen's own signals noted among them.
QStringList pluginCalls(const ScreenFixture& f)
{
    return f.hw.linkCalls().filter("(");
}

} // namespace

class TestScreenTicks : public QObject
{
    Q_OBJECT

private slots:
    void bringUpOnTheScreen_data();
    void bringUpOnTheScreen();
    void buttonsReachTheLink_data();
    void buttonsReachTheLink();
    void connectWithNoPortPickedReopensTheLinksPort();
    void storedPortOpenedBeforeTheFirstListing();
    void workIniOnlyGreysTheButtons();
    void navigationReportedOnce_data();
    void navigationReportedOnce();

private:
    // One chain tick. A wait it started on the step timer is ended, so the
    // next tick runs the next step.
    void tick(ScreenFixture& f);
    void ticks(ScreenFixture& f, int count);
    // The state lines the screen sent since the last call.
    QStringList statusesSeen(ScreenFixture& f);

    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
};

void TestScreenTicks::tick(ScreenFixture& f)
{
    QVERIFY(!f.screen->working(&nextScreen, &useNavi));
    f.noteStatus();
    QTimer* timer = f.stepTimer();
    if (!timer->isActive())
        return;
    // The 2 s wait before the data check must not end early: precise.
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    timer->stop();
}

void TestScreenTicks::ticks(ScreenFixture& f, int count)
{
    for (int i = 0; i < count; ++i)
        tick(f);
}

QStringList TestScreenTicks::statusesSeen(ScreenFixture& f)
{
    const QStringList statuses = f.statuses;
    f.statuses.clear();
    return statuses;
}

void TestScreenTicks::bringUpOnTheScreen_data()
{
    QTest::addColumn<bool>("settingsPresent");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("open"); // the link's first call
    QTest::addColumn<bool>("connectChecked");
    QTest::addColumn<bool>("autoSendChecked");
    QTest::addColumn<int>("selectorIndex");

    QTest::newRow("healthy, no settings file")
        << false << QByteArray() << true << true << 7 << openDefault << false << true
        << selectedAfter(2);
    QTest::newRow("healthy, settings from an earlier connect")
        << true << usbRecord << true << true << 7 << openUsb << true << true << selectedAfter(1);
    QTest::newRow("port never opens")
        << false << QByteArray() << false << true << 7 << openDefault << false << false
        << selectedAfter(2);
    QTest::newRow("no answer from DC, settings from an earlier connect")
        << true << usbRecord << true << false << 6 << openUsb << true << false << selectedAfter(1);
    QTest::newRow("unusable settings record, too short")
        << true << QByteArray("s,5,ab,") << true << true << 1 << openDefault << false << false
        << selectedAfter(2);
    QTest::newRow("stored index 10")
        << true << QByteArray("s,5,115200,ttymxc2,10,") << true << true << 1 << openDefault << true
        << false << selectedAfter(10);
}

void TestScreenTicks::bringUpOnTheScreen()
{
    QFETCH(bool, settingsPresent);
    QFETCH(QByteArray, settings);
    QFETCH(bool, portOpens);
    QFETCH(bool, answers);
    QFETCH(int, ticks);
    QFETCH(QString, open);
    QFETCH(bool, connectChecked);
    QFETCH(bool, autoSendChecked);
    QFETCH(int, selectorIndex);

    ScreenFixture f;
    if (settingsPresent)
        f.writeSettings(settings);
    f.hw.setPortOpens(portOpens);
    f.hw.setAnswers(answers);
    f.hw.clearCalls();

    // Step 0 does not wait for the timer the constructor started.
    QVERIFY(f.stepTimer()->isActive());
    for (int i = 0; i < ticks; ++i) {
        tick(f);
        QCOMPARE(nextScreen, uint16_t(0));
        QCOMPARE(useNavi, uint8_t(0));
    }

    QCOMPARE(f.hw.linkCalls().value(0), open);
    QCOMPARE(f.cell<QPushButton>(8, 0)->isChecked(), connectChecked);
    QCOMPARE(f.cell<QPushButton>(8, 1)->isChecked(), autoSendChecked);
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), selectorIndex);
    QCOMPARE(f.readSettings(), settings); // the steps never write the file
}

void TestScreenTicks::storedPortOpenedBeforeTheFirstListing()
{
    ScreenFixture f(true, false);
    f.writeSettings(usbRecord);
    f.hw.clearCalls();

    // The bring-up opens the stored port while the selector lists nothing yet.
    tick(f);
    QCOMPARE(f.hw.linkCalls().value(0), openUsb);
    QCOMPARE(f.cell<QComboBox>(4, 0)->count(), 0);

    f.waitForListing();
    QCOMPARE(f.cell<QComboBox>(4, 0)->count(), QSerialPortInfo::availablePorts().size());
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), selectedAfter(1));
    QVERIFY(f.cell<QPushButton>(8, 0)->isChecked());

    // Later listings select as always.
    f.cell<QPushButton>(2, 0)->click();
    f.waitForListing();
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), selectedAfter(2));
}

void TestScreenTicks::buttonsReachTheLink_data()
{
    QTest::addColumn<int>("ticksBefore"); // 5: in the bring-up's wait for DC data; 6: up
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("calls"); // from the clicks through the tick after them
    QTest::addColumn<QString>("status"); // after that tick
    QTest::addColumn<QString>("afterLoss"); // the port opened after a later loss (empty: none)

    // The bring-up opens the stored port and checks both buttons: a click
    // unchecks one. The screen's start state (link closed, automatic
    // requests off) is no click of the engineer's.
    QTest::newRow("no click: a loss reconnects")
        << 6 << QStringList() << QStringList { dataCheck } << "DC connected (attempt 1)"
        << openUsb;
    QTest::newRow("disconnect during the bring-up: held once up")
        << 5 << QStringList { "connect" } << QStringList { "dc_closeSerial()", dataCheck }
        << "link closed at the screen (attempt 1)" << "";
    QTest::newRow("automatic reading off during the bring-up: held once up")
        << 5 << QStringList { "auto" } << QStringList { "dc_autoRequest(false)", dataCheck }
        << "automatic requests off at the screen (attempt 1)" << "";
    QTest::newRow("disconnect once up: held")
        << 6 << QStringList { "connect" } << QStringList { "dc_closeSerial()" }
        << "link closed at the screen (attempt 1)" << "";
    QTest::newRow("automatic reading off once up: held")
        << 6 << QStringList { "auto" } << QStringList { "dc_autoRequest(false)" }
        << "automatic requests off at the screen (attempt 1)" << "";
    QTest::newRow("disconnect and connect: the selector's port watched")
        << 6 << QStringList { "connect", "connect" }
        << QStringList { "dc_closeSerial()", openUsb, dataCheck } << "DC connected (attempt 2)"
        << openUsb;
}

void TestScreenTicks::buttonsReachTheLink()
{
    QFETCH(int, ticksBefore);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, calls);
    QFETCH(QString, status);
    QFETCH(QString, afterLoss);

    ScreenFixture f;
    f.listPorts({ "ttyS0", "ttyUSB0", "ttyS2" });
    f.writeSettings(usbRecord);
    ticks(f, ticksBefore);
    f.hw.clearCalls();

    for (const QString& click : clicks)
        f.cell<QPushButton>(8, click == "connect" ? 0 : 1)->click();
    tick(f);
    QCOMPARE(pluginCalls(f), calls);
    QCOMPARE(f.notifier.statusLine(), status);

    // Every wait a tick starts ends at once: twelve ticks outlast the wait
    // after a loss and the reconnect's opening.
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    ticks(f, 12);
    QCOMPARE(pluginCalls(f).filter("dc_openSerial").value(0), afterLoss);
}

// With no port picked in the selector, Connect ends the hold on the port the
// link last used and leaves the stored record as it is.
void TestScreenTicks::connectWithNoPortPickedReopensTheLinksPort()
{
    ScreenFixture f;
    f.listPorts({ "ttyS0", "ttyUSB0", "ttyS2" });
    f.writeSettings(usbRecord);
    ticks(f, 6);
    QPushButton* connect = f.cell<QPushButton>(8, 0);
    connect->click();
    f.listPorts({ "ttyS0" });
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), -1);
    f.hw.clearCalls();
    statusesSeen(f);
    LogCapture capture;

    connect->click();
    f.noteStatus();

    QVERIFY(connect->isChecked());
    QCOMPARE(pluginCalls(f), QStringList { openUsb });
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), QStringList { backAtScreen });
    QCOMPARE(statusesSeen(f), QStringList { "waiting for DC data from ttyUSB0 (attempt 2)" });
    ticks(f, 2);
    QCOMPARE(statusesSeen(f), QStringList { "DC connected (attempt 2)" });
    QCOMPARE(f.readSettings(), usbRecord);
}

void TestScreenTicks::workIniOnlyGreysTheButtons()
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
    tick(f);
    f.screen->work_ini(&nextScreen, &useNavi);
    f.screen->work_ini(&nextScreen, &useNavi);
    QVERIFY(!f.stepTimer()->isActive());
    tick(f);
    QCOMPARE(f.hw.linkCalls(), QStringList({ openDefault, "dc_isPortOpen()" }));
}

void TestScreenTicks::navigationReportedOnce_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("screen");

    QTest::newRow("back") << "Nav_back" << 1;
    QTest::newRow("home") << "Nav_home" << 2;
    QTest::newRow("next") << "Nav_next" << 2;
}

void TestScreenTicks::navigationReportedOnce()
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

QTEST_MAIN(TestScreenTicks)
#include "tst_win01_com_ticks.moc"
