// Saves the port settings record with the runner's own save, for the crash
// tests here and on the board.
//   port-settings-saver <file> loop [<pause ms>]  saves two records in turn until
//                                    killed, pausing between saves; prints "saving"
//                                    first, then each record once it is saved
//   port-settings-saver <file> once <bytes>       saves once with the file size
//                                    limited to <bytes>, as on a full disk; prints
//                                    why it failed
#include "port_settings.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QString whyNot;

    if (std::strcmp(argv[2], "once") == 0 && argc == 4) {
        const rlim_t limit = std::strtoul(argv[3], nullptr, 10);
        const rlimit fileSize { limit, limit };
        // Past the limit a write fails with EFBIG instead of killing the process.
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            return 2;
        if (portSettings_save(file, portSettings_toRecord("ttymxc2", 2), &whyNot))
            return 0;
        std::printf("%s\n", qPrintable(whyNot));
        return 1;
    }

    if (std::strcmp(argv[2], "loop") == 0 && argc <= 4) {
        // On the emulated board the saves share one core with the runner.
        const std::chrono::milliseconds pause(argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0);
        const QByteArray records[] = { portSettings_toRecord("ttyUSB0", 1),
            portSettings_toRecord("ttymxc2", 2) };
        std::printf("saving\n");
        std::fflush(stdout);
        for (unsigned n = 0;; ++n) {
            // A watcher learns which record reached the disk last before a cut.
            if (portSettings_save(file, records[n % 2], &whyNot))
                std::printf("saved %s\n", records[n % 2].constData());
            else
                std::printf("not saved: %s\n", qPrintable(whyNot));
            std::fflush(stdout);
            std::this_thread::sleep_for(pause);
        }
    }
    return 2;
}
