#include "command_line.h"
#include "display.h"
#include "mainwindow.h"
#include "screen_look.h"
#include "service_notifier.h"
#include "start_marks.h"
#include "stop_signals.h"

#include <QApplication>
#include <QDebug>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    startMark("exec");
    // The log goes to standard error; when that is a pipe whose reader went
    // away, a write must fail quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    // Without a usable display both programs still bring up the link:
    // dVimbro needs none, yet Qt's default platform would end it without one.
    const QString noDisplay = display_settle(argc, argv);

    QApplication myapp(argc, argv);
    startMark("application_made");
    // From here on a stop signal waits for the event loop.
    StopSignals stopSignals;
    QApplication::setApplicationName("VimbroGui");
    // The application's version is fixed; the package's tells the release.
    QApplication::setApplicationVersion("1.0.0");
    commandLine_handle(VIMBRO_SHOW_WINDOW
            ? "The vending machine's start-up runner, with its screen."
            : "The vending machine's start-up runner, without a screen.",
        VIMBRO_PACKAGE_VERSION);
    if (!noDisplay.isEmpty())
        qDebug().noquote() << "VimbroGui: no display:" << noDisplay + ", running without the window";
    screenLook_apply();

    MainWindow myMainWin(nullptr, VIMBRO_PLUGIN_PATH);
    auto* marks = new FirstFrameAndTick(myMainWin.chainTimer(), &myMainWin);
    QObject::connect(marks, &FirstFrameAndTick::firstFrame, [] { startMark("first_frame"); });
    QObject::connect(marks, &FirstFrameAndTick::firstTick, [] { startMark("first_tick"); });
    myMainWin.setMinimumSize(800, 480);
    myMainWin.setMaximumSize(800, 480);
    myMainWin.setWindowTitle("Vimbro_V4.2 run tarnel master lib");
    if (!noDisplay.isEmpty())
        myMainWin.serviceNotifier()->setNote("no display: " + noDisplay);
    startMark("window_built");
    if (noDisplay.isEmpty() && VIMBRO_SHOW_WINDOW) {
        marks->watchFirstFrame();
        myMainWin.show();
    }

    stopSignals_quitInOrder(&stopSignals, myMainWin.serviceNotifier());

    return myapp.exec();
}
