#include "simdc_plugin.h"

#include <QDebug>

using Text = SimulatedLink::Text;

namespace {

SimulationSettings announced(const SimulationSettings& settings)
{
    qDebug() << "simdc: simulated DC, scenario" << scenarioName(settings.scenario)
             << "traffic period" << settings.trafficMs << "ms";
    return settings;
}

} // namespace

SimdcPlugin::SimdcPlugin()
    : m_link(announced(simulationSettingsFromEnvironment()), [this] { return m_clock.elapsed(); })
{
    m_clock.start();
}

bool SimdcPlugin::dc_openSerial(int baudNumber, QString baudText, QString portName, uint8_t) const
{
    // On a board the journal is the only place to see which port was asked for.
    qDebug() << "simdc: opening" << portName << "at" << baudText << "baud";
    return m_link.openSerial(baudNumber, baudText, portName);
}

void SimdcPlugin::dc_closeSerial() const
{
    m_link.closeSerial();
}

bool SimdcPlugin::dc_isPortOpen() const
{
    return m_link.isPortOpen();
}

void SimdcPlugin::dc_autoRequest(bool on) const
{
    m_link.autoRequest(on);
}

bool SimdcPlugin::dc_isAutoRequestOn() const
{
    return m_link.isAutoRequestOn();
}

void SimdcPlugin::dc_requTestResponse() const
{
    m_link.requestTestResponse();
}

bool SimdcPlugin::dc_readAnswTestResponse() const
{
    return m_link.testAnswered();
}

QString SimdcPlugin::dc_getSerialState() const
{
    return m_link.serialState();
}

bool SimdcPlugin::sys_areDCdataValid() const
{
    return m_link.dataValid();
}

QString SimdcPlugin::dc_getTxt4RsDiagWin() const
{
    return m_link.text(Text::Traffic);
}

void SimdcPlugin::dc_clrTxt4RsDiagWin() const
{
    m_link.clearText(Text::Traffic);
}

QString SimdcPlugin::dc_get2ndTxt4RsDiagWin() const
{
    return m_link.text(Text::Events);
}

void SimdcPlugin::dc_clr2ndTxt4RsDiagWin() const
{
    m_link.clearText(Text::Events);
}

QString SimdcPlugin::dc_getTxt4HsStateLine() const
{
    return m_link.text(Text::Handshake);
}

void SimdcPlugin::dc_clrTxt4HsStateLine() const
{
    m_link.clearText(Text::Handshake);
}

QString SimdcPlugin::dc_getTxt4masterStateLine() const
{
    return m_link.text(Text::Master);
}

void SimdcPlugin::dc_clrTxt4masterStateLine() const
{
    m_link.clearText(Text::Master);
}

QString SimdcPlugin::dc_getTxt4resultStateLine() const
{
    return m_link.text(Text::Result);
}

void SimdcPlugin::dc_clrTxt4resultStateLine() const
{
    m_link.clearText(Text::Result);
}

QString SimdcPlugin::dc_getdataStateLine() const
{
    return m_link.text(Text::DataState);
}

void SimdcPlugin::dc_clrTxt4dataStateLine() const
{
    m_link.clearText(Text::DataState);
}

QString SimdcPlugin::dc_getdatifLine() const
{
    return m_link.text(Text::Datif);
}

void SimdcPlugin::dc_clrTxt4datifLine() const
{
    m_link.clearText(Text::Datif);
}
