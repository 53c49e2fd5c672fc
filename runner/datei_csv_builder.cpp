// The CSV text builder: one text under construction at a time.
#include "datei.h"

static QByteArray datei_writeArray;
static QByteArray datei_tempArray;

void csv_startCreatingFile()
{
    datei_writeArray.clear();
    datei_tempArray.clear();
}

void csv_addTextToFile(QString myText)
{
    datei_writeArray.append(myText.toLatin1());
    datei_writeArray.append(',');
}

template <typename T> static void addNumber(T myValue)
{
    datei_tempArray = QByteArray::number(myValue);
    datei_writeArray.append(datei_tempArray);
    datei_writeArray.append(',');
}

void csv_addIntToFile(int myValue)
{
    addNumber(myValue);
}

void csv_addUintToFile(uint myValue)
{
    addNumber(myValue);
}

void csv_addLongvalToFile(qlonglong myValue)
{
    addNumber(myValue);
}

void csv_addUlongvalToFile(qulonglong myValue)
{
    addNumber(myValue);
}

// The line feed takes the place of the comma after the line's last entry.
void csv_addNewlineToFile()
{
    datei_writeArray.chop(1);
    datei_writeArray.append('\n');
}

QByteArray csv_readbackArray()
{
    return datei_writeArray;
}
