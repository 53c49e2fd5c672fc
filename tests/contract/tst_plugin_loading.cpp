#include "interfaces.h"

#include <QPluginLoader>
#include <QtTest>

// What the runner's loading meets: the simulated DC and plug-ins that must not
// give it an interface.
class TestPluginLoading : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
};

void TestPluginLoading::load_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("hasRoot");
    QTest::addColumn<bool>("isHwinf");

    QTest::newRow("simulated DC") << SIMDC_FILE << true << true << true;
    QTest::newRow("another interface version") << WRONG_IID_FILE << true << true << false;
    QTest::newRow("no root object") << NO_ROOT_FILE << true << false << false;
    QTest::newRow("missing file") << "/nonexistent/libQuenlor.so" << false << false << false;
}

void TestPluginLoading::load()
{
    QFETCH(QString, file);
    QPluginLoader loader(file);

    QTEST(loader.load(), "loads");
    QObject* root = loader.instance();
    QTEST(root != nullptr, "hasRoot");
    hwinf* hw = qobject_cast<hwinf*>(root);
    QTEST(hw != nullptr, "isHwinf");
    if (hw) {
        // Answered by the plug-in itself, not by a do-nothing body.
        QCOMPARE(hw->dc_getSerialState(), "closed");
    }
    loader.unload();
}

QTEST_GUILESS_MAIN(TestPluginLoading)
#include "tst_plugin_loading.moc"
