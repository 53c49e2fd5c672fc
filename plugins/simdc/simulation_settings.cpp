#include "simulation_settings.h"

#include <QDebug>
#include <array>
#include <utility>

namespace {

const std::array<std::pair<Scenario, const char*>, 5> scenarioNames { {
    { Scenario::Healthy, "healthy" },
    { Scenario::PortNeverOpens, "port-never-opens" },
    { Scenario::DcNeverAnswers, "dc-never-answers" },
    { Scenario::DataNeverValid, "data-never-valid" },
    { Scenario::LinkLost, "link-lost" },
} };

Scenario parseScenario(const QString& text)
{
    if (text.isEmpty())
        return Scenario::Healthy;
    for (const auto& [scenario, name] : scenarioNames) {
        if (text == QLatin1String(name))
            return scenario;
    }
    qWarning() << "simdc: unknown scenario" << text << "- using healthy";
    return Scenario::Healthy;
}

int parsePositiveMs(const char* variable, const QString& text, int fallback)
{
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value > 0)
        return value;
    qWarning() << "simdc:" << variable << "is not a positive number of ms:" << text << "- using"
               << fallback;
    return fallback;
}

int parsePhaseMs(const QString& text, int periodMs)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0 && value < periodMs)
        return value;
    qWarning() << "simdc: SIMDC_TRAFFIC_PHASE_MS is not a number of ms below the period:" << text
               << "- using 0";
    return 0;
}

} // namespace

QString scenarioName(Scenario scenario)
{
    for (const auto& [candidate, name] : scenarioNames) {
        if (candidate == scenario)
            return QLatin1String(name);
    }
    return {};
}

SimulationSettings parseSimulationSettings(const QString& scenario, const QString& linkLostMs,
    const QString& trafficMs, const QString& trafficPhaseMs)
{
    const SimulationSettings defaults;
    SimulationSettings settings;
    settings.scenario = parseScenario(scenario);
    settings.linkLostMs = parsePositiveMs("SIMDC_LINK_LOST_MS", linkLostMs, defaults.linkLostMs);
    settings.trafficMs = parsePositiveMs("SIMDC_TRAFFIC_MS", trafficMs, defaults.trafficMs);
    settings.trafficPhaseMs = parsePhaseMs(trafficPhaseMs, settings.trafficMs);
    return settings;
}

SimulationSettings simulationSettingsFromEnvironment()
{
    return parseSimulationSettings(qEnvironmentVariable("SIMDC_SCENARIO"),
        qEnvironmentVariable("SIMDC_LINK_LOST_MS"), qEnvironmentVariable("SIMDC_TRAFFIC_MS"),
        qEnvironmentVariable("SIMDC_TRAFFIC_PHASE_MS"));
}
