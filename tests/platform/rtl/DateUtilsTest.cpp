/*
 * Tests a date library in which TDateTime is a double: the whole part counts days from 30 December
 * 1899, and the fraction holds the time of day. It checks encoding, decoding and validation of
 * dates and times, calendar helpers, IncMonth, FormatDateTime's format letters and settings,
 * parsing with StrToDateTime and related functions, how missing and two-digit years are filled in
 * from the clock, and the clocks that tests can replace. FixedClock replaces Now for the lifetime
 * of one object, and ElapsedDays is driven through a fake system clock reader.
 */
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>

#include <time.h>

namespace {

// Puts a fixed clock in for one test and the real one back afterwards.
class FixedClock {
public:
    explicit FixedClock(TDateTime now)
    {
        // now is captured by value, so the lambda stays valid after the constructor returns.
        SetClockForTesting([now] { return now; });
    }
    // Passing nullptr puts the real clock back, so later tests see system time again.
    ~FixedClock() { SetClockForTesting(nullptr); }
};

} // namespace

TEST(EncodeDate, CountsDaysFromTheEndOf1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    // 30 and 31 December 1899 are days 0 and 1, so 1 January 1900 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2024, 2, 29), 45351.0);
    EXPECT_EQ(EncodeDate(2026, 12, 12), 46368.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);

    struct Bad {
        int y, m, d;
    } bad[] = {
        {2023, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}};
    for (const Bad& b : bad) {
        EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError) << b.y << "-" << b.m << "-" << b.d;
        // The preset 7 shows that a failed TryEncodeDate leaves its output untouched.
        TDateTime unchanged = 7;
        EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, unchanged));
        EXPECT_EQ(unchanged, 7);
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DecodeDate, RoundTripsEveryFewDaysOverCenturies)
{
    // A step of 13 days keeps the loop short while still landing on many different days of the
    // month across 800 years.
    for (int day = static_cast<int>(EncodeDate(1600, 1, 1)); day < EncodeDate(2400, 1, 1); day += 13) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), day) << y << "-" << m << "-" << d;
    }
    unsigned short y, m, d, h, n, s, z;
    // DecodeDate takes only the whole part, so the 0.75 of a day does not change the date.
    DecodeDate(EncodeDate(2024, 2, 29) + 0.75, y, m, d);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 29);
    DecodeTime(EncodeTime(7, 45, 53, 250), h, n, s, z);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(s, 53);
    EXPECT_EQ(z, 250);
}

TEST(DecodeDate, TakesTheDayFromTheIntegerPartAndTheTimeFromTheFractionMagnitude)
{
    // Day -1 plus six hours is -1.25, not -0.75: the sign follows the day, and the magnitude of
    // the fraction is the time.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    int y, m, d, h, n, s, z;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25), "29.12.1899 06:00");
    // A time that rounds up to 24:00 is the next day's midnight, never hour 24.
    DecodeDateTime(EncodeDate(2026, 12, 12) + 0.99999999999, y, m, d, h, n, s, z);
    EXPECT_EQ(d, 13);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(n, 0);
    // NaN has no day to decode, so DecodeDate throws.
    EXPECT_THROW(DecodeDate(std::nan(""), y, m, d), EConvertError);
}

TEST(Calendar, KnowsWeekdaysLeapYearsAndMonthLengths)
{
    // DayOfWeek counts Sunday as 1 and Saturday as 7, and ignores the time of day.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13) + 0.9), 1); // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 25)), 2); // Monday, before day 0
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
}

TEST(IncMonth, KeepsTheTimeAndMovesToTheMonthsLastDayWhereNeeded)
{
    // February 2024 has no 31st, so the result moves to the 29th. A step of -13 months goes back
    // across a year.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
    EXPECT_DOUBLE_EQ(
        IncMonth(EncodeDateTime(2024, 11, 15, 12, 0, 0, 0), 3), EncodeDateTime(2025, 2, 15, 12, 0, 0, 0));
}

TEST(FormatDateTime, WritesEveryFormatLetter)
{
    const TDateTime dt = EncodeDateTime(2026, 12, 12, 7, 45, 53, 250);
    const TDateTime evening = EncodeDateTime(2026, 12, 12, 19, 5, 0, 0);
    struct Case {
        const char* format;
        TDateTime value;
        const char* text;
    } cases[] = {
        {"dd.mm.yyyy hh:nn:ss", dt, "12.12.2026 07:45:53"},
        {"d/m/yy", EncodeDate(2026, 3, 5), "5.3.26"},
        {"hh:mm", dt, "07:45"},
        {"h:m", dt, "7:45"},
        {"mm", dt, "12"},
        {"ddd dddd", dt, "Sat Saturday"},
        {"mmm mmmm", dt, "Dec December"},
        {"h:n:s.zzz", dt, "7:45:53.250"},
        {"z", dt, "250"},
        {"c", dt, "12.12.2026 07:45:53"},
        {"c", EncodeDate(2026, 12, 12), "12.12.2026"},
        {"", dt, "12.12.2026 07:45:53"},
        {"ddddd", dt, "12.12.2026"},
        {"t", dt, "07:45"},
        {"tt", dt, "07:45:53"},
        {"h am/pm", dt, "7 am"},
        {"hh:nn AM/PM", evening, "07:05 PM"},
        {"h a/p", evening, "7 p"},
        {"hh ampm", dt, "07 AM"},
        {"hh ampm", EncodeTime(0, 30, 0, 0), "12 AM"},
        {"hh", evening, "19"},
        {"'Date:' yyyy", dt, "Date: 2026"},
        {"\"mm\" mm", dt, "mm 12"},
        {"yyyy-mm-dd", dt, "2026-12-12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value), c.text) << c.format;
    EXPECT_EQ(DateToStr(dt), "12.12.2026");
    EXPECT_EQ(TimeToStr(dt), "07:45:53");
    EXPECT_EQ(DateTimeToStr(dt), "12.12.2026 07:45:53");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 12)), "12.12.2026");
}

TEST(FormatDateTime, UsesTheNamesAndSeparatorsItIsGiven)
{
    TFormatSettings fs = DefaultFormatSettings();
    // The name arrays start at 0, so index 2 is March and index 4 is Thursday, the weekday of 5
    // March 2026.
    fs.LongMonthNames[2] = AnsiString::FromUtf8("März");
    fs.LongDayNames[4] = "Donnerstag";
    fs.DateSeparator = '/';
    EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy", EncodeDate(2026, 3, 5), fs),
        AnsiString::FromUtf8("Donnerstag, 5. März 2026"));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(2026, 3, 5), fs), "05/03/2026");
    // A date format that names itself stops instead of recursing forever.
    fs.ShortDateFormat = "ddddd";
    EXPECT_NO_THROW(FormatDateTime("ddddd", 1, fs));
}

TEST(StrToDateTime, ReadsWhatFormatDateTimeWrites)
{
    const TDateTime dt = StrToDateTime("12.12.2026 07:45:53");
    EXPECT_DOUBLE_EQ(dt, EncodeDateTime(2026, 12, 12, 7, 45, 53, 0));
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", dt), "12.12.2026 07:45:53");
    EXPECT_DOUBLE_EQ(StrToDateTime("12.12.2026 07:45"), EncodeDateTime(2026, 12, 12, 7, 45, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime(" 12.12.2026 "), EncodeDate(2026, 12, 12));
    EXPECT_DOUBLE_EQ(StrToDateTime("07:45:53"), EncodeTime(7, 45, 53, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("29.12.1899 06:00"), -1.25);
    // A comma before the last field is read as a fraction of a second, so ",5" gives 500
    // milliseconds.
    EXPECT_DOUBLE_EQ(StrToDateTime("1.2.2026 7:05:03,5"), EncodeDateTime(2026, 2, 1, 7, 5, 3, 500));
    EXPECT_DOUBLE_EQ(StrToDate("5/3/2026"), EncodeDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(StrToTime("7:45 PM"), EncodeTime(19, 45, 0, 0));
    // "12:00 AM" is midnight, while "12:00:01" without a suffix stays past noon.
    EXPECT_DOUBLE_EQ(StrToTime("12:00 AM"), 0.0);
    EXPECT_DOUBLE_EQ(StrToTime("12:00:01"), EncodeTime(12, 0, 1, 0));

    for (const char* bad : {"32.12.2026", "12.13.2026", "29.02.2023", "12.12.2026 25:00", "abc", "",
             "12.12.2026 07:45 x", "12.12.2026x", "12:60", "7", "13:00 PM"}) {
        EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
        // The preset 3 shows that a failed TryStrToDateTime leaves its output untouched.
        TDateTime v = 3;
        EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
        EXPECT_EQ(v, 3);
    }
    try {
        StrToDateTime("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid date and time");
    }
    EXPECT_THROW(StrToDate("07:45"), EConvertError);
    EXPECT_THROW(StrToTime("12.12.2026"), EConvertError);
}

TEST(StrToDate, CompletesMissingAndTwoDigitYearsFromTheClock)
{
    // With the clock fixed in 2026, a missing year is taken from the clock. Two-digit years 26 and
    // 75 land in the 2000s and 80 in the 1900s, while "0026" has four digits and is taken as year
    // 26.
    FixedClock clock(EncodeDateTime(2026, 6, 1, 10, 0, 0, 0));
    EXPECT_EQ(StrToDate("5.3"), EncodeDate(2026, 3, 5));
    EXPECT_EQ(StrToDate("1.2.26"), EncodeDate(2026, 2, 1));
    EXPECT_EQ(StrToDate("1.2.80"), EncodeDate(1980, 2, 1));
    EXPECT_EQ(StrToDate("1.2.75"), EncodeDate(2075, 2, 1));
    EXPECT_EQ(StrToDate("1.2.0026"), EncodeDate(26, 2, 1));
}

TEST(Clock, CanBeReplacedAndRestored)
{
    {
        FixedClock clock(46000.75);
        // Date is the whole part of Now and Time is its fraction.
        EXPECT_EQ(Now(), 46000.75);
        EXPECT_EQ(Date(), 46000.0);
        EXPECT_DOUBLE_EQ(Time(), 0.75);
    }
    // The real clock again: local time, close to the system's.
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    const TDateTime expected = EncodeDateTime(
        tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), 0);
    // The tolerance of five seconds is expressed in days.
    EXPECT_NEAR(Now(), expected, 5.0 / SecsPerDay);
}

// The elapsed time counts what has really passed, the time the machine spent suspended included: a
// laptop's recording that slept an hour goes on at the hour of now. The monotonic clock stands still
// while the machine sleeps; the boot clock goes on.
TEST(ElapsedDays, CountsTheTimeTheMachineSlept)
{
    using namespace std::chrono_literals;
    struct FakeSystem {
        std::chrono::nanoseconds monotonic = 5000s;
        std::chrono::nanoseconds boot = 9000s;
    };
    const auto system = std::make_shared<FakeSystem>();
    // The reader checks that only the boot and monotonic clocks are asked for. The shared_ptr lets
    // the loop's changes to the fake clocks reach the reader.
    SetSystemClockReaderForTesting([system](int clockId) {
        EXPECT_TRUE(clockId == CLOCK_BOOTTIME || clockId == CLOCK_MONOTONIC) << clockId;
        return clockId == CLOCK_BOOTTIME ? system->boot : system->monotonic;
    });
    struct Case {
        const char* name;
        std::chrono::nanoseconds awake, asleep;
    };
    const Case cases[] = {
        {"a second awake", 1s, 0s},
        {"an hour asleep and a second awake", 1s, 1h},
        {"a night asleep", 0s, 10h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = ElapsedDays();
        system->monotonic += c.awake;
        // The boot clock moves by time awake plus time asleep, while the monotonic clock moves
        // only by time awake. For example, 1 s awake and an hour asleep must give 3601 s.
        system->boot += c.awake + c.asleep;
        const double passed = std::chrono::duration<double>(c.awake + c.asleep).count();
        EXPECT_NEAR((ElapsedDays() - before) * SecsPerDay, passed, 1e-6);
    }

    // A test's own elapsed time comes first, and goes again.
    SetElapsedClockForTesting([] { return 12.5; });
    EXPECT_EQ(ElapsedDays(), 12.5);
    SetElapsedClockForTesting(nullptr);
    // With the test override gone, ElapsedDays follows the fake boot clock again: 9000 s plus 1,
    // 3601 and 36000 s, which is 48602 s.
    EXPECT_NEAR(ElapsedDays() * SecsPerDay, std::chrono::duration<double>(system->boot).count(), 1e-6);
    SetSystemClockReaderForTesting(nullptr);

    // The system's own boot clock, read before and after.
    const auto boot = [] {
        timespec now {};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    };
    // The boot clock is read on both sides of ElapsedDays, so its value must fall between the two
    // readings.
    const double earliest = boot();
    const double elapsed = ElapsedDays() * SecsPerDay;
    const double latest = boot();
    EXPECT_GE(elapsed, earliest - 1e-6);
    EXPECT_LE(elapsed, latest + 1e-6);
}
