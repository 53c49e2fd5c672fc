// The status refresh: each diagnostic text the plug-in holds is shown once,
// then cleared at the plug-in.
#include "win01_com.h"

#include "console.h"
#include "interfaces.h"

#include <QLabel>
#include <QPushButton>

void T_winComPort::updateGui()
{
    if (!HWaccess)
        return;

    struct Row
    {
        QString (hwinf::*get)() const;
        const char* whenUnchecked; // replaces the fetched text while connectButton is unchecked
        QLabel* label; // null: the console
        void (hwinf::*clear)() const;
    };
    const Row rows[] = {
        { &hwinf::dc_getTxt4RsDiagWin, nullptr, nullptr, &hwinf::dc_clrTxt4RsDiagWin },
        { &hwinf::dc_get2ndTxt4RsDiagWin, nullptr, nullptr, &hwinf::dc_clr2ndTxt4RsDiagWin },
        // Never cleared: the serial state is shown for as long as the plug-in has it.
        { &hwinf::dc_getSerialState, nullptr, LabelComState, nullptr },
        { &hwinf::dc_getTxt4HsStateLine, "", LabelHandshakes, &hwinf::dc_clrTxt4HsStateLine },
        { &hwinf::dc_getTxt4masterStateLine, "---", LabelRecieveFrame,
            &hwinf::dc_clrTxt4masterStateLine },
        { &hwinf::dc_getTxt4resultStateLine, "---", LabelResults,
            &hwinf::dc_clrTxt4resultStateLine },
        { &hwinf::dc_getdataStateLine, "---", LabelDataState, &hwinf::dc_clrTxt4dataStateLine },
        { &hwinf::dc_getdatifLine, "---", LabelDatif, &hwinf::dc_clrTxt4datifLine },
    };

    const bool connected = connectButton->isChecked();
    for (const Row& row : rows) {
        QString text = (HWaccess->*row.get)();
        if (row.whenUnchecked && !connected)
            text = QString::fromLatin1(row.whenUnchecked);
        // A single character is no message; it stays pending at the plug-in.
        if (text.length() <= 1)
            continue;
        if (row.label)
            row.label->setText(text);
        else
            myDiagWindow->putText(text);
        if (row.clear)
            (HWaccess->*row.clear)();
    }
}
