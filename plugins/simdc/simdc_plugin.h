// The simulated DC as a hardware-access plug-in: the operations the runners
// call go to a SimulatedLink timed by a monotonic clock; all others keep the
// neutral do-nothing bodies. Its controls are the environment variables of
// simulation_settings.h.
#ifndef SIMDC_PLUGIN_H
#define SIMDC_PLUGIN_H

#include "hwinf_neutral.h"
#include "simulated_link.h"

#include <QElapsedTimer>
#include <QObject>

class SimdcPlugin : public QObject, public NeutralHwinf
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HWINF_iid)
    Q_INTERFACES(hwinf)

public:
    SimdcPlugin();

    bool dc_openSerial(
        int baudNumber, QString baudText, QString portName, uint8_t connect) const override;
    void dc_closeSerial() const override;
    bool dc_isPortOpen() const override;
    void dc_autoRequest(bool on) const override;
    bool dc_isAutoRequestOn() const override;
    void dc_requTestResponse() const override;
    bool dc_readAnswTestResponse() const override;
    QString dc_getSerialState() const override;
    bool sys_areDCdataValid() const override;

    QString dc_getTxt4RsDiagWin() const override;
    void dc_clrTxt4RsDiagWin() const override;
    QString dc_get2ndTxt4RsDiagWin() const override;
    void dc_clr2ndTxt4RsDiagWin() const override;
    QString dc_getTxt4HsStateLine() const override;
    void dc_clrTxt4HsStateLine() const override;
    QString dc_getTxt4masterStateLine() const override;
    void dc_clrTxt4masterStateLine() const override;
    QString dc_getTxt4resultStateLine() const override;
    void dc_clrTxt4resultStateLine() const override;
    QString dc_getdataStateLine() const override;
    void dc_clrTxt4dataStateLine() const override;
    QString dc_getdatifLine() const override;
    void dc_clrTxt4datifLine() const override;

private:
    QElapsedTimer m_clock;
    // The contract's operations are const, yet every call moves the link on.
    mutable SimulatedLink m_link;
};

#endif
