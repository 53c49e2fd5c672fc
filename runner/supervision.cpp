#include "supervision.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <systemd/sd-daemon.h>

namespace {

// The environment is read once: the unit's settings do not change while the
// program runs.
qint64 watchdogHalfIntervalNs()
{
    static const qint64 halfNs = [] {
        uint64_t usec = 0;
        if (sd_watchdog_enabled(0, &usec) <= 0)
            return qint64(0);
        return qint64(usec) * 1000 / 2;
    }();
    return halfNs;
}

} // namespace

void supervision_notifyReady()
{
    sd_notify(0, "READY=1");
}

void supervision_tick()
{
    const qint64 halfNs = watchdogHalfIntervalNs();
    if (halfNs == 0)
        return;
    static QElapsedTimer sinceLastPing;
    if (sinceLastPing.isValid() && sinceLastPing.nsecsElapsed() < halfNs)
        return;
    sd_notify(0, "WATCHDOG=1");
    sinceLastPing.start();
}

void supervision_status(const QString& status)
{
    // A line break would end the status and start another assignment of the
    // protocol; the texts may hold a port name from the settings file.
    const QString line = status.simplified();
    static QString sent;
    if (line == sent)
        return;
    sent = line;
    sd_notify(0, ("STATUS=" + line).toUtf8().constData());
}
