// The serial connection screen as the operator meets it: its cells, the port
// listing, the buttons and the port settings file they write.
#include "console.h"
#include "log_capture.h"
#include "screen_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>
#include <sched.h>

// Drives the connection screen through a ScreenFixture: the tests click widgets found by grid row
// and column, then check the recorded plug-in calls and signals, the labels and the stored
// settings. Port listings run in a thread pool and come back as posted events, so a test that
// needs a finished listing waits for the pool and then processes events, in that order. Saves are
// waited for with waitForSaves() before the file is read. Tests that need certain port names put
// them in with listPorts(); the others must hold for whatever ports the machine has.
class TestWinComPort : public QObject
{
    Q_OBJECT

private slots:
    void constructionClosesLinkAndSwitchesAutoRequestOff();
    void gridCells_data();
    void gridCells();
    void widgetSettings();
    void signalsAndSlotsInOrder();
    void portListingShowsEveryPort();
    void portWithoutDetails();
    void refreshReplacesListing();
    void listingRunsAtIdlePriority();
    void pickDuringAListing_data();
    void pickDuringAListing();
    void buttonsReachPlugin_data();
    void buttonsReachPlugin();
    void connectStoresSettingsDisconnectLeavesThem();
    void withoutHardwareNothingIsCalledButTheChoiceIsStored();
};

void TestWinComPort::constructionClosesLinkAndSwitchesAutoRequestOff()
{
    ScreenFixture f;
    // Exactly these two calls in this order: the link is closed before automatic requests are
    // switched off, and nothing is opened by building the screen.
    QCOMPARE(f.hw.calls(), QStringList({ "dc_closeSerial()", "dc_autoRequest(false)" }));
    // Both toggle buttons start released, in line with the closed link and the automatic requests
    // switched off.
    QVERIFY(!f.cell<QPushButton>(8, 0)->isChecked());
    QVERIFY(!f.cell<QPushButton>(8, 1)->isChecked());
    QVERIFY(f.stepTimer()->isActive());
    // A single-shot timer fires once for each start, so it goes on only if something starts it
    // again.
    QVERIFY(f.stepTimer()->isSingleShot());
}

void TestWinComPort::gridCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("className"); // empty: the cell stays empty
    QTest::addColumn<QString>("text");

    QTest::newRow("portListLabel2") << 0 << 0 << "QLabel"
                                    << "in System available Ports:";
    QTest::newRow("lab_headlineR") << 0 << 1 << "QLabel"
                                   << "Serial traffic:";
    // An empty text means it is not compared: list, console and port selector have no fixed text
    // to check.
    QTest::newRow("port list view") << 1 << 0 << "QListWidget"
                                    << "";
    QTest::newRow("myDiagWindow") << 1 << 1 << "Console"
                                  << "";
    QTest::newRow("refreshButton") << 2 << 0 << "QPushButton"
                                   << "&refresh";
    QTest::newRow("TestButton") << 2 << 1 << "QPushButton"
                                << "test Connection";
    QTest::newRow("Label3") << 3 << 0 << "QLabel"
                            << "Port:";
    QTest::newRow("LabelHandshakes") << 3 << 1 << "QLabel"
                                     << "HS";
    QTest::newRow("CB_portSel") << 4 << 0 << "QComboBox"
                                << "";
    QTest::newRow("LabelRecieveFrame") << 4 << 1 << "QLabel"
                                       << "slave receive";
    QTest::newRow("Label4") << 5 << 0 << "QLabel"
                            << "Baud:";
    QTest::newRow("LabelResults") << 5 << 1 << "QLabel"
                                  << "results line";
    // The one cell without a widget; the empty class name tells the test to expect none.
    QTest::newRow("cell (6,0) stays empty") << 6 << 0 << ""
                                            << "";
    QTest::newRow("LabelDataState") << 6 << 1 << "QLabel"
                                    << "datif line";
    QTest::newRow("LabelComState") << 7 << 0 << "QLabel"
                                   << "not connected";
    QTest::newRow("LabelDatif") << 7 << 1 << "QLabel"
                                << "datif line";
    QTest::newRow("connectButton") << 8 << 0 << "QPushButton"
                                   << "&Connect";
    QTest::newRow("AutSendButton") << 8 << 1 << "QPushButton"
                                   << "&Automatic reading";
}

void TestWinComPort::gridCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, className);
    QFETCH(QString, text);

    ScreenFixture f;
    QWidget* widget = f.cell<QWidget>(row, column);
    if (className.isEmpty()) {
        QVERIFY(!widget);
        return;
    }
    QVERIFY(widget);
    // className() gives the exact class and not a base, so a QLabel replaced by a subclass with
    // its own meta-object would fail.
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->parentWidget(), f.screen.get());
    // Reading the text as a property serves labels and buttons alike, without a cast for each
    // class.
    if (!text.isEmpty())
        QCOMPARE(widget->property("text").toString(), text);
}

void TestWinComPort::widgetSettings()
{
    ScreenFixture f;
    // Nine rows of two cells make 18, less the empty cell (6,0): 17. A widget left behind in the
    // layout, or one missing, changes the count.
    QCOMPARE(f.screen->layout()->count(), 17);

    auto* refresh = f.cell<QPushButton>(2, 0);
    auto* test = f.cell<QPushButton>(2, 1);
    auto* connect = f.cell<QPushButton>(8, 0);
    auto* autoSend = f.cell<QPushButton>(8, 1);
    QVERIFY(!refresh->isCheckable() && !refresh->autoDefault());
    QVERIFY(!test->isCheckable() && !test->autoDefault());
    QCOMPARE(test->maximumWidth(), 150);
    // Connect and Automatic reading stay pressed to show their state, so they are checkable;
    // refresh and test act once and are not.
    QVERIFY(connect->isCheckable() && connect->autoDefault());
    QCOMPARE(connect->maximumWidth(), 90);
    QCOMPARE(connect->minimumHeight(), 50);
    QVERIFY(autoSend->isCheckable() && autoSend->autoDefault());
    QCOMPARE(autoSend->minimumHeight(), 50);

    QCOMPARE(f.cell<QListWidget>(1, 0)->maximumWidth(), 250);
    auto* selector = f.cell<QComboBox>(4, 0);
    QCOMPARE(selector->minimumHeight(), 30);
    QCOMPARE(selector->maximumWidth(), 150);
    QCOMPARE(selector->font().pixelSize(), 15);

    auto* console = f.cell<Console>(1, 1);
    // Takes no typing, but is not greyed out as a disabled widget would be.
    QVERIFY(console->isReadOnly());
    QVERIFY(console->isEnabled());
}

void TestWinComPort::signalsAndSlotsInOrder()
{
    // The main window connects by these names; the order is part of the contract.
    const QStringList expected = { "connectButtonPressed()", "closeButtonPressed()",
        "autoSendButtonIsOn()", "autoSendButtonIsOff()", "callOpenSerial()", "callCloseSerial()",
        "callAutoSend()", "callConnectToggle()", "getDcTestRS232()", "callRefresh()", "newBaud()",
        "Nav_back()", "Nav_home()", "Nav_next()" };
    // The compiled meta-object is read directly, so this test builds no screen.
    const QMetaObject& meta = T_winComPort::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() leaves out what QWidget and its bases declare. The meta-object
    // lists signals first and then slots, each in order of declaration, so moving a declaration in
    // the class changes this list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << meta.method(i).methodSignature();
    QCOMPARE(methods, expected);
    QCOMPARE(meta.method(meta.indexOfSlot("Nav_back()")).access(), QMetaMethod::Public);
    // Connections and calls by name reach private slots as well; the access level is checked here
    // because the names alone would not show a change.
    QCOMPARE(meta.method(meta.indexOfSlot("callRefresh()")).access(), QMetaMethod::Private);
}

void TestWinComPort::portListingShowsEveryPort()
{
    // Holds for whatever ports this machine has, none included.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    QStringList listing;
    QStringList names;
    for (const QSerialPortInfo& port : ports) {
        // Every port contributes seven texts, so the listing is one flat list with the ports one
        // after another.
        listing << portListingTexts(port);
        names << port.portName();
    }

    ScreenFixture f;
    auto* view = f.cell<QListWidget>(1, 0);
    // Two ports make 14 lines, no port makes none. The ports are read before the screen is built,
    // so the set must not change in between.
    QCOMPARE(view->count(), 7 * ports.size());
    for (int i = 0; i < view->count(); ++i)
        QCOMPARE(view->item(i)->text(), listing.at(i));

    auto* selector = f.cell<QComboBox>(4, 0);
    QStringList entries;
    for (int i = 0; i < selector->count(); ++i)
        entries << selector->itemText(i);
    // Names and order must both match: the position in the selector is what gets stored as the
    // index.
    QCOMPARE(entries, names);
    QCOMPARE(selector->currentIndex(), selectedAfter(2));
    // names.at(2) needs at least three ports. The test relies on selectedAfter(2) being negative
    // when there are fewer, and then expects an empty selector text.
    QCOMPARE(selector->currentText(), selectedAfter(2) < 0 ? QString() : names.at(2));
}

void TestWinComPort::portWithoutDetails()
{
    // A port about which nothing is known still gives all seven lines, with empty values and ids
    // of 0, so the count of seven per port holds for it too.
    QCOMPARE(portListingTexts(QSerialPortInfo()),
        QStringList({ " \n Port: ", "Location: ", "Description: ", "Manufacturer: ",
            "Serial number: ", "Vendor Id: 0", "Product Id: 0" }));
}

void TestWinComPort::refreshReplacesListing()
{
    ScreenFixture f;
    // The screen must be visible, as the new selector is later checked with isVisible(), which is
    // false for a child of a hidden window.
    f.screen->show();
    auto* refresh = f.cell<QPushButton>(2, 0);
    // The listing comes back from its thread; a refresh asked for meanwhile
    // runs once the one under way is shown.
    auto* listings = f.screen->findChild<QThreadPool*>("portListings");
    QVERIFY(listings);
    const auto settle = [listings] {
        // Showing a listing can start the next one, so the pool is looked at again after the
        // events; a single wait could end with a listing still running.
        do {
            listings->waitForDone();
            QCoreApplication::processEvents();
        } while (listings->activeThreadCount() > 0);
        // The new widgets are shown, and the old ones deleted, by posted events.
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() when no event loop is running, so those
        // events are sent by hand; null means for every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // One full refresh comes before counting, so that both counts are taken in the same state,
    // after a refresh.
    refresh->click();
    settle();
    const int widgets = QApplication::allWidgets().size();
    // A QPointer turns null when its widget is deleted, which is how the test sees that the old
    // widgets are really gone and not just hidden.
    const QPointer<QWidget> oldView = f.cell<QListWidget>(1, 0);
    const QPointer<QWidget> oldSelector = f.cell<QComboBox>(4, 0);
    // Moves the selector off the entry a listing selects, so the last check shows that the new
    // listing has set it again.
    if (oldSelector && static_cast<QComboBox*>(oldSelector.data())->count() > 0)
        static_cast<QComboBox*>(oldSelector.data())->setCurrentIndex(0);

    // No events are processed between the clicks, so the requests arrive faster than any listing
    // can be shown.
    for (int i = 0; i < 20; ++i)
        refresh->click();
    settle();

    QVERIFY(!oldView);
    QVERIFY(!oldSelector);
    // Twenty requests must leave as many widgets as one did; a higher count means replaced widgets
    // are piling up.
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(f.screen->layout()->count(), 17);
    QVERIFY(f.cell<QComboBox>(4, 0)->isVisible());
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentIndex(), selectedAfter(2));
}

// On the board's one core a listing at the GUI thread's priority holds back
// the chain's ticks. A job queued behind the first listing runs on the thread
// that listed (one thread; waiting for the pool would end it) and reads that
// thread's scheduling policy.
void TestWinComPort::listingRunsAtIdlePriority()
{
    class PolicyProbe : public QRunnable
    {
    public:
        // The target is a local variable of the test, which stays valid because the test waits for
        // the pool before it reads it.
        explicit PolicyProbe(int* policy)
            : policy(policy)
        {
        }
        // A process id of 0 asks about the calling thread, here the pool's.
        void run() override { *policy = sched_getscheduler(0); }

    private:
        int* const policy;
    };

    ScreenFixture f(true, false);
    auto* listings = f.screen->findChild<QThreadPool*>("portListings");
    // -1 is no valid policy, so a probe that never ran fails the comparison.
    int policy = -1;
    // The pool takes ownership and deletes the probe after its run.
    listings->start(new PolicyProbe(&policy));
    listings->waitForDone();
    QCOMPARE(policy, SCHED_IDLE);
    // The GUI thread must keep the normal policy: the idle one belongs to the listing thread and
    // not to the whole process.
    QCOMPARE(sched_getscheduler(0), SCHED_OTHER);
}

void TestWinComPort::pickDuringAListing_data()
{
    QTest::addColumn<bool>("duringListing"); // or before the Refresh click
    QTest::addColumn<bool>("stillListed");
    QTest::addColumn<int>("refreshes"); // the second during the first listing
    QTest::addColumn<bool>("inOpenList"); // picked in the list, open when the listing came

    QTest::newRow("picked during the listing, still listed: kept") << true << true << 1 << false;
    QTest::newRow("picked during a listing, another asked for: kept through both")
        << true << true << 2 << false;
    QTest::newRow("picked during the listing, gone: the listing's entry, no pick")
        << true << false << 1 << false;
    QTest::newRow("picked before the refresh: the listing's entry") << false << false << 1 << false;
    QTest::newRow("list open when the listing came: it waits, the pick in it kept")
        << true << true << 1 << true;
    QTest::newRow("list open when the listing came, pick gone: the listing's entry, no pick")
        << true << false << 1 << true;
}

// The listing comes back from its thread by a posted event: a pick made
// after the Refresh click, before events are processed, is made while it runs.
void TestWinComPort::pickDuringAListing()
{
    QFETCH(bool, duringListing);
    QFETCH(bool, stillListed);
    QFETCH(int, refreshes);
    QFETCH(bool, inOpenList);

    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (stillListed && ports.isEmpty())
        QSKIP("no serial port listed on this machine");
    // The refresh lists the machine's real ports, so a pick that is to survive must be one of
    // them, and one that is to vanish has a name no port should have.
    const QString picked = stillListed ? ports.first().portName() : "ttyGone9";

    ScreenFixture f;
    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    f.screen->working(&nextScreen, &useNavi); // the link opens its default port
    // The engineer's pick is one key press down from the listing's entry.
    f.listPorts({ "ttyA0", "ttyA1", "ttyA2", picked });
    // A key press counts for QComboBox as a choice by the user and emits activated(), which
    // setCurrentIndex() does not.
    const auto pick = [&f] { QTest::keyClick(f.cell<QComboBox>(4, 0), Qt::Key_Down); };
    if (!duringListing)
        pick();
    f.cell<QPushButton>(2, 0)->click();
    auto* listings = f.screen->findChild<QThreadPool*>("portListings");
    if (inOpenList) {
        f.screen->show();
        // If the arriving listing replaced the selector, this pointer would become null instead of
        // dangling.
        const QPointer<QComboBox> selector = f.cell<QComboBox>(4, 0);
        selector->showPopup();
        // The listing is finished and its event delivered while the list is still open, which is
        // the moment this row is about.
        listings->waitForDone();
        QCoreApplication::processEvents();
        // The listing has come and waits: the selector and its open list stay.
        QCOMPARE(f.cell<QComboBox>(4, 0), selector.data());
        QVERIFY(selector->view()->isVisible());
        // Down moves within the open list, Return takes the entry and closes it; the waiting
        // listing can be shown after that.
        QTest::keyClick(selector->view(), Qt::Key_Down);
        QTest::keyClick(selector->view(), Qt::Key_Return);
        QVERIFY(!selector->view()->isVisible());
    } else if (duringListing) {
        pick();
    }
    // Holds for every row: whatever the timing, the new listing has not replaced the selector yet.
    QCOMPARE(f.cell<QComboBox>(4, 0)->currentText(), picked);
    if (refreshes == 2)
        f.cell<QPushButton>(2, 0)->click();
    // Capturing starts after the pick and before the listing is shown, so the message about a
    // vanished pick falls inside it.
    LogCapture log;
    // Each listing that comes back may start the one asked for meanwhile.
    do {
        listings->waitForDone();
        QCoreApplication::processEvents();
    } while (listings->activeThreadCount() > 0);

    auto* selector = f.cell<QComboBox>(4, 0);
    const bool kept = duringListing && stillListed;
    // A kept pick is found again by name, not by position: it was entry 3 of the made-up list and
    // is entry 0 if it is the machine's first port.
    const int index = kept ? selector->findText(picked) : selectedAfter(2);
    QCOMPARE(selector->currentIndex(), index);
    // The message is expected once, and just for a pick made during the listing that is no longer
    // there; a pick made before the refresh is dropped without it.
    QCOMPARE(log.linesStartingWith("VimbroGui: port ttyGone9 picked during the listing").size(),
        duringListing && !stillListed ? 1 : 0);

    // Connect opens and stores the engineer's pick, or the listing's entry
    // after a refresh as always; a pick that is gone is nobody's: Connect
    // reopens the link's port and stores nothing.
    f.hw.clearCalls();
    f.cell<QPushButton>(8, 0)->click();
    f.waitForSaves();
    // The index is negative when the listing selects nothing, and then there is nothing to store
    // even after an ordinary refresh.
    const bool stores = index >= 0 && (kept || !duringListing);
    const QString opened = stores ? selector->itemText(index) : "ttymxc2";
    // value(0) gives an empty string when no call was made, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(f.hw.calls().value(0), QString("dc_openSerial(5, 115200, %1, 1)").arg(opened));
    // Kept pick ttyUSB0 at index 0 gives "s,5,115200,ttyUSB0,0,". Where nothing is stored, the
    // settings must read back empty.
    QCOMPARE(f.readSettings(),
        stores ? QString("s,5,115200,%1,%2,").arg(opened).arg(index).toLatin1() : QByteArray());
}

void TestWinComPort::buttonsReachPlugin_data()
{
    QTest::addColumn<QList<QPoint>>("clicks"); // grid cells of the buttons clicked, in order
    QTest::addColumn<QStringList>("expected");

    // The points hold row and column, not screen coordinates: x is the row and y the column.
    const QPoint connect(8, 0), autoSend(8, 1), test(2, 1);
    const QString open = "dc_openSerial(5, 115200, ttymxc2, 1)";

    // Plug-in calls and the screen's signals share one list, so the row also fixes that the port
    // is opened before the signal goes out.
    QTest::newRow("connect") << QList<QPoint> { connect }
                             << QStringList { open, "connectButtonPressed" };
    // The second click releases the button, and the link is closed before closeButtonPressed is
    // emitted.
    QTest::newRow("connect, then disconnect")
        << QList<QPoint> { connect, connect }
        << QStringList { open, "connectButtonPressed", "dc_closeSerial()", "closeButtonPressed" };
    QTest::newRow("automatic reading on")
        << QList<QPoint> { autoSend }
        << QStringList { "dc_autoRequest(true)", "autoSendButtonIsOn" };
    QTest::newRow("automatic reading on, then off")
        << QList<QPoint> { autoSend, autoSend }
        << QStringList { "dc_autoRequest(true)", "autoSendButtonIsOn", "dc_autoRequest(false)",
               "autoSendButtonIsOff" };
    // A test request is a single plug-in call and emits no signal.
    QTest::newRow("test connection")
        << QList<QPoint> { test } << QStringList { "dc_requTestResponse()" };
}

void TestWinComPort::buttonsReachPlugin()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QStringList, expected);

    ScreenFixture f;
    // With three ports the selected entry, number 2, is ttymxc2, the name the expected open call
    // contains.
    f.listPorts({ "ttyS0", "ttyS1", "ttymxc2" });
    // Drops the two calls made while the screen was built, which would otherwise head the list.
    f.hw.clearCalls();
    for (const QPoint& cell : clicks)
        f.cell<QPushButton>(cell.x(), cell.y())->click();
    QCOMPARE(f.hw.calls(), expected);
}

void TestWinComPort::connectStoresSettingsDisconnectLeavesThem()
{
    ScreenFixture f;
    f.listPorts({ "ttyS0", "ttyS1", "ttymxc2" });
    LogCapture log;

    f.cell<QPushButton>(8, 0)->click();
    // The file is written after the click has returned, so reading it without waiting could find
    // nothing.
    f.waitForSaves();
    QCOMPARE(f.readSettings(), QByteArray("s,5,115200,ttymxc2,2,"));
    QCOMPARE(log.linesStartingWith("winComPort opening serial with: "),
        QStringList { "winComPort opening serial with:  5   \"115200\"   \"ttymxc2\"" });

    // A second connect replaces the record instead of appending to it.
    f.cell<QComboBox>(4, 0)->setCurrentIndex(0);
    // The first click disconnects, the second connects with the new choice; changing the selector
    // alone opens nothing.
    f.cell<QPushButton>(8, 0)->click();
    f.cell<QPushButton>(8, 0)->click();
    f.waitForSaves();
    // This record has 19 bytes and the one before 21, so appending or overwriting in place would
    // leave extra bytes.
    QCOMPARE(f.readSettings(), QByteArray("s,5,115200,ttyS0,0,"));

    // A text no save would write: if the disconnect stored anything, it would be gone.
    f.writeSettings("untouched");
    f.cell<QPushButton>(8, 0)->click();
    QVERIFY(!f.cell<QPushButton>(8, 0)->isChecked());
    QCOMPARE(f.readSettings(), QByteArray("untouched"));
}

void TestWinComPort::withoutHardwareNothingIsCalledButTheChoiceIsStored()
{
    ScreenFixture f(false);
    f.listPorts({ "ttyS0", "ttyS1", "ttymxc2" });
    QCOMPARE(f.cell<QLabel>(7, 0)->text(), QString("no hardware access loaded"));

    // Connect twice, then Automatic reading, test and refresh: every button is pressed without a
    // plug-in behind it.
    for (const QPoint& cell :
        { QPoint(8, 0), QPoint(8, 0), QPoint(8, 1), QPoint(2, 1), QPoint(2, 0) })
        f.cell<QPushButton>(cell.x(), cell.y())->click();
    // Calls the slots directly by name, private ones included, so each has to cope with the
    // missing plug-in itself and not rely on a button's state.
    for (const char* slot : { "callOpenSerial", "callCloseSerial", "callAutoSend",
             "callConnectToggle", "getDcTestRS232" })
        QVERIFY(QMetaObject::invokeMethod(f.screen.get(), slot));
    f.screen->setButtons4autoStart();

    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    f.screen->Nav_back();
    // After Nav_back() a call of working() returns false and names screen 1 as the next one;
    // leaving the screen must work without hardware too.
    QVERIFY(!f.screen->working(&nextScreen, &useNavi));
    QCOMPARE(nextScreen, uint16_t(1));
    // The timer is stopped by hand so that a step run by the ticks below would show by starting it
    // again.
    f.stepTimer()->stop();
    for (int tick = 0; tick < 5; ++tick)
        f.screen->working(&nextScreen, &useNavi);
    QVERIFY(!f.stepTimer()->isActive()); // the steps never ran

    QCOMPARE(f.cell<QLabel>(7, 0)->text(), QString("no hardware access loaded"));
    // The file write needs no plug-in: the next start opens the port chosen.
    f.waitForSaves();
    QCOMPARE(f.readSettings(), QByteArray("s,5,115200,ttymxc2,2,"));
    // No call at all, not even the two that building the screen makes when a plug-in is there.
    QVERIFY(f.hw.calls().isEmpty());
}

// The screen is made of widgets, so this test needs a full QApplication and a platform to show
// them on.
QTEST_MAIN(TestWinComPort)
#include "tst_win01_com.moc"
