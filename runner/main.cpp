#include "mainwindow.h"
#include "supervision.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication myapp(argc, argv);
    QApplication::setApplicationName("VimbroGui");
    QApplication::setApplicationVersion("1.0.0");

    MainWindow myMainWin(nullptr, VIMBRO_PLUGIN_PATH);
    myMainWin.setMinimumSize(800, 480);
    myMainWin.setMaximumSize(800, 480);
    myMainWin.setWindowTitle("Vimbro_V4.2 run tarnel master lib");
    if (VIMBRO_SHOW_WINDOW)
        myMainWin.show();

    QTimer::singleShot(0, [] { supervision_notifyReady(); });
    return myapp.exec();
}
