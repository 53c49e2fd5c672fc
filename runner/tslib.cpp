/*
 * Converts between calendar fields, numbers, bytes and texts with plain integer arithmetic. The
 * counts since 2000 stack up: seconds build on minutes, minutes on hours, hours on days, and days
 * on the year and month lengths, so a change to a lower step moves the counts above it. UINT is 16
 * bits wide here, which decides where results are widened or wrap. Both date texts pass through
 * putDate(), which orders and joins fields prepared as digits. The text and buffer functions write
 * into the caller's memory and rely on it being large enough.
 */
#include "tslib.h"

#include <QThread>

// ---- Calendar arithmetic -------------------------------------------------

// No century rule: right for 2000 to 2099, and 2100 counts as a leap year too.
char swl_isLeap(UCHAR year)
{
    return year % 4 == 0 ? 1 : 0;
}

UCHAR swl_LengthCurrentMonth(UCHAR month, UCHAR year)
{
    switch (month) {
    case 2:
        return swl_isLeap(year) ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    // Covers the 30-day months and also a month outside 1 to 12.
    default:
        return 30;
    }
}

UINT swl_GetDaysOfaCompleteYear(UCHAR year)
{
    return swl_isLeap(year) ? 366 : 365;
}

UINT swl_GetDaysOfYear(UCHAR year, UCHAR month, UCHAR day)
{
    // The day is checked against 31 and not against the month, so 30 February is still counted.
    if (month < 1 || month > 12 || year > 99 || day < 1 || day > 31)
        return 0;
    // The day itself counts, so 1 January is 1; 1 March 2024 gives 1 + 31 + 29 = 61.
    UINT days = day;
    for (UCHAR m = 1; m < month; ++m)
        days += swl_LengthCurrentMonth(m, year);
    return days;
}

uint32_t swl_getNrOfDaysSince2000Jan1(UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay)
{
    // Full years first, then the day within this year: 1 January 2001 is 366 + 1 = 367.
    uint32_t days = 0;
    for (UCHAR y = 0; y < thisYear; ++y)
        days += swl_GetDaysOfaCompleteYear(y);
    return days + swl_GetDaysOfYear(thisYear, thisMonth, thisDay);
}

uint32_t swl_getNrOfHoursSince_Midnight2000Jan1(
    UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay, UCHAR hoursNow)
{
    const uint32_t days = swl_getNrOfDaysSince2000Jan1(thisYear, thisMonth, thisDay);
    // Day 1 has no full day behind it, hence the minus one. A rejected date in year 0 has days = 0
    // and wraps to just below 2^32.
    return (days - 1u) * 24u + hoursNow;
}

uint32_t swl_getNrOfMinutesSince_Midnight2000Jan1(
    UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay, UCHAR hoursNow, UCHAR minuteNow)
{
    const uint32_t hours
        = swl_getNrOfHoursSince_Midnight2000Jan1(thisYear, thisMonth, thisDay, hoursNow);
    return hours * 60u + minuteNow;
}

uint32_t swl_getNrOfSecondsSince_Midnight2000Jan1(UCHAR thisYear, UCHAR thisMonth, UCHAR thisDay,
    UCHAR hoursNow, UCHAR minuteNow, UCHAR secondNow)
{
    const uint32_t minutes = swl_getNrOfMinutesSince_Midnight2000Jan1(
        thisYear, thisMonth, thisDay, hoursNow, minuteNow);
    // The last second of 2099 gives 3,155,759,999, which still fits 32 bits.
    return minutes * 60u + secondNow;
}

// A leap year is its own answer: 24 gives 24, 25 gives 28.
UCHAR swl_getNextLeapYear(UCHAR year)
{
    // Past 252 the next leap year wraps to 0.
    UINT y = year;
    while (!swl_isLeap(UCHAR(y)))
        ++y;
    return UCHAR(y);
}

UCHAR swl_getLastLeapYear(UCHAR year)
{
    UCHAR y = year;
    // Ends at 0 at the latest, as 0 counts as a leap year; 27 gives 24.
    while (!swl_isLeap(y))
        --y;
    return y;
}

UCHAR swl_hoursOfThisWeek(UCHAR dow, UCHAR hoursNow)
{
    // The highest valid result, Sunday at 23 h, is 6 * 24 + 23 = 167 and fits a byte.
    return UCHAR(UCHAR(dow - 1) * 24 + hoursNow);
}

UINT swl_minutesOfThisWeek(UCHAR dow, UCHAR hoursNow, UCHAR minutesNow)
{
    return UINT(swl_hoursOfThisWeek(dow, hoursNow) * 60 + minutesNow);
}

UINT swl_hoursOfThisMonth(UCHAR thisDay, UCHAR hoursNow)
{
    return UINT(UINT(thisDay - 1) * 24u + hoursNow);
}

UINT swl_minutesOfThisMonth(UCHAR thisDay, UCHAR hoursNow, UCHAR minutesNow)
{
    return UINT(swl_hoursOfThisMonth(thisDay, hoursNow) * 60u + minutesNow);
}

UINT swl_GetHoursOfYear(UCHAR year, UCHAR month, UCHAR day, UCHAR hourNow)
{
    // A valid date gives at most 365 * 24 + 23 = 8783. A rejected one is day 0 and wraps to 65512
    // + hourNow.
    return UINT(UINT(swl_GetDaysOfYear(year, month, day) - 1) * 24u + hourNow);
}

ULONG swl_GetMinutesOfYear(UCHAR year, UCHAR month, UCHAR day, UCHAR hourNow, UCHAR minutesNow)
{
    // Widened before multiplying, because 8783 * 60 + 59 = 527,039 does not fit the 16 bits of
    // UINT.
    return ULONG(swl_GetHoursOfYear(year, month, day, hourNow)) * 60u + minutesNow;
}

UCHAR swl_weekday(UCHAR year, UCHAR month, UCHAR dayOfMonth)
{
    // Day 1, 1 January 2000, was a Saturday (6).
    const UINT dayNumber = UINT(swl_getNrOfDaysSince2000Jan1(year, month, dayOfMonth));
    // The offset 5 puts day 1 on (1 + 5) % 7 = 6; day 2 leaves rest 0, which stands for Sunday and
    // is returned as 7.
    const UCHAR rest = UINT(dayNumber + 5) % 7;
    return rest == 0 ? 7 : rest;
}

bool tslib_plausiChkTime(uint8_t hour, uint8_t min, uint8_t sec)
{
    return hour <= 23 && min <= 59 && sec <= 59;
}

bool tslib_plausiChkDate(uint8_t year, uint8_t month, uint8_t dom)
{
    // Years before 2023 are refused. The day is not compared with the month's length, so 31 April
    // passes.
    return year >= 23 && month >= 1 && month <= 12 && dom >= 1 && dom <= 31;
}

// ---- Byte packing --------------------------------------------------------

uint16_t uchar2uint(char Highbyte, char Lowbyte)
{
    // The casts select the unsigned overload and prevent sign extension: a signed low byte 0x80
    // would otherwise fill the high byte with ones.
    return uchar2uint(uint8_t(Highbyte), uint8_t(Lowbyte));
}

uint16_t uchar2uint(uint8_t Highbyte, uint8_t Lowbyte)
{
    return uint16_t((Highbyte << 8) | Lowbyte);
}

uint32_t uchar2ulong(uint8_t Highbyte, uint8_t MHbyte, uint8_t MLbyte, uint8_t Lowbyte)
{
    // Each byte is widened before its shift; as a promoted int, a top byte from 0x80 up would not
    // fit after moving 24 bits.
    return (uint32_t(Highbyte) << 24) | (uint32_t(MHbyte) << 16) | (uint32_t(MLbyte) << 8)
        | Lowbyte;
}

uint8_t uint2uchar(uint16_t uival, bool getHighB)
{
    return getHighB ? uint8_t(uival >> 8) : uint8_t(uival);
}

void delay(uint16_t MilliSec)
{
    QThread::msleep(MilliSec);
}

// ---- Time and date texts -------------------------------------------------

namespace {

// Returns the place after the two digits so that calls can be chained, and writes no end byte. The
// value must be at most 99 to give two digits.
uint8_t* putTwoDigits(uint8_t* at, uint8_t value)
{
    *at++ = uint8_t('0' + value / 10);
    *at++ = uint8_t('0' + value % 10);
    return at;
}

// The replacement is 1 even where 1 lies outside the range: a year of 60 checked against 11 to 50
// comes out as "01".
uint8_t inRangeOrOne(uint8_t value, uint8_t low, uint8_t high)
{
    return value >= low && value <= high ? value : 1;
}

// Digits without an end byte; size tells how many count, so that two-digit and four-digit years
// take the same path.
struct DateField
{
    uint8_t text[4];
    int size;
};

DateField twoDigitField(uint8_t value)
{
    DateField field { {}, 2 };
    putTwoDigits(field.text, value);
    return field;
}

// Writes day, month and year in the order of `format`, then the end byte at
// the text's fixed length. Unknown formats leave the text as it was.
void putDate(
    DateField day, DateField month, DateField year, uint8_t format, uint8_t sep, uint8_t* buf)
{
    // Each row lists the fields by position, 0 for day, 1 for month, 2 for year. Format 2
    // therefore gives year, month, day.
    static const int order[6][3]
        = { { 0, 1, 2 }, { 1, 0, 2 }, { 2, 1, 0 }, { 0, 2, 1 }, { 1, 2, 0 }, { 2, 0, 1 } };
    const DateField fields[3] = { day, month, year };
    // 1 selects a slash, other values below 32 a dot, and anything from 32 up is used as the
    // character itself.
    const uint8_t separator = sep == 1 ? '/' : sep < 32 ? '.' : sep;

    if (format < 6) {
        uint8_t* at = buf;
        for (int i = 0; i < 3; ++i) {
            const DateField& field = fields[order[format][i]];
            if (i > 0)
                *at++ = separator;
            for (int c = 0; c < field.size; ++c)
                *at++ = field.text[c];
        }
    }
    // The 2 counts the separators: a full date ends at 2 + 2 + 4 + 2 = 10, a short one at 8.
    buf[day.size + month.size + year.size + 2] = 0;
}

} // namespace

void GetTimeString(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t System12h,
    uint8_t ShowSec, uint8_t* buf)
{
    // Each part is replaced on its own: 25:61:10 shows as 00:00:10.
    if (hours >= 24)
        hours = 0;
    if (minutes >= 60)
        minutes = 0;
    if (seconds >= 60)
        seconds = 0;
    // Clearing all 12 bytes also supplies the end byte, as nothing below writes one. The longest
    // text, such as "12:59:59 PM", takes 11.
    tslib_strclr(buf, 0, 12);

    uint8_t shownHour = hours;
    // Hours 0 and 12 both show as 12, and 13 as 01; AM or PM below is chosen from the unconverted
    // hour.
    if (System12h)
        shownHour = hours % 12 == 0 ? 12 : hours % 12;
    uint8_t* at = putTwoDigits(buf, shownHour);
    *at++ = ':';
    at = putTwoDigits(at, minutes);
    if (ShowSec) {
        *at++ = ':';
        at = putTwoDigits(at, seconds);
    }
    if (System12h) {
        *at++ = ' ';
        *at++ = hours < 12 ? 'A' : 'P';
        *at++ = 'M';
    }
}

void GetDateString(uint8_t day, uint8_t month, uint8_t yearhigh, uint8_t yearlow, uint8_t format,
    uint8_t sep, uint8_t* buf)
{
    // The century byte is packed BCD; a nibble above 9 runs on past '9'.
    DateField year { { uint8_t('0' + (yearhigh >> 4)), uint8_t('0' + (yearhigh & 0x0F)) }, 4 };
    // Fills the last two of the four digits: yearhigh 0x20 with yearlow 24 gives "2024".
    putTwoDigits(year.text + 2, inRangeOrOne(yearlow, 11, 50));
    putDate(twoDigitField(inRangeOrOne(day, 1, 31)), twoDigitField(inRangeOrOne(month, 1, 12)),
        year, format, sep, buf);
}

void GetShortDateString(
    uint8_t day, uint8_t month, uint8_t yearlow, uint8_t format, uint8_t sep, uint8_t* buf)
{
    putDate(twoDigitField(inRangeOrOne(day, 1, 31)), twoDigitField(inRangeOrOne(month, 1, 12)),
        twoDigitField(inRangeOrOne(yearlow, 11, 50)), format, sep, buf);
}

// ---- C-string functions --------------------------------------------------

uint16_t tslib_strlen(const char* buf)
{
    // A text without an end byte in reach counts as empty.
    constexpr uint16_t limit = 0xFFF0;
    for (uint16_t pos = 0; pos < limit; ++pos) {
        if (buf[pos] == 0)
            return pos;
    }
    return 0;
}

void tslib_strclr(char* buf, char clrsign, uint16_t len)
{
    tslib_strclr(reinterpret_cast<uint8_t*>(buf), clrsign, len);
}

void tslib_strclr(uint8_t* buf, char clrsign, uint16_t len)
{
    for (uint16_t i = 0; i < len; ++i)
        buf[i] = uint8_t(clrsign);
}

void tslib_strcpy(const char* srcbuf, char* destbuf, uint16_t len)
{
    tslib_strcpy(
        reinterpret_cast<const uint8_t*>(srcbuf), reinterpret_cast<uint8_t*>(destbuf), len);
}

void tslib_strcpy(const char* srcbuf, uint8_t* destbuf, uint16_t len)
{
    tslib_strcpy(reinterpret_cast<const uint8_t*>(srcbuf), destbuf, len);
}

void tslib_strcpy(const uint8_t* srcbuf, uint8_t* destbuf, uint16_t len)
{
    // Copies exactly len bytes: a zero byte does not stop it and no end byte is added, so both
    // buffers must hold len bytes.
    for (uint16_t i = 0; i < len; ++i)
        destbuf[i] = srcbuf[i];
}

bool tslib_isDecAsciiNumber(char sign)
{
    const uint8_t byte = uint8_t(sign);
    return byte >= '0' && byte <= '9';
}

bool tslib_isHexAsciiNumber(char sign)
{
    if (tslib_isDecAsciiNumber(sign))
        return true;
    // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41), so one range check covers both cases.
    const uint8_t upper = uint8_t(sign) & ~0x20;
    return upper >= 'A' && upper <= 'F';
}

// ---- Number and text conversions -----------------------------------------

void tslib_text2array(QByteArray text, char* aray, uint16_t maxArayLen)
{
    // No room even for the end byte: writing it would land before the array.
    if (maxArayLen == 0)
        return;
    // Strictly greater, to leave room for the end byte. With an array of 8, a text of 3 ends at
    // index 3, while a text of 8 is copied whole and its last character then overwritten, leaving
    // 7.
    const bool fits = maxArayLen > text.size();
    const uint16_t copied = fits ? uint16_t(text.size()) : maxArayLen;
    tslib_strcpy(text.constData(), aray, copied);
    aray[fits ? copied : maxArayLen - 1] = 0;
}

// Compares only as far as compStr reaches: buf may go on after it, and an empty compStr matches
// everything.
bool tslib_strComp(const uint8_t* buf, const char* compStr)
{
    const uint16_t n = tslib_strlen(compStr);
    for (uint16_t i = 0; i < n; ++i) {
        if (buf[i] != uint8_t(compStr[i]))
            return false;
    }
    return true;
}

int tslib_getMinimum(int val1, int val2)
{
    return val1 < val2 ? val1 : val2;
}

QString swl_int2str(int val)
{
    return QString::number(val);
}

QString swl_hex2str(uint32_t val)
{
    return QString::number(val, 16).toUpper();
}

void swl_text2ui8buf(QString text, uint8_t* outbuf, uint16_t length)
{
    // Fills the whole length, with zeros after the text. A text of length or more characters
    // leaves no end byte, and a character from 256 up becomes 0.
    for (uint16_t i = 0; i < length; ++i) {
        const ushort unit = i < text.size() ? text.at(i).unicode() : 0;
        outbuf[i] = unit < 256 ? uint8_t(unit) : 0;
    }
}

QString swl_ulong2str(uint32_t val)
{
    return QString::number(val);
}

QString swl_long2str(int32_t val)
{
    return QString::number(val);
}

uint32_t swl_str2ulong(QString myIntStr)
{
    // toUInt, not toULong: the range must end at 2^32 - 1 also where long is 64 bits.
    bool ok = false;
    const uint value = myIntStr.toUInt(&ok, 10);
    // Text that is not a number, is negative or exceeds the range gives 0, which the caller cannot
    // tell from a real "0".
    return ok ? value : 0;
}

uint16_t swl_str2uint(QString myIntStr)
{
    // Keeps the low 16 bits, so "65537" gives 1.
    return uint16_t(swl_str2ulong(myIntStr));
}

QString swl_labelAndValToStr(QString label, uint32_t val)
{
    return label + QString::number(val);
}

namespace {

// Reads eight values whatever the caller's array holds, so it needs at least eight. A space
// follows each value, the last included.
template <typename T> QString eightValuesInARow(const QString& label, const T* val)
{
    QString line = label;
    for (int i = 0; i < 8; ++i)
        line += QString::number(val[i]) + QLatin1Char(' ');
    return line;
}

} // namespace

QString swl_8valInaRowToStr(QString label, const uint8_t* val)
{
    return eightValuesInARow(label, val);
}

QString swl_8valInaRowToStr(QString label, const uint16_t* val)
{
    return eightValuesInARow(label, val);
}

QString swl_8intsInaRowToStr(QString label, const int* val)
{
    return eightValuesInARow(label, val);
}

QString swl_centToEuroString(uint32_t amount_in_cent)
{
    // Integer parts avoid rounding, and the padding keeps the cents at two digits: 1205 gives 12
    // and 5, shown as "12,05" before the euro sign.
    const uint32_t cents = amount_in_cent % 100;
    return QString::number(amount_in_cent / 100) + QLatin1Char(',')
        + QString::number(cents).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ')
        + QChar(0x20AC);
}
