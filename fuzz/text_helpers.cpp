// Text helpers that take outside text: numbers and dates from text, number pictures and format
// strings, the string positions of AnsiString, and shortcut texts of menus.
//
// Input: a selector byte, then per helper: text conversions take the rest as the text;
// FormatFloat a value (8 bytes) and the picture; Format the format string; AnsiString a text,
// a second text and two positions; TextToShortCut the rest.

#include "fuzz/support/FuzzTarget.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

void NumbersAndDates(const AnsiString& text)
{
    double v;
    // The v == v test drops NaN, which never equals itself, so that StrToFloat would otherwise
    // always seem to differ.
    if (TryStrToFloat(text, v) && StrToFloat(text) != v && v == v)
        FuzzFail("StrToFloat and TryStrToFloat differ");
    TDateTime d;
    // A successful parse is only formatted again. The check is that nothing but EConvertError
    // escapes, and any other exception ends the run.
    if (TryStrToDate(text, d))
        FormatDateTime("dddddd tt", d);
    if (TryStrToTime(text, d))
        FormatDateTime("c", d);
    if (TryStrToDateTime(text, d))
        DateTimeToStr(d);
    try {
        StrToDate(text);
    } catch (const EConvertError&) {
    }
    try {
        StrToTime(text);
    } catch (const EConvertError&) {
    }
}

void Pictures(TFuzzInput& in)
{
    // The value comes from 8 raw bytes, so NaN, the infinities and subnormal values all reach
    // FormatFloat.
    const double value = in.Double();
    const AnsiString picture(in.Rest());
    try {
        FormatFloat(picture, value);
    } catch (const EConvertError&) {
    }
}

void FormatStrings(const AnsiString& format)
{
    try {
        // The argument list is fixed: an int, a double, a string, a char, a 64-bit value, an
        // unsigned value and a null pointer. Any specifier or index in the fuzzed format may only
        // fail with EConvertError.
        Format(format, 42, -7.25, "text", 'c', -9000000000LL, 3000000000u, static_cast<const void*>(nullptr));
    } catch (const EConvertError&) {
    }
}

void Positions(TFuzzInput& in)
{
    const AnsiString s(in.ShortText());
    const AnsiString sub(in.ShortText());
    // Both positions are any 32-bit value, so negative, zero and huge starts and counts all reach
    // SubString, Delete and Insert.
    const int a = in.Int32();
    const int b = in.Int32();
    const AnsiString part = s.SubString(a, b);
    // The part may not be longer than the text, nor longer than b (a negative b counts as 0), and
    // when it is non-empty it must occur in the text.
    if (part.Length() > s.Length() || part.Length() > std::max(b, 0) || (!part.IsEmpty() && s.Pos(part) == 0))
        FuzzFail("SubString gave more than the text holds");
    const int at = s.Pos(sub);
    // 0 from Pos means no match. Otherwise reading sub's length from that position must give sub
    // back.
    if (at != 0 && s.SubString(at, sub.Length()) != sub)
        FuzzFail("Pos points at something else");
    AnsiString deleted = s;
    deleted.Delete(a, b);
    if (deleted.Length() > s.Length())
        FuzzFail("Delete made the text longer");
    AnsiString inserted = s;
    // Wherever a points, even out of range, Insert must add exactly sub's length.
    inserted.Insert(sub, a);
    if (inserted.Length() != s.Length() + sub.Length())
        FuzzFail("Insert lost or added bytes");
}

void ShortCuts(const AnsiString& text)
{
    const TShortCut sc = TextToShortCut(text);
    // A result of 0 is taken as an unrecognised text. Only a recognised shortcut has to survive
    // ShortCutToText and back.
    if (sc != 0 && TextToShortCut(ShortCutToText(sc)) != sc)
        FuzzFail("a shortcut does not survive its own text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    // The selector byte is taken modulo 5, and the default case handles 4.
    switch (in.Byte() % 5) {
    case 0: NumbersAndDates(AnsiString(in.Rest())); break;
    case 1: Pictures(in); break;
    case 2: FormatStrings(AnsiString(in.Rest())); break;
    case 3: Positions(in); break;
    default: ShortCuts(AnsiString(in.Rest())); break;
    }
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    std::vector<TFuzzSeed> seeds;
    auto add = [&](const std::string& name, char selector, const std::string& bytes) {
        seeds.push_back({name, std::string(1, selector) + bytes});
    };
    // A leap day just before midnight with milliseconds, so every field of the date and time texts
    // is non-trivial.
    const TDateTime when = EncodeDateTime(2024, 2, 29, 23, 59, 58, 125);
    add("float", 0, FloatToStr(-1234.5678e-9).str());
    add("float-inf", 0, FloatToStr(-std::numeric_limits<double>::infinity()).str());
    add("date", 0, DateToStr(when).str());
    add("time", 0, TimeToStr(when).str());
    add("datetime", 0, DateTimeToStr(when).str());
    add("datetime-long", 0, FormatDateTime("dddddd tt am/pm", when).str());
    // The value's native bytes. On a little-endian machine they are the bytes Double()
    // reassembles.
    std::string value(8, '\0');
    const double v = -21.355;
    std::memcpy(value.data(), &v, 8);
    int n = 0;
    for (const char* picture : {"#,##0.###", "0.00", "##0.## %", "0.0E+00", "#.##;(#.##);'zero'"})
        add("picture" + std::to_string(++n), 1, value + picture);
    n = 0;
    for (const char* format :
        {"%d", "%s: %.2f", "%-10s|%5d", "%x %X", "%1:s %0:d", "%4:.3d", "%m %n %e %g %u %p %%"})
        add("format" + std::to_string(++n), 2, format);
    // The 8 bytes are the two positions Int32 reads, low byte first; here a is 4 and b is 3.
    add("positions", 3,
        ShortTextBytes("Kelvanor") + ShortTextBytes("van") + std::string("\x04\0\0\0\x03\0\0\0", 8));
    add("positions-extreme", 3,
        ShortTextBytes("abc") + ShortTextBytes("") + std::string("\0\0\0\x80\xFF\xFF\xFF\x7F", 8));
    for (TShortCut sc : {TShortCut(scCtrl | 'O'), TShortCut(scShift | scAlt | VK_F12), TShortCut(VK_DELETE)})
        add("shortcut" + std::to_string(sc), 4, ShortCutToText(sc).str());
    return seeds;
}
