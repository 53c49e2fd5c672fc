#include "display.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <unistd.h>

QString display_whyUnusable(const QByteArray& platform)
{
    const QByteArrayList parts = platform.split(':');
    if (parts.first() != "linuxfb")
        return {};
    QByteArray device = "/dev/fb0";
    for (const QByteArray& option : parts.mid(1))
        if (option.startsWith("fb="))
            device = option.mid(3);

    const int fd = ::open(device.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(device), qt_error_string(errno));
    fb_var_screeninfo screen {};
    const bool answers = ::ioctl(fd, FBIOGET_VSCREENINFO, &screen) == 0;
    const int error = errno;
    ::close(fd);
    if (!answers)
        return QStringLiteral("%1 is no framebuffer: %2").arg(QString::fromLocal8Bit(device), qt_error_string(error));
    return {};
}

QByteArray display_platform(int argc, char** argv, int* argIndex)
{
    *argIndex = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            *argIndex = i + 1;
    return *argIndex ? QByteArray(argv[*argIndex]) : qgetenv("QT_QPA_PLATFORM");
}
