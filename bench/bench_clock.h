// Milliseconds since process start, as the launcher measured it: it hands the
// fork moment on CLOCK_MONOTONIC down in BENCH_T0_NS. Marks are written to
// standard error as "bench <key> <value>" lines, which the launcher passes on.
#ifndef BENCH_CLOCK_H
#define BENCH_CLOCK_H

double benchMsSinceStart();
void benchMark(const char* key, double value);

#endif // BENCH_CLOCK_H
