// Whole-file access, the CSV text builder and reader, and the JSON record
// builder and search functions shared by the machine's programs.
#ifndef DATEI_H
#define DATEI_H

#include <QByteArray>
#include <QString>
#include <cstdint>

// --- file access -----------------------------------------------------------

// Result codes of datei_writeToFile.
enum : char {
    DATEI_WRITE_OK = 0,
    DATEI_WRITE_SHORT = 1, // opened, but fewer bytes written than given
    DATEI_WRITE_CANNOT_APPEND = 2,
    DATEI_WRITE_CANNOT_CREATE = 3,
};

QByteArray datei_readFromFile(QString filename);
char datei_writeToFile(QString filename, QByteArray content);
bool datei_clearFile(QString filename);
bool datei_copyFile(QString currentFileName, QString newFileName);
bool datei_ifFileExists(QString filename);
void datei_closeFile(QString filename);

// --- CSV builder (one text under construction at a time) ---------------------

void csv_startCreatingFile();
void csv_addTextToFile(QString myText);
void csv_addIntToFile(int myValue);
void csv_addUintToFile(uint myValue);
void csv_addLongvalToFile(qlonglong myValue);
void csv_addUlongvalToFile(qulonglong myValue);
void csv_addNewlineToFile();
QByteArray csv_readbackArray();

// --- CSV reader (the arguments are CSV text, not file names) -----------------

uint32_t csv_nrOfEntriesInFile(QByteArray readFromFile);
QByteArray csv_getOneFileSequence(QByteArray sourceFile, uint32_t sequNr);
int csv_getEntryAsInt(QByteArray sourceFile, uint32_t sequNr);
int32_t csv_getEntryAsLong(QByteArray sourceFile, uint32_t sequNr);
uint8_t csv_getEntryAsUshort(QByteArray sourceFile, uint32_t sequNr);
uint16_t csv_getEntryAsUint(QByteArray sourceFile, uint32_t sequNr);
uint32_t csv_getEntryAsUlong(QByteArray sourceFile, uint32_t sequNr);
uint64_t csv_getEntryAs2Ulong(QByteArray sourceFile, uint32_t sequNr);
QString csv_getEntryAsString(QByteArray sourceFile, uint32_t sequNr);

#endif // DATEI_H
