// Reports to systemd when a unit with Type=notify and a watchdog runs the
// program. Outside systemd (no NOTIFY_SOCKET) nothing is sent and nothing
// changes.
#ifndef SUPERVISION_H
#define SUPERVISION_H

// Call once the event loop runs: the unit counts as started from then on.
void supervision_notifyReady();

// Call at the end of every chain tick. Keeps the watchdog alive, sending at
// most once per half watchdog interval, so a blocked tick gets the program
// restarted.
void supervision_tick();

#endif // SUPERVISION_H
