#include "mainwindow.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv)
{
    // The log goes to standard error; when that is a pipe whose reader went
    // away, a write must fail quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication myapp(argc, argv);
    QApplication::setApplicationName("VimbroGui");
    QApplication::setApplicationVersion("1.0.0");

    MainWindow myMainWin(nullptr, VIMBRO_PLUGIN_PATH);
    myMainWin.setMinimumSize(800, 480);
    myMainWin.setMaximumSize(800, 480);
    myMainWin.setWindowTitle("Vimbro_V4.2 run tarnel master lib");
    if (VIMBRO_SHOW_WINDOW)
        myMainWin.show();

    return myapp.exec();
}
