// Measures the cost of a program's ticks once it is in the state of interest:
// waits for a log line holding startLine (none: from the first tick), lets a
// few ticks settle, then counts the
// process's CPU time (all threads) over a number of ticks. Under callgrind
// (--instr-atstart=no) it switches instrumentation on for exactly that span,
// so the profile holds only connected ticks.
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
    int consoleChanges = 0; // edits of the console: traffic did reach it
    double cpuStartMs = 0;
    double wallStartMs = 0;
};

#endif // TICK_COST_H
