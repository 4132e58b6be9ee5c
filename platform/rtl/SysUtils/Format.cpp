// Integers to text and Format: the rtl's formatting of numbers by a format string.

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------------
// Integers to text

namespace {

// 32 bytes hold any 64-bit integer with its sign. to_chars writes no terminator, so the length
// comes from r.ptr.
template <typename T> AnsiString DecimalText(T v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

// to_chars writes lower-case hex, which is raised by 32 to upper case. Zeros then fill the text up
// to digits, at most 64. Example: 255 with 4 digits gives "ff", then "FF", then "00FF".
AnsiString HexText(unsigned long long v, int digits)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string s(buf, static_cast<std::size_t>(r.ptr - buf));
    for (char& c : s)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 32);
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<std::size_t>(std::min(digits, 64)) - s.size(), '0');
    return AnsiString(std::move(s));
}

} // namespace

AnsiString IntToStr(int value)
{
    return DecimalText(value);
}
AnsiString IntToStr(unsigned value)
{
    return DecimalText(value);
}
AnsiString IntToStr(long value)
{
    return DecimalText(value);
}
AnsiString IntToStr(unsigned long value)
{
    return DecimalText(value);
}
AnsiString IntToStr(long long value)
{
    return DecimalText(value);
}
AnsiString IntToStr(unsigned long long value)
{
    return DecimalText(value);
}

AnsiString IntToHex(int value, int digits)
{
    // Going through uint32 keeps the width of int: -1 gives "FFFFFFFF", not sixteen F's.
    return HexText(static_cast<std::uint32_t>(value), digits);
}
AnsiString IntToHex(unsigned value, int digits)
{
    return HexText(value, digits);
}
AnsiString IntToHex(long value, int digits)
{
    // Through unsigned long the pattern has the width of long on this platform.
    return HexText(static_cast<unsigned long>(value), digits);
}
AnsiString IntToHex(unsigned long value, int digits)
{
    return HexText(value, digits);
}
AnsiString IntToHex(long long value, int digits)
{
    return HexText(static_cast<unsigned long long>(value), digits);
}
AnsiString IntToHex(unsigned long long value, int digits)
{
    return HexText(value, digits);
}

// The AnsiString conversions follow the same rules.
AnsiString::AnsiString(int v)
    : data_(IntToStr(v).str())
{
}
AnsiString::AnsiString(unsigned v)
    : data_(IntToStr(v).str())
{
}
AnsiString::AnsiString(long v)
    : data_(IntToStr(v).str())
{
}
AnsiString::AnsiString(long long v)
    : data_(IntToStr(v).str())
{
}
AnsiString::AnsiString(double v)
    : data_(FloatToStr(v).str())
{
}
int AnsiString::ToInt() const
{
    return StrToInt(*this);
}
int AnsiString::ToIntDef(int def) const
{
    return StrToIntDef(*this, def);
}
double AnsiString::ToDouble() const
{
    return StrToFloat(*this);
}

// ---------------------------------------------------------------------------------------------------
// Format

namespace {

[[noreturn]] void FormatError(const AnsiString& fmt)
{
    // The message carries the whole format text, not only the directive that failed.
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

// Width is only a minimum: longer text is never cut. Left alignment wins over zero fill. Zeros go
// after a sign, so "-42" at width 6 becomes "-00042".
std::string Pad(std::string s, int width, bool left, bool zeros)
{
    if (static_cast<int>(s.size()) >= width)
        return s;
    const std::size_t fill = static_cast<std::size_t>(width) - s.size();
    if (left)
        return s + std::string(fill, ' ');
    if (zeros) {
        const std::size_t at = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
        s.insert(at, fill, '0');
        return s;
    }
    return std::string(fill, ' ') + s;
}

// For integers precision is a minimum count of digits, filled before the sign is added. 7 with
// precision 3 gives "007"; -7 gives "-007".
std::string MinDigits(std::string digits, int precision, bool negative)
{
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

} // namespace

// The format is read left to right and plain text is copied as it is. next is the index of the
// argument the next directive takes; every directive reads its argument only after its own type
// letter has been parsed.
AnsiString FormatArgs(const AnsiString& fmt, const TFormatArg* args, int count)
{
    const std::string& f = fmt.str();
    std::string out;
    int next = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        // A "%" at the very end is an error.
        if (i >= f.size())
            FormatError(fmt);
        if (f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Values stop at 100000, so a long row of digits cannot overflow int. The result says
        // whether any digit was read.
        auto readNumber = [&](int& value) {
            bool any = false;
            value = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                value = std::min(value * 10 + (f[i] - '0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        // "%<index>:" picks the argument; the next directive goes on from there.
        {
            // In "%1:s %s" the first directive takes argument 1 and the second takes argument 2.
            // Digits that are not followed by ":" are the width instead, so the position is
            // restored for them.
            const std::size_t save = i;
            int index;
            if (readNumber(index) && i < f.size() && f[i] == ':') {
                next = index;
                ++i;
            } else {
                i = save;
            }
        }
        bool left = false;
        bool zeros = false;
        if (i < f.size() && f[i] == '-') {
            left = true;
            ++i;
        }
        // Only one "0" is read as a flag: in "%05d" it sets zero fill and then 5 is the width.
        if (i < f.size() && f[i] == '0') {
            zeros = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < f.size() && f[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= f.size())
            FormatError(fmt);
        // Type letters are made lower case, so "%X" acts like "%x". Hex digits always come out
        // upper case.
        char type = static_cast<char>(f[i] >= 'A' && f[i] <= 'Z' ? f[i] + 32 : f[i]);
        if (type == 'i')
            type = 'd';
        ++i;
        // Too few arguments for the directives found so far raises the same error as a wrong kind.
        if (next >= count)
            FormatError(fmt);
        const TFormatArg& a = args[next++];
        std::string text;
        bool numeric = true;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (a.kind() != TFormatArg::Kind::Int && a.kind() != TFormatArg::Kind::UInt)
                FormatError(fmt);
            unsigned long long magnitude;
            bool negative = false;
            if (a.kind() == TFormatArg::Kind::UInt) {
                magnitude = a.AsUInt();
            } else if (type == 'd') {
                negative = a.AsInt() < 0;
                magnitude = negative ? 0ull - static_cast<unsigned long long>(a.AsInt())
                                     : static_cast<unsigned long long>(a.AsInt());
            } else {
                // Unsigned and hex show the bit pattern of the argument's width.
                magnitude = a.bits() == 32 ? static_cast<std::uint32_t>(a.AsInt())
                                           : static_cast<unsigned long long>(a.AsInt());
            }
            const std::string digits
                = type == 'x' ? HexText(magnitude, 0).str() : DecimalText(magnitude).str();
            text = MinDigits(digits, precision, negative);
            break;
        }
        case 'f':
        case 'e':
        case 'g':
        case 'n':
        case 'm': {
            if (a.kind() != TFormatArg::Kind::Double)
                FormatError(fmt);
            const double v = a.AsDouble();
            switch (type) {
            // "%f" and "%n" default to 2 decimals. "%m" takes its decimals from the global
            // FormatSettings, not from a passed set. "%e" and "%g" treat precision as significant
            // digits (15 by default) and pass 3 as the minimum count of exponent digits.
            case 'f': text = FloatToStrF(v, ffFixed, 15, precision < 0 ? 2 : precision).str(); break;
            case 'n': text = FloatToStrF(v, ffNumber, 15, precision < 0 ? 2 : precision).str(); break;
            case 'm':
                text = FloatToStrF(
                    v, ffCurrency, 15, precision < 0 ? FormatSettings.CurrencyDecimals : precision)
                           .str();
                break;
            case 'e': text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3).str(); break;
            default: text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3).str(); break;
            }
            break;
        }
        case 's': {
            numeric = false;
            if (a.kind() == TFormatArg::Kind::String)
                text = std::string(a.AsString());
            else if (a.kind() == TFormatArg::Kind::Char)
                text = std::string(1, a.AsChar());
            else
                FormatError(fmt);
            // Precision cuts a string: "%.3s" of "abcdef" gives "abc". A single char is also
            // accepted for "s".
            if (precision >= 0 && static_cast<int>(text.size()) > precision)
                text.resize(static_cast<std::size_t>(precision));
            break;
        }
        case 'p': {
            if (a.kind() != TFormatArg::Kind::Pointer)
                FormatError(fmt);
            // A pointer always shows two hex digits per byte of its width, with leading zeros: 16
            // digits for 8-byte pointers.
            text = HexText(reinterpret_cast<std::uintptr_t>(a.AsPointer()), 2 * sizeof(void*)).str();
            break;
        }
        default: FormatError(fmt);
        }
        // Zero fill applies only to numbers; strings are padded with blanks even under "%05s".
        out += Pad(std::move(text), width, left, zeros && numeric);
    }
    return AnsiString(std::move(out));
}
