/*
 * Checks tslib's calendar arithmetic, where a year is a byte counted from 2000. One test walks
 * through the whole century and compares day numbers, weekdays and second counts with Qt's
 * calendar. The table-driven tests cover what that walk can't reach: rejected dates, years from
 * 100 up, and counts that wrap in 8, 16 or 32 bits. The expected values are tied together, because
 * hours follow from a day count that starts at 1 and minutes follow from the hours. A rejected
 * date therefore shows up as a wrapped count, not as an error.
 */
#include "tslib.h"

#include <QDateTime>
#include <QtTest>

class TestTslibCalendar : public QObject
{
    Q_OBJECT

private slots:
    void everyDateOfTheCenturyMatchesQDate();
    void dayNumberAndWeekday_data();
    void dayNumberAndWeekday();
    void countsSinceMidnight_data();
    void countsSinceMidnight();
    void countsOfTheYear_data();
    void countsOfTheYear();
    void leapYears_data();
    void leapYears();
    void monthLength_data();
    void monthLength();
    void countsOfTheWeek_data();
    void countsOfTheWeek();
    void countsOfTheMonth_data();
    void countsOfTheMonth();
    void plausibleDate_data();
    void plausibleDate();
    void plausibleTime_data();
    void plausibleTime();
};

// The reference is Qt's Gregorian calendar, not the arithmetic under test.
void TestTslibCalendar::everyDateOfTheCenturyMatchesQDate()
{
    const QDate first(2000, 1, 1);
    // UTC on both ends keeps daylight saving shifts out of the second count.
    const QDateTime midnight(first, QTime(0, 0), Qt::UTC);
    // The walk has to stop at 2099: tslib treats year 100 as a leap year (see leapYears_data), but
    // 2100 is a common year in the Gregorian calendar.
    for (QDate date = first; date.year() <= 2099; date = date.addDays(1)) {
        const UCHAR y = UCHAR(date.year() - 2000);
        const UCHAR m = UCHAR(date.month());
        const UCHAR d = UCHAR(date.day());
        // Late in the day, with three different fields, so swapped arguments or a lost part change
        // the sum.
        const QDateTime evening(date, QTime(23, 59, 58), Qt::UTC);

        // daysTo gives 0 for the first day where tslib gives 1, hence the + 1. Weekdays need no
        // conversion, as both count Monday as 1 and Sunday as 7. The largest second count, about
        // 3.16 billion, still fits 32 unsigned bits but not 31.
        const bool agrees = swl_getNrOfDaysSince2000Jan1(y, m, d) == first.daysTo(date) + 1
            && swl_GetDaysOfYear(y, m, d) == date.dayOfYear()
            && swl_weekday(y, m, d) == date.dayOfWeek()
            && swl_getNrOfSecondsSince_Midnight2000Jan1(y, m, d, 23, 59, 58)
                == midnight.secsTo(evening);
        // One check per day keeps the loop quiet; QFAIL returns from the test, so only the first
        // disagreeing date is reported.
        if (!agrees)
            QFAIL(qPrintable("disagrees with QDate on " + date.toString(Qt::ISODate)));
    }
}

void TestTslibCalendar::dayNumberAndWeekday_data()
{
    QTest::addColumn<UCHAR>("year");
    QTest::addColumn<UCHAR>("month");
    QTest::addColumn<UCHAR>("day");
    QTest::addColumn<uint32_t>("dayNumber");
    QTest::addColumn<UCHAR>("weekday");

    QTest::newRow("first day, Saturday") << UCHAR(0) << UCHAR(1) << UCHAR(1) << 1u << UCHAR(6);
    QTest::newRow("second day, Sunday") << UCHAR(0) << UCHAR(1) << UCHAR(2) << 2u << UCHAR(7);
    QTest::newRow("third day, Monday") << UCHAR(0) << UCHAR(1) << UCHAR(3) << 3u << UCHAR(1);
    // 24 years of 365 days plus 6 leap days (2000, 2004, 2008, 2012, 2016, 2020) make 8766. 29
    // February 2024 is then 8766 + 31 + 29 = 8826.
    QTest::newRow("end of 2023") << UCHAR(23) << UCHAR(12) << UCHAR(31) << 8766u << UCHAR(7);
    QTest::newRow("29 February 2024") << UCHAR(24) << UCHAR(2) << UCHAR(29) << 8826u << UCHAR(4);
    // The day is not checked against the month's length: 31 + 31 = 62 days into the year, the same
    // number as 2 March.
    QTest::newRow("31 February counts on into March")
        << UCHAR(24) << UCHAR(2) << UCHAR(31) << 8828u << UCHAR(6);
    QTest::newRow("end of the century")
        << UCHAR(99) << UCHAR(12) << UCHAR(31) << 100u * 365u + 25u << UCHAR(4);
    // A rejected date adds no days of its own year, so only the whole years before it count: none
    // here, which gives Friday, the day before 1 January 2000. For year 5 below it is 5 * 365 + 2
    // = 1827.
    QTest::newRow("rejected month in 2000: no days")
        << UCHAR(0) << UCHAR(13) << UCHAR(1) << 0u << UCHAR(5);
    QTest::newRow("rejected day gives 31 December before")
        << UCHAR(5) << UCHAR(1) << UCHAR(0) << 1827u << UCHAR(5);
    // Year 100 gets no days of its own either, although its date looks valid, so the number equals
    // that of 31 December 2099.
    QTest::newRow("year 100: whole century only")
        << UCHAR(100) << UCHAR(1) << UCHAR(1) << 36525u << UCHAR(4);
    // The day number is 93139, more than 16 bits hold. Weekday 7 matches its low 16 bits, 93139 -
    // 65536 = 27603, under the rule the other rows follow, (number + 4) % 7 + 1; the full number
    // would give 2.
    QTest::newRow("year 255: 64 leap years before")
        << UCHAR(255) << UCHAR(6) << UCHAR(1) << 255u * 365u + 64u << UCHAR(7);
}

void TestTslibCalendar::dayNumberAndWeekday()
{
    QFETCH(UCHAR, year);
    QFETCH(UCHAR, month);
    QFETCH(UCHAR, day);
    QFETCH(uint32_t, dayNumber);
    QFETCH(UCHAR, weekday);

    QCOMPARE(swl_getNrOfDaysSince2000Jan1(year, month, day), dayNumber);
    QCOMPARE(swl_weekday(year, month, day), weekday);
}

void TestTslibCalendar::countsSinceMidnight_data()
{
    QTest::addColumn<UCHAR>("year");
    QTest::addColumn<UCHAR>("month");
    QTest::addColumn<UCHAR>("day");
    QTest::addColumn<UCHAR>("hour");
    QTest::addColumn<UCHAR>("minute");
    QTest::addColumn<UCHAR>("second");
    QTest::addColumn<uint32_t>("hours");
    QTest::addColumn<uint32_t>("minutes");
    QTest::addColumn<uint32_t>("seconds");

    QTest::newRow("the start") << UCHAR(0) << UCHAR(1) << UCHAR(1) << UCHAR(0) << UCHAR(0)
                               << UCHAR(0) << 0u << 0u << 0u;
    // The day number counts the current day, so one is taken off to get the days gone by: 8825 *
    // 24 + 12 = 211812 hours.
    const uint32_t leapNoonHours = (8826u - 1u) * 24u + 12u;
    QTest::newRow("29 February 2024, 12:34:56")
        << UCHAR(24) << UCHAR(2) << UCHAR(29) << UCHAR(12) << UCHAR(34) << UCHAR(56)
        << leapNoonHours << leapNoonHours * 60u + 34u << (leapNoonHours * 60u + 34u) * 60u + 56u;
    // The whole century has 876600 hours, and each count stands one unit short of its end. The
    // seconds reach 3155759999, still below 2^32.
    const uint32_t centuryHours = 36525u * 24u;
    QTest::newRow("last second of 2099")
        << UCHAR(99) << UCHAR(12) << UCHAR(31) << UCHAR(23) << UCHAR(59) << UCHAR(59)
        << centuryHours - 1u << centuryHours * 60u - 1u << centuryHours * 3600u - 1u;
    // Nothing is clipped or rejected: 30:70:80 gives 30 hours, 1870 minutes and 112280 seconds.
    QTest::newRow("time fields enter unchecked")
        << UCHAR(0) << UCHAR(1) << UCHAR(1) << UCHAR(30) << UCHAR(70) << UCHAR(80) << 30u
        << 30u * 60u + 70u << (30u * 60u + 70u) * 60u + 80u;
    // Day number 0 wraps every count modulo 2^32.
    const uint32_t wrappedHours = uint32_t(0x100000000ull - 24u + 5u);
    // Day number 0 means minus one day: -24 + 5 = -19 hours, then -19 * 60 + 6 = -1134 minutes and
    // -68033 seconds, each taken modulo 2^32.
    QTest::newRow("rejected date in 2000 wraps")
        << UCHAR(0) << UCHAR(0) << UCHAR(1) << UCHAR(5) << UCHAR(6) << UCHAR(7) << wrappedHours
        << uint32_t(wrappedHours * 60u + 6u) << uint32_t((wrappedHours * 60u + 6u) * 60u + 7u);
    // Year 255 counts only its whole years before (day number 93139).
    const uint64_t lateHours = (93139ull - 1u) * 24u + 23u;
    // Computed in 64 bits and then cut down. The 2235335 hours and 134120159 minutes still fit;
    // the 8047209599 seconds do not and leave 3752242303.
    QTest::newRow("year 255 wraps the seconds")
        << UCHAR(255) << UCHAR(12) << UCHAR(31) << UCHAR(23) << UCHAR(59) << UCHAR(59)
        << uint32_t(lateHours) << uint32_t(lateHours * 60u + 59u)
        << uint32_t((lateHours * 60u + 59u) * 60u + 59u);
}

void TestTslibCalendar::countsSinceMidnight()
{
    QFETCH(UCHAR, year);
    QFETCH(UCHAR, month);
    QFETCH(UCHAR, day);
    QFETCH(UCHAR, hour);
    QFETCH(UCHAR, minute);
    QFETCH(UCHAR, second);
    QFETCH(uint32_t, hours);
    QFETCH(uint32_t, minutes);
    QFETCH(uint32_t, seconds);

    QCOMPARE(swl_getNrOfHoursSince_Midnight2000Jan1(year, month, day, hour), hours);
    QCOMPARE(swl_getNrOfMinutesSince_Midnight2000Jan1(year, month, day, hour, minute), minutes);
    QCOMPARE(
        swl_getNrOfSecondsSince_Midnight2000Jan1(year, month, day, hour, minute, second), seconds);
}

void TestTslibCalendar::countsOfTheYear_data()
{
    QTest::addColumn<UCHAR>("year");
    QTest::addColumn<UCHAR>("month");
    QTest::addColumn<UCHAR>("day");
    QTest::addColumn<UCHAR>("hour");
    QTest::addColumn<UCHAR>("minute");
    // The days start at 1, but the hours and minutes count time gone by, so 00:30 on 1 January
    // gives 1, 0 and 30. Minutes need the wider type: a leap year has 527040, far beyond 16 bits.
    QTest::addColumn<UINT>("days");
    QTest::addColumn<UINT>("hours");
    QTest::addColumn<ULONG>("minutes");

    QTest::newRow("first minutes of 2024") << UCHAR(24) << UCHAR(1) << UCHAR(1) << UCHAR(0)
                                           << UCHAR(30) << UINT(1) << UINT(0) << ULONG(30);
    QTest::newRow("first hour of 2024 over") << UCHAR(24) << UCHAR(1) << UCHAR(1) << UCHAR(1)
                                             << UCHAR(0) << UINT(1) << UINT(1) << ULONG(60);
    // 31 + 29 = 60 is the day of the year; 59 full days lie before it.
    QTest::newRow("29 February 2024") << UCHAR(24) << UCHAR(2) << UCHAR(29) << UCHAR(0) << UCHAR(0)
                                      << UINT(60) << UINT(59 * 24) << ULONG(59 * 24 * 60);
    QTest::newRow("31 February 2024 is 2 March")
        << UCHAR(24) << UCHAR(2) << UCHAR(31) << UCHAR(0) << UCHAR(0) << UINT(62) << UINT(61 * 24)
        << ULONG(61 * 24 * 60);
    QTest::newRow("last minute of a common year")
        << UCHAR(23) << UCHAR(12) << UCHAR(31) << UCHAR(23) << UCHAR(59) << UINT(365)
        << UINT(365 * 24 - 1) << ULONG(365 * 24 * 60 - 1);
    QTest::newRow("last minute of a leap year")
        << UCHAR(24) << UCHAR(12) << UCHAR(31) << UCHAR(23) << UCHAR(59) << UINT(366) << UINT(8783)
        << ULONG(366 * 24 * 60 - 1);
    // Day 0 gives -24 + 5 = -19, which is 65517 in 16 bits. The minutes are built from that
    // wrapped value, 65517 * 60 + 7 = 3931027, and do not wrap again.
    const UINT wrapped = UINT(0x10000 - 24 + 5);
    QTest::newRow("month 13 rejected, hours wrap")
        << UCHAR(24) << UCHAR(13) << UCHAR(1) << UCHAR(5) << UCHAR(7) << UINT(0) << wrapped
        << ULONG(wrapped * 60u + 7u);
    QTest::newRow("month 0 rejected") << UCHAR(24) << UCHAR(0) << UCHAR(1) << UCHAR(0) << UCHAR(0)
                                      << UINT(0) << UINT(0x10000 - 24) << ULONG(65512u * 60u);
    // The day count stops at year 99, while the leap year functions below accept 100.
    QTest::newRow("year 100 rejected") << UCHAR(100) << UCHAR(1) << UCHAR(1) << UCHAR(0) << UCHAR(0)
                                       << UINT(0) << UINT(65512) << ULONG(65512u * 60u);
    QTest::newRow("day 0 rejected") << UCHAR(23) << UCHAR(1) << UCHAR(0) << UCHAR(0) << UCHAR(0)
                                    << UINT(0) << UINT(65512) << ULONG(65512u * 60u);
    // Only days above 31 are refused, whatever the month; that is why 31 February passes above.
    QTest::newRow("day 32 rejected") << UCHAR(23) << UCHAR(1) << UCHAR(32) << UCHAR(0) << UCHAR(0)
                                     << UINT(0) << UINT(65512) << ULONG(65512u * 60u);
}

void TestTslibCalendar::countsOfTheYear()
{
    QFETCH(UCHAR, year);
    QFETCH(UCHAR, month);
    QFETCH(UCHAR, day);
    QFETCH(UCHAR, hour);
    QFETCH(UCHAR, minute);
    QFETCH(UINT, days);
    QFETCH(UINT, hours);
    QFETCH(ULONG, minutes);

    QCOMPARE(swl_GetDaysOfYear(year, month, day), days);
    QCOMPARE(swl_GetHoursOfYear(year, month, day, hour), hours);
    QCOMPARE(swl_GetMinutesOfYear(year, month, day, hour, minute), minutes);
}

void TestTslibCalendar::leapYears_data()
{
    QTest::addColumn<UCHAR>("year");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<UINT>("daysOfYear");
    // Both searches include the year itself: 24 gives 24 either way, while 25 gives 28 and 24.
    QTest::addColumn<UCHAR>("next");
    QTest::addColumn<UCHAR>("last");

    QTest::newRow("2000") << UCHAR(0) << true << UINT(366) << UCHAR(0) << UCHAR(0);
    QTest::newRow("2003") << UCHAR(3) << false << UINT(365) << UCHAR(4) << UCHAR(0);
    QTest::newRow("2023") << UCHAR(23) << false << UINT(365) << UCHAR(24) << UCHAR(20);
    QTest::newRow("2024") << UCHAR(24) << true << UINT(366) << UCHAR(24) << UCHAR(24);
    QTest::newRow("2025") << UCHAR(25) << false << UINT(365) << UCHAR(28) << UCHAR(24);
    QTest::newRow("2100, no century rule")
        << UCHAR(100) << true << UINT(366) << UCHAR(100) << UCHAR(100);
    // The next multiple of 4 after 253 is 256, which a byte holds as 0. A caller near the top of
    // the range gets a "next" year smaller than the one it passed.
    QTest::newRow("253, next wraps to 0")
        << UCHAR(253) << false << UINT(365) << UCHAR(0) << UCHAR(252);
    QTest::newRow("255") << UCHAR(255) << false << UINT(365) << UCHAR(0) << UCHAR(252);
}

void TestTslibCalendar::leapYears()
{
    QFETCH(UCHAR, year);
    QFETCH(bool, leap);
    QFETCH(UINT, daysOfYear);
    QFETCH(UCHAR, next);
    QFETCH(UCHAR, last);

    QCOMPARE(swl_isLeap(year), char(leap ? 1 : 0));
    QCOMPARE(swl_GetDaysOfaCompleteYear(year), daysOfYear);
    QCOMPARE(swl_getNextLeapYear(year), next);
    QCOMPARE(swl_getLastLeapYear(year), last);
}

void TestTslibCalendar::monthLength_data()
{
    // The month comes first here, as in swl_LengthCurrentMonth; the date functions take the year
    // first. Both are UCHAR, so the compiler won't notice a swap.
    QTest::addColumn<UCHAR>("month");
    QTest::addColumn<UCHAR>("year");
    QTest::addColumn<UCHAR>("days");

    QTest::newRow("February of a leap year") << UCHAR(2) << UCHAR(24) << UCHAR(29);
    QTest::newRow("February of a common year") << UCHAR(2) << UCHAR(23) << UCHAR(28);
    QTest::newRow("February 2100") << UCHAR(2) << UCHAR(100) << UCHAR(29);
    QTest::newRow("January") << UCHAR(1) << UCHAR(23) << UCHAR(31);
    QTest::newRow("April") << UCHAR(4) << UCHAR(23) << UCHAR(30);
    QTest::newRow("August") << UCHAR(8) << UCHAR(23) << UCHAR(31);
    QTest::newRow("December") << UCHAR(12) << UCHAR(23) << UCHAR(31);
    // An invalid month is not reported: it falls in with the 30-day months, so callers must check
    // the month themselves.
    QTest::newRow("month 0") << UCHAR(0) << UCHAR(23) << UCHAR(30);
    QTest::newRow("month 13") << UCHAR(13) << UCHAR(23) << UCHAR(30);
    QTest::newRow("month 255") << UCHAR(255) << UCHAR(24) << UCHAR(30);
}

void TestTslibCalendar::monthLength()
{
    QFETCH(UCHAR, month);
    QFETCH(UCHAR, year);
    QFETCH(UCHAR, days);

    QCOMPARE(swl_LengthCurrentMonth(month, year), days);
}

void TestTslibCalendar::countsOfTheWeek_data()
{
    QTest::addColumn<UCHAR>("dow");
    QTest::addColumn<UCHAR>("hour");
    QTest::addColumn<UCHAR>("minute");
    QTest::addColumn<UCHAR>("hours");
    QTest::addColumn<UINT>("minutes");

    QTest::newRow("Monday 0:00") << UCHAR(1) << UCHAR(0) << UCHAR(0) << UCHAR(0) << UINT(0);
    // Six full days and 23 hours: 6 * 24 + 23 = 167, then 167 * 60 + 59 = 10079.
    QTest::newRow("Sunday 23:59") << UCHAR(7) << UCHAR(23) << UCHAR(59) << UCHAR(167)
                                  << UINT(10079);
    // -24 + 5 = -19 is 237 in a byte, and the minutes follow from the wrapped hours: 237 * 60 + 6
    // = 14226. With hour 30 in the next row the sum is 6, so day 0 goes unnoticed.
    QTest::newRow("day 0 wraps the byte")
        << UCHAR(0) << UCHAR(5) << UCHAR(6) << UCHAR(237) << UINT(237 * 60 + 6);
    QTest::newRow("day 0 past the byte")
        << UCHAR(0) << UCHAR(30) << UCHAR(0) << UCHAR(6) << UINT(6 * 60);
}

void TestTslibCalendar::countsOfTheWeek()
{
    QFETCH(UCHAR, dow);
    QFETCH(UCHAR, hour);
    QFETCH(UCHAR, minute);
    QFETCH(UCHAR, hours);
    QFETCH(UINT, minutes);

    QCOMPARE(swl_hoursOfThisWeek(dow, hour), hours);
    QCOMPARE(swl_minutesOfThisWeek(dow, hour, minute), minutes);
}

void TestTslibCalendar::countsOfTheMonth_data()
{
    QTest::addColumn<UCHAR>("day");
    QTest::addColumn<UCHAR>("hour");
    QTest::addColumn<UCHAR>("minute");
    QTest::addColumn<UINT>("hours");
    QTest::addColumn<UINT>("minutes");

    QTest::newRow("first minute") << UCHAR(1) << UCHAR(0) << UCHAR(0) << UINT(0) << UINT(0);
    QTest::newRow("31st, 23:59") << UCHAR(31) << UCHAR(23) << UCHAR(59) << UINT(743)
                                 << UINT(31 * 24 * 60 - 1);
    // The hours are 16 bits wide here, so -19 becomes 65517. The minutes wrap as well: 65517 * 60
    // + 6 = 3931026 leaves 64402.
    QTest::newRow("day 0 wraps 16 bits")
        << UCHAR(0) << UCHAR(5) << UCHAR(6) << UINT(65517) << UINT((65517 * 60 + 6) % 65536);
    // 254 * 24 = 6096 hours fit, but their 365760 minutes do not and leave 38080. The largest real
    // value, 44639 on the 31st, stays in range.
    QTest::newRow("day 255, minutes wrap")
        << UCHAR(255) << UCHAR(0) << UCHAR(0) << UINT(254 * 24) << UINT(254 * 24 * 60 % 65536);
}

void TestTslibCalendar::countsOfTheMonth()
{
    QFETCH(UCHAR, day);
    QFETCH(UCHAR, hour);
    QFETCH(UCHAR, minute);
    QFETCH(UINT, hours);
    QFETCH(UINT, minutes);

    QCOMPARE(swl_hoursOfThisMonth(day, hour), hours);
    QCOMPARE(swl_minutesOfThisMonth(day, hour, minute), minutes);
}

void TestTslibCalendar::plausibleDate_data()
{
    QTest::addColumn<uint8_t>("year");
    QTest::addColumn<uint8_t>("month");
    QTest::addColumn<uint8_t>("dom");
    QTest::addColumn<bool>("plausible");

    // 23 is the lowest year accepted. Every rejected row has just one field out of range, so each
    // limit is tested by itself.
    QTest::newRow("2022 too early") << uint8_t(22) << uint8_t(6) << uint8_t(15) << false;
    QTest::newRow("31 January 2023") << uint8_t(23) << uint8_t(1) << uint8_t(31) << true;
    // A plausible date need not exist: the day is held against 31, not against the month's length.
    QTest::newRow("31 February passes") << uint8_t(23) << uint8_t(2) << uint8_t(31) << true;
    QTest::newRow("no upper year bound") << uint8_t(255) << uint8_t(12) << uint8_t(1) << true;
    QTest::newRow("month 0") << uint8_t(23) << uint8_t(0) << uint8_t(1) << false;
    QTest::newRow("month 13") << uint8_t(23) << uint8_t(13) << uint8_t(1) << false;
    QTest::newRow("day 0") << uint8_t(23) << uint8_t(1) << uint8_t(0) << false;
    QTest::newRow("day 32") << uint8_t(23) << uint8_t(1) << uint8_t(32) << false;
}

void TestTslibCalendar::plausibleDate()
{
    QFETCH(uint8_t, year);
    QFETCH(uint8_t, month);
    QFETCH(uint8_t, dom);
    QFETCH(bool, plausible);

    QCOMPARE(tslib_plausiChkDate(year, month, dom), plausible);
}

void TestTslibCalendar::plausibleTime_data()
{
    QTest::addColumn<uint8_t>("hour");
    QTest::addColumn<uint8_t>("min");
    QTest::addColumn<uint8_t>("sec");
    QTest::addColumn<bool>("plausible");

    // The highest and lowest valid times, followed by each field one step past its limit.
    QTest::newRow("23:59:59") << uint8_t(23) << uint8_t(59) << uint8_t(59) << true;
    QTest::newRow("00:00:00") << uint8_t(0) << uint8_t(0) << uint8_t(0) << true;
    QTest::newRow("hour 24") << uint8_t(24) << uint8_t(0) << uint8_t(0) << false;
    QTest::newRow("minute 60") << uint8_t(0) << uint8_t(60) << uint8_t(0) << false;
    QTest::newRow("second 60") << uint8_t(0) << uint8_t(0) << uint8_t(60) << false;
}

void TestTslibCalendar::plausibleTime()
{
    QFETCH(uint8_t, hour);
    QFETCH(uint8_t, min);
    QFETCH(uint8_t, sec);
    QFETCH(bool, plausible);

    QCOMPARE(tslib_plausiChkTime(hour, min, sec), plausible);
}

QTEST_APPLESS_MAIN(TestTslibCalendar)
#include "tst_tslib_calendar.moc"
