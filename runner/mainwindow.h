// The main window: loads the hardware-access plug-in, holds the screen frame
// and the navigation buttons, and drives the current screen from the chain
// timer.
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QString>
#include <cstdint>

class QGroupBox;
class QHBoxLayout;
class QPluginLoader;
class QPushButton;
class QTimer;
class ServiceNotifier;
class T_winComPort;
class hwinf;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Loads another plug-in file; the programs pass the file they were built for.
    MainWindow(QWidget* parent, const QString& pluginFile);
    ~MainWindow() override;

    // What systemd hears from the program: ready, watchdog pings, status line.
    ServiceNotifier* serviceNotifier() const { return notifier; }
    QTimer* chainTimer() const { return timerChainCtrl; }

    void enableNaviButtons(uint8_t switchBitwise);
    void enableNaviButtons(uint8_t buttonNr, bool enabled);

private slots:
    void chainControl();
    void vendingTimeout();

private:
    char loadPlugIn(char lade1_entlade2);
    void HideAllWindows();
    void switchScreen(uint16_t winNr);
    void chainIni();
    void startChainTimers();
    void setNaviButton(QPushButton* button, bool enabled);

    ServiceNotifier* notifier = nullptr;
    QPushButton* pBback = nullptr;
    QPushButton* pBhome = nullptr;
    QPushButton* pBforward = nullptr;
    QGroupBox* bigGroupbox = nullptr;
    QHBoxLayout* bigLayout = nullptr;
    QTimer* timerChainCtrl = nullptr;
    QTimer* timerVendingTimeout = nullptr;
    QGroupBox* frame01 = nullptr;
    T_winComPort* myFenster01 = nullptr;

public:
    hwinf* HWaccess = nullptr;

private:
    const QString pluginFile;
    // A child of the window, so it is freed at exit; it still unloads the
    // plug-in in the destructor, before the widget tree goes.
    QPluginLoader* pluginLoader = nullptr;
};

#endif // MAINWINDOW_H
