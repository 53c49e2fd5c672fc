// floor: the earliest moment the chain and step timers allow "DC is connected",
// found by playing the chain and the bring-up steps against ideal timers and
// printed with its derivation, tick by tick.
//
// Model: the chain timer starts at t = 0 and ticks every 100 ms. Tick 1 runs
// work_ini; from tick 2 on each tick runs one step. Steps 0, 4 and 6 run on
// the tick they are reached; a waiting step only on a tick at which the
// single-shot step timer is no longer active. At the earliest a timer started
// on a tick has run out on the tick its period later. The constructor's
// 2000 ms start of the step timer is ignored by step 0. The simulated DC
// answers well inside each wait, so only the timers count.
//
// With a lag: a step timer starts a little after its tick (the tick's own
// work), so on an exact grid it is still active one period later and each
// wait takes one tick more. Both courses are printed; the floor is the first.
#include "link_timing.h"

#include <cstdio>

namespace {

struct Step
{
    const char* what;
    bool waits;
    long startsTimerMs;
};

const Step steps[] = {
    { "step 0: open the port", false, stepWaitMs },
    { "step 1: port is open", true, stepWaitMs },
    { "step 2: request a test answer", true, stepWaitMs },
    { "step 3: test answer is there", true, stepWaitMs },
    { "step 4: automatic requests on", false, dataWaitMs },
    { "step 5: DC data valid, \"VimbroGui: DC is connected\"", true, 0 },
};

const long tickMs = chainTickMs;

// Returns the time of "DC is connected"; prints the course when asked.
long play(double lagMs, bool print)
{
    // The constructor's start of the step timer.
    double timerRunsOutAt = dataWaitMs + lagMs;
    if (print)
        std::printf(
            "tick  time_ms  what\n%4d  %7ld  work_ini (navigation buttons off)\n", 1, tickMs);
    int step = 0;
    long at = 0;
    for (int tick = 2; step < 6; ++tick) {
        const long now = tick * tickMs;
        const Step& s = steps[step];
        if (s.waits && now < timerRunsOutAt)
            continue;
        if (print)
            std::printf(
                "%4d  %7ld  %s%s\n", tick, now, s.what, s.waits ? " (step timer has run out)" : "");
        if (s.startsTimerMs > 0)
            timerRunsOutAt = now + lagMs + s.startsTimerMs;
        at = now;
        ++step;
    }
    return at;
}

} // namespace

int main()
{
    const long floorMs = play(0, true);
    const long laggedMs = play(0.001, false);
    std::printf("floor_ms %ld\n", floorMs);
    std::printf("target_ms %.0f (1.10 x floor)\n", floorMs * 1.10);
    std::printf("lagged_ms %ld (each wait one tick longer: a step timer started just after its "
                "tick outlives the tick one period later)\n",
        laggedMs);
    return 0;
}
