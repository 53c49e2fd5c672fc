// The serial link to a simulated DC, as a small state machine that moves on
// lazily: every call first plays the events due by the injected clock, so no
// timer or thread is needed and tests can drive time by hand.
//
// Healthy course: openSerial -> port open after PortOpenDelayMs; a test
// request -> answer after AnswerDelayMs; automatic requests on an open port ->
// one data request per traffic period and valid data after DataValidDelayMs.
// The scenario of SimulationSettings breaks one of these steps.
#ifndef SIMULATED_LINK_H
#define SIMULATED_LINK_H

#include "simulation_settings.h"

#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class SimulatedLink
{
public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    // The diagnostic texts; Traffic and Events gather lines until cleared, the
    // others hold their latest line until cleared.
    enum class Text { Traffic, Events, Handshake, Master, Result, DataState, Datif, Count };

    // Each well inside the wait the runner allows before it asks.
    static constexpr qint64 PortOpenDelayMs = 30;
    static constexpr qint64 AnswerDelayMs = 45;
    static constexpr qint64 DataValidDelayMs = 1200;
    // Gathered lines kept per text when nobody clears it.
    static constexpr int MaxPendingLines = 200;

    SimulatedLink(const SimulationSettings& settings, Clock clock);

    bool openSerial(int baudNumber, const QString& baudText, const QString& portName);
    void closeSerial();
    bool isPortOpen();
    void autoRequest(bool on);
    bool isAutoRequestOn();
    void requestTestResponse();
    bool testAnswered();
    bool dataValid();
    QString serialState();
    QString text(Text which);
    void clearText(Text which);

private:
    enum class Port { Closed, Opening, Open };
    // In the order events due at the same moment are played.
    enum class Event { PortOpening, TestAnswer, DataValid, LinkLost, Cycle };
    struct Due
    {
        Event event;
        qint64 at;
    };

    // Plays the events due by now and returns now.
    qint64 advance();
    std::optional<Due> nextStateEvent() const;
    void play(const Due& due, qint64 now);
    void finishOpening(qint64 at);
    void answerTestRequest();
    void makeDataValid(qint64 at);
    void loseLink();
    void skipUnseenCycles(qint64 now);
    void runCycle();
    void startCycles(qint64 at);
    void resetLink();
    bool cyclesRunning() const;
    bool dcAnswers() const;
    bool dataCanBecomeValid() const;
    void appendLine(Text which, const QString& line);
    void setLine(Text which, const QString& line);

    SimulationSettings m_settings;
    Clock m_clock;

    Port m_port = Port::Closed;
    qint64 m_openingSince = 0;
    QString m_portName;
    QString m_baudText;

    bool m_autoOn = false;
    qint64 m_cyclesSince = 0;
    qint64 m_nextCycleAt = 0;
    quint8 m_sequence = 0;
    quint64 m_requests = 0;
    quint64 m_answers = 0;

    std::optional<qint64> m_testRequestAt;
    quint8 m_testSequence = 0;
    bool m_testAnswered = false;

    bool m_dataValid = false;
    qint64 m_dataValidSince = 0;
    bool m_linkLost = false;

    std::array<QStringList, size_t(Text::Count)> m_texts;
};

#endif
