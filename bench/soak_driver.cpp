#include "soak_driver.h"
#include "captioned_button.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

namespace {

// The gap between a disconnect and the connect that follows it: two ticks,
// so the link is down briefly and the traffic keeps flowing.
const int reconnectAfterMs = 200;
// After the last click: ticks that must still bring traffic to the console.
const int settleMs = 1500;

long procStatusKib(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Bytes the program holds on the heap: apart from resident memory, which also
// counts freed memory the allocator keeps.
long heapInUseKib()
{
    return long(mallinfo2().uordblks / 1024);
}

int widgetCount()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QApplication::allWidgets().size();
}

} // namespace

SoakDriver::SoakDriver(QWidget* window, const SoakPlan& plan, QObject* parent)
    : QObject(parent)
    , window(window)
    , plan(plan)
    , refreshTimer(new QTimer(this))
    , toggleTimer(new QTimer(this))
    , progressTimer(new QTimer(this))
{
    const double durationMs = plan.minutes * 60000;
    refreshTimer->setInterval(plan.refreshes > 0 ? int(durationMs / plan.refreshes) : 0);
    toggleTimer->setInterval(plan.toggles > 0 ? int(durationMs / plan.toggles) : 0);
    progressTimer->setInterval(qBound(5000, int(durationMs / 6), 60000));
    connect(refreshTimer, &QTimer::timeout, this, &SoakDriver::refresh);
    connect(toggleTimer, &QTimer::timeout, this, &SoakDriver::toggle);
    connect(progressTimer, &QTimer::timeout, this, [this] { progress("running"); });
}

void SoakDriver::begin()
{
    refreshButton = captionedButton(window, QStringLiteral("&refresh"));
    connectButton = captionedButton(window, QStringLiteral("&Connect"));
    console = window->findChild<QPlainTextEdit*>();
    if (!refreshButton || !connectButton || !console) {
        std::printf("soak FAIL: refresh button, connect button or console not found\n");
        emit finished(false);
        return;
    }
    connect(
        console->document(), &QTextDocument::contentsChange, this, [this] { ++consoleChanges; });
    connectPicked();
    QTimer::singleShot(2000, this, &SoakDriver::start);
}

void SoakDriver::start()
{
    widgetsAtStart = widgetCount();
    rssAtStartKib = procStatusKib("VmRSS");
    clock.start();
    progress("start");
    if (plan.refreshes > 0)
        refreshTimer->start();
    if (plan.toggles > 0)
        toggleTimer->start();
    progressTimer->start();
    QTimer::singleShot(int(plan.minutes * 60000), this, [this] {
        refreshTimer->stop();
        toggleTimer->stop();
        progressTimer->stop();
        // The last reconnect may still be pending; the settle time covers it.
        const long long changesBefore = consoleChanges;
        QTimer::singleShot(reconnectAfterMs + settleMs, this, [this, changesBefore] {
            consoleChanges -= changesBefore;
            finish();
        });
    });
}

void SoakDriver::refresh()
{
    refreshButton->click();
    ++refreshCount;
}

void SoakDriver::toggle()
{
    if (connectButton->isChecked())
        connectButton->click();
    ++toggleCount;
    QTimer::singleShot(reconnectAfterMs, this, &SoakDriver::connectPicked);
}

// As an engineer would: pick a port when the listing selected none, then connect.
void SoakDriver::connectPicked()
{
    QComboBox* selector = portSelector();
    if (selector && selector->currentIndex() < 0 && selector->count() > 0)
        selector->setCurrentIndex(0);
    if (!connectButton->isChecked())
        connectButton->click();
}

QComboBox* SoakDriver::portSelector() const
{
    // A refresh replaces the selector; the screen holds only the latest one.
    return window->findChild<QComboBox*>();
}

void SoakDriver::progress(const char* what)
{
    const long rss = procStatusKib("VmRSS");
    std::printf("soak %s minute %.1f rss_kib %ld growth_kib %ld heap_kib %ld widgets %d "
                "console_lines %d refreshes %d toggles %d\n",
        what, clock.elapsed() / 60000.0, rss, rss - rssAtStartKib, heapInUseKib(), widgetCount(),
        console->document()->blockCount(), refreshCount, toggleCount);
    std::fflush(stdout);
}

void SoakDriver::finish()
{
    progress("end");
    const int widgets = widgetCount();
    const int lines = console->document()->blockCount();
    bool ok = true;
    if (widgets != widgetsAtStart) {
        std::printf("soak FAIL: %d widgets at the start, %d at the end\n", widgetsAtStart, widgets);
        ok = false;
    }
    if (lines > 100) {
        std::printf("soak FAIL: the console holds %d lines, more than 100\n", lines);
        ok = false;
    }
    if (consoleChanges == 0) {
        std::printf("soak FAIL: no traffic reached the console after the last reconnect\n");
        ok = false;
    }
    std::printf("soak result widgets_start %d widgets_end %d console_lines %d rss_start_kib %ld "
                "rss_end_kib %ld rss_growth_kib %ld vmhwm_kib %ld refreshes %d toggles %d %s\n",
        widgetsAtStart, widgets, lines, rssAtStartKib, procStatusKib("VmRSS"),
        procStatusKib("VmRSS") - rssAtStartKib, procStatusKib("VmHWM"), refreshCount, toggleCount,
        ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    emit finished(ok);
}
