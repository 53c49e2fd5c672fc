#include "display.h"
#include "mainwindow.h"
#include "service_notifier.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QFont>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // The log goes to standard error; when that is a pipe whose reader went
    // away, a write must fail quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    // Without its display the program still brings up the link, as dVimbro does.
    int platformArg = 0;
    const QString noDisplay = VIMBRO_SHOW_WINDOW
        ? display_whyUnusable(display_platform(argc, argv, &platformArg))
        : QString();
    char offscreen[] = "offscreen";
    if (!noDisplay.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", offscreen);
        if (platformArg)
            argv[platformArg] = offscreen;
    }

    QApplication myapp(argc, argv);
    QApplication::setApplicationName("VimbroGui");
    QApplication::setApplicationVersion("1.0.0");
    // Only --help and --version: the machine starts the program with no
    // arguments, Qt's own (-platform ...) are gone by now.
    QCommandLineParser arguments;
    arguments.setApplicationDescription(VIMBRO_SHOW_WINDOW
            ? "The vending machine's start-up runner, with its screen."
            : "The vending machine's start-up runner, without a screen.");
    arguments.addHelpOption();
    // The application's version is fixed; the package's tells the release.
    const QCommandLineOption version({ "v", "version" }, "Displays version information.");
    arguments.addOption(version);
    arguments.process(myapp);
    if (arguments.isSet(version)) {
        std::printf("VimbroGui %s (package %s)\n",
                    qPrintable(QApplication::applicationVersion()), VIMBRO_PACKAGE_VERSION);
        return 0;
    }
    if (!noDisplay.isEmpty())
        qDebug().noquote() << "VimbroGui: no display:" << noDisplay + ", running without the window";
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
    if (!noDisplay.isEmpty())
        myMainWin.serviceNotifier()->setNote("no display: " + noDisplay);
    else if (VIMBRO_SHOW_WINDOW)
        myMainWin.show();

    return myapp.exec();
}
