/*
 * Converts between numbers and text under a TFormatSettings record, and adds small arithmetic,
 * random-number and string helpers. Float output first turns the double into a TDecimal
 * (significant digits plus a decimal exponent) with ToDecimal and RoundDigits. FloatToStrF then
 * builds general, exponent, fixed or currency text from it, while FormatFloat splits a picture
 * into sections, parses the chosen one and lays the digits into it. The parsed picture is cached
 * per thread, and the random functions share the global RandSeed. Text-to-number parsing trims
 * blanks, checks the text by hand and leaves the digit conversion to std::from_chars.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Format settings

namespace {

// A '\0' ThousandSeparator turns grouping off, because IntegerDigits and ApplyPicture only group
// when it is nonzero. CurrencyFormat 3 and NegCurrFormat 8 index CurrencyText's tables as "1 $"
// and "-1 $".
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

// The process-wide settings, filled from the defaults at compile time so they are valid before any
// dynamic initialization runs.
constinit TFormatSettings FormatSettings = kDefaultSettings;
constinit bool UpdateFormatSettings = true;

// Returns a copy, so callers can change it without touching the global FormatSettings.
TFormatSettings DefaultFormatSettings()
{
    return kDefaultSettings;
}

// Overwrites only the separators and the short date and time formats, so currency, month names and
// the long date keep whatever fs held. Unlike the defaults, ShortTimeFormat here includes seconds.
void FixProgramFormats(TFormatSettings& fs)
{
    fs.ThousandSeparator = '\0';
    fs.DecimalSeparator = ',';
    fs.ListSeparator = ';';
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ShortDateFormat = "dd.mm.yyyy";
    fs.ShortTimeFormat = "hh:nn:ss";
    fs.LongTimeFormat = "hh:nn:ss";
}

// ---------------------------------------------------------------------------------------------------
// Decimal digits of a double

namespace {

// value = 0.d1d2d3... x 10^exponent; digits has no leading or trailing zeros and is empty for zero.
struct TDecimal {
    // Set from the sign bit, so -0.0 is negative with empty digits. Every printer checks
    // digits.empty() before writing a '-'.
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Declared ahead because ToDecimal rounds with it before its definition.
void RoundDigits(TDecimal& d, int keep);

// The value with `precision` significant digits. Like the toolkit's text conversion this rounds
// twice: the binary value to 18 digits, then those decimal digits half away from zero. So 2.345
// (binary 2.34499999999999997...) shows as 2.35 with two decimals, and an exact 1234.5 as 1235.
TDecimal ToDecimal(double value, int precision)
{
    TDecimal d;
    // signbit rather than value < 0, so that -0.0 keeps its sign.
    d.negative = std::signbit(value);
    const double a = std::fabs(value);
    // Zero leaves digits empty and exponent 0, the form every caller treats as zero.
    if (a == 0)
        return d;
    char buf[64];
    // Seventeen digits after the point give 18 significant digits, for example
    // "1.23450000000000000e+03" for 1234.5.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exp10 = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is parsed as part of the
    // number.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // d.ddd x 10^e equals 0.dddd x 10^(e+1). For 1234.5 the exponent 3 becomes 4, and the trailing
    // zeros leave the digits "12345".
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
    // The 18 digits end in a bare "5" right behind the kept ones: that "5" may be a carry of the
    // 18-digit rounding (46199.57970264294999... shows as ...4295), and rounding it up again would
    // round the value twice. The exact digits decide; a true half still rounds away from zero.
    if (precision < 18 && static_cast<int>(d.digits.size()) == precision + 1 && d.digits.back() == '5') {
        // Asks for 784 digits after the point, enough for to_chars to write the double's exact
        // expansion; the 16 spare bytes hold the leading digit, the point and the exponent suffix.
        std::string exact(800, '\0');
        const auto x = std::to_chars(exact.data(), exact.data() + exact.size(), a,
            std::chars_format::scientific, static_cast<int>(exact.size()) - 16);
        // If to_chars fails the view is empty, no 'e' is found, and the 18-digit digits are kept.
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
            // Same conversion from d.ddd x 10^e to the 0.ddd form as above.
            d.exponent = exactExp + 1;
        }
    }
    RoundDigits(d, precision);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void RoundDigits(TDecimal& d, int keep)
{
    // Nothing is cut when keep is at or past the length; missing digits are not padded, since
    // DigitAt reads them as '0'.
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The kept place lies above the first digit, so the value rounds to zero. For example, 0.0004
    // with two decimals has exponent -3, which gives keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // With keep 0 the first digit alone decides. 0.006 with two decimals (exponent -2) rounds up
    // to digits "1" with exponent -1, which is 0.01.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        // The carry runs through trailing nines: "1299" kept to 3 becomes "130", then "13" after
        // trimming.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // All kept digits were nines. 99.9 kept to 2 becomes digits "1" with exponent 3, which
            // is 100.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Positions outside the stored digits read as '0'. Negative positions give the zeros right after
// the point, and positions past the end give trailing zeros.
char DigitAt(const TDecimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                   : '0';
}

// For example, exponent -3 with minDigits 2 gives "-03", and exponent 5 with alwaysSign gives
// "+5".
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
    // A value below 1 has an exponent of 0 or less, so the loop adds nothing and the result is
    // "0".
    std::string s;
    for (int i = 0; i < d.exponent; ++i)
        s += DigitAt(d, i);
    if (s.empty())
        s.push_back('0');
    // Inserting from the right keeps the earlier positions valid, so "1234567" with '.' becomes
    // "1.234.567".
    if (thousandSeparator != '\0')
        for (int pos = static_cast<int>(s.size()) - 3; pos > 0; pos -= 3)
            s.insert(static_cast<std::size_t>(pos), 1, thousandSeparator);
    return s;
}

// The fraction starts at digit position exponent. For 0.05 (digits "5", exponent -1) with count 2,
// this reads positions -1 and 0, giving "05".
std::string FractionDigits(const TDecimal& d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += DigitAt(d, d.exponent + i);
    return s;
}

std::string GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& fs)
{
    // Checked before the sign, so -0.0 prints as "0".
    if (d.digits.empty())
        return "0";
    std::string s = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    // Switches to the exponent form when the integer part needs more places than the precision, or
    // the value is below 0.0001. At precision 15, 1e20 prints as "1E20", 0.0001 prints plainly and
    // 0.00001 prints as "1E-5".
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
    // The separator is written only when digits remain past the point, so 12 prints as "12" and
    // not "12,".
    if (n > d.exponent) {
        s += fs.DecimalSeparator;
        s += FractionDigits(d, n - d.exponent);
    }
    return s;
}

// Always writes `precision` mantissa digits, padded by DigitAt. 1234.5 at precision 4 with 2
// exponent digits gives "1,235E+03", and zero gives "0,000E+00".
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
    // In a pattern '$' stands for CurrencyString, '1' for the number, and every other character is
    // copied.
    static constexpr const char* kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr const char* kNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    // Taking the format modulo the table size keeps an out-of-range setting inside the table.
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

// Null for finite values, which tells the callers to go on formatting.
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
    // Precision is held to 1..18, the 18 digits ToDecimal works from.
    precision = std::clamp(precision, 1, 18);
    TDecimal d = ToDecimal(value, precision);
    switch (format) {
    // Here digits is the minimum count of exponent digits, 0..4.
    case ffGeneral: return GeneralText(d, precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: return ExponentFormText(d, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        // More integer digits than the precision can carry: the general form shows what is known.
        if (d.exponent > precision)
            return GeneralText(d, precision, 0, fs);
        digits = std::clamp(digits, 0, 18);
        // Rounds a second time, now to `digits` decimal places. 1234.567 with 2 digits has
        // exponent 4, which keeps 6 digits "123457" and prints "1234,57".
        RoundDigits(d, d.exponent + digits);
        std::string s = IntegerDigits(d, format == ffFixed ? '\0' : fs.ThousandSeparator);
        if (digits > 0) {
            s += fs.DecimalSeparator;
            s += FractionDigits(d, digits);
        }
        // A negative value that rounds to zero prints without a '-'.
        const bool negative = d.negative && !d.digits.empty();
        if (format == ffCurrency)
            return CurrencyText(s, negative, fs);
        return negative ? "-" + s : s;
    }
    }
    // Reached only for a format value outside the listed cases.
    return GeneralText(d, precision, 0, fs);
}

AnsiString FloatToStr(double value, const TFormatSettings& fs)
{
    // General form at 15 significant digits.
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
    // Set for each Digit item; ApplyPicture decides forced digits through minInt and minFrac
    // instead.
    char placeholder = 0; // '0' or '#'
    std::string text; // literal text; for Exponent the letter
    bool expAlwaysSign = false;
    // The count of '0' characters after the exponent sign; '#' characters there are consumed but
    // not counted.
    int expMinDigits = 0;
};

struct TPicture {
    std::vector<TPictureItem> items;
    // Digit placeholders before and after the point. minInt runs from the first integer '0' to the
    // point, minFrac runs up to the last fraction '0', and grouping is set by a ',' anywhere.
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
    // Quote characters stay in the section text so ParsePicture still sees the literals.
    // "0.00;(0.00);'zero'" gives three sections, and an empty picture gives one empty section.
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
    // For "#,##0.0#" the first integer '0' is the fourth placeholder (index 3), so minInt is 4 - 3
    // = 1. minFrac is 1 and grouping is on.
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
            // Steps back one place because the for loop advances i again.
            --i;
            p.scientific = true;
            p.items.push_back(item);
        } else if (c == '\'' || c == '"') {
            // An unterminated quote runs to the end of the section.
            const auto end = s.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            p.items.emplace_back(TPictureItem::Literal, std::string(s.substr(i + 1, stop - i - 1)));
            // The loop's increment then steps over the closing quote.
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
    // The value is first cut to 15 significant digits.
    TDecimal d = ToDecimal(value, 15);
    if (p.scientific) {
        // Scientific pictures keep one significant digit for each placeholder, so "0.00E+00" keeps
        // 3.
        RoundDigits(d, std::max(p.intPlaceholders + p.fracPlaceholders, 1));
    } else {
        // Fixed pictures round to as many decimals as there are fraction placeholders.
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
        // Puts the first intPlaceholders digits before the point. 1234.5 under "0.00E+00" keeps
        // "123" with exponent 4 - 1 = 3, giving "1,23E+03".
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
    // Fraction zeros under '#' places vanish, but those up to the last '0' place stay.
    while (static_cast<int>(fracDigits.size()) > p.minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();
    // Grouping needs both a ',' in the picture and a nonzero separator; with the defaults nothing
    // is grouped.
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
                    // The first integer placeholder takes all surplus digits. "12345" under "00"
                    // writes "1234" there and "5" at the second placeholder. A placeholder left of
                    // the digits writes nothing, because minInt has already padded the zeros that
                    // '0' places require.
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
            // Pictures such as ".00" have no integer placeholder, so the integer digits go just
            // before the separator.
            if (p.intPlaceholders == 0)
                flushIntegers();
            // No separator when every fraction digit was dropped, so 3 under "0.##" prints "3".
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

// One entry per thread. The returned reference stays valid until the same thread asks for a
// different picture.
const TParsedPicture& ParsedPicture(const std::string& picture)
{
    thread_local TParsedPicture last;
    // The parsed.empty() test forces parsing on first use, when an empty picture would already
    // equal the cached one. After parsing, parsed is never empty, since PictureSections always
    // yields at least one section.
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
    // -0.0 is not below zero, so it compares equal to 0 and can pick the zero section. An empty
    // section counts as absent, so "0;;nil" formats negatives with section 0.
    if (value < 0 && has(1))
        index = 1;
    else if (value == 0 && has(2))
        index = 2;
    const TPicture* p = &pictures.parsed[index];
    // Beyond what fixed digits can hold, the general form.
    if (!p->scientific && std::fabs(value) >= 1e18)
        return FloatToStr(value, fs);
    TDecimal d = PictureDigits(*p, value);
    // For example, "0.0;-0.0;'nil'" formats 0.01 as "nil".
    if (d.digits.empty() && value != 0 && has(2)) {
        // Shows as zero once rounded: the zero section speaks for it.
        p = &pictures.parsed[2];
        d = PictureDigits(*p, 0.0);
        index = 2;
    }
    // Only the first section gets an automatic '-'; the negative section must carry its own marks.
    const bool sign = index == 0 && value < 0 && !d.digits.empty();
    return ApplyPicture(*p, d, sign, fs);
}

// ---------------------------------------------------------------------------------------------------
// Text to number

namespace {

bool IsBlankChar(char c)
{
    // Only spaces and tabs count as blanks; line breaks make a text invalid.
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
    // The sign comes before any hex prefix, so "-$FF" and "-0x10" are accepted.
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
    // The unsigned parse rejects a second sign, and the end check below rejects any trailing text.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    if (base == 16) {
        // Hex texts cover the whole unsigned range of the width, as bit patterns.
        const unsigned long long limit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
        if (magnitude > limit)
            return false;
        // 32-bit hex is read as a bit pattern, so "$FFFFFFFF" gives -1.
        long long v = bits == 32
            ? static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)))
            : static_cast<long long>(magnitude);
        // Negation wraps in unsigned arithmetic and is then cut to 32 bits, so "-$80000000" gives
        // INT_MIN without overflow.
        result = negative ? static_cast<long long>(0ull - static_cast<unsigned long long>(v)) : v;
        if (bits == 32)
            result = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
        return true;
    }
    const unsigned long long maxPositive = bits == 32 ? INT_MAX : LLONG_MAX;
    // Negatives may reach one past the positive limit, so "-2147483648" fits 32 bits while
    // "2147483648" fails.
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
    // ParseInteger with 32 bits has already kept the value in int range.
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
    // Trims only spaces and tabs. The accepted text is rebuilt in `normal` with '.' as the point,
    // for from_chars.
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
    // INF and NAN match in any letter case, after an optional sign; "-NAN" still gives a NaN.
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
            // Counts integer digits from the first nonzero one, so "007.5" counts 1. Zeros right
            // after the point count until a nonzero digit appears.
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
    // Texts without a mantissa digit, such as "." or "e5", are rejected.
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
        // An exponent too large for int is held at half the int range, enough to decide overflow
        // or underflow below without overflowing the sum.
        if (r.ec != std::errc())
            exponent = (s[start] == '-') ? INT_MIN / 2 : INT_MAX / 2;
        else if (s[start] == '-')
            exponent = -exponent;
    }
    double v = 0;
    // from_chars does not accept a leading '+'.
    const char* first = normal.data() + (normal[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, normal.data() + normal.size(), v);
    if (r.ptr != normal.data() + normal.size())
        return false;
    // Out of range, the sign of the decimal magnitude decides. "1e400" gives 1 + 400 > 0 and is
    // rejected, while "0.001e-320" gives -2 - 320 and becomes a signed zero.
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
// Arithmetic

namespace {

// 2^63 as a double: the first value beyond the signed 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

long long CheckedInt64(double v)
{
    // The negated comparison also rejects NaN. -2^63 is exactly representable and passes.
    if (!(v >= -kInt64Limit && v < kInt64Limit))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<long long>(v);
}

} // namespace

long long Round(double value)
{
    // nearbyint follows the current rounding mode; in the default mode halves go to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return CheckedInt64(std::nearbyint(value));
}
long long Trunc(double value)
{
    return CheckedInt64(std::trunc(value));
}
double Frac(double value)
{
    // Keeps the sign: Frac(-1.25) is -0.25.
    return value - std::trunc(value);
}
double Int(double value)
{
    return std::trunc(value);
}

// Starts at 0, so the sequence is the same each run until Randomize reseeds it.
constinit std::uint32_t RandSeed = 0;

namespace {

std::uint32_t NextRandom()
{
    // A linear congruential step; unsigned wraparound takes it modulo 2^32.
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

} // namespace

int Random(int range)
{
    const std::uint32_t r = NextRandom();
    // The seed still advances for an empty range.
    if (range <= 0)
        return 0;
    // Uses the high 32 bits of r x range, which fall in [0, range). r = 2^31 with range 10 gives
    // 5.
    return static_cast<int>((static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(range)) >> 32);
}

double Random()
{
    // The divisor is 2^32, so the result lies in [0, 1).
    return NextRandom() / 4294967296.0;
}

void Randomize()
{
    // XORs two clock readings and keeps the low 32 bits.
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

int CompareStr(const AnsiString& a, const AnsiString& b)
{
    // std::string compares char as unsigned bytes, so bytes above 127 sort after ASCII. The result
    // is reduced to -1, 0 or 1.
    const int r = a.str().compare(b.str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
bool SameText(const AnsiString& a, const AnsiString& b)
{
    return a.CompareIC(b) == 0;
}

AnsiString StringReplace(
    const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern, TReplaceFlags flags)
{
    // An empty pattern would match everywhere, so the text is returned unchanged.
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
        // Found positions in the lowered copy index the original text, so the unmatched parts keep
        // their case.
        out.append(src, from, at - from);
        out += newPattern.str();
        // The search resumes after the match, so replacement text is never rescanned: "aaa" with
        // "a" replaced by "aa" gives "aaaaaa".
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
        // An embedded quote is doubled, so it's becomes 'it''s'.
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
            // A doubled quote inside stands for one quote character.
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
    // A negative count gives an empty string.
    return AnsiString(std::string(static_cast<std::size_t>(std::max(count, 0)), c));
}
int Pos(const AnsiString& sub, const AnsiString& s)
{
    return s.Pos(sub);
}

int LastDelimiter(const AnsiString& delimiters, const AnsiString& s)
{
    const auto at = s.str().find_last_of(delimiters.str());
    // The result is a 1-based position, 0 when no delimiter occurs. LastDelimiter("\\.",
    // "a\\b.txt") is 4.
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
    // True is written as "-1", which StrToBool reads back as true.
    return value ? "-1" : "0";
}

bool StrToBool(const AnsiString& s)
{
    if (SameText(s, "True"))
        return true;
    if (SameText(s, "False"))
        return false;
    // Any other text is read as a number with the default settings argument. Nonzero means true,
    // and a NaN counts as nonzero.
    double v;
    if (TryStrToFloat(s, v))
        return v != 0;
    throw EConvertError(QuoteForMessage(s) + " is not a valid boolean value");
}
