/*
 * Converts between TDateTime day counts and calendar fields, reads the local, elapsed and boot
 * clocks, and formats and parses date-time text. Encoding goes through DaysFromCivil plus
 * kDelphiEpochOffset, with times as fractions of MSecsPerDay. Every decoder first passes the value
 * through SplitDateTime, so day, time and weekday agree on the rounding to the millisecond.
 * FormatDateTime decodes once into TDateParts and lets FormatInto walk the format, recursing into
 * the settings' own formats. Parsing runs a TScanner through ScanDate and ScanTime, and each Try
 * function succeeds only when the scanner reaches the end. Test clocks sit in heap slots guarded
 * by one mutex and are copied out before being called.
 */
#include "platform/rtl/DateUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <time.h>

namespace {

// Days of 30.12.1899 counted from 01.01.1970.
constexpr long long kDelphiEpochOffset = 25569;

// Counts days of a proleptic Gregorian date from 01.01.1970, negative before it. Years are shifted
// to start in March so the leap day falls last, and each 400-year era has the same 146097 days.
// Worked: (1970, 1, 1) gives era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468
// = 0.
long long DaysFromCivil(long long y, int m, int d)
{
    // January and February count as the last months of the year before, so their leap day needs no
    // special case.
    y -= m <= 2;
    // Floor division for negative years: subtracting 399 puts year -1 in era -1 rather than era 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day within the March-based year, with March as index 0 and February as 11. (153 * i + 2) / 5
    // gives the days before month index i, e.g. i = 10 (January) gives 306.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Adds the leap days of the era's first yoe years; the 400-year leap day is covered by whole
    // eras.
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: turns z days from 01.01.1970 back into year, month and day, with
// the same March-based years and floor division for negative z.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Finds the year within the era by removing leap days before dividing by 365. The doe / 146096
    // term keeps the era's last day (doe 146096) in year 399 instead of 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the March-based month index 0..11, mapped back to 3..12 and 1..2; January and February
    // then move the year up by one.
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(era * 400 + yoe + (month <= 2 ? 1 : 0));
}

// A date-time as its day (the integer part) and the milliseconds of its time (the fraction's
// magnitude), rounded to the millisecond; a time that rounds up to 24:00 is the next day's 00:00.
void SplitDateTime(TDateTime dt, long long& day, int& msec)
{
    // NaN, infinities and magnitudes beyond 1e9 days throw EConvertError before the casts to long
    // long below.
    if (!std::isfinite(dt) || std::fabs(dt) > 1e9)
        throw EConvertError("Invalid date-time value");
    // trunc rounds toward zero, so -1.25 gives day -1 and a time magnitude of 0.25, i.e. 21600000
    // ms, which is 06:00.
    const double whole = std::trunc(dt);
    day = static_cast<long long>(whole);
    long long ms = static_cast<long long>(std::nearbyint(std::fabs(dt - whole) * MSecsPerDay));
    // A fraction within half a millisecond of a whole day rounds to MSecsPerDay. It becomes 00:00
    // of the following day, so msec stays within 0..86399999.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++day;
    }
    msec = static_cast<int>(ms);
}

// Adds a time of day to a date by magnitude. For negative dates the time is subtracted, so the
// fraction's magnitude stays the time: date -1 with time 0.25 gives -1.25.
TDateTime Combine(TDateTime date, TDateTime time)
{
    return date >= 0 ? date + time : date - time;
}

} // namespace

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month returns 0 rather than indexing outside kDays.
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    // On failure date is left unchanged. Through DaysInAMonth this rejects 30 February, and 29
    // February outside leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // Example: 01.01.1970 is day 0 from DaysFromCivil, plus 25569, giving TDateTime 25569.0.
    date = static_cast<double>(DaysFromCivil(year, month, day) + kDelphiEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    // Milliseconds of the day over MSecsPerDay, computed in double: 12:00:00.000 gives 43200000 /
    // 86400000 = 0.5.
    time = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError("Invalid argument to time encode");
    return t;
}

// Both parts are validated, and either may throw EConvertError, before Combine joins them.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    long long d;
    int ms;
    SplitDateTime(date, d, ms);
    // The split-off milliseconds are ignored. Only the day is decoded, which SplitDateTime may
    // have moved up by rounding, after subtracting kDelphiEpochOffset to count from 01.01.1970.
    CivilFromDays(d - kDelphiEpochOffset, year, month, day);
}

void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    year = static_cast<unsigned short>(y);
    month = static_cast<unsigned short>(m);
    day = static_cast<unsigned short>(d);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec)
{
    long long d;
    int ms;
    // The day part is ignored and only the rounded time magnitude is split. Example: 45296789 ms
    // gives 12, 34, 56 and 789.
    SplitDateTime(time, d, ms);
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

void DecodeTime(
    TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec, unsigned short& msec)
{
    int h, n, s, z;
    DecodeTime(time, h, n, s, z);
    hour = static_cast<unsigned short>(h);
    min = static_cast<unsigned short>(n);
    sec = static_cast<unsigned short>(s);
    msec = static_cast<unsigned short>(z);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec)
{
    // Each call splits dt again with the same rounding, so a time rounding up to 24:00 yields the
    // next day's date together with 00:00:00.000.
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date)
{
    long long d;
    int ms;
    // SplitDateTime rounds first, so a time just before midnight counts for the next day. The
    // double modulo below keeps the remainder non-negative for negative days: day 0 gives 7
    // (Saturday), day -1 gives 6 (Friday).
    SplitDateTime(date, d, ms);
    // Day 0 (30.12.1899) was a Saturday.
    const long long r = ((d + 6) % 7 + 7) % 7;
    return static_cast<int>(r) + 1;
}

TDateTime IncMonth(TDateTime date, int months)
{
    int y, m, d, h, n, s, z;
    DecodeDateTime(date, y, m, d, h, n, s, z);
    // Counts months from January of year 0, so carries cross year boundaries. Negative totals use
    // floor division.
    long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
    const int newYear = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    const int newMonth = static_cast<int>(total - static_cast<long long>(newYear) * 12) + 1;
    // Clamps the day to the target month's length: 31.01.2024 plus one month gives 29.02.2024. A
    // year leaving 1..9999 makes EncodeDateTime throw EConvertError.
    d = std::min(d, DaysInAMonth(newYear, newMonth));
    return EncodeDateTime(newYear, newMonth, d, h, n, s, z);
}

// For negative values this is the integer part toward zero, e.g. -1.25 gives -1.0 (29.12.1899).
TDateTime DateOf(TDateTime dt)
{
    long long d;
    int ms;
    SplitDateTime(dt, d, ms);
    return static_cast<double>(d);
}

// The result is never negative, so TimeOf(-1.25) is 0.25, not -0.25.
TDateTime TimeOf(TDateTime dt)
{
    long long d;
    int ms;
    SplitDateTime(dt, d, ms);
    return static_cast<double>(ms) / MSecsPerDay;
}

// ---------------------------------------------------------------------------------------------------
// Clock

namespace {

// Guards the three slots below in InstallClock and InstalledClock.
constinit std::mutex clockMutex;
// Heap-held so that no global object needs a constructor; nullptr is the real clock.
constinit std::shared_ptr<TClockFunction>* testClock = nullptr;
constinit std::shared_ptr<TClockFunction>* testElapsedClock = nullptr;
constinit std::shared_ptr<TSystemClockReader>* testSystemClock = nullptr;

// Local wall time, with localtime_r applying the time zone and summer time. tm_sec can be 60 in a
// leap second, which TryEncodeTime would reject, so it is capped at 59.
TDateTime RealNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm {};
    localtime_r(&t, &tm);
    // The milliseconds come from the same reading as the seconds. A negative remainder, from a
    // time before 1970, is moved into 0..999 below.
    const long long ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
        std::min(tm.tm_sec, 59), static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

// Reads the POSIX clock with the given id as seconds plus nanoseconds since that clock's own
// start.
std::chrono::nanoseconds ReadSystemClock(int clockId)
{
    timespec now {};
    clock_gettime(static_cast<clockid_t>(clockId), &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Storing a clock creates the slot on first use and replaces the shared_ptr it holds. An empty
// function deletes the slot, so the real clock is read again. Callers that already copied the old
// shared_ptr keep that function alive until they finish.
template <class Function> void InstallClock(std::shared_ptr<Function>*& slot, Function clock)
{
    std::lock_guard lock(clockMutex);
    if (clock) {
        if (!slot)
            slot = new std::shared_ptr<Function>();
        *slot = std::make_shared<Function>(std::move(clock));
    } else {
        delete slot;
        slot = nullptr;
    }
}

// The clock a test put in; empty for the real one. Taken out under the lock and called outside it,
// as a test's clock may read the time itself.
template <class Function> std::shared_ptr<Function> InstalledClock(std::shared_ptr<Function>* const& slot)
{
    std::lock_guard lock(clockMutex);
    // Copies the shared_ptr while locked, so a concurrent InstallClock cannot destroy the function
    // during the call.
    return slot ? *slot : nullptr;
}

} // namespace

void SetClockForTesting(TClockFunction clock)
{
    InstallClock(testClock, std::move(clock));
}

TDateTime Now()
{
    const std::shared_ptr<TClockFunction> clock = InstalledClock(testClock);
    // An installed test clock replaces the local time entirely.
    return clock ? (*clock)() : RealNow();
}

void SetElapsedClockForTesting(TClockFunction clock)
{
    InstallClock(testElapsedClock, std::move(clock));
}

void SetSystemClockReaderForTesting(TSystemClockReader reader)
{
    InstallClock(testSystemClock, std::move(reader));
}

double ElapsedDays()
{
    // A test elapsed clock takes precedence over both the system clock reader and the boot clock.
    if (const std::shared_ptr<TClockFunction> clock = InstalledClock(testElapsedClock))
        return (*clock)();
    // The boot clock goes on while the machine is suspended, where the monotonic one stands still: a
    // laptop's recording that slept an hour would go on an hour behind, and a section would run past
    // its day. Setting the clock moves neither.
    const std::shared_ptr<TSystemClockReader> reader = InstalledClock(testSystemClock);
    // The test reader, when present, is called with CLOCK_BOOTTIME as the id.
    const std::chrono::nanoseconds sinceBoot
        = reader ? (*reader)(CLOCK_BOOTTIME) : ReadSystemClock(CLOCK_BOOTTIME);
    // Converts nanoseconds to days in double: 43200 s since boot gives 0.5.
    return std::chrono::duration<double, std::ratio<86400>>(sinceBoot).count();
}

TDateTime Date()
{
    // Both go through Now, so a test clock also decides Date and Time.
    return DateOf(Now());
}
TDateTime Time()
{
    return TimeOf(Now());
}

// ---------------------------------------------------------------------------------------------------
// Formatting

namespace {

char Upper(char c)
{
    // ASCII letters only; every other byte is returned unchanged, so case-insensitive matching
    // covers a..z alone.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool StartsWithIC(std::string_view s, std::size_t at, std::string_view what)
{
    // A match needs the whole of what to lie inside s.
    if (at + what.size() > s.size())
        return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (Upper(s[at + i]) != Upper(what[i]))
            return false;
    return true;
}

// Whether an am/pm marker follows the hour at `from`, which makes the hour a 12-hour clock.
bool TwelveHourAhead(std::string_view f, std::size_t from)
{
    // Quoted text is skipped, and an unclosed quote ends the search with false. In "h:nn h am/pm"
    // the first h gets false and the second true.
    for (std::size_t i = from; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"' || c == '\'') {
            const auto end = f.find(c, i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
        } else if (StartsWithIC(f, i, "am/pm") || StartsWithIC(f, i, "a/p") || StartsWithIC(f, i, "ampm")) {
            return true;
        } else if (Upper(c) == 'H') {
            return false; // the next hour decides for itself
        }
    }
    return false;
}

// Pads with zeros up to width but never truncates: Digits(5, 2) is "05", and Digits(2024, 2) stays
// "2024".
std::string Digits(int v, int width)
{
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Filled once by FormatDateTime; dow runs from 1 (Sunday) to 7 (Saturday), as DayOfWeek returns.
struct TDateParts {
    int year, month, day, hour, min, sec, msec, dow;
};

// Appends the expansion of f to out. afterHour records whether the last letter run was h, so a
// following m or mm means minutes. Separators, literals and markers in between take a continue and
// leave afterHour untouched, which is why "hh:mm" gives minutes.
void FormatInto(
    std::string& out, std::string_view f, const TDateParts& p, const TFormatSettings& fs, int depth)
{
    if (depth > 3)
        return; // formats that name themselves
    bool afterHour = false;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char u = Upper(c);
        // An unclosed quote copies the rest of the format as text; i then passes the end and the
        // loop stops.
        if (c == '"' || c == '\'') {
            const auto end = f.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end;
            out.append(f.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == '/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        if (u == 'A') {
            const bool pm = p.hour >= 12;
            // Copies "am" or "pm" from the format itself, keeping its case: "AM/PM" gives "AM" or
            // "PM". The "a/p" form likewise gives the format's own a or p.
            if (StartsWithIC(f, i, "am/pm")) {
                out.append(f.substr(pm ? i + 3 : i, 2));
                i += 5;
            } else if (StartsWithIC(f, i, "a/p")) {
                out += f[pm ? i + 2 : i];
                i += 3;
            } else if (StartsWithIC(f, i, "ampm")) {
                // The "ampm" form uses the settings' TimeAMString and TimePMString instead.
                out += pm ? fs.TimePMString.c_str() : fs.TimeAMString.c_str();
                i += 4;
            } else {
                // A lone a that starts no marker is copied as text.
                out += c;
                ++i;
            }
            continue;
        }
        if (!(u >= 'A' && u <= 'Z')) {
            out += c;
            ++i;
            continue;
        }
        // Counts a run of the same letter case-insensitively, so "Dd" counts as dd.
        std::size_t count = 1;
        while (i + count < f.size() && Upper(f[i + count]) == u)
            ++count;
        const std::size_t start = i;
        i += count;
        switch (u) {
        // One or two y give the last two digits, three or more give four: 2024 gives "24" or
        // "2024".
        case 'Y': out += count <= 2 ? Digits(p.year % 100, 2) : Digits(p.year, 4); break;
        case 'M':
            // m or mm right after an h run means minutes. Three or more m always mean month names.
            if (afterHour && count <= 2)
                out += Digits(p.min, count == 1 ? 1 : 2);
            else if (count <= 2)
                out += Digits(p.month, static_cast<int>(count));
            else if (count == 3)
                out += fs.ShortMonthNames[p.month - 1].c_str();
            else
                out += fs.LongMonthNames[p.month - 1].c_str();
            break;
        case 'D':
            if (count <= 2)
                out += Digits(p.day, static_cast<int>(count));
            else if (count == 3)
                out += fs.ShortDayNames[p.dow - 1].c_str();
            else if (count == 4)
                out += fs.LongDayNames[p.dow - 1].c_str();
            else if (count == 5)
                FormatInto(out, fs.ShortDateFormat.c_str(), p, fs, depth + 1);
            else
                FormatInto(out, fs.LongDateFormat.c_str(), p, fs, depth + 1);
            break;
        case 'H': {
            int h = p.hour;
            // Only an am/pm marker after this h, and before any later h, makes it a 12-hour clock:
            // 0 becomes 12 and 13 becomes 1.
            if (TwelveHourAhead(f, i)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += Digits(h, count == 1 ? 1 : 2);
            break;
        }
        case 'N': out += Digits(p.min, count == 1 ? 1 : 2); break;
        case 'S': out += Digits(p.sec, count == 1 ? 1 : 2); break;
        // z and zz give unpadded milliseconds, zzz or more three digits: 7 ms gives "7" or "007".
        case 'Z': out += Digits(p.msec, count <= 2 ? 1 : 3); break;
        case 'T':
            // t gives the short time format; tt or longer gives the long time format.
            FormatInto(
                out, count == 1 ? fs.ShortTimeFormat.c_str() : fs.LongTimeFormat.c_str(), p, fs, depth + 1);
            break;
        case 'C':
            // Each c in the run repeats the short date, adding the long time only when the time is
            // not exactly 00:00:00.000.
            for (std::size_t k = 0; k < count; ++k) {
                FormatInto(out, fs.ShortDateFormat.c_str(), p, fs, depth + 1);
                if (p.hour || p.min || p.sec || p.msec) {
                    out += ' ';
                    FormatInto(out, fs.LongTimeFormat.c_str(), p, fs, depth + 1);
                }
            }
            break;
        // Letters with no meaning, such as x, are copied as they stand.
        default: out.append(f.substr(start, count)); break;
        }
        // Reached only after a letter run, so non-letter text never clears afterHour.
        afterHour = u == 'H';
    }
}

} // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime dt, const TFormatSettings& fs)
{
    TDateParts p {};
    DecodeDateTime(dt, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
    p.dow = DayOfWeek(dt);
    std::string out;
    // An empty format is treated as "c".
    FormatInto(out, format.IsEmpty() ? std::string_view("c") : std::string_view(format.str()), p, fs, 0);
    return AnsiString(std::move(out));
}

AnsiString DateToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime("ddddd", dt, fs);
}
AnsiString TimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime("tt", dt, fs);
}
AnsiString DateTimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime("c", dt, fs);
}

// ---------------------------------------------------------------------------------------------------
// Parsing

namespace {

// A cursor over the text. Each reader skips blanks and tabs first, so fields may be spaced freely,
// and a failed Char, AnyOf or Word advances pos only past those blanks.
struct TScanner {
    std::string_view s;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos >= s.size();
    }
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Allows at most nine digits, keeping value below 1000000000 and within int; a tenth
            // digit fails the number.
            if (digits >= 9)
                return false;
            value = value * 10 + (s[pos] - '0');
            ++digits;
            ++pos;
        }
        return digits > 0;
    }
    bool Char(char c)
    {
        SkipBlanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool AnyOf(std::string_view chars)
    {
        SkipBlanks();
        if (pos < s.size() && chars.find(s[pos]) != std::string_view::npos) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w)
    {
        SkipBlanks();
        // An empty word never matches.
        if (w.empty() || !StartsWithIC(s, pos, w))
            return false;
        pos += w.size();
        return true;
    }
};

// Uses Now, so a test clock also sets the year that parsing assumes.
int CurrentYear()
{
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

// Two-digit years fall in the hundred years starting at current - window. With current 2024 and
// window 50 the threshold is 1974, so "30" becomes 2030 and "80" becomes 1980. With a window of 0
// or less the current century is used, so "80" gives 2080. Three or more digits are kept as typed,
// so "024" is year 24.
int ExpandYear(int year, int digits, const TFormatSettings& fs)
{
    if (digits > 2)
        return year;
    const int current = CurrentYear();
    const int window = fs.TwoDigitYearCenturyWindow;
    if (window <= 0)
        return current / 100 * 100 + year;
    const int threshold = current - window;
    int y = threshold / 100 * 100 + year;
    if (y < threshold)
        y += 100;
    return y;
}

bool ScanDate(TScanner& sc, TDateTime& date, const TFormatSettings& fs)
{
    // The order of day, month and year is the short date format's.
    enum { DMY, MDY, YMD } order = DMY;
    // The first d, m or y letter of ShortDateFormat sets the order; with none, DMY remains.
    for (const char* p = fs.ShortDateFormat.c_str(); *p; ++p) {
        const char u = Upper(*p);
        if (u == 'D' || u == 'M' || u == 'Y') {
            order = u == 'D' ? DMY : (u == 'M' ? MDY : YMD);
            break;
        }
    }
    // Accepts the settings' separator as well as ".", "/" and "-", even mixed within one date.
    const std::string separators = std::string(1, fs.DateSeparator) + "./-";
    int n[3];
    int digits[3];
    if (!sc.Number(n[0], digits[0]) || !sc.AnyOf(separators) || !sc.Number(n[1], digits[1]))
        return false;
    int count = 2;
    {
        // A separator with no number after it is given back, so the date ends after two fields and
        // the separator is left for the caller.
        const std::size_t save = sc.pos;
        if (sc.AnyOf(separators)) {
            if (sc.Number(n[2], digits[2]))
                count = 3;
            else
                sc.pos = save;
        }
    }
    int y, m, d;
    // With two fields the year is the current one, and the YMD order reads them as month then day.
    if (count == 2) {
        y = CurrentYear();
        if (order == DMY) {
            d = n[0];
            m = n[1];
        } else {
            m = n[0];
            d = n[1];
        }
    } else if (order == DMY) {
        d = n[0];
        m = n[1];
        y = ExpandYear(n[2], digits[2], fs);
    } else if (order == MDY) {
        m = n[0];
        d = n[1];
        y = ExpandYear(n[2], digits[2], fs);
    } else {
        y = ExpandYear(n[0], digits[0], fs);
        m = n[1];
        d = n[2];
    }
    // Ranges are checked only here, so 31.02 or month 13 make the date fail.
    return TryEncodeDate(y, m, d, date);
}

// AM/PM: 0 none, 1 AM, 2 PM.
int ScanAmPm(TScanner& sc, const TFormatSettings& fs)
{
    // The settings' strings are tried before the literal AM and PM, all case-insensitively.
    if (!fs.TimeAMString.IsEmpty() && sc.Word(fs.TimeAMString.c_str()))
        return 1;
    if (!fs.TimePMString.IsEmpty() && sc.Word(fs.TimePMString.c_str()))
        return 2;
    if (sc.Word("AM"))
        return 1;
    if (sc.Word("PM"))
        return 2;
    return 0;
}

bool ScanTime(TScanner& sc, TDateTime& time, const TFormatSettings& fs)
{
    // The marker may come before the hour ("PM 5:30") or after the time, where it is looked for
    // again.
    int ampm = ScanAmPm(sc, fs);
    int h, n = 0, s = 0, ms = 0, digits;
    // Each Number call overwrites digits; only its last value, the fraction's, is used.
    if (!sc.Number(h, digits))
        return false;
    const std::string separators = std::string(1, fs.TimeSeparator) + ":";
    bool hasMinutes = false;
    if (sc.AnyOf(separators)) {
        if (!sc.Number(n, digits))
            return false;
        hasMinutes = true;
        if (sc.AnyOf(separators)) {
            if (!sc.Number(s, digits))
                return false;
            const std::size_t save = sc.pos;
            // After the seconds, a fraction may follow the settings' decimal separator, "." or
            // ",".
            if (sc.AnyOf(std::string(1, fs.DecimalSeparator) + ".,")) {
                int frac;
                if (!sc.Number(frac, digits)) {
                    sc.pos = save;
                } else {
                    // A fraction of the second: ".5" is 500 ms.
                    double v = frac;
                    // Scales to three digits: ".5" gives 500, and ".1234" gives 123.4 and so 123.
                    // Rounding is capped at 999, so ".9996" gives 999.
                    for (int k = digits; k < 3; ++k)
                        v *= 10;
                    for (int k = 3; k < digits; ++k)
                        v /= 10;
                    ms = static_cast<int>(std::min(std::nearbyint(v), 999.0));
                }
            }
        }
    }
    if (ampm == 0)
        ampm = ScanAmPm(sc, fs);
    // A bare hour needs a marker: "5 PM" parses, "5" alone does not.
    if (!hasMinutes && ampm == 0)
        return false;
    if (ampm != 0) {
        // 12-hour hours run 1..12: 12 AM becomes 0, 12 PM stays 12, and 5 PM becomes 17.
        if (h < 1 || h > 12)
            return false;
        h %= 12;
        if (ampm == 2)
            h += 12;
    }
    return TryEncodeTime(h, n, s, ms, time);
}

} // namespace

// value is written only on success. Trailing blanks are allowed, but any other leftover text
// fails.
bool TryStrToDate(const AnsiString& s, TDateTime& value, const TFormatSettings& fs)
{
    TScanner sc {s.str()};
    TDateTime d;
    if (!ScanDate(sc, d, fs) || !sc.AtEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs)
{
    TScanner sc {s.str()};
    TDateTime t;
    if (!ScanTime(sc, t, fs) || !sc.AtEnd())
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs)
{
    TScanner sc {s.str()};
    TDateTime d;
    // The date is tried first. "12:30" fails as a date unless ":" is the date separator, and is
    // then reparsed from the start as a time alone.
    if (ScanDate(sc, d, fs)) {
        if (sc.AtEnd()) {
            value = d;
            return true;
        }
        TDateTime t;
        if (ScanTime(sc, t, fs) && sc.AtEnd()) {
            // Combine keeps the time as the fraction's magnitude for dates before 30.12.1899.
            value = Combine(d, t);
            return true;
        }
        // Once a date has matched, leftover text that is not a complete time fails without
        // retrying the whole text as a time.
        return false;
    }
    return TryStrToTime(s, value, fs);
}

TDateTime StrToDate(const AnsiString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDate(s, v, fs))
        throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const AnsiString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToTime(s, v, fs))
        throw EConvertError("'" + s + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const AnsiString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v, fs))
        throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}
