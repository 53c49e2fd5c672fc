// The reference for the console's cost: the least a Qt Widgets program does
// for the display work of the connected screen, one plain QPlainTextEdit of
// the screen console's size (vimbro_harness --console-size tells it), in the
// screen's style and font, kept to 100 lines, that receives the same two
// traffic lines every 100 ms.
//   console_window --size WxH                  runs until ended, marks when shown
//   console_window --size WxH --tick-cost N    reports the cost of N ticks and quits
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
    screenLook_apply();
    const QStringList args = app.arguments();
    const int costAt = args.indexOf("--tick-cost");
    const QStringList size = args.value(args.indexOf("--size") + 1).split('x');
    if (!args.contains("--size") || size.size() != 2) {
        std::fprintf(stderr, "usage: console_window --size WxH [--tick-cost N]\n");
        return 2;
    }

    QPlainTextEdit console;
    console.setReadOnly(true);
    console.setMaximumBlockCount(100);
    QTimer tick(&console);
    QObject::connect(&tick, &QTimer::timeout, &console, [&console] {
        console.appendPlainText(QStringLiteral("TX 02 30 1F 00 2D"));
        console.appendPlainText(QStringLiteral("RX 02 31 1F 06 00 00 1F F0 00 1F DA"));
    });
    tick.start(100);
    StartupMarks* marks = nullptr;
    if (costAt >= 0)
        new TickCost(&tick, &console, QString(), 10, args.value(costAt + 1).toInt(), &console);
    else
        marks = new StartupMarks(&tick, false, &console);

    console.setFixedSize(size[0].toInt(), size[1].toInt());
    console.setWindowTitle("console");
    if (marks)
        marks->watchFirstFrame();
    console.show();
    return app.exec();
}
