#include "simulated_link.h"

#include <QtTest>

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(SimulatedLink::Text)

using Text = SimulatedLink::Text;

namespace {

// The least the runner waits before it asks (after opening, after the test
// request, after switching automatic requests on).
constexpr qint64 RunnerOpenWait = 100;
constexpr qint64 RunnerAnswerWait = 100;
constexpr qint64 RunnerDataWait = 2000;

// A link on a hand-driven clock.
struct Rig
{
    explicit Rig(const SimulationSettings& settings = {})
        : link(settings, [this] { return now; })
    {
    }

    void after(qint64 ms) { now += ms; }

    // The runner's healthy course, up to valid data, at the simulator's pace.
    void bringUp()
    {
        link.openSerial(5, "115200", "ttymxc2");
        after(SimulatedLink::PortOpenDelayMs);
        link.requestTestResponse();
        after(SimulatedLink::AnswerDelayMs);
        link.autoRequest(true);
        after(SimulatedLink::DataValidDelayMs);
        QVERIFY(link.dataValid());
    }

    QStringList lines(Text which) { return link.text(which).split('\n', Qt::SkipEmptyParts); }

    qint64 now = 1000;
    SimulatedLink link;
};

SimulationSettings settingsFor(Scenario scenario, int linkLostMs = 5000, int trafficMs = 100)
{
    SimulationSettings settings;
    settings.scenario = scenario;
    settings.linkLostMs = linkLostMs;
    settings.trafficMs = trafficMs;
    return settings;
}

// "TX 02 30 07 00 35": start byte, command, sequence, payload length,
// payload, and a check byte that makes the XOR of all bytes zero.
bool isWellFormedFrame(const QString& line)
{
    if (!line.startsWith("TX ") && !line.startsWith("RX "))
        return false;
    const QByteArray bytes = QByteArray::fromHex(line.mid(3).toLatin1());
    if (bytes.size() < 5 || bytes.at(0) != 0x02 || quint8(bytes.at(3)) != bytes.size() - 5)
        return false;
    char check = 0;
    for (const char byte : bytes)
        check ^= byte;
    return check == 0;
}

quint8 sequenceOf(const QString& line)
{
    return quint8(QByteArray::fromHex(line.mid(3).toLatin1()).at(2));
}

} // namespace

class TestSimulatedLink : public QObject
{
    Q_OBJECT

private slots:
    void runnerBringUp_data();
    void runnerBringUp();
    void serialStateFollowsTheLink();
    void linkDropsAfterTheSetTime_data();
    void linkDropsAfterTheSetTime();
    void restartingTheLink_data();
    void restartingTheLink();
    void automaticRequestsOffStopTrafficAndData();
    void trafficOneFramePairPerPeriod_data();
    void trafficOneFramePairPerPeriod();
    void textsKeptUntilCleared_data();
    void textsKeptUntilCleared();
    void longSilenceKeepsRecentLinesAndCounts();
};

void TestSimulatedLink::runnerBringUp_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<int>("linkLostMs");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<QString>("state");

    QTest::newRow("healthy") << Scenario::Healthy << 5000 << "ttymxc2" << true << true << true
                             << "DC data valid";
    QTest::newRow("empty port name")
        << Scenario::Healthy << 5000 << "" << false << false << false << "closed";
    QTest::newRow("port never opens")
        << Scenario::PortNeverOpens << 5000 << "ttymxc2" << false << false << false << "closed";
    QTest::newRow("dc never answers") << Scenario::DcNeverAnswers << 5000 << "ttymxc2" << true
                                      << false << false << "auto requests running";
    QTest::newRow("data never valid") << Scenario::DataNeverValid << 5000 << "ttymxc2" << true
                                      << true << false << "auto requests running";
    QTest::newRow("link lost, later than the runner asks")
        << Scenario::LinkLost << 5000 << "ttymxc2" << true << true << true << "DC data valid";
    QTest::newRow("link lost before the runner asks")
        << Scenario::LinkLost << 500 << "ttymxc2" << true << true << false << "link lost";
}

// The runner's steps with its shortest waits.
void TestSimulatedLink::runnerBringUp()
{
    QFETCH(Scenario, scenario);
    QFETCH(int, linkLostMs);
    QFETCH(QString, portName);
    Rig rig(settingsFor(scenario, linkLostMs));

    rig.link.openSerial(5, "115200", portName);
    rig.after(RunnerOpenWait);
    QTEST(rig.link.isPortOpen(), "portOpen");

    rig.after(RunnerOpenWait);
    rig.link.requestTestResponse();
    rig.after(RunnerAnswerWait);
    QTEST(rig.link.testAnswered(), "answered");

    rig.link.autoRequest(true);
    rig.after(RunnerDataWait);
    QTEST(rig.link.dataValid(), "dataValid");
    QTEST(rig.link.serialState(), "state");
}

void TestSimulatedLink::serialStateFollowsTheLink()
{
    Rig rig;
    QCOMPARE(rig.link.serialState(), "closed");

    rig.link.openSerial(5, "115200", "ttymxc2");
    QCOMPARE(rig.link.serialState(), "opening");
    QVERIFY(!rig.link.isPortOpen());
    rig.after(SimulatedLink::PortOpenDelayMs);
    QCOMPARE(rig.link.serialState(), "open");

    rig.link.requestTestResponse();
    QVERIFY(!rig.link.testAnswered());
    rig.after(SimulatedLink::AnswerDelayMs);
    QCOMPARE(rig.link.serialState(), "DC answered");

    rig.link.autoRequest(true);
    QVERIFY(rig.link.isAutoRequestOn());
    QCOMPARE(rig.link.serialState(), "auto requests running");
    rig.after(SimulatedLink::DataValidDelayMs - 1);
    QVERIFY(!rig.link.dataValid());
    rig.after(1);
    QCOMPARE(rig.link.serialState(), "DC data valid");

    rig.link.closeSerial();
    QCOMPARE(rig.link.serialState(), "closed");
    QVERIFY(!rig.link.dataValid());
}

void TestSimulatedLink::linkDropsAfterTheSetTime_data()
{
    QTest::addColumn<int>("linkLostMs");
    QTest::newRow("default") << SimulationSettings().linkLostMs;
    QTest::newRow("set to 800 ms") << 800;
}

void TestSimulatedLink::linkDropsAfterTheSetTime()
{
    QFETCH(int, linkLostMs);
    Rig rig(settingsFor(Scenario::LinkLost, linkLostMs));
    rig.bringUp();

    rig.after(linkLostMs - 1);
    QVERIFY(rig.link.dataValid());
    rig.after(1);
    QVERIFY(!rig.link.dataValid());
    QCOMPARE(rig.link.serialState(), "link lost");
    QCOMPARE(rig.link.text(Text::DataState), "DC data not valid: link lost");

    // Requests go on, answers do not come.
    rig.link.clearText(Text::Traffic);
    rig.after(1000);
    const QStringList traffic = rig.lines(Text::Traffic);
    QCOMPARE(traffic.size(), 10);
    for (const QString& line : traffic)
        QVERIFY2(line.startsWith("TX"), qPrintable(line));
}

void TestSimulatedLink::restartingTheLink_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("opened again over the open port") << false;
    QTest::newRow("closed, then opened") << true;
}

void TestSimulatedLink::restartingTheLink()
{
    QFETCH(bool, closeFirst);
    Rig rig;
    rig.bringUp();

    if (closeFirst)
        rig.link.closeSerial();
    rig.link.openSerial(5, "115200", "ttymxc2");
    QVERIFY(!rig.link.isPortOpen());
    QVERIFY(!rig.link.dataValid());
    QVERIFY(!rig.link.testAnswered());
    rig.link.clearText(Text::Traffic);

    rig.after(SimulatedLink::PortOpenDelayMs - 1);
    QCOMPARE(rig.link.text(Text::Traffic), QString());
    rig.after(1);
    QVERIFY(rig.link.isPortOpen());
    // Automatic requests stayed on; the data count from the port's opening.
    rig.after(SimulatedLink::DataValidDelayMs - 1);
    QVERIFY(!rig.link.dataValid());
    rig.after(1);
    QVERIFY(rig.link.dataValid());
}

void TestSimulatedLink::automaticRequestsOffStopTrafficAndData()
{
    Rig rig;
    rig.bringUp();

    rig.link.autoRequest(false);
    QVERIFY(!rig.link.isAutoRequestOn());
    QVERIFY(!rig.link.dataValid());
    QCOMPARE(rig.link.serialState(), "DC answered");
    rig.link.clearText(Text::Traffic);
    rig.after(1000);
    QCOMPARE(rig.link.text(Text::Traffic), QString());

    rig.link.autoRequest(true);
    rig.after(SimulatedLink::DataValidDelayMs);
    QVERIFY(rig.link.dataValid());
}

void TestSimulatedLink::trafficOneFramePairPerPeriod_data()
{
    QTest::addColumn<int>("trafficMs");
    QTest::addColumn<int>("phaseMs");
    QTest::newRow("default") << SimulationSettings().trafficMs << 0;
    QTest::newRow("every 20 ms") << 20 << 0;
    QTest::newRow("every second") << 1000 << 0;
    QTest::newRow("half a period after automatic requests go on") << 100 << 50;
}

void TestSimulatedLink::trafficOneFramePairPerPeriod()
{
    QFETCH(int, trafficMs);
    QFETCH(int, phaseMs);
    SimulationSettings settings = settingsFor(Scenario::Healthy, 5000, trafficMs);
    settings.trafficPhaseMs = phaseMs;
    Rig rig(settings);
    rig.link.openSerial(5, "115200", "ttymxc2");
    rig.after(SimulatedLink::PortOpenDelayMs);
    rig.link.autoRequest(true);
    // The first cycle comes after the phase; it and what came before go.
    rig.after(phaseMs);
    rig.link.clearText(Text::Traffic);

    rig.after(5 * trafficMs - 1);
    QCOMPARE(rig.lines(Text::Traffic).size(), 8);
    rig.after(1);
    const QStringList traffic = rig.lines(Text::Traffic);
    QCOMPARE(traffic.size(), 10);
    for (int i = 0; i < traffic.size(); ++i) {
        QVERIFY2(isWellFormedFrame(traffic[i]), qPrintable(traffic[i]));
        QCOMPARE(traffic[i].left(2), i % 2 ? "RX" : "TX");
    }
    QVERIFY(sequenceOf(traffic[0]) != sequenceOf(traffic[2]));
    QCOMPARE(sequenceOf(traffic[0]), sequenceOf(traffic[1]));
}

void TestSimulatedLink::textsKeptUntilCleared_data()
{
    QTest::addColumn<Text>("which");
    QTest::newRow("traffic") << Text::Traffic;
    QTest::newRow("events") << Text::Events;
    QTest::newRow("handshake") << Text::Handshake;
    QTest::newRow("master") << Text::Master;
    QTest::newRow("result") << Text::Result;
    QTest::newRow("data state") << Text::DataState;
    QTest::newRow("datif") << Text::Datif;
}

void TestSimulatedLink::textsKeptUntilCleared()
{
    QFETCH(Text, which);
    Rig rig;
    rig.bringUp();
    rig.after(300);
    // Without automatic requests nothing new is written.
    rig.link.autoRequest(false);
    const auto snapshot = [&rig] {
        QStringList texts;
        for (int i = 0; i < int(Text::Count); ++i)
            texts << rig.link.text(Text(i));
        return texts;
    };
    const QStringList before = snapshot();
    QVERIFY2(before[int(which)].size() > 1, qPrintable(before[int(which)]));

    rig.after(10000);
    QCOMPARE(snapshot(), before);

    rig.link.clearText(which);
    QStringList expected = before;
    expected[int(which)].clear();
    QCOMPARE(snapshot(), expected);
    rig.after(10000);
    QCOMPARE(snapshot(), expected);
}

// A caller that stays away for a long time gets the latest lines and
// exact counts, without every cycle being written out.
void TestSimulatedLink::longSilenceKeepsRecentLinesAndCounts()
{
    Rig rig(settingsFor(Scenario::Healthy, 5000, 1));
    rig.link.openSerial(5, "115200", "ttymxc2");
    rig.after(SimulatedLink::PortOpenDelayMs);
    rig.link.autoRequest(true);

    constexpr qint64 silence = 1000000;
    rig.after(silence);
    const qint64 cycles = silence + 1;
    const QStringList traffic = rig.lines(Text::Traffic);
    QCOMPARE(traffic.size(), SimulatedLink::MaxPendingLines);
    QCOMPARE(sequenceOf(traffic.last()), quint8(cycles));
    QCOMPARE(
        rig.link.text(Text::Result), QString("result: %1 of %1 requests answered").arg(cycles));
    QVERIFY(rig.link.dataValid());
}

QTEST_APPLESS_MAIN(TestSimulatedLink)
#include "tst_simulated_link.moc"
