// The window as built, and the two ways of setting the navigation buttons.
#include "window_probe.h"
#include "working_folder.h"

#include <QtTest>

// Each test builds its own MainWindow, so button states do not carry over from one row to the
// next. WindowProbe reads the states as three letters for back, home and forward: E for enabled, D
// for disabled.
class TestMainWindowButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowAfterConstruction();
    void navigationByte_data();
    void navigationByte();
    void singleButton_data();
    void singleButton();

private:
    void setNavi(MainWindow& window, const QString& state);

    WorkingFolder tempDir;
};

void TestMainWindowButtons::initTestCase()
{
    // The windows get a library path inside this folder, and nothing here puts a libabsent.so
    // there.
    QVERIFY(tempDir.isValid());
}

void TestMainWindowButtons::windowAfterConstruction()
{
    MainWindow window(nullptr, tempDir.filePath("libabsent.so"));
    WindowProbe probe(window);
    // QVERIFY leaves the function on failure, so the pointers can be dereferenced below.
    QVERIFY(probe.back && probe.home && probe.forward && probe.screen && probe.frame);

    QCOMPARE(probe.naviState(), QString("EEE"));
    QCOMPARE(probe.back->font().pixelSize(), 26);
    QCOMPARE(probe.home->font().pixelSize(), 22);
    QCOMPARE(probe.forward->font().pixelSize(), 26);

    QCOMPARE(window.centralWidget()->styleSheet(), QString("background-color: grey"));
    QCOMPARE(probe.frame->parentWidget(), window.centralWidget());
    QVERIFY(probe.frame->isEnabled());
    // The window is not shown yet, so isVisible() would be false; isVisibleTo asks whether the
    // frame would appear along with the window.
    QVERIFY(probe.frame->isVisibleTo(&window));

    window.show();
    // Positions are only meaningful once the layout has run, so the geometry checks wait for the
    // window to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Screen frame on the left, buttons stacked on the right: back, home, forward.
    QVERIFY(
        probe.frame->geometry().right() < probe.back->mapTo(window.centralWidget(), QPoint()).x());
    // The y values are relative to each button's parent, while the x comparison above maps the
    // button into the central widget, the frame's own parent.
    QVERIFY(probe.back->y() < probe.home->y());
    QVERIFY(probe.home->y() < probe.forward->y());

    QVERIFY(probe.chainTimer && probe.chainTimer->isActive());
    QVERIFY(!probe.chainTimer->isSingleShot());
    QCOMPARE(probe.chainTimer->interval(), 100);
    QVERIFY(probe.vendingTimer && probe.vendingTimer->isActive());
    QVERIFY(probe.vendingTimer->isSingleShot());
    QCOMPARE(probe.vendingTimer->interval(), 30000);
    // The timer is already running, so its remaining time is below 30000; the margin allows 5
    // seconds for building and showing the window.
    QVERIFY(probe.vendingTimer->remainingTime() > 25000);
}

// Each button has two bits, the lower one to enable and the upper one to disable: forward 0x01 and
// 0x02, home 0x04 and 0x08, back 0x10 and 0x20. So 0x15 enables all three and 0x2A disables all
// three. A button with neither bit set keeps its state; with both set, as forward has in 0x03, it
// ends up enabled.
void TestMainWindowButtons::navigationByte_data()
{
    // Button states as back, home, forward (see WindowProbe::naviState).
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("after");

    QTest::newRow("enabling bit wins") << "DDD" << 0x03 << "DDE";
    QTest::newRow("zero byte") << "EDE" << 0x00 << "EDE";
    QTest::newRow("unused top bits") << "EDE" << 0xC0 << "EDE";
    QTest::newRow("all grey") << "EEE" << 0x2A << "DDD";
    QTest::newRow("all green") << "DDD" << 0x15 << "EEE";
    QTest::newRow("forward grey") << "EEE" << 0x02 << "EED";
    QTest::newRow("home green") << "DDD" << 0x04 << "DED";
    QTest::newRow("back grey") << "EEE" << 0x20 << "DEE";
    QTest::newRow("back grey, forward green") << "EED" << 0x21 << "DEE";
}

void TestMainWindowButtons::navigationByte()
{
    QFETCH(QString, before);
    QFETCH(int, byte);
    QFETCH(QString, after);
    MainWindow window(nullptr, tempDir.filePath("libabsent.so"));
    WindowProbe probe(window);
    setNavi(window, before);
    // Confirms the starting state, so that a failure below points to the byte and not to setNavi.
    QCOMPARE(probe.naviState(), before);

    // With one argument the number is a set of bits; with two, as in setNavi, it is a button
    // number. The same value means different things: 2 disables forward here but names home there.
    window.enableNaviButtons(uint8_t(byte));
    QCOMPARE(probe.naviState(), after);
}

void TestMainWindowButtons::singleButton_data()
{
    QTest::addColumn<int>("buttonNr");
    QTest::addColumn<QString>("after");

    QTest::newRow("0 is no button") << 0 << "EEE";
    QTest::newRow("1 is back") << 1 << "DEE";
    QTest::newRow("2 is home") << 2 << "EDE";
    QTest::newRow("3 is forward") << 3 << "EED";
    QTest::newRow("4 is no button") << 4 << "EEE";
}

void TestMainWindowButtons::singleButton()
{
    QFETCH(int, buttonNr);
    QFETCH(QString, after);
    MainWindow window(nullptr, tempDir.filePath("libabsent.so"));
    WindowProbe probe(window);

    // Disabling comes first because a new window has all buttons enabled; enabling first would
    // change nothing. Numbers 0 and 4 must leave all three alone both times.
    window.enableNaviButtons(uint8_t(buttonNr), false);
    QCOMPARE(probe.naviState(), after);
    window.enableNaviButtons(uint8_t(buttonNr), true);
    QCOMPARE(probe.naviState(), QString("EEE"));
}

// Sets the buttons one at a time through the two-argument form, which singleButton tests by
// itself. Position 0 in the text is button 1, back; "EDE" therefore disables only button 2, home.
// Any letter other than E disables.
void TestMainWindowButtons::setNavi(MainWindow& window, const QString& state)
{
    for (int i = 0; i < state.size(); ++i)
        window.enableNaviButtons(uint8_t(i + 1), state[i] == 'E');
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestMainWindowButtons)
#include "tst_mainwindow_buttons.moc"
