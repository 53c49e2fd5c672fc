// A failed property aborts, so libFuzzer keeps the input as a crash.
#ifndef FUZZ_CHECK_H
#define FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the macro a single statement, so it can stand unbraced under an if or a
// for. The condition is evaluated once and NDEBUG has no effect on it, so checks may contain calls
// that must run.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

#endif // FUZZ_CHECK_H
