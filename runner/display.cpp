#include "display.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString framebufferWhyUnusable(const QByteArray& device)
{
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

// eglfs draws through a DRM device (kms) or else the framebuffer.
QString eglfsWhyUnusable(const QString& devices)
{
    const QDir dri(devices + QStringLiteral("/dri"));
    for (const QString& card : dri.entryList({ QStringLiteral("card*") }, QDir::Files | QDir::System)) {
        const int fd = ::open(QFile::encodeName(dri.filePath(card)).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
    }
    QByteArray framebuffer = qgetenv("QT_QPA_EGLFS_FB");
    if (framebuffer.isEmpty())
        framebuffer = QFile::encodeName(devices + QStringLiteral("/fb0"));
    const QString why = framebufferWhyUnusable(framebuffer);
    if (why.isEmpty())
        return {};
    return QStringLiteral("no DRM device in %1, and %2").arg(dri.path(), why);
}

// An X server resets when its last client leaves, and a connection made
// during the reset fails: Qt's, right after the check, would. So the check's
// connection stays open, and the server keeps a client until Qt has its own.
void* heldXConnection = nullptr;

// The connection Qt's xcb platform would make, through the library it uses:
// without it Qt gives up, so the attempt is made here first.
QString xcbWhyUnusable()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return QStringLiteral("no X library: %1").arg(QString::fromLocal8Bit(::dlerror()));
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    QString why;
    if (!connect || !hasError || !disconnect) {
        why = QStringLiteral("no X library: libxcb.so.1 lacks xcb_connect");
    } else {
        void* connection = connect(display.constData(), nullptr);
        if (!hasError(connection)) {
            // Kept, with the library loaded for it; a later check's
            // connection replaces it once that one is made.
            if (heldXConnection)
                disconnect(heldXConnection);
            heldXConnection = connection;
            return {};
        }
        why = QStringLiteral("cannot connect to X display %1").arg(QString::fromLocal8Bit(display));
        disconnect(connection);
    }
    ::dlclose(xcb);
    return why;
}

// Qt's platform that draws into memory and needs no display at all.
bool needsNoDisplay(const QByteArray& name)
{
    return name == "offscreen";
}

// A platform this does not know (wayland, a misspelt name, a vendor's own):
// Qt itself, in a child process, tries to start it, as the program would.
// Qt ends a process whose platform does not start; the child's end tells.
QString qtStartWhyNot(const QByteArray& platform)
{
    const QString whyNot = QStringLiteral("Qt cannot start the platform %1").arg(QString::fromLocal8Bit(platform));
    const pid_t child = ::fork();
    if (child < 0)
        return whyNot;
    if (child == 0) {
        // Qt's own complaint would read as the program's: the parent logs.
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        qputenv("QT_QPA_PLATFORM", platform);
        char name[] = "display-check";
        char* argv[] = { name, nullptr };
        int argc = 1;
        QGuiApplication started(argc, argv);
        ::_exit(0);
    }
    // A platform that hangs is as good as none: the link must come up. The
    // unit's watchdog starts only once the program reports ready.
    const QDeadlineTimer deadline(10000);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return whyNot + QStringLiteral(" within 10 s");
    }
    return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString() : whyNot;
}

} // namespace

QString display_whyUnusable(const QByteArray& platform, const QString& devices)
{
    const QByteArrayList parts = platform.split(':');
    const QByteArray& name = parts.first();
    if (name == "linuxfb") {
        QByteArray device = QFile::encodeName(devices + QStringLiteral("/fb0"));
        for (const QByteArray& option : parts.mid(1))
            if (option.startsWith("fb="))
                device = option.mid(3);
        return framebufferWhyUnusable(device);
    }
    if (name == "eglfs")
        return eglfsWhyUnusable(devices);
    // Qt's own choice, with nothing set, is xcb on Debian.
    if (name == "xcb" || name.isEmpty())
        return xcbWhyUnusable();
    if (needsNoDisplay(name))
        return {};
    return qtStartWhyNot(platform);
}

QByteArray display_choose(const QByteArray& setting, QString* whyNoDisplay, const QString& devices)
{
    whyNoDisplay->clear();
    const QByteArrayList entries = setting.split(';');
    QStringList reasons;
    for (const QByteArray& entry : entries) {
        // A display-less entry is the list's own fallback, taken below.
        if (needsNoDisplay(entry.split(':').first()))
            continue;
        const QString why = display_whyUnusable(entry, devices);
        if (why.isEmpty())
            return entry;
        reasons << (entries.size() > 1 ? QString::fromLocal8Bit(entry.split(':').first()) + QStringLiteral(": ") + why : why);
    }
    if (reasons.isEmpty())
        return setting;
    *whyNoDisplay = reasons.join(QStringLiteral("; "));
    return QByteArrayLiteral("offscreen");
}

QString display_settle(int argc, char** argv)
{
    int platformArg = 0;
    const QByteArray setting = display_platform(argc, argv, &platformArg);
    QString whyNoDisplay;
    // Kept for the process's life: argv may point into it.
    static QByteArray chosen;
    chosen = display_choose(setting, &whyNoDisplay);
    if (chosen != setting) {
        qputenv("QT_QPA_PLATFORM", chosen);
        if (platformArg)
            argv[platformArg] = chosen.data();
    }
    return whyNoDisplay;
}

QByteArray display_platform(int argc, char** argv, int* argIndex)
{
    *argIndex = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            *argIndex = i + 1;
    return *argIndex ? QByteArray(argv[*argIndex]) : qgetenv("QT_QPA_PLATFORM");
}
