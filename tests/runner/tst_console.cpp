// The diagnostic console: one line per text, the last 100 lines only.
#include "console.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void putTextEndsEachTextWithLineFeed_data();
    void putTextEndsEachTextWithLineFeed();
    void putDataStopsAtZeroByte();
    void keepsLast100Lines();
    void blueOnBlack();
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

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
