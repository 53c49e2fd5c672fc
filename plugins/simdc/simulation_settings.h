// What the simulated DC does, chosen without rebuilding through the
// environment of the program that loads it:
//
//   SIMDC_SCENARIO     healthy (default)  port opens, DC answers, data valid
//                      port-never-opens   every opening fails
//                      dc-never-answers   port opens, the DC stays silent
//                      data-never-valid   the DC answers, its data never validate
//                      link-lost          as healthy, then the DC falls silent
//   SIMDC_LINK_LOST_MS how long the data stay valid in link-lost (default 5000)
//   SIMDC_TRAFFIC_MS   period of the automatic request cycle, one console
//                      traffic frame pair per cycle (default 100)
//   SIMDC_TRAFFIC_PHASE_MS  delay of the first cycle after automatic requests
//                      go on, below the period (default 0); lets a bench keep
//                      the cycle off the runner's tick
//
// Unknown or malformed values are reported with a warning and the default is
// used.
#ifndef SIMULATION_SETTINGS_H
#define SIMULATION_SETTINGS_H

#include <QString>

enum class Scenario { Healthy, PortNeverOpens, DcNeverAnswers, DataNeverValid, LinkLost };

struct SimulationSettings
{
    Scenario scenario = Scenario::Healthy;
    int linkLostMs = 5000;
    int trafficMs = 100;
    int trafficPhaseMs = 0;
};

QString scenarioName(Scenario scenario);

// Empty texts stand for unset variables.
SimulationSettings parseSimulationSettings(const QString& scenario, const QString& linkLostMs,
    const QString& trafficMs, const QString& trafficPhaseMs = QString());

SimulationSettings simulationSettingsFromEnvironment();

#endif
