// The display, checked before the application object exists: Qt ends the
// program when its platform cannot open the display, and the DC link must
// not die with the screen.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <QByteArray>
#include <QString>

// Why the platform setting ("linuxfb", "linuxfb:fb=/dev/fb1", "eglfs", "xcb",
// empty for Qt's default, ...) names a display that cannot be used; empty
// when it can, or when it is a platform that needs no display (offscreen) or
// that this does not check. Checked: linuxfb's framebuffer must open and
// answer as one; eglfs needs a DRM device or that framebuffer
// (QT_QPA_EGLFS_FB, else fb0); xcb, also Qt's default here, an X server that
// takes the connection on DISPLAY. Device files are looked for in devices.
QString display_whyUnusable(const QByteArray& platform, const QString& devices = QStringLiteral("/dev"));

// The platform Qt will use: the value of a "-platform" argument, else
// QT_QPA_PLATFORM. Its position in argv is written to *argIndex (0: none).
QByteArray display_platform(int argc, char** argv, int* argIndex);

#endif // DISPLAY_H
