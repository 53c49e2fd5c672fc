#include "tick_cost.h"
#include "bench_clock.h"
#include "log_watch.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS
#endif

namespace {

double processCpuMs()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3 + ru.ru_stime.tv_sec * 1e3
        + ru.ru_stime.tv_usec / 1e3;
}

} // namespace

TickCost::TickCost(QTimer* tick, QPlainTextEdit* console, const QString& startLine, int settleTicks,
    int ticks, QObject* parent)
    : QObject(parent)
    , settleTicks(settleTicks)
    , ticks(ticks)
{
    connect(tick, &QTimer::timeout, this, &TickCost::onTick);
    QTextDocument* document = console->document();
    connect(document, &QTextDocument::contentsChange, this,
        [this, document](int position, int, int added) {
            if (counted < 0 || added == 0)
                return;
            // Emitted before the oldest blocks go, so both ends are there.
            const int lines = document->findBlock(position + added).blockNumber()
                - document->findBlock(position).blockNumber();
            consoleLines += lines;
            linesThisTick = linesThisTick || lines > 0;
        });
    if (startLine.isEmpty())
        started = true;
    else
        watchLogFor(startLine, [this] { started = true; });
}

void TickCost::onTick()
{
    if (!started)
        return;
    if (counted < 0) {
        if (settleTicks-- > 0)
            return;
        counted = 0;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        linesThisTick = false;
        cpuStartMs = processCpuMs();
        wallStartMs = benchMsSinceStart();
        return;
    }
    ticksWithLines += linesThisTick ? 1 : 0;
    linesThisTick = false;
    if (++counted < ticks)
        return;
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS;
    const double cpuMs = processCpuMs() - cpuStartMs;
    const double wallMs = benchMsSinceStart() - wallStartMs;
    benchMark("ticks", counted);
    benchMark("console_lines", consoleLines);
    benchMark("ticks_with_lines", ticksWithLines);
    benchMark("cpu_ms", cpuMs);
    benchMark("span_ms", wallMs);
    benchMark("cpu_per_tick_us", cpuMs * 1000 / counted);
    benchMark("core_pct", 100 * cpuMs / wallMs);
    QCoreApplication::quit();
}
