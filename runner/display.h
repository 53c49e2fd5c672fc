// The display, checked before the application object exists: Qt ends the
// program when its platform cannot open the display, and the DC link must
// not die with the screen.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <QByteArray>
#include <QString>

// Why the platform setting ("linuxfb", "linuxfb:fb=/dev/fb1", ...) names a
// display that cannot be used; empty when it can, or when it is a platform
// this does not check. Only the framebuffer of linuxfb is checked, the
// platform the board's unit sets: it must open and answer as a framebuffer.
QString display_whyUnusable(const QByteArray& platform);

// The platform Qt will use: the value of a "-platform" argument, else
// QT_QPA_PLATFORM. Its position in argv is written to *argIndex (0: none).
QByteArray display_platform(int argc, char** argv, int* argIndex);

#endif // DISPLAY_H
