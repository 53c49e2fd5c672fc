// Quick Connects and a stop: the runner's window against the simulated DC,
// stopped by signals as the programs' main stops it. Once its event loop
// runs, Connect is clicked N times in a row, each time with another port
// picked ("ttyQuick1" ... "ttyQuickN", index 0 ... N-1), as fast as an
// engineer's clicks can come. Run with bench/libslow_sync.so preloaded.
//   quick_connects --connects N                 prints "bench clicked N", then
//                      "bench last_in_place_ms <ms>" once ../comport.csv holds
//                      the last click's record, "bench last_synced_ms <ms>"
//                      once its save is done (the folder synced too), and quits
//   quick_connects --connects N --stop-after-ms M
//                      raises SIGTERM M ms after the last click; the record
//                      left on disk is for whoever started it to read
#include "bench_clock.h"
#include "captioned_button.h"
#include "mainwindow.h"
#include "port_choice_store.h"
#include "port_settings.h"
#include "stop_signals.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

const int pollMs = 2;

QByteArray recordOnDisk()
{
    QFile file(QString::fromLatin1(portSettingsFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StopSignals stopSignals;
    app.setApplicationName("VimbroGui");
    app.setApplicationVersion("1.0.0");
    const QStringList args = app.arguments();
    const int connects = args.size() >= 3 && args[1] == "--connects" ? args[2].toInt() : 0;
    const int stopAfterMs = args.size() == 5 && args[3] == "--stop-after-ms" ? args[4].toInt() : -1;
    if (connects <= 0 || (args.size() != 3 && stopAfterMs < 0)) {
        std::fprintf(stderr, "usage: quick_connects --connects N [--stop-after-ms M]\n");
        return 2;
    }

    MainWindow window(nullptr, QStringLiteral(SIMDC_PATH));
    stopSignals_quitInOrder(&stopSignals, window.serviceNotifier());
    QPushButton* connect = captionedButton(&window, QStringLiteral("&Connect"));
    // The first listing replaces the selector: pick from the listed one.
    if (auto* listings = window.findChild<QThreadPool*>(QStringLiteral("portListings")))
        listings->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    auto* selector = window.findChild<QComboBox*>();
    auto* store = window.findChild<PortChoiceStore*>();
    if (!connect || !selector || !store) {
        std::fprintf(stderr, "quick_connects: Connect, the port selector or the store not found\n");
        return 1;
    }

    QStringList ports;
    for (int i = 1; i <= connects; ++i)
        ports << QStringLiteral("ttyQuick%1").arg(i);
    const QByteArray lastRecord = portSettings_toRecord(ports.last(), connects - 1);
    QElapsedTimer sinceLastClick;
    QTimer poll;

    QTimer::singleShot(0, &window, [&] {
        selector->clear();
        selector->addItems(ports);
        for (int i = 0; i < connects; ++i) {
            selector->setCurrentIndex(i);
            // A checked button would disconnect: each click here is a Connect.
            connect->setChecked(false);
            connect->click();
        }
        sinceLastClick.start();
        benchMark("clicked", connects);
        if (stopAfterMs >= 0) {
            QTimer::singleShot(stopAfterMs, &window, [] { std::raise(SIGTERM); });
            return;
        }
        poll.start(pollMs);
    });
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (recordOnDisk() != lastRecord)
            return;
        benchMark("last_in_place_ms", double(sinceLastClick.nsecsElapsed()) / 1e6);
        poll.stop();
        store->waitForSaves();
        benchMark("last_synced_ms", double(sinceLastClick.nsecsElapsed()) / 1e6);
        app.quit();
    });

    return app.exec();
}
