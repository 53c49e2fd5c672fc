// Collects the debug-level lines written while it lives, so tests can compare
// the module's log word for word. Qt's own warnings pass through untouched.
#ifndef LOG_CAPTURE_H
#define LOG_CAPTURE_H

#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList debugLines() const { return lines(); }

private:
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg)
            lines() << message;
    }

    QtMessageHandler m_previous;
};

#endif // LOG_CAPTURE_H
