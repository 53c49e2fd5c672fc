#include "interfaces.h"
#include "virtual_slot.h"

#include <QtTest>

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

} // namespace

class TestHwinfLayout : public QObject
{
    Q_OBJECT

private slots:
    void operationSlot_data();
    void operationSlot();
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

QTEST_APPLESS_MAIN(TestHwinfLayout)
#include "tst_hwinf_layout.moc"
