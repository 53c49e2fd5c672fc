#include "mainwindow.h"
#include <QApplication>
int main(int argc, char** argv)
{
    QApplication myapp(argc, argv);
    MainWindow myMainWin;
    return myapp.exec();
}
