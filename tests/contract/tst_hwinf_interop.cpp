#include "interfaces.h"

#include <QPluginLoader>
#include <QtTest>
#include <type_traits>

namespace {

// A zero of any parameter type: 0, false, nullptr or an empty text.
template <typename T> std::decay_t<T> zero()
{
    return {};
}

struct OperationCall
{
    int number;
    const char* name;
    void (*call)(hwinf*);
};

const OperationCall operationCalls[] = {
#include "operation_calls.inc"
};

} // namespace

// A plug-in built from the operation list alone, with its own interface class,
// meets the runner's header: every call lands on the operation of its number.
class TestHwinfInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void callLandsOnItsOperation_data();
    void callLandsOnItsOperation();

private:
    QPluginLoader m_loader;
    QObject* m_root = nullptr;
    hwinf* m_hw = nullptr;
};

void TestHwinfInterop::initTestCase()
{
    m_loader.setFileName(INDEPENDENT_FILE);
    m_root = m_loader.instance();
    QVERIFY2(m_root, qPrintable(m_loader.errorString()));
    m_hw = qobject_cast<hwinf*>(m_root);
    QVERIFY(m_hw);
}

void TestHwinfInterop::cleanupTestCase()
{
    m_loader.unload();
}

void TestHwinfInterop::callLandsOnItsOperation_data()
{
    QTest::addColumn<int>("index");
    for (const OperationCall& operation : operationCalls)
        QTest::addRow("%d %s", operation.number, operation.name)
            << int(&operation - operationCalls);
}

void TestHwinfInterop::callLandsOnItsOperation()
{
    QFETCH(int, index);
    const OperationCall& operation = operationCalls[index];
    operation.call(m_hw);
    QCOMPARE(m_root->property("lastOperation").toInt(), operation.number);
}

QTEST_GUILESS_MAIN(TestHwinfInterop)
#include "tst_hwinf_interop.moc"
