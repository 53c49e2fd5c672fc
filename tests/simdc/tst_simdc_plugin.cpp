#include "interfaces.h"

#include <QPluginLoader>
#include <QtTest>

// The simulated DC as the runner meets it: loaded from its file, on the real
// clock.
class TestSimdcPlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void healthyBringUp();
    void eachClearDropsItsOwnText();

private:
    QPluginLoader m_loader;
    hwinf* m_hw = nullptr;
};

void TestSimdcPlugin::initTestCase()
{
    qunsetenv("SIMDC_SCENARIO");
    qunsetenv("SIMDC_TRAFFIC_MS");
    m_loader.setFileName(SIMDC_FILE);
    m_hw = qobject_cast<hwinf*>(m_loader.instance());
    QVERIFY2(m_hw, qPrintable(m_loader.errorString()));
}

void TestSimdcPlugin::cleanupTestCase()
{
    m_loader.unload();
}

void TestSimdcPlugin::healthyBringUp()
{
    m_hw->dc_closeSerial();
    m_hw->dc_autoRequest(false);
    QCOMPARE(m_hw->dc_getSerialState(), "closed");

    m_hw->dc_openSerial(5, "115200", "ttymxc2", 1);
    QTRY_VERIFY(m_hw->dc_isPortOpen());
    m_hw->dc_requTestResponse();
    QTRY_VERIFY(m_hw->dc_readAnswTestResponse());
    m_hw->dc_autoRequest(true);
    QVERIFY(m_hw->dc_isAutoRequestOn());
    QTRY_VERIFY(m_hw->sys_areDCdataValid());
    QCOMPARE(m_hw->dc_getSerialState(), "DC data valid");
    QVERIFY(m_hw->dc_getTxt4RsDiagWin().contains("RX 02 31"));
}

void TestSimdcPlugin::eachClearDropsItsOwnText()
{
    using Getter = QString (hwinf::*)() const;
    using Clear = void (hwinf::*)() const;
    const std::vector<std::pair<Getter, Clear>> texts {
        { &hwinf::dc_getTxt4RsDiagWin, &hwinf::dc_clrTxt4RsDiagWin },
        { &hwinf::dc_get2ndTxt4RsDiagWin, &hwinf::dc_clr2ndTxt4RsDiagWin },
        { &hwinf::dc_getTxt4HsStateLine, &hwinf::dc_clrTxt4HsStateLine },
        { &hwinf::dc_getTxt4masterStateLine, &hwinf::dc_clrTxt4masterStateLine },
        { &hwinf::dc_getTxt4resultStateLine, &hwinf::dc_clrTxt4resultStateLine },
        { &hwinf::dc_getdataStateLine, &hwinf::dc_clrTxt4dataStateLine },
        { &hwinf::dc_getdatifLine, &hwinf::dc_clrTxt4datifLine },
    };
    QTRY_VERIFY(!(m_hw->*texts.back().first)().isEmpty());
    // Freeze the texts: without automatic requests nothing new arrives.
    m_hw->dc_autoRequest(false);

    for (size_t cleared = 0; cleared < texts.size(); ++cleared) {
        (m_hw->*texts[cleared].second)();
        for (size_t i = 0; i < texts.size(); ++i)
            QCOMPARE((m_hw->*texts[i].first)().isEmpty(), i <= cleared);
    }
}

QTEST_GUILESS_MAIN(TestSimdcPlugin)
#include "tst_simdc_plugin.moc"
