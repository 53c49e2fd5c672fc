#include "interfaces.h"
#include "virtual_slot.h"

#include <QtTest>
#include <type_traits>

namespace {

struct OperationSlot
{
    int number;
    const char* name;
    std::ptrdiff_t slot;
};

// Each entry casts &hwinf::name to the listed signature, so a result type,
// parameter type or const qualification that differs does not compile.
const OperationSlot operationSlots[] = {
#include "operation_slots.inc"
};

struct RecordSize
{
    const char* name;
    std::size_t size;
    std::size_t listedSize;
};

const RecordSize recordSizes[] = {
#include "record_sizes.inc"
};

struct RecordField
{
    const char* name;
    std::size_t offset;
    std::size_t listedOffset;
    std::size_t width;
    std::size_t listedWidth;
    bool hasListedType;
};

const RecordField recordFields[] = {
#include "record_fields.inc"
};

} // namespace

class TestHwinfLayout : public QObject
{
    Q_OBJECT

private slots:
    void operationSlot_data();
    void operationSlot();
    void recordSize_data();
    void recordSize();
    void recordField_data();
    void recordField();
};

void TestHwinfLayout::operationSlot_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<qlonglong>("slot");
    for (const OperationSlot& operation : operationSlots) {
        QTest::addRow("%d %s", operation.number, operation.name)
            << operation.number << qlonglong(operation.slot);
    }
}

// The destructor's two entries come first, so operation N sits in slot N + 1.
void TestHwinfLayout::operationSlot()
{
    QFETCH(int, number);
    QFETCH(qlonglong, slot);
    QCOMPARE(slot, qlonglong(number + 1));
}

void TestHwinfLayout::recordSize_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<quint64>("listedSize");
    for (const RecordSize& record : recordSizes)
        QTest::newRow(record.name) << quint64(record.size) << quint64(record.listedSize);
}

void TestHwinfLayout::recordSize()
{
    QFETCH(quint64, size);
    QFETCH(quint64, listedSize);
    QCOMPARE(size, listedSize);
}

void TestHwinfLayout::recordField_data()
{
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("listedOffset");
    QTest::addColumn<quint64>("width");
    QTest::addColumn<quint64>("listedWidth");
    QTest::addColumn<bool>("hasListedType");
    for (const RecordField& field : recordFields) {
        QTest::newRow(field.name) << quint64(field.offset) << quint64(field.listedOffset)
                                  << quint64(field.width) << quint64(field.listedWidth)
                                  << field.hasListedType;
    }
}

void TestHwinfLayout::recordField()
{
    QFETCH(quint64, offset);
    QFETCH(quint64, listedOffset);
    QFETCH(quint64, width);
    QFETCH(quint64, listedWidth);
    QFETCH(bool, hasListedType);
    QCOMPARE(offset, listedOffset);
    QCOMPARE(width, listedWidth);
    QVERIFY(hasListedType);
}

QTEST_APPLESS_MAIN(TestHwinfLayout)
#include "tst_hwinf_layout.moc"
