// The display, checked before the application object exists: Qt ends the
// program when its platform cannot open the display, and the DC link must
// not die with the screen.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <QByteArray>
#include <QString>

// Why the platform ("linuxfb", "linuxfb:fb=/dev/fb1", "eglfs", "xcb", empty
// for Qt's default, ...) names a display that cannot be used; empty when it
// can, or when it needs no display (offscreen). Checked: linuxfb's
// framebuffer must open and answer as one; eglfs needs a DRM device or that
// framebuffer (QT_QPA_EGLFS_FB, else fb0); xcb, also Qt's default here, an X
// server that takes the connection on DISPLAY. Any other platform (wayland,
// a misspelt name) is started by Qt in a child process, which must succeed
// within 10 s. Device files are looked for in devices. Call it before the
// application object exists.
QString display_whyUnusable(const QByteArray& platform, const QString& devices = QStringLiteral("/dev"));

// The platform to start Qt with for the setting, which may be Qt's fallback
// list ("eglfs;linuxfb;offscreen"): the first entry with a usable display,
// else "offscreen" with *whyNoDisplay saying why (entries named in a list).
// A setting of display-less platforms only is kept as it is.
QByteArray display_choose(const QByteArray& setting, QString* whyNoDisplay,
    const QString& devices = QStringLiteral("/dev"));

// Chooses as display_choose does for the program's own setting (argument or
// environment) and puts the choice in its place; returns why there is no
// display, empty when there is one.
QString display_settle(int argc, char** argv);

// The platform Qt will use: the value of a "-platform" argument, else
// QT_QPA_PLATFORM. Its position in argv is written to *argIndex (0: none).
QByteArray display_platform(int argc, char** argv, int* argIndex);

#endif // DISPLAY_H
