// Bench harness: builds the runner's window the way the program's main does,
// against the simulated DC, and reports start-up marks or the cost of
// connected ticks, in the program's style and font. The runner itself is
// not changed.
//   vimbro_harness --startup
//   vimbro_harness --tick-cost TICKS [--settle SETTLE_TICKS]
//   vimbro_harness --trace-ticks N    also print the moment of the first N ticks
//   vimbro_harness --console-size     prints the shown console's size, WxH
#include "bench_clock.h"
#include "mainwindow.h"
#include "screen_look.h"
#include "startup_marks.h"
#include "tick_cost.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("VimbroGui");
    app.setApplicationVersion("1.0.0");
    screenLook_apply();
    const QStringList args = app.arguments();
    const int costAt = args.indexOf("--tick-cost");
    const int settleAt = args.indexOf("--settle");
    const bool startup = args.contains("--startup");
    const bool consoleSize = args.contains("--console-size");
    if (!startup && !consoleSize && args.indexOf("--trace-ticks") < 0
        && (costAt < 0 || costAt + 1 >= args.size())) {
        std::fprintf(stderr,
            "usage: vimbro_harness --startup | --tick-cost N [--settle M] | --console-size\n");
        return 2;
    }

    MainWindow window(nullptr, QStringLiteral(SIMDC_PATH));
    auto* tick = window.findChild<QTimer*>(QStringLiteral("timerChainCtrl"));
    auto* console = window.findChild<QPlainTextEdit*>();
    if (!tick || !console) {
        std::fprintf(stderr, "vimbro_harness: chain timer or console not found\n");
        return 1;
    }
    StartupMarks* marks = nullptr;
    if (costAt >= 0) {
        const int settle = settleAt >= 0 ? args.value(settleAt + 1).toInt() : 10;
        new TickCost(tick, console, QStringLiteral("VimbroGui: DC is connected"), settle,
            args.value(costAt + 1).toInt(), &window);
    } else {
        marks = new StartupMarks(tick, startup, &window);
    }

    const int traceAt = args.indexOf("--trace-ticks");
    if (traceAt >= 0) {
        const int traced = args.value(traceAt + 1).toInt();
        QObject::connect(tick, &QTimer::timeout, &window, [traced, count = 0]() mutable {
            if (++count <= traced)
                benchMark(QByteArray("tick_ms_").append(QByteArray::number(count)).constData(),
                    benchMsSinceStart());
        });
    }

    window.setMinimumSize(800, 480);
    window.setMaximumSize(800, 480);
    window.setWindowTitle("Vimbro_V4.2 run tarnel master lib");
    if (marks)
        marks->watchFirstFrame();
    window.show();
    if (consoleSize) {
        // Laid out by show: the size the screen gives its console.
        std::printf("%dx%d\n", console->width(), console->height());
        return 0;
    }
    return app.exec();
}
