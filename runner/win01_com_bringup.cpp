// The step functions and the bring-up of the DC link: open the port, check
// it, ask the DC for a test answer, switch on automatic requests and wait for
// valid DC data. Any failure, and DC data lost later on, start over, without
// limit.
#include "win01_com.h"

#include "datei.h"
#include "interfaces.h"
#include "port_settings.h"
#include "supervision.h"

#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QTimer>

namespace {

const int stepWaitMs = 100;
// How long the DC data may stay invalid, after automatic requests were
// switched on and after the link was up.
const int dataWaitMs = 2000;

} // namespace

bool T_winComPort::work_ini(uint16_t* nextScreen, uint8_t* useNavi)
{
    *nextScreen = 0;
    *useNavi = 0x2A; // forward, home and back buttons grey and disabled
    return false;
}

bool T_winComPort::working(uint16_t* nextScreen, uint8_t* useNavi)
{
    updateGui();
    *nextScreen = 0;
    *useNavi = 0;

    // Without a plug-in there is no link to bring up.
    if (HWaccess && !(stepWaitsForTimer() && myTO->isActive()))
        runStep();

    if (myNextStep != 0) {
        *nextScreen = myNextStep;
        myNextStep = 0;
    }
    return false;
}

// Steps that act only once the step timer has run out.
bool T_winComPort::stepWaitsForTimer() const
{
    switch (Step(myStep)) {
    case CheckPortOpen:
    case RequestTestAnswer:
    case CheckTestAnswer:
    case CheckDcData:
        return true;
    default:
        return false;
    }
}

void T_winComPort::goToStep(Step step, int waitMs)
{
    myStep = step;
    myTO->start(waitMs);
}

void T_winComPort::restartAfter(const char* failure)
{
    qDebug() << failure;
    goToStep(Restart, stepWaitMs);
}

void T_winComPort::reportLink(const QString& state) const
{
    supervision_status(QStringLiteral("%1 (attempt %2)").arg(state).arg(openAttempts));
}

void T_winComPort::runStep()
{
    switch (Step(myStep)) {
    case OpenPort:
        openPort();
        goToStep(CheckPortOpen, stepWaitMs);
        break;
    case CheckPortOpen:
        if (HWaccess->dc_isPortOpen())
            goToStep(RequestTestAnswer, stepWaitMs);
        else
            restartAfter("VimbroGui: port is still closed, restarting..");
        break;
    case RequestTestAnswer:
        HWaccess->dc_requTestResponse();
        reportLink(QStringLiteral("waiting for the DC's answer"));
        goToStep(CheckTestAnswer, stepWaitMs);
        break;
    case CheckTestAnswer:
        if (HWaccess->dc_readAnswTestResponse())
            goToStep(SwitchOnAutoRequests, stepWaitMs);
        else
            restartAfter("VimbroGui: got no answer from DC, retry..");
        break;
    case SwitchOnAutoRequests:
        HWaccess->dc_autoRequest(true);
        AutSendButton->setChecked(true);
        reportLink(QStringLiteral("waiting for DC data"));
        goToStep(CheckDcData, dataWaitMs);
        break;
    case CheckDcData:
        if (HWaccess->sys_areDCdataValid()) {
            qDebug() << "VimbroGui: DC is connected";
            reportLink(QStringLiteral("DC connected"));
            myStep = Connected;
        } else {
            restartAfter("VimbroGui: auto request is not running, retry...");
        }
        break;
    case Restart:
        goToStep(OpenPort, stepWaitMs);
        break;
    case Connected:
        // The link is up: only the DC data are watched.
        if (!HWaccess->sys_areDCdataValid())
            goToStep(DataMissing, dataWaitMs);
        break;
    case DataMissing:
        if (HWaccess->sys_areDCdataValid()) {
            myTO->stop();
            myStep = Connected;
        } else if (!myTO->isActive()) {
            reportLink(QStringLiteral("DC data lost, reconnecting"));
            restartAfter("VimbroGui: DC data lost, restarting..");
        }
        break;
    }
}

void T_winComPort::openSerialAttempt(
    int baudNumber, const QString& baudText, const QString& portName)
{
    ++openAttempts;
    reportLink(QStringLiteral("opening %1").arg(portName));
    HWaccess->dc_openSerial(baudNumber, baudText, portName, 1);
}

void T_winComPort::openPort()
{
    // An empty text: no file, an empty one, or none worth reading (logged).
    const QByteArray record = datei_readSmallFile(portSettingsFileName, portSettingsMaxFileSize);
    PortSettings stored;
    QString whyNot;
    if (record.isEmpty() || !portSettings_fromRecord(record, &stored, &whyNot)) {
        if (!whyNot.isEmpty())
            qDebug().noquote() << "VimbroGui: port settings not used:" << whyNot;
        qDebug() << "VimbroGui: open serial with default values";
        openSerialAttempt(portSettingsBaudNr, portSettingsBaudText, portSettingsDefaultPort);
        return;
    }
    openSerialAttempt(stored.baudNr, stored.baudText, stored.portName);
    CB_portSel->setCurrentIndex(stored.selectorIndex);
    connectButton->setChecked(true);
}
