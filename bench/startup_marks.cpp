#include "startup_marks.h"
#include "bench_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

StartupMarks::StartupMarks(QTimer* tick, bool quitWhenDone, QObject* parent)
    : QObject(parent)
    , quitWhenDone(quitWhenDone)
{
    // Connected after the program's own slot, so a tick counts once its work is done.
    connect(tick, &QTimer::timeout, this, &StartupMarks::onTick);
    QCoreApplication::instance()->installEventFilter(this);
}

bool StartupMarks::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window && window->isExposed()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the expose event paints and flushes the first frame before this runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                shownMs = benchMsSinceStart();
                benchMark("shown_ms", shownMs);
                finishIfDone();
            },
            Qt::QueuedConnection);
    }
    return false;
}

void StartupMarks::onTick()
{
    if (firstTickMs >= 0)
        return;
    firstTickMs = benchMsSinceStart();
    benchMark("first_tick_ms", firstTickMs);
    finishIfDone();
}

void StartupMarks::finishIfDone()
{
    if (quitWhenDone && shownMs >= 0 && firstTickMs >= 0)
        QCoreApplication::quit();
}
