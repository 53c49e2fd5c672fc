// Screen 1, the serial connection screen: port listing, connect/disconnect,
// automatic requests, test request, the traffic console and six status lines.
// Its step functions bring the DC link up on the chain's ticks.
#ifndef WIN01_COM_H
#define WIN01_COM_H

#include <QStringList>
#include <QWidget>
#include <cstdint>

class Console;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSerialPortInfo;
class QTimer;
class ServiceNotifier;
class hwinf;

// The seven caption-and-value texts one port adds to the port listing.
QStringList portListingTexts(const QSerialPortInfo& port);

class T_winComPort : public QWidget
{
    Q_OBJECT

public:
    explicit T_winComPort(hwinf* HWaccess, QWidget* parent = nullptr);
    ~T_winComPort() override;

    bool work_ini(uint16_t* nextScreen, uint8_t* useNavi);
    bool working(uint16_t* nextScreen, uint8_t* useNavi);
    void setButtons4autoStart();
    // Where the link's state goes as a status line ("DC connected (attempt 1)");
    // the main window hands over its notifier. None: the state is not told.
    void setServiceNotifier(ServiceNotifier* notifier);

signals:
    void connectButtonPressed();
    void closeButtonPressed();
    void autoSendButtonIsOn();
    void autoSendButtonIsOff();

private slots:
    void callOpenSerial();
    void callCloseSerial();
    void callAutoSend();
    void callConnectToggle();
    void getDcTestRS232();
    void callRefresh();
    void newBaud();

public slots:
    void Nav_back();
    void Nav_home();
    void Nav_next();

private:
    void subPortInfo();
    void updateGui();

    // The link's steps: the bring-up goes through 0 to 5 in this order and
    // starts over through 6; from 7 on the link is up and only watched.
    enum Step : uint8_t {
        OpenPort = 0,
        CheckPortOpen = 1,
        RequestTestAnswer = 2,
        CheckTestAnswer = 3,
        SwitchOnAutoRequests = 4,
        CheckDcData = 5,
        Restart = 6,
        Connected = 7,
        // Connected, but the DC data have been invalid since the step timer started.
        DataMissing = 8,
        // The engineer closed the link or switched automatic requests off.
        OnHold = 9,
    };
    // What the engineer did at the screen once the link was up.
    enum ScreenHold : uint8_t {
        LinkClosedAtScreen = 1,
        AutoOffAtScreen = 2,
    };

    void runStep();
    bool openPort();
    // One attempt of the bring-up: opens the port and tells so.
    void openSerialAttempt(int baudNumber, const QString& baudText, const QString& portName);
    // resumeStatus: the status line once the last hold has ended.
    void setScreenHold(ScreenHold hold, bool on,
        const QString& resumeStatus = QStringLiteral("waiting for DC data"));
    // Once the link is up: the DC gets the usual time for valid data before
    // the link starts over.
    void watchDataAgain(const QString& status);
    // The link's state for the service manager, with the attempt it belongs to.
    void reportLink(const QString& state);

    Console* myDiagWindow = nullptr;
    QComboBox* CB_portSel = nullptr;
    QPushButton* connectButton = nullptr;
    QPushButton* AutSendButton = nullptr;
    QPushButton* TestButton = nullptr;
    QPushButton* refreshButton = nullptr;
    QLabel* LabelComState = nullptr;
    QLabel* LabelHandshakes = nullptr;
    QLabel* LabelRecieveFrame = nullptr;
    QLabel* LabelResults = nullptr;
    QLabel* LabelDataState = nullptr;
    QLabel* LabelDatif = nullptr;
    QGridLayout* myTabComLayout = nullptr;
    hwinf* HWaccess = nullptr;
    uint16_t myNextStep = 0;
    Step myStep = OpenPort;
    QTimer* myTO = nullptr;
    // Port openings of the bring-up since start.
    unsigned openAttempts = 0;
    QString openedPort;
    uint8_t screenHolds = 0;
    ServiceNotifier* serviceNotifier = nullptr;
};

#endif // WIN01_COM_H
