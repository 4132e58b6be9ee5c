#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Format settings

namespace {

constexpr TFormatSettings kDefaultSettings = {
    ',', // DecimalSeparator
    '\0', // ThousandSeparator
    ';', // ListSeparator
    '.', // DateSeparator
    ':', // TimeSeparator
    "dd.mm.yyyy", // ShortDateFormat
    "dddd, d. mmmm yyyy", // LongDateFormat
    "hh:nn", // ShortTimeFormat
    "hh:nn:ss", // LongTimeFormat
    "AM",
    "PM",
    "\x80", // the euro sign in Windows-1252
    3, // "1 EUR"
    8, // "-1 EUR"
    2,
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
        "November", "December"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    50,
};

} // namespace

constinit TFormatSettings FormatSettings = kDefaultSettings;
constinit bool UpdateFormatSettings = true;

TFormatSettings DefaultFormatSettings()
{
    return kDefaultSettings;
}

// ---------------------------------------------------------------------------------------------------
// Decimal digits of a double

namespace {

// value = 0.d1d2d3... x 10^exponent; digits has no leading or trailing zeros and is empty for zero.
struct TDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

void RoundDigits(TDecimal& d, int keep);

// The value with `precision` significant digits. Like the toolkit's text conversion this rounds
// twice: the binary value to 18 digits, then those decimal digits half away from zero. So 2.345
// (binary 2.34499999999999997...) shows as 2.35 with two decimals, and an exact 1234.5 as 1235.
TDecimal ToDecimal(double value, int precision)
{
    TDecimal d;
    d.negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0)
        return d;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exp10 = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
    // The 18 digits end in a bare "5" right behind the kept ones: that "5" may be a carry of the
    // 18-digit rounding (46199.57970264294999... shows as ...4295), and rounding it up again would
    // round the value twice. The exact digits decide; a true half still rounds away from zero.
    if (precision < 18 && static_cast<int>(d.digits.size()) == precision + 1 && d.digits.back() == '5') {
        std::string exact(800, '\0');
        const auto x = std::to_chars(exact.data(), exact.data() + exact.size(), a,
            std::chars_format::scientific, static_cast<int>(exact.size()) - 16);
        const std::string_view all(
            exact.data(), x.ec == std::errc() ? static_cast<std::size_t>(x.ptr - exact.data()) : 0);
        const auto ex = all.find('e');
        int exactExp = 0;
        if (ex != std::string_view::npos
            && std::from_chars(
                   all.data() + ex + (all[ex + 1] == '+' ? 2 : 1), all.data() + all.size(), exactExp)
                    .ec
                == std::errc()) {
            d.digits.clear();
            for (std::size_t i = 0; i < ex; ++i)
                if (all[i] != '.')
                    d.digits += all[i];
            while (!d.digits.empty() && d.digits.back() == '0')
                d.digits.pop_back();
            d.exponent = exactExp + 1;
        }
    }
    RoundDigits(d, precision);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void RoundDigits(TDecimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

char DigitAt(const TDecimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                   : '0';
}

std::string ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    std::string s = std::to_string(std::abs(exponent));
    if (static_cast<int>(s.size()) < minDigits)
        s.insert(0, static_cast<std::size_t>(minDigits) - s.size(), '0');
    if (exponent < 0)
        s.insert(0, 1, '-');
    else if (alwaysSign)
        s.insert(0, 1, '+');
    return s;
}

// Integer digits (at least "0") of an already rounded decimal, grouped when a separator is given.
std::string IntegerDigits(const TDecimal& d, char thousandSeparator)
{
    std::string s;
    for (int i = 0; i < d.exponent; ++i)
        s += DigitAt(d, i);
    if (s.empty())
        s = "0";
    if (thousandSeparator != '\0')
        for (int pos = static_cast<int>(s.size()) - 3; pos > 0; pos -= 3)
            s.insert(static_cast<std::size_t>(pos), 1, thousandSeparator);
    return s;
}

std::string FractionDigits(const TDecimal& d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += DigitAt(d, d.exponent + i);
    return s;
}

std::string GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& fs)
{
    if (d.digits.empty())
        return "0";
    std::string s = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        s += d.digits[0];
        if (n > 1) {
            s += fs.DecimalSeparator;
            s += d.digits.substr(1);
        }
        s += 'E';
        s += ExponentText(d.exponent - 1, false, expDigits);
        return s;
    }
    s += IntegerDigits(d, '\0');
    if (n > d.exponent) {
        s += fs.DecimalSeparator;
        s += FractionDigits(d, n - d.exponent);
    }
    return s;
}

std::string ExponentFormText(const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs)
{
    std::string s = d.negative && !d.digits.empty() ? "-" : "";
    s += DigitAt(d, 0);
    if (precision > 1) {
        s += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            s += DigitAt(d, i);
    }
    s += 'E';
    s += ExponentText(d.digits.empty() ? 0 : d.exponent - 1, true, expDigits);
    return s;
}

std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& fs)
{
    static constexpr const char* kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr const char* kNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char* pattern = negative ? kNegative[fs.NegCurrFormat % 16] : kPositive[fs.CurrencyFormat % 4];
    std::string s;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            s += fs.CurrencyString.c_str();
        else if (*p == '1')
            s += number;
        else
            s += *p;
    }
    return s;
}

const char* SpecialText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return nullptr;
}

} // namespace

AnsiString FloatToStrF(
    double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    if (const char* special = SpecialText(value))
        return special;
    precision = std::clamp(precision, 1, 18);
    TDecimal d = ToDecimal(value, precision);
    switch (format) {
    case ffGeneral: return GeneralText(d, precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: return ExponentFormText(d, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        // More integer digits than the precision can carry: the general form shows what is known.
        if (d.exponent > precision)
            return GeneralText(d, precision, 0, fs);
        digits = std::clamp(digits, 0, 18);
        RoundDigits(d, d.exponent + digits);
        std::string s = IntegerDigits(d, format == ffFixed ? '\0' : fs.ThousandSeparator);
        if (digits > 0) {
            s += fs.DecimalSeparator;
            s += FractionDigits(d, digits);
        }
        const bool negative = d.negative && !d.digits.empty();
        if (format == ffCurrency)
            return CurrencyText(s, negative, fs);
        return negative ? "-" + s : s;
    }
    }
    return GeneralText(d, precision, 0, fs);
}

AnsiString FloatToStr(double value, const TFormatSettings& fs)
{
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

// ---------------------------------------------------------------------------------------------------
// FormatFloat

namespace {

struct TPictureItem {
    enum Kind { Digit, Point, Literal, Exponent };
    explicit TPictureItem(Kind k, std::string t = std::string())
        : kind(k)
        , text(std::move(t))
    {
    }
    Kind kind;
    char placeholder = 0; // '0' or '#'
    std::string text; // literal text; for Exponent the letter
    bool expAlwaysSign = false;
    int expMinDigits = 0;
};

struct TPicture {
    std::vector<TPictureItem> items;
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int minInt = 0;
    int minFrac = 0;
    bool grouping = false;
    bool scientific = false;
};

// Splits a picture at ";" outside quoted text.
std::vector<std::string> PictureSections(std::string_view picture)
{
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : picture) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

TPicture ParsePicture(std::string_view s)
{
    TPicture p;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '0' || c == '#') {
            TPictureItem item(TPictureItem::Digit);
            item.placeholder = c;
            if (afterPoint) {
                ++p.fracPlaceholders;
                if (c == '0')
                    p.minFrac = p.fracPlaceholders;
            } else {
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
            p.items.push_back(item);
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            p.items.emplace_back(TPictureItem::Point);
        } else if (c == ',') {
            p.grouping = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')
            && !p.scientific) {
            TPictureItem item(TPictureItem::Exponent);
            item.text = std::string(1, c);
            item.expAlwaysSign = s[i + 1] == '+';
            i += 2;
            while (i < s.size() && (s[i] == '0' || s[i] == '#')) {
                if (s[i] == '0')
                    ++item.expMinDigits;
                ++i;
            }
            --i;
            p.scientific = true;
            p.items.push_back(item);
        } else if (c == '\'' || c == '"') {
            const auto end = s.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            p.items.emplace_back(TPictureItem::Literal, std::string(s.substr(i + 1, stop - i - 1)));
            i = stop;
        } else {
            p.items.emplace_back(TPictureItem::Literal, std::string(1, c));
        }
    }
    p.minInt = firstIntZero < 0 ? 0 : p.intPlaceholders - firstIntZero;
    return p;
}

// The digits the picture will show; empty digits mean the value shows as zero.
TDecimal PictureDigits(const TPicture& p, double value)
{
    TDecimal d = ToDecimal(value, 15);
    if (p.scientific) {
        RoundDigits(d, std::max(p.intPlaceholders + p.fracPlaceholders, 1));
    } else {
        RoundDigits(d, d.exponent + p.fracPlaceholders);
    }
    return d;
}

std::string ApplyPicture(const TPicture& p, const TDecimal& d, bool withSign, const TFormatSettings& fs)
{
    std::string intDigits;
    std::string fracDigits;
    int exponent = 0;
    if (p.scientific) {
        exponent = d.digits.empty() ? 0 : d.exponent - p.intPlaceholders;
        for (int i = 0; i < p.intPlaceholders; ++i)
            intDigits += DigitAt(d, i);
        // Leading zeros of the mantissa beyond the required ones are dropped, as in the fixed form.
        std::size_t lead = 0;
        while (lead < intDigits.size() && intDigits[lead] == '0'
            && static_cast<int>(intDigits.size() - lead) > p.minInt)
            ++lead;
        intDigits.erase(0, lead);
        for (int i = 0; i < p.fracPlaceholders; ++i)
            fracDigits += DigitAt(d, p.intPlaceholders + i);
    } else {
        for (int i = 0; i < d.exponent; ++i)
            intDigits += DigitAt(d, i);
        for (int i = 0; i < p.fracPlaceholders; ++i)
            fracDigits += DigitAt(d, d.exponent + i);
    }
    if (static_cast<int>(intDigits.size()) < p.minInt)
        intDigits.insert(0, static_cast<std::size_t>(p.minInt) - intDigits.size(), '0');
    while (static_cast<int>(fracDigits.size()) > p.minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();
    const bool group = p.grouping && fs.ThousandSeparator != '\0';
    if (group)
        for (int pos = static_cast<int>(intDigits.size()) - 3; pos > 0; pos -= 3)
            intDigits.insert(static_cast<std::size_t>(pos), 1, fs.ThousandSeparator);

    std::string out = withSign ? "-" : "";
    int intSeen = 0;
    int fracSeen = 0;
    bool intWritten = false;
    // Integer digits that have no placeholder of their own go out with the first one (or, without
    // integer placeholders, just before the decimal point).
    const int intCount = static_cast<int>(intDigits.size());
    auto flushIntegers = [&]() {
        if (!intWritten) {
            out += intDigits;
            intWritten = true;
        }
    };
    for (const TPictureItem& item : p.items) {
        switch (item.kind) {
        case TPictureItem::Digit:
            if (intSeen < p.intPlaceholders) {
                if (group) {
                    flushIntegers();
                } else {
                    const int fromRight = p.intPlaceholders - 1 - intSeen;
                    if (intSeen == 0 && intCount > p.intPlaceholders) {
                        out += intDigits.substr(
                            0, static_cast<std::size_t>(intCount - p.intPlaceholders + 1));
                    } else if (fromRight < intCount) {
                        out += intDigits[static_cast<std::size_t>(intCount - 1 - fromRight)];
                    }
                    intWritten = true;
                }
                ++intSeen;
            } else {
                if (fracSeen < static_cast<int>(fracDigits.size()))
                    out += fracDigits[static_cast<std::size_t>(fracSeen)];
                ++fracSeen;
            }
            break;
        case TPictureItem::Point:
            if (p.intPlaceholders == 0)
                flushIntegers();
            if (!fracDigits.empty())
                out += fs.DecimalSeparator;
            break;
        case TPictureItem::Exponent:
            flushIntegers();
            out += item.text;
            out += ExponentText(exponent, item.expAlwaysSign, item.expMinDigits);
            break;
        case TPictureItem::Literal: out += item.text; break;
        }
    }
    if (p.intPlaceholders + p.fracPlaceholders > 0 && p.intPlaceholders == 0)
        flushIntegers();
    return out;
}

} // namespace

namespace {

// The sections of the last picture and each one parsed, per thread: a chart formats every mark and
// label of a redraw with the same picture.
struct TParsedPicture {
    std::string picture;
    std::vector<std::string> sections;
    std::vector<TPicture> parsed;
};

const TParsedPicture& ParsedPicture(const std::string& picture)
{
    thread_local TParsedPicture last;
    if (last.parsed.empty() || last.picture != picture) {
        last.parsed.clear();
        last.picture = picture;
        last.sections = PictureSections(picture);
        for (const std::string& section : last.sections)
            last.parsed.push_back(ParsePicture(section));
    }
    return last;
}

} // namespace

AnsiString FormatFloat(const AnsiString& picture, double value, const TFormatSettings& fs)
{
    if (const char* special = SpecialText(value))
        return special;
    if (picture.IsEmpty())
        return FloatToStr(value, fs);
    const TParsedPicture& pictures = ParsedPicture(picture.str());
    const std::vector<std::string>& sections = pictures.sections;
    auto has = [&](std::size_t i) { return sections.size() > i && !sections[i].empty(); };

    std::size_t index = 0;
    if (value < 0 && has(1))
        index = 1;
    else if (value == 0 && has(2))
        index = 2;
    const TPicture* p = &pictures.parsed[index];
    // Beyond what fixed digits can hold, the general form.
    if (!p->scientific && std::fabs(value) >= 1e18)
        return FloatToStr(value, fs);
    TDecimal d = PictureDigits(*p, value);
    if (d.digits.empty() && value != 0 && has(2)) {
        // Shows as zero once rounded: the zero section speaks for it.
        p = &pictures.parsed[2];
        d = PictureDigits(*p, 0.0);
        index = 2;
    }
    const bool sign = index == 0 && value < 0 && !d.digits.empty();
    return ApplyPicture(*p, d, sign, fs);
}

// ---------------------------------------------------------------------------------------------------
// Text to number

namespace {

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlankChar(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankChar(s.back()))
        s.remove_suffix(1);
    return s;
}

bool ParseInteger(std::string_view text, int bits, long long& result)
{
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return false;
    unsigned long long magnitude = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    if (base == 16) {
        // Hex texts cover the whole unsigned range of the width, as bit patterns.
        const unsigned long long limit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
        if (magnitude > limit)
            return false;
        long long v = bits == 32
            ? static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)))
            : static_cast<long long>(magnitude);
        result = negative ? static_cast<long long>(0ull - static_cast<unsigned long long>(v)) : v;
        if (bits == 32)
            result = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
        return true;
    }
    const unsigned long long maxPositive = bits == 32 ? INT_MAX : LLONG_MAX;
    if (magnitude > maxPositive + (negative ? 1 : 0))
        return false;
    result = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    return true;
}

AnsiString QuoteForMessage(const AnsiString& s)
{
    return "'" + s + "'";
}

} // namespace

bool TryStrToInt(const AnsiString& s, int& value)
{
    long long v;
    if (!ParseInteger(s.str(), 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const AnsiString& s)
{
    int v;
    if (!TryStrToInt(s, v))
        throw EConvertError(QuoteForMessage(s) + " is not a valid integer value");
    return v;
}

int StrToIntDef(const AnsiString& s, int def)
{
    int v;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const AnsiString& s, long long& value)
{
    return ParseInteger(s.str(), 64, value);
}

long long StrToInt64(const AnsiString& s)
{
    long long v;
    if (!TryStrToInt64(s, v))
        throw EConvertError(QuoteForMessage(s) + " is not a valid integer value");
    return v;
}

long long StrToInt64Def(const AnsiString& s, long long def)
{
    long long v;
    return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(const AnsiString& text, double& value, const TFormatSettings& fs)
{
    std::string_view s = TrimBlanks(text.str());
    std::string normal;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        normal += s[0];
        s.remove_prefix(1);
    }
    std::string upper;
    for (char c : s)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper == "INF") {
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (upper == "NAN") {
        value = std::nan("");
        return true;
    }
    int intDigits = 0; // significant integer digits
    int leadingFracZeros = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    bool seenNonZero = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0')
                seenNonZero = true;
            if (!seenPoint && seenNonZero)
                ++intDigits;
            if (seenPoint && !seenNonZero)
                ++leadingFracZeros;
            normal += c;
        } else if ((c == '.' || c == ',' || c == fs.DecimalSeparator) && !seenPoint) {
            seenPoint = true;
            normal += '.';
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    int exponent = 0;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E')
            return false;
        ++i;
        normal += 'e';
        std::size_t start = i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (i == s.size())
            return false;
        for (std::size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9')
                return false;
        normal += s.substr(start);
        const auto r = std::from_chars(s.data() + i, s.data() + s.size(), exponent);
        if (r.ec != std::errc())
            exponent = (s[start] == '-') ? INT_MIN / 2 : INT_MAX / 2;
        else if (s[start] == '-')
            exponent = -exponent;
    }
    double v = 0;
    const char* first = normal.data() + (normal[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, normal.data() + normal.size(), v);
    if (r.ptr != normal.data() + normal.size())
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        const long long magnitude
            = static_cast<long long>(exponent) + (intDigits > 0 ? intDigits : -leadingFracZeros);
        if (magnitude > 0)
            return false; // overflow
        v = negative ? -0.0 : 0.0; // too small to tell from zero
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(const AnsiString& s, const TFormatSettings& fs)
{
    double v;
    if (!TryStrToFloat(s, v, fs))
        throw EConvertError(QuoteForMessage(s) + " is not a valid floating point value");
    return v;
}

double StrToFloatDef(const AnsiString& s, double def, const TFormatSettings& fs)
{
    double v;
    return TryStrToFloat(s, v, fs) ? v : def;
}

// ---------------------------------------------------------------------------------------------------
// Integers to text

namespace {

template <typename T> AnsiString DecimalText(T v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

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
    return HexText(static_cast<std::uint32_t>(value), digits);
}
AnsiString IntToHex(unsigned value, int digits)
{
    return HexText(value, digits);
}
AnsiString IntToHex(long value, int digits)
{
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
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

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

std::string MinDigits(std::string digits, int precision, bool negative)
{
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

} // namespace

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
        if (i >= f.size())
            FormatError(fmt);
        if (f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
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
        char type = static_cast<char>(f[i] >= 'A' && f[i] <= 'Z' ? f[i] + 32 : f[i]);
        if (type == 'i')
            type = 'd';
        ++i;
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
            if (precision >= 0 && static_cast<int>(text.size()) > precision)
                text.resize(static_cast<std::size_t>(precision));
            break;
        }
        case 'p': {
            if (a.kind() != TFormatArg::Kind::Pointer)
                FormatError(fmt);
            text = HexText(reinterpret_cast<std::uintptr_t>(a.AsPointer()), 2 * sizeof(void*)).str();
            break;
        }
        default: FormatError(fmt);
        }
        out += Pad(std::move(text), width, left, zeros && numeric);
    }
    return AnsiString(std::move(out));
}

// ---------------------------------------------------------------------------------------------------
// Arithmetic

namespace {

// 2^63 as a double: the first value beyond the signed 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

long long CheckedInt64(double v)
{
    if (!(v >= -kInt64Limit && v < kInt64Limit))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<long long>(v);
}

} // namespace

long long Round(double value)
{
    return CheckedInt64(std::nearbyint(value));
}
long long Trunc(double value)
{
    return CheckedInt64(std::trunc(value));
}
double Frac(double value)
{
    return value - std::trunc(value);
}
double Int(double value)
{
    return std::trunc(value);
}

constinit std::uint32_t RandSeed = 0;

namespace {

std::uint32_t NextRandom()
{
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

} // namespace

int Random(int range)
{
    const std::uint32_t r = NextRandom();
    if (range <= 0)
        return 0;
    return static_cast<int>((static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(range)) >> 32);
}

double Random()
{
    return NextRandom() / 4294967296.0;
}

void Randomize()
{
    RandSeed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()
        ^ std::chrono::system_clock::now().time_since_epoch().count());
}

// ---------------------------------------------------------------------------------------------------
// Strings

AnsiString UpperCase(const AnsiString& s)
{
    return s.UpperCase();
}
AnsiString LowerCase(const AnsiString& s)
{
    return s.LowerCase();
}
AnsiString AnsiUpperCase(const AnsiString& s)
{
    return s.UpperCase();
}
AnsiString AnsiLowerCase(const AnsiString& s)
{
    return s.LowerCase();
}
AnsiString Trim(const AnsiString& s)
{
    return s.Trim();
}
AnsiString TrimLeft(const AnsiString& s)
{
    return s.TrimLeft();
}
AnsiString TrimRight(const AnsiString& s)
{
    return s.TrimRight();
}

int CompareText(const AnsiString& a, const AnsiString& b)
{
    return a.CompareIC(b);
}
int AnsiCompareText(const AnsiString& a, const AnsiString& b)
{
    return a.CompareIC(b);
}

int CompareStr(const AnsiString& a, const AnsiString& b)
{
    const int r = a.str().compare(b.str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int AnsiCompareStr(const AnsiString& a, const AnsiString& b)
{
    return CompareStr(a, b);
}
bool SameText(const AnsiString& a, const AnsiString& b)
{
    return a.CompareIC(b) == 0;
}
bool AnsiSameText(const AnsiString& a, const AnsiString& b)
{
    return a.CompareIC(b) == 0;
}

AnsiString StringReplace(
    const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern, TReplaceFlags flags)
{
    if (oldPattern.IsEmpty())
        return s;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    const std::string& src = s.str();
    // Case-insensitive search runs over lower-cased copies of equal length.
    const std::string hay = ignoreCase ? s.LowerCase().str() : src;
    const std::string needle = ignoreCase ? oldPattern.LowerCase().str() : oldPattern.str();
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = hay.find(needle, from);
        if (at == std::string::npos)
            break;
        out.append(src, from, at - from);
        out += newPattern.str();
        from = at + needle.size();
        if ((flags & rfReplaceAll) == 0)
            break;
    }
    out.append(src, from, std::string::npos);
    return AnsiString(std::move(out));
}

AnsiString AnsiQuotedStr(const AnsiString& s, char quote)
{
    std::string out(1, quote);
    for (char c : s.str()) {
        out += c;
        if (c == quote)
            out += c;
    }
    out += quote;
    return AnsiString(std::move(out));
}

AnsiString QuotedStr(const AnsiString& s)
{
    return AnsiQuotedStr(s, '\'');
}

AnsiString AnsiDequotedStr(const AnsiString& s, char quote)
{
    const std::string& src = s.str();
    if (src.empty() || src[0] != quote)
        return s;
    std::string out;
    std::size_t i = 1;
    while (i < src.size()) {
        if (src[i] == quote) {
            if (i + 1 < src.size() && src[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            return AnsiString(std::move(out)); // closing quote; anything after it is ignored
        }
        out += src[i++];
    }
    // No closing quote: the text is not a quoted string.
    return s;
}

AnsiString StringOfChar(char c, int count)
{
    return AnsiString(std::string(static_cast<std::size_t>(std::max(count, 0)), c));
}
int Pos(const AnsiString& sub, const AnsiString& s)
{
    return s.Pos(sub);
}
int AnsiPos(const AnsiString& sub, const AnsiString& s)
{
    return s.Pos(sub);
}

int LastDelimiter(const AnsiString& delimiters, const AnsiString& s)
{
    const auto at = s.str().find_last_of(delimiters.str());
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString StrPas(const char* s)
{
    return AnsiString(s);
}

AnsiString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? "True" : "False";
    return value ? "-1" : "0";
}

bool StrToBool(const AnsiString& s)
{
    if (SameText(s, "True"))
        return true;
    if (SameText(s, "False"))
        return false;
    double v;
    if (TryStrToFloat(s, v))
        return v != 0;
    throw EConvertError(QuoteForMessage(s) + " is not a valid boolean value");
}

// ---------------------------------------------------------------------------------------------------
// File names

namespace {

bool IsDelimiterChar(char c)
{
    return c == '/' || c == '\\';
}

int LastPathDelimiter(const std::string& s)
{
    const auto at = s.find_last_of("/\\");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

} // namespace

AnsiString ExtractFileName(const AnsiString& path)
{
    return AnsiString(path.str().substr(static_cast<std::size_t>(LastPathDelimiter(path.str()) + 1)));
}

AnsiString ExtractFilePath(const AnsiString& path)
{
    return AnsiString(path.str().substr(0, static_cast<std::size_t>(LastPathDelimiter(path.str()) + 1)));
}

AnsiString ExtractFileDir(const AnsiString& path)
{
    const int at = LastPathDelimiter(path.str());
    if (at < 0)
        return AnsiString();
    if (at == 0)
        return AnsiString(path.str().substr(0, 1)); // the root keeps its delimiter
    return AnsiString(path.str().substr(0, static_cast<std::size_t>(at)));
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    const std::string& s = path.str();
    const auto dot = s.find_last_of('.');
    if (dot == std::string::npos || static_cast<int>(dot) < LastPathDelimiter(s))
        return AnsiString();
    return AnsiString(s.substr(dot));
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext)
{
    const std::string& s = path.str();
    const auto dot = s.find_last_of('.');
    if (dot == std::string::npos || static_cast<int>(dot) < LastPathDelimiter(s))
        return path + ext;
    return AnsiString(s.substr(0, dot)) + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    // An empty folder stays empty (the current folder) instead of becoming the root.
    if (path.IsEmpty() || IsDelimiterChar(path.str().back()))
        return path;
    return path + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path)
{
    std::string s = path.str();
    if (s.size() > 1 && IsDelimiterChar(s.back()))
        s.pop_back();
    return AnsiString(std::move(s));
}

bool IsPathDelimiter(const AnsiString& s, int index)
{
    return index >= 1 && index <= s.Length() && IsDelimiterChar(s[index]);
}

std::string FileSystemName(const AnsiString& path)
{
    std::string name = path.ToUtf8();
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

AnsiString FromFileSystemName(std::string_view name)
{
    return AnsiString::FromUtf8Name(name);
}

bool FileExists(const AnsiString& path)
{
    struct stat st { };
    return !path.IsEmpty() && ::stat(FileSystemName(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool GetFileStamp(const AnsiString& path, TFileStamp& stamp)
{
    struct stat st { };
    if (path.IsEmpty() || ::stat(FileSystemName(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::int64_t>(st.st_size);
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat st { };
    return !path.IsEmpty() && ::stat(FileSystemName(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const AnsiString& path)
{
    return ::unlink(FileSystemName(path).c_str()) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName)
{
    // Never replaces an existing file: the caller decides about overwriting.
    if (FileExists(newName) || DirectoryExists(newName))
        return false;
    return ::rename(FileSystemName(oldName).c_str(), FileSystemName(newName).c_str()) == 0;
}

bool CreateDir(const AnsiString& dir)
{
    return ::mkdir(FileSystemName(dir).c_str(), 0777) == 0;
}

bool ForceDirectories(const AnsiString& dir)
{
    if (dir.IsEmpty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FileSystemName(dir)), ec);
    return DirectoryExists(dir);
}

AnsiString GetCurrentDir()
{
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    return ec ? AnsiString() : FromFileSystemName(p.string());
}

bool SetCurrentDir(const AnsiString& dir)
{
    return ::chdir(FileSystemName(dir).c_str()) == 0;
}

AnsiString ExpandFileName(const AnsiString& path)
{
    if (path.IsEmpty())
        return path;
    std::filesystem::path p(FileSystemName(path));
    if (p.is_relative()) {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    std::string s = p.lexically_normal().string();
    if (s.size() > 1 && s.back() == '/' && !IsDelimiterChar(path.str().back()))
        s.pop_back();
    return FromFileSystemName(s);
}
