// The reference for start-up time and memory: the least a Qt Widgets program
// does to show a fixed 800 x 480 window with a 100 ms timer running.
//   minimal_window [--startup]   --startup quits once shown and ticked once
#include "startup_marks.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool startup = app.arguments().contains("--startup");

    QWidget window;
    QTimer tick(&window);
    tick.start(100);
    StartupMarks marks(&tick, startup);

    window.setFixedSize(800, 480);
    window.setWindowTitle("minimal");
    marks.watchFirstFrame();
    window.show();
    return app.exec();
}
