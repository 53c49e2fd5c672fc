// Whole-file access by name. Every call opens and closes its own QFile, so no
// file stays open between calls.
#include "datei.h"

#include <QDebug>
#include <QFile>

QByteArray datei_readFromFile(QString filename)
{
    QFile file(filename);
    if (!file.exists()) {
        qDebug() << "file not exists";
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "cannot open";
        return {};
    }
    return file.readAll();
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
