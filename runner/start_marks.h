// The program's start, step by step, in its log: "VimbroGui: start mark
// <name> <ms>", with the milliseconds since the process started, so that a
// board's journal shows where the runner's start goes.
#ifndef START_MARKS_H
#define START_MARKS_H

#include <QObject>

class QTimer;

// Milliseconds since the kernel started this process (exec included).
double msSinceProcessStart();
void startMark(const char* name);

// Marks the first frame (a top-level window exposed and painted) and the
// first timeout of the tick timer, once each.
class FirstFrameAndTick : public QObject
{
    Q_OBJECT

public:
    FirstFrameAndTick(QTimer* tick, QObject* parent = nullptr);

    // Call right before a window is shown. Only then does an application-wide
    // filter look at events, until the first exposed window: a program that
    // never shows one keeps no filter.
    void watchFirstFrame();

signals:
    void firstFrame();
    void firstTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTick();

    bool ticked = false;
};

#endif // START_MARKS_H
