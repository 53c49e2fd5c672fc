// The programs end to end: dVimbro built against the simulated DC, started as
// a real process in a fresh working folder, brings up the DC link or retries
// for ever in each failure scenario, and brings it up again whenever it is
// lost.
#include "link_log_lines.h"
#include "log_capture.h"
#include "mainwindow.h"
#include "port_choice_store.h"
#include "running_program.h"
#include "service_notifier.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <algorithm>

using namespace LinkLog;

class TestE2eBringup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void connectsFromFreshFolder();
    void startMarksInOrder_data();
    void startMarksInOrder();
    void retriesForEver_data();
    void retriesForEver();
    void reconnectsAfterEveryLoss();
    void connectClickSettingsOpenNextStart();
    void engineerHoldsTheLink();
    void defaultBuildWithoutPlugin();
    void versionAndHelp_data();
    void versionAndHelp();
    void otherArgumentsIgnored_data();
    void otherArgumentsIgnored();

private:
    // A fresh temporary folder with the working folder "work" in it, so that
    // ../comport.csv lands in the temporary folder.
    QPushButton* connectButton(const MainWindow& window) const;

    QScopedPointer<QTemporaryDir> tempDir;
    QString workDir;
};

void TestE2eBringup::init()
{
    tempDir.reset(new QTemporaryDir);
    QVERIFY(tempDir->isValid());
    QVERIFY(QDir(tempDir->path()).mkdir("work"));
    workDir = tempDir->filePath("work");
}

void TestE2eBringup::connectsFromFreshFolder()
{
    RunningProgram dVimbro(DVIMBRO_SIMDC, workDir);
    QVERIFY2(dVimbro.waitForLine(connected), qPrintable(dVimbro.logText()));

    const QStringList lines = dVimbro.lines();
    QVERIFY(lines.indexOf(defaults) >= 0);
    QVERIFY(lines.indexOf(defaults) < lines.indexOf(connected));
    QVERIFY(lines.filter(QRegularExpression("restarting|retry")).isEmpty());
    QVERIFY(!QFile::exists(tempDir->filePath("comport.csv")));
}

void TestE2eBringup::startMarksInOrder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("lastMarks");

    QTest::newRow("VimbroGUI") << VIMBROGUI_SIMDC << QStringList({ "first_frame", "first_tick", "ports_listed" });
    // No window is shown, so there is no first frame.
    QTest::newRow("dVimbro") << DVIMBRO_SIMDC << QStringList({ "first_tick", "ports_listed" });
}

void TestE2eBringup::startMarksInOrder()
{
    QFETCH(QString, program);
    QFETCH(QStringList, lastMarks);

    RunningProgram runner(program, workDir);
    const QRegularExpression mark("^VimbroGui: start mark (\\w+) (\\d+)$");
    const auto logged = [&runner](const QString& name) {
        return !runner.lines().filter(QRegularExpression(QStringLiteral("start mark %1 ").arg(name))).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(lastMarks.begin(), lastMarks.end(), logged), 30000);
    // The first frame, the first tick and the first port listing come in any
    // order; each mark once.
    QStringList names;
    qlonglong previous = -1;
    for (const QString& line : runner.lines()) {
        const QRegularExpressionMatch match = mark.match(line);
        if (!match.hasMatch())
            continue;
        names << match.captured(1);
        const qlonglong ms = match.captured(2).toLongLong();
        QVERIFY2(ms >= previous, qPrintable(runner.logText()));
        previous = ms;
    }
    const QStringList inOrder = { "exec", "application_made", "plugin_loaded", "window_built" };
    QCOMPARE(names.mid(0, 4), inOrder);
    QStringList last = names.mid(4);
    last.sort();
    QCOMPARE(last, lastMarks);
}

void TestE2eBringup::retriesForEver_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("retryLine");

    QTest::newRow("port never opens") << "port-never-opens" << closed;
    QTest::newRow("DC never answers") << "dc-never-answers" << noAnswer;
    QTest::newRow("data never valid") << "data-never-valid" << notRunning;
}

void TestE2eBringup::retriesForEver()
{
    QFETCH(QString, scenario);
    QFETCH(QString, retryLine);

    RunningProgram dVimbro(DVIMBRO_SIMDC, workDir, { "SIMDC_SCENARIO=" + scenario });
    QVERIFY2(dVimbro.waitForLine(retryLine, 3), qPrintable(dVimbro.logText()));
    // Each cycle opens the port again from the defaults.
    QVERIFY(dVimbro.lines().count(defaults) >= 3);
    QVERIFY(!dVimbro.lines().contains(connected));
}

void TestE2eBringup::reconnectsAfterEveryLoss()
{
    // The data stay valid for 3 s each time, well past the runner's check.
    RunningProgram dVimbro(
        DVIMBRO_SIMDC, workDir, { "SIMDC_SCENARIO=link-lost", "SIMDC_LINK_LOST_MS=3000" });
    QVERIFY2(dVimbro.waitForLine(connected, 3, 60000), qPrintable(dVimbro.logText()));

    // Each loss is waited out and then opens the port again, like a failure.
    const QStringList cycle { defaults, connected, lost };
    const QStringList expected = cycle + cycle + QStringList { defaults, connected };
    const QStringList link = dVimbro.lines().filter(runnerLine);
    QCOMPARE(link.mid(0, expected.size()), expected);
    QVERIFY(dVimbro.keepsRunning(0));
}

void TestE2eBringup::connectClickSettingsOpenNextStart()
{
    QVERIFY(QDir::setCurrent(workDir));
    QString portName;
    {
        MainWindow window(nullptr, SIMDC_PLUGIN);
        // The ports are listed once the first listing has come.
        window.findChild<QThreadPool*>("portListings")->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        auto* ports = window.findChild<QComboBox*>();
        QVERIFY(ports);
        if (ports->count() == 0)
            QSKIP("this machine lists no serial port to pick");
        ports->setCurrentIndex(ports->count() - 1);
        portName = ports->currentText();
        QPushButton* connect = connectButton(window);
        QVERIFY(connect);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(connect, Qt::LeftButton);
        // As an orderly quit does: the window's end waits for no save.
        auto* store = window.findChild<PortChoiceStore*>();
        QVERIFY(store);
        QVERIFY(store->waitForSaves());
    }
    QVERIFY(QDir::setCurrent(tempDir->path()));
    QFile settings(tempDir->filePath("comport.csv"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY2(settings.readAll().contains("," + portName.toLatin1() + ","), qPrintable(portName));

    // The next start opens the stored port, not the defaults.
    RunningProgram dVimbro(DVIMBRO_SIMDC, workDir);
    QVERIFY2(dVimbro.waitForLine(connected), qPrintable(dVimbro.logText()));
    QVERIFY(!dVimbro.lines().contains(defaults));
}

QPushButton* TestE2eBringup::connectButton(const MainWindow& window) const
{
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == "&Connect")
            return button;
    return nullptr;
}

// The engineer's Disconnect is never undone, however long the DC data stay
// away; the engineer's Connect hands the link back to the watch.
void TestE2eBringup::engineerHoldsTheLink()
{
    QFile record(tempDir->filePath("comport.csv"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("s,5,115200,ttymxc2,0,");
    record.close();
    QVERIFY(QDir::setCurrent(workDir));

    LogCapture log;
    MainWindow window(nullptr, SIMDC_PLUGIN);
    const ServiceNotifier* status = window.serviceNotifier();
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(connected), 15000);
    QPushButton* connect = connectButton(window);
    QVERIFY(connect && connect->isChecked());

    int ticks = 0;
    auto* chain = window.findChild<QTimer*>("timerChainCtrl");
    QVERIFY(chain);
    QObject::connect(chain, &QTimer::timeout, [&ticks] { ++ticks; });
    const int before = log.lines().size();
    connect->click();
    QCOMPARE(status->statusLine(), QString("link closed at the screen (attempt 1)"));
    // Four seconds of ticks: well past the 2 s watch and the restart after it.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 40, 20000);
    const QStringList since = log.lines().mid(before);
    QCOMPARE(since.filter(QRegularExpression(runnerLine.pattern() + "|^simdc: opening")),
        QStringList { closedAtScreen });
    QCOMPARE(status->statusLine(), QString("link closed at the screen (attempt 1)"));

    // A port picked by name: the host may list none at all.
    auto* selector = window.findChild<QComboBox*>();
    selector->addItem("ttyS7");
    selector->setCurrentIndex(selector->count() - 1);
    connect->click();
    QCOMPARE(status->statusLine(), QString("waiting for DC data from ttyS7 (attempt 2)"));
    QTRY_VERIFY_WITH_TIMEOUT(status->statusLine().startsWith("DC connected"), 15000);
    QVERIFY(log.lines().contains(backAtScreen));
    QVERIFY(QDir::setCurrent(tempDir->path()));
}

void TestE2eBringup::defaultBuildWithoutPlugin()
{
    if (DVIMBRO_USES_SIMDC)
        QSKIP("this build points dVimbro at the simulated DC");
    const QString plugin = DVIMBRO_PLUGIN;
    if (QFileInfo::exists(plugin))
        QSKIP("the machine's plug-in is installed here");
    QPluginLoader loader(plugin);
    QVERIFY(!loader.load());

    RunningProgram dVimbro(DVIMBRO, workDir);
    const QString errorLine = QString("\"%1\"").arg(loader.errorString());
    QVERIFY2(dVimbro.waitForLine(errorLine), qPrintable(dVimbro.logText()));
    const QStringList lines = dVimbro.lines();
    QCOMPARE(lines.value(lines.indexOf(errorLine) - 1), QString("cannot load plugin"));
    QVERIFY(dVimbro.keepsRunning(2000));
}

// The programs as packaged answer --version with the application's version,
// fixed at 1.0.0, and their package's, and --help without touching the link
// or a display.
void TestE2eBringup::versionAndHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    const QString version = "VimbroGui 1.0.0 (package " VIMBRO_PACKAGE_VERSION ")\n";
    QTest::newRow("dVimbro --version") << DVIMBRO << "--version" << version;
    QTest::newRow("VimbroGUI --version") << VIMBROGUI << "--version" << version;
    QTest::newRow("VimbroGUI -v") << VIMBROGUI << "-v" << version;
    QTest::newRow("dVimbro --help") << DVIMBRO << "--help" << "without a screen";
    QTest::newRow("VimbroGUI --help") << VIMBROGUI << "--help" << "with its screen";
}

void TestE2eBringup::versionAndHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcess process;
    process.start(program, { option });
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (option.startsWith("--help"))
        QVERIFY2(out.contains(expected) && out.contains("--version"), qPrintable(out));
    else
        QCOMPARE(out, expected);
}

// Arguments beyond Qt's own, --help and --version are logged once each and
// ignored; the link comes up all the same.
void TestE2eBringup::otherArgumentsIgnored_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("ignored");
    QTest::newRow("dVimbro -qws") << DVIMBRO_SIMDC << QStringList { "-qws" } << QStringList { "-qws" };
    QTest::newRow("VimbroGUI --foo") << VIMBROGUI_SIMDC << QStringList { "--foo" } << QStringList { "--foo" };
    QTest::newRow("Qt's own taken, the rest ignored")
        << VIMBROGUI_SIMDC << QStringList { "-platform", "offscreen", "--foo=1", "bar", "-style", "Fusion" }
        << QStringList { "--foo=1", "bar" };
    QTest::newRow("a value of an unknown option") << DVIMBRO_SIMDC << QStringList { "--size", "-1" }
                                                  << QStringList { "--size", "-1" };
}

void TestE2eBringup::otherArgumentsIgnored()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, ignored);
    RunningProgram runner(program, workDir, {}, arguments);
    QVERIFY2(runner.waitForLine(connected), qPrintable(runner.logText()));
    QStringList expected;
    for (const QString& argument : ignored)
        expected << QString("VimbroGui: ignoring argument \"%1\"").arg(argument);
    QCOMPARE(runner.lines().filter(QRegularExpression("^VimbroGui: ignoring")), expected);
}

QTEST_MAIN(TestE2eBringup)
#include "tst_e2e_bringup.moc"
