#pragma once

// Dates and times: TDateTime counts days since 30.12.1899 00:00; the fraction is the time of day.
// Before that day the integer part is still the day and the fraction's magnitude the time
// (-1.25 is 29.12.1899 06:00).

#include "platform/rtl/SysUtils.h"

#include <chrono>
#include <functional>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerSec = 1000;
constexpr int MSecsPerDay = SecsPerDay * MSecsPerSec;
constexpr double OneHour = 1.0 / HoursPerDay;
constexpr double OneMinute = 1.0 / MinsPerDay;
constexpr double OneSecond = 1.0 / SecsPerDay;
constexpr double OneMillisecond = 1.0 / MSecsPerDay;

// Year 1..9999, month 1..12, day within the month; else EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Hour 0..23, minute and second 0..59, millisecond 0..999; else EConvertError
// "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(
    TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec, unsigned short& msec);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
// The same day `months` months later (earlier when negative), moved back to the month's last day
// where needed; the time of day is kept.
TDateTime IncMonth(TDateTime date, int months = 1);
TDateTime DateOf(TDateTime dt); // the day, time 00:00
TDateTime TimeOf(TDateTime dt); // the time of day only

// The clock: local time. Tests put their own clock in; nullptr restores the real one.
using TClockFunction = std::function<TDateTime()>;
void SetClockForTesting(TClockFunction clock);
TDateTime Now();
TDateTime Date();
TDateTime Time();

// The time that has passed, in days since a moment of no meaning: setting the clock, a time sync or
// the change to or from summer time never moves it, and the time the machine spends asleep counts,
// so the difference of two readings is what has really passed between them. Tests put their own in
// as for Now(); nullptr restores the real one.
void SetElapsedClockForTesting(TClockFunction clock);
double ElapsedDays();

// Reads one of the system's clocks by its id (CLOCK_BOOTTIME, CLOCK_MONOTONIC, ...) since its own
// start. Tests put their own in to stand for the system below ElapsedDays() (a night asleep in a
// moment); nullptr restores the real one. A clock put in with SetElapsedClockForTesting comes first.
using TSystemClockReader = std::function<std::chrono::nanoseconds(int clockId)>;
void SetSystemClockReaderForTesting(TSystemClockReader reader);

// Format letters (case-insensitive): c (short date + long time), d dd ddd dddd ddddd (short date)
// dddddd (long date), m mm mmm mmmm (minutes right after h/hh), yy yyyy, h hh, n nn, s ss, z zzz,
// t (short time), tt (long time), am/pm a/p ampm (12-hour clock), "/" date separator, ":" time
// separator, '...' and "..." literal text. An empty format is "c".
AnsiString FormatDateTime(const AnsiString& format, TDateTime dt, const TFormatSettings& fs = FormatSettings);
AnsiString DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings); // short date
AnsiString TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings); // long time
// Short date, and long time unless the time is 00:00:00.
AnsiString DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings);

// Dates in the order of the short date format, fields split by the date separator (or "/", "-",
// "."); a missing year is this year; two-digit years follow TwoDigitYearCenturyWindow. Times as
// h:n[:s[.z]] with optional AM/PM. Bad text raises EConvertError "'<text>' is not a valid date",
// "... valid time", "... valid date and time".
TDateTime StrToDate(const AnsiString& s, const TFormatSettings& fs = FormatSettings);
TDateTime StrToTime(const AnsiString& s, const TFormatSettings& fs = FormatSettings);
TDateTime StrToDateTime(const AnsiString& s, const TFormatSettings& fs = FormatSettings);
bool TryStrToDate(const AnsiString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
bool TryStrToTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
bool TryStrToDateTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
