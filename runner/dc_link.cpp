/*
 * Brings the serial link to the DC up step by step, watches it afterwards and reopens it when the
 * data stop. Each runStep() call handles one row of stepTable and returns instead of sleeping, so
 * it has to be called repeatedly; the step timer measures the waits. The engineer's clicks act on
 * the hardware first and then go through clickTable, where the phase decides their effect. Both
 * paths share the step, the timer and the hold bits.
 */
#include "dc_link.h"

#include "interfaces.h"
#include "link_timing.h"
#include "port_choice_store.h"
#include "port_settings.h"

#include <QDebug>
#include <QTimer>
#include <iterator>

namespace {

// The hold a click sets or ends: Disconnect and Connect the link's own,
// "Automatic reading" off and on the automatic requests'.
uint8_t holdOf(DcLink::Click click)
{
    // Bit 1 is the closed link, bit 2 the switched-off requests, so both can be held at once:
    // Disconnect and then AutoOff give 3.
    return (click == DcLink::Disconnect || click == DcLink::Connect) ? 1 : 2;
}

QString holdText(uint8_t holds)
{
    // With both bits set the closed link is named. A value of 0 would give the second text, so
    // callers pass holds that are not 0.
    return (holds & holdOf(DcLink::Disconnect)) ? QStringLiteral("link closed at the screen")
                                                : QStringLiteral("automatic requests off at the screen");
}

// Whether row n of a step table is the row of step n.
template <class Row, std::size_t count> constexpr bool inStepOrder(const Row (&rows)[count])
{
    for (std::size_t n = 0; n < count; ++n)
        if (std::size_t(rows[n].step) != n)
            return false;
    return true;
}

} // namespace

// After step, wait, action and check come the outcomes for a passed and a failed check: next step,
// wait to start, status text, log text. A row without a check counts as passed, so its failed
// outcome stays empty.
constexpr DcLink::StepRow DcLink::stepTable[] = {
    { OpenPort, Wait::None, &DcLink::openPort, nullptr,
        { CheckPortOpen, stepWaitMs, "opening %1", nullptr }, {} },
    { CheckPortOpen, Wait::BeforeAction, nullptr, &DcLink::isPortOpen,
        { RequestTestAnswer, stepWaitMs, nullptr, nullptr },
        { Restart, stepWaitMs, nullptr, "VimbroGui: port is still closed, restarting.." } },
    { RequestTestAnswer, Wait::BeforeAction, &DcLink::requestTestAnswer, nullptr,
        { CheckTestAnswer, stepWaitMs, "waiting for the DC's answer", nullptr }, {} },
    { CheckTestAnswer, Wait::BeforeAction, nullptr, &DcLink::isTestAnswered,
        { SwitchOnAutoRequests, stepWaitMs, nullptr, nullptr },
        { Restart, stepWaitMs, nullptr, "VimbroGui: got no answer from DC, retry.." } },
    { SwitchOnAutoRequests, Wait::None, &DcLink::switchOnAutoRequests, nullptr,
        { CheckDcData, dataWaitMs, "waiting for DC data", nullptr }, {} },
    { CheckDcData, Wait::BeforeAction, nullptr, &DcLink::areDcDataValid,
        { Connected, 0, "DC connected", "VimbroGui: DC is connected" },
        { Restart, stepWaitMs, nullptr, "VimbroGui: auto request is not running, retry..." } },
    { Restart, Wait::None, nullptr, nullptr, { OpenPort, stepWaitMs, nullptr, nullptr }, {} },
    { Connected, Wait::None, nullptr, &DcLink::areDcDataValid, { Connected, 0, nullptr, nullptr },
        { DataMissing, dataWaitMs, nullptr, nullptr } },
    { DataMissing, Wait::BeforeFailure, nullptr, &DcLink::areDcDataValid,
        { Connected, 0, "DC connected", nullptr },
        { Restart, stepWaitMs, "DC data lost, reconnecting",
            "VimbroGui: DC data lost, restarting.." } },
    // No watch and no reconnect: the engineer's buttons end the hold.
    { OnHold, Wait::None, nullptr, nullptr, { OnHold, 0, nullptr, nullptr }, {} },
};

// Rows: the phase; columns: Disconnect, AutoOff, Connect, AutoOn.
constexpr DcLink::Verdict DcLink::clickTable[3][4] = {
    /* FirstBringUp */ { Verdict::Remember, Verdict::Remember, Verdict::Forget, Verdict::Forget },
    /* Running */ { Verdict::Hold, Verdict::Hold, Verdict::Watch, Verdict::Ignore },
    /* Held */ { Verdict::Hold, Verdict::Hold, Verdict::Release, Verdict::Release },
};

DcLink::DcLink(
    hwinf* hw, Step& step, QTimer* stepTimer, QObject* parent, PortChoiceStore* portChoices)
    : QObject(parent)
    , hw(hw)
    , step(step)
    , stepTimer(stepTimer)
    , portChoices(portChoices ? portChoices : new PortChoiceStore(this))
{
}

void DcLink::runStep()
{
    // The table is indexed by the step's number, so a misplaced row would run another step. OnHold
    // has to stay the last step, because the size check counts only up to it.
    static_assert(std::size(stepTable) == OnHold + 1, "one row per step");
    static_assert(inStepOrder(stepTable), "the rows in the order of the steps");
    const StepRow& row = stepTable[step];
    const bool waiting = stepTimer->isActive();
    // The previous outcome started this wait. The timer has to be single-shot: a repeating one
    // would stay active and stall these rows.
    if (row.wait == Wait::BeforeAction && waiting)
        return;
    if (row.action)
        (this->*row.action)();
    const bool passed = !row.check || (this->*row.check)();
    // Valid data end DataMissing at once, but a failed check counts only when the wait has run
    // out.
    if (!passed && row.wait == Wait::BeforeFailure && waiting)
        return;

    const Outcome& outcome = passed ? row.passed : row.failed;
    if (outcome.log)
        qDebug() << outcome.log;
    step = outcome.next;
    if (outcome.waitMs != 0)
        stepTimer->start(outcome.waitMs);
    if (outcome.status)
        report(QString::fromLatin1(outcome.status).replace("%1", lastOpenedPort));
    // everConnected stays set through later restarts, so clicks during those act at once instead
    // of being remembered.
    if (step == Connected && !everConnected) {
        everConnected = true;
        // The clicks of the first bring-up take effect now that it is through.
        if (holds != 0)
            putOnHold();
    }
}

void DcLink::connectAtScreen(const QString& portName)
{
    qDebug() << "winComPort opening serial with: " << portSettingsBaudNr << " "
             << QString(portSettingsBaudText) << " " << portName;
    // Opened before the click is judged, so that watch() already finds this port in
    // lastOpenedPort.
    openSerial(portSettingsBaudNr, QString::fromLatin1(portSettingsBaudText), portName);
    clicked(Connect);
}

void DcLink::disconnectAtScreen()
{
    hw->dc_closeSerial();
    clicked(Disconnect);
}

void DcLink::autoRequestsAtScreen(bool on)
{
    hw->dc_autoRequest(on);
    clicked(on ? AutoOn : AutoOff);
}

void DcLink::clicked(Click click)
{
    // OnHold is tested first because everConnected is also true then.
    const Phase phase = step == OnHold ? Held : everConnected ? Running : FirstBringUp;
    switch (clickTable[phase][click]) {
    case Verdict::Ignore:
        return;
    case Verdict::Remember:
        holds |= holdOf(click);
        return;
    case Verdict::Forget:
        holds &= ~holdOf(click);
        return;
    case Verdict::Hold:
        hold(click);
        return;
    case Verdict::Release:
        // Only the clicked kind of hold ends. From holds 3, Connect leaves 2 and the link stays on
        // hold with the other reason shown; AutoOn then leaves 0 and the watch starts.
        holds &= ~holdOf(click);
        if (holds != 0) {
            report(holdText(holds));
            return;
        }
        qDebug() << "VimbroGui: link back at the screen, watching the DC data";
        watch(click);
        return;
    case Verdict::Watch:
        watch(click);
        return;
    }
}

void DcLink::hold(Click click)
{
    holds |= holdOf(click);
    putOnHold();
}

void DcLink::putOnHold()
{
    const QString why = holdText(holds);
    if (step != OnHold)
        qDebug().noquote() << "VimbroGui:" << why + ", the link is not watched";
    step = OnHold;
    stepTimer->stop();
    report(why);
}

void DcLink::watch(Click click)
{
    // Starting in DataMissing, not OpenPort, keeps the port the engineer opened. Without valid
    // data within dataWaitMs, runStep() goes to Restart and the bring-up opens its own choice.
    step = DataMissing;
    stepTimer->start(dataWaitMs);
    // After Connect the status line names the port the engineer opened.
    report(click == Connect ? QStringLiteral("waiting for DC data from %1").arg(lastOpenedPort)
                            : QStringLiteral("waiting for DC data"));
}

void DcLink::report(const QString& state)
{
    emit stateChanged(QStringLiteral("%1 (attempt %2)").arg(state).arg(openAttempts));
}

void DcLink::openSerial(int baudNumber, const QString& baudText, const QString& portName)
{
    // Counts the bring-up's openings and the engineer's alike.
    ++openAttempts;
    lastOpenedPort = portName;
    hw->dc_openSerial(baudNumber, baudText, portName, 1);
}

void DcLink::openPort()
{
    // The bring-up's own opening, at the start and after every restart,
    // overrides the clicks before it.
    holds = 0;
    // The engineer's latest choice, the stored one, or the defaults.
    PortSettings settings;
    QString whyNot;
    const bool stored = portChoices->bringUpSettings(&settings, &whyNot);
    if (!stored) {
        if (!whyNot.isEmpty())
            qDebug().noquote() << "VimbroGui: port settings not used:" << whyNot;
        qDebug() << "VimbroGui: open serial with default values";
    }
    openSerial(settings.baudNr, settings.baudText, settings.portName);
    if (stored)
        emit storedPortOpened(settings.selectorIndex);
}

bool DcLink::isPortOpen()
{
    return hw->dc_isPortOpen();
}

void DcLink::requestTestAnswer()
{
    hw->dc_requTestResponse();
}

bool DcLink::isTestAnswered()
{
    return hw->dc_readAnswTestResponse();
}

void DcLink::switchOnAutoRequests()
{
    hw->dc_autoRequest(true);
    // Sent for the bring-up's own switch-on; a click does not send it.
    emit autoRequestsSwitchedOn();
}

bool DcLink::areDcDataValid()
{
    return hw->sys_areDCdataValid();
}
