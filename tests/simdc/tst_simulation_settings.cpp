#include "simulation_settings.h"

#include <QtTest>

Q_DECLARE_METATYPE(Scenario)

class TestSimulationSettings : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestSimulationSettings::parse_data()
{
    QTest::addColumn<QString>("scenarioText");
    QTest::addColumn<QString>("linkLostText");
    QTest::addColumn<QString>("trafficText");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<int>("linkLostMs");
    QTest::addColumn<int>("trafficMs");
    QTest::addColumn<QString>("phaseText");
    QTest::addColumn<int>("trafficPhaseMs");

    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "" << Scenario::Healthy << 5000 << 100 << "" << 0;
    QTest::newRow("healthy") << "healthy"
                             << ""
                             << ""
                             << "" << Scenario::Healthy << 5000 << 100 << "" << 0;
    QTest::newRow("port never opens") << "port-never-opens"
                                      << ""
                                      << ""
                                      << "" << Scenario::PortNeverOpens << 5000 << 100 << "" << 0;
    QTest::newRow("dc never answers") << "dc-never-answers"
                                      << ""
                                      << ""
                                      << "" << Scenario::DcNeverAnswers << 5000 << 100 << "" << 0;
    QTest::newRow("data never valid") << "data-never-valid"
                                      << ""
                                      << ""
                                      << "" << Scenario::DataNeverValid << 5000 << 100 << "" << 0;
    QTest::newRow("link lost, timings set") << "link-lost"
                                            << "2500"
                                            << "20"
                                            << "" << Scenario::LinkLost << 2500 << 20 << "" << 0;
    QTest::newRow("unknown scenario") << "flaky"
                                      << ""
                                      << ""
                                      << R"(simdc: unknown scenario "flaky" - using healthy)"
                                      << Scenario::Healthy << 5000 << 100 << "" << 0;
    QTest::newRow("scenario in other case")
        << "Healthy"
        << ""
        << ""
        << R"(simdc: unknown scenario "Healthy" - using healthy)" << Scenario::Healthy << 5000
        << 100 << "" << 0;
    QTest::newRow("traffic period not a number")
        << ""
        << ""
        << "fast"
        << R"(simdc: SIMDC_TRAFFIC_MS is not a positive number of ms: "fast" - using 100)"
        << Scenario::Healthy << 5000 << 100 << "" << 0;
    QTest::newRow("traffic period zero")
        << ""
        << ""
        << "0"
        << R"(simdc: SIMDC_TRAFFIC_MS is not a positive number of ms: "0" - using 100)"
        << Scenario::Healthy << 5000 << 100 << "" << 0;
    QTest::newRow("link lost negative")
        << "link-lost"
        << "-1"
        << ""
        << R"(simdc: SIMDC_LINK_LOST_MS is not a positive number of ms: "-1" - using 5000)"
        << Scenario::LinkLost << 5000 << 100 << "" << 0;
    QTest::newRow("traffic half a period off the tick")
        << ""
        << ""
        << "20"
        << "" << Scenario::Healthy << 5000 << 20 << "10" << 10;
    QTest::newRow("phase of a whole period")
        << ""
        << ""
        << ""
        << R"(simdc: SIMDC_TRAFFIC_PHASE_MS is not a number of ms below the period: "100" - using 0)"
        << Scenario::Healthy << 5000 << 100 << "100" << 0;
    QTest::newRow("phase negative")
        << ""
        << ""
        << ""
        << R"(simdc: SIMDC_TRAFFIC_PHASE_MS is not a number of ms below the period: "-1" - using 0)"
        << Scenario::Healthy << 5000 << 100 << "-1" << 0;
}

void TestSimulationSettings::parse()
{
    QFETCH(QString, scenarioText);
    QFETCH(QString, linkLostText);
    QFETCH(QString, trafficText);
    QFETCH(QString, warning);
    QFETCH(QString, phaseText);

    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    const SimulationSettings settings
        = parseSimulationSettings(scenarioText, linkLostText, trafficText, phaseText);

    QTEST(settings.scenario, "scenario");
    QTEST(settings.linkLostMs, "linkLostMs");
    QTEST(settings.trafficMs, "trafficMs");
    QTEST(settings.trafficPhaseMs, "trafficPhaseMs");
}

QTEST_APPLESS_MAIN(TestSimulationSettings)
#include "tst_simulation_settings.moc"
