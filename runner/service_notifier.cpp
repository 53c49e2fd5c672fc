#include "service_notifier.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace {

// The notify socket's address: a path, or with '@' a name in the abstract
// namespace. Empty when there is none this program can use.
QByteArray notifySocketAddress()
{
    const QByteArray name = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || (name[0] != '/' && name[0] != '@')
        || size_t(name.size()) >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (name[0] == '@')
        address.sun_path[0] = '\0';
    const size_t length = offsetof(sockaddr_un, sun_path) + size_t(name.size())
        + (name[0] == '/' ? 1 : 0);
    return QByteArray(reinterpret_cast<const char*>(&address), int(length));
}

} // namespace

ServiceNotifier::ServiceNotifier(QObject* parent, Clock clock)
    : QObject(parent)
    , socketAddress(notifySocketAddress())
    , clock(std::move(clock))
{
    if (!this->clock) {
        sinceStart.start();
        this->clock = [this] { return sinceStart.nsecsElapsed(); };
    }
    if (socketAddress.isEmpty())
        return;
    socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    uint64_t usec = 0;
    // An interval beyond what nanoseconds can count (about 292 years) is as good as none.
    const uint64_t longestUs = uint64_t(std::numeric_limits<qint64>::max()) / 1000;
    if (socketFd >= 0 && sd_watchdog_enabled(0, &usec) > 0)
        pingIntervalNs = qint64(std::min(usec, longestUs)) * 1000 / 2;
}

ServiceNotifier::~ServiceNotifier()
{
    if (socketFd >= 0)
        ::close(socketFd);
}

QString ServiceNotifier::statusLine() const
{
    // A line break would end the status and start another assignment of the
    // protocol; the texts may hold a port name from the settings file.
    const QString line = status.isEmpty() || note.isEmpty() ? status + note : status + "; " + note;
    return line.simplified();
}

void ServiceNotifier::notifyReady()
{
    readyPending = true;
    sendPending();
}

void ServiceNotifier::notifyStopping()
{
    stoppingPending = true;
    sendPending();
}

void ServiceNotifier::pingWatchdog()
{
    if (pingIntervalNs == 0)
        return;
    const qint64 now = clock();
    if (lastPingNs >= 0 && now - lastPingNs < pingIntervalNs)
        return;
    pingPending = true;
    // A ping that did not go out is tried again on the next tick.
    if (sendPending())
        lastPingNs = now;
}

void ServiceNotifier::setStatus(const QString& text)
{
    status = text;
    statusLineChanged();
}

void ServiceNotifier::setNote(const QString& text)
{
    note = text;
    statusLineChanged();
}

void ServiceNotifier::statusLineChanged()
{
    if (statusLine() == sentLine && !statusPending)
        return;
    statusPending = true;
    sendPending();
}

bool ServiceNotifier::sendPending()
{
    if (socketFd < 0)
        return false;
    QByteArrayList assignments;
    if (readyPending)
        assignments << "READY=1";
    if (stoppingPending)
        assignments << "STOPPING=1";
    if (pingPending)
        assignments << "WATCHDOG=1";
    const QString line = statusLine();
    if (statusPending)
        assignments << "STATUS=" + line.toUtf8();
    if (assignments.isEmpty())
        return true;

    const QByteArray message = assignments.join('\n');
    const ssize_t sent = ::sendto(socketFd, message.constData(), size_t(message.size()),
        MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(socketAddress.constData()),
        socklen_t(socketAddress.size()));
    // A ping is only worth its moment; the rest waits for the next send.
    pingPending = false;
    if (sent != message.size())
        return false;
    readyPending = false;
    stoppingPending = false;
    statusPending = false;
    sentLine = line;
    return true;
}
