// The screen chain driving the real serial connection screen, one tick at a
// time: the chain timer is stopped and ticks are made by calling its slot.
#include "log_capture.h"
#include "window_probe.h"
#include "working_folder.h"

#include <QtTest>

class TestMainWindowChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstTickRunsWorkIniThenWorking();
    void navigationRequest_data();
    void navigationRequest();

private:
    WorkingFolder tempDir;
};

void TestMainWindowChain::initTestCase()
{
    QVERIFY(tempDir.isValid());
}

void TestMainWindowChain::firstTickRunsWorkIniThenWorking()
{
    MainWindow window(nullptr, tempDir.filePath("libabsent.so"));
    WindowProbe probe(window);
    probe.chainTimer->stop();
    QCOMPARE(probe.naviState(), QString("EEE"));

    // work_ini answers with the byte that greys out all three buttons.
    WindowProbe::tick(window);
    QCOMPARE(probe.naviState(), QString("DDD"));
    QVERIFY(probe.frame->isEnabled());
    QVERIFY(probe.frame->isVisibleTo(&window));

    // Later ticks call working, whose zero byte leaves the buttons alone.
    window.enableNaviButtons(uint8_t(0x15));
    for (int i = 0; i < 3; ++i)
        WindowProbe::tick(window);
    QCOMPARE(probe.naviState(), QString("EEE"));
    QVERIFY(probe.frame->isVisibleTo(&window));
}

void TestMainWindowChain::navigationRequest_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("switches");

    QTest::newRow("back stays on screen 1") << "<" << false;
    QTest::newRow("home asks for screen 2") << "<<" << true;
    QTest::newRow("forward asks for screen 2") << ">" << true;
}

void TestMainWindowChain::navigationRequest()
{
    QFETCH(QString, caption);
    QFETCH(bool, switches);
    MainWindow window(nullptr, tempDir.filePath("libabsent.so"));
    WindowProbe probe(window);
    probe.chainTimer->stop();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Buttons are clickable only before the first tick greys them out.
    QTest::mouseClick(WindowProbe::button(window, caption), Qt::LeftButton);
    QVERIFY(probe.frame->isVisible());
    // A stopped vending timeout shows whether a switch restarts it.
    probe.vendingTimer->stop();

    LogCapture log;
    // Tick 1 runs work_ini, tick 2 working reports the request, tick 3
    // switches, tick 4 stays on the new number.
    for (int i = 0; i < 4; ++i)
        WindowProbe::tick(window);

    const QString wrongStep = "error main chain control, wrong step ( 2 ) selected";
    QStringList expected;
    if (switches)
        expected << wrongStep << wrongStep;
    QCOMPARE(log.lines().filter("error main chain control"), expected);
    QCOMPARE(probe.frame->isVisible(), !switches);
    QCOMPARE(probe.frame->isEnabled(), !switches);
    QCOMPARE(probe.vendingTimer->isActive(), switches);
    if (switches)
        QVERIFY(probe.vendingTimer->remainingTime() > 25000);
}

QTEST_MAIN(TestMainWindowChain)
#include "tst_mainwindow_chain.moc"
