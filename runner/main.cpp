#include "mainwindow.h"
#include "supervision.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <csignal>

int main(int argc, char** argv)
{
    // The log goes to standard error; when that is a pipe whose reader went
    // away, a write must fail quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication myapp(argc, argv);
    QApplication::setApplicationName("VimbroGui");
    QApplication::setApplicationVersion("1.0.0");
    // The board's linuxfb has no desktop theme and sizes point fonts from the
    // panel's reported size: fix the style and the font in pixels, so the
    // screen looks the same on every display.
    QApplication::setStyle("Fusion");
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);

    MainWindow myMainWin(nullptr, VIMBRO_PLUGIN_PATH);
    myMainWin.setMinimumSize(800, 480);
    myMainWin.setMaximumSize(800, 480);
    myMainWin.setWindowTitle("Vimbro_V4.2 run tarnel master lib");
    if (VIMBRO_SHOW_WINDOW)
        myMainWin.show();

    QTimer::singleShot(0, [] { supervision_notifyReady(); });
    return myapp.exec();
}
