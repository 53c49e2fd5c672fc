// The engineer's Disconnect while the runner reconnects after a loss, against
// the simulated DC dropping its data: the reconnect stops where it is, nothing
// is reopened, and the engineer's Connect brings the link up again.
#include "link_log_lines.h"
#include "log_capture.h"
#include "mainwindow.h"
#include "service_notifier.h"
#include "win01_com.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace LinkLog;

class TestE2eReconnectHold : public QObject
{
    Q_OBJECT

private slots:
    void disconnectDuringAReconnectHolds();
};

void TestE2eReconnectHold::disconnectDuringAReconnectHolds()
{
    // Read by the simulated DC when it is loaded, so before the window exists.
    qputenv("SIMDC_SCENARIO", "link-lost");
    qputenv("SIMDC_LINK_LOST_MS", "1500");
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("work"));
    QVERIFY(QDir::setCurrent(folder.filePath("work")));

    LogCapture log;
    MainWindow window(nullptr, SIMDC_PLUGIN);
    const ServiceNotifier* status = window.serviceNotifier();
    QPushButton* connect = nullptr;
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == "&Connect")
            connect = button;
    QVERIFY(connect);
    DcLink* link = window.findChild<T_winComPort*>()->dcLink();
    QVERIFY(link);

    // The engineer clicks just after the reconnect has opened the port again.
    bool clicked = false;
    QObject::connect(link, &DcLink::stateChanged, [&](const QString& state) {
        if (!clicked && state == "opening ttymxc2 (attempt 2)") {
            clicked = true;
            QTimer::singleShot(0, connect, [connect] {
                connect->setChecked(true); // as the bring-up shows a stored port
                connect->click();
            });
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(lost), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(status->statusLine() == "link closed at the screen (attempt 2)", 5000);
    const int before = log.lines().size();

    // Four seconds of ticks: longer than a whole reconnect with its 2 s wait.
    int ticks = 0;
    auto* chain = window.findChild<QTimer*>("timerChainCtrl");
    QObject::connect(chain, &QTimer::timeout, [&ticks] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 40, 20000);
    QCOMPARE(log.lines().mid(before).filter(QRegularExpression(runnerLine.pattern() + "|^simdc: opening")),
        QStringList());
    QCOMPARE(status->statusLine(), QString("link closed at the screen (attempt 2)"));

    connect->click();
    QTRY_VERIFY_WITH_TIMEOUT(status->statusLine().startsWith("DC connected (attempt 3)"), 15000);
    QVERIFY(log.lines().contains(backAtScreen));
    QVERIFY(QDir::setCurrent(folder.path()));
}

QTEST_MAIN(TestE2eReconnectHold)
#include "tst_e2e_reconnect_hold.moc"
