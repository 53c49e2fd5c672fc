// Facts the board build relies on, checked where the program runs: the ABI
// the board's compiler gives (plain char, pointer size, hard-float NEON), the
// records' field offsets at run time, and the byte functions of tslib returning
// what they return on x86.
#include "interfaces.h"
#include "tslib.h"

#include <QtTest>
#include <cstddef>
#include <type_traits>

namespace {

// Where a field lies in a real record, measured on the running machine.
template <typename Record, typename Field> std::ptrdiff_t offsetInMemory(Field Record::*field)
{
    const Record record {};
    return reinterpret_cast<const char*>(&(record.*field)) - reinterpret_cast<const char*>(&record);
}

struct RecordField
{
    const char* record;
    const char* name;
    std::ptrdiff_t offset;
    std::ptrdiff_t listedOffset;
};

const RecordField recordFields[] = {
#include "record_fields.inc"
};

} // namespace

class tst_BoardFacts : public QObject
{
    Q_OBJECT

private slots:
    void abi()
    {
#if defined(__arm__)
        // The board: plain char is unsigned, pointers are 32 bits, and the
        // build uses the hard-float calling convention with NEON.
        QVERIFY(!std::is_signed<char>::value);
        QCOMPARE(sizeof(void*), size_t(4));
        QCOMPARE(sizeof(long), size_t(4));
#if !defined(__ARM_PCS_VFP) || !defined(__ARM_NEON)
        QFAIL("not built for hard float with NEON");
#endif
#elif defined(__x86_64__)
        // The development machine: plain char is signed, pointers are 64 bits.
        QVERIFY(std::is_signed<char>::value);
        QCOMPARE(sizeof(void*), size_t(8));
#else
        QSKIP("no expectations for this architecture");
#endif
    }

    // The build proves the listed layout for the compiler; this reads every
    // field through memory on the running machine.
    void recordFieldAtRunTime_data()
    {
        QTest::addColumn<qlonglong>("offset");
        QTest::addColumn<qlonglong>("listedOffset");
        for (const RecordField& field : recordFields) {
            QTest::addRow("%s::%s", field.record, field.name)
                << qlonglong(field.offset) << qlonglong(field.listedOffset);
        }
    }
    void recordFieldAtRunTime()
    {
        QFETCH(qlonglong, offset);
        QFETCH(qlonglong, listedOffset);
        QCOMPARE(offset, listedOffset);
    }

    void recordAlignment() { QCOMPARE(alignof(T_vaultRecord), alignof(uint32_t)); }

    void bytePacking_data()
    {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("packed");
        QTest::newRow("ascii bytes") << 0x12 << 0x34 << 0x1234;
        QTest::newRow("high bit in both") << 0x80 << 0xFF << 0x80FF;
        QTest::newRow("high bit in low only") << 0x01 << 0x9C << 0x019C;
    }
    void bytePacking()
    {
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(int, packed);
        // char's signedness must not leak into the result.
        QCOMPARE(int(uchar2uint(char(high), char(low))), packed);
        QCOMPARE(int(uchar2uint(uint8_t(high), uint8_t(low))), packed);
        QCOMPARE(int(uint2uchar(uint16_t(packed), true)), high);
        QCOMPARE(int(uint2uchar(uint16_t(packed), false)), low);
    }

    void longPacking()
    {
        QCOMPARE(uchar2ulong(0xFE, 0x80, 0x7F, 0x01), 0xFE807F01u);
        QCOMPARE(uchar2ulong(0, 0, 0, 0xFF), 0xFFu);
    }

    void hexDigits_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("isHex");
        QTest::newRow("digit") << int('7') << true;
        QTest::newRow("lower f") << int('f') << true;
        QTest::newRow("upper A") << int('A') << true;
        QTest::newRow("G") << int('G') << false;
        QTest::newRow("0xC1, 'A' with the high bit") << 0xC1 << false;
        QTest::newRow("0xE1, 'a' with the high bit") << 0xE1 << false;
        QTest::newRow("0xB7, '7' with the high bit") << 0xB7 << false;
    }
    void hexDigits()
    {
        QFETCH(int, sign);
        QFETCH(bool, isHex);
        QCOMPARE(tslib_isHexAsciiNumber(char(sign)), isHex);
    }

    void textToBytes()
    {
        // Latin-1 passes as its byte, anything wider becomes 0, the rest is
        // filled with 0.
        uint8_t out[5];
        memset(out, 0xAA, sizeof out);
        swl_text2ui8buf(QString::fromUtf8("\xc3\xa9"
                                          "A\xe2\x82\xac"),
            out, sizeof out);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), sizeof out),
            QByteArray("\xE9\x41\x00\x00\x00", 5));
    }

    void dateString_data()
    {
        QTest::addColumn<QList<int>>("args"); // day, month, yearhigh, yearlow, format, sep
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("format 0") << QList<int> { 7, 3, 0x20, 25, 0, '.' }
                                  << QByteArray("07.03.2025");
        QTest::newRow("format 1") << QList<int> { 7, 3, 0x20, 25, 1, '.' }
                                  << QByteArray("03.07.2025");
        QTest::newRow("format 2") << QList<int> { 7, 3, 0x20, 25, 2, '.' }
                                  << QByteArray("2025.03.07");
        QTest::newRow("format 3") << QList<int> { 7, 3, 0x20, 25, 3, '.' }
                                  << QByteArray("07.2025.03");
        QTest::newRow("out of range fields")
            << QList<int> { 40, 13, 0x20, 5, 0, '/' } << QByteArray("01/01/2001");
        QTest::newRow("century nibble above 9")
            << QList<int> { 7, 3, 0x2A, 25, 0, '-' } << QByteArray("07-03-2:25");
    }
    void dateString()
    {
        QFETCH(QList<int>, args);
        QFETCH(QByteArray, text);
        uint8_t buf[12];
        memset(buf, 0xAA, sizeof buf);
        GetDateString(uint8_t(args[0]), uint8_t(args[1]), uint8_t(args[2]), uint8_t(args[3]),
            uint8_t(args[4]), uint8_t(args[5]), buf);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buf)), text);
        QCOMPARE(buf[11], uint8_t(0xAA)); // nothing written past the end byte
    }
};

QTEST_APPLESS_MAIN(tst_BoardFacts)
#include "tst_board_facts.moc"
