// The periods the DC link is brought up and watched with, stated once: the
// chain, the link and the benchmarks that model them read them from here.
#ifndef LINK_TIMING_H
#define LINK_TIMING_H

// The screen chain's tick; each tick runs one step of the link.
constexpr int chainTickMs = 100;
// What a step waits on the step timer before its check.
constexpr int stepWaitMs = 100;
// How long the DC data may stay invalid, after automatic requests were
// switched on and after the link was up.
constexpr int dataWaitMs = 2000;

#endif // LINK_TIMING_H
