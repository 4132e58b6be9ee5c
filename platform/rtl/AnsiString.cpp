/*
 * Implements the Windows-1252 byte string: Unicode, UTF-8 and UTF-16 conversion, 1-based indexing
 * and editing, case mapping, trimming and case-insensitive comparison. Bytes 0x80..0x9F map
 * through a table, and every other byte maps to the equal code point. FromUtf8Name stores a
 * character the code page cannot hold as byte 0x81 followed by four hex digits of one UTF-16 unit.
 * A supplementary character therefore takes two escapes. ToUtf8, ToUtf16 and ToQString decode
 * these through ForEachCodePoint, so such names survive a round trip.
 */
#include "platform/rtl/AnsiString.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <ostream>

namespace {

// Code points of 0x80..0x9F; the five unassigned bytes keep their C1 control code points so that
// every byte survives a round trip.
constexpr char16_t kHighTable[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Maps ASCII letters and bytes 0xE0..0xFE (except 0xF7) down by 0x20. Four further pairs are
// listed explicitly, and every other byte is unchanged.
unsigned char UpperByte(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    switch (c) {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return c;
    }
}

// The exact inverse of UpperByte over the same pairs.
unsigned char LowerByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool IsBlank(char c)
{
    // Every control byte and NUL counts as blank. Bytes of 0x80 and above do not, thanks to the
    // unsigned cast.
    return static_cast<unsigned char>(c) <= ' ';
}

// The escape of a file-name character outside Windows-1252 (see FromUtf8Name).
constexpr unsigned char NameEscape = 0x81;
// The marker byte plus four hex digits.
constexpr int NameEscapeLength = 5;

// Accepts both letter cases, though AppendEscape writes only upper case.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The code unit of an escape at data[i], or -1 when no escape starts there.
int EscapedUnit(const std::string& data, std::size_t i)
{
    // Four more bytes must follow the marker. The subtraction cannot wrap because the caller keeps
    // i below size.
    if (static_cast<unsigned char>(data[i]) != NameEscape || data.size() - i < NameEscapeLength)
        return -1;
    int unit = 0;
    // For example, 0x81 followed by "1234" yields unit 0x1234. Any non-hex digit rejects the whole
    // escape.
    for (std::size_t k = 1; k < NameEscapeLength; ++k) {
        const int d = HexValue(data[i + k]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// Writes the digits most significant first, so unit 0x1234 becomes 0x81 '1' '2' '3' '4'.
void AppendEscape(std::string& out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += static_cast<char>(NameEscape);
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

bool IsHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Calls emit(code point) for each character of the text: a byte by the code page, an escape by its
// code unit, an escaped surrogate pair as one character; a lone surrogate as U+FFFD.
template <typename Emit> void ForEachCodePoint(const std::string& data, Emit emit)
{
    // A 0x81 byte that starts no valid escape is emitted as an ordinary byte.
    for (std::size_t i = 0; i < data.size();) {
        const int unit = EscapedUnit(data, i);
        if (unit < 0) {
            emit(Cp1252ToUnicode(static_cast<unsigned char>(data[i])));
            ++i;
            continue;
        }
        i += NameEscapeLength;
        // Escaped units D83D and DE00 combine into 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (IsHighSurrogate(unit) && i < data.size()) {
            const int low = EscapedUnit(data, i);
            if (IsLowSurrogate(low)) {
                emit(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
                i += NameEscapeLength;
                continue;
            }
        }
        // When a high surrogate is not followed by a low one, the next escape is read afresh on
        // the following pass.
        emit(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? char32_t(0xFFFD) : static_cast<char32_t>(unit));
    }
}

// Reads one UTF-8 character at utf8[i]: its code point and length, or length 0 when the bytes are
// no UTF-8 character.
char32_t ReadUtf8(std::string_view utf8, std::size_t i, int& length)
{
    // The lead byte fixes how many continuation bytes follow. Each continuation byte must have the
    // form 10xxxxxx, and a sequence cut off by the end of the text gives length 0.
    const unsigned char c = utf8[i];
    char32_t cp;
    int extra;
    if (c < 0x80) {
        length = 1;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        length = 0;
        return 0;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    length = extra + 1;
    return cp;
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kHighTable[c - 0x80];
    return c;
}

// Searches the 32 table entries linearly. Because unassigned bytes keep their C1 code points,
// those five round-trip, while the other code points from 0x80 to 0x9F become '?'.
unsigned char UnicodeToCp1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

namespace {

// Walks UTF-8 text: each code point goes to put, which appends its bytes; a malformed byte
// becomes '?'.
template <typename Put> std::string FromUtf8With(std::string_view utf8, Put put)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        int length = 0;
        const char32_t cp = ReadUtf8(utf8, i, length);
        // Only one byte is skipped on an error, so each remaining byte of a broken sequence is
        // judged again, usually as another '?'.
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        put(out, cp);
    }
    return out;
}

} // namespace

AnsiString AnsiString::FromUtf8(std::string_view utf8)
{
    return AnsiString(FromUtf8With(
        utf8, [](std::string& out, char32_t cp) { out += static_cast<char>(UnicodeToCp1252(cp)); }));
}

AnsiString AnsiString::FromUtf8Name(std::string_view utf8)
{
    return AnsiString(FromUtf8With(utf8, [](std::string& out, char32_t cp) {
        const unsigned char byte = UnicodeToCp1252(cp);
        // The byte is kept unless it is the '?' fallback for another character or the escape
        // marker itself. A literal U+0081 is therefore escaped as 0081 rather than read back as an
        // escape.
        if ((byte != '?' || cp == U'?') && byte != NameEscape) {
            out += static_cast<char>(byte);
        } else if (cp > 0xFFFF) {
            AppendEscape(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            AppendEscape(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            AppendEscape(out, static_cast<char16_t>(cp));
        }
    }));
}

std::string AnsiString::ToUtf8() const
{
    std::string out;
    out.reserve(data_.size());
    ForEachCodePoint(data_, [&out](char32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    });
    return out;
}

std::u16string AnsiString::ToUtf16() const
{
    std::u16string out;
    out.reserve(data_.size());
    ForEachCodePoint(data_, [&out](char32_t cp) {
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    });
    return out;
}

void AnsiString::SetLength(int n)
{
    // Negative lengths become 0, and growing the string pads it with NUL bytes.
    data_.resize(static_cast<std::size_t>(std::max(n, 0)));
}

char& AnsiString::operator[](int i)
{
    // Indexes are 1-based, and anything outside 1..Length throws ERangeError.
    if (i < 1 || i > Length())
        throw ERangeError("String index out of range");
    return data_[static_cast<std::size_t>(i - 1)];
}

char AnsiString::operator[](int i) const
{
    if (i < 1 || i > Length())
        throw ERangeError("String index out of range");
    return data_[static_cast<std::size_t>(i - 1)];
}

int AnsiString::Pos(const AnsiString& sub) const
{
    // An empty needle reports 0, the same as not found. Matches are reported 1-based.
    if (sub.data_.empty())
        return 0;
    const auto p = data_.find(sub.data_);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString AnsiString::SubString(int start, int count) const
{
    // In 64 bits: a start before the text shortens the count, and neither may wrap around.
    long long first = start;
    long long n = count;
    if (first < 1) {
        // With start -1 and count 5, n becomes 3 and first becomes 1, giving the first three
        // bytes.
        n += first - 1;
        first = 1;
    }
    if (n <= 0 || first > Length())
        return AnsiString();
    // substr clamps a count that runs past the end.
    return AnsiString(data_.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(n)));
}

AnsiString& AnsiString::Insert(const AnsiString& s, int index)
{
    // An index below 1 inserts at the front, and one past the end appends.
    index = std::clamp(index, 1, Length() + 1);
    data_.insert(static_cast<std::size_t>(index - 1), s.data_);
    return *this;
}

AnsiString& AnsiString::Delete(int index, int count)
{
    if (index < 1 || index > Length() || count <= 0)
        return *this;
    // erase clamps a count that runs past the end, so the tail is deleted.
    data_.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    return *this;
}

AnsiString AnsiString::UpperCase() const
{
    std::string r = data_;
    for (char& c : r)
        c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    return AnsiString(std::move(r));
}

AnsiString AnsiString::LowerCase() const
{
    std::string r = data_;
    for (char& c : r)
        c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    return AnsiString(std::move(r));
}

AnsiString AnsiString::Trim() const
{
    return TrimLeft().TrimRight();
}

AnsiString AnsiString::TrimLeft() const
{
    std::size_t i = 0;
    while (i < data_.size() && IsBlank(data_[i]))
        ++i;
    return AnsiString(data_.substr(i));
}

AnsiString AnsiString::TrimRight() const
{
    std::size_t n = data_.size();
    while (n > 0 && IsBlank(data_[n - 1]))
        --n;
    return AnsiString(data_.substr(0, n));
}

// Bytes are compared unsigned after LowerByte, and on a common prefix the shorter string sorts
// first. For example, "abc" against "ABD" gives -1.
int AnsiString::CompareIC(const AnsiString& other) const
{
    const std::size_t n = std::min(data_.size(), other.data_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int a = LowerByte(static_cast<unsigned char>(data_[i]));
        const int b = LowerByte(static_cast<unsigned char>(other.data_[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (data_.size() == other.data_.size())
        return 0;
    return data_.size() < other.data_.size() ? -1 : 1;
}

std::ostream& operator<<(std::ostream& os, const AnsiString& s)
{
    // Escaped name characters are written as their real UTF-8 characters.
    return os << s.ToUtf8();
}

void Abort()
{
    throw EAbort();
}
