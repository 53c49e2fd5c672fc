#include "start_marks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <ctime>
#include <unistd.h>

namespace {

double bootTimeMs()
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The kernel's start time of this process, on the boot clock; the moment of
// the first call if /proc cannot tell.
double processStartMs()
{
    static const double start = [] {
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            // The fields after the command's closing parenthesis start with
            // the third; the start time is the 22nd, in clock ticks.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields
                = text.mid(text.lastIndexOf(')') + 2).split(' ');
            bool ok = false;
            const qlonglong ticks = fields.value(22 - 3).toLongLong(&ok);
            if (ok)
                return ticks * 1e3 / sysconf(_SC_CLK_TCK);
        }
        return bootTimeMs();
    }();
    return start;
}

} // namespace

double msSinceProcessStart()
{
    return bootTimeMs() - processStartMs();
}

void startMark(const char* name)
{
    qDebug().noquote() << "VimbroGui: start mark" << name
                       << QString::number(msSinceProcessStart(), 'f', 0);
}

FirstFrameAndTick::FirstFrameAndTick(QTimer* tick, QObject* parent)
    : QObject(parent)
{
    // Connected after the program's own slot, so a tick counts once its work is done.
    connect(tick, &QTimer::timeout, this, &FirstFrameAndTick::onTick);
}

void FirstFrameAndTick::watchFirstFrame()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameAndTick::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window && window->isExposed()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the expose event paints and flushes the first frame before this runs.
        QMetaObject::invokeMethod(this, &FirstFrameAndTick::firstFrame, Qt::QueuedConnection);
    }
    return false;
}

void FirstFrameAndTick::onTick()
{
    if (ticked)
        return;
    ticked = true;
    emit firstTick();
}
