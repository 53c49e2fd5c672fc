// The step functions and the DC link: open the port, check it, ask the DC for
// a test answer, switch on automatic requests and wait for valid DC data; then
// watch the data. Any failure, and DC data lost later on, start over, without
// limit; only the engineer at the screen can put the link on hold.
#include "win01_com.h"

#include "datei.h"
#include "interfaces.h"
#include "port_settings.h"
#include "service_notifier.h"

#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QTimer>
#include <iterator>

namespace {

const int stepWaitMs = 100;
// How long the DC data may stay invalid, after automatic requests were
// switched on and after the link was up.
const int dataWaitMs = 2000;

// When a step may act on the step timer.
enum class Wait : uint8_t {
    None,
    // Acts only once the timer has run out.
    BeforeAction,
    // Checks on every tick; a failed check counts only once the timer has run out.
    BeforeFailure,
};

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
    if (HWaccess)
        runStep();

    if (myNextStep != 0) {
        *nextScreen = myNextStep;
        myNextStep = 0;
    }
    return false;
}

void T_winComPort::runStep()
{
    // What a step's check leads to: the next step, the wait it starts on the
    // step timer (0: none), the status line and the log line (null: none).
    struct Outcome
    {
        Step next;
        int waitMs;
        const char* status;
        const char* log;
    };
    struct Row
    {
        Step step;
        Wait wait;
        bool (*check)(T_winComPort&); // null: nothing to do, the step passes
        Outcome passed;
        Outcome failed;
    };
    constexpr auto dcDataValid = [](T_winComPort& s) { return s.HWaccess->sys_areDCdataValid(); };
    static constexpr Row rows[] = {
        { OpenPort, Wait::None, [](T_winComPort& s) { return s.openPort(); },
            { CheckPortOpen, stepWaitMs, "opening %1", nullptr }, {} },
        { CheckPortOpen, Wait::BeforeAction,
            [](T_winComPort& s) { return s.HWaccess->dc_isPortOpen(); },
            { RequestTestAnswer, stepWaitMs, nullptr, nullptr },
            { Restart, stepWaitMs, nullptr, "VimbroGui: port is still closed, restarting.." } },
        { RequestTestAnswer, Wait::BeforeAction,
            [](T_winComPort& s) {
                s.HWaccess->dc_requTestResponse();
                return true;
            },
            { CheckTestAnswer, stepWaitMs, "waiting for the DC's answer", nullptr }, {} },
        { CheckTestAnswer, Wait::BeforeAction,
            [](T_winComPort& s) { return s.HWaccess->dc_readAnswTestResponse(); },
            { SwitchOnAutoRequests, stepWaitMs, nullptr, nullptr },
            { Restart, stepWaitMs, nullptr, "VimbroGui: got no answer from DC, retry.." } },
        { SwitchOnAutoRequests, Wait::None,
            [](T_winComPort& s) {
                s.HWaccess->dc_autoRequest(true);
                s.AutSendButton->setChecked(true);
                return true;
            },
            { CheckDcData, dataWaitMs, "waiting for DC data", nullptr }, {} },
        { CheckDcData, Wait::BeforeAction, dcDataValid,
            { Connected, 0, "DC connected", "VimbroGui: DC is connected" },
            { Restart, stepWaitMs, nullptr, "VimbroGui: auto request is not running, retry..." } },
        { Restart, Wait::None, nullptr, { OpenPort, stepWaitMs, nullptr, nullptr }, {} },
        { Connected, Wait::None, dcDataValid, { Connected, 0, nullptr, nullptr },
            { DataMissing, dataWaitMs, nullptr, nullptr } },
        { DataMissing, Wait::BeforeFailure, dcDataValid, { Connected, 0, "DC connected", nullptr },
            { Restart, stepWaitMs, "DC data lost, reconnecting",
                "VimbroGui: DC data lost, restarting.." } },
        // No watch and no reconnect: the engineer's buttons end the hold.
        { OnHold, Wait::None, nullptr, { OnHold, 0, nullptr, nullptr }, {} },
    };
    static_assert(
        [] {
            for (size_t i = 0; i < std::size(rows); ++i)
                if (rows[i].step != i)
                    return false;
            return true;
        }(),
        "one row per step, in step order");

    const Row& row = rows[myStep];
    const bool waiting = myTO->isActive();
    if (row.wait == Wait::BeforeAction && waiting)
        return;
    const bool passed = !row.check || row.check(*this);
    if (!passed && row.wait == Wait::BeforeFailure && waiting)
        return;

    const Outcome& outcome = passed ? row.passed : row.failed;
    if (outcome.log)
        qDebug() << outcome.log;
    myStep = outcome.next;
    if (outcome.waitMs != 0)
        myTO->start(outcome.waitMs);
    if (outcome.status)
        reportLink(QString::fromLatin1(outcome.status).replace("%1", openedPort));
}

// The engineer's Disconnect and automatic reading off, once the link is up,
// put it on hold: nothing is watched and nothing reopened behind the
// engineer's back. Connect and automatic reading on end the hold; the DC then
// gets the usual time for valid data before the link starts over. During the
// bring-up the buttons do not change its course.
void T_winComPort::setScreenHold(ScreenHold hold, bool on, const QString& resumeStatus)
{
    if (myStep < Connected)
        return;
    screenHolds = on ? (screenHolds | hold) : (screenHolds & ~hold);
    if (screenHolds != 0) {
        const QString why = (screenHolds & LinkClosedAtScreen)
            ? QStringLiteral("link closed at the screen")
            : QStringLiteral("automatic requests off at the screen");
        if (myStep != OnHold)
            qDebug().noquote() << "VimbroGui:" << why + ", the link is not watched";
        myStep = OnHold;
        myTO->stop();
        reportLink(why);
    } else if (myStep == OnHold) {
        qDebug() << "VimbroGui: link back at the screen, watching the DC data";
        watchDataAgain(resumeStatus);
    }
}

void T_winComPort::watchDataAgain(const QString& status)
{
    myStep = DataMissing;
    myTO->start(dataWaitMs);
    reportLink(status);
}

void T_winComPort::setServiceNotifier(ServiceNotifier* notifier)
{
    serviceNotifier = notifier;
}

void T_winComPort::reportLink(const QString& state)
{
    if (serviceNotifier)
        serviceNotifier->setStatus(QStringLiteral("%1 (attempt %2)").arg(state).arg(openAttempts));
}

void T_winComPort::openSerialAttempt(
    int baudNumber, const QString& baudText, const QString& portName)
{
    ++openAttempts;
    openedPort = portName;
    HWaccess->dc_openSerial(baudNumber, baudText, portName, 1);
}

bool T_winComPort::openPort()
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
        return true;
    }
    openSerialAttempt(stored.baudNr, stored.baudText, stored.portName);
    CB_portSel->setCurrentIndex(stored.selectorIndex);
    connectButton->setChecked(true);
    return true;
}
