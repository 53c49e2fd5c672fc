// The display check before start-up, on real files: a framebuffer that is
// missing, a device that is no framebuffer, eglfs without its devices, xcb
// without an X server, platforms only Qt can try, and fallback lists.
#include "display.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Feeds the display functions platform names, device folders and environment variables, and
// compares their answers word for word; an empty reason means the platform is usable. Qt Test
// calls initTestCase first, then each test once per row of its _data function, if it has one. Two
// temporary folders stand in for the device folder: one stays empty, the other gets dri/card0.
// Environment changes outlive the test that makes them, so a new test must set or unset the
// variables it depends on.
class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(withDrm.isValid() && QDir(withDrm.path()).mkdir("dri"));
        // Opening for writing creates an empty regular file. The eglfs rows that expect success
        // rest on its presence alone, so the check must not need a working DRM device behind it.
        QFile card(withDrm.filePath("dri/card0"));
        QVERIFY(card.open(QIODevice::WriteOnly));
    }

    void whyUnusable_data()
    {
        // Qt Test stores a bare string literal in a row as QString, so the QByteArray columns need
        // their type spelled out; a value of the wrong type stops the test.
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QByteArray>("display"); // DISPLAY, unset when null
        QTest::addColumn<QByteArray>("eglfsFramebuffer"); // QT_QPA_EGLFS_FB, unset when null
        QTest::addColumn<QString>("why");

        const QString none = folder.path();
        const QByteArray missing = folder.filePath("fb0").toLocal8Bit();
        const QString cannotOpenFb0 = QString("cannot open %1: No such file or directory").arg(QString(missing));
        QTest::newRow("no framebuffer device")
            << "linuxfb:fb=" + missing << none << QByteArray() << QByteArray() << cannotOpenFb0;
        // Without fb= the path comes from the devices folder, which is why this row expects the
        // same text as the row above.
        QTest::newRow("linuxfb's default device missing")
            << QByteArray("linuxfb") << none << QByteArray() << QByteArray() << cannotOpenFb0;
        // /dev/null opens but rejects the framebuffer ioctl, so this gets past the open step. The
        // size option in front shows that fb= is found behind other options.
        QTest::newRow("a device that is no framebuffer")
            << QByteArray("linuxfb:size=800x480:fb=/dev/null") << none << QByteArray() << QByteArray()
            << "/dev/null is no framebuffer: Inappropriate ioctl for device";
        QTest::newRow("a folder") << "linuxfb:fb=" + folder.path().toLocal8Bit() << none << QByteArray()
                                  << QByteArray() << QString("cannot open %1: Is a directory").arg(folder.path());

        // For eglfs both failures are joined: with a folder /tmp/x the first row expects "no DRM
        // device in /tmp/x/dri, and cannot open /tmp/x/fb0: No such file or directory".
        const QString noDrm = QString("no DRM device in %1/dri, and ").arg(none);
        QTest::newRow("eglfs, neither DRM nor framebuffer")
            << QByteArray("eglfs") << none << QByteArray() << QByteArray() << noDrm + cannotOpenFb0;
        QTest::newRow("eglfs, its framebuffer no framebuffer")
            << QByteArray("eglfs") << none << QByteArray() << QByteArray("/dev/null")
            << noDrm + "/dev/null is no framebuffer: Inappropriate ioctl for device";
        // This folder has no fb0 either: a DRM device alone is enough.
        QTest::newRow("eglfs with a DRM device")
            << QByteArray("eglfs") << withDrm.path() << QByteArray() << QByteArray() << QString();

        QTest::newRow("xcb, no DISPLAY")
            << QByteArray("xcb") << none << QByteArray() << QByteArray() << "DISPLAY is not set";
        QTest::newRow("xcb, no X server there")
            << QByteArray("xcb") << none << QByteArray(":4242") << QByteArray()
            << "cannot connect to X display :4242";
        // An empty platform name is expected to be judged as xcb is.
        QTest::newRow("Qt's own choice, no X server there")
            << QByteArray() << none << QByteArray(":4242") << QByteArray()
            << "cannot connect to X display :4242";
        QTest::newRow("Qt's own choice, no DISPLAY")
            << QByteArray() << none << QByteArray() << QByteArray() << "DISPLAY is not set";
        QTest::newRow("offscreen") << QByteArray("offscreen") << none << QByteArray() << QByteArray() << QString();
    }

    void whyUnusable()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QString, devices);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, eglfsFramebuffer);
        QFETCH(QString, why);
        setOrUnset("DISPLAY", display);
        setOrUnset("QT_QPA_EGLFS_FB", eglfsFramebuffer);
        QCOMPARE(display_whyUnusable(platform, devices), why);
    }

    // Platforms the check does not know are started by Qt in a child; a
    // fallback list takes its first entry with a display, else offscreen.
    void choose_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QString>("why");

        const QString none = folder.path();
        QTest::newRow("wayland, no compositor") << QByteArray("wayland") << none << QByteArray("offscreen")
                                                << "Qt cannot start the platform wayland";
        QTest::newRow("a misspelt platform") << QByteArray("linuxbf") << none << QByteArray("offscreen")
                                             << "Qt cannot start the platform linuxbf";
        QTest::newRow("Qt's fallback list, no framebuffer")
            << QByteArray("linuxfb;offscreen") << none << QByteArray("offscreen")
            << QString("linuxfb: cannot open %1/fb0: No such file or directory").arg(none);
        // In a list each reason carries its entry's name and "; " parts them; a single platform's
        // reason has no such prefix.
        QTest::newRow("a list, none usable")
            << QByteArray("linuxfb;wayland") << none << QByteArray("offscreen")
            << QString("linuxfb: cannot open %1/fb0: No such file or directory; "
                       "wayland: Qt cannot start the platform wayland").arg(none);
        // linuxfb fails here, but once eglfs is usable its reason is dropped and the text must be
        // empty.
        QTest::newRow("a list, a later entry usable")
            << QByteArray("linuxfb;eglfs;offscreen") << withDrm.path() << QByteArray("eglfs") << QString();
        QTest::newRow("one Qt starts without a display") << QByteArray("minimal") << none << QByteArray("minimal")
                                                         << QString();
        QTest::newRow("offscreen") << QByteArray("offscreen") << none << QByteArray("offscreen") << QString();
    }

    void choose()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, devices);
        QFETCH(QByteArray, chosen);
        QFETCH(QString, why);
        qunsetenv("QT_QPA_EGLFS_FB");
        // A compositor's socket that is not there.
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", "wayland-none");
        // Filled beforehand so that rows expecting an empty reason fail if display_choose leaves
        // the string untouched.
        QString whyNoDisplay = "not set";
        QCOMPARE(display_choose(setting, &whyNoDisplay, devices), chosen);
        QCOMPARE(whyNoDisplay, why);
    }

    // The index is that of the value, not the option: 2 in program, -platform, xcb. It is 0 when
    // the environment decides, and the preset -1 shows that it is written.
    void platformArgumentWinsOverEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "linuxfb");
        char program[] = "VimbroGUI", option[] = "-platform", value[] = "xcb";
        char* withArgument[] = { program, option, value, nullptr };
        char* without[] = { program, nullptr };
        int index = -1;

        QCOMPARE(display_platform(3, withArgument, &index), QByteArray("xcb"));
        QCOMPARE(index, 2);
        QCOMPARE(display_platform(1, without, &index), QByteArray("linuxfb"));
        QCOMPARE(index, 0);
    }

private:
    static void setOrUnset(const char* name, const QByteArray& value)
    {
        // Null and empty differ here: an empty value that is not null would set the variable to an
        // empty string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Must stay empty: an fb0 or dri in it would change the reasons that the rows expect.
    QTemporaryDir folder;
    QTemporaryDir withDrm;
};

// No application object: the check runs before one exists, and its child
// makes its own.
int main(int argc, char** argv)
{
    TestDisplay test;
    // The result is 0 only if no test failed, so it serves as the exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_display.moc"
