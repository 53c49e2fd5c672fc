#include "mainwindow.h"

#include "interfaces.h"
#include "service_notifier.h"
#include "start_marks.h"
#include "win01_com.h"

#include <QDebug>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmapCache>
#include <QPluginLoader>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char defaultPluginFile[] = "/usr/lib/libQuenlor.so";
const char greenStyle[] = "background-color: rgb(160,250,190)";
const char greyStyle[] = "background-color: grey";

QPushButton* newNaviButton(const QString& text, const QFont& font)
{
    auto* button = new QPushButton(text);
    button->setFont(font);
    button->setStyleSheet(greenStyle);
    button->setMinimumHeight(70);
    button->setMaximumWidth(50);
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(parent, defaultPluginFile)
{
}

MainWindow::MainWindow(QWidget* parent, const QString& pluginFile)
    : QMainWindow(parent)
    , pluginFile(pluginFile)
{
    // Under the window's style sheets every paint hands the style a fresh
    // palette, so most pixmap cache keys never repeat and the cache would fill
    // with images never drawn again, up to 10 MiB. The few that do repeat (the
    // group box frame, loaded from a file and drawn every tick) are small.
    QPixmapCache::setCacheLimit(64);

    notifier = new ServiceNotifier(this);
    // The unit counts as started once the event loop runs.
    QTimer::singleShot(0, notifier, &ServiceNotifier::notifyReady);

    HWaccess = nullptr;
    loadPlugIn(1);
    startMark("plugin_loaded");
    startChainTimers();

    frame01 = new QGroupBox();
    frame01->setStyleSheet("background-color: lightgrey");
    frame01->setMinimumSize(725, 440);
    auto* smallLay01 = new QVBoxLayout();
    frame01->setLayout(smallLay01);

    myFenster01 = new T_winComPort(HWaccess, nullptr);
    smallLay01->addWidget(myFenster01);
    // The link's state is the unit's status line.
    if (DcLink* link = myFenster01->dcLink())
        connect(link, &DcLink::stateChanged, notifier, &ServiceNotifier::setStatus);

    bigGroupbox = new QGroupBox();
    bigGroupbox->setStyleSheet("background-color: grey");
    bigGroupbox->setMinimumSize(800, 480);
    bigLayout = new QHBoxLayout();
    bigLayout->addWidget(frame01);
    bigGroupbox->setLayout(bigLayout);

    switchScreen(1);

    auto* ButtonLayout = new QVBoxLayout();
    QFont myTabFont;
    myTabFont.setPixelSize(26);
    pBback = newNaviButton("<", myTabFont);
    connect(pBback, SIGNAL(clicked()), myFenster01, SLOT(Nav_back()));
    myTabFont.setPixelSize(22);
    pBhome = newNaviButton("<<", myTabFont);
    connect(pBhome, SIGNAL(clicked()), myFenster01, SLOT(Nav_home()));
    myTabFont.setPixelSize(26);
    pBforward = newNaviButton(">", myTabFont);
    connect(pBforward, SIGNAL(clicked()), myFenster01, SLOT(Nav_next()));

    auto* buttonSpace = new QLabel(" ");
    auto* bottomSpace = new QLabel(" ");
    ButtonLayout->addWidget(pBback);
    ButtonLayout->addWidget(buttonSpace);
    ButtonLayout->addWidget(pBhome);
    ButtonLayout->addWidget(buttonSpace);
    ButtonLayout->addWidget(pBforward);
    ButtonLayout->addWidget(bottomSpace);
    bigLayout->addLayout(ButtonLayout);

    setCentralWidget(bigGroupbox);

    enableNaviButtons(1, true);
    enableNaviButtons(2, true);
    enableNaviButtons(3, true);

    chainIni();
}

MainWindow::~MainWindow()
{
    loadPlugIn(2);
}

char MainWindow::loadPlugIn(char lade1_entlade2)
{
    if (lade1_entlade2 == 2) {
        if (pluginLoader && pluginLoader->isLoaded())
            pluginLoader->unload();
        return 0;
    }

    pluginLoader = new QPluginLoader(this);
    pluginLoader->setFileName(pluginFile);
    if (pluginLoader->load())
        qDebug() << "loaded plugin: " << pluginLoader->fileName();
    else
        qDebug() << "cannot load plugin";

    // The worst state of the machine is the one systemctl status must show.
    const auto failed = [this](const QString& why) {
        notifier->setStatus("no hardware-access plug-in: " + why);
        return 0;
    };
    if (!pluginLoader->isLoaded()) {
        qDebug() << pluginLoader->errorString();
        return failed(pluginLoader->errorString());
    }
    QObject* root = pluginLoader->instance();
    if (!root) {
        qDebug() << "cannot start instance";
        return failed(QStringLiteral("cannot start instance"));
    }
    HWaccess = qobject_cast<hwinf*>(root);
    qDebug() << "loadPlugIn, HWAccess: " << static_cast<const void*>(HWaccess);
    if (!HWaccess)
        return failed(QStringLiteral("its root object does not implement ") + QStringLiteral(HWINF_iid));
    return 0;
}

void MainWindow::HideAllWindows()
{
    frame01->setEnabled(false);
    frame01->hide();
}

void MainWindow::switchScreen(uint16_t winNr)
{
    HideAllWindows();
    if (winNr == 1) {
        frame01->setEnabled(true);
        frame01->show();
    }
}

void MainWindow::enableNaviButtons(uint8_t switchBitwise)
{
    // Per button an enabling bit and, one above it, a disabling bit; the
    // enabling bit wins.
    const struct
    {
        QPushButton* button;
        uint8_t enableBit;
    } pairs[] = { { pBforward, 0x01 }, { pBhome, 0x04 }, { pBback, 0x10 } };
    for (const auto& pair : pairs) {
        if (switchBitwise & pair.enableBit)
            setNaviButton(pair.button, true);
        else if (switchBitwise & (pair.enableBit << 1))
            setNaviButton(pair.button, false);
    }
}

void MainWindow::enableNaviButtons(uint8_t buttonNr, bool enabled)
{
    QPushButton* const buttons[] = { pBback, pBhome, pBforward };
    if (buttonNr >= 1 && buttonNr <= 3)
        setNaviButton(buttons[buttonNr - 1], enabled);
}

void MainWindow::setNaviButton(QPushButton* button, bool enabled)
{
    button->setStyleSheet(enabled ? greenStyle : greyStyle);
    button->setEnabled(enabled);
}
