// Screen 1, the serial connection screen: port listing, connect/disconnect,
// automatic requests, test request, the traffic console and six status lines.
// Its step functions bring the DC link up on the chain's ticks.
#ifndef WIN01_COM_H
#define WIN01_COM_H

#include "dc_link.h"

#include <QList>
#include <QSerialPortInfo>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class Console;
class PortChoiceStore;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QThreadPool;
class QTimer;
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
    // The DC link the steps bring up; null without a plug-in.
    DcLink* dcLink() const { return myLink; }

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
    void updateGui();

    // A listing that has come back is shown, unless the selector's list is
    // open: then it waits until the list closes.
    void listingCame(const QList<QSerialPortInfo>& ports);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the ports present now, replacing an earlier listing.
    void showPortListing(const QList<QSerialPortInfo>& ports);
    // Shows a Refresh listing that has come back: a port the engineer picked
    // while it ran stays picked if it is still listed, through another
    // listing asked for meanwhile too.
    void showRefreshedListing(const QList<QSerialPortInfo>& ports, bool another);
    // Whether the selector's entry is the engineer's choice: not after the
    // engineer's pick was gone from a listing, until the next pick.
    bool portPicked() const;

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
    // The link's step and step timer: the constructor sets them up, from then
    // on only the link (myLink) writes them.
    DcLink::Step myStep = DcLink::OpenPort;
    QTimer* myTO = nullptr;
    DcLink* myLink = nullptr;
    // The port record's owner: Connect's choice, its saves, the bring-up's reading.
    PortChoiceStore* portChoices = nullptr;
    // Refresh's listings, off the GUI thread; a click during one asks for another.
    QThreadPool* portListings = nullptr;
    bool listingRunning = false;
    bool listingAgain = false;
    // A listing that came while the selector's list was open.
    QList<QSerialPortInfo> heldListing;
    bool listingHeld = false;
    // The port the engineer picked while a listing ran, until the listings
    // asked for have come back.
    QString pickDuringListing;
    bool pickLost = false;
    // Until the first listing has come, the selector entry of a stored port
    // the bring-up opened.
    bool listedOnce = false;
    int storedIndexBeforeListing = -1;
};

#endif // WIN01_COM_H
