#include "log_watch.h"

#include <cstdio>
#include <utility>

namespace {

QtMessageHandler previousHandler = nullptr;
QString awaitedText;
std::function<void()> awaitedCallback;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (previousHandler)
        previousHandler(type, context, msg);
    else // the default handler, which Qt does not hand out
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
    if (awaitedCallback && msg.contains(awaitedText)) {
        // Called after the line is out, and only once.
        auto callback = std::move(awaitedCallback);
        awaitedCallback = nullptr;
        callback();
    }
}

} // namespace

void watchLogFor(const QString& text, std::function<void()> onSeen)
{
    awaitedText = text;
    awaitedCallback = std::move(onSeen);
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(handler);
        return true;
    }();
    (void)installed;
}
