// The link's log lines as the debug log must show them, word for word; the
// tests state them here once, apart from the code that writes them.
#ifndef LINK_LOG_LINES_H
#define LINK_LOG_LINES_H

#include <QRegularExpression>
#include <QString>

namespace LinkLog {

const QString defaults = "VimbroGui: open serial with default values";
const QString closed = "VimbroGui: port is still closed, restarting..";
const QString noAnswer = "VimbroGui: got no answer from DC, retry..";
const QString notRunning = "VimbroGui: auto request is not running, retry...";
const QString connected = "VimbroGui: DC is connected";
const QString lost = "VimbroGui: DC data lost, restarting..";
const QString closedAtScreen = "VimbroGui: link closed at the screen, the link is not watched";
const QString autoOffAtScreen
    = "VimbroGui: automatic requests off at the screen, the link is not watched";
const QString backAtScreen = "VimbroGui: link back at the screen, watching the DC data";
// The runner's own lines but its start marks, which come at their own pace.
const QRegularExpression runnerLine("^VimbroGui: (?!start mark )");

} // namespace LinkLog

#endif // LINK_LOG_LINES_H
