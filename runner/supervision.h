// Reports to systemd when a unit with Type=notify and a watchdog runs the
// program. Outside systemd (no NOTIFY_SOCKET) nothing is sent and nothing
// changes.
#ifndef SUPERVISION_H
#define SUPERVISION_H

class QString;

// Call once the event loop runs: the unit counts as started from then on.
void supervision_notifyReady();

// Call at the end of every chain tick. Keeps the watchdog alive, sending at
// most once per half watchdog interval, so a blocked tick gets the program
// restarted.
void supervision_tick();

// A one-line status the service manager shows for the unit. Sent only when it
// differs from the one sent before.
void supervision_status(const QString& status);

#endif // SUPERVISION_H
