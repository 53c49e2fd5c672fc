// Finds the parts of a constructed MainWindow the way a user sees them: the
// navigation buttons by caption, the screen frame as the screen's parent and
// the chain timers by name.
#ifndef WINDOW_PROBE_H
#define WINDOW_PROBE_H

#include "mainwindow.h"
#include "win01_com.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

struct WindowProbe
{
    explicit WindowProbe(MainWindow& window)
        : back(button(window, "<"))
        , home(button(window, "<<"))
        , forward(button(window, ">"))
        , screen(window.findChild<T_winComPort*>())
        , frame(screen ? qobject_cast<QGroupBox*>(screen->parentWidget()) : nullptr)
        , chainTimer(window.findChild<QTimer*>("timerChainCtrl"))
        , vendingTimer(window.findChild<QTimer*>("timerVendingTimeout"))
    {
    }

    static QPushButton* button(MainWindow& window, const QString& caption)
    {
        for (auto* candidate : window.findChildren<QPushButton*>())
            if (candidate->text() == caption)
                return candidate;
        return nullptr;
    }

    // One letter per button, back, home, forward: E enabled and green, D
    // disabled and grey, ? any other mix.
    QString naviState() const
    {
        QString state;
        for (const QPushButton* b : { back, home, forward }) {
            if (b->isEnabled() && b->styleSheet() == "background-color: rgb(160,250,190)")
                state += 'E';
            else if (!b->isEnabled() && b->styleSheet() == "background-color: grey")
                state += 'D';
            else
                state += '?';
        }
        return state;
    }

    // One tick of the chain, without waiting for the chain timer.
    static void tick(MainWindow& window) { QMetaObject::invokeMethod(&window, "chainControl"); }

    QPushButton* const back;
    QPushButton* const home;
    QPushButton* const forward;
    T_winComPort* const screen;
    QGroupBox* const frame;
    QTimer* const chainTimer;
    QTimer* const vendingTimer;
};

#endif // WINDOW_PROBE_H
