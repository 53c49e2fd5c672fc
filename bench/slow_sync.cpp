// Preloaded by the tick-gap bench: every fsync and fdatasync takes 300 ms
// longer, as on a slow flash medium, so that a save on the GUI thread shows
// as a gap between the chain's ticks.
#include <dlfcn.h>
#include <time.h>

namespace {

template <typename Sync> Sync realSync(const char* name)
{
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
}

void slowDown()
{
    timespec delay { 0, 300 * 1000 * 1000 };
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
