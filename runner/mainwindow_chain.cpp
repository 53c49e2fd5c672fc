// The screen chain: every tick runs one step of the current screen, makes a
// switch the screen asked for on the tick before, and applies the navigation
// byte the screen returns.
#include "mainwindow.h"

#include "link_timing.h"
#include "service_notifier.h"
#include "win01_com.h"

#include <QDebug>
#include <QTimer>

namespace {

const int vendingTimeoutMs = 30000;

} // namespace

static uint16_t chainCurrentStep = 0;
static uint16_t chainNextStep = 0;
static bool chain_stepIni = false;

void MainWindow::startChainTimers()
{
    timerChainCtrl = new QTimer(this);
    timerChainCtrl->setObjectName(QStringLiteral("timerChainCtrl"));
    connect(timerChainCtrl, SIGNAL(timeout()), this, SLOT(chainControl()));
    timerChainCtrl->setSingleShot(false);
    timerChainCtrl->start(chainTickMs);

    timerVendingTimeout = new QTimer(this);
    timerVendingTimeout->setObjectName(QStringLiteral("timerVendingTimeout"));
    connect(timerVendingTimeout, SIGNAL(timeout()), this, SLOT(vendingTimeout()));
    timerVendingTimeout->setSingleShot(true);
    timerVendingTimeout->start(vendingTimeoutMs);
}

void MainWindow::chainIni()
{
    chainCurrentStep = 1;
    chainNextStep = 1;
    switchScreen(1);
    chain_stepIni = true;
}

void MainWindow::chainControl()
{
    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    bool busy = false;

    if (chainCurrentStep != chainNextStep) {
        if (chainNextStep != 1) {
            timerVendingTimeout->stop();
            timerVendingTimeout->start(vendingTimeoutMs);
        }
        chainCurrentStep = chainNextStep;
        switchScreen(chainCurrentStep);
        chain_stepIni = true;
    }

    if (chainCurrentStep == 1) {
        if (chain_stepIni)
            busy = myFenster01->work_ini(&nextScreen, &useNavi);
        else
            busy = myFenster01->working(&nextScreen, &useNavi);
    } else {
        qDebug() << "error main chain control, wrong step (" << chainCurrentStep << ") selected";
    }

    if (chain_stepIni) {
        chain_stepIni = false;
        switchScreen(chainCurrentStep);
    }
    if (nextScreen != 0)
        chainNextStep = nextScreen;
    if (useNavi != 0)
        enableNaviButtons(useNavi);
    if (busy)
        timerVendingTimeout->start();
    notifier->pingWatchdog();
}

void MainWindow::vendingTimeout()
{
    timerVendingTimeout->stop();
}
