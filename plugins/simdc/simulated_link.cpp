#include "simulated_link.h"

#include "dc_frames.h"

#include <algorithm>
#include <utility>

SimulatedLink::SimulatedLink(const SimulationSettings& settings, Clock clock)
    : m_settings(settings)
    , m_clock(std::move(clock))
{
}

bool SimulatedLink::openSerial(int baudNumber, const QString& baudText, const QString& portName)
{
    const qint64 now = advance();
    // Opening again restarts the link over whatever was open.
    resetLink();
    if (portName.isEmpty()) {
        setLine(Text::Handshake, QStringLiteral("port not open: no port name"));
        appendLine(Text::Events, QStringLiteral("cannot open a port without a name"));
        return false;
    }
    m_port = Port::Opening;
    m_openingSince = now;
    m_portName = portName;
    m_baudText = baudText;
    appendLine(Text::Events,
        QStringLiteral("opening %1 at %2 baud (setting %3)")
            .arg(portName, baudText)
            .arg(baudNumber));
    return true;
}

void SimulatedLink::closeSerial()
{
    advance();
    if (m_port == Port::Closed)
        return;
    if (m_dataValid)
        setLine(Text::DataState, QStringLiteral("DC data not valid: port closed"));
    resetLink();
    setLine(Text::Handshake, QStringLiteral("port closed"));
    appendLine(Text::Events, QStringLiteral("port %1 closed").arg(m_portName));
}

bool SimulatedLink::isPortOpen()
{
    advance();
    return m_port == Port::Open;
}

void SimulatedLink::autoRequest(bool on)
{
    const qint64 now = advance();
    if (on == m_autoOn)
        return;
    m_autoOn = on;
    appendLine(Text::Events,
        on ? QStringLiteral("automatic requests on") : QStringLiteral("automatic requests off"));
    if (on && m_port == Port::Open)
        startCycles(now);
    if (!on && m_dataValid) {
        m_dataValid = false;
        setLine(Text::DataState, QStringLiteral("DC data not valid: automatic requests off"));
    }
}

bool SimulatedLink::isAutoRequestOn()
{
    advance();
    return m_autoOn;
}

void SimulatedLink::requestTestResponse()
{
    const qint64 now = advance();
    m_testAnswered = false;
    if (m_port != Port::Open) {
        appendLine(Text::Events, QStringLiteral("test request not sent: port not open"));
        return;
    }
    m_testSequence = ++m_sequence;
    m_testRequestAt = now;
    appendLine(
        Text::Traffic, dcframes::sentLine(dcframes::frame(dcframes::TestRequest, m_testSequence)));
}

bool SimulatedLink::testAnswered()
{
    advance();
    return m_testAnswered;
}

bool SimulatedLink::dataValid()
{
    advance();
    return m_dataValid;
}

QString SimulatedLink::serialState()
{
    advance();
    switch (m_port) {
    case Port::Closed:
        return QStringLiteral("closed");
    case Port::Opening:
        return QStringLiteral("opening");
    case Port::Open:
        break;
    }
    if (m_linkLost)
        return QStringLiteral("link lost");
    if (m_dataValid)
        return QStringLiteral("DC data valid");
    if (m_autoOn)
        return QStringLiteral("auto requests running");
    if (m_testAnswered)
        return QStringLiteral("DC answered");
    return QStringLiteral("open");
}

QString SimulatedLink::text(Text which)
{
    advance();
    return m_texts[size_t(which)].join(QLatin1Char('\n'));
}

void SimulatedLink::clearText(Text which)
{
    advance();
    m_texts[size_t(which)].clear();
}

qint64 SimulatedLink::advance()
{
    const qint64 now = m_clock();
    for (;;) {
        std::optional<Due> due = nextStateEvent();
        // Cycles due at the same moment as a state event come after it.
        if (cyclesRunning() && (!due || m_nextCycleAt < due->at))
            due = Due { Event::Cycle, m_nextCycleAt };
        if (!due || due->at > now)
            return now;
        play(*due, now);
    }
}

std::optional<SimulatedLink::Due> SimulatedLink::nextStateEvent() const
{
    std::optional<Due> next;
    const auto consider = [&next](Event event, qint64 at) {
        if (!next || at < next->at)
            next = Due { event, at };
    };
    if (m_port == Port::Opening)
        consider(Event::PortOpening, m_openingSince + PortOpenDelayMs);
    if (m_testRequestAt)
        consider(Event::TestAnswer, *m_testRequestAt + AnswerDelayMs);
    if (dataCanBecomeValid())
        consider(Event::DataValid, m_cyclesSince + DataValidDelayMs);
    if (m_dataValid && m_settings.scenario == Scenario::LinkLost)
        consider(Event::LinkLost, m_dataValidSince + m_settings.linkLostMs);
    return next;
}

void SimulatedLink::play(const Due& due, qint64 now)
{
    switch (due.event) {
    case Event::PortOpening:
        finishOpening(due.at);
        break;
    case Event::TestAnswer:
        answerTestRequest();
        break;
    case Event::DataValid:
        makeDataValid(due.at);
        break;
    case Event::LinkLost:
        loseLink();
        break;
    case Event::Cycle:
        skipUnseenCycles(now);
        runCycle();
        break;
    }
}

void SimulatedLink::finishOpening(qint64 at)
{
    if (m_settings.scenario == Scenario::PortNeverOpens) {
        m_port = Port::Closed;
        setLine(Text::Handshake, QStringLiteral("port %1 not open").arg(m_portName));
        appendLine(Text::Events, QStringLiteral("cannot open %1: device busy").arg(m_portName));
        return;
    }
    m_port = Port::Open;
    setLine(Text::Handshake, QStringLiteral("port open %1 %2").arg(m_portName, m_baudText));
    appendLine(Text::Events, QStringLiteral("port %1 open").arg(m_portName));
    if (m_autoOn)
        startCycles(at);
}

void SimulatedLink::answerTestRequest()
{
    m_testRequestAt.reset();
    if (!dcAnswers()) {
        setLine(Text::Result, QStringLiteral("test request: no answer"));
        return;
    }
    m_testAnswered = true;
    appendLine(Text::Traffic,
        dcframes::receivedLine(dcframes::frame(dcframes::TestAnswer, m_testSequence, "DC42")));
    setLine(Text::Result, QStringLiteral("test request answered"));
}

void SimulatedLink::makeDataValid(qint64 at)
{
    m_dataValid = true;
    m_dataValidSince = at;
    setLine(Text::DataState, QStringLiteral("DC data valid"));
    appendLine(Text::Events, QStringLiteral("DC data valid"));
}

void SimulatedLink::loseLink()
{
    m_linkLost = true;
    m_dataValid = false;
    setLine(Text::DataState, QStringLiteral("DC data not valid: link lost"));
    appendLine(Text::Events, QStringLiteral("link lost: the DC stopped answering"));
}

// After a long silence only the cycles whose lines would be kept are written
// out; the others are counted. Up to the next state event the DC answers all
// of them or none.
void SimulatedLink::skipUnseenCycles(qint64 now)
{
    const std::optional<Due> next = nextStateEvent();
    const qint64 last = next ? std::min(now, next->at - 1) : now;
    const qint64 due = (last - m_nextCycleAt) / m_settings.trafficMs + 1;
    const qint64 shown = MaxPendingLines / 2;
    if (due <= shown)
        return;
    const qint64 skipped = due - shown;
    m_sequence = quint8(m_sequence + skipped);
    m_requests += quint64(skipped);
    if (dcAnswers())
        m_answers += quint64(skipped);
    m_nextCycleAt += skipped * m_settings.trafficMs;
}

void SimulatedLink::runCycle()
{
    const quint8 sequence = ++m_sequence;
    ++m_requests;
    m_nextCycleAt += m_settings.trafficMs;
    appendLine(Text::Traffic, dcframes::sentLine(dcframes::frame(dcframes::DataRequest, sequence)));
    if (!dcAnswers()) {
        setLine(Text::Master, QStringLiteral("receive: no answer to frame %1").arg(sequence));
    } else {
        ++m_answers;
        const bool ready = m_settings.scenario != Scenario::DataNeverValid;
        const QByteArray payload
            = ready ? dcframes::dataPayload(sequence) : QByteArray(1, char(dcframes::NotReady));
        appendLine(Text::Traffic,
            dcframes::receivedLine(dcframes::frame(dcframes::DataAnswer, sequence, payload)));
        setLine(Text::Master,
            ready ? QStringLiteral("receive: frame %1 ok").arg(sequence)
                  : QStringLiteral("receive: frame %1 not ready").arg(sequence));
    }
    setLine(Text::Result,
        QStringLiteral("result: %1 of %2 requests answered").arg(m_answers).arg(m_requests));
    if (m_dataValid)
        setLine(Text::Datif, QStringLiteral("datif: state ok, doors closed, 31 C, 24.0 V"));
}

void SimulatedLink::startCycles(qint64 at)
{
    m_cyclesSince = at;
    m_nextCycleAt = at + m_settings.trafficPhaseMs;
}

void SimulatedLink::resetLink()
{
    m_port = Port::Closed;
    m_testRequestAt.reset();
    m_testAnswered = false;
    m_dataValid = false;
    m_linkLost = false;
}

bool SimulatedLink::cyclesRunning() const
{
    return m_port == Port::Open && m_autoOn;
}

bool SimulatedLink::dcAnswers() const
{
    return m_port == Port::Open && m_settings.scenario != Scenario::DcNeverAnswers && !m_linkLost;
}

bool SimulatedLink::dataCanBecomeValid() const
{
    const bool scenarioDelivers
        = m_settings.scenario == Scenario::Healthy || m_settings.scenario == Scenario::LinkLost;
    return scenarioDelivers && cyclesRunning() && !m_dataValid && !m_linkLost;
}

void SimulatedLink::appendLine(Text which, const QString& line)
{
    QStringList& lines = m_texts[size_t(which)];
    lines.append(line);
    if (lines.size() > MaxPendingLines)
        lines.removeFirst();
}

void SimulatedLink::setLine(Text which, const QString& line)
{
    m_texts[size_t(which)] = QStringList { line };
}
