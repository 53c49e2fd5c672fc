// Calls back once a debug log line holding a given text has been written. The
// lines still reach the previous message handler, so the log stays as it is.
#ifndef LOG_WATCH_H
#define LOG_WATCH_H

#include <QString>
#include <functional>

void watchLogFor(const QString& text, std::function<void()> onSeen);

#endif // LOG_WATCH_H
