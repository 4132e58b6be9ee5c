/*
 * Tests the SysUtils-style conversions and file helpers against the program's fixed formats: a
 * decimal comma, no thousands grouping, ';' as list separator and dd.mm.yyyy dates. Covered are
 * float output through FloatToStr, FloatToStrF and FormatFloat pictures, rounding helpers, the
 * seeded random generator, integer and float parsing, Format directives and their errors, string
 * and file-name helpers, and file-system calls with names outside Windows-1252. The last part
 * covers the format settings and FixProgramFormats. Tests that set RandSeed, the current directory
 * or FormatSettings change process-wide state; the directory and FormatSettings are restored
 * afterwards.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Runs f and returns the EConvertError message. If nothing is thrown, it returns a text that
// cannot match an expected message. Other exception types pass through.
template <typename F> AnsiString ConvertErrorText(F&& f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message;
    }
    return "no EConvertError";
}

} // namespace

TEST(FloatToStr, WritesFifteenSignificantDigitsWithTheProgramsDecimalComma)
{
    // Rules shown by the cases: 15 significant digits, so 0.1+0.2 prints as 0,3. Exponent form
    // applies below 1e-4 and from 1e15 up, so 0.0001 stays plain while 0.00001 becomes 1E-5. The
    // exponent has no plus sign and no padding. Negative zero prints as 0.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {21.35, "21,35"},
        {1250.5, "1250,5"},
        {1.0 / 86400, "1,15740740740741E-5"},
        {1e20, "1E20"},
        {0.0, "0"},
        {-0.0, "0"},
        {-0.5, "-0,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {-2.0 / 3, "-0,666666666666667"},
        {100, "100"},
        {-273.15, "-273,15"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1,23456789012346E15"},
        // The 18-digit form of these ends in a carried "5"; the exact value lies below the half.
        {46199.57970264295, "46199,5797026429"},
        {40789.48847783565, "40789,4884778356"},
        {1234567890123455.0, "1,23456789012346E15"}, // an exact half rounds away from zero
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1,5E-7"},
        {1.7976931348623157e308, "1,79769313486232E308"},
        {5e-324, "4,94065645841247E-324"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
    // Constructing an AnsiString from a double gives the same text as FloatToStr.
    EXPECT_EQ(AnsiString(21.35), "21,35");
}

TEST(FloatToStr, FollowsTheSettingsItIsGiven)
{
    TFormatSettings fs = DefaultFormatSettings();
    fs.DecimalSeparator = '.';
    // The settings passed in affect only that call; the global default still writes a comma.
    EXPECT_EQ(FloatToStr(21.35, fs), "21.35");
    EXPECT_EQ(FloatToStr(21.35), "21,35");
}

TEST(FloatToStrF, FormatsEachKindAndRoundsDecimalHalvesAwayFromZero)
{
    // A precision smaller than digits pads with zeros: 1.23456 at precision 3 is 1,23, shown with
    // 4 decimals as 1,2300. Values too large for ffFixed fall back to the general form, as 1e20
    // does. digits is the minimum exponent width: 1234.5 gives E+03, and 1e-5 in ffGeneral gives
    // E-005. ffNumber does not group. ffCurrency puts a space and the currency text after the
    // amount.
    struct Case {
        double value;
        TFloatFormat format;
        int precision, digits;
        const char* text;
    } cases[] = {
        {1234.5678, ffFixed, 15, 2, "1234,57"},
        {2.345, ffFixed, 15, 2, "2,35"},
        {-2.345, ffFixed, 15, 2, "-2,35"},
        {0.125, ffFixed, 15, 2, "0,13"},
        {-0.001, ffFixed, 15, 2, "0,00"},
        {3, ffFixed, 15, 0, "3"},
        {1.23456, ffFixed, 3, 4, "1,2300"},
        {1e20, ffFixed, 15, 2, "1E20"},
        {1234567.891, ffNumber, 15, 2, "1234567,89"},
        {1234.5, ffExponent, 4, 2, "1,235E+03"},
        {-0.00012345, ffExponent, 3, 0, "-1,23E-4"},
        {0, ffExponent, 3, 2, "0,00E+00"},
        {1e20, ffGeneral, 15, 2, "1E20"},
        {1e-5, ffGeneral, 15, 3, "1E-005"},
        {123.456, ffGeneral, 4, 0, "123,5"},
        {0.125, ffGeneral, 2, 0, "0,13"},
        {-0.125, ffGeneral, 2, 0, "-0,13"},
        {5, ffCurrency, 15, 2, "5,00 \x80"},
        {-5, ffCurrency, 15, 2, "-5,00 \x80"},
    };
    // 2.345 is stored slightly below 2.345, yet 2,35 is expected: the half at the second decimal
    // rounds up.
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.text;
}

TEST(FormatFloat, FollowsThePictureAndNeverGroupsDigits)
{
    // The comma in a picture never groups digits, and % is copied as text without scaling, so 12.5
    // shows as "12,5 %". 999.996 at two decimals carries to 1000,00. "#" with zero shows nothing,
    // and "#.##" drops the leading zero of 0.5. "00e-0" keeps two integer digits, so 1234 becomes
    // 12 with exponent 2. "e-" shows a sign only for negative exponents. An empty picture behaves
    // like FloatToStr.
    struct Case {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"0.00", 2.345, "2,35"},
        {"0.00", 2, "2,00"},
        {"0.00", 999.996, "1000,00"},
        {"#,##0.###", 1234567.891, "1234567,891"},
        {"#,##0.###", 0.5, "0,5"},
        {"#,##0.###", 12, "12"},
        {"#,##0.00", 1234.5, "1234,50"},
        {"##0.## %", 12.5, "12,5 %"},
        {"0.0%", 0.5, "0,5%"},
        {"#.0 \"x10\" E+0", 1234, "1,2 x10 E+3"},
        {"#.# x10E-#", 1234, "1,2 x13E3"}, // the unquoted "0" of "x10" is a digit place
        {"00e-0", 1234, "12e2"},
        {"00e-0", 0.00123, "12e-4"},
        {"0.00E+00", -0.000123456, "-1,23E-04"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {"0.###", 1.5, "1,5"},
        {"0.000", 1.5, "1,500"},
        {"00000", 42, "00042"},
        {"0", 123456, "123456"},
        {"'T='0.0' C'", 21.35, "T=21,4 C"},
        {"", 1.5, "1,5"},
        {"0.00", 1e20, "1E20"},
        {"0.00", kNaN, "NAN"},
    };
    // Halves round away from zero here (2.5 gives 3, -2.5 gives -3), unlike Round below.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(FormatFloat, ChoosesThePositiveNegativeOrZeroSection)
{
    // Sections are positive;negative;zero. The negative section gets the absolute value, so its
    // brackets replace the minus sign.
    const AnsiString picture = "0.00;(0.00);'zero'";
    EXPECT_EQ(FormatFloat(picture, 2), "2,00");
    EXPECT_EQ(FormatFloat(picture, -3.14159), "(3,14)");
    EXPECT_EQ(FormatFloat(picture, 0), "zero");
    EXPECT_EQ(FormatFloat(picture, 0.001), "zero"); // shows as zero once rounded
    EXPECT_EQ(FormatFloat("#,##0.00;(#,##0.00)", -1234.5), "(1234,50)");
    // Without a zero section, zero uses the first section.
    EXPECT_EQ(FormatFloat("#,##0.00;(#,##0.00)", 0), "0,00");
    // An empty section falls back to the first, with a sign where needed.
    EXPECT_EQ(FormatFloat("0.00;;'zero'", -1.5), "-1,50");
    EXPECT_EQ(FormatFloat("0.0;", -1.5), "-1,5");
    // A ";" inside quotes is text.
    EXPECT_EQ(FormatFloat("0' a;b'", 3), "3 a;b");
}

// Round takes halves to the even neighbour, Trunc drops the fraction toward zero, and
// NearbyIntSmall must agree with Round. 1e15 + 1 is exactly representable, so both results keep
// the final 1.
TEST(Round, RoundsHalvesToEvenAndTruncTowardZero)
{
    struct Case {
        double value;
        long long rounded, truncated;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.4999, 2, 2},
        {-2.7, -3, -2},
        {1e15 + 1, 1000000000000001, 1000000000000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.value), c.rounded) << c.value;
        EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
        EXPECT_EQ(static_cast<long long>(NearbyIntSmall(c.value)), c.rounded) << c.value;
    }
    // The quick rounding agrees with the library's everywhere in its range, halves and the values
    // next to them included.
    for (double v : {0.0, -0.0, 0.49999999999999994, 1e-300, -1e-300, 4503599627370495.5 / 2, 2147483647.5,
             -2147483648.5, 1125899906842623.5, -1125899906842623.5, 123456.50000000001}) {
        // Each value and its neighbours one step above and below must match std::nearbyint
        // exactly.
        EXPECT_EQ(NearbyIntSmall(v), std::nearbyint(v)) << v;
        EXPECT_EQ(NearbyIntSmall(std::nextafter(v, 1e300)), std::nearbyint(std::nextafter(v, 1e300))) << v;
        EXPECT_EQ(NearbyIntSmall(std::nextafter(v, -1e300)), std::nearbyint(std::nextafter(v, -1e300))) << v;
    }
    // Frac keeps the sign of its argument, and Int cuts toward zero.
    EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
    EXPECT_DOUBLE_EQ(Frac(3.75), 0.75);
    EXPECT_DOUBLE_EQ(Int(-1.75), -1);
    // NaN, 1e19 (beyond the range of long long) and infinity cannot be converted and raise
    // EInvalidOp.
    EXPECT_THROW(Round(kNaN), EInvalidOp);
    EXPECT_THROW(Round(1e19), EInvalidOp);
    EXPECT_THROW(Trunc(-kInf), EInvalidOp);
}

TEST(Random, RepeatsItsSequenceForTheSameSeedAndStaysInRange)
{
    // RandSeed is global. Setting it to the same value again must replay the same sequence.
    RandSeed = 12345;
    int first[20];
    for (int& v : first)
        v = Random(10);
    RandSeed = 12345;
    for (int v : first) {
        EXPECT_EQ(Random(10), v);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
    for (int i = 0; i < 1000; ++i) {
        const double d = Random();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // A range of 0 returns 0.
    EXPECT_EQ(Random(0), 0);
    int seen[3] = {};
    // 300 draws over 3 values average 100 each. The bound of 50 only catches a value that is badly
    // starved.
    for (int i = 0; i < 300; ++i)
        ++seen[Random(3)];
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[1], 50);
    EXPECT_GT(seen[2], 50);
}

TEST(StrToInt, AcceptsDecimalAndHexWithinRange)
{
    struct Case {
        const char* text;
        int value;
    } good[] = {
        {"42", 42},
        {" 42 ", 42},
        {"-17", -17},
        {"+5", 5},
        {"$FF", 255},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"007", 7},
    };
    // Surrounding spaces, a sign, '$' or 0x hex and leading zeros are all accepted. Hex is read as
    // 32 bits, so $FFFFFFFF is -1.
    for (const Case& c : good) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        EXPECT_EQ(AnsiString(c.text).ToInt(), c.value) << c.text;
    }
    const char* bad[] = {"", " ", "abc", "12a", "2147483648", "-2147483649", "1.5", "0x", "$", "- 5", "1 2",
        "$100000000", "1e3"};
    // Decimal text outside the int range and hex beyond 32 bits ($100000000) are rejected. On
    // failure TryStrToInt leaves its output untouched, so v stays 7.
    for (const char* text : bad) {
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
        int v = 7;
        EXPECT_FALSE(TryStrToInt(text, v));
        EXPECT_EQ(v, 7);
    }
    EXPECT_EQ(ConvertErrorText([] { StrToInt("abc"); }), "'abc' is not a valid integer value");
    EXPECT_EQ(AnsiString("x").ToIntDef(3), 3);
}

TEST(StrToInt64, CoversTheWholeSixtyFourBitRange)
{
    // Hex wraps into the 64-bit range as well: sixteen F's is -1. 2^63 in decimal is one past
    // LLONG_MAX and throws.
    EXPECT_EQ(StrToInt64("9223372036854775807"), LLONG_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
}

TEST(StrToFloat, AcceptsCommaOrPointAndRejectsEverythingElse)
{
    struct Case {
        const char* text;
        double value;
    } good[] = {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {" -2,25e3 ", -2250},
        {"1E-5", 1e-5},
        {".5", 0.5},
        {"5.", 5},
        {"+3", 3},
        {"-0", 0},
        {"1e-400", 0},
        {"21,35", 21.35},
        {"1,15740740740741E-5", 1.15740740740741e-5},
    };
    // Either a comma or a point is the decimal mark, but only one of them. 1e-400 underflows to 0
    // and is accepted, while 1e400 overflows and is rejected. Trailing text, hex and a lone
    // separator are rejected.
    for (const Case& c : good) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
        EXPECT_DOUBLE_EQ(AnsiString(c.text).ToDouble(), c.value) << c.text;
    }
    const char* bad[]
        = {"", "abc", "1,2,3", "1.2.3", "1e", "e5", "1e400", "1 5", "--1", "0x10", "1,5 C", ","};
    for (const char* text : bad) {
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
        EXPECT_DOUBLE_EQ(StrToFloatDef(text, -1.0), -1.0) << text;
    }
    EXPECT_EQ(ConvertErrorText([] { StrToFloat("x"); }), "'x' is not a valid floating point value");
    // INF and NAN parse back to the special values.
    EXPECT_TRUE(std::isinf(StrToFloat("INF")));
    EXPECT_TRUE(std::isnan(StrToFloat("NAN")));
    // What FloatToStr writes reads back to the same text.
    for (double v : {21.35, -0.5, 1.0 / 86400, 1e20, 123456789012345.0, 1e-300})
        EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
}

TEST(IntToStr, WritesDecimalAndHex)
{
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(9223372036854775807LL), "9223372036854775807");
    EXPECT_EQ(IntToStr(4000000000u), "4000000000");
    EXPECT_EQ(AnsiString(-7), "-7");
    // The digit count is a minimum, so 0x1234 at 2 digits keeps all four. The width of negative
    // values follows the argument type: 8 digits for int, 16 for long long.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(-1LL, 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
}

TEST(Format, WritesTheDirectivesTheProgramUses)
{
    // Format tests for %d and width. %.3d pads digits after the sign ("-007"), while %05d counts
    // the sign in its width ("-0042"). %u on -1 reads the int as 32-bit unsigned. %d also takes
    // unsigned and 64-bit arguments. x and X both write upper case. An index such as %1: also sets
    // where plain directives continue, so the final %s takes argument 1 again, "b". %p writes 16
    // hex digits.
    EXPECT_EQ(Format("%d", 42), "42");
    EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
    EXPECT_EQ(Format("%.3d", 7), "007");
    EXPECT_EQ(Format("%.3d", -7), "-007");
    EXPECT_EQ(Format("%02i:%02i", 5, 7), "05:07");
    EXPECT_EQ(Format("%02i:%02i", 12, 30), "12:30");
    EXPECT_EQ(Format("%05d", -42), "-0042");
    EXPECT_EQ(Format("%.2u:%.2u", 5u, 7), "05:07");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%d", 3000000000u), "3000000000");
    EXPECT_EQ(Format("%d", 1LL << 40), "1099511627776");
    EXPECT_EQ(Format("#%.2x%.2x%.2x", 255, 0, 128), "#FF0080");
    EXPECT_EQ(Format("%X|%x", -1, -1LL), "FFFFFFFF|FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("%s|%5s|%-5s|%.2s", "abc", "ab", "ab", "abcdef"), "abc|   ab|ab   |ab");
    EXPECT_EQ(Format("%s %s %s", AnsiString("A"), std::string("B"), 'C'), "A B C");
    EXPECT_EQ(Format("Slice: %d Exploded: %d %%", 1, 2), "Slice: 1 Exploded: 2 %");
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("no directives"), "no directives");
    EXPECT_EQ(Format("%p", static_cast<const void*>(nullptr)), "0000000000000000");
    // A setting text becomes a temporary AnsiString that must outlive the formatting.
    EXPECT_EQ(Format("[%s]", FormatSettings.ShortDateFormat), "[dd.mm.yyyy]");
}

TEST(Format, WritesFloatsWithTheDecimalComma)
{
    // %f without precision writes two decimals. %e writes 15 significant digits and a three-digit
    // exponent. %n does not group, and %.0f rounds 2.5 up to 3.
    EXPECT_EQ(Format("%f", 1.5), "1,50");
    EXPECT_EQ(Format("%5.2f|", 3.14159), " 3,14|");
    EXPECT_EQ(Format("%-7.1f|", -3.14159), "-3,1   |");
    EXPECT_EQ(Format("%.0f", 2.5), "3");
    EXPECT_EQ(Format("%.2f", 2.345), "2,35");
    EXPECT_EQ(Format("%e", 1234.5), "1,23450000000000E+003");
    EXPECT_EQ(Format("%.3e", 1234.5), "1,23E+003");
    EXPECT_EQ(Format("%g", 0.5), "0,5");
    EXPECT_EQ(Format("%n", 1234567.5), "1234567,50");
    EXPECT_EQ(Format("%.1f", 21.35f), "21,4");
}

TEST(Format, RaisesOnWrongOrMissingArguments)
{
    // Each call must raise EConvertError: a wrong argument type, a missing argument, an unknown
    // directive, a trailing %, a width with no conversion letter, and an argument index beyond
    // those passed.
    EXPECT_EQ(
        ConvertErrorText([] { Format("%d", "x"); }), "Format '%d' invalid or incompatible with argument");
    EXPECT_THROW(Format("%d %s", 1), EConvertError);
    EXPECT_THROW(Format("%s", 5), EConvertError);
    EXPECT_THROW(Format("%f", 5), EConvertError);
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%z", 1), EConvertError);
    EXPECT_THROW(Format("abc %"), EConvertError);
    EXPECT_THROW(Format("%5"), EConvertError);
    EXPECT_THROW(Format("%3:d", 1), EConvertError);
}

TEST(StringHelpers, CompareReplaceAndQuote)
{
    // CompareText ignores case. CompareStr compares bytes, where 'a' sorts after 'A', so the
    // result is positive.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("Kelvanor", "KELVANOR"), 0);
    EXPECT_GT(CompareStr("abc", "ABC"), 0);
    EXPECT_TRUE(SameText(AnsiString::FromUtf8("Äpfel"), AnsiString::FromUtf8("äPFEL")));
    // Upper-casing handles code-page letters such as Ü, and ß comes out unchanged.
    EXPECT_EQ(UpperCase(AnsiString::FromUtf8("grüße")), AnsiString::FromUtf8("GRÜßE"));
    EXPECT_EQ(Trim("\t a \r\n"), "a");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");

    // Without rfReplaceAll only the first match is replaced. Replaced text is not searched again,
    // so "aaa" becomes six a's. An empty pattern leaves the text unchanged.
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", rfNone), "a,b.c");
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", rfReplaceAll), "a,b,c");
    EXPECT_EQ(StringReplace("Temp TEMP temp", "temp", "T", rfReplaceAll | rfIgnoreCase), "T T T");
    EXPECT_EQ(StringReplace("Temp TEMP temp", "temp", "T", rfReplaceAll), "Temp TEMP T");
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");

    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
    // Dequoting stops at the closing quote and drops the rest. Unquoted or unterminated text comes
    // back unchanged.
    EXPECT_EQ(AnsiDequotedStr("'a' tail", '\''), "a");
    EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
    EXPECT_EQ(AnsiDequotedStr("'abc", '\''), "'abc");
    EXPECT_EQ(AnsiDequotedStr("", '\''), "");

    EXPECT_EQ(StringOfChar('-', 3), "---");
    // Positions are 1-based: the backslash in "a/b\c" is at 4.
    EXPECT_EQ(LastDelimiter("/\\", "a/b\\c"), 4);
    EXPECT_EQ(Pos("b", "abc"), 2);
    // By default true converts to "-1". The second argument asks for the word form.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false, true), "False");
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_THROW(StrToBool("maybe"), EConvertError);
    EXPECT_EQ(StrPas(nullptr), "");
}

TEST(FileNames, SplitAtBothDelimitersAndKeepCase)
{
    struct Case {
        const char* path;
        const char* name;
        const char* dirWithDelimiter;
        const char* dir;
        const char* ext;
    } cases[] = {
        {"/home/u/Data.CSV", "Data.CSV", "/home/u/", "/home/u", ".CSV"},
        {"C:\\Runs\\run 1.csv", "run 1.csv", "C:\\Runs\\", "C:\\Runs", ".csv"},
        {"mixed/dir\\x.tar.gz", "x.tar.gz", "mixed/dir\\", "mixed/dir", ".gz"},
        {"/data.csv", "data.csv", "/", "/", ".csv"},
        {"data.csv", "data.csv", "", "", ".csv"},
        {"dir.v1/run", "run", "dir.v1/", "dir.v1", ""},
        {"/tmp/", "", "/tmp/", "/tmp", ""},
    };
    // Both '/' and '\' separate directories. A root "/" keeps its delimiter in ExtractFileDir, and
    // an extension is looked for only in the last part, so "dir.v1/run" has none.
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.dirWithDelimiter) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("Run.CSV", ".xlu"), "Run.xlu");
    EXPECT_EQ(ChangeFileExt("dir.v1/run", ".csv"), "dir.v1/run.csv");
    // An empty extension removes only the last one.
    EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(Files, UseUtf8NamesOnDiskAndReportFailuresAsFalse)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps separate test processes from sharing one folder. Any
    // leftover is removed first.
    const fs::path root = fs::temp_directory_path() / ("kelvanor-sysutils-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const AnsiString dir = FromFileSystemName(root.string());
    const AnsiString nested = dir + "/a/b";
    // ForceDirectories creates every missing level of a/b.
    ASSERT_TRUE(ForceDirectories(nested));
    EXPECT_TRUE(DirectoryExists(nested));
    // FileExists is false for a directory, and DirectoryExists is false for a file below.
    EXPECT_FALSE(FileExists(nested));

    const AnsiString name = dir + AnsiString::FromUtf8("/Meßlauf °C.csv");
    {
        std::ofstream(root / "Meßlauf °C.csv") << "x";
    }
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(DirectoryExists(name));
    EXPECT_TRUE(FileExists(dir + AnsiString::FromUtf8("\\Meßlauf °C.csv")));

    const AnsiString renamed = dir + "/renamed.csv";
    EXPECT_TRUE(RenameFile(name, renamed));
    EXPECT_FALSE(FileExists(name));
    EXPECT_TRUE(FileExists(renamed));
    {
        std::ofstream(root / "other.csv") << "y";
    }
    // The target already exists, so the rename fails and leaves both files in place.
    EXPECT_FALSE(RenameFile(dir + "/other.csv", renamed)); // never overwrites
    EXPECT_TRUE(DeleteFile(renamed));
    // A second delete of the same file reports false.
    EXPECT_FALSE(DeleteFile(renamed));
    EXPECT_FALSE(FileExists(""));

    const AnsiString before = GetCurrentDir();
    // The current directory is process-wide, so it is restored before the folder is removed.
    ASSERT_TRUE(SetCurrentDir(nested));
    EXPECT_EQ(GetCurrentDir(), nested);
    // Relative names resolve against the current directory, with "." and ".." collapsed.
    EXPECT_EQ(ExpandFileName("../x/./y.csv"), dir + "/a/x/y.csv");
    ASSERT_TRUE(SetCurrentDir(before));
    EXPECT_FALSE(SetCurrentDir(dir + "/missing"));
    fs::remove_all(root);
}

TEST(Files, NamesOutsideWindows1252ReachTheFileSystemUnchangedAndNeverCollide)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* utf8; // the name as the file system holds it
        bool plain; // Windows-1252 throughout: the program's bytes are the code page's
    };
    const Case cases[] = {
        {"Messung_ä", true}, {"€ Wärme", true}, {"?????", true}, {"Проба", false}, {"Данные", false},
        {"データ", false}, {"Δt_run", false}, {"Lauf 😀", false}, // beyond U+FFFF
        {"x\u0081"
         "0414",
            false}, // the escape byte itself, followed by hexadecimal digits
    };
    const fs::path root = fs::temp_directory_path() / ("kelvanor-names-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const AnsiString dir = FromFileSystemName(root.string()) + "/";
    std::vector<AnsiString> names;
    // For each name, converting from the file-system name and back must give the original UTF-8
    // bytes. Names fully inside Windows-1252 must equal the plain code-page conversion, and no two
    // names may convert to the same program string.
    for (const Case& c : cases) {
        const AnsiString name = FromFileSystemName(c.utf8);
        EXPECT_EQ(FileSystemName(name), c.utf8) << c.utf8;
        EXPECT_EQ(name.ToUtf8(), c.utf8) << c.utf8;
        if (c.plain) {
            EXPECT_EQ(name, AnsiString::FromUtf8(c.utf8)) << c.utf8;
        }
        for (const AnsiString& other : names) {
            EXPECT_NE(name, other) << c.utf8;
        }
        names.push_back(name);

        // Written under the program's name with a suffix, found under the file system's.
        const AnsiString file = dir + name + "_11.csv";
        EXPECT_EQ(ExtractFileName(file), name + "_11.csv") << c.utf8;
        EXPECT_EQ(ExtractFileExt(file), ".csv") << c.utf8;
        {
            TFileStream out(file, fmCreate);
            out.WriteBuffer(c.utf8, static_cast<std::int64_t>(std::strlen(c.utf8)));
        }
        EXPECT_TRUE(fs::exists(root / (std::string(c.utf8) + "_11.csv"))) << c.utf8;
        EXPECT_TRUE(FileExists(file)) << c.utf8;
    }
    // One file per case shows that no two names reached the same file on disk.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(root), {})), std::size(cases));

    // A file made by someone else opens under the name the folder gives.
    std::ofstream(root / "Данные.csv") << "12,5";
    // The folder now also holds the new Данные.csv beside Данные_11.csv. Every entry, converted to
    // the program's form, must exist and open with its contents.
    for (const auto& entry : fs::directory_iterator(root)) {
        const AnsiString name = dir + FromFileSystemName(entry.path().filename().string());
        ASSERT_TRUE(FileExists(name)) << entry.path();
        TFileStream in(name, fmOpenRead);
        EXPECT_GT(in.Size(), 0) << entry.path();
    }
    fs::remove_all(root);
}

TEST(FormatSettings, StartAsTheProgramsOwn)
{
    const TFormatSettings fs = DefaultFormatSettings();
    // The global FormatSettings starts with the same comma as DefaultFormatSettings.
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(fs.ThousandSeparator, '\0');
    EXPECT_EQ(fs.ListSeparator, ';');
    EXPECT_EQ(fs.DateSeparator, '.');
    EXPECT_EQ(fs.TimeSeparator, ':');
    EXPECT_EQ(fs.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(fs.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(fs.LongMonthNames[0], "January");
    EXPECT_EQ(fs.ShortDayNames[0], "Sun");
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');

    TSettingText text = AnsiString::FromUtf8("März");
    EXPECT_EQ(AnsiString(text), AnsiString::FromUtf8("März"));
    text = AnsiString(std::string(100, 'x'));
    // A TSettingText truncates a longer string to its Capacity.
    EXPECT_EQ(AnsiString(text).Length(), TSettingText::Capacity);
}

TEST(FormatSettings, FixProgramFormatsUndoesTheSystemsAndKeepsTheNames)
{
    // Settings as a system with other regional settings would leave them.
    TFormatSettings fs = DefaultFormatSettings();
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.ListSeparator = ',';
    fs.DateSeparator = '/';
    fs.TimeSeparator = '-';
    fs.ShortDateFormat = "m/d/yy";
    fs.ShortTimeFormat = "h:nn ampm";
    fs.LongTimeFormat = "h:nn:ss ampm";
    fs.LongDateFormat = "dddd d mmmm";
    fs.LongMonthNames[2] = AnsiString::FromUtf8("März");
    fs.ShortDayNames[0] = "So";

    FixProgramFormats(fs);
    // 7 March 2024, 09:05:04, used for every date check below.
    const TDateTime when = EncodeDateTime(2024, 3, 7, 9, 5, 4, 0);
    EXPECT_EQ(FloatToStr(1234.5, fs), "1234,5");
    EXPECT_EQ(FormatFloat("#,##0.###", 1234.5, fs), "1234,5");
    EXPECT_EQ(fs.ListSeparator, ';');
    // After the fix, the date is dd.mm.yyyy with '.' and the time has seconds with ':'. The system
    // settings above would have given m/d/yy and an ampm time.
    EXPECT_EQ(DateTimeToStr(when, fs), "07.03.2024 09:05:04");
    EXPECT_EQ(FormatDateTime("t", when, fs), "09:05:04");
    EXPECT_EQ(FormatDateTime("ddddd tt", when, fs), "07.03.2024 09:05:04");
    // In a format string, '/' stands for the date separator, now '.', and single letters print
    // without leading zeros.
    EXPECT_EQ(FormatDateTime("d/m h:n", when, fs), "7.3 9:5");
    // What it does not fix stays.
    EXPECT_EQ(AnsiString(fs.LongMonthNames[2]), AnsiString::FromUtf8("März"));
    EXPECT_EQ(AnsiString(fs.ShortDayNames[0]), "So");
    EXPECT_EQ(fs.LongDateFormat, "dddd d mmmm");

    // Without settings given it fixes the ones every conversion uses.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ShortTimeFormat = "h:nn";
    FixProgramFormats();
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_EQ(FormatDateTime("t", when), "09:05:04");
    FormatSettings = saved;
}
