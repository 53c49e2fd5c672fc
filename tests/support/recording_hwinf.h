// A recording stand-in for the DC side of hwinf. Every operation the serial
// connection screen uses is recorded, with its arguments, in call order, as
// text such as "dc_openSerial(5, 115200, ttymxc2, 1)".
//
// Controls:
//   setPortOpens(bool)      result of dc_isPortOpen (default true)
//   setAnswers(bool)        result of dc_readAnswTestResponse (default true)
//   setDataValid(bool)      result of sys_areDCdataValid (default true)
//   setText(Text, QString)  the text a getter returns until its clear operation
//   text(Text)              the text still pending at the "plug-in"
//   note(QString)           adds an entry of the test's own (e.g. a signal seen)
//   calls(), clearCalls()   everything recorded so far
//   linkCalls()             the calls without the status text getters and clears
//   statusCalls()           only the status text getters and clears
#ifndef RECORDING_HWINF_H
#define RECORDING_HWINF_H

#include "hwinf_neutral.h"

#include <QStringList>
#include <array>

class RecordingHwinf : public NeutralHwinf
{
public:
    enum Text {
        DiagWin,
        DiagWin2nd,
        SerialState,
        HsStateLine,
        MasterStateLine,
        ResultStateLine,
        DataStateLine,
        DatifLine,
        TextCount
    };

    void setPortOpens(bool opens) { portOpens = opens; }
    void setAnswers(bool answers) { dcAnswers = answers; }
    void setDataValid(bool valid) { dataValid = valid; }
    void setText(Text which, const QString& text) { texts[which] = text; }
    QString text(Text which) const { return texts[which]; }
    void note(const QString& entry) { log << entry; }
    QStringList calls() const { return log; }
    void clearCalls() { log.clear(); }
    QStringList linkCalls() const { return filtered(false); }
    QStringList statusCalls() const { return filtered(true); }

    bool dc_openSerial(
        int baudNr, QString baudText, QString portName, uint8_t connect) const override
    {
        log << QString("dc_openSerial(%1, %2, %3, %4)")
                   .arg(baudNr)
                   .arg(baudText, portName)
                   .arg(connect);
        return true;
    }
    void dc_closeSerial() const override { log << "dc_closeSerial()"; }
    bool dc_isPortOpen() const override { return record("dc_isPortOpen()", portOpens); }
    void dc_autoRequest(bool on) const override
    {
        log << QString("dc_autoRequest(%1)").arg(on ? "true" : "false");
    }
    void dc_requTestResponse() const override { log << "dc_requTestResponse()"; }
    bool dc_readAnswTestResponse() const override
    {
        return record("dc_readAnswTestResponse()", dcAnswers);
    }
    bool sys_areDCdataValid() const override { return record("sys_areDCdataValid()", dataValid); }

    QString dc_getTxt4RsDiagWin() const override { return get("dc_getTxt4RsDiagWin()", DiagWin); }
    void dc_clrTxt4RsDiagWin() const override { clear("dc_clrTxt4RsDiagWin()", DiagWin); }
    QString dc_get2ndTxt4RsDiagWin() const override
    {
        return get("dc_get2ndTxt4RsDiagWin()", DiagWin2nd);
    }
    void dc_clr2ndTxt4RsDiagWin() const override { clear("dc_clr2ndTxt4RsDiagWin()", DiagWin2nd); }
    QString dc_getSerialState() const override { return get("dc_getSerialState()", SerialState); }
    void dc_clrSerialStateText() const override { clear("dc_clrSerialStateText()", SerialState); }
    QString dc_getTxt4HsStateLine() const override
    {
        return get("dc_getTxt4HsStateLine()", HsStateLine);
    }
    void dc_clrTxt4HsStateLine() const override { clear("dc_clrTxt4HsStateLine()", HsStateLine); }
    QString dc_getTxt4masterStateLine() const override
    {
        return get("dc_getTxt4masterStateLine()", MasterStateLine);
    }
    void dc_clrTxt4masterStateLine() const override
    {
        clear("dc_clrTxt4masterStateLine()", MasterStateLine);
    }
    QString dc_getTxt4resultStateLine() const override
    {
        return get("dc_getTxt4resultStateLine()", ResultStateLine);
    }
    void dc_clrTxt4resultStateLine() const override
    {
        clear("dc_clrTxt4resultStateLine()", ResultStateLine);
    }
    QString dc_getdataStateLine() const override
    {
        return get("dc_getdataStateLine()", DataStateLine);
    }
    void dc_clrTxt4dataStateLine() const override
    {
        clear("dc_clrTxt4dataStateLine()", DataStateLine);
    }
    QString dc_getdatifLine() const override { return get("dc_getdatifLine()", DatifLine); }
    void dc_clrTxt4datifLine() const override { clear("dc_clrTxt4datifLine()", DatifLine); }

private:
    QStringList filtered(bool status) const
    {
        QStringList kept;
        for (const QString& call : log)
            if ((call.startsWith("dc_get") || call.startsWith("dc_clr")) == status)
                kept << call;
        return kept;
    }
    bool record(const char* call, bool result) const
    {
        log << call;
        return result;
    }
    QString get(const char* call, Text which) const
    {
        log << call;
        return texts[which];
    }
    void clear(const char* call, Text which) const
    {
        log << call;
        texts[which].clear();
    }

    bool portOpens = true;
    bool dcAnswers = true;
    bool dataValid = true;
    // The interface's operations are const; the stand-in still keeps score.
    mutable std::array<QString, TextCount> texts;
    mutable QStringList log;
};

#endif // RECORDING_HWINF_H
