// Soak: the runner's window against the simulated DC, with refresh and
// disconnect/connect clicks driven for a given time; fails when the widget
// count or the console grows. Resident memory growth is reported, not judged.
//   soak [--minutes N] [--refreshes N] [--toggles N] [--plugin FILE]
#include "log_watch.h"
#include "mainwindow.h"
#include "soak_driver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Generous: a sanitizer build starts several times slower.
const int connectDeadlineMs = 120000;

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("VimbroGui");
    QApplication::setApplicationVersion("1.0.0");
    const QStringList args = app.arguments();
    SoakPlan plan;
    plan.minutes = option(args, "--minutes", "60").toDouble();
    plan.refreshes = option(args, "--refreshes", "10000").toInt();
    plan.toggles = option(args, "--toggles", "1000").toInt();
    const QString plugin = option(args, "--plugin", QStringLiteral(SIMDC_PATH));

    // The port settings file is ../comport.csv: keep it inside a temporary folder.
    QTemporaryDir tmp;
    if (!tmp.isValid() || !QDir(tmp.path()).mkdir("work")
        || !QDir::setCurrent(tmp.filePath("work"))) {
        std::printf("soak FAIL: no temporary working folder\n");
        return 1;
    }

    auto window = std::make_unique<MainWindow>(nullptr, plugin);
    window->setMinimumSize(800, 480);
    window->setMaximumSize(800, 480);
    window->show();

    SoakDriver driver(window.get(), plan);
    QObject::connect(
        &driver, &SoakDriver::finished, &app, [&app](bool ok) { app.exit(ok ? 0 : 1); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &app, [&app] {
        std::printf("soak FAIL: the DC link never came up\n");
        app.exit(1);
    });
    deadline.start(connectDeadlineMs);
    watchLogFor(QStringLiteral("VimbroGui: DC is connected"), [&driver, &deadline] {
        deadline.stop();
        driver.begin();
    });

    const int result = app.exec();
    window.reset();
    return result;
}
