// A temporary folder with a subfolder "work" that is the current directory
// while it lives, so the runner's "../comport.csv" lands in the temporary
// folder and nowhere else.
#ifndef WORKING_FOLDER_H
#define WORKING_FOLDER_H

#include <QDir>
#include <QTemporaryDir>

class WorkingFolder
{
public:
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        valid = root.isValid() && QDir(root.path()).mkdir("work")
            && QDir::setCurrent(root.filePath("work"));
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    bool isValid() const { return valid; }
    // A path inside the temporary folder, beside "work".
    QString filePath(const QString& name) const { return root.filePath(name); }

private:
    QTemporaryDir root;
    QString previous;
    bool valid = false;
};

#endif // WORKING_FOLDER_H
