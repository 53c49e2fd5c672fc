// Whole-file access, the CSV text builder and reader, and the JSON record
// builder and search functions shared by the machine's programs.
#ifndef DATEI_H
#define DATEI_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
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
// Reads a small regular file without ever blocking: a FIFO, a device, a folder,
// a symbolic link or a file larger than maxSize bytes gives an empty result and
// a log line. Only a regular file is opened, never through a link.
QByteArray datei_readSmallFile(QString filename, int maxSize);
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

// --- JSON record builder (one record under construction at a time) ----------
// Keys and text values are escaped as JSON requires; an array without values
// and a struct or record without pairs close as empty ones.

void json_startRecord();
void json_enterIntToRecord(QString attribute, uint32_t i_value);
void json_enterTextToRecord(QString attribute, QString txt_value);
void json_enterArrayToRecord(QString attribute, uint8_t* buf, uint32_t nrofVals);
void json_enterStructToRecord(QString attribute);
void json_finishStruct();
void json_finishRecord();
QString json_readbackRecordStr();
QByteArray json_readbackRecordBa();

// --- JSON search (the `filename` arguments are JSON text, not file names) -----
// Texts that do not parse, or whose top level is an array, act as an empty
// object. Keys are matched at the top level only.

int json_nrOfPairsInFile(QByteArray filename);
bool json_exists(QByteArray filename, QString searchForKey);
bool json_remove(QByteArray filename, QString searchFor); // works on its own copy
QString json_searchForStringInFile(QByteArray filename, QString searchFor);
int json_searchForIntInFile(QByteArray filename, QString searchFor);
bool json_searchForObjectInFile(QByteArray filename, QString searchFor, QJsonObject* oneObject);
bool json_searchForArrayInFile(QByteArray filename, QString searchFor, QJsonArray* oneArray);
int json_nrOfPairsInObject(QJsonObject objname);
QString json_searchForStringInObject(QJsonObject objname, QString searchFor);
int json_searchForIntInObject(QJsonObject objname, QString searchFor);
int json_nrOfValuesInArray(QJsonArray arrayname);
bool json_getValuesOfArray(QJsonArray arrayname, int* buf, int MaxBufferSize);

#endif // DATEI_H
