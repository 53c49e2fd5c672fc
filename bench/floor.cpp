// floor: the earliest moment the specified timers allow "DC is connected",
// found by playing the chain and the bring-up steps against ideal timers
// and printed with its derivation, tick by tick.
//
// Model: the chain timer starts at t = 0 and ticks every 100 ms. Tick 1 runs
// work_ini; from tick 2 on each tick runs one step. A step that waits runs
// only on a tick at which the single-shot step timer is no longer active. A
// step timer is started inside a tick, so a little after the tick's moment
// (by "epsilon", the tick's own work) and it runs out that much after a tick
// of the grid: a 100 ms wait therefore outlives the next tick. The constructor
// starts the step timer with 2000 ms, which step 0 ignores. The simulated DC
// answers well inside each wait, so only the timers count.
#include <cstdio>

namespace {

struct Step
{
    const char* what;
    bool waits;
    long startsTimerMs;
};

const Step steps[] = {
    { "step 0: open the port", false, 100 },
    { "step 1: port is open", true, 100 },
    { "step 2: request a test answer", true, 100 },
    { "step 3: test answer is there", true, 100 },
    { "step 4: automatic requests on", false, 2000 },
    { "step 5: DC data valid -> \"VimbroGui: DC is connected\"", true, 0 },
};

} // namespace

int main()
{
    const long tickMs = 100;
    const double epsilonMs = 0.001;
    double timerRunsOutAt = 2000 + epsilonMs;
    std::printf("tick  time_ms  what\n");
    std::printf("%4d  %7ld  work_ini (navigation buttons off)\n", 1, tickMs);
    int step = 0;
    long connectedMs = 0;
    for (int tick = 2; step < 6; ++tick) {
        const long now = tick * tickMs;
        const Step& s = steps[step];
        if (s.waits && now < timerRunsOutAt)
            continue;
        std::printf("%4d  %7ld  %s%s\n", tick, now, s.what,
            s.waits ? " (first tick after the step timer ran out)" : "");
        if (s.startsTimerMs > 0)
            timerRunsOutAt = now + epsilonMs + s.startsTimerMs;
        connectedMs = now;
        ++step;
    }
    std::printf("floor_ms %ld\n", connectedMs);
    std::printf("target_ms %.0f (1.10 x floor)\n", connectedMs * 1.10);
    return 0;
}
