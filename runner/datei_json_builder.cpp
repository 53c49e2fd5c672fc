// The JSON record builder: writes the record text itself, one pair per line.
#include "datei.h"

#include <utility>

static QString myJsonCon;
static QString tmpStr;

// Quotes and backslashes would end the string early and control characters
// are not allowed inside one. Qt's reader drops a U+FEFF that opens a string
// (it takes it for a byte order mark), so U+FEFF goes out escaped as well.
// Everything else goes out as it is.
static QLatin1String shortEscape(ushort c)
{
    static const std::pair<ushort, const char*> table[] = {
        { 0xFEFF, "\\ufeff" },
        { '"', "\\\"" },
        { '\\', "\\\\" },
        { '\n', "\\n" },
        { '\t', "\\t" },
        { '\r', "\\r" },
        { '\b', "\\b" },
        { '\f', "\\f" },
    };
    for (const auto& [plain, escaped] : table) {
        if (plain == c)
            return QLatin1String(escaped);
    }
    return QLatin1String();
}

static QString quoted(const QString& text)
{
    QString result;
    result += '"';
    for (const QChar c : text) {
        const QLatin1String escaped = shortEscape(c.unicode());
        if (escaped.size() > 0)
            result += escaped;
        else if (c.unicode() < 0x20)
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    result += '"';
    return result;
}

static void enterKey(const QString& attribute)
{
    myJsonCon += quoted(attribute) + ':';
}

// Removes the separator after the last pair, when there is one: a struct or
// record without pairs then closes as an empty object.
static void dropLastPairEnd()
{
    if (myJsonCon.endsWith(QLatin1String(",\n")))
        myJsonCon.chop(2);
}

void json_startRecord()
{
    myJsonCon.clear();
    tmpStr.clear();
    myJsonCon += '{';
}

void json_enterIntToRecord(QString attribute, uint32_t i_value)
{
    enterKey(attribute);
    tmpStr = QString::number(i_value);
    myJsonCon += tmpStr + QLatin1String(",\n");
}

void json_enterTextToRecord(QString attribute, QString txt_value)
{
    enterKey(attribute);
    myJsonCon += quoted(txt_value) + QLatin1String(",\n");
}

void json_enterArrayToRecord(QString attribute, uint8_t* buf, uint32_t nrofVals)
{
    enterKey(attribute);
    myJsonCon += '[';
    for (uint32_t i = 0; buf && i < nrofVals; ++i) {
        tmpStr = QString::number(buf[i]);
        myJsonCon += tmpStr + ',';
    }
    if (myJsonCon.endsWith(','))
        myJsonCon.chop(1);
    myJsonCon += QLatin1String("],\n");
}

void json_enterStructToRecord(QString attribute)
{
    enterKey(attribute);
    myJsonCon += QLatin1String("{\n");
}

void json_finishStruct()
{
    dropLastPairEnd();
    if (myJsonCon.endsWith(QLatin1String("{\n")))
        myJsonCon.chop(1);
    myJsonCon += QLatin1String("},\n");
}

void json_finishRecord()
{
    dropLastPairEnd();
    myJsonCon += QLatin1String("\n}\n");
}

QString json_readbackRecordStr()
{
    return myJsonCon;
}

QByteArray json_readbackRecordBa()
{
    return myJsonCon.toLatin1();
}
