/*
 * Table-driven Qt tests pin down the results of the tslib_ and swl_ conversion helpers, including
 * cut-off, overflow and empty input. Each test is a pair: the function ending in _data fills a
 * table, and its partner runs once per row and fetches the columns by name. Helpers that write
 * into memory get a buffer prefilled with a marker, so a byte written outside the expected range
 * shows up in the comparison. Two of the tables call the helpers while the rows are built, and
 * their test functions only compare the stored texts.
 */
#include "tslib.h"

#include <QtTest>
#include <limits>

namespace {

const QChar euroSign(0x20AC);
// Must not occur in an expected result, or an overwritten byte could pass for an untouched one.
constexpr char marker = '#';

} // namespace

// Qt Test finds the private slots through the meta-object and pairs them by name, so renaming a
// test means renaming its _data slot too.
class TestTslibConversions : public QObject
{
    Q_OBJECT

private slots:
    void textToArray_data();
    void textToArray();
    void compareWithCString_data();
    void compareWithCString();
    void textToLatin1Bytes_data();
    void textToLatin1Bytes();
    void numberTexts_data();
    void numberTexts();
    void readNumbers_data();
    void readNumbers();
    void valueLines_data();
    void valueLines();
    void euroText_data();
    void euroText();
    void minimum_data();
    void minimum();
};

void TestTslibConversions::textToArray_data()
{
    QTest::addColumn<QByteArray>("text");
    // Row values must have exactly the column's type, which is why the numbers below are wrapped
    // in uint16_t(...).
    QTest::addColumn<uint16_t>("maxArayLen");
    QTest::addColumn<QByteArray>("array");

    // `array` is what the first bytes of the array hold afterwards; the byte
    // before the array and the bytes after these must keep their marker.
    QTest::newRow("fits with room") << QByteArray("abc") << uint16_t(10) << QByteArray("abc\0", 4);
    QTest::newRow("fits with the zero byte")
        << QByteArray("abc") << uint16_t(4) << QByteArray("abc\0", 4);
    // The limit counts the zero byte: with 3, two text bytes and the zero byte fit, so "abc"
    // becomes "ab".
    QTest::newRow("exact fit loses the last byte")
        << QByteArray("abc") << uint16_t(3) << QByteArray("ab\0", 3);
    QTest::newRow("too long loses the tail")
        << QByteArray("abc") << uint16_t(2) << QByteArray("a\0", 2);
    QTest::newRow("room for the zero byte only")
        << QByteArray("abc") << uint16_t(1) << QByteArray("\0", 1);
    QTest::newRow("empty text") << QByteArray("") << uint16_t(5) << QByteArray("\0", 1);
    // The explicit size 3 keeps the inner zero byte in the QByteArray. Expecting "b" after it
    // shows that copying goes by the array's size and doesn't stop at the first zero.
    QTest::newRow("zero bytes inside are copied")
        << QByteArray("a\0b", 3) << uint16_t(5) << QByteArray("a\0b\0", 4);
    QTest::newRow("no room writes nothing") << QByteArray("abc") << uint16_t(0) << QByteArray();
}

void TestTslibConversions::textToArray()
{
    QFETCH(QByteArray, text);
    QFETCH(uint16_t, maxArayLen);
    QFETCH(QByteArray, array);

    // Writing starts at index 1, so index 0 guards the byte before the array. For "abc" with limit
    // 10, the expected 16 bytes are one marker, four written bytes and 11 markers.
    QByteArray buffer(16, marker);
    tslib_text2array(text, buffer.data() + 1, maxArayLen);
    QCOMPARE(buffer, marker + array + QByteArray(15 - array.size(), marker));
}

void TestTslibConversions::compareWithCString_data()
{
    QTest::addColumn<QByteArray>("compStr");
    QTest::addColumn<bool>("equal");

    QTest::newRow("prefix") << QByteArray("ABC") << true;
    QTest::newRow("whole") << QByteArray("ABCD") << true;
    QTest::newRow("differs in the last byte") << QByteArray("ABD") << false;
    QTest::newRow("longer than the buffer's text") << QByteArray("ABCDE") << false;
    QTest::newRow("empty is always equal") << QByteArray("") << true;
    // Size 4 puts the X into the row, but the test passes only a pointer, so the compared text
    // ends after "AB".
    QTest::newRow("compare ends at its zero byte") << QByteArray("AB\0X", 4) << true;
}

void TestTslibConversions::compareWithCString()
{
    QFETCH(QByteArray, compStr);
    QFETCH(bool, equal);

    // ABCD and then a zero byte, so that a longer text differs at position 4.
    const QByteArray buf("ABCD");
    QCOMPARE(tslib_strComp(reinterpret_cast<const uint8_t*>(buf.constData()), compStr.constData()),
        equal);
}

void TestTslibConversions::textToLatin1Bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint16_t>("length");
    QTest::addColumn<QByteArray>("written");

    // U+00E9 is the single byte E9 in Latin-1. Two characters with length 4 leave two bytes to be
    // filled with zero.
    QTest::newRow("Latin-1 and zero fill")
        << QString("A") + QChar(0xE9) << uint16_t(4) << QByteArray("A\xe9\0\0", 4);
    // The euro sign, U+20AC, has no Latin-1 code. The zero byte takes its place, so B stays at
    // index 2.
    QTest::newRow("beyond Latin-1 becomes a zero byte")
        << QString("A") + euroSign + "B" << uint16_t(3) << QByteArray("A\0B", 3);
    QTest::newRow("cut to length, no zero byte added")
        << QString("abcdef") << uint16_t(3) << QByteArray("abc");
    QTest::newRow("length 0 writes nothing") << QString("abc") << uint16_t(0) << QByteArray();
}

void TestTslibConversions::textToLatin1Bytes()
{
    QFETCH(QString, text);
    QFETCH(uint16_t, length);
    QFETCH(QByteArray, written);

    // Data starts at index 0 here, so only the bytes after it are guarded: "abc" with length 3
    // must leave five markers.
    QByteArray buffer(8, marker);
    swl_text2ui8buf(text, reinterpret_cast<uint8_t*>(buffer.data()), length);
    QCOMPARE(buffer, written + QByteArray(8 - written.size(), marker));
}

void TestTslibConversions::numberTexts_data()
{
    // The helpers take different argument types, so their results are stored as text to share one
    // table. They run while the table is built, before any row is compared.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::newRow("int negative") << swl_int2str(-42) << "-42";
    QTest::newRow("int zero") << swl_int2str(0) << "0";
    QTest::newRow("ulong largest") << swl_ulong2str(4294967295u) << "4294967295";
    QTest::newRow("long smallest")
        << swl_long2str(std::numeric_limits<int32_t>::min()) << "-2147483648";
    QTest::newRow("long largest") << swl_long2str(std::numeric_limits<int32_t>::max())
                                  << "2147483647";
    QTest::newRow("hex capitals") << swl_hex2str(255) << "FF";
    QTest::newRow("hex zero") << swl_hex2str(0) << "0";
    QTest::newRow("hex largest") << swl_hex2str(0xFFFFFFFFu) << "FFFFFFFF";
    QTest::newRow("hex no leading zeros") << swl_hex2str(0x00ABCDEFu) << "ABCDEF";
}

void TestTslibConversions::numberTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);

    QCOMPARE(actual, expected);
}

void TestTslibConversions::readNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint16_t>("asUint");
    QTest::addColumn<uint32_t>("asUlong");

    QTest::newRow("123") << "123" << uint16_t(123) << 123u;
    QTest::newRow("largest 16-bit") << "65535" << uint16_t(65535) << 65535u;
    // 65536 is 0x10000, whose low 16 bits are 0; 65546 is 0x1000A, which leaves 10. The 32-bit
    // column keeps the full value.
    QTest::newRow("2^16 cuts to 0") << "65536" << uint16_t(0) << 65536u;
    QTest::newRow("2^16 + 10 cuts to 10") << "65546" << uint16_t(10) << 65546u;
    QTest::newRow("largest 32-bit") << "4294967295" << uint16_t(65535) << 4294967295u;
    QTest::newRow("2^32 is no number") << "4294967296" << uint16_t(0) << 0u;
    // The whole text has to be a number: the leading 12 isn't used. The result 0 can't be told
    // apart from a real "0".
    QTest::newRow("trailing letter") << "12a" << uint16_t(0) << 0u;
    QTest::newRow("empty") << "" << uint16_t(0) << 0u;
    QTest::newRow("negative") << "-1" << uint16_t(0) << 0u;
    QTest::newRow("hex prefix is no decimal") << "0x10" << uint16_t(0) << 0u;
}

void TestTslibConversions::readNumbers()
{
    QFETCH(QString, text);
    QFETCH(uint16_t, asUint);
    QFETCH(uint32_t, asUlong);

    QCOMPARE(swl_str2uint(text), asUint);
    QCOMPARE(swl_str2ulong(text), asUlong);
}

void TestTslibConversions::valueLines_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 255 };
    const uint16_t words[8] = { 0, 1, 10, 100, 1000, 10000, 65534, 65535 };
    // The smallest int is written as -2147483647 - 1 because 2147483648 doesn't fit in an int
    // before the minus sign is applied.
    const int ints[8] = { -1, 0, 1, -2147483647 - 1, 2147483647, -42, 42, -7 };

    QTest::newRow("label and value") << swl_labelAndValToStr("Vends:", 12) << "Vends:12";
    QTest::newRow("label and largest value")
        << swl_labelAndValToStr("n=", 4294967295u) << "n=4294967295";
    // Bytes must appear as numbers, not characters. A space follows each value, even the last, but
    // none is put after the label: "V" and 1 give "V1".
    QTest::newRow("eight bytes") << swl_8valInaRowToStr("V", bytes) << "V1 2 3 4 5 6 7 255 ";
    QTest::newRow("eight words") << swl_8valInaRowToStr("W ", words)
                                 << "W 0 1 10 100 1000 10000 65534 65535 ";
    QTest::newRow("eight ints with signs")
        << swl_8intsInaRowToStr("", ints) << "-1 0 1 -2147483648 2147483647 -42 42 -7 ";
}

void TestTslibConversions::valueLines()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);

    QCOMPARE(actual, expected);
}

void TestTslibConversions::euroText_data()
{
    QTest::addColumn<uint32_t>("cents");
    QTest::addColumn<QString>("amount");

    QTest::newRow("nothing") << 0u << "0,00";
    // The cents part always has two digits: 5 gives 0 euros and "05", and 1205 gives 12 and "05".
    QTest::newRow("5 cents") << 5u << "0,05";
    QTest::newRow("99 cents") << 99u << "0,99";
    QTest::newRow("one euro") << 100u << "1,00";
    QTest::newRow("9,99") << 999u << "9,99";
    QTest::newRow("12,05") << 1205u << "12,05";
    // 4294967295 splits into 42949672 euros and 95 cents, with no grouping of thousands.
    QTest::newRow("largest amount") << 4294967295u << "42949672,95";
}

// The amount, then a plain space and the euro sign.
void TestTslibConversions::euroText()
{
    QFETCH(uint32_t, cents);
    QFETCH(QString, amount);

    // The comparison is exact, so a no-break space in place of U+0020 would fail.
    QCOMPARE(swl_centToEuroString(cents), amount + QChar(0x0020) + euroSign);
}

void TestTslibConversions::minimum_data()
{
    QTest::addColumn<int>("val1");
    QTest::addColumn<int>("val2");
    QTest::addColumn<int>("smaller");

    // The smaller value is tried in both positions, so a helper that returned a fixed argument
    // would fail one of these two rows.
    QTest::newRow("negative first") << -5 << 3 << -5;
    QTest::newRow("negative second") << 3 << -5 << -5;
    QTest::newRow("equal") << 7 << 7 << 7;
}

void TestTslibConversions::minimum()
{
    QFETCH(int, val1);
    QFETCH(int, val2);
    QFETCH(int, smaller);

    QCOMPARE(tslib_getMinimum(val1, val2), smaller);
}

QTEST_APPLESS_MAIN(TestTslibConversions)
#include "tst_tslib_conversions.moc"
