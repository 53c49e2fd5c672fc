#include "startup_marks.h"
#include "bench_clock.h"
#include "start_marks.h"

#include <QCoreApplication>

StartupMarks::StartupMarks(QTimer* tick, bool quitWhenDone, QObject* parent)
    : QObject(parent)
    , marks(new FirstFrameAndTick(tick, this))
    , quitWhenDone(quitWhenDone)
{
    // The program's own detection, timed on the launcher's clock.
    connect(marks, &FirstFrameAndTick::firstFrame, this, [this] {
        shownMs = benchMsSinceStart();
        benchMark("shown_ms", shownMs);
        finishIfDone();
    });
    connect(marks, &FirstFrameAndTick::firstTick, this, [this] {
        firstTickMs = benchMsSinceStart();
        benchMark("first_tick_ms", firstTickMs);
        finishIfDone();
    });
}

void StartupMarks::watchFirstFrame()
{
    marks->watchFirstFrame();
}

void StartupMarks::finishIfDone()
{
    if (quitWhenDone && shownMs >= 0 && firstTickMs >= 0)
        QCoreApplication::quit();
}
