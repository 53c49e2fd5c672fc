// A serial connection screen on the recording stand-in, run from a subfolder
// of a temporary folder so that its "../comport.csv" lands in that folder.
// The screen's signals are noted in the stand-in's call record, so a test sees
// whether a signal came after the call it follows.
#ifndef SCREEN_FIXTURE_H
#define SCREEN_FIXTURE_H

#include "port_choice_store.h"
#include "recording_hwinf.h"
#include "service_notifier.h"
#include "win01_com.h"
#include "working_folder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QSerialPortInfo>
#include <QThreadPool>
#include <QTimer>
#include <memory>

// What a selector of the listed ports shows after selecting index.
inline int selectedAfter(int index)
{
    return index < QSerialPortInfo::availablePorts().size() ? index : -1;
}

class ScreenFixture
{
public:
    // listed: once the screen's first port listing is shown.
    explicit ScreenFixture(bool withHardware = true, bool listed = true)
    {
        screen = std::make_unique<T_winComPort>(withHardware ? &hw : nullptr, nullptr);
        QObject::connect(screen.get(), &T_winComPort::connectButtonPressed,
            [this] { hw.note("connectButtonPressed"); });
        QObject::connect(screen.get(), &T_winComPort::closeButtonPressed,
            [this] { hw.note("closeButtonPressed"); });
        QObject::connect(screen.get(), &T_winComPort::autoSendButtonIsOn,
            [this] { hw.note("autoSendButtonIsOn"); });
        QObject::connect(screen.get(), &T_winComPort::autoSendButtonIsOff,
            [this] { hw.note("autoSendButtonIsOff"); });
        if (DcLink* link = screen->dcLink())
            QObject::connect(link, &DcLink::stateChanged, &notifier, &ServiceNotifier::setStatus);
        if (listed)
            waitForListing();
    }

    // The screen's listings come from a job: the last one asked for is shown.
    void waitForListing() const
    {
        screen->findChild<QThreadPool*>("portListings")->waitForDone();
        QCoreApplication::sendPostedEvents(screen.get(), QEvent::MetaCall);
    }

    // No save outlives the temporary folder.
    ~ScreenFixture() { waitForSaves(); }
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    // Connect's saves are done, and their outcomes logged.
    void waitForSaves() const
    {
        if (auto* store = screen->findChild<PortChoiceStore*>())
            store->waitForSaves();
        QCoreApplication::sendPostedEvents();
    }

    QString settingsPath() const { return dir.filePath("comport.csv"); }
    void writeSettings(const QByteArray& content) const
    {
        QFile file(settingsPath());
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    QByteArray readSettings() const
    {
        QFile file(settingsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Stands in for the ports of this machine: the selector lists these names,
    // with index 2 selected as after a listing.
    void listPorts(const QStringList& names) const
    {
        QComboBox* selector = cell<QComboBox>(4, 0);
        selector->clear();
        selector->addItems(names);
        selector->setCurrentIndex(2);
    }

    template <class T> T* cell(int row, int column) const
    {
        auto* grid = static_cast<QGridLayout*>(screen->layout());
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<T*>(item->widget()) : nullptr;
    }
    QTimer* stepTimer() const
    {
        return screen->findChild<QTimer*>("myTO", Qt::FindDirectChildrenOnly);
    }

    // The status lines seen so far, each change once; call after every tick
    // and click (one of them sets one line at most).
    void noteStatus()
    {
        const QString line = notifier.statusLine();
        if (!line.isEmpty() && (statuses.isEmpty() || statuses.last() != line))
            statuses << line;
    }

    WorkingFolder dir;
    RecordingHwinf hw;
    ServiceNotifier notifier;
    QStringList statuses;
    std::unique_ptr<T_winComPort> screen;
};

#endif // SCREEN_FIXTURE_H
