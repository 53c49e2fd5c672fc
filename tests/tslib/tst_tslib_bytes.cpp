/*
 * Checks tslib's byte-level helpers: packing integers, writing time and date texts, measuring,
 * copying, filling and comparing raw text, and classifying digits. The writers work on a buffer
 * preset with a marker, and the whole buffer is compared, so a byte too many fails as surely as a
 * wrong character. Apart from packing, each test reads its cases from the table its _data twin
 * fills. Many rows pin the fallback for out-of-range input, so a changed fallback in tslib shows
 * up here.
 */
#include "tslib.h"

#include <QtTest>

namespace {

// A buffer larger than any text written here, preset with a marker so that
// every byte written (and every byte left alone) shows.
constexpr int bufferSize = 16;
// Must be a character that no expected text or fill value contains; otherwise a byte left alone
// could pass for a written one.
constexpr char marker = '#';

QByteArray markedBuffer()
{
    return QByteArray(bufferSize, marker);
}

// The pointer leads straight into the array's own storage, so it holds only while the buffer is
// neither resized nor reassigned; the tests fetch it anew for each call.
uint8_t* bytes(QByteArray& buffer)
{
    return reinterpret_cast<uint8_t*>(buffer.data());
}

// `text`, then zero bytes up to `end`, then markers.
QByteArray expectedBuffer(const QByteArray& text, int end)
{
    // Needs text.size() <= end <= bufferSize. For "09:05" and end 12 this gives 5 characters, 7
    // zero bytes and 4 markers, 16 bytes in all.
    QByteArray expected = text;
    expected.append(end - text.size(), '\0');
    expected.append(bufferSize - end, marker);
    return expected;
}

} // namespace

class TestTslibBytes : public QObject
{
    Q_OBJECT

private slots:
    void packing();
    // Qt Test pairs the slots by name: it runs the one ending in _data first, then calls its
    // namesake once per row. A renamed test needs its twin renamed too.
    void charBytesAreNotSignExtended_data();
    void charBytesAreNotSignExtended();
    void timeString_data();
    void timeString();
    void dateStrings_data();
    void dateStrings();
    void textLength_data();
    void textLength();
    void clearAndCopyWriteExactlyLen_data();
    void clearAndCopyWriteExactlyLen();
    void characterTests_data();
    void characterTests();
};

void TestTslibBytes::packing()
{
    // The first argument becomes the most significant byte. The next check sets the top bit in
    // both the highest and the lowest byte, where a sign-extended operand would spill into its
    // neighbours.
    QCOMPARE(uchar2ulong(1, 2, 3, 4), 0x01020304u);
    QCOMPARE(uchar2ulong(0xFF, 0, 0, 0x80), 0xFF000080u);
    // The flag picks the half: true gives the high byte, false the low one.
    QCOMPARE(uint2uchar(0x1234, true), uint8_t(0x12));
    QCOMPARE(uint2uchar(0x1234, false), uint8_t(0x34));
    QCOMPARE(uchar2uint(uint8_t(0x12), uint8_t(0x34)), uint16_t(0x1234));
}

// Where plain char is signed, these bytes are negative values.
void TestTslibBytes::charBytesAreNotSignExtended_data()
{
    QTest::addColumn<uint8_t>("byte");

    QTest::newRow("0x80") << uint8_t(0x80);
    // 0xB5 is '5' (0x35) plus 0x80, so a classifier that ignored the top bit would accept it as a
    // digit; 0xC1 is 'A' (0x41) plus 0x80 in the same way.
    QTest::newRow("0xB5, a digit with the top bit") << uint8_t(0xB5);
    QTest::newRow("0xC1, an A with the top bit") << uint8_t(0xC1);
    QTest::newRow("0xE9, Latin-1 e acute") << uint8_t(0xE9);
    QTest::newRow("0xFF") << uint8_t(0xFF);
}

void TestTslibBytes::charBytesAreNotSignExtended()
{
    QFETCH(uint8_t, byte);
    const char sign = char(byte);

    // byte * 257 is the same byte in both halves: 0x80 gives 0x8080.
    QCOMPARE(uchar2uint(sign, sign), uint16_t(byte * 257));
    // The low byte is the risky one: 0x80 must give 0x0180, while a sign-extended 0xFF80 would
    // overwrite the high byte.
    QCOMPARE(uchar2uint(char(0x01), sign), uint16_t(0x0100 + byte));
    QCOMPARE(uchar2uint(sign, char(0x01)), uint16_t(byte * 256 + 1));

    uint8_t cleared[2] = { 0, 0 };
    tslib_strclr(cleared, sign, 1);
    QCOMPARE(cleared[0], byte);
    QCOMPARE(cleared[1], uint8_t(0));

    const char source[2] = { sign, 'x' };
    uint8_t copied[2] = { 0, 0 };
    tslib_strcpy(source, copied, 2);
    QCOMPARE(copied[0], byte);

    const uint8_t buf[2] = { byte, 'x' };
    const char compStr[2] = { sign, 0 };
    // buf has 'x' where compStr has its zero, so a match also shows that compStr's end stops the
    // comparison. Comparing the promoted values directly would fail where char is signed: 128
    // against -128.
    QVERIFY(tslib_strComp(buf, compStr));
    QCOMPARE(tslib_strlen(compStr), uint16_t(1));

    QVERIFY(!tslib_isDecAsciiNumber(sign));
    QVERIFY(!tslib_isHexAsciiNumber(sign));
}

void TestTslibBytes::timeString_data()
{
    QTest::addColumn<uint8_t>("hours");
    QTest::addColumn<uint8_t>("minutes");
    QTest::addColumn<uint8_t>("seconds");
    QTest::addColumn<uint8_t>("system12h");
    QTest::addColumn<uint8_t>("showSec");
    QTest::addColumn<QByteArray>("text");

    // The typed parameters turn plain literals into uint8_t, because Qt Test wants each streamed
    // value to have exactly its column's type.
    auto row = [](const char* name, uint8_t h, uint8_t m, uint8_t s, uint8_t twelve, uint8_t sec,
                   const char* text) {
        QTest::newRow(name) << h << m << s << twelve << sec << QByteArray(text);
    };
    row("24h without seconds", 9, 5, 7, 0, 0, "09:05");
    row("24h with seconds", 9, 5, 7, 0, 1, "09:05:07");
    row("24h last second", 23, 59, 59, 0, 1, "23:59:59");
    row("midnight hour is 12 AM", 0, 30, 0, 1, 0, "12:30 AM");
    row("noon is 12 PM", 12, 0, 0, 1, 1, "12:00:00 PM");
    row("13 is 1 PM", 13, 45, 0, 1, 0, "01:45 PM");
    row("11 is AM", 11, 59, 59, 1, 1, "11:59:59 AM");
    row("23 is 11 PM", 23, 59, 59, 1, 1, "11:59:59 PM");
    row("any non-zero flag counts", 14, 1, 2, 0x80, 0xFF, "02:01:02 PM");
    // Each field falls back to 0 by itself. In the next row the hour is replaced before the
    // 12-hour conversion, so 25 becomes 0 and then shows as 12 AM.
    row("out of range fields become 0", 24, 61, 75, 0, 1, "00:00:00");
    row("out of range hour is 12 AM", 25, 0, 0, 1, 0, "12:00 AM");
    row("hour 255", 255, 0, 0, 0, 0, "00:00");
}

void TestTslibBytes::timeString()
{
    QFETCH(uint8_t, hours);
    QFETCH(uint8_t, minutes);
    QFETCH(uint8_t, seconds);
    QFETCH(uint8_t, system12h);
    QFETCH(uint8_t, showSec);
    QFETCH(QByteArray, text);

    QByteArray buffer = markedBuffer();
    GetTimeString(hours, minutes, seconds, system12h, showSec, bytes(buffer));
    // Twelve bytes are written whatever the format: room for "11:59:59 PM" and its zero. A shorter
    // text is padded with zeros, so a caller's buffer needs all 12 even for "09:05".
    QCOMPARE(buffer, expectedBuffer(text, 12));
}

// One table for both writers: the short form drops the century digits.
void TestTslibBytes::dateStrings_data()
{
    QTest::addColumn<uint8_t>("day");
    QTest::addColumn<uint8_t>("month");
    // yearhigh carries the century as two digits in its nibbles, 0x20 for "20", while yearlow is a
    // plain number, 24 for "24".
    QTest::addColumn<uint8_t>("yearhigh");
    QTest::addColumn<uint8_t>("yearlow");
    QTest::addColumn<uint8_t>("format");
    QTest::addColumn<uint8_t>("sep");
    QTest::addColumn<QByteArray>("longText");
    QTest::addColumn<QByteArray>("shortText");

    auto row = [](const char* name, uint8_t day, uint8_t month, uint8_t yearhigh, uint8_t yearlow,
                   uint8_t format, uint8_t sep, const char* longText, const char* shortText) {
        QTest::newRow(name) << day << month << yearhigh << yearlow << format << sep
                            << QByteArray(longText) << QByteArray(shortText);
    };
    row("format 0: day month year", 5, 3, 0x20, 24, 0, 0, "05.03.2024", "05.03.24");
    row("format 1: month day year", 5, 3, 0x20, 24, 1, 0, "03.05.2024", "03.05.24");
    row("format 2: year month day", 5, 3, 0x20, 24, 2, 0, "2024.03.05", "24.03.05");
    row("format 3: day year month", 5, 3, 0x20, 24, 3, 0, "05.2024.03", "05.24.03");
    row("format 4: month year day", 5, 3, 0x20, 24, 4, 0, "03.2024.05", "03.24.05");
    row("format 5: year day month", 5, 3, 0x20, 24, 5, 0, "2024.05.03", "24.05.03");
    // Together the rows fix the limits of yearlow: 11 and 50 pass, while 10 and 51 become 1. A
    // rejected day or month becomes 1 too, without affecting the other fields.
    row("out of range become 1, hyphen", 32, 13, 0x20, 51, 0, '-', "01-01-2001", "01-01-01");
    row("zeros become 1, separator 1 is a slash", 0, 0, 0x20, 10, 0, 1, "01/01/2001", "01/01/01");
    row("separator 31 is a full stop", 31, 12, 0x20, 50, 2, 31, "2050.12.31", "50.12.31");
    row("separator 32 is a space", 31, 12, 0x20, 50, 2, 32, "2050 12 31", "50 12 31");
    // The literal is split because a hex escape swallows every hex digit after it: "\xff02" would
    // be read as one oversized escape.
    row("separator 255 passes as is", 1, 2, 0x20, 11, 0, 255,
        "01\xff"
        "02\xff"
        "2011",
        "01\xff"
        "02\xff"
        "11");
    // A nibble is added to '0' without a check: 10 gives ':' and 15 gives '?'. The short text
    // takes no yearhigh, so it stays the same.
    row("century nibble 10 runs past 9", 1, 1, 0x1A, 11, 0, 0, "01.01.1:11", "01.01.11");
    row("century nibbles F", 1, 1, 0xFF, 11, 0, 0, "01.01.??11", "01.01.11");
}

void TestTslibBytes::dateStrings()
{
    QFETCH(uint8_t, day);
    QFETCH(uint8_t, month);
    QFETCH(uint8_t, yearhigh);
    QFETCH(uint8_t, yearlow);
    QFETCH(uint8_t, format);
    QFETCH(uint8_t, sep);
    QFETCH(QByteArray, longText);
    QFETCH(QByteArray, shortText);

    QByteArray buffer = markedBuffer();
    GetDateString(day, month, yearhigh, yearlow, format, sep, bytes(buffer));
    // Ten characters and a zero; the short form below takes eight and a zero.
    QCOMPARE(buffer, expectedBuffer(longText, 11));

    buffer = markedBuffer();
    GetShortDateString(day, month, yearlow, format, sep, bytes(buffer));
    QCOMPARE(buffer, expectedBuffer(shortText, 9));

    // An unknown format only ends the text that was there before.
    for (const uint8_t unknown : { uint8_t(6), uint8_t(255) }) {
        // 6 is the first value past the known formats. The text area keeps its markers and only
        // the byte behind it, index 10 or 8, becomes zero, so whatever a caller's buffer held
        // before stays readable.
        buffer = markedBuffer();
        GetDateString(day, month, yearhigh, yearlow, unknown, sep, bytes(buffer));
        QCOMPARE(buffer, expectedBuffer(QByteArray(10, marker), 11));
        buffer = markedBuffer();
        GetShortDateString(day, month, yearlow, unknown, sep, bytes(buffer));
        QCOMPARE(buffer, expectedBuffer(QByteArray(8, marker), 9));
    }
}

void TestTslibBytes::textLength_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<uint16_t>("length");

    // QByteArray keeps a zero byte after its data: reading one byte too far
    // would find it and give 65520.
    QTest::newRow("empty") << QByteArray("") << uint16_t(0);
    QTest::newRow("abc") << QByteArray("abc") << uint16_t(3);
    // The explicit size is needed: without it the array would end at the embedded zero.
    QTest::newRow("stops at the first zero") << QByteArray("ab\0cd", 5) << uint16_t(2);
    // These two rows fix the reach from both sides: a zero at index 65519 is found, one at index
    // 65520 is not. The result is then 0, the same as for an empty text.
    QTest::newRow("zero at the last examined position")
        << QByteArray(0xFFEF, 'x') + QByteArray(1, '\0') << uint16_t(0xFFEF);
    QTest::newRow("no zero in reach counts as empty") << QByteArray(0xFFF0, 'x') << uint16_t(0);
}

void TestTslibBytes::textLength()
{
    QFETCH(QByteArray, buffer);
    QFETCH(uint16_t, length);

    QCOMPARE(tslib_strlen(buffer.constData()), length);
}

void TestTslibBytes::clearAndCopyWriteExactlyLen_data()
{
    // len must not exceed the source's size or bufferSize, since the calls read and write that
    // many bytes and the expected values are built from the same count.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<uint16_t>("len");

    QTest::newRow("len 0 writes nothing") << QByteArray("abc") << uint16_t(0);
    QTest::newRow("one byte") << QByteArray("abc") << uint16_t(1);
    QTest::newRow("zero bytes do not end the copy") << QByteArray("a\0b\0c", 5) << uint16_t(5);
    QTest::newRow("top-bit bytes") << QByteArray("\x80\xfe\xff") << uint16_t(3);
}

// The overloads differ only in pointer types; each must behave the same.
void TestTslibBytes::clearAndCopyWriteExactlyLen()
{
    QFETCH(QByteArray, source);
    QFETCH(uint16_t, len);
    // No closing zero is expected: for len 1 the result is 'a' and 15 markers. Ending the text is
    // left to the caller.
    const QByteArray copied = source.left(len) + QByteArray(bufferSize - len, marker);
    const QByteArray cleared = QByteArray(len, '\xA5') + QByteArray(bufferSize - len, marker);
    QByteArray buffer;

    // Every call starts from a fresh buffer; otherwise an overload that wrote nothing would pass
    // on the result of the one before.
    buffer = markedBuffer();
    tslib_strcpy(source.constData(), buffer.data(), len);
    QCOMPARE(buffer, copied);
    buffer = markedBuffer();
    tslib_strcpy(source.constData(), bytes(buffer), len);
    QCOMPARE(buffer, copied);
    buffer = markedBuffer();
    tslib_strcpy(reinterpret_cast<const uint8_t*>(source.constData()), bytes(buffer), len);
    QCOMPARE(buffer, copied);

    buffer = markedBuffer();
    // The fill is the given character, not zero; 0xA5 also has its top bit set.
    tslib_strclr(buffer.data(), '\xA5', len);
    QCOMPARE(buffer, cleared);
    buffer = markedBuffer();
    tslib_strclr(bytes(buffer), '\xA5', len);
    QCOMPARE(buffer, cleared);
}

void TestTslibBytes::characterTests_data()
{
    QTest::addColumn<char>("sign");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("hex");

    QTest::newRow("0") << '0' << true << true;
    QTest::newRow("9") << '9' << true << true;
    QTest::newRow("A") << 'A' << false << true;
    QTest::newRow("F") << 'F' << false << true;
    QTest::newRow("a") << 'a' << false << true;
    QTest::newRow("f") << 'f' << false << true;
    QTest::newRow("G") << 'G' << false << false;
    QTest::newRow("g") << 'g' << false << false;
    // The rejected signs are the direct neighbours of the accepted ranges, so a limit that is off
    // by one fails here.
    QTest::newRow("@ before A") << '@' << false << false;
    QTest::newRow("grave accent before a") << '`' << false << false;
    QTest::newRow("slash before 0") << '/' << false << false;
    QTest::newRow("colon after 9") << ':' << false << false;
    QTest::newRow("space") << ' ' << false << false;
    QTest::newRow("zero byte") << '\0' << false << false;
}

void TestTslibBytes::characterTests()
{
    QFETCH(char, sign);
    QFETCH(bool, decimal);
    QFETCH(bool, hex);

    QCOMPARE(tslib_isDecAsciiNumber(sign), decimal);
    QCOMPARE(tslib_isHexAsciiNumber(sign), hex);
}

// The tests call plain functions, so no application object is created; a test that needed an event
// loop would need another main macro.
QTEST_APPLESS_MAIN(TestTslibBytes)
#include "tst_tslib_bytes.moc"
