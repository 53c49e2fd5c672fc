// Hands SIGTERM, SIGINT and SIGHUP to the event loop, where the program can
// stop in order (systemctl stop, restart and a package upgrade send SIGTERM).
// The handler only writes the signal's number to a socket pair; a socket
// notifier reads it on the GUI thread and emits received(). One instance at
// a time; it puts the default actions back when it goes.
#ifndef STOP_SIGNALS_H
#define STOP_SIGNALS_H

#include <QObject>

class QSocketNotifier;
class ServiceNotifier;

class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // "SIGTERM", "SIGINT", "SIGHUP".
    static const char* nameOf(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readSignals();

    int fds[2] = { -1, -1 };
    QSocketNotifier* notifier = nullptr;
};

// What the programs do on a stop signal: log it, tell the service manager
// (STOPPING=1) and quit the event loop, whose end lets the port choice store
// finish its saves (bounded) before the window goes.
void stopSignals_quitInOrder(StopSignals* stopSignals, ServiceNotifier* notifier);

#endif // STOP_SIGNALS_H
