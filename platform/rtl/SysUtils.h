#pragma once

// Text, number and file-name helpers of the run-time library, with the program's own format settings
// (decimal ",", no thousands separator, list ";", "dd.mm.yyyy", "hh:nn:ss"). Nothing here ever looks
// at the C, C++ or toolkit locale. Date and time functions live in DateUtils.h, included at the end.

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------------
// Format settings

// Fixed-capacity text for the format settings, so that the global settings need no start-up code.
// Longer texts are cut at the capacity.
class TSettingText {
public:
    static constexpr int Capacity = 47;

    constexpr TSettingText()
        : data_ {}
    {
    }
    constexpr TSettingText(const char* s)
        : data_ {}
    {
        for (int i = 0; s && s[i] && i < Capacity; ++i)
            data_[i] = s[i];
    }
    TSettingText(const AnsiString& s)
        : TSettingText(s.c_str())
    {
    }

    const char* c_str() const { return data_; }
    AnsiString ToString() const { return AnsiString(data_); }
    operator AnsiString() const { return AnsiString(data_); }
    bool IsEmpty() const { return data_[0] == '\0'; }

    friend bool operator==(const TSettingText& a, const TSettingText& b)
    {
        return std::string_view(a.data_) == std::string_view(b.data_);
    }
    friend bool operator==(const TSettingText& a, const char* b)
    {
        return std::string_view(a.data_) == (b ? b : "");
    }
    friend bool operator==(const TSettingText& a, const AnsiString& b)
    {
        return std::string_view(a.data_) == b.str();
    }

private:
    char data_[Capacity + 1];
};

struct TFormatSettings {
    char DecimalSeparator;
    char ThousandSeparator; // '\0': numbers are never grouped
    char ListSeparator;
    char DateSeparator; // what "/" in a date format writes
    char TimeSeparator; // what ":" in a date format writes
    TSettingText ShortDateFormat;
    TSettingText LongDateFormat;
    TSettingText ShortTimeFormat;
    TSettingText LongTimeFormat;
    TSettingText TimeAMString;
    TSettingText TimePMString;
    TSettingText CurrencyString;
    unsigned char CurrencyFormat; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    unsigned char
        NegCurrFormat; // 0 "($1)" 1 "-$1" 2 "$-1" 3 "$1-" 4 "(1$)" 5 "-1$" 6 "1-$" 7 "1$-" 8 "-1 $" ...
    unsigned char CurrencyDecimals;
    TSettingText ShortMonthNames[12];
    TSettingText LongMonthNames[12];
    TSettingText ShortDayNames[7]; // index 0 = Sunday
    TSettingText LongDayNames[7];
    // Two-digit years: 0 takes the current century; n > 0 takes the century that puts the year
    // within the n years before now.
    int TwoDigitYearCenturyWindow;
};

// The program's settings: English names, German-style separators. Returned by value so that a
// test or the shell can restore them.
TFormatSettings DefaultFormatSettings();

// The settings every conversion uses unless it is given others. Plain data: the shell may change
// fields (e.g. the month and day names for German) at run time.
extern TFormatSettings FormatSettings;

// Puts the program's own number and date formats into fs, whatever was set there before: decimal
// ",", no thousands separator, list ";", date "dd.mm.yyyy" with ".", short and long time "hh:nn:ss"
// with ":". The names of months and days, the long date and the currency stay as they are.
// The program calls it at start and again where the system's settings may have been applied since.
void FixProgramFormats(TFormatSettings& fs = FormatSettings);

// Whether the settings follow the system's regional settings; the program turns this off. Kept for
// the callers that set it; the settings never change by themselves either way.
extern bool UpdateFormatSettings;

// ---------------------------------------------------------------------------------------------------
// Format: "%[index:][-][0][width][.precision]type", types d i u x X s f e g n m p and "%%".
// An argument of the wrong kind, or too few arguments, raises EConvertError
// "Format '<fmt>' invalid or incompatible with argument".

class TFormatArg {
public:
    enum class Kind { Int, UInt, Double, String, Char, Pointer };

    TFormatArg(int v)
        : kind_(Kind::Int)
        , bits_(32)
    {
        i_ = v;
    }
    TFormatArg(short v)
        : kind_(Kind::Int)
        , bits_(32)
    {
        i_ = v;
    }
    TFormatArg(long v)
        : kind_(Kind::Int)
        , bits_(64)
    {
        i_ = v;
    }
    TFormatArg(long long v)
        : kind_(Kind::Int)
        , bits_(64)
    {
        i_ = v;
    }
    TFormatArg(unsigned v)
        : kind_(Kind::UInt)
        , bits_(32)
    {
        u_ = v;
    }
    TFormatArg(unsigned short v)
        : kind_(Kind::UInt)
        , bits_(32)
    {
        u_ = v;
    }
    TFormatArg(unsigned long v)
        : kind_(Kind::UInt)
        , bits_(64)
    {
        u_ = v;
    }
    TFormatArg(unsigned long long v)
        : kind_(Kind::UInt)
        , bits_(64)
    {
        u_ = v;
    }
    TFormatArg(double v)
        : kind_(Kind::Double)
    {
        d_ = v;
    }
    TFormatArg(float v)
        : kind_(Kind::Double)
    {
        d_ = v;
    }
    TFormatArg(long double v)
        : kind_(Kind::Double)
    {
        d_ = static_cast<double>(v);
    }
    TFormatArg(char v)
        : kind_(Kind::Char)
    {
        c_ = v;
    }
    TFormatArg(const char* v)
        : kind_(Kind::String)
        , s_(v ? v : "")
    {
    }
    TFormatArg(const AnsiString& v)
        : kind_(Kind::String)
        , s_(v.str())
    {
    }
    TFormatArg(const std::string& v)
        : kind_(Kind::String)
        , s_(v)
    {
    }
    TFormatArg(std::string_view v)
        : kind_(Kind::String)
        , s_(v)
    {
    }
    TFormatArg(const void* v)
        : kind_(Kind::Pointer)
    {
        p_ = v;
    }
    TFormatArg(std::nullptr_t)
        : kind_(Kind::Pointer)
    {
        p_ = nullptr;
    }
    // A flag has no number kind of its own here; say what is meant (e.g. int(flag) or BoolToStr).
    TFormatArg(bool) = delete;

    Kind kind() const { return kind_; }
    int bits() const { return bits_; }
    long long AsInt() const { return i_; }
    unsigned long long AsUInt() const { return u_; }
    double AsDouble() const { return d_; }
    char AsChar() const { return c_; }
    const void* AsPointer() const { return p_; }
    std::string_view AsString() const { return s_; }

private:
    Kind kind_;
    int bits_ = 64;
    union {
        long long i_;
        unsigned long long u_;
        double d_;
        char c_;
        const void* p_;
    };
    std::string_view s_;
};

AnsiString FormatArgs(const AnsiString& fmt, const TFormatArg* args, int count);

inline AnsiString FormatList(const AnsiString& fmt, std::initializer_list<TFormatArg> args)
{
    return FormatArgs(fmt, args.begin(), static_cast<int>(args.size()));
}

// One expression from the arguments to the text, so that a temporary made for an argument (a text
// converted to AnsiString) lives until the text is written.
template <typename... Args> AnsiString Format(const AnsiString& fmt, const Args&... args)
{
    return FormatList(fmt, {TFormatArg(args)...});
}

// ---------------------------------------------------------------------------------------------------
// Integers

AnsiString IntToStr(int value);
AnsiString IntToStr(unsigned value);
AnsiString IntToStr(long value);
AnsiString IntToStr(unsigned long value);
AnsiString IntToStr(long long value);
AnsiString IntToStr(unsigned long long value);

// Upper-case hex with at least `digits` digits; negative values as two's complement of their width.
AnsiString IntToHex(int value, int digits);
AnsiString IntToHex(unsigned value, int digits);
AnsiString IntToHex(long value, int digits);
AnsiString IntToHex(unsigned long value, int digits);
AnsiString IntToHex(long long value, int digits);
AnsiString IntToHex(unsigned long long value, int digits);

// Decimal with an optional sign, or hex after "$", "0x" or "0X"; blanks around the number are
// allowed. Out of range or any other text: EConvertError "'<text>' is not a valid integer value".
int StrToInt(const AnsiString& s);
int StrToIntDef(const AnsiString& s, int def);
bool TryStrToInt(const AnsiString& s, int& value);
long long StrToInt64(const AnsiString& s);
long long StrToInt64Def(const AnsiString& s, long long def);
bool TryStrToInt64(const AnsiString& s, long long& value);

// ---------------------------------------------------------------------------------------------------
// Floating point

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format, 15 significant digits: 21.35 -> "21,35", 1e20 -> "1E20", 1/86400 ->
// "1,15740740740741E-5", NaN -> "NAN", infinities -> "INF" / "-INF".
AnsiString FloatToStr(double value, const TFormatSettings& fs = FormatSettings);

// precision: significant digits (at most 18); digits: ffGeneral/ffExponent minimum exponent digits,
// ffFixed/ffNumber/ffCurrency decimals.
AnsiString FloatToStrF(
    double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs = FormatSettings);

// Picture formatting: "0" digit, "#" optional digit, "." decimal separator, "," grouping (the
// program has no thousands separator, so nothing is grouped), "E+0"/"E-0"/"e+0"/"e-0" exponent,
// '...' and "..." literal text, ";" sections positive;negative;zero. An empty picture gives the
// general format.
AnsiString FormatFloat(const AnsiString& picture, double value, const TFormatSettings& fs = FormatSettings);

// Accepts "," and "." as the decimal separator, an exponent, blanks around the number, "INF",
// "-INF" and "NAN". Otherwise EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const AnsiString& s, const TFormatSettings& fs = FormatSettings);
double StrToFloatDef(const AnsiString& s, double def, const TFormatSettings& fs = FormatSettings);
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& fs = FormatSettings);

// ---------------------------------------------------------------------------------------------------
// Arithmetic

// To the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN, infinities and
// values beyond the 64-bit range raise EInvalidOp.
long long Round(double value);
// Toward zero; NaN, infinities and out-of-range values raise EInvalidOp.
long long Trunc(double value);
// The nearest whole number, halves to even, as std::nearbyint gives it, without a call into the
// maths library, for loops that round every point. Only for values below 2^51 in size.
// Added to a value below 2^51 in size, 1.5 * 2^52 leaves a sum whose last place is 1: the addition
// itself rounds to a whole number, ties to even, and the subtraction is exact. Vector loops that
// round several values at once use it the same way.
constexpr double NearbyIntShift = 6755399441055744.0;
inline double NearbyIntSmall(double value)
{
    return (value + NearbyIntShift) - NearbyIntShift;
}
// Fraction part with the value's sign (Frac(-1.25) = -0.25).
double Frac(double value);
// Integer part toward zero, as a double.
double Int(double value);

// A simple deterministic generator: the same RandSeed gives the same sequence.
extern std::uint32_t RandSeed;
// 0 <= result < range (0 for range <= 0).
int Random(int range);
// 0 <= result < 1.
double Random();
// Seeds from the clock.
void Randomize();

// ---------------------------------------------------------------------------------------------------
// Strings (Windows-1252 letters for case)

AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
AnsiString AnsiUpperCase(const AnsiString& s);
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);

// Case-insensitive: <0, 0, >0.
int CompareText(const AnsiString& a, const AnsiString& b);
// Case-sensitive by bytes: <0, 0, >0.
int CompareStr(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b)
{
    return static_cast<TReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Replaces the first (or with rfReplaceAll every) occurrence of oldPattern; an empty pattern
// replaces nothing.
AnsiString StringReplace(
    const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern, TReplaceFlags flags);

// 'text' with inner quotes doubled.
AnsiString QuotedStr(const AnsiString& s);
AnsiString AnsiQuotedStr(const AnsiString& s, char quote);
// Removes the surrounding quotes and undoubles inner ones; text that does not start with the quote
// comes back unchanged.
AnsiString AnsiDequotedStr(const AnsiString& s, char quote);

AnsiString StringOfChar(char c, int count);
// 1-based position of sub in s, 0 when absent.
int Pos(const AnsiString& sub, const AnsiString& s);
// 1-based index of the last byte of s that is one of delimiters, 0 when none.
int LastDelimiter(const AnsiString& delimiters, const AnsiString& s);
AnsiString StrPas(const char* s);
// useBoolStrs: "True"/"False"; otherwise "-1"/"0".
AnsiString BoolToStr(bool value, bool useBoolStrs = false);
bool StrToBool(const AnsiString& s); // "True"/"False" (any case) or a number; else EConvertError

// ---------------------------------------------------------------------------------------------------
// File names and files. Names are split at "/" and at "\"; case is never changed. Names given to the
// file system are converted from Windows-1252 to UTF-8, names read from it back; characters outside
// Windows-1252 travel in the escaped form of AnsiString::FromUtf8Name, so no name is lost.

constexpr char PathDelim = '/';

AnsiString ExtractFileName(const AnsiString& path); // after the last delimiter
AnsiString ExtractFilePath(const AnsiString& path); // up to and with the last delimiter
AnsiString ExtractFileDir(const AnsiString& path); // without the last delimiter (unless it is the root)
AnsiString ExtractFileExt(const AnsiString& path); // from the last "." of the name on, e.g. ".csv"
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path);

// The file system's byte form of a name (UTF-8, "\" made "/"), and back. A name that does not come
// back as the same bytes (a "\" in it, bytes that are no UTF-8) cannot be carried: a file dialog
// refuses it.
std::string FileSystemName(const AnsiString& path);
AnsiString FromFileSystemName(std::string_view name);

bool FileExists(const AnsiString& path); // a file (not a folder)
// What tells one version of a file from another: its identity on its disk, its size and the time
// of its last change.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
// False when there is no such file (or it is a folder).
bool GetFileStamp(const AnsiString& path, TFileStamp& stamp);
bool DirectoryExists(const AnsiString& path);
bool DeleteFile(const AnsiString& path);
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);
bool ForceDirectories(const AnsiString& dir); // creates missing parents too
AnsiString GetCurrentDir();
bool SetCurrentDir(const AnsiString& dir);
// An absolute name: relative names are taken from the current folder; "." and ".." are resolved.
AnsiString ExpandFileName(const AnsiString& path);

#include "platform/rtl/DateUtils.h"
