// Construction, port listing and the button slots of the serial connection
// screen. The status refresh and the chain's step functions have files of
// their own; the DC link is a class of its own (dc_link.*).
#include "win01_com.h"

#include "console.h"
#include "interfaces.h"
#include "link_timing.h"
#include "port_choice_store.h"
#include "start_marks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRunnable>
#include <QSerialPortInfo>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <functional>

namespace {

// A job for a thread pool (its start() takes a function only from Qt 5.15).
class FunctionJob : public QRunnable
{
public:
    explicit FunctionJob(std::function<void()> job)
        : job(std::move(job))
    {
    }
    void run() override { job(); }

private:
    const std::function<void()> job;
};

QPushButton* makeButton(const QString& text, bool checkable, bool autoDefault)
{
    auto* button = new QPushButton(text);
    button->setCheckable(checkable);
    button->setAutoDefault(autoDefault);
    return button;
}

} // namespace

QStringList portListingTexts(const QSerialPortInfo& port)
{
    return {
        QObject::tr(" \n Port: ") + port.portName(),
        QObject::tr("Location: ") + port.systemLocation(),
        QObject::tr("Description: ") + port.description(),
        QObject::tr("Manufacturer: ") + port.manufacturer(),
        QObject::tr("Serial number: ") + port.serialNumber(),
        // Both identifiers read 0 when the port has none (no USB device).
        QObject::tr("Vendor Id: ") + QString::number(port.vendorIdentifier(), 16),
        QObject::tr("Product Id: ") + QString::number(port.productIdentifier(), 16),
    };
}

T_winComPort::T_winComPort(hwinf* HWaccess, QWidget* parent)
    : QWidget(parent)
    , HWaccess(HWaccess)
{
    myTabComLayout = new QGridLayout;
    myTabComLayout->addWidget(new QLabel(tr("in System available Ports:")), 0, 0);
    myTabComLayout->addWidget(new QLabel(tr("Serial traffic:")), 0, 1);

    // The ports come from a listing job (below): the first frame never waits
    // for the bus.
    showPortListing({});

    myDiagWindow = new Console;
    myDiagWindow->setReadOnly(true);
    myDiagWindow->setEnabled(true);
    myTabComLayout->addWidget(myDiagWindow, 1, 1);

    refreshButton = makeButton(tr("&refresh"), false, false);
    myTabComLayout->addWidget(refreshButton, 2, 0);
    connect(refreshButton, &QPushButton::clicked, this, &T_winComPort::callRefresh);

    myTabComLayout->addWidget(new QLabel(tr("Port:")), 3, 0);
    myTabComLayout->addWidget(new QLabel(tr("Baud:")), 5, 0);

    LabelComState = new QLabel(HWaccess ? tr("not connected") : tr("no hardware access loaded"));
    myTabComLayout->addWidget(LabelComState, 7, 0);

    connectButton = makeButton(tr("&Connect"), true, true);
    connectButton->setMaximumWidth(90);
    connectButton->setMinimumHeight(50);
    myTabComLayout->addWidget(connectButton, 8, 0);
    connect(connectButton, &QPushButton::clicked, this, &T_winComPort::callConnectToggle);

    TestButton = makeButton(tr("test Connection"), false, false);
    TestButton->setMaximumWidth(150);
    myTabComLayout->addWidget(TestButton, 2, 1);
    connect(TestButton, &QPushButton::clicked, this, &T_winComPort::getDcTestRS232);

    LabelHandshakes = new QLabel(QStringLiteral("HS"));
    myTabComLayout->addWidget(LabelHandshakes, 3, 1);
    LabelRecieveFrame = new QLabel(tr("slave receive"));
    myTabComLayout->addWidget(LabelRecieveFrame, 4, 1);
    LabelResults = new QLabel(tr("results line"));
    myTabComLayout->addWidget(LabelResults, 5, 1);
    LabelDataState = new QLabel(tr("datif line"));
    myTabComLayout->addWidget(LabelDataState, 6, 1);
    LabelDatif = new QLabel(tr("datif line"));
    myTabComLayout->addWidget(LabelDatif, 7, 1);

    AutSendButton = makeButton(tr("&Automatic reading"), true, true);
    AutSendButton->setMinimumHeight(50);
    myTabComLayout->addWidget(AutSendButton, 8, 1);
    connect(AutSendButton, &QPushButton::clicked, this, &T_winComPort::callAutoSend);

    setLayout(myTabComLayout);

    myNextStep = 0;
    myStep = DcLink::OpenPort;

    // A child, so it goes with the screen; the screen lives as long as the program.
    myTO = new QTimer(this);
    myTO->setObjectName(QStringLiteral("myTO"));
    myTO->setSingleShot(true);
    // Step 5 must come at least 2 s after automatic requests were switched on;
    // a coarse timer may fire up to 5 % early.
    myTO->setTimerType(Qt::PreciseTimer);

    portChoices = new PortChoiceStore(this);
    if (HWaccess) {
        myLink = new DcLink(HWaccess, myStep, myTO, this, portChoices);
        connect(myLink, &DcLink::storedPortOpened, this, [this](int selectorIndex) {
            if (!listedOnce)
                storedIndexBeforeListing = selectorIndex;
            CB_portSel->setCurrentIndex(selectorIndex);
            connectButton->setChecked(true);
        });
        connect(myLink, &DcLink::autoRequestsSwitchedOn, this,
            [this] { AutSendButton->setChecked(true); });
    }

    // One thread: the listings come in the order asked for.
    portListings = new QThreadPool(this);
    portListings->setObjectName(QStringLiteral("portListings"));
    portListings->setMaxThreadCount(1);
    callRefresh();

    // Start from a known state: link closed, automatic requests off.
    callConnectToggle();
    callAutoSend();

    myTO->start(dataWaitMs);
}

T_winComPort::~T_winComPort()
{
    close();
    // No listing comes back once the screen is gone. The port choice store
    // does not wait for its saves here (an orderly quit did).
    portListings->waitForDone();
}

void T_winComPort::showPortListing(const QList<QSerialPortInfo>& ports)
{
    QStringList listing;
    QStringList portNames;
    for (const QSerialPortInfo& port : ports) {
        listing << portListingTexts(port);
        portNames << port.portName();
    }

    // An earlier listing goes entirely, so refreshing never piles up widgets.
    for (int row : { 1, 4 }) {
        if (QLayoutItem* old = myTabComLayout->itemAtPosition(row, 0)) {
            QWidget* widget = old->widget();
            myTabComLayout->removeWidget(widget);
            delete widget;
        }
    }

    auto* listView = new QListWidget;
    listView->addItems(listing);
    listView->setMaximumWidth(250);
    myTabComLayout->addWidget(listView, 1, 0);

    CB_portSel = new QComboBox;
    CB_portSel->addItems(portNames);
    CB_portSel->setMinimumHeight(30);
    CB_portSel->setMaximumWidth(150);
    QFont font = CB_portSel->font();
    font.setPixelSize(15);
    CB_portSel->setFont(font);
    CB_portSel->setCurrentIndex(2);
    myTabComLayout->addWidget(CB_portSel, 4, 0);
    // The list's popup, to know when it closes (listingCame).
    CB_portSel->view()->window()->installEventFilter(this);
    // Only the engineer's own picks (activated), not the listing's.
    connect(CB_portSel, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        pickLost = false;
        if (listingRunning)
            pickDuringListing = CB_portSel->itemText(index);
    });
}

void T_winComPort::showRefreshedListing(const QList<QSerialPortInfo>& ports, bool another)
{
    showPortListing(ports);
    if (!listedOnce) {
        // A stored port opened before the first listing came is the one shown.
        if (storedIndexBeforeListing >= 0)
            CB_portSel->setCurrentIndex(storedIndexBeforeListing);
        // Until now the selector was empty: on a busy boot the idle-class
        // listing can come long after the first frame.
        startMark("ports_listed");
        listedOnce = true;
    }
    if (pickDuringListing.isEmpty())
        return;
    const int kept = CB_portSel->findText(pickDuringListing);
    if (kept >= 0) {
        CB_portSel->setCurrentIndex(kept);
    } else {
        qDebug().noquote() << "VimbroGui: port" << pickDuringListing
                           << "picked during the listing is no longer listed";
        pickLost = true;
    }
    // The listing asked for meanwhile keeps the pick too.
    if (kept < 0 || !another)
        pickDuringListing.clear();
}

bool T_winComPort::portPicked() const
{
    return CB_portSel->currentIndex() >= 0 && !pickLost;
}

// Without a plug-in the link slots call nothing; Connect still stores the
// port choice, for the next start.

void T_winComPort::callOpenSerial()
{
    // The store decides what a Connect opens and stores. A pick the last
    // listing lost counts as none.
    const QString portName = portChoices->connectChoice(
        CB_portSel->currentText(), portPicked() ? CB_portSel->currentIndex() : -1);
    if (portName.isEmpty()) {
        // The button shows what was asked for: nothing was opened.
        connectButton->setChecked(false);
        return;
    }
    if (!myLink)
        return;
    myLink->connectAtScreen(portName);
    emit connectButtonPressed();
}

void T_winComPort::callCloseSerial()
{
    if (!myLink)
        return;
    myLink->disconnectAtScreen();
    emit closeButtonPressed();
}

void T_winComPort::callAutoSend()
{
    if (!myLink)
        return;
    const bool on = AutSendButton->isChecked();
    myLink->autoRequestsAtScreen(on);
    if (on)
        emit autoSendButtonIsOn();
    else
        emit autoSendButtonIsOff();
}

void T_winComPort::callConnectToggle()
{
    if (connectButton->isChecked())
        callOpenSerial();
    else
        callCloseSerial();
}

void T_winComPort::getDcTestRS232()
{
    // The answer is read by the bring-up steps.
    if (HWaccess)
        HWaccess->dc_requTestResponse();
}

void T_winComPort::callRefresh()
{
    // Listing the ports can take seconds on a busy bus; the ticks go on.
    if (listingRunning) {
        listingAgain = true;
        return;
    }
    listingRunning = true;
    portListings->start(new FunctionJob([this] {
        // On the board's one core the listing would take turns with the GUI
        // thread and hold back its ticks; at idle priority it runs only while
        // the GUI thread waits. Set per listing: the pool may start a new thread.
        QThread::currentThread()->setPriority(QThread::IdlePriority);
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        QMetaObject::invokeMethod(this, [this, ports] { listingCame(ports); },
            Qt::QueuedConnection);
    }));
}

void T_winComPort::listingCame(const QList<QSerialPortInfo>& ports)
{
    // A new selector would close the list under the engineer's finger, and
    // the tap meant for an entry would land on what lies beneath it. Until
    // the list closes the listing counts as running, so a pick made in it is
    // a pick during the listing.
    if (CB_portSel->view()->isVisible()) {
        heldListing = ports;
        listingHeld = true;
        return;
    }
    listingRunning = false;
    const bool again = listingAgain;
    listingAgain = false;
    showRefreshedListing(ports, again);
    if (again)
        callRefresh();
}

bool T_winComPort::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && listingHeld && watched == CB_portSel->view()->window()) {
        listingHeld = false;
        // Queued: the list closes before it reports the entry picked, and
        // the selector must outlive that.
        QMetaObject::invokeMethod(this, [this, ports = heldListing] { listingCame(ports); },
            Qt::QueuedConnection);
        heldListing.clear();
    }
    return QWidget::eventFilter(watched, event);
}

void T_winComPort::newBaud()
{
    qDebug() << "new baud selected...";
}

void T_winComPort::Nav_back()
{
    myNextStep = 1;
}

void T_winComPort::Nav_home()
{
    myNextStep = 2;
}

void T_winComPort::Nav_next()
{
    myNextStep = 2;
}

void T_winComPort::setButtons4autoStart()
{
    for (QPushButton* button : { connectButton, AutSendButton }) {
        button->setEnabled(true);
        button->setDown(true);
        button->setChecked(true);
    }
}
