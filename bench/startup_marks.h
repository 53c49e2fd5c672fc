// Records when a top-level window was first shown (exposed and its first
// frame painted) and when its tick timer first fired, as milliseconds since
// process start; quits the application once both are known.
#ifndef STARTUP_MARKS_H
#define STARTUP_MARKS_H

#include <QObject>

class FirstFrameAndTick;
class QTimer;

class StartupMarks : public QObject
{
    Q_OBJECT

public:
    StartupMarks(QTimer* tick, bool quitWhenDone, QObject* parent = nullptr);

    // Right before the window is shown, as the runner's main does.
    void watchFirstFrame();

private:
    void finishIfDone();

    FirstFrameAndTick* marks;
    double shownMs = -1;
    double firstTickMs = -1;
    bool quitWhenDone;
};

#endif // STARTUP_MARKS_H
