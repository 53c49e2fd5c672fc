/*
 * Carries a signal out of the handler, where very little may be called, into Qt code that may log
 * and quit. The handler writes one byte to fds[0], the event loop wakes on fds[1], and
 * readSignals() emits received() for each byte read. The file-wide writeEnd links the handler to
 * the living object, so it is set before the handlers are installed and cleared after they are
 * removed.
 */
#include "stop_signals.h"

#include "service_notifier.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int handled[] = { SIGTERM, SIGINT, SIGHUP };

// The socket pair's write end, for the handler.
volatile sig_atomic_t writeEnd = -1;

void handle(int signalNumber)
{
    // write() may change errno while the interrupted code is about to read its own value.
    const int savedErrno = errno;
    const char number = char(signalNumber);
    // Non-blocking: a full socket drops a repeated signal, never the handler.
    if (::write(writeEnd, &number, 1) < 0) { }
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(writeEnd < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    writeEnd = fds[0];
    notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    // A write or a wait in progress goes on.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handled)
        ::sigaction(signalNumber, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (fds[0] < 0)
        return;
    // Default actions return before the descriptors close, so a late signal finds no handler
    // writing to a closed number.
    for (int signalNumber : handled)
        std::signal(signalNumber, SIG_DFL);
    writeEnd = -1;
    ::close(fds[0]);
    ::close(fds[1]);
}

const char* StopSignals::nameOf(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

void StopSignals::readSignals()
{
    char numbers[16];
    // Signals beyond 16 stay in the socket and wake the notifier again; a failed read gives -1 and
    // emits nothing.
    const ssize_t count = ::read(fds[1], numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        emit received(numbers[i]);
}

void stopSignals_quitInOrder(StopSignals* stopSignals, ServiceNotifier* notifier)
{
    QObject::connect(stopSignals, &StopSignals::received, notifier, [notifier](int signalNumber) {
        qDebug().noquote() << "VimbroGui: stopping on" << StopSignals::nameOf(signalNumber);
        notifier->notifyStopping();
        QCoreApplication::quit();
    });
}
