// Measures the cost of the chain's ticks once the DC link is up: waits for
// the "DC is connected" log line, lets a few ticks settle, then counts the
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
    TickCost(QTimer* tick, QPlainTextEdit* console, int settleTicks, int ticks,
        QObject* parent = nullptr);

private:
    void onTick();

    int settleTicks;
    int ticks;
    bool connected = false;
    int counted = -1;
    int consoleChanges = 0; // two per appended text: the text, then its line feed
    double cpuStartMs = 0;
    double wallStartMs = 0;
};

#endif // TICK_COST_H
