// The programs' command line. Qt's own arguments (-platform, -style, ...) are
// taken by the application object before this runs.
#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <QString>

// Answers --help and --version (the application's version and the
// package's) and ends the program after either; logs every
// other argument once and ignores it. Start scripts written for older Qt
// pass flags of their own (-qws), and under a unit that restarts the program
// an error exit would keep the link down.
void commandLine_handle(const QString& description, const char* packageVersion);

#endif // COMMAND_LINE_H
