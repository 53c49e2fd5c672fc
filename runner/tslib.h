// Shared helpers of the software family: calendar counts from 1 January 2000,
// fixed-width time and date texts, byte packing, C-string functions, number
// and money texts.
//
// Nothing here keeps state or allocates behind the caller's back; buffers
// belong to the caller. Every `char` is taken as an unsigned byte 0 to 255,
// also where plain `char` is signed. Dates are separate bytes: years since
// 2000, month 1 to 12, day 1 to 31, day of the week 1 (Monday) to 7 (Sunday).
#ifndef TSLIB_H
#define TSLIB_H

#include <QByteArray>
#include <QString>
#include <cstdint>

typedef uint8_t UCHAR;
typedef uint16_t UINT;
typedef uint32_t ULONG;

// Calendar arithmetic. Out-of-range fields give defined results: rejected
// dates count as day 0 of their year, narrow results wrap.

UCHAR swl_LengthCurrentMonth(UCHAR month, UCHAR year);
UINT swl_GetDaysOfaCompleteYear(UCHAR year);
UINT swl_GetDaysOfYear(UCHAR year, UCHAR month, UCHAR day);
uint32_t swl_getNrOfDaysSince2000Jan1(UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay);
uint32_t swl_getNrOfHoursSince_Midnight2000Jan1(
    UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay, UCHAR hoursNow);
uint32_t swl_getNrOfMinutesSince_Midnight2000Jan1(
    UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay, UCHAR hoursNow, UCHAR minuteNow);
uint32_t swl_getNrOfSecondsSince_Midnight2000Jan1(UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay,
    UCHAR hoursNow, UCHAR minuteNow, UCHAR secondNow);
char swl_isLeap(UCHAR year);
UCHAR swl_getNextLeapYear(UCHAR year);
UCHAR swl_getLastLeapYear(UCHAR year);
UCHAR swl_hoursOfThisWeek(UCHAR dow, UCHAR hoursNow);
UINT swl_minutesOfThisWeek(UCHAR dow, UCHAR hoursNow, UCHAR minutesNow);
UINT swl_hoursOfThisMonth(UCHAR thisDay, UCHAR hoursNow);
UINT swl_minutesOfThisMonth(UCHAR thisDay, UCHAR hoursNow, UCHAR minutesNow);
UINT swl_GetHoursOfYear(UCHAR year, UCHAR month, UCHAR day, UCHAR hourNow);
ULONG swl_GetMinutesOfYear(UCHAR year, UCHAR month, UCHAR day, UCHAR hourNow, UCHAR minutesNow);
UCHAR swl_weekday(UCHAR year, UCHAR month, UCHAR dayOfMonth);
bool tslib_plausiChkTime(uint8_t hour, uint8_t min, uint8_t sec);
bool tslib_plausiChkDate(uint8_t year, uint8_t month, uint8_t dom);

// Byte packing, most significant byte first.

uint16_t uchar2uint(char Highbyte, char Lowbyte);
uint16_t uchar2uint(uint8_t Highbyte, uint8_t Lowbyte);
uint32_t uchar2ulong(uint8_t Highbyte, uint8_t MHbyte, uint8_t MLbyte, uint8_t Lowbyte);
uint8_t uint2uchar(uint16_t uival, bool getHighB);

// Blocks the calling thread only.
void delay(uint16_t MilliSec);

// Fixed-width texts: `buf` must hold 12, 11 and 9 bytes respectively.
void GetTimeString(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t System12h,
    uint8_t ShowSec, uint8_t* buf);
void GetDateString(uint8_t day, uint8_t month, uint8_t yearhigh, uint8_t yearlow, uint8_t format,
    uint8_t sep, uint8_t* buf);
void GetShortDateString(
    uint8_t day, uint8_t month, uint8_t yearlow, uint8_t format, uint8_t sep, uint8_t* buf);

// C-string functions; `tslib_strcpy` takes the source first.

uint16_t tslib_strlen(const char* buf);
void tslib_strclr(char* buf, char clrsign, uint16_t len);
void tslib_strclr(uint8_t* buf, char clrsign, uint16_t len);
void tslib_strcpy(const char* srcbuf, char* destbuf, uint16_t len);
void tslib_strcpy(const char* srcbuf, uint8_t* destbuf, uint16_t len);
void tslib_strcpy(const uint8_t* srcbuf, uint8_t* destbuf, uint16_t len);
bool tslib_isDecAsciiNumber(char sign);
bool tslib_isHexAsciiNumber(char sign);

// Number and text conversions.

void tslib_text2array(QByteArray text, char* aray, uint16_t maxArayLen);
bool tslib_strComp(const uint8_t* buf, const char* compStr);
int tslib_getMinimum(int val1, int val2);
QString swl_int2str(int val);
QString swl_hex2str(uint32_t val);
void swl_text2ui8buf(QString text, uint8_t* outbuf, uint16_t length);
QString swl_ulong2str(uint32_t val);
QString swl_long2str(int32_t val);
uint16_t swl_str2uint(QString myIntStr);
uint32_t swl_str2ulong(QString myIntStr);
QString swl_labelAndValToStr(QString label, uint32_t val);
QString swl_8valInaRowToStr(QString label, const uint8_t* val);
QString swl_8valInaRowToStr(QString label, const uint16_t* val);
QString swl_8intsInaRowToStr(QString label, const int* val);
QString swl_centToEuroString(uint32_t amount_in_cent);

#endif // TSLIB_H
