// The step functions and the bring-up of the DC link: open the port, check
// it, ask the DC for a test answer, switch on automatic requests and wait for
// valid DC data. Any failure starts over, without limit.
#include "win01_com.h"

#include "datei.h"
#include "interfaces.h"
#include "port_settings.h"

#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QTimer>

namespace {

// Steps that act only once the step timer has run out.
bool waitsForTimer(uint8_t step)
{
    return step == 1 || step == 2 || step == 3 || step == 5;
}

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
    if (HWaccess && !(waitsForTimer(myStep) && myTO->isActive()))
        runStep();

    if (myNextStep != 0) {
        *nextScreen = myNextStep;
        myNextStep = 0;
    }
    return false;
}

void T_winComPort::goToStep(uint8_t step, int waitMs)
{
    myStep = step;
    myTO->start(waitMs);
}

void T_winComPort::restartAfter(const char* failure)
{
    qDebug() << failure;
    goToStep(6, 100);
}

void T_winComPort::runStep()
{
    switch (myStep) {
    case 0:
        openPort();
        goToStep(1, 100);
        break;
    case 1:
        if (HWaccess->dc_isPortOpen())
            goToStep(2, 100);
        else
            restartAfter("VimbroGui: port is still closed, restarting..");
        break;
    case 2:
        HWaccess->dc_requTestResponse();
        goToStep(3, 100);
        break;
    case 3:
        if (HWaccess->dc_readAnswTestResponse())
            goToStep(4, 100);
        else
            restartAfter("VimbroGui: got no answer from DC, retry..");
        break;
    case 4:
        HWaccess->dc_autoRequest(true);
        AutSendButton->setChecked(true);
        goToStep(5, 2000);
        break;
    case 5:
        if (HWaccess->sys_areDCdataValid()) {
            qDebug() << "VimbroGui: DC is connected";
            myStep = 7;
        } else {
            restartAfter("VimbroGui: auto request is not running, retry...");
        }
        break;
    case 6:
        goToStep(0, 100);
        break;
    default: // 7: the link is up, the steps are finished
        break;
    }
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
        HWaccess->dc_openSerial(portSettingsBaudNr, portSettingsBaudText, portSettingsDefaultPort, 1);
        return;
    }
    HWaccess->dc_openSerial(stored.baudNr, stored.baudText, stored.portName, 1);
    CB_portSel->setCurrentIndex(stored.selectorIndex);
    connectButton->setChecked(true);
}
