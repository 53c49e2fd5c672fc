// launch: starts a program, timestamps its standard-error lines against the
// moment before fork, and reports the child's peak resident memory and CPU.
//
//   launch [--until TEXT] [--hold MS] [--timeout MS] [--echo] -- program args...
//
// --until: stop watching once a line holds TEXT (its time is printed as
// until_ms), then let the child run --hold more milliseconds and end it with
// SIGTERM; the child's CPU time over that hold is printed as hold_cpu_ms.
// Without --until the child is expected to exit by itself.
// The child gets BENCH_T0_NS, the fork moment on CLOCK_MONOTONIC, so a
// harness can report its own marks relative to process start. Child lines
// beginning with "bench " are passed on to standard output.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// CPU time (user and system, all threads) a running child has used so far.
double childCpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold blanks, start behind its ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
            &utime, &stime)
        != 2)
        return -1;
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

struct Options
{
    std::string until;
    long holdMs = 0;
    long timeoutMs = 60000;
    bool echo = false;
    char** argv = nullptr;
};

bool parse(int argc, char** argv, Options& opt)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            opt.argv = argv + i + 1;
            return i + 1 < argc;
        }
        if (a == "--echo") {
            opt.echo = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (a == "--until")
            opt.until = argv[++i];
        else if (a == "--hold")
            opt.holdMs = std::atol(argv[++i]);
        else if (a == "--timeout")
            opt.timeoutMs = std::atol(argv[++i]);
        else
            return false;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr,
            "usage: launch [--until TEXT] [--hold MS] [--timeout MS] [--echo] -- program args\n");
        return 2;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return 2;

    const long long t0 = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("BENCH_T0_NS", std::to_string(t0).c_str(), 1);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execvp(opt.argv[0], opt.argv);
        std::perror("exec");
        _exit(127);
    }
    close(fds[1]);

    std::string pending;
    long long untilNs = -1;
    double untilCpuMs = -1;
    long long stopAtNs = t0 + opt.timeoutMs * 1000000LL;
    bool timedOut = false;
    bool eof = false;
    char buf[4096];
    while (!eof) {
        const long long now = nowNs();
        if (now >= stopAtNs) {
            if (untilNs < 0)
                timedOut = true;
            break;
        }
        pollfd p { fds[0], POLLIN, 0 };
        const int waitMs = int((stopAtNs - now) / 1000000LL) + 1;
        if (poll(&p, 1, waitMs) <= 0)
            continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            eof = n == 0 || errno != EINTR;
            continue;
        }
        const long long at = nowNs();
        pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (opt.echo)
                std::fprintf(stderr, "%9.1f %s\n", (at - t0) / 1e6, line.c_str());
            if (line.rfind("bench ", 0) == 0)
                std::printf("%s\n", line.c_str() + 6);
            if (untilNs < 0 && !opt.until.empty() && line.find(opt.until) != std::string::npos) {
                untilNs = at;
                untilCpuMs = childCpuMs(pid);
                std::printf("until_ms %.1f\n", (at - t0) / 1e6);
                stopAtNs = at + opt.holdMs * 1000000LL;
            }
        }
    }
    if (!eof) {
        if (untilCpuMs >= 0)
            std::printf("hold_cpu_ms %.1f\n", childCpuMs(pid) - untilCpuMs);
        kill(pid, timedOut ? SIGKILL : SIGTERM);
    }
    close(fds[0]);

    int status = 0;
    rusage ru {};
    wait4(pid, &status, 0, &ru);
    const double cpuMs = ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3
        + ru.ru_stime.tv_sec * 1e3 + ru.ru_stime.tv_usec / 1e3;
    std::printf(
        "maxrss_kib %ld\ncpu_ms %.1f\nwall_ms %.1f\n", ru.ru_maxrss, cpuMs, (nowNs() - t0) / 1e6);
    std::fflush(stdout);
    if (timedOut) {
        std::fprintf(stderr, "launch: timed out waiting for \"%s\"\n", opt.until.c_str());
        return 1;
    }
    if (!opt.until.empty() && untilNs < 0) {
        std::fprintf(stderr, "launch: \"%s\" never appeared\n", opt.until.c_str());
        return 1;
    }
    if (opt.until.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "launch: program failed (status %d)\n", status);
        return 1;
    }
    return 0;
}
