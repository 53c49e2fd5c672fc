// Whole-file access by name. Every call opens and closes its own QFile, so no
// file stays open between calls.
#include "datei.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Which file and why: a read that fails otherwise looks like an empty file.
static void logCannotOpen(const QString& filename, const QString& reason)
{
    qDebug() << "cannot open" << filename << reason;
}

QByteArray datei_readFromFile(QString filename)
{
    QFile file(filename);
    if (!file.exists()) {
        qDebug() << "file not exists";
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        logCannotOpen(filename, file.errorString());
        return {};
    }
    return file.readAll();
}

QByteArray datei_readSmallFile(QString filename, int maxSize)
{
    // What the name is, found without opening it or following a link: opening
    // a device can have effects (a watchdog arms), and a FIFO blocks.
    const QByteArray name = QFile::encodeName(filename);
    struct stat status;
    if (::fstatat(AT_FDCWD, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error == ENOENT)
            qDebug() << "file not exists";
        else
            logCannotOpen(filename, qt_error_string(error));
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        qDebug() << "datei_readSmallFile not a regular file";
        return {};
    }
    // Should the name change after the check: a link is not followed, and
    // O_NONBLOCK keeps a FIFO from waiting for a writer; fstat on the open
    // file then tells what was opened.
    const int fd
        = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            qDebug() << "file not exists";
        else if (error == ELOOP)
            qDebug() << "datei_readSmallFile not a regular file";
        else
            logCannotOpen(filename, qt_error_string(error));
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        logCannotOpen(filename, file.errorString());
        return {};
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        qDebug() << "datei_readSmallFile not a regular file";
        return {};
    }
    // One byte more than allowed shows a file that grew since fstat.
    const QByteArray content = status.st_size > maxSize ? QByteArray() : file.read(qint64(maxSize) + 1);
    if (status.st_size > maxSize || content.size() > maxSize) {
        qDebug() << "datei_readSmallFile larger than" << maxSize << "bytes";
        return {};
    }
    return content;
}

// QFile buffers writes, so a full disk only shows once the buffer is flushed.
static char writeAll(QFile& file, const QByteArray& content)
{
    const bool complete = file.write(content) == content.size() && file.flush();
    if (!complete) {
        qDebug() << "datei_writeToFile could not write all bytes";
        return DATEI_WRITE_SHORT;
    }
    return DATEI_WRITE_OK;
}

char datei_writeToFile(QString filename, QByteArray content)
{
    QFile file(filename);
    if (file.exists()) {
        if (!file.open(QIODevice::Append)) {
            qDebug() << "datei_writeToFile cannot open to append";
            return DATEI_WRITE_CANNOT_APPEND;
        }
        return writeAll(file, content);
    }
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "datei_writeToFile cannot open new";
        return DATEI_WRITE_CANNOT_CREATE;
    }
    qDebug() << "create new file";
    return writeAll(file, content);
}

bool datei_clearFile(QString filename)
{
    QFile file(filename);
    if (file.exists())
        file.remove();
    // WriteOnly truncates, should the removal have failed.
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "datei_clearFile  cannot open file to delete";
        return false;
    }
    return true;
}

bool datei_copyFile(QString currentFileName, QString newFileName)
{
    return QFile::copy(currentFileName, newFileName);
}

bool datei_ifFileExists(QString filename)
{
    return QFile::exists(filename);
}

void datei_closeFile(QString filename)
{
    QFile(filename).close();
}
