// The display check before start-up, on real files: a framebuffer that is
// missing, a device that is no framebuffer, and platforms it leaves alone.
#include "display.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks which platform setting is chosen and what reason is given when its framebuffer cannot be
// used. No window is opened, so the test needs no display itself.
class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void whyUnusable_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QString>("why");

        // Nothing creates fb0 in the temporary folder, so opening it fails on any machine, whether
        // or not that has a real framebuffer.
        const QByteArray missing = folder.filePath("fb0").toLocal8Bit();
        QTest::newRow("no framebuffer device")
            << "linuxfb:fb=" + missing
            << QString("cannot open %1: No such file or directory").arg(QString(missing));
        // /dev/null can be opened, so this row gets past the open and fails at the ioctl. The size
        // option in front shows that fb= need not come first.
        QTest::newRow("a device that is no framebuffer")
            << QByteArray("linuxfb:size=800x480:fb=/dev/null")
            << "/dev/null is no framebuffer: Inappropriate ioctl for device";
        QTest::newRow("a folder") << "linuxfb:fb=" + folder.path().toLocal8Bit()
                                  << QString("cannot open %1: Is a directory").arg(folder.path());
        // An empty reason means there is no objection to the platform.
        QTest::newRow("offscreen") << QByteArray("offscreen") << QString();
        QTest::newRow("X11") << QByteArray("xcb") << QString();
        QTest::newRow("Qt's own choice") << QByteArray() << QString();
    }

    void whyUnusable()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QString, why);
        QCOMPARE(display_whyUnusable(platform), why);
    }

    void platformArgumentWinsOverEnvironment()
    {
        // The variable stays set for the rest of the process. It differs from the argument's
        // value, so the result shows which of the two was used.
        qputenv("QT_QPA_PLATFORM", "linuxfb");
        char program[] = "VimbroGUI", option[] = "-platform", value[] = "xcb";
        char* withArgument[] = { program, option, value, nullptr };
        char* without[] = { program, nullptr };
        int index = -1;

        QCOMPARE(display_platform(3, withArgument, &index), QByteArray("xcb"));
        // The index is the position of the value in argv, not of the option; 0, the program name's
        // place, means that no argument supplied the platform.
        QCOMPARE(index, 2);
        QCOMPARE(display_platform(1, without, &index), QByteArray("linuxfb"));
        QCOMPARE(index, 0);
    }

private:
    QTemporaryDir folder;
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
