// Gaps between the chain's ticks while an engineer clicks: the runner's
// window against the simulated DC, once the link is up, with clicks fired by
// a timer at a fixed period, so that a click held up by a stalled event loop
// does not hide the stall. Every tick of the chain timer is timestamped.
//   tick_gaps --connects N    disconnect/connect pairs, one a second; each
//                             connect stores the port record
//   tick_gaps --refreshes N   port list refreshes, four a second
// Prints "bench ticks", "bench max_gap_ms" and "bench p99_gap_ms".
#include "bench_clock.h"
#include "captioned_button.h"
#include "log_watch.h"
#include "mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int connectPeriodMs = 1000;
const int reconnectAfterMs = 200; // as the soak: two ticks without the link
const int refreshPeriodMs = 250;
const int settleMs = 1000; // ticks after the last click still count

struct Plan
{
    QString caption;
    int clicks = 0;
    int periodMs = 0;
};

void report(std::vector<qint64> ticksNs, int clicks)
{
    std::vector<double> gapsMs;
    for (size_t i = 1; i < ticksNs.size(); ++i)
        gapsMs.push_back((ticksNs[i] - ticksNs[i - 1]) / 1e6);
    std::sort(gapsMs.begin(), gapsMs.end());
    const auto p99
        = gapsMs.empty() ? 0.0 : gapsMs[size_t(std::ceil(0.99 * double(gapsMs.size()))) - 1];
    benchMark("clicks", clicks);
    benchMark("ticks", double(ticksNs.size()));
    benchMark("max_gap_ms", gapsMs.empty() ? 0.0 : gapsMs.back());
    benchMark("p99_gap_ms", p99);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("VimbroGui");
    app.setApplicationVersion("1.0.0");
    const QStringList args = app.arguments();
    Plan plan;
    if (args.size() == 3 && args[1] == "--connects")
        plan = { QStringLiteral("&Connect"), args[2].toInt(), connectPeriodMs };
    else if (args.size() == 3 && args[1] == "--refreshes")
        plan = { QStringLiteral("&refresh"), args[2].toInt(), refreshPeriodMs };
    if (plan.clicks <= 0) {
        std::fprintf(stderr, "usage: tick_gaps --connects N | --refreshes N\n");
        return 2;
    }

    MainWindow window(nullptr, QStringLiteral(SIMDC_PATH));
    auto* tick = window.findChild<QTimer*>(QStringLiteral("timerChainCtrl"));
    QPushButton* button = captionedButton(&window, plan.caption);
    if (!tick || !button) {
        std::fprintf(
            stderr, "tick_gaps: chain timer or button %s not found\n", qPrintable(plan.caption));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticksNs;
    bool measuring = false;
    QObject::connect(tick, &QTimer::timeout, &window, [&] {
        if (measuring)
            ticksNs.push_back(clock.nsecsElapsed());
    });

    // As an engineer would: pick a port when the listing selected none.
    const auto connectPicked = [&window, button] {
        auto* selector = window.findChild<QComboBox*>();
        if (selector && selector->currentIndex() < 0 && selector->count() > 0)
            selector->setCurrentIndex(0);
        if (!button->isChecked())
            button->click();
    };

    QTimer clicker;
    int clicks = 0;
    QObject::connect(&clicker, &QTimer::timeout, &window, [&] {
        if (plan.caption == QLatin1String("&Connect")) {
            if (button->isChecked())
                button->click();
            QTimer::singleShot(reconnectAfterMs, &window, connectPicked);
        } else {
            button->click();
        }
        if (++clicks < plan.clicks)
            return;
        clicker.stop();
        QTimer::singleShot(reconnectAfterMs + settleMs, &app, [&] {
            report(ticksNs, clicks);
            app.quit();
        });
    });

    watchLogFor(QStringLiteral("VimbroGui: DC is connected"), [&] {
        measuring = true;
        clicker.start(plan.periodMs);
    });

    window.setMinimumSize(800, 480);
    window.setMaximumSize(800, 480);
    window.show();
    return app.exec();
}
