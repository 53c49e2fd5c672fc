// The receiving end of systemd's notify protocol: a Unix datagram socket
// bound to a path in a temporary folder, as the service manager has one.
#ifndef NOTIFY_SOCKET_H
#define NOTIFY_SOCKET_H

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class NotifySocket
{
public:
    NotifySocket()
    {
        path = dir.filePath("notify").toLocal8Bit();
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || size_t(path.size()) >= sizeof addr.sun_path)
            return;
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~NotifySocket()
    {
        if (fd >= 0)
            close(fd);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool isBound() const { return fd >= 0; }
    QByteArray socketPath() const { return path; }

    // The next datagram, or an empty array when none arrives within timeoutMs.
    QByteArray receive(int timeoutMs)
    {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, timeoutMs) != 1)
            return {};
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }

    // The datagrams already queued, in order.
    QList<QByteArray> pending()
    {
        QList<QByteArray> queued;
        for (QByteArray next = receive(0); !next.isEmpty(); next = receive(0))
            queued << next;
        return queued;
    }

    void drain() { pending(); }

    // Fills this socket's queue as a sender that nobody reads for would, until
    // the kernel refuses the next datagram (EAGAIN), whatever the host's
    // net.unix.max_dgram_qlen; returns how many went in. Each sender also has
    // a send buffer of its own that may run full first, so a fresh sender
    // takes over until even its first datagram is refused.
    int fillQueue()
    {
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        int queued = 0;
        for (;;) {
            const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (sender < 0)
                return -1;
            int fromThisSender = 0;
            while (sendto(sender, "filler", 6, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 6)
                ++fromThisSender;
            const int error = errno;
            close(sender);
            queued += fromThisSender;
            if (error != EAGAIN)
                return -1;
            if (fromThisSender == 0)
                return queued;
        }
    }

private:
    QTemporaryDir dir;
    QByteArray path;
    int fd = -1;
};

#endif // NOTIFY_SOCKET_H
