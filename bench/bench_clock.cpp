#include "bench_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Without the launcher the first call stands in for the start.
long long startNs()
{
    static const long long start = [] {
        const char* t0 = std::getenv("BENCH_T0_NS");
        return t0 ? std::atoll(t0) : monotonicNs();
    }();
    return start;
}

} // namespace

double benchMsSinceStart()
{
    return (monotonicNs() - startNs()) / 1e6;
}

void benchMark(const char* key, double value)
{
    std::fprintf(stderr, "bench %s %.1f\n", key, value);
    std::fflush(stderr);
}
