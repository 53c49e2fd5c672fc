#include "port_choice_store.h"

#include "datei.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <climits>

// Shared by the store and its saving thread, which may outlive the store
// while a save is stuck on the disk.
struct PortChoiceStore::Saves
{
    QMutex mutex;
    // A record is waiting, or the store is going.
    QWaitCondition work;
    // Nothing is left to save.
    QWaitCondition done;
    // The newest choice not yet taken by the thread: the file's absolute path
    // and the record.
    QString nextPath;
    QByteArray nextRecord;
    bool hasNext = false;
    bool saving = false;
    bool closing = false;
    // The newest record handed in; counts while a save is pending.
    QByteArray latest;
    // Where the outcome is logged, on the GUI thread; null once the store goes.
    PortChoiceStore* reportTo = nullptr;

    bool pending() const { return hasNext || saving; }
};

namespace {

void logOutcome(bool stored, const QString& whyNot)
{
    if (stored) // in place, not yet on disk for sure
        qDebug().noquote() << "VimbroGui: port settings stored, but" << whyNot;
    else
        qDebug().noquote() << "VimbroGui: port settings not stored:" << whyNot;
}

} // namespace

PortChoiceStore::PortChoiceStore(QObject* parent, const QString& fileName)
    : QObject(parent)
    , fileName(fileName)
    , saves(std::make_shared<Saves>())
{
    saves->reportTo = this;
    // A save that a crash or power cut interrupted leaves its temporary file.
    portSettings_removeLeftovers(fileName);
    // A service stops by a signal that quits the event loop (main): the
    // engineer's last Connect reaches the disk first.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &PortChoiceStore::finishOnQuit);
}

PortChoiceStore::~PortChoiceStore()
{
    bool idle;
    {
        QMutexLocker lock(&saves->mutex);
        saves->reportTo = nullptr;
        saves->closing = true;
        saves->work.wakeAll();
        idle = !saves->pending();
    }
    if (!saver)
        return;
    if (idle) {
        // Nothing to save: the thread ends at once.
        saver->wait(ULONG_MAX);
        delete saver;
    }
    // Otherwise it finishes the saves on its own, then goes (deleteLater); a
    // disk that never answers must not hold the window.
}

QString PortChoiceStore::connectChoice(const QString& selectedName, int selectedIndex)
{
    const bool picked = selectedIndex >= 0;
    const QString portName = picked ? selectedName : lastPort;
    // A name that the next start would refuse is neither stored nor opened.
    QString whyNot;
    if (!portSettings_isPortName(portName, &whyNot)) {
        qDebug().noquote() << "VimbroGui: Connect ignored:" << whyNot;
        return QString();
    }
    if (picked)
        save(portSettings_toRecord(portName, selectedIndex));
    lastPort = portName;
    return portName;
}

bool PortChoiceStore::bringUpSettings(PortSettings* settings, QString* whyNot)
{
    whyNot->clear();
    QByteArray record;
    bool saving;
    {
        QMutexLocker lock(&saves->mutex);
        saving = saves->pending();
        record = saves->latest;
    }
    // An empty text: no file, an empty one, or none worth reading (logged).
    if (!saving)
        record = datei_readSmallFile(fileName, portSettingsMaxFileSize);
    // The choice from memory passes the same checks: its port may be gone by now.
    const bool stored = !record.isEmpty() && portSettings_fromRecord(record, settings, whyNot);
    if (!stored)
        *settings = { portSettingsBaudNr, QString::fromLatin1(portSettingsBaudText),
            QString::fromLatin1(portSettingsDefaultPort), -1 };
    lastPort = settings->portName;
    return stored;
}

bool PortChoiceStore::waitForSaves(int msecs)
{
    QElapsedTimer waited;
    waited.start();
    QMutexLocker lock(&saves->mutex);
    while (saves->pending()) {
        if (msecs < 0) {
            saves->done.wait(&saves->mutex, ULONG_MAX); // for ever, in the overload every Qt 5 has
            continue;
        }
        const qint64 left = msecs - waited.elapsed();
        if (left <= 0 || !saves->done.wait(&saves->mutex, static_cast<unsigned long>(left)))
            return !saves->pending();
    }
    return true;
}

void PortChoiceStore::save(const QByteArray& record)
{
    // Resolved here, on the GUI thread: a change of the working folder before
    // the thread runs cannot send the record elsewhere.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    {
        QMutexLocker lock(&saves->mutex);
        saves->nextPath = path;
        saves->nextRecord = record;
        saves->hasNext = true;
        saves->latest = record;
        saves->work.wakeAll();
    }
    if (!saver) {
        const std::shared_ptr<Saves> shared = saves;
        saver = QThread::create([shared] { runSaves(shared); });
        saver->setObjectName(QStringLiteral("portChoiceSaver"));
        // Only when it outlives the store; a direct delete drops this event.
        connect(saver, &QThread::finished, saver, &QObject::deleteLater);
        saver->start();
    }
}

void PortChoiceStore::finishOnQuit()
{
    if (!waitForSaves(stopWaitMs))
        qDebug() << "VimbroGui: port settings still being saved after" << stopWaitMs
                 << "ms, not waiting longer";
}

void PortChoiceStore::runSaves(const std::shared_ptr<Saves>& saves)
{
    QMutexLocker lock(&saves->mutex);
    for (;;) {
        while (!saves->hasNext && !saves->closing)
            saves->work.wait(&saves->mutex, ULONG_MAX);
        if (!saves->hasNext)
            return;
        const QString path = saves->nextPath;
        const QByteArray record = saves->nextRecord;
        saves->hasNext = false;
        saves->saving = true;
        lock.unlock();

        // The disk may take its time (two syncs); the ticks go on meanwhile.
        // A failed save keeps the old record.
        QString whyNot;
        const bool stored = portSettings_save(path, record, &whyNot, [&saves] {
            QMutexLocker newer(&saves->mutex);
            return !saves->hasNext;
        });

        lock.relock();
        saves->saving = false;
        // Under the lock: the store cannot go while its report is posted.
        if (!whyNot.isEmpty() && saves->reportTo)
            QMetaObject::invokeMethod(
                saves->reportTo, [stored, whyNot] { logOutcome(stored, whyNot); },
                Qt::QueuedConnection);
        if (!saves->pending())
            saves->done.wakeAll();
    }
}
