// The step functions the screen chain calls on its ticks: each tick of
// `working` refreshes the status lines and has the DC link (dc_link.*) run
// one step of its own.
#include "win01_com.h"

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
    if (myLink)
        myLink->runStep();

    if (myNextStep != 0) {
        *nextScreen = myNextStep;
        myNextStep = 0;
    }
    return false;
}
