// Drives the runner's serial screen the way an engineer would, for a long
// time: refresh clicks and disconnect/connect click pairs spread evenly over
// the run, while the chain ticks on its real timer and the simulated DC sends
// traffic. At the end it compares the widget count and resident memory with
// the start and checks that the console kept its line limit.
#ifndef SOAK_DRIVER_H
#define SOAK_DRIVER_H

#include <QElapsedTimer>
#include <QObject>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

struct SoakPlan
{
    double minutes = 60;
    int refreshes = 10000;
    int toggles = 1000; // disconnect/connect click pairs
};

class SoakDriver : public QObject
{
    Q_OBJECT

public:
    SoakDriver(QWidget* window, const SoakPlan& plan, QObject* parent = nullptr);

    // Once the link is up: connect with a picked port, take the baseline, run.
    void begin();

signals:
    void finished(bool ok);

private:
    void start();
    void refresh();
    void toggle();
    void connectPicked();
    void progress(const char* what);
    void finish();
    QComboBox* portSelector() const;

    QWidget* window;
    SoakPlan plan;
    QPushButton* refreshButton = nullptr;
    QPushButton* connectButton = nullptr;
    QPlainTextEdit* console = nullptr;
    QTimer* refreshTimer;
    QTimer* toggleTimer;
    QTimer* progressTimer;
    QElapsedTimer clock;
    int refreshCount = 0;
    int toggleCount = 0;
    long long consoleChanges = 0;
    int widgetsAtStart = 0;
    long rssAtStartKib = 0;
};

#endif // SOAK_DRIVER_H
