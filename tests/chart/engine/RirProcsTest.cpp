/*
 * Unit tests for the RirProcs helpers: the table of date-time steps and calendar arithmetic, the
 * default colour palette, geometric hit tests, sorting through callbacks, delimited fields and
 * number-format conversion, unique component names, the translation hook, and options saved per
 * user. Tests that depend on the palette or the field separator use RirProcsUnit, which runs
 * InitializeRirProcs before each test and FinalizeRirProcs after it. EditorOptions points
 * XDG_CONFIG_HOME at a new temporary folder for the duration of each test. The file closes with
 * bevel drawing tests built on CanvasTest.
 */
#include "chart/engine/RirProcs.h"
#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class RirProcsUnit : public ::testing::Test {
protected:
    // The palette, the field separator and the hand cursor exist only between these two calls.
    void SetUp() override { InitializeRirProcs(); }
    void TearDown() override { FinalizeRirProcs(); }
};

// --- Date-time steps -----------------------------------------------------------------------------

TEST(DateTimeSteps, TableHoldsEveryStepWithNoneLast)
{
    // The table has 28 steps with dtNone last at index 27; steps are measured in days, so one
    // microsecond is 0.000001 / 86400.
    EXPECT_EQ(std::size(DateTimeStep), 28u);
    EXPECT_EQ(dtNone, 27);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtOneMicroSecond], 0.000001 / 86400);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtFiveSeconds], 5.0 / 86400);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtFifteenMinutes], 15.0 / 1440);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtSixHours], 0.25);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtHalfMonth], 15);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtSixMonths], 182);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtOneYear], 365);
    EXPECT_DOUBLE_EQ(DateTimeStep[dtNone], 1);
    // The ascending check stops at dtOneYear, because dtNone holds 1, which is smaller than a
    // year.
    for (int s = dtOneMicroSecond; s < dtOneYear; ++s)
        EXPECT_LT(DateTimeStep[s], DateTimeStep[s + 1]) << s;
    EXPECT_EQ(DateTimeStepNames.NameOf(dtHalfMonth), "dtHalfMonth");
}

TEST(DateTimeSteps, FindMatchesWithinOneMicrosecond)
{
    // One microsecond is about 1.16e-11 days, so 1 + 1e-11 still matches dtOneDay but 1 + 2e-11
    // matches no step.
    EXPECT_EQ(FindDateTimeStep(1.0), dtOneDay);
    EXPECT_EQ(FindDateTimeStep(1.0 + 1e-11), dtOneDay);
    EXPECT_EQ(FindDateTimeStep(1.0 + 2e-11), dtNone);
    EXPECT_EQ(FindDateTimeStep(0.3), dtNone);
    for (int s = dtOneMillisecond; s <= dtOneYear; ++s)
        EXPECT_EQ(FindDateTimeStep(DateTimeStep[s]), s);
}

TEST(DateTimeSteps, NextGivesTheNextLongerStep)
{
    struct Case {
        double step;
        double next;
    };
    // Values between two steps go up to the larger one, so 0.3 days becomes 0.5; values of a year
    // or more, and 0, give 365.
    const Case cases[] = {{1.0 / 24, 2.0 / 24}, {0.3, 0.5}, {400, 365}, {0, 365}, {182, 365}, {15, 30},
        {DateTimeStep[dtOneMicroSecond], DateTimeStep[dtOneMillisecond]}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NextDateTimeStep(c.step), c.next) << c.step;
}

TEST(DateTimeSteps, DefaultFormatFollowsTheStep)
{
    // A step of one day or less uses the short time format, and longer steps use the short date
    // format.
    EXPECT_EQ(DateTimeDefaultFormat(1.0), FormatSettings.ShortTimeFormat.ToString());
    EXPECT_EQ(DateTimeDefaultFormat(1.5), FormatSettings.ShortDateFormat.ToString());
}

TEST(DateTimeSteps, DaysInMonth)
{
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400 and gets 29.
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2004, 2), 29);
    EXPECT_EQ(DaysInMonth(2003, 12), 31);
    EXPECT_EQ(DaysInMonth(2003, 4), 30);
}

// --- Palette -------------------------------------------------------------------------------------

TEST_F(RirProcsUnit, DefaultPaletteAndItsReplacement)
{
    ASSERT_EQ(ColorPalette.size(), 20u);
    // Indexes wrap around the 20 colours: 20 gives index 0 (clRed) and -1 gives index 19.
    EXPECT_EQ(GetDefaultColor(0), clRed);
    EXPECT_EQ(GetDefaultColor(19), RGB(160, 160, 164));
    EXPECT_EQ(GetDefaultColor(16), RGB(192, 220, 192));
    EXPECT_EQ(GetDefaultColor(20), clRed);
    EXPECT_EQ(GetDefaultColor(-1), RGB(160, 160, 164));

    const TColor three[] = {clBlack, clWhite, clBlue};
    // The count is the last index, so 2 installs all three colours; index 4 wraps to 4 mod 3 = 1,
    // clWhite, and a count of 0 brings back the default 20 colours.
    SetDefaultColorPalette(three, 2);
    EXPECT_EQ(ColorPalette, (TColorArray {clBlack, clWhite, clBlue}));
    EXPECT_EQ(GetDefaultColor(4), clWhite);
    const TColor one[] = {clLime};
    SetDefaultColorPalette(one, 0);
    EXPECT_EQ(ColorPalette.size(), 20u);

    ColorPalette.clear();
    // Even with the palette emptied, the default colours are still returned: 3 gives clBlue and
    // -20 wraps to clRed.
    EXPECT_EQ(GetDefaultColor(3), clBlue);
    EXPECT_EQ(GetDefaultColor(-20), clRed);
}

TEST(RirProcsLifecycle, ShutDownEmptiesPaletteAndSeparatorAndDropsTheHandCursor)
{
    // This test sets up and shuts down itself because it checks the state left after
    // FinalizeRirProcs.
    InitializeRirProcs();
    EXPECT_EQ(RirFieldsSeparator, ";");
    EXPECT_EQ(RirMinimumDate, EncodeDate(1900, 1, 1));
    EXPECT_TRUE(Screen->HasCursor(crRirHand));
    FinalizeRirProcs();
    EXPECT_TRUE(ColorPalette.empty());
    EXPECT_TRUE(RirFieldsSeparator.IsEmpty());
    EXPECT_FALSE(Screen->HasCursor(crRirHand));
}

TEST(RirProcs, RirStr)
{
    // The extremes are checked so that the largest int prints in full.
    EXPECT_EQ(RirStr(0), "0");
    EXPECT_EQ(RirStr(-42), "-42");
    EXPECT_EQ(RirStr(2147483647), "2147483647");
}

// --- Hit tests -----------------------------------------------------------------------------------

TEST(HitTests, PointInLineAcceptsOnePixelBeyondTheTolerance)
{
    struct Case {
        TPoint p;
        TPoint a, b;
        int tolerance;
        bool inside;
    };
    // A point is accepted up to tolerance + 1 pixels away: (5,6) is one pixel from y = 5 and
    // passes at tolerance 0. When both ends coincide, the distance is to that point, and (3,4) is
    // 5 away from (0,0), so tolerance 4 accepts it and 3 rejects it.
    const Case cases[] = {
        {{5, 6}, {0, 5}, {10, 5}, 0, true},
        {{5, 7}, {0, 5}, {10, 5}, 0, false},
        {{5, 7}, {0, 5}, {10, 5}, 1, true},
        {{12, 5}, {0, 5}, {10, 5}, 0, false}, // beyond the end: distance to the end point
        {{11, 5}, {0, 5}, {10, 5}, 0, true},
        {{3, 4}, {0, 0}, {0, 0}, 4, true}, // both ends equal: distance 5 to that point
        {{3, 4}, {0, 0}, {0, 0}, 3, false},
        {{0, 0}, {0, 0}, {0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInLine(c.p, c.a, c.b, c.tolerance), c.inside) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(PointInLineTolerance(c.p, c.a.X, c.a.Y, c.b.X, c.b.Y, c.tolerance), c.inside);
    }
    // The overload without a tolerance accepts the one-pixel distance.
    EXPECT_TRUE(PointInLine(TPoint(5, 6), 0, 5, 10, 5));
}

TEST(HitTests, PointInPolygonByTheEvenOddRule)
{
    const std::vector<TPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(TPoint(5, 5), square));
    EXPECT_FALSE(PointInPolygon(TPoint(15, 5), square));
    // Edges on the left count as inside and edges on the right as outside, and a negative point
    // count never contains anything.
    EXPECT_TRUE(PointInPolygon(TPoint(0, 5), square)); // left edge inside
    EXPECT_FALSE(PointInPolygon(TPoint(10, 5), square)); // right edge outside
    EXPECT_FALSE(PointInPolygon(TPoint(0, 0), square.data(), -1));
    // A far-off outline: the crossing's product exceeds 32 bits.
    const std::vector<TPoint> big = {{0, 0}, {67108863, 0}, {67108863, 67108863}, {0, 67108863}};
    EXPECT_TRUE(PointInPolygon(TPoint(60000000, 60000000), big));
    EXPECT_FALSE(PointInPolygon(TPoint(67108864, 60000000), big));
}

TEST(HitTests, TrianglesAndEllipses)
{
    // The two triangle tests take the same four numbers but lay out the triangle differently, so
    // the mirrored points (10,8) and (8,10) are the inside points.
    EXPECT_TRUE(PointInTriangle(TPoint(10, 8), 0, 20, 10, 0));
    EXPECT_FALSE(PointInTriangle(TPoint(2, 2), 0, 20, 10, 0));
    EXPECT_TRUE(PointInHorizTriangle(TPoint(8, 10), 0, 20, 10, 0));
    EXPECT_FALSE(PointInHorizTriangle(TPoint(2, 2), 0, 20, 10, 0));

    // The ellipse fills its bounding rectangle, so the corner (0,0) lies outside while the
    // mid-left point (0,10) lies on the outline and counts as inside; a rectangle with zero width
    // or zero height contains no point.
    EXPECT_TRUE(PointInEllipse(TPoint(5, 10), 0, 0, 10, 20));
    EXPECT_FALSE(PointInEllipse(TPoint(0, 0), TRect(0, 0, 10, 20)));
    EXPECT_TRUE(PointInEllipse(TPoint(0, 10), 0, 0, 10, 20)); // on the outline
    EXPECT_FALSE(PointInEllipse(TPoint(5, 5), 5, 0, 5, 20)); // no width
    EXPECT_FALSE(PointInEllipse(TPoint(5, 5), 0, 5, 10, 5)); // no height
}

TEST(HitTests, CrossingLines)
{
    double x = 0, y = 0;
    EXPECT_TRUE(CrossingLines(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // The result says whether the segments meet, but x still receives the crossing of the full
    // lines: y = x meets y = 6 - x at x = 3.
    EXPECT_FALSE(CrossingLines(0, 0, 4, 4, 6, 0, 10, -4, x, y)); // the lines cross, the segments do not
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 0, 1, 10, 1, x, y)); // parallel
    // A vertical segment: the crossing comes from the other line.
    EXPECT_TRUE(CrossingLines(5, -5, 5, 5, 0, 0, 10, 2, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_TRUE(CrossingLines(0, 0, 10, 2, 5, -5, 5, 5, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 1);
}

// --- Calendar ------------------------------------------------------------------------------------

TEST_F(RirProcsUnit, RoundDateToTheStartOfTheStep)
{
    const TDateTime d = EncodeDateTime(2004, 3, 20, 14, 30, 0, 0);
    struct Case {
        TDateTimeStep step;
        TDateTime expected;
    };
    // The date is 20 March 2004 at 14:30. A half-month step rounds to the 15th from day 15 onward
    // and to the 1st before that, and an hour step rounds to midnight.
    const Case cases[] = {
        {dtHalfMonth, EncodeDate(2004, 3, 15)},
        {dtOneMonth, EncodeDate(2004, 3, 1)},
        {dtSixMonths, EncodeDate(2004, 3, 1)},
        {dtOneYear, EncodeDate(2004, 1, 1)},
        {dtOneHour, EncodeDate(2004, 3, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RirRoundDate(d, c.step), c.expected) << c.step;
    EXPECT_EQ(RirRoundDate(EncodeDate(2004, 3, 14), dtHalfMonth), EncodeDate(2004, 3, 1));
    const TDateTime old = EncodeDateTime(1899, 12, 31, 12, 0, 0, 0);
    // A date before 1900 comes back unchanged.
    EXPECT_EQ(RirRoundDate(old, dtOneYear), old);
}

TEST(Calendar, DateTimeIncrementSteps)
{
    struct Case {
        TDateTime from;
        bool increment;
        TDateTimeStep step;
        TDateTime to;
    };
    // Month steps land on the 1st, so going back one month from 31 January gives 1 December.
    // Half-month steps move between the 1st and the 15th, a year step from 29 February lands on 28
    // February, and the time of day is dropped.
    const Case cases[] = {
        {EncodeDate(2004, 3, 1), false, dtThreeMonths, EncodeDate(2003, 12, 1)},
        {EncodeDate(2004, 11, 15), true, dtTwoMonths, EncodeDate(2005, 1, 1)},
        {EncodeDate(2004, 5, 10), true, dtSixMonths, EncodeDate(2004, 11, 1)},
        {EncodeDate(2004, 1, 31), false, dtOneMonth, EncodeDate(2003, 12, 1)},
        {EncodeDateTime(2004, 3, 20, 8, 0, 0, 0), false, dtHalfMonth, EncodeDate(2004, 3, 15)},
        {EncodeDate(2004, 3, 15), false, dtHalfMonth, EncodeDate(2004, 3, 1)},
        {EncodeDate(2004, 3, 1), false, dtHalfMonth, EncodeDate(2004, 2, 15)},
        {EncodeDate(2004, 1, 1), false, dtHalfMonth, EncodeDate(2003, 12, 15)},
        {EncodeDate(2004, 3, 1), true, dtHalfMonth, EncodeDate(2004, 3, 15)},
        {EncodeDate(2004, 3, 20), true, dtHalfMonth, EncodeDate(2004, 4, 1)},
        {EncodeDate(2004, 12, 15), true, dtHalfMonth, EncodeDate(2005, 1, 1)},
        {EncodeDate(2004, 2, 29), true, dtOneYear, EncodeDate(2005, 2, 28)},
        {EncodeDate(2004, 2, 29), false, dtOneYear, EncodeDate(2003, 2, 28)},
        {EncodeDateTime(2004, 6, 7, 9, 0, 0, 0), true, dtOneYear, EncodeDate(2005, 6, 7)},
    };
    for (const Case& c : cases) {
        TDateTime v = c.from;
        RirDateTimeIncrement(true, c.increment, v, 0, c.step);
        EXPECT_EQ(v, c.to) << FormatDateTime("dd.mm.yyyy", c.from) << " -> "
                           << FormatDateTime("dd.mm.yyyy", v);
    }
    TDateTime v = 10;
    // When the first argument is false, the step value is simply added or subtracted whatever the
    // step kind, so 10 + 0.5 gives 10.5.
    RirDateTimeIncrement(false, true, v, 0.5, dtOneYear);
    EXPECT_EQ(v, 10.5);
    RirDateTimeIncrement(true, false, v, 0.25, dtOneHour); // not a calendar step: plain subtraction
    EXPECT_EQ(v, 10.25);
}

// --- Sorting -------------------------------------------------------------------------------------

TEST(Sorting, RirSortOrdersThroughTheCallbacks)
{
    // RirSort takes the first and last indexes inclusively and reaches the data only through the
    // compare and swap callbacks.
    std::vector<int> items = {3, 1, 2};
    int compares = 0;
    auto cmp = [&](int a, int b) {
        ++compares;
        return items[a] < items[b] ? -1 : (items[a] > items[b] ? 1 : 0);
    };
    auto swap = [&](int a, int b) { std::swap(items[a], items[b]); };
    RirSort(0, 2, cmp, swap);
    EXPECT_EQ(items, (std::vector<int> {1, 2, 3}));

    compares = 0;
    // A range holding one item needs no comparisons.
    RirSort(1, 1, cmp, swap);
    EXPECT_EQ(compares, 0);

    std::vector<int> many;
    // Walking i * 7919 modulo 503 gives 500 values between -250 and 252 in scrambled order, which
    // exercises more than a small input can.
    for (int i = 0; i < 500; ++i)
        many.push_back((i * 7919) % 503 - 250);
    items = many;
    RirSort(0, static_cast<int>(items.size()) - 1, cmp, swap);
    std::sort(many.begin(), many.end());
    EXPECT_EQ(items, many);
}

// --- Texts ---------------------------------------------------------------------------------------

TEST_F(RirProcsUnit, DelimitedFields)
{
    // An empty text has 0 fields, and a trailing separator adds an empty field, so "a;b;" has 3; a
    // separator passed as an argument is used only for that call.
    EXPECT_EQ(RirNumFields(""), 0);
    EXPECT_EQ(RirNumFields("a"), 1);
    EXPECT_EQ(RirNumFields("a;b;"), 3);
    EXPECT_EQ(RirNumFields("a|b", "|"), 2);
    EXPECT_EQ(RirFieldsSeparator, ";"); // restored after a temporary separator

    // Fields are numbered from 1: index 0 gives an empty text, and an index beyond the last field
    // gives the last field.
    EXPECT_EQ(RirExtractField("a;b;c", 2), "b");
    EXPECT_EQ(RirExtractField("a;b;c", 0), "");
    EXPECT_EQ(RirExtractField("a;b;c", 5), "c");
    EXPECT_EQ(RirExtractField("a;b;c", 1), "a");
    EXPECT_EQ(RirExtractField("a;;c", 2), "");
    EXPECT_EQ(RirExtractField("", 1), "");
    EXPECT_EQ(RirExtractField("Horizontal\rBar", 2, "\r"), "Bar");
    EXPECT_EQ(RirFieldsSeparator, ";");
}

TEST(Texts, NumberFormatConversions)
{
    // The global settings are saved and restored at the end so that later tests see them
    // unchanged.
    const TFormatSettings saved = FormatSettings;
    // The program's own settings: no thousands separator, so the grouping comma stays.
    EXPECT_EQ(CorvexToLocalFormat("#,##0.00"), "#,##0,00");
    // With '.' grouping and ',' decimals, the conversion swaps the two marks in each direction.
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(CorvexToLocalFormat("#,##0.00"), "#.##0,00");
    EXPECT_EQ(LocalToCorvexFormat("#.##0,00"), "#,##0.00");
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(CorvexToLocalFormat("#,##0.00"), "#,##0.00");
    EXPECT_EQ(LocalToCorvexFormat("#,##0.00"), "#,##0.00");
    FormatSettings = saved;
}

TEST(Texts, ReplaceChar)
{
    // Replacing with '\0' removes the character.
    EXPECT_EQ(ReplaceChar("a-b-c", '-', '\0'), "abc");
    EXPECT_EQ(ReplaceChar("a-b-c", '-', '+'), "a+b+c");
    EXPECT_EQ(ReplaceChar("", '-', '+'), "");
}

TEST(Texts, UniqueNameTakesTheLowestFreeNumber)
{
    TComponent owner(nullptr);
    auto* s1 = new TComponent(&owner);
    s1->SetName("Series1");
    auto* s3 = new TComponent(&owner);
    s3->SetName("Series3");
    // Series1 and Series3 are taken, so the lowest free number is 2; a null owner has no names, so
    // the result starts at 1.
    EXPECT_EQ(RirGetUniqueName(&owner, "Series"), "Series2");
    EXPECT_EQ(RirGetUniqueName(&owner, "Tool"), "Tool1");
    EXPECT_EQ(RirGetUniqueName(nullptr, "Series"), "Series1");
}

TEST(Texts, TranslateControlCallsTheHookOnlyWhenSet)
{
    // The counter is static so that the capture-free lambda given to the hook can update it.
    static int calls = 0;
    calls = 0;
    RirTranslateControl(nullptr);
    EXPECT_EQ(calls, 0);
    RirTranslateHook = [](TControl*, const std::vector<TControl*>& excluded) {
        calls += 1 + static_cast<int>(excluded.size());
    };
    // Each call adds 1 plus the number of excluded controls, giving 1 + (1 + 2) = 4.
    RirTranslateControl(nullptr);
    RirTranslateControl(nullptr, {nullptr, nullptr});
    RirTranslateHook = nullptr;
    EXPECT_EQ(calls, 4);
}

} // namespace

namespace {

// Points the per-user store at a fresh folder for one test.
class EditorOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so pattern then holds the new folder's path.
        char pattern[] = "/tmp/rirprocs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Any previous value is kept so that TearDown can put it back or unset the variable.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old, hadSaved_ = true;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadSaved_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }

private:
    std::string dir_;
    std::string saved_;
    bool hadSaved_ = false;
};

TEST_F(EditorOptions, UnsavedOptionsReadTheirDefaultAndSavedOnesComeBack)
{
    // The folder starts empty, so every read returns the default passed in until the option is
    // saved.
    EXPECT_EQ(RirReadIntegerOption("GalleryMode", 0), 0);
    EXPECT_TRUE(RirReadBoolOption("RememberPosition", true));
    EXPECT_FALSE(RirReadBoolOption("TreeMode", false));

    RirSaveIntegerOption("GalleryMode", 2);
    RirSaveBoolOption("SmoothGallery", true);
    EXPECT_EQ(RirReadIntegerOption("GalleryMode", 0), 2);
    EXPECT_TRUE(RirReadBoolOption("SmoothGallery", false));
    EXPECT_EQ(RirReadIntegerOption("NeverSaved", 7), 7);
}

} // namespace

#include "CanvasFixture.h"

namespace {

// Reuses CanvasTest's Open and Pixel helpers.
class RirBevel : public CanvasTest { };

TEST_F(RirBevel, RaisedFrameIsLightTopLeftAndDarkBottomRight)
{
    RecordingCanvas& c = Open(40, 40);
    TRect r(5, 5, 35, 35);
    // A width of 2 draws two light pixels on the top and left and two dark ones on the bottom and
    // right, and shrinks the rectangle by 2 on each side, so 5..35 becomes 7..33.
    DrawBevel(&c, bvRaised, r, 2, 0);
    EXPECT_EQ(r, TRect(7, 7, 33, 33));
    const TColor light = ColorToRGB(clBtnHighlight);
    const TColor dark = ColorToRGB(clBtnShadow);
    EXPECT_EQ(Pixel(5, 20), light);
    EXPECT_EQ(Pixel(6, 20), light);
    EXPECT_EQ(Pixel(20, 5), light);
    EXPECT_EQ(Pixel(34, 20), dark);
    EXPECT_EQ(Pixel(33, 20), dark);
    EXPECT_EQ(Pixel(20, 34), dark);
    EXPECT_EQ(Pixel(20, 20), ColorToRGB(clWhite));

    TRect untouched(5, 5, 35, 35);
    // bvNone draws nothing and leaves the rectangle as it was.
    DrawBevel(&c, bvNone, untouched, 2, 0);
    EXPECT_EQ(untouched, TRect(5, 5, 35, 35));

    TRect rounded(5, 5, 35, 35);
    // A width of 3 shrinks the rectangle by 3 on each side, giving 8..32.
    DrawBevel(&c, bvLowered, rounded, 3, 4);
    EXPECT_EQ(rounded, TRect(8, 8, 32, 32));
}

} // namespace
