// Tells systemd, when a unit with Type=notify runs the program, that it is
// ready, that its ticks still run (the watchdog) and what it is doing (the
// unit's status line). Outside systemd (no NOTIFY_SOCKET) nothing is sent.
//
// A notification never blocks the tick: a service manager that reads nothing
// must not freeze the link. What cannot be sent at once (a full socket) is
// sent again with the next change or ping.
#ifndef SERVICE_NOTIFIER_H
#define SERVICE_NOTIFIER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class ServiceNotifier : public QObject
{
    Q_OBJECT

public:
    // Nanoseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    // The unit's settings are read here, once: they do not change while the
    // program runs. Without a clock the notifier keeps its own.
    explicit ServiceNotifier(QObject* parent = nullptr, Clock clock = {});
    ~ServiceNotifier() override;

    // The status line as last set, whether or not it could be sent yet.
    QString statusLine() const;

public slots:
    // Once the event loop runs: the unit counts as started from then on.
    void notifyReady();
    // The program has begun to stop (STOPPING=1).
    void notifyStopping();
    // At the end of every chain tick: keeps the watchdog alive, pinging at
    // most once per half interval, so a blocked tick gets the program restarted.
    void pingWatchdog();
    // What the program is doing; sent only when the line changes.
    void setStatus(const QString& status);
    // A lasting condition written after every status ("no display: ...").
    void setNote(const QString& note);

private:
    void statusLineChanged();
    bool sendPending();

    int socketFd = -1;
    QByteArray socketAddress;
    qint64 pingIntervalNs = 0;
    QElapsedTimer sinceStart;
    Clock clock;
    qint64 lastPingNs = -1;
    QString status;
    QString note;
    QString sentLine;
    bool readyPending = false;
    bool stoppingPending = false;
    bool pingPending = false;
    bool statusPending = false;
};

#endif // SERVICE_NOTIFIER_H
