// Preloaded by the tick-gap bench and the stop test: every fsync and
// fdatasync takes 300 ms longer, as on a slow flash medium, so that a save on
// the GUI thread shows as a gap between the chain's ticks.
// SLOW_SYNC_MS sets another delay; "never" makes a sync that never returns,
// as on a disk that stopped answering.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

namespace {

template <typename Sync> Sync realSync(const char* name)
{
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
}

void slowDown()
{
    static const char* const setting = std::getenv("SLOW_SYNC_MS");
    if (setting && std::strcmp(setting, "never") == 0)
        for (;;)
            pause();
    const long ms = setting ? std::atol(setting) : 300;
    timespec delay { ms / 1000, (ms % 1000) * 1000 * 1000 };
    while (nanosleep(&delay, &delay) != 0) { }
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = realSync<int (*)(int)>("fsync");
    slowDown();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = realSync<int (*)(int)>("fdatasync");
    slowDown();
    return real(fd);
}
