// Measures the cost of a program's ticks once it is in the state of interest:
// waits for a log line holding startLine (none: from the first tick), lets a
// few ticks settle, then counts the
// process's CPU time (all threads) over a number of ticks. Under callgrind
// (--instr-atstart=no) it switches instrumentation on for exactly that span,
// so the profile holds only connected ticks. It also counts the console's new
// lines, so that a cost can be given per update (a pair of traffic lines).
#ifndef TICK_COST_H
#define TICK_COST_H

#include <QObject>

class QPlainTextEdit;
class QTimer;

class TickCost : public QObject
{
    Q_OBJECT

public:
    TickCost(QTimer* tick, QPlainTextEdit* console, const QString& startLine, int settleTicks,
        int ticks, QObject* parent = nullptr);

private:
    void onTick();

    int settleTicks;
    int ticks;
    bool started = false;
    int counted = -1;
    // Lines the console gained and ticks that brought any: a tick carries
    // no, one or two traffic updates by a millisecond of timing.
    int consoleLines = 0;
    int ticksWithLines = 0;
    bool linesThisTick = false;
    double cpuStartMs = 0;
    double wallStartMs = 0;
};

#endif // TICK_COST_H
