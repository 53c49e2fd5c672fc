// The one owner of the port settings record: it takes the engineer's Connect
// (the selector's text and index), decides which port that opens and what is
// stored, saves the record on a thread of its own, and gives the bring-up
// the latest choice.
//
// Saves merge: the one under way finishes, then only the newest choice is
// written, so at most two are in flight whatever the clicks. Until the newest
// is saved, the bring-up gets it from memory; afterwards it reads the file.
// An orderly quit of the application waits for the saves, up to
// stopWaitMs; the store's destruction never waits for them.
#ifndef PORT_CHOICE_STORE_H
#define PORT_CHOICE_STORE_H

#include "port_settings.h"

#include <QObject>
#include <QString>
#include <memory>

class QThread;

class PortChoiceStore : public QObject
{
    Q_OBJECT

public:
    // How long a quit waits for a save under way and the newest after it:
    // two syncs of a slow medium, well inside a service manager's stop timeout.
    static constexpr int stopWaitMs = 3000;

    // fileName is relative to the working folder at the moment of each use.
    explicit PortChoiceStore(QObject* parent = nullptr,
        const QString& fileName = QString::fromLatin1(portSettingsFileName));
    ~PortChoiceStore() override;

    // Connect with the selector's text and index (-1: no port picked). A
    // picked port is stored; with none picked, Connect reopens the last port
    // handed out and stores nothing. Returns the port to open, or empty when
    // Connect does nothing (the name would be refused; logged).
    QString connectChoice(const QString& selectedName, int selectedIndex);

    // What the bring-up opens: the latest choice, or the defaults. True when
    // it is a stored choice; false for the defaults, with *whyNot saying why
    // a record there was not used (empty: none there).
    bool bringUpSettings(PortSettings* settings, QString* whyNot);

    // Waits until every save handed in is done, at most msecs (-1: no
    // limit). True when none is left.
    bool waitForSaves(int msecs = -1);

private:
    struct Saves;
    void save(const QByteArray& record);
    void finishOnQuit();
    // The saving thread: takes the newest record, saves it, and again, until
    // the store goes and nothing is left.
    static void runSaves(const std::shared_ptr<Saves>& saves);

    const QString fileName;
    // The port last handed out, to the bring-up or to a Connect.
    QString lastPort;
    std::shared_ptr<Saves> saves;
    // Started at the first save; runs until the store goes.
    QThread* saver = nullptr;
};

#endif // PORT_CHOICE_STORE_H
