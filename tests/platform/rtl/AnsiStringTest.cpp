/*
 * Tests AnsiString with one-based positions: indexing and Pos count from 1, Pos gives 0 when
 * nothing is found, and SubString, Delete and Insert clamp positions that fall outside the string,
 * while indexing outside it throws ERangeError. It also checks conversion between Windows-1252
 * bytes and UTF-8, and upper case, lower case, Trim and case-insensitive comparison.
 */
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>

TEST(AnsiString, IndexesFromOneAndEditsSafelyOutOfRange)
{
    AnsiString s("Kelvanor");
    EXPECT_EQ(s[1], 'K');
    EXPECT_EQ(s.Pos("van"), 4);
    EXPECT_EQ(s.Pos("xyz"), 0);
    EXPECT_EQ(s.SubString(4, 3), "van");
    EXPECT_EQ(s.SubString(7, 100), "or");
    // The count runs from the given start, so (0, 2) spans positions 0 and 1, and only position 1
    // exists.
    EXPECT_EQ(s.SubString(0, 2), "K");
    EXPECT_EQ(s.SubString(20, 2), "");
    EXPECT_EQ(AnsiString(s).Delete(2, 3), "Kanor");
    EXPECT_EQ(AnsiString(s).Delete(50, 3), s);
    EXPECT_EQ(AnsiString(s).Insert("-", 1), "-Kelvanor");
    EXPECT_EQ(AnsiString(s).Insert("-", 99), "Kelvanor-");
    EXPECT_THROW(s[0], ERangeError);
    EXPECT_THROW(s[9], ERangeError);
}

TEST(AnsiString, SubStringClampsPositionsAtTheEndsOfInt)
{
    const AnsiString s("Kelvanor");
    struct Case {
        int start, count;
        const char* expected;
    };
    // In several cases start plus count would overflow int. The expected results are what clamping
    // both ends to the string gives: {-5, INT_MAX} covers the whole string, and {8, INT_MAX} keeps
    // only the last character.
    const Case cases[] = {
        {INT_MIN, 5, ""},
        {INT_MIN, INT_MAX, ""},
        {0, INT_MIN, ""},
        {-3, INT_MIN + 1, ""},
        {1, INT_MAX, "Kelvanor"},
        {-5, INT_MAX, "Kelvanor"},
        {INT_MAX, INT_MAX, ""},
        {8, INT_MAX, "r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.SubString(c.start, c.count), c.expected) << c.start << ", " << c.count;
}

TEST(AnsiString, RoundTripsWindows1252ThroughUtf8)
{
    const AnsiString s = AnsiString::FromUtf8("°äöüß§€");
    EXPECT_EQ(s.Length(), 7);
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xB0);
    EXPECT_EQ(static_cast<unsigned char>(s[7]), 0x80);
    EXPECT_EQ(s.ToUtf8(), "°äöüß§€");
    EXPECT_EQ(AnsiString::FromUtf8("\xE2\x98\x83"), "?"); // not in the code page
    // Every one of the 256 byte values, 0 included, must come back unchanged after going to UTF-8
    // and back.
    for (int b = 0; b < 256; ++b) {
        const AnsiString one(static_cast<char>(b));
        EXPECT_EQ(AnsiString::FromUtf8(one.ToUtf8()), one) << b;
    }
}

TEST(AnsiString, ChangesCaseOfWindows1252Letters)
{
    // 'ß' has no single-byte capital, so it stays as it is, and 'Š' is already upper case.
    EXPECT_EQ(AnsiString::FromUtf8("äöü abc Šß").UpperCase(), AnsiString::FromUtf8("ÄÖÜ ABC Šß"));
    EXPECT_EQ(AnsiString::FromUtf8("ÄÖÜ ABC Š").LowerCase(), AnsiString::FromUtf8("äöü abc š"));
    EXPECT_EQ(AnsiString("  a b \t").Trim(), "a b");
    EXPECT_EQ(AnsiString("TScrollBarEditor").CompareIC("TScrollbarEditor"), 0);
}
