// The DC link on its own, with no screen: its step and step timer are the
// test's, the plug-in is the recording stand-in. The link is walked tick by
// tick as the screen chain drives it; each wait a tick starts on the step
// timer is checked by its interval and type, then ended at once, so no test
// waits for the clock.
#include "dc_link.h"
#include "link_log_lines.h"
#include "log_capture.h"
#include "recording_hwinf.h"
#include "working_folder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace LinkLog;

namespace {

const QString openDefault = "dc_openSerial(5, 115200, ttymxc2, 1)";
const QString openUsb = "dc_openSerial(5, 115200, ttyUSB0, 1)";
const QString dataCheck = "sys_areDCdataValid()";
const QString noPortName = "VimbroGui: port settings not used: no port name";
const QString closedLine = "link closed at the screen (attempt %1)";
const QString autoOffLine = "automatic requests off at the screen (attempt %1)";
const QString connectedLine = "DC connected (attempt %1)";

QStringList healthy(const QString& open)
{
    return { open, "dc_isPortOpen()", "dc_requTestResponse()", "dc_readAnswTestResponse()",
        "dc_autoRequest(true)", dataCheck };
}

QString opening(int attempt, const QString& port = "ttymxc2")
{
    return QString("opening %1 (attempt %2)").arg(port).arg(attempt);
}

// A link with its step state, in a working folder of its own for the record.
struct LinkFixture
{
    LinkFixture() { stepTimer.setSingleShot(true); }

    void writeRecord(const QByteArray& record) const
    {
        QFile file(dir.filePath("comport.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    // The status lines sent since the last call.
    QStringList statusesSeen()
    {
        QStringList seen;
        for (const QList<QVariant>& signal : states)
            seen << signal.at(0).toString();
        states.clear();
        return seen;
    }
    // The engineer's click, by name, as the screen passes it on.
    void click(const QString& which)
    {
        if (which == "disconnect")
            link.disconnectAtScreen();
        else if (which == "connect")
            link.connectAtScreen("ttyUSB0");
        else
            link.autoRequestsAtScreen(which == "auto on");
    }

    WorkingFolder dir;
    RecordingHwinf hw;
    DcLink::Step step = DcLink::OpenPort;
    QTimer stepTimer;
    DcLink link { &hw, step, &stepTimer, nullptr };
    QSignalSpy states { &link, &DcLink::stateChanged };
};

} // namespace

class TestDcLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bringUp_data();
    void bringUp();
    void waitingStepHoldsWhileTheTimerRuns_data();
    void waitingStepHoldsWhileTheTimerRuns();
    void dataLostForTheWaitRestarts();
    void dataBackWithinTheWaitKeepsTheLink();
    void clicks_data();
    void clicks();
    void bringUpOpeningForgetsEarlierClicks_data();
    void bringUpOpeningForgetsEarlierClicks();
    void engineerHoldsAReconnect_data();
    void engineerHoldsAReconnect();

private:
    // One chain tick. A wait it started on the step timer is noted in
    // waitsStarted (0: none) and ended, so the next tick runs the next step.
    void tick(LinkFixture& f);
    void ticks(LinkFixture& f, int count);

    QList<int> waitsStarted;
};

void TestDcLink::init()
{
    waitsStarted.clear();
}

void TestDcLink::tick(LinkFixture& f)
{
    f.link.runStep();
    if (!f.stepTimer.isActive()) {
        waitsStarted << 0;
        return;
    }
    waitsStarted << f.stepTimer.interval();
    f.stepTimer.stop();
}

void TestDcLink::ticks(LinkFixture& f, int count)
{
    for (int i = 0; i < count; ++i)
        tick(f);
}

void TestDcLink::bringUp_data()
{
    QTest::addColumn<QByteArray>("record"); // null: no file
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<QStringList>("calls"); // one tick each call, but for waits left alone
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QList<int>>("storedIndex"); // storedPortOpened, each time

    const QString answer = "waiting for the DC's answer (attempt %1)";
    const QString data = "waiting for DC data (attempt %1)";
    const QByteArray usbRecord("s,5,115200,ttyUSB0,1,");

    // The last tick of the healthy rows shows that only the data are watched
    // once the link is up, with no wait started; a restart runs through the
    // restart step, so the port is opened again two ticks after a failure.
    QTest::newRow("healthy, no record")
        << QByteArray() << true << true << true << healthy(openDefault) + QStringList { dataCheck }
        << QList<int> { 100, 100, 100, 100, 2000, 0, 0 } << QStringList { defaults, connected }
        << QStringList { opening(1), answer.arg(1), data.arg(1), connectedLine.arg(1) }
        << QList<int>();
    QTest::newRow("healthy, record of an earlier Connect")
        << usbRecord << true << true << true << healthy(openUsb) + QStringList { dataCheck }
        << QList<int> { 100, 100, 100, 100, 2000, 0, 0 } << QStringList { connected }
        << QStringList { opening(1, "ttyUSB0"), answer.arg(1), data.arg(1), connectedLine.arg(1) }
        << QList<int> { 1 };
    QTest::newRow("port never opens")
        << QByteArray() << false << true << true
        << QStringList { openDefault, "dc_isPortOpen()", openDefault, "dc_isPortOpen()",
               openDefault }
        << QList<int> { 100, 100, 100, 100, 100, 100, 100 }
        << QStringList { defaults, closed, defaults, closed, defaults }
        << QStringList { opening(1), opening(2), opening(3) } << QList<int>();
    QTest::newRow("no answer from the DC")
        << QByteArray() << true << false << true
        << QStringList { openDefault, "dc_isPortOpen()", "dc_requTestResponse()",
               "dc_readAnswTestResponse()", openDefault }
        << QList<int> { 100, 100, 100, 100, 100, 100 }
        << QStringList { defaults, noAnswer, defaults }
        << QStringList { opening(1), answer.arg(1), opening(2) } << QList<int>();
    QTest::newRow("DC data never valid")
        << usbRecord << true << true << false << healthy(openUsb) + QStringList { openUsb }
        << QList<int> { 100, 100, 100, 100, 2000, 100, 100, 100 } << QStringList { notRunning }
        << QStringList { opening(1, "ttyUSB0"), answer.arg(1), data.arg(1), opening(2, "ttyUSB0") }
        << QList<int> { 1, 1 };
    QTest::newRow("empty record file")
        << QByteArray("") << true << true << true << QStringList { openDefault }
        << QList<int> { 100 } << QStringList { defaults } << QStringList { opening(1) }
        << QList<int>();
    QTest::newRow("unusable record, too short")
        << QByteArray("s,5,ab,") << true << true << true << QStringList { openDefault }
        << QList<int> { 100 } << QStringList { noPortName, defaults } << QStringList { opening(1) }
        << QList<int>();
    QTest::newRow("record written while no port was listed")
        << QByteArray("s,5,115200,,-1,") << true << true << true << QStringList { openDefault }
        << QList<int> { 100 } << QStringList { noPortName, defaults } << QStringList { opening(1) }
        << QList<int>();
    QTest::newRow("stored index 10")
        << QByteArray("s,5,115200,ttymxc2,10,") << true << true << true
        << QStringList { openDefault } << QList<int> { 100 } << QStringList()
        << QStringList { opening(1) } << QList<int> { 10 };
}

void TestDcLink::bringUp()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, portOpens);
    QFETCH(bool, answers);
    QFETCH(bool, dataValid);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, waits);
    QFETCH(QStringList, log);
    QFETCH(QStringList, statuses);
    QFETCH(QList<int>, storedIndex);

    LinkFixture f;
    if (!record.isNull())
        f.writeRecord(record);
    f.hw.setPortOpens(portOpens);
    f.hw.setAnswers(answers);
    f.hw.setDataValid(dataValid);
    QSignalSpy stored(&f.link, &DcLink::storedPortOpened);
    QSignalSpy switchedOn(&f.link, &DcLink::autoRequestsSwitchedOn);
    LogCapture capture;

    // Step 0 does not wait for a timer started before it.
    f.stepTimer.start(2000);
    ticks(f, waits.size());

    QCOMPARE(f.hw.calls(), calls);
    QCOMPARE(waitsStarted, waits);
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), log);
    QCOMPARE(f.statusesSeen(), statuses);
    QList<int> indexes;
    for (const QList<QVariant>& signal : stored)
        indexes << signal.at(0).toInt();
    QCOMPARE(indexes, storedIndex);
    QCOMPARE(switchedOn.count(), calls.count("dc_autoRequest(true)"));
}

void TestDcLink::waitingStepHoldsWhileTheTimerRuns_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QString>("call");

    QTest::newRow("port check") << 1 << "dc_isPortOpen()";
    QTest::newRow("test request") << 2 << "dc_requTestResponse()";
    QTest::newRow("answer check") << 3 << "dc_readAnswTestResponse()";
    QTest::newRow("data check, 2 s after automatic requests") << 5 << dataCheck;
}

void TestDcLink::waitingStepHoldsWhileTheTimerRuns()
{
    QFETCH(int, ticksBefore);
    QFETCH(QString, call);

    LinkFixture f;
    ticks(f, ticksBefore - 1);
    f.link.runStep();
    QVERIFY(f.stepTimer.isActive());
    f.hw.clearCalls();

    for (int i = 0; i < 3; ++i)
        f.link.runStep();
    QCOMPARE(f.hw.calls(), QStringList());

    f.stepTimer.stop();
    f.link.runStep();
    QCOMPARE(f.hw.calls(), QStringList { call });
}

void TestDcLink::dataLostForTheWaitRestarts()
{
    LinkFixture f;
    ticks(f, 6);
    f.statusesSeen();
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    LogCapture capture;

    // The loss starts the same wait as before the first data check; while it
    // runs, the data are still watched and nothing else happens.
    f.link.runStep();
    QVERIFY(f.stepTimer.isActive());
    QCOMPARE(f.stepTimer.interval(), 2000);
    f.link.runStep();
    QCOMPARE(f.hw.calls(), QStringList({ dataCheck, dataCheck }));
    QVERIFY(capture.lines().isEmpty());
    QCOMPARE(f.statusesSeen(), QStringList());

    // Then it starts over from opening the port, through the restart step.
    f.stepTimer.stop();
    ticks(f, 3);
    QCOMPARE(waitsStarted.mid(6), QList<int>({ 100, 100, 100 }));
    QCOMPARE(f.hw.calls(), QStringList({ dataCheck, dataCheck, dataCheck, openDefault }));
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), QStringList({ lost, defaults }));
    QCOMPARE(
        f.statusesSeen(), QStringList({ "DC data lost, reconnecting (attempt 1)", opening(2) }));

    // The link comes up again the usual way.
    f.hw.setDataValid(true);
    ticks(f, 6);
    QCOMPARE(capture.linesStartingWith("VimbroGui:").last(), connected);
    QCOMPARE(f.statusesSeen().last(), connectedLine.arg(2));
}

void TestDcLink::dataBackWithinTheWaitKeepsTheLink()
{
    LinkFixture f;
    ticks(f, 6);
    f.statusesSeen();
    LogCapture capture;

    f.hw.setDataValid(false);
    f.link.runStep();
    f.hw.setDataValid(true);
    f.link.runStep();
    QCOMPARE(f.statusesSeen(), QStringList { connectedLine.arg(1) });

    // A later loss waits afresh: the short one before does not count.
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    f.link.runStep();
    QVERIFY(f.stepTimer.isActive());
    QCOMPARE(f.stepTimer.interval(), 2000);
    QCOMPARE(f.hw.calls(), QStringList { dataCheck });
    QVERIFY(capture.lines().isEmpty());
}

void TestDcLink::clicks_data()
{
    // Ticks before the clicks: 5 leave the first bring-up in its 2 s wait for
    // the DC data, its last step; 6 are one past "DC is connected".
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QStringList>("before"); // clicks that set the phase up
    QTest::addColumn<QString>("click");
    // From the click through the tick after it:
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("statuses");
    // The port the link opens after a later loss of the DC data (empty: none).
    QTest::addColumn<QString>("afterLoss");

    const QStringList none;
    const QString disconnect = "disconnect", autoOff = "auto off", connect = "connect",
                  autoOn = "auto on";

    // First bring-up: the click changes nothing on the way; Disconnect and
    // "Automatic reading" off hold the link the moment it is up.
    QTest::newRow("first bring-up, disconnect: held once up")
        << 5 << none << disconnect << QStringList { "dc_closeSerial()", dataCheck }
        << QStringList { connected, closedAtScreen }
        << QStringList { connectedLine.arg(1), closedLine.arg(1) } << "";
    QTest::newRow("first bring-up, automatic reading off: held once up")
        << 5 << none << autoOff << QStringList { "dc_autoRequest(false)", dataCheck }
        << QStringList { connected, autoOffAtScreen }
        << QStringList { connectedLine.arg(1), autoOffLine.arg(1) } << "";
    QTest::newRow("first bring-up, connect forgets a disconnect")
        << 5 << QStringList { disconnect } << connect << QStringList { openUsb, dataCheck }
        << QStringList { connected } << QStringList { connectedLine.arg(2) } << openDefault;
    QTest::newRow("first bring-up, automatic reading on forgets an off")
        << 5 << QStringList { autoOff } << autoOn
        << QStringList { "dc_autoRequest(true)", dataCheck } << QStringList { connected }
        << QStringList { connectedLine.arg(1) } << openDefault;
    QTest::newRow("first bring-up, connect leaves automatic reading off")
        << 5 << QStringList { autoOff } << connect << QStringList { openUsb, dataCheck }
        << QStringList { connected, autoOffAtScreen }
        << QStringList { connectedLine.arg(2), autoOffLine.arg(2) } << "";

    // Running: Disconnect and "Automatic reading" off hold at once, Connect
    // gives the port it opened the usual wait for the DC data.
    QTest::newRow("running, disconnect: held at once")
        << 6 << none << disconnect << QStringList { "dc_closeSerial()" }
        << QStringList { closedAtScreen } << QStringList { closedLine.arg(1) } << "";
    QTest::newRow("running, automatic reading off: held at once")
        << 6 << none << autoOff << QStringList { "dc_autoRequest(false)" }
        << QStringList { autoOffAtScreen } << QStringList { autoOffLine.arg(1) } << "";
    QTest::newRow("running, connect: the port gets the wait for DC data")
        << 6 << none << connect << QStringList { openUsb, dataCheck } << none
        << QStringList { "waiting for DC data from ttyUSB0 (attempt 2)", connectedLine.arg(2) }
        << openDefault;
    QTest::newRow("running, automatic reading on: the link goes its way")
        << 6 << none << autoOn << QStringList { "dc_autoRequest(true)", dataCheck } << none << none
        << openDefault;

    // Held: every hold must be ended before the link is watched again.
    QTest::newRow("held by automatic reading off, disconnect: held by both")
        << 6 << QStringList { autoOff } << disconnect << QStringList { "dc_closeSerial()" } << none
        << QStringList { closedLine.arg(1) } << "";
    QTest::newRow("held by disconnect, automatic reading off: held by both")
        << 6 << QStringList { disconnect } << autoOff << QStringList { "dc_autoRequest(false)" }
        << none << QStringList { closedLine.arg(1) } << "";
    QTest::newRow("held by disconnect, connect: watched again")
        << 6 << QStringList { disconnect } << connect << QStringList { openUsb, dataCheck }
        << QStringList { backAtScreen }
        << QStringList { "waiting for DC data from ttyUSB0 (attempt 2)", connectedLine.arg(2) }
        << openDefault;
    QTest::newRow("held by automatic reading off, on: watched again")
        << 6 << QStringList { autoOff } << autoOn
        << QStringList { "dc_autoRequest(true)", dataCheck } << QStringList { backAtScreen }
        << QStringList { "waiting for DC data (attempt 1)", connectedLine.arg(1) } << openDefault;
    QTest::newRow("held by both, connect: still held by automatic reading off")
        << 6 << QStringList { disconnect, autoOff } << connect << QStringList { openUsb } << none
        << QStringList { autoOffLine.arg(2) } << "";
    QTest::newRow("held by both, automatic reading on: still closed")
        << 6 << QStringList { disconnect, autoOff } << autoOn
        << QStringList { "dc_autoRequest(true)" } << none << QStringList { closedLine.arg(1) }
        << "";
}

void TestDcLink::clicks()
{
    QFETCH(int, ticksBefore);
    QFETCH(QStringList, before);
    QFETCH(QString, click);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, log);
    QFETCH(QStringList, statuses);
    QFETCH(QString, afterLoss);

    LinkFixture f;
    ticks(f, ticksBefore);
    for (const QString& earlier : before)
        f.click(earlier);
    f.hw.clearCalls();
    f.statusesSeen();
    LogCapture capture;

    f.click(click);
    tick(f);
    QCOMPARE(f.hw.calls(), calls);
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), log);
    QCOMPARE(f.statusesSeen(), statuses);

    // Every wait a tick starts ends at once, so twelve ticks outlast the
    // 2 s wait after a loss and the reconnect's opening after it.
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    ticks(f, 12);
    const QStringList opened = f.hw.calls().filter("dc_openSerial");
    QCOMPARE(opened.value(0), afterLoss);
    if (afterLoss.isEmpty()) {
        // Held: nothing called, nothing said.
        QCOMPARE(f.hw.calls(), QStringList());
        QCOMPARE(f.statusesSeen(), QStringList());
    } else {
        QVERIFY(f.statusesSeen().value(0).startsWith("DC data lost, reconnecting (attempt "));
    }
}

void TestDcLink::bringUpOpeningForgetsEarlierClicks_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("clickAfter"); // ticks
    QTest::addColumn<bool>("held");

    // The first pass gets no answer from the DC: tick 4 finds that out, tick
    // 5 restarts, tick 6 opens the port again; the link is up at tick 11.
    for (const char* click : { "disconnect", "auto off" }) {
        QTest::addRow("%s before the first step: forgotten", click) << click << 0 << false;
        QTest::addRow("%s in the failing pass: forgotten", click) << click << 2 << false;
        QTest::addRow("%s before the restart: forgotten", click) << click << 4 << false;
        QTest::addRow("%s after the reopening: held once up", click) << click << 6 << true;
    }
}

void TestDcLink::bringUpOpeningForgetsEarlierClicks()
{
    QFETCH(QString, click);
    QFETCH(int, clickAfter);
    QFETCH(bool, held);

    LinkFixture f;
    f.hw.setAnswers(false);
    LogCapture capture;
    for (int n = 0; n < 11; ++n) {
        if (n == clickAfter)
            f.click(click);
        if (n == 4)
            f.hw.setAnswers(true);
        tick(f);
    }

    const bool disconnect = click == "disconnect";
    QStringList log { defaults, noAnswer, defaults, connected };
    if (held)
        log << (disconnect ? closedAtScreen : autoOffAtScreen);
    QCOMPARE(capture.linesStartingWith("VimbroGui:"), log);
    const QString hold = (disconnect ? closedLine : autoOffLine).arg(2);
    QCOMPARE(f.statusesSeen().last(), held ? hold : connectedLine.arg(2));
    f.hw.setDataValid(false);
    f.hw.clearCalls();
    ticks(f, 12);
    QCOMPARE(f.hw.calls().contains(openDefault), !held);
}

void TestDcLink::engineerHoldsAReconnect_data()
{
    QTest::addColumn<bool>("dcAnswers");
    QTest::addColumn<int>("ticksAfterLoss");
    QTest::addColumn<QString>("click");

    // The loss leaves the link in the restart step; each further tick takes
    // the reconnect one step on. A DC that never answers sends it round
    // through the restart step again and again.
    const QStringList steps { "restart", "open", "port check", "test request", "answer check",
        "automatic requests on", "data check" };
    for (const char* click : { "disconnect", "auto off" }) {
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
void TestDcLink::engineerHoldsAReconnect()
{
    QFETCH(bool, dcAnswers);
    QFETCH(int, ticksAfterLoss);
    QFETCH(QString, click);

    LinkFixture f;
    ticks(f, 6);
    f.hw.setDataValid(false);
    f.hw.setAnswers(dcAnswers);
    LogCapture capture;
    ticks(f, 2 + ticksAfterLoss);
    QCOMPARE(capture.linesStartingWith("VimbroGui:").first(), lost);
    f.hw.clearCalls();
    capture.clear();
    f.statusesSeen();

    const bool disconnect = click == "disconnect";
    f.click(click);
    // Every wait a tick starts ends at once: far more than a whole reconnect.
    ticks(f, 20);

    QCOMPARE(
        f.hw.calls(), QStringList { disconnect ? "dc_closeSerial()" : "dc_autoRequest(false)" });
    QCOMPARE(capture.linesStartingWith("VimbroGui:"),
        QStringList { disconnect ? closedAtScreen : autoOffAtScreen });
    const QStringList statuses = f.statusesSeen();
    QCOMPARE(statuses.size(), 1);
    QVERIFY2(
        statuses.first().startsWith(disconnect ? "link closed at the screen (attempt "
                                               : "automatic requests off at the screen (attempt "),
        qPrintable(statuses.first()));
}

QTEST_MAIN(TestDcLink)
#include "tst_dc_link.moc"
