/*
 * Checks the CSV part of the module from both ends: a builder that collects entries in a buffer
 * kept between calls, and a reader that picks entries out of a byte array by running number. Each
 * data function fills a table, and the test function of the same stem runs once per row. One test
 * hands the builder's output to the reader, which ties the two formats together. The builder needs
 * an order of calls: start, add, read back.
 */
#include "datei.h"

#include <QtTest>
#include <functional>
#include <limits>

using CsvBuild = std::function<void()>;
Q_DECLARE_METATYPE(CsvBuild)

class TestDateiCsv : public QObject
{
    Q_OBJECT

private slots:
    void builder_data();
    void builder();
    void builtNumbersReadBack();
    void entryCount_data();
    void entryCount();
    void entry_data();
    void entry();
    void numbers_data();
    void numbers();
    void moreThan200Separators();
};

void TestDateiCsv::builder_data()
{
    // The rows hold the calls without running them. builder() runs them later, once it has emptied
    // the shared buffer.
    QTest::addColumn<CsvBuild>("build");
    QTest::addColumn<QByteArray>("expected");

    // Each add puts a comma behind its entry, and the line end takes the place of the last one:
    // "115200," becomes "115200\n".
    QTest::newRow("text, negative int, uint, line end") << CsvBuild([] {
        csv_addTextToFile("a");
        csv_addIntToFile(-5);
        csv_addUintToFile(115200);
        csv_addNewlineToFile();
    }) << QByteArray("a,-5,115200\n");
    QTest::newRow("64-bit values") << CsvBuild([] {
        csv_addLongvalToFile(std::numeric_limits<qlonglong>::min());
        csv_addUlongvalToFile(std::numeric_limits<qulonglong>::max());
    }) << QByteArray("-9223372036854775808,18446744073709551615,");
    QTest::newRow("line end on empty buffer")
        << CsvBuild([] { csv_addNewlineToFile(); }) << QByteArray("\n");
    // The first line end turns "7," into "7\n"; the second finds no comma to replace and adds
    // nothing, so no blank line arises.
    QTest::newRow("two line ends in a row") << CsvBuild([] {
        csv_addUintToFile(7);
        csv_addNewlineToFile();
        csv_addNewlineToFile();
    }) << QByteArray("7\n");
    // Separators inside a text are neither quoted nor replaced, so the reader would split there.
    // The a-umlaut fits Latin-1 as byte e4, the euro sign does not.
    QTest::newRow("text kept as is, outside Latin-1 becomes ?")
        << CsvBuild([] { csv_addTextToFile(QString::fromUtf8("x;y,\n\xc3\xa4\xe2\x82\xac")); })
        << QByteArray("x;y,\n\xe4?,");
}

void TestDateiCsv::builder()
{
    QFETCH(CsvBuild, build);
    QFETCH(QByteArray, expected);

    // The second start must drop the text added after the first; otherwise it would stand before
    // the row's own entries.
    csv_startCreatingFile();
    csv_addTextToFile("left over from an earlier text");
    csv_startCreatingFile();
    build();

    QCOMPARE(csv_readbackArray(), expected);
    QCOMPARE(csv_readbackArray(), expected);
}

void TestDateiCsv::builtNumbersReadBack()
{
    csv_startCreatingFile();
    csv_addTextToFile("ttymxc2");
    csv_addIntToFile(std::numeric_limits<int>::min());
    csv_addNewlineToFile();
    csv_addUintToFile(std::numeric_limits<uint>::max());
    csv_addUlongvalToFile(std::numeric_limits<qulonglong>::max());
    csv_addNewlineToFile();
    const QByteArray text = csv_readbackArray();

    // Entry numbers do not restart at a line end: two entries on each of two lines are 0 to 3.
    // Each number is read with a getter wide enough for its extreme value.
    QCOMPARE(csv_nrOfEntriesInFile(text), 4u);
    QCOMPARE(csv_getEntryAsString(text, 0), QString("ttymxc2"));
    QCOMPARE(csv_getEntryAsInt(text, 1), std::numeric_limits<int>::min());
    QCOMPARE(csv_getEntryAsUlong(text, 2), std::numeric_limits<uint32_t>::max());
    QCOMPARE(csv_getEntryAs2Ulong(text, 3), std::numeric_limits<uint64_t>::max());
}

void TestDateiCsv::entryCount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("count");

    // Texts below two bytes count as no entry. From two bytes on, a tail without a separator
    // counts too, so "ab" gives 1.
    QTest::newRow("empty text") << QByteArray() << 0u;
    QTest::newRow("one separator") << QByteArray(",") << 0u;
    QTest::newRow("one byte") << QByteArray("a") << 0u;
    QTest::newRow("two bytes, terminated") << QByteArray("a,") << 1u;
    QTest::newRow("two bytes, unterminated") << QByteArray("ab") << 1u;
    QTest::newRow("all three separators") << QByteArray("a;b\nc,") << 3u;
    QTest::newRow("unterminated last entry") << QByteArray("a;b\nc") << 3u;
    QTest::newRow("21 bytes, five entries") << QByteArray("alpha,beta,gamma,d,e,") << 5u;
}

void TestDateiCsv::entryCount()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, count);

    QCOMPARE(csv_nrOfEntriesInFile(text), count);
}

// Entry number n reads "e" plus n, so a wrong index shows in the value. Each entry is terminated,
// the last one too.
static QByteArray numberedEntries(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "e" + QByteArray::number(i) + ",";
    return text;
}

void TestDateiCsv::entry_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("sequNr");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("string");

    const QByteArray twoLines("a,-5,115200\nbeta,7,\n");
    QTest::newRow("first entry") << twoLines << 0u << QByteArray("a") << "a";
    QTest::newRow("numbers run on across lines") << twoLines << 3u << QByteArray("beta") << "beta";
    const QByteArray five("alpha,beta,gamma,d,e,");
    QTest::newRow("last of five") << five << 4u << QByteArray("e") << "e";
    QTest::newRow("past the last") << five << 5u << QByteArray() << "";
    // Counting includes an unterminated tail, but reading needs the separator that closes the
    // entry.
    QTest::newRow("unterminated last entry")
        << QByteArray("alpha,beta,gamma") << 2u << QByteArray() << "";
    // Below 10 bytes, here 8, the reader returns nothing at all, so short entries in the later
    // rows need padding behind them.
    QTest::newRow("shorter than 10 bytes") << QByteArray("a,b,c,d,") << 0u << QByteArray() << "";
    QTest::newRow("exactly 10 bytes")
        << QByteArray("abcd,efgh,") << 1u << QByteArray("efgh") << "efgh";
    QTest::newRow("semicolon and line feed separate")
        << QByteArray("one;two\nthree;") << 2u << QByteArray("three") << "three";
    QTest::newRow("carriage return kept")
        << QByteArray("ttymxc2\r\n115200\r\n") << 0u << QByteArray("ttymxc2\r") << "ttymxc2\r";
    QTest::newRow("blanks kept") << QByteArray(" a b ,padding,") << 0u << QByteArray(" a b ")
                                 << " a b ";
    QTest::newRow("empty between separators")
        << QByteArray("alpha,,beta,") << 1u << QByteArray() << "";
    QTest::newRow("text begins with separator")
        << QByteArray(",alpha,beta,") << 0u << QByteArray() << "";
    // The length 13 keeps the bytes behind the NUL, where a plain literal would be cut. The raw
    // bytes run to the separator, the string only to the NUL.
    QTest::newRow("string ends at NUL")
        << QByteArray("ab\0cd,efghij,", 13) << 0u << QByteArray("ab\0cd", 5) << "ab";
    QTest::newRow("UTF-8 decoded") << QByteArray("gr\xc3\xbcn,padding,") << 0u
                                   << QByteArray("gr\xc3\xbcn") << QString::fromUtf8("gr\xc3\xbcn");
    QTest::newRow("entry above 200") << numberedEntries(250) << 201u << QByteArray() << "";
}

void TestDateiCsv::entry()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, sequNr);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, string);

    QCOMPARE(csv_getOneFileSequence(text, sequNr), bytes);
    QCOMPARE(csv_getEntryAsString(text, sequNr), string);
}

void TestDateiCsv::numbers_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<uint>("asUshort");
    QTest::addColumn<uint>("asUint");
    QTest::addColumn<uint>("asUlong");
    QTest::addColumn<qulonglong>("as2Ulong");

    QTest::newRow("10") << QByteArray("10") << 10 << 10u << 10u << 10u << 10ull;
    // asUshort keeps 8 bits: 300 - 256 = 44.
    QTest::newRow("300: low 8 bits") << QByteArray("300") << 300 << 44u << 300u << 300u << 300ull;
    // asUint keeps 16 bits: 70000 - 65536 = 4464. asUshort gives 0 here and not the low 8 bits,
    // 112, because the value is beyond 16 bits.
    QTest::newRow("70000: above 16 bits")
        << QByteArray("70000") << 70000 << 0u << 4464u << 70000u << 70000ull;
    QTest::newRow("negative") << QByteArray("-5") << -5 << 0u << 0u << 0u << 0ull;
    QTest::newRow("above 32 bits")
        << QByteArray("4294967296") << 0 << 0u << 0u << 0u << 4294967296ull;
    QTest::newRow("no number") << QByteArray("ttymxc2") << 0 << 0u << 0u << 0u << 0ull;
    QTest::newRow("empty entry") << QByteArray() << 0 << 0u << 0u << 0u << 0ull;
}

void TestDateiCsv::numbers()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, asInt);
    QFETCH(uint, asUshort);
    QFETCH(uint, asUint);
    QFETCH(uint, asUlong);
    QFETCH(qulonglong, as2Ulong);
    // Entry 1 is closed on both sides, and even an empty one leaves 13 bytes, above the reader's
    // minimum of 10.
    const QByteArray text = "first," + entry + ",last,\n";

    QCOMPARE(csv_getEntryAsInt(text, 1), asInt);
    QCOMPARE(csv_getEntryAsLong(text, 1), asInt);
    QCOMPARE(uint(csv_getEntryAsUshort(text, 1)), asUshort);
    QCOMPARE(uint(csv_getEntryAsUint(text, 1)), asUint);
    QCOMPARE(csv_getEntryAsUlong(text, 1), asUlong);
    QCOMPARE(csv_getEntryAs2Ulong(text, 1), as2Ulong);
    QCOMPARE(csv_getEntryAsInt(text, 3), 0); // past the last entry
}

// The reader notes at most 200 separator positions; the rest of a longer
// text must neither be written past that table nor hide the first entries.
void TestDateiCsv::moreThan200Separators()
{
    const QByteArray text = numberedEntries(300);

    // Counting goes on past the table, so 300 is expected, while reading ends with position 199.
    QCOMPARE(csv_nrOfEntriesInFile(text), 300u);
    QCOMPARE(csv_getEntryAsString(text, 0), QString("e0"));
    QCOMPARE(csv_getEntryAsString(text, 199), QString("e199"));
    QCOMPARE(csv_getEntryAsString(text, 200), QString());
}

QTEST_GUILESS_MAIN(TestDateiCsv)
#include "tst_datei_csv.moc"
