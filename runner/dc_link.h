// The DC link of the serial connection screen: brings it up with no operator
// action (open the port, check it, ask the DC for a test answer, switch on
// automatic requests, wait for valid DC data), watches the data once it is
// up and starts over on any failure, without limit. The engineer's clicks at
// the screen are judged by the same link: once it has been up, Disconnect and
// "Automatic reading" off hold it in whatever step it is; during the first
// bring-up they are noted and hold it the moment it is up.
//
// The link works on the screen's own step state (its plug-in, step number and
// step timer) and does every plug-in call of the link; what it shows on the
// screen's buttons it asks for by signal.
#ifndef DC_LINK_H
#define DC_LINK_H

#include <QObject>
#include <QString>
#include <cstdint>

class PortChoiceStore;
class QTimer;
class hwinf;

class DcLink : public QObject
{
    Q_OBJECT

public:
    // The bring-up goes through 0 to 5 in this order and starts over through
    // 6; from 7 on the link is up and only watched.
    enum Step : uint8_t {
        OpenPort = 0,
        CheckPortOpen = 1,
        RequestTestAnswer = 2,
        CheckTestAnswer = 3,
        SwitchOnAutoRequests = 4,
        CheckDcData = 5,
        Restart = 6,
        Connected = 7,
        // Connected, but the DC data have been invalid since the step timer started.
        DataMissing = 8,
        // The engineer closed the link or switched automatic requests off.
        OnHold = 9,
    };
    // What the engineer can do to the link at the screen.
    enum Click : uint8_t {
        Disconnect,
        AutoOff,
        Connect,
        AutoOn,
    };

    // hw is not null. step and stepTimer are the screen's and outlive the link.
    // portChoices, the port record's owner, outlives the link too; without
    // one the link keeps its own on the record's usual file.
    DcLink(hwinf* hw, Step& step, QTimer* stepTimer, QObject* parent,
        PortChoiceStore* portChoices = nullptr);

    // One step, on a chain tick.
    void runStep();

    // The engineer's clicks: the plug-in call, then what it means for the link.
    void connectAtScreen(const QString& portName);
    void disconnectAtScreen();
    void autoRequestsAtScreen(bool on);

signals:
    // The link's state with the opening it belongs to: "DC connected (attempt 1)".
    void stateChanged(const QString& state);
    // The first step opened the stored port; the selector shows its index.
    void storedPortOpened(int selectorIndex);
    // The bring-up switched automatic requests on.
    void autoRequestsSwitchedOn();

private:
    // When a step may act or check, by the step timer.
    enum class Wait : uint8_t {
        None,
        // Acts only once the timer has run out.
        BeforeAction,
        // Checks on every tick; a failed check counts only once the timer has run out.
        BeforeFailure,
    };
    // What a step leads to: the next step, the wait it starts on the step
    // timer (0: none), the status line and the log line (null: none).
    struct Outcome
    {
        Step next;
        int waitMs;
        const char* status;
        const char* log;
    };
    // A step does its action, if any, then its check, if any: with no check
    // the step passes.
    struct StepRow
    {
        Step step;
        Wait wait;
        void (DcLink::*action)();
        bool (DcLink::*check)();
        Outcome passed;
        Outcome failed;
    };
    // Row n is step n (checked when compiling).
    static const StepRow stepTable[];

    // What a click does to the link, by the phase the link is in.
    enum class Verdict : uint8_t {
        // The link goes its way.
        Ignore,
        // Noted, the course unchanged: the link is held the moment it is up,
        // unless the bring-up opens the port again before that.
        Remember,
        // The noted click it undoes is forgotten.
        Forget,
        // The link stops where it is; nothing is reopened or switched on.
        Hold,
        // Ends the click's hold; once no hold is left, Watch.
        Release,
        // The DC data get the usual wait before the link starts over.
        Watch,
    };
    enum Phase : uint8_t {
        // From the start to the first "DC is connected": the clicks do not
        // change the course of the bring-up, they are remembered.
        FirstBringUp,
        // Up, or reconnecting after a loss.
        Running,
        Held,
    };
    static const Verdict clickTable[3][4];

    void openPort();
    bool isPortOpen();
    void requestTestAnswer();
    bool isTestAnswered();
    void switchOnAutoRequests();
    bool areDcDataValid();

    void openSerial(int baudNumber, const QString& baudText, const QString& portName);
    void clicked(Click click);
    void hold(Click click);
    void putOnHold();
    void watch(Click click);
    void report(const QString& state);

    hwinf* hw;
    Step& step;
    QTimer* stepTimer;
    PortChoiceStore* portChoices;
    // Port openings since start, the bring-up's and the engineer's.
    unsigned openAttempts = 0;
    QString lastOpenedPort;
    bool everConnected = false;
    // Bits of the clicks holding the link, or noted to hold it once it is up:
    // Disconnect, AutoOff.
    uint8_t holds = 0;
};

#endif // DC_LINK_H
