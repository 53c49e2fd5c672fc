// Captures the log while it lives: the message texts, in order. One capture
// at a time; the handler in place before is restored afterwards.
#ifndef LOG_CAPTURE_H
#define LOG_CAPTURE_H

#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture()
    {
        Q_ASSERT(!active);
        active = this;
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const { return captured; }
    // Only the debug-level lines: Qt's own warnings left out.
    QStringList debugLines() const { return debugCaptured; }
    // The lines that begin with prefix, in order.
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& line : captured)
            if (line.startsWith(prefix))
                matching << line;
        return matching;
    }
    void clear()
    {
        captured.clear();
        debugCaptured.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        active->captured << message;
        if (type == QtDebugMsg)
            active->debugCaptured << message;
    }

    static inline LogCapture* active = nullptr;
    QtMessageHandler previous = nullptr;
    QStringList captured;
    QStringList debugCaptured;
};

#endif // LOG_CAPTURE_H
