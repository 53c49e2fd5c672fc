// The status refresh: which plug-in texts reach the console and the labels,
// in which order they are fetched, and which are cleared at the plug-in.
#include "console.h"
#include "screen_fixture.h"

#include <QLabel>
#include <QtTest>

namespace {

// The index is the row number minus one, and the order is the one in which a refresh must fetch
// the texts.
const QStringList getters = { "dc_getTxt4RsDiagWin()", "dc_get2ndTxt4RsDiagWin()",
    "dc_getSerialState()", "dc_getTxt4HsStateLine()", "dc_getTxt4masterStateLine()",
    "dc_getTxt4resultStateLine()", "dc_getdataStateLine()", "dc_getdatifLine()" };
// Indexed like the getters. Row 3, the serial state, has no clear operation; its empty entry keeps
// the later rows aligned.
const QStringList clears = { "dc_clrTxt4RsDiagWin()", "dc_clr2ndTxt4RsDiagWin()", "",
    "dc_clrTxt4HsStateLine()", "dc_clrTxt4masterStateLine()", "dc_clrTxt4resultStateLine()",
    "dc_clrTxt4dataStateLine()", "dc_clrTxt4datifLine()" };

// One refresh as the plug-in sees it: the eight getters, in order, each
// followed by its clear operation where the row number (1 to 8) is listed.
QStringList refresh(QList<int> clearedRows)
{
    QStringList calls;
    for (int row = 1; row <= 8; ++row) {
        calls << getters.at(row - 1);
        // Row 3 must not be listed, as its empty entry would be added as a call. For rows 2 and 8
        // the result has ten entries: eight getters, with a clear after the second and one after
        // the last.
        if (clearedRows.contains(row))
            calls << clears.at(row - 1);
    }
    return calls;
}

// What the labels read before any text has reached them, in the order of the labels column.
const QStringList captions
    = { "not connected", "HS", "slave receive", "results line", "datif line", "datif line" };

} // namespace

// Both tests load texts into the recording hardware, run working() and compare the recorded calls
// with the list built by the free function refresh(). The first covers a single refresh per data
// row, the second what is left over for the next one.
class TestStatusRefresh : public QObject
{
    Q_OBJECT

private slots:
    void refresh_data();
    void refresh();
    void serialStateStaysPendingOthersAreShownOnce();
};

void TestStatusRefresh::refresh_data()
{
    QTest::addColumn<bool>("connectChecked");
    QTest::addColumn<QStringList>("pending"); // the eight texts, in fetch order
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QString>("console");
    QTest::addColumn<QStringList>("labels"); // LabelComState, LabelHandshakes, then rows 5 to 8

    const QStringList nothing = { "", "", "", "", "", "", "", "" };
    const QStringList all
        = { "tx 1", "tx 2", "port open", "hs ok", "master", "result", "data", "datif" };
    // The leading :: is needed because the test method of the same name hides the free function.
    // Row 3 is left out although its text is shown.
    QTest::newRow("connected: every text shown once and cleared")
        << true << all << ::refresh({ 1, 2, 4, 5, 6, 7, 8 }) << "tx 1\ntx 2\n"
        << QStringList { "port open", "hs ok", "master", "result", "data", "datif" };
    // Rows 5 to 8 lose their texts unseen, while the handshake text is fetched but neither shown
    // nor cleared, so its label keeps the caption.
    QTest::newRow("not connected: rows 5 to 8 show --- and are cleared, HS stays pending")
        << false << all << ::refresh({ 1, 2, 5, 6, 7, 8 }) << "tx 1\ntx 2\n"
        << QStringList { "port open", "HS", "---", "---", "---", "---" };
    // The clears of rows 5 to 8 do not depend on a pending text, unlike those of rows 1 and 2.
    QTest::newRow("not connected, nothing pending: --- all the same")
        << false << nothing << ::refresh({ 5, 6, 7, 8 }) << ""
        << QStringList { "not connected", "HS", "---", "---", "---", "---" };
    QTest::newRow("one-character texts are neither shown nor cleared")
        << true << QStringList { "a", "b", "c", "d", "e", "f", "g", "h" } << ::refresh({}) << ""
        << captions;
    QTest::newRow("empty texts are neither shown nor cleared")
        << true << nothing << ::refresh({}) << "" << captions;
    QTest::newRow("two characters are enough")
        << true << QStringList { "", "ok", "", "", "", "", "", "ok" } << ::refresh({ 2, 8 })
        << "ok\n"
        << QStringList { "not connected", "HS", "slave receive", "results line", "datif line",
               "ok" };
}

void TestStatusRefresh::refresh()
{
    QFETCH(bool, connectChecked);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, console);
    QFETCH(QStringList, labels);

    ScreenFixture f;
    if (connectChecked)
        f.screen->setButtons4autoStart();
    // The loop index serves both as the enum value and as the position in pending, so each data
    // row must give its texts in enum order.
    for (int i = 0; i < RecordingHwinf::TextCount; ++i)
        f.hw.setText(RecordingHwinf::Text(i), pending.at(i));
    // Comes after the setup, so that the calls compared below are those of the one refresh.
    f.hw.clearCalls();

    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    f.screen->working(&nextScreen, &useNavi);

    QCOMPARE(f.hw.statusCalls(), expectedCalls);
    QCOMPARE(f.cell<Console>(1, 1)->toPlainText(), console);
    const QStringList shown = { f.cell<QLabel>(7, 0)->text(), f.cell<QLabel>(3, 1)->text(),
        f.cell<QLabel>(4, 1)->text(), f.cell<QLabel>(5, 1)->text(), f.cell<QLabel>(6, 1)->text(),
        f.cell<QLabel>(7, 1)->text() };
    QCOMPARE(shown, labels);
}

void TestStatusRefresh::serialStateStaysPendingOthersAreShownOnce()
{
    ScreenFixture f;
    f.screen->setButtons4autoStart();
    f.hw.setText(RecordingHwinf::SerialState, "port open");
    f.hw.setText(RecordingHwinf::DiagWin, "frame");
    f.hw.setText(RecordingHwinf::HsStateLine, "hs ok");
    uint16_t nextScreen = 0;
    uint8_t useNavi = 0;
    // This first refresh shows all three texts and clears the console and handshake ones.
    f.screen->working(&nextScreen, &useNavi);
    // A marker in both labels reveals which of them the second refresh writes again.
    f.cell<QLabel>(7, 0)->setText("overwritten");
    f.cell<QLabel>(3, 1)->setText("overwritten");
    f.hw.clearCalls();

    f.screen->working(&nextScreen, &useNavi);

    // No clear is expected: the serial state has none, and the other texts are already gone.
    QCOMPARE(f.hw.statusCalls(), ::refresh({}));
    QCOMPARE(f.hw.text(RecordingHwinf::SerialState), QString("port open"));
    QCOMPARE(f.cell<QLabel>(7, 0)->text(), QString("port open"));
    QCOMPARE(f.cell<QLabel>(3, 1)->text(), QString("overwritten"));
    // One line, not two: the second refresh added nothing to the console.
    QCOMPARE(f.cell<Console>(1, 1)->toPlainText(), QString("frame\n"));
}

QTEST_MAIN(TestStatusRefresh)
#include "tst_win01_com_status.moc"
