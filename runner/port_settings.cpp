#include "port_settings.h"

#include "datei.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

bool isLetterOrDigit(QChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Closes a descriptor when the scope ends, whichever way it ends.
class DescriptorCloser
{
public:
    explicit DescriptorCloser(int fd)
        : fd(fd)
    {
    }
    ~DescriptorCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;

private:
    const int fd;
};

int openFolderOf(const QString& fileName)
{
    return ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// "<name>." and six ASCII letters or digits: what createTemporaryAt makes.
bool isLeftoverName(const QByteArray& entry, const QByteArray& name)
{
    if (entry.size() != name.size() + 7 || !entry.startsWith(name + '.'))
        return false;
    for (int i = name.size() + 1; i < entry.size(); ++i)
        if (!isLetterOrDigit(QChar::fromLatin1(entry.at(i))))
            return false;
    return true;
}

// A save killed between creating its temporary file and the rename leaves
// that file behind. Only regular files go, each checked and removed by its
// name in the folder, never through a link.
void removeLeftoversAt(int folder, const QByteArray& name)
{
    // The listing gets a descriptor of its own: closedir closes it.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QByteArrayList leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        struct stat status;
        if (isLeftoverName(entryName, name)
            && ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode))
            leftovers << entryName;
    }
    ::closedir(entries);
    for (const QByteArray& leftover : leftovers)
        ::unlinkat(folder, leftover.constData(), 0);
}

// Creates "<name>.XXXXXX" (six random letters or digits, the leftover
// pattern) in the folder, never through a link. Returns the descriptor, or -1
// with errno set.
int createTemporaryAt(int folder, const QByteArray& name, QByteArray* temporaryName)
{
    static const char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QByteArray suffix(6, Qt::Uninitialized);
        for (char& c : suffix)
            c = symbols[QRandomGenerator::global()->bounded(int(sizeof symbols) - 1)];
        *temporaryName = name + '.' + suffix;
        // 0666 less the umask, as QSaveFile made it.
        const int fd = ::openat(folder, temporaryName->constData(),
            O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// Writes the record whole and syncs it to disk; empty, or why not.
QString writeAndSync(int fd, const QByteArray& record)
{
    const ssize_t written = ::write(fd, record.constData(), size_t(record.size()));
    if (written < 0)
        return QStringLiteral("cannot write: ") + qt_error_string(errno);
    if (written != record.size())
        return QStringLiteral("cannot write: %1 of %2 bytes written").arg(written).arg(record.size());
    if (::fsync(fd) != 0)
        return QStringLiteral("cannot write: ") + qt_error_string(errno);
    return QString();
}

bool isSymLinkAt(int folder, const QByteArray& name)
{
    struct stat status;
    return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode);
}

// The kernel's entry of a character device, a link into /sys/devices.
QString sysfsNodeOf(const QString& sysfsRoot, dev_t device)
{
    return QStringLiteral("%1/dev/char/%2:%3").arg(sysfsRoot).arg(major(device)).arg(minor(device));
}

// The class the kernel files a device under ("tty", "mem", "misc"), empty
// when sysfs knows none (a pseudo-terminal).
QString classOf(const QString& node)
{
    const QString target = QFileInfo(node + QStringLiteral("/subsystem")).symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// Drivers whose ports have no device behind them, yet the port selector
// lists them: Bluetooth, the tty0tty null modem, USB gadget serial.
bool isListedWithoutDevice(const QString& kernelName)
{
    for (const char* prefix : { "rfcomm", "tnt", "ttyGS" })
        if (kernelName.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// An 8250 port ("ttyS<n>"): the kernel registers as many as it was built
// for, with a device behind each, whether or not a UART answers there.
bool isSerial8250Name(const QString& kernelName)
{
    if (!kernelName.startsWith(QLatin1String("ttyS")) || kernelName.size() == 4)
        return false;
    for (int i = 4; i < kernelName.size(); ++i)
        if (!kernelName.at(i).isDigit())
            return false;
    return true;
}

// The serial core's port type (sysfs "type"): 0 is PORT_UNKNOWN, no UART
// found. Unreadable counts as unknown.
bool hasUart(const QString& node)
{
    QFile type(node + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const int value = type.read(16).trimmed().toInt(&number);
    return number && value != 0;
}

// The port selector's rule: a tty with a driver's device behind it, and for
// an 8250 port a UART. The console, tty<N>, /dev/tty and ptmx are virtual
// and have no device.
QString whyNoSerialPort(const QString& node)
{
    const QString kernelName = QFileInfo(QFileInfo(node).symLinkTarget()).fileName();
    if (!QFileInfo::exists(node + QStringLiteral("/device")))
        return isListedWithoutDevice(kernelName) ? QString()
                                                 : QStringLiteral("a tty with no device behind it");
    if (isSerial8250Name(kernelName) && !hasUart(node))
        return QStringLiteral("an 8250 port with no UART behind it");
    return QString();
}

} // namespace

QByteArray portSettings_toRecord(const QString& portName, int selectorIndex)
{
    // One record, no line end: every entry keeps its comma.
    csv_startCreatingFile();
    csv_addTextToFile(QStringLiteral("s"));
    csv_addIntToFile(portSettingsBaudNr);
    csv_addTextToFile(QString::fromLatin1(portSettingsBaudText));
    csv_addTextToFile(portName);
    csv_addIntToFile(selectorIndex);
    return csv_readbackArray();
}

bool portSettings_isPortName(const QString& portName, QString* whyNot)
{
    if (portName.isEmpty()) {
        *whyNot = QStringLiteral("no port name");
        return false;
    }
    if (portName.size() > portSettingsMaxPortNameLength) {
        *whyNot = QStringLiteral("port name longer than %1 characters")
                      .arg(portSettingsMaxPortNameLength);
        return false;
    }
    for (int i = 0; i < portName.size(); ++i) {
        const QChar c = portName.at(i);
        const bool allowed = isLetterOrDigit(c) || (i > 0 && (c == '.' || c == '_' || c == '-'));
        if (!allowed) {
            // The code, not the character: it may be a control character.
            *whyNot = QStringLiteral("port name holds 0x%1 at position %2")
                          .arg(c.unicode(), 2, 16, QChar('0'))
                          .arg(i);
            return false;
        }
    }
    return true;
}

bool portSettings_mayBeSerialDevice(const QString& deviceFolder, const QString& portName,
    QString* whyNot, const QString& sysfsRoot)
{
    const QString path = deviceFolder + '/' + portName;
    struct stat status;
    // stat, not lstat: a link udev made leads to the device itself.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return true; // the open fails, and the bring-up tries again later
        *whyNot = QStringLiteral("cannot check \"%1\": %2").arg(path, qt_error_string(error));
        return false;
    }
    QString what;
    if (!S_ISCHR(status.st_mode)) {
        what = QStringLiteral("not a character device");
    } else {
        const QString node = sysfsNodeOf(sysfsRoot, status.st_rdev);
        const QString deviceClass = classOf(node);
        if (deviceClass == QLatin1String("tty")) {
            what = whyNoSerialPort(node);
            if (what.isEmpty())
                return true;
        } else if (deviceClass.isEmpty()) {
            what = QStringLiteral("no device class known");
        } else {
            what = QStringLiteral("class \"%1\"").arg(deviceClass);
        }
    }
    *whyNot = QStringLiteral("\"%1\" is not a serial device: %2").arg(path, what);
    return false;
}

bool portSettings_fromRecord(
    const QByteArray& record, PortSettings* settings, QString* whyNot, const QString& deviceFolder)
{
    // The raw bytes: a string conversion would hide what follows a NUL.
    const QByteArray name = csv_getOneFileSequence(record, 3);
    const QString portName = QString::fromLatin1(name.constData(), name.size());
    if (!portSettings_isPortName(portName, whyNot))
        return false;
    if (csv_getOneFileSequence(record, 1) != QByteArray::number(portSettingsBaudNr)) {
        *whyNot = QStringLiteral("baud number is not %1").arg(portSettingsBaudNr);
        return false;
    }
    if (csv_getOneFileSequence(record, 2) != portSettingsBaudText) {
        *whyNot = QStringLiteral("baud text is not %1").arg(portSettingsBaudText);
        return false;
    }
    if (!portSettings_mayBeSerialDevice(deviceFolder, portName, whyNot))
        return false;
    *settings = { portSettingsBaudNr, QString::fromLatin1(portSettingsBaudText), portName,
        csv_getEntryAsInt(record, 4) };
    return true;
}

bool portSettings_save(const QString& fileName, const QByteArray& record, QString* whyNot,
    const std::function<bool()>& syncFolder)
{
    whyNot->clear();
    // Every step names the file relative to this one descriptor, so a link
    // swapped in at any moment is never resolved: the rename replaces a link
    // in the file's place, not its target.
    const int folder = openFolderOf(fileName);
    if (folder < 0) {
        *whyNot = QStringLiteral("cannot open: ") + qt_error_string(errno);
        return false;
    }
    const DescriptorCloser closeFolder(folder);
    const QByteArray name = QFile::encodeName(QFileInfo(fileName).fileName());
    // Someone put it there: a link is no file of ours to replace.
    if (isSymLinkAt(folder, name)) {
        *whyNot = QStringLiteral("the file is a symbolic link");
        return false;
    }
    removeLeftoversAt(folder, name);

    QByteArray temporary;
    const int out = createTemporaryAt(folder, name, &temporary);
    if (out < 0) {
        *whyNot = QStringLiteral("cannot open: ") + qt_error_string(errno);
        return false;
    }
    QString problem = writeAndSync(out, record);
    ::close(out);
    if (problem.isEmpty() && ::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        problem = QStringLiteral("cannot rename: ") + qt_error_string(errno);
    if (!problem.isEmpty()) {
        ::unlinkat(folder, temporary.constData(), 0);
        *whyNot = problem;
        return false;
    }
    // The new record is in place; only its entry may not be on disk yet.
    if (syncFolder && !syncFolder())
        return true;
    if (::fsync(folder) != 0)
        *whyNot = QStringLiteral("cannot sync the folder: ") + qt_error_string(errno);
    return true;
}

void portSettings_removeLeftovers(const QString& fileName)
{
    const int folder = openFolderOf(fileName);
    if (folder < 0)
        return;
    const DescriptorCloser closeFolder(folder);
    removeLeftoversAt(folder, QFile::encodeName(QFileInfo(fileName).fileName()));
}
