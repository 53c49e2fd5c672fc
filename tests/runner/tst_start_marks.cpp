// The first-frame mark: only windows shown once the caller asked to watch
// count, so a program that never shows one keeps no application-wide filter.
#include "start_marks.h"

#include <QTimer>
#include <QWindow>
#include <QtTest>

class TestStartMarks : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameOnlyOnceWatched();
};

void TestStartMarks::firstFrameOnlyOnceWatched()
{
    QTimer tick;
    FirstFrameAndTick marks(&tick);
    QSignalSpy frames(&marks, &FirstFrameAndTick::firstFrame);

    // Shown before watching: no filter sees its expose event.
    QWindow before;
    before.show();
    QVERIFY(QTest::qWaitForWindowExposed(&before));
    QCoreApplication::processEvents();
    QCOMPARE(frames.count(), 0);

    marks.watchFirstFrame();
    QWindow first;
    first.show();
    QTRY_COMPARE(frames.count(), 1);

    // Once only: the filter is gone after the first exposed window.
    QWindow second;
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCoreApplication::processEvents();
    QCOMPARE(frames.count(), 1);
}

QTEST_MAIN(TestStartMarks)
#include "tst_start_marks.moc"
