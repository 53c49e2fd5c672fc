/*
 * Answers the two informational options and logs whatever else was passed. It reads the list from
 * QCoreApplication::arguments(), so the application object must exist before the call.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

void commandLine_handle(const QString& description, const char* packageVersion)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version({ "v", "version" }, "Displays version information.");
    parser.addOption(version);
    const QStringList arguments = QCoreApplication::arguments();
    // An unknown option makes this false; that is no error here.
    parser.parse(arguments);
    // showHelp() itself ends the process, so with both options given only the help appears.
    if (parser.isSet(help))
        parser.showHelp();
    if (parser.isSet(version)) {
        std::printf("%s %s (package %s)\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()), packageVersion);
        std::exit(EXIT_SUCCESS);
    }
    // mid(1) leaves out the program's own name.
    for (const QString& argument : arguments.mid(1))
        qDebug() << "VimbroGui: ignoring argument" << argument;
}
