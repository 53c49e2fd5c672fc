#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

void commandLine_handle(const QString& description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QStringList arguments = QCoreApplication::arguments();
    // An unknown option makes this false; that is no error here.
    parser.parse(arguments);
    if (parser.isSet(help))
        parser.showHelp();
    if (parser.isSet(version))
        parser.showVersion();
    for (const QString& argument : arguments.mid(1))
        qDebug() << "VimbroGui: ignoring argument" << argument;
}
