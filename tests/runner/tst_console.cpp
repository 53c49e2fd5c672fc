// The diagnostic console: one line per text, always at the end, the last 100
// lines only, each of bounded length.
#include "console.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {

// What the window's backing store holds of the console: the pixels the
// screen shows, painted update by update.
QImage shownPixels(Console& console)
{
    QWidget* window = console.window();
    const QPoint at = console.mapTo(window, QPoint());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), console.width(), console.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The console painted from scratch, as every update painted it before.
QImage freshPixels(Console& console)
{
    return console.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A plain text edit with the console's text, palette and size, scrolled to
// the end, painted.
QImage plainLookalike(Console& console)
{
    QPlainTextEdit plain;
    plain.setPalette(console.palette());
    plain.resize(console.size());
    plain.show();
    plain.setPlainText(console.toPlainText());
    plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
    // The text cursor blinks on its own timer; it is not what is compared.
    plain.setCursorWidth(0);
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Collects what the console's viewport was asked to paint.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void putTextEndsEachTextWithLineFeed_data();
    void putTextEndsEachTextWithLineFeed();
    void putDataStopsAtZeroByte();
    void trafficGoesToTheEnd_data();
    void trafficGoesToTheEnd();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void keepsLast100Lines();
    void blueOnBlack();
    void looksLikePlainTextEdit_data();
    void looksLikePlainTextEdit();
    void scrolledUpdatesShowWhatAFullPaintShows_data();
    void scrolledUpdatesShowWhatAFullPaintShows();
    void hiddenConsoleHoldsTextUnlaidOut();
};

void TestConsole::putTextEndsEachTextWithLineFeed_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one text") << QStringList { "abc" } << "abc\n";
    QTest::newRow("two texts, in order") << QStringList { "one", "two" } << "one\ntwo\n";
    QTest::newRow("text ending in a line feed leaves an empty line")
        << QStringList { "abc\n", "d" } << "abc\n\nd\n";
    QTest::newRow("empty text") << QStringList { "" } << "\n";
}

void TestConsole::putTextEndsEachTextWithLineFeed()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, shown);

    Console console;
    for (const QString& text : texts)
        console.putText(text);
    QCOMPARE(console.toPlainText(), shown);
}

void TestConsole::putDataStopsAtZeroByte()
{
    Console console;
    console.putData(QByteArray("gr\xc3\xbc\xc3\x9f"
                               "e\0rest",
        11));
    QCOMPARE(console.toPlainText(),
        QString::fromUtf8("gr\xc3\xbc\xc3\x9f"
                          "e\n"));
}

void TestConsole::trafficGoesToTheEnd_data()
{
    // Where the operator left the widget's cursor: position and anchor.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");

    QTest::newRow("cursor at the start") << 0 << 0;
    QTest::newRow("cursor inside an older line") << 5 << 5;
    QTest::newRow("older text selected") << 1 << 6;
    QTest::newRow("everything selected") << 0 << 8;
}

void TestConsole::trafficGoesToTheEnd()
{
    QFETCH(int, position);
    QFETCH(int, anchor);

    Console console;
    console.putText("one");
    console.putText("two");
    QTextCursor cursor = console.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    console.setTextCursor(cursor);

    console.putText("three");
    QCOMPARE(console.toPlainText(), QString("one\ntwo\nthree\n"));
    // The operator's cursor or selection still starts where it was put.
    QCOMPARE(console.textCursor().selectionStart(), qMin(position, anchor));
}

void TestConsole::longTextsAreCut_data()
{
    const int max = Console::maxLineLength;
    const QString cut = QString(max, 'x') + QChar(0x2026);
    QStringList shortLines;
    for (int i = 0; i < 300; ++i)
        shortLines << QString("line %1 of a long dump").arg(i);

    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a line at the limit stays whole")
        << QString(max, 'x') << QString(max, 'x') + "\n";
    QTest::newRow("one character more is cut") << QString(max + 1, 'x') << cut + "\n";
    QTest::newRow("10 MB in one line") << QString(10 << 20, 'x') << cut + "\n";
    QTest::newRow("only the long line of a text is cut")
        << "head\n" + QString(max * 3, 'x') + "\ntail"
        << "head\n" + cut + "\ntail\n";
    QTest::newRow("a long text of short lines keeps its last lines")
        << shortLines.join('\n') << QStringList(shortLines.mid(201)).join('\n') + "\n";
}

void TestConsole::longTextsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    Console console;
    console.putText(text);
    QCOMPARE(console.toPlainText(), shown);
}

void TestConsole::keepsLast100Lines()
{
    Console console;
    console.resize(300, 200);
    console.show();
    for (int i = 0; i < 250; ++i)
        console.putText(QString("line %1").arg(i));

    QTextDocument* doc = console.document();
    QCOMPARE(doc->blockCount(), 100);
    // The last block is the empty one after the final line feed.
    QCOMPARE(doc->lastBlock().text(), QString());
    QCOMPARE(doc->lastBlock().previous().text(), QString("line 249"));
    QCOMPARE(doc->firstBlock().text(), QString("line 151"));

    QScrollBar* bar = console.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestConsole::blueOnBlack()
{
    Console console;
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        QCOMPARE(console.palette().color(group, QPalette::Base), QColor(Qt::black));
        QCOMPARE(console.palette().color(group, QPalette::Text), QColor(Qt::blue));
    }
}

void TestConsole::looksLikePlainTextEdit_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("length");

    QTest::newRow("a few lines") << 5 << 20;
    QTest::newRow("past the line limit") << 130 << 40;
    QTest::newRow("lines that wrap") << 30 << 300;
}

// How the console updates its view must not change what it shows: the same
// picture as a plain text edit with the same text, palette and size.
void TestConsole::looksLikePlainTextEdit()
{
    QFETCH(int, texts);
    QFETCH(int, length);

    Console console;
    console.resize(300, 200);
    console.show();
    for (int i = 0; i < texts; ++i) {
        console.putText(QString("%1 RX 02 31 1F 06").arg(i).leftJustified(length, 'x'));
        // Painted in between, so that later updates start from a painted view.
        if (i % 7 == 0)
            console.grab();
    }

    // The text cursor blinks on its own timer; it is not what is compared.
    console.setCursorWidth(0);
    QCOMPARE(freshPixels(console), plainLookalike(console));
}

void TestConsole::scrolledUpdatesShowWhatAFullPaintShows_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<int>("linesPerText");
    QTest::addColumn<int>("length");

    QTest::newRow("one line a text") << QString() << 1 << 20;
    // As on the screen: a style sheet reaching the console from a group box,
    // a request and its answer in one text.
    QTest::newRow("style-sheeted group box, two lines a text")
        << "background-color: grey" << 2 << 20;
    QTest::newRow("lines that wrap") << QString() << 2 << 70;
}

// After every update the screen holds what painting the console from
// scratch gives, though a steady update paints only its new lines over what
// it moved up.
void TestConsole::scrolledUpdatesShowWhatAFullPaintShows()
{
    QFETCH(QString, styleSheet);
    QFETCH(int, linesPerText);
    QFETCH(int, length);

    QGroupBox box;
    box.setStyleSheet(styleSheet);
    auto* layout = new QHBoxLayout(&box);
    auto* console = new Console;
    console->setReadOnly(true);
    console->setCursorWidth(0);
    layout->addWidget(console);
    box.resize(320, 220);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    PaintedArea painted(console->viewport());
    QRegion updated;
    for (int i = 0; i < Console::maxLines + 30; ++i) {
        painted.region = QRegion();
        QStringList text;
        for (int line = 0; line < linesPerText; ++line)
            text << QString("%1 RX 02 31 1F 06").arg(i).leftJustified(length + (i + line) % 5, 'x');
        console->putText(text.join('\n'));
        // One update painted, none pending: what the screen shows is settled.
        QTRY_VERIFY(!painted.region.isEmpty());
        QCoreApplication::processEvents();
        updated = painted.region;
        QCOMPARE(shownPixels(*console), freshPixels(*console));
    }
    QScrollBar* bar = console->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    if (length < 50) {
        // The last update moved the picture and painted a few lines only.
        QVERIFY2(updated.boundingRect().height() < console->viewport()->height() / 2,
            "a steady update repainted the whole console");
    }
}

// A console nobody has shown lays no text out, yet holds it all; shown, it
// shows what a console shown all along shows.
void TestConsole::hiddenConsoleHoldsTextUnlaidOut()
{
    Console hidden;
    Console shown;
    for (Console* console : { &hidden, &shown }) {
        console->resize(300, 200);
        console->setCursorWidth(0);
    }
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QStringList lines;
    for (int i = 0; i < 250; ++i) {
        lines << QString("line %1").arg(i);
        hidden.putText(lines.last());
        shown.putText(lines.last());
    }
    QCOMPARE(hidden.toPlainText(), QStringList(lines.mid(151)).join('\n') + '\n');
    for (QTextBlock block = hidden.document()->firstBlock(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 0);

    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    QScrollBar* bar = hidden.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QTRY_COMPARE(shownPixels(hidden), shownPixels(shown));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
