// Things that may stand where a small file is expected: a regular file, a
// FIFO that no one writes, a symlink to /dev/zero, a 1.5 GB sparse file (only
// holes: no disk used), a folder.
#ifndef FILE_KINDS_H
#define FILE_KINDS_H

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <sys/stat.h>

enum class FileKind { Missing, Regular, Fifo, DevZeroLink, Sparse, Directory };
Q_DECLARE_METATYPE(FileKind)

// Makes a thing of that kind at path; a regular file holds content.
inline bool makeFileOfKind(const QString& path, FileKind kind, const QByteArray& content = {})
{
    QFile file(path);
    switch (kind) {
    case FileKind::Missing:
        return !file.exists();
    case FileKind::Regular:
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    case FileKind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case FileKind::DevZeroLink:
        return QFile::link("/dev/zero", path);
    case FileKind::Sparse:
        return file.open(QIODevice::WriteOnly) && file.resize(qint64(1536) << 20);
    case FileKind::Directory:
        return QDir().mkdir(path);
    }
    return false;
}

#endif // FILE_KINDS_H
