// Loading the hardware-access plug-in with real libraries: a missing file,
// plug-ins that give no interface, and the simulated DC. Whatever happens,
// the window is built and the chain runs, and a failure is the service's
// status line.
#include "interfaces.h"
#include "log_capture.h"
#include "service_notifier.h"
#include "window_probe.h"
#include "working_folder.h"

#include <QFileInfo>
#include <QPluginLoader>
#include <QtTest>

class TestMainWindowLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadPlugIn_data();
    void loadPlugIn();

private:
    WorkingFolder tempDir;
};

void TestMainWindowLoading::initTestCase()
{
    QVERIFY(tempDir.isValid());
}

void TestMainWindowLoading::loadPlugIn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("secondLine"); // empty: checked below per case
    QTest::addColumn<bool>("hasInterface");
    QTest::addColumn<QString>("status"); // empty: the loader's error, checked below

    const QString missing = tempDir.filePath("libabsent.so");
    const QString noPlugin = "no hardware-access plug-in: ";
    QTest::newRow("library missing") << missing << QString() << false << QString();
    QTest::newRow("no root object") << FIXTURE_NO_ROOT << "cannot start instance" << false
                                    << noPlugin + "cannot start instance";
    QTest::newRow("wrong identifier")
        << FIXTURE_WRONG_IID << "loadPlugIn, HWAccess:  0x0" << false
        << noPlugin + "its root object does not implement " + HWINF_iid;
    QTest::newRow("simulated DC") << SIMDC_PLUGIN << QString() << true << QString();
}

void TestMainWindowLoading::loadPlugIn()
{
    QFETCH(QString, file);
    QFETCH(QString, secondLine);
    QFETCH(bool, hasInterface);
    QFETCH(QString, status);
    const bool exists = QFileInfo::exists(file);

    LogCapture log;
    {
        MainWindow window(nullptr, file);
        const QString statusLine = window.serviceNotifier()->statusLine();
        WindowProbe probe(window);
        // The simulated DC announces itself while its root object is made.
        QStringList lines;
        for (const QString& line : log.lines())
            if (!line.startsWith("simdc:"))
                lines << line;
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));

        if (!exists) {
            QPluginLoader probeLoader(file);
            QVERIFY(!probeLoader.load());
            QCOMPARE(lines[0], QString("cannot load plugin"));
            QCOMPARE(lines[1], QString("\"%1\"").arg(probeLoader.errorString()));
            status = "no hardware-access plug-in: " + probeLoader.errorString();
        } else {
            const QString resolved = QFileInfo(file).canonicalFilePath();
            QCOMPARE(lines[0], QString("loaded plugin:  \"%1\"").arg(resolved));
        }
        if (hasInterface) {
            QVERIFY(window.HWaccess);
            const auto address = reinterpret_cast<quintptr>(window.HWaccess);
            QCOMPARE(lines[1], QString("loadPlugIn, HWAccess:  0x%1").arg(address, 0, 16));
            QVERIFY(QPluginLoader(file).isLoaded());
        } else {
            QVERIFY(!window.HWaccess);
            if (!secondLine.isEmpty())
                QCOMPARE(lines[1], secondLine);
        }

        QCOMPARE(statusLine, status);

        // Built all the same, and the chain ticks: its first tick greys out the buttons.
        QVERIFY(probe.screen && probe.frame);
        QVERIFY(probe.frame->isEnabled());
        QTRY_COMPARE(probe.naviState(), QString("DDD"));
    }
    // The destructor unloads what it loaded.
    if (hasInterface)
        QVERIFY(!QPluginLoader(file).isLoaded());
}

QTEST_MAIN(TestMainWindowLoading)
#include "tst_mainwindow_loading.moc"
