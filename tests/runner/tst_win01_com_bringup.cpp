// The link bring-up, walked tick by tick as the screen chain drives it. The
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
const QString noPortName = "VimbroGui: port settings not used: no port name";
const QByteArray usbRecord("s,5,115200,ttyUSB0,1,");

QStringList healthy(const QString& open)
{
    return { open, "dc_isPortOpen()", "dc_requTestResponse()", "dc_readAnswTestResponse()",
        "dc_autoRequest(true)", dataCheck };
}

// The link calls without the screen's own signals noted among them.
QStringList pluginCalls(const ScreenFixture& f)
{
    return f.hw.linkCalls().filter("(");
}

QString opening(int attempt)
{
    return QString("opening ttymxc2 (attempt %1)").arg(attempt);
}

} // namespace

class TestBringUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void scenarios_data();
    void scenarios();
    void waitsAndStatus_data();
    void waitsAndStatus();
    void waitingStepHoldsWhileTheTimerRuns_data();
    void waitingStepHoldsWhileTheTimerRuns();
    void dataLostForTheWaitRestarts();
    void dataBackWithinTheWaitKeepsTheLink();
    void engineerAtTheScreenOnceConnected_data();
    void engineerAtTheScreenOnceConnected();
    void engineerHoldsAReconnect_data();
    void engineerHoldsAReconnect();
    void connectWithNoPortPickedReopensTheLinksPort();
    void clicksDuringTheBringUpDoNotStopIt();
    void workIniOnlyGreysTheButtons();
    void navigationReportedOnce_data();
    void navigationReportedOnce();

private:
    // One chain tick. A wait it started on the step timer is noted in
    // waitsStarted (0: none) and ended, so the next tick runs the next step.
    void tick(ScreenFixture& f);
    void ticks(ScreenFixture& f, int count);
    // The state lines the screen sent since the last call.
    QStringList statusesSeen(ScreenFixture& f);

    QList<int> waitsStarted;
    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
};

void TestBringUp::init()
{
    waitsStarted.clear();
}

void TestBringUp::tick(ScreenFixture& f)
{
    QVERIFY(!f.screen->working(&nextScreen, &useNavi));
    f.noteStatus();
    QTimer* timer = f.stepTimer();
    if (!timer->isActive()) {
        waitsStarted << 0;
        return;
    }
    // The 2 s wait before the data check must not end early: precise.
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    waitsStarted << timer->interval();
    timer->stop();
}

void TestBringUp::ticks(ScreenFixture& f, int count)
{
    for (int i = 0; i < count; ++i)
        tick(f);
}

QStringList TestBringUp::statusesSeen(ScreenFixture& f)
{
    const QStringList statuses = f.statuses;
    f.statuses.clear();
    return statuses;
}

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

    const QString usb = openUsb;

    // The last tick of the healthy rows shows that only the data are watched
    // once the link is up.
    QTest::newRow("healthy, no settings file")
        << false << QByteArray() << true << true << true << 7
        << healthy(openDefault) + QStringList { dataCheck } << QStringList { defaults, connected }
        << false << true << selectedAfter(2);
    QTest::newRow("healthy, settings from an earlier connect")
        << true << QByteArray("s,5,115200,ttyUSB0,1,") << true << true << true << 7
        << healthy(usb) + QStringList { dataCheck } << QStringList { connected } << true << true
        << selectedAfter(1);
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
    for (int i = 0; i < ticks; ++i) {
        tick(f);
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

void TestBringUp::waitsAndStatus_data()
{
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QStringList>("statuses");

    const QString answer = "waiting for the DC's answer (attempt %1)";
    const QString data = "waiting for DC data (attempt %1)";

    // Once connected the steps start no wait; a restart runs through the
    // restart step, so the port is opened again two ticks after a failure.
    QTest::newRow("healthy") << true << true << true
                             << QList<int> { 100, 100, 100, 100, 2000, 0, 0 }
                             << QStringList { opening(1), answer.arg(1), data.arg(1),
                                    "DC connected (attempt 1)" };
    QTest::newRow("port never opens")
        << false << true << true << QList<int> { 100, 100, 100, 100, 100, 100, 100 }
        << QStringList { opening(1), opening(2), opening(3) };
    QTest::newRow("no answer from DC")
        << true << false << true << QList<int> { 100, 100, 100, 100, 100, 100 }
        << QStringList { opening(1), answer.arg(1), opening(2) };
    QTest::newRow("DC data never valid")
        << true << true << false << QList<int> { 100, 100, 100, 100, 2000, 100, 100, 100 }
        << QStringList { opening(1), answer.arg(1), data.arg(1), opening(2) };
}

void TestBringUp::waitsAndStatus()
{
    QFETCH(bool, portOpens);
    QFETCH(bool, answers);
    QFETCH(bool, dataValid);
    QFETCH(QList<int>, waits);
    QFETCH(QStringList, statuses);

    ScreenFixture f;
    f.hw.setPortOpens(portOpens);
    f.hw.setAnswers(answers);
    f.hw.setDataValid(dataValid);
    ticks(f, waits.size());

    QCOMPARE(waitsStarted, waits);
    QCOMPARE(statusesSeen(f), statuses);
}

void TestBringUp::waitingStepHoldsWhileTheTimerRuns_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QString>("call");

    QTest::newRow("port check") << 1 << "dc_isPortOpen()";
    QTest::newRow("test request") << 2 << "dc_requTestResponse()";
    QTest::newRow("answer check") << 3 << "dc_readAnswTestResponse()";
    QTest::newRow("data check, 2 s after automatic requests") << 5 << dataCheck;
}

void TestBringUp::waitingStepHoldsWhileTheTimerRuns()
{
    QFETCH(int, ticksBefore);
    QFETCH(QString, call);

    ScreenFixture f;
    ticks(f, ticksBefore - 1);
    f.screen->working(&nextScreen, &useNavi);
    f.hw.clearCalls();

    for (int i = 0; i < 3; ++i)
        f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList());

    f.stepTimer()->stop();
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList { call });
}

void TestBringUp::dataLostForTheWaitRestarts()
{
    ScreenFixture f;
    ticks(f, 6);
    statusesSeen(f);
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    LogCapture capture;

    // The loss starts the same wait as before the first data check; while it
    // runs, the data are still watched and nothing else happens.
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.stepTimer()->interval(), 2000);
    QVERIFY(f.stepTimer()->isActive());
    f.screen->working(&nextScreen, &useNavi);
    QCOMPARE(f.hw.linkCalls(), QStringList({ dataCheck, dataCheck }));
    QVERIFY(capture.lines().isEmpty());

    // Then it starts over from opening the port, through the restart step.
    f.stepTimer()->stop();
    ticks(f, 3);
    QCOMPARE(waitsStarted.mid(6), QList<int>({ 100, 100, 100 }));
    QCOMPARE(f.hw.linkCalls(), QStringList({ dataCheck, dataCheck, dataCheck, openDefault }));
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), QStringList({ lost, defaults }));
    QCOMPARE(
        statusesSeen(f), QStringList({ "DC data lost, reconnecting (attempt 1)", opening(2) }));

    // The link comes up again the usual way.
    f.hw.setDataValid(true);
    ticks(f, 6);
    QCOMPARE(capture.linesStartingWith("VimbroGui:").last(), connected);
    QCOMPARE(statusesSeen(f).last(), QString("DC connected (attempt 2)"));
}

void TestBringUp::dataBackWithinTheWaitKeepsTheLink()
{
    ScreenFixture f;
    ticks(f, 6);
    LogCapture capture;

    f.hw.setDataValid(false);
    f.screen->working(&nextScreen, &useNavi);
    f.hw.setDataValid(true);
    f.screen->working(&nextScreen, &useNavi);

    // A later loss waits afresh: the short one before does not count.
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    f.screen->working(&nextScreen, &useNavi);
    QVERIFY(f.stepTimer()->isActive());
    QCOMPARE(f.stepTimer()->interval(), 2000);
    QCOMPARE(f.hw.linkCalls(), QStringList { dataCheck });
    QVERIFY(capture.lines().isEmpty());
}

void TestBringUp::engineerAtTheScreenOnceConnected_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("status");

    // Every wait a tick starts ends at once, so ten ticks outlast any wait
    // the link could take before reopening the port.
    QTest::newRow("disconnect: never reopened")
        << QStringList { "connect" } << false << 10 << QStringList { "dc_closeSerial()" }
        << QStringList { closedAtScreen } << "link closed at the screen (attempt 1)";
    QTest::newRow("automatic reading off: never switched back on")
        << QStringList { "auto" } << false << 10 << QStringList { "dc_autoRequest(false)" }
        << QStringList { autoOffAtScreen } << "automatic requests off at the screen (attempt 1)";
    QTest::newRow("disconnect and automatic reading off and on: still closed")
        << QStringList { "connect", "auto", "auto" } << false << 10
        << QStringList { "dc_closeSerial()", "dc_autoRequest(false)", "dc_autoRequest(true)" }
        << QStringList { closedAtScreen } << "link closed at the screen (attempt 1)";
    QTest::newRow("connect after a hold, DC data back: watched again")
        << QStringList { "connect", "connect" } << true << 2
        << QStringList { "dc_closeSerial()", openUsb, dataCheck, dataCheck }
        << QStringList { closedAtScreen, backAtScreen } << "DC connected (attempt 2)";
    QTest::newRow("connect after a hold: the status line names the port")
        << QStringList { "connect", "connect" } << false << 0
        << QStringList { "dc_closeSerial()", openUsb }
        << QStringList { closedAtScreen, backAtScreen }
        << "waiting for DC data from ttyUSB0 (attempt 2)";
    QTest::newRow("connect after a hold, DC data stay away: healed from the stored port")
        << QStringList { "connect", "connect" } << false << 4
        << QStringList { "dc_closeSerial()", openUsb, dataCheck, dataCheck, openUsb }
        << QStringList { closedAtScreen, backAtScreen, lost } << "opening ttyUSB0 (attempt 3)";
    QTest::newRow("automatic reading on after a hold, DC data stay away: healed")
        << QStringList { "auto", "auto" } << false << 4
        << QStringList { "dc_autoRequest(false)", "dc_autoRequest(true)", dataCheck, dataCheck,
               openUsb }
        << QStringList { autoOffAtScreen, backAtScreen, lost } << "opening ttyUSB0 (attempt 2)";
    QTest::newRow("a loss with no hold: reconnects")
        << QStringList() << false << 4 << QStringList { dataCheck, dataCheck, openUsb }
        << QStringList { lost } << "opening ttyUSB0 (attempt 2)";
}

void TestBringUp::engineerAtTheScreenOnceConnected()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, dataValid);
    QFETCH(int, ticks);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, log);
    QFETCH(QString, status);

    ScreenFixture f;
    f.listPorts({ "ttyS0", "ttyUSB0", "ttyS2" });
    f.writeSettings(usbRecord);
    this->ticks(f, 6);
    QCOMPARE(statusesSeen(f).last(), QString("DC connected (attempt 1)"));
    f.hw.setDataValid(dataValid);
    f.hw.clearCalls();
    LogCapture capture;

    for (const QString& click : clicks) {
        f.cell<QPushButton>(8, click == "connect" ? 0 : 1)->click();
        f.noteStatus();
    }
    this->ticks(f, ticks);

    QCOMPARE(pluginCalls(f), calls);
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), log);
    QCOMPARE(statusesSeen(f).last(), status);
}

void TestBringUp::engineerHoldsAReconnect_data()
{
    QTest::addColumn<bool>("dcAnswers");
    QTest::addColumn<int>("ticksAfterLoss");
    QTest::addColumn<QString>("click");

    // The loss leaves the link in the restart step; each further tick takes
    // the reconnect one step on. A DC that never answers sends it round
    // through the restart step again and again.
    const QStringList steps { "restart", "open", "port check", "test request", "answer check",
        "automatic requests on", "data check" };
    for (const char* click : { "connect", "auto" }) {
        for (int i = 0; i < steps.size(); ++i)
            QTest::addRow("%s in step %s", click, qPrintable(steps[i]))
                << true << i << QString(click);
        for (int i : { 5, 7, 9, 12 })
            QTest::addRow("%s while the DC never answers, tick %d", click, i)
                << false << i << QString(click);
    }
}

// Once the link has been up, the engineer's Disconnect or "Automatic reading"
// off stops a reconnect where it is: nothing opened or switched on after it.
void TestBringUp::engineerHoldsAReconnect()
{
    QFETCH(bool, dcAnswers);
    QFETCH(int, ticksAfterLoss);
    QFETCH(QString, click);

    ScreenFixture f;
    f.writeSettings(usbRecord);
    ticks(f, 6);
    f.hw.setDataValid(false);
    f.hw.setAnswers(dcAnswers);
    LogCapture capture;
    ticks(f, 2 + ticksAfterLoss);
    QCOMPARE(capture.linesStartingWith("VimbroGui:").first(), lost);
    f.hw.clearCalls();
    capture.clear();
    statusesSeen(f);

    const bool disconnect = click == "connect";
    f.cell<QPushButton>(8, disconnect ? 0 : 1)->click();
    f.noteStatus();
    // Every wait a tick starts ends at once: far more than a whole reconnect.
    ticks(f, 20);

    QCOMPARE(pluginCalls(f),
        QStringList { disconnect ? "dc_closeSerial()" : "dc_autoRequest(false)" });
    QCOMPARE(capture.linesStartingWith("VimbroGui:"),
        QStringList { disconnect ? closedAtScreen : autoOffAtScreen });
    const QStringList statuses = statusesSeen(f);
    QCOMPARE(statuses.size(), 1);
    QVERIFY2(statuses.first().startsWith(disconnect ? "link closed at the screen (attempt "
                                                    : "automatic requests off at the screen (attempt "),
        qPrintable(statuses.first()));
}

// With no port picked in the selector, Connect ends the hold on the port the
// link last used and leaves the stored record as it is.
void TestBringUp::connectWithNoPortPickedReopensTheLinksPort()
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

void TestBringUp::clicksDuringTheBringUpDoNotStopIt()
{
    ScreenFixture f;
    f.writeSettings(usbRecord);
    ticks(f, 4);
    f.hw.clearCalls();
    LogCapture capture;

    f.cell<QPushButton>(8, 0)->click(); // Connect off, before automatic requests
    tick(f);
    f.cell<QPushButton>(8, 1)->click(); // automatic reading off, before the data check
    ticks(f, 2);

    QCOMPARE(pluginCalls(f),
        QStringList({ "dc_closeSerial()", "dc_autoRequest(true)", "dc_autoRequest(false)",
            dataCheck, dataCheck }));
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), QStringList { connected });
    QCOMPARE(statusesSeen(f).last(), QString("DC connected (attempt 1)"));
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
    tick(f);
    f.screen->work_ini(&nextScreen, &useNavi);
    f.screen->work_ini(&nextScreen, &useNavi);
    QVERIFY(!f.stepTimer()->isActive());
    tick(f);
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
