/*
 * Checks the English message texts of the two text units, RirConst and RirProCo, once the fixture
 * has started both. The checks cover how many distinct variables each table holds, a sample of
 * exact strings, and a single-byte degree sign. They also show that RirSetEnglish puts back the
 * start-up texts and language flags. The last test shows that starts are counted and that the
 * final end empties every text.
 */
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProCo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Starts both text units for one test and ends them again, as the program's start-up table does.
class RirTexts : public ::testing::Test {
protected:
    // RirConst is started before RirProCo and ended after it, so the units stop in the reverse
    // order of their start.
    void SetUp() override
    {
        InitializeRirConst();
        InitializeRirProCo();
    }
    void TearDown() override
    {
        FinalizeRirProCo();
        FinalizeRirConst();
    }
};

TEST_F(RirTexts, EverySetHasItsCountOfDistinctNonEmptyVariables)
{
    // The set keys on the variable's address, not its text. Two table entries that point at one
    // variable therefore count once, and equal texts in different variables count twice.
    std::set<const AnsiString*> seen;
    for (const TRirTextVariable& v : RirConstTexts) {
        EXPECT_FALSE(v.Text->IsEmpty()) << v.Name;
        seen.insert(v.Text);
    }
    EXPECT_EQ(seen.size(), 258u);
    for (const TRirTextVariable& v : RirProCoTexts) {
        EXPECT_FALSE(v.Text->IsEmpty()) << v.Name;
        seen.insert(v.Text);
    }
    // The totals add up, so no RirProCo variable is also listed in RirConstTexts.
    EXPECT_EQ(seen.size(), 258u + 219u);
}

TEST_F(RirTexts, SampleOfExactTexts)
{
    struct Case {
        const AnsiString* text;
        const char* expected;
    };
    // Both units have a RirMsg_PeriodRange and a RirMsg_Edit; the RirProCo:: qualifier picks the
    // second unit's variable, which may hold a different text.
    const Case cases[] = {
        {&RirMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum"},
        {&RirMsg_GalleryHorizBar, "Horizontal\rBar"},
        {&RirMsg_DefaultPercentOf2, "%s\rof %s"},
        {&RirMsg_DefValueFormat, "#,##0.###"},
        {&RirMsg_DefLogValueFormat, "#.0 \"x10\" E+0"},
        {&RirMsg_SeriesDelete, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
        {&RirMsg_DepthAxis, "Depth Right"},
        {&RirMsg_Foot, "Footer"},
        {&RirMsg_All, "(all)"},
        {&RirMsg_CustomAxesEditor, "Custom "},
        {&RirMsg_SureToApply, "Apply Changes ?"},
        {&RirMsg_SmallDotsPen, "Small Dots"},
        {&RirMsg_DarkPen, "Dark Border"},
        {&RirMsg_GanttSample10, "Banking"},
        {&RirMsg_PieSample8, "Chairs"},
        {&RirMsg_PeriodRange, "Period range"},
        {&RirProCo::RirMsg_PeriodRange, "Period must be >= 0"},
        {&RirMsg_Edit, "Edit"},
        {&RirProCo::RirMsg_Edit, "Edit"},
        {&RirMsg_GridTranspose, "3D Grid Transpose"},
        {&RirCommanMsg_Zooming, "Zoom: %d %%"},
        {&RirMsg_FunctionDownSampling, "Downsampling"},
        {&RirMsg_WapBMPFilter, "Wap Bitmaps (*.wbmp)|*.wbmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*c.text, c.expected);
    // The escaped quotes count as one character each: # . 0 space " x 1 0 " space E + 0 gives 13.
    EXPECT_EQ(RirMsg_DefLogValueFormat.Length(), 13);
}

TEST_F(RirTexts, DegreeSignIsOneWindows1252Byte)
{
    // Built from the \xB0 byte, so the expected text matches only if the unit stores the sign as
    // that one byte, not as a multi-byte sequence.
    EXPECT_EQ(RirCommanMsg_Rotating, AnsiString("Rotation: %d\xB0 Elevation: %d\xB0"));
}

TEST_F(RirTexts, NativeFileTextsCarryTheExtension)
{
    EXPECT_EQ(RirMsg_RirExtension, "rir");
    EXPECT_EQ(RirDefaultFilterExtension(), "(*.rir)|*.rir");
    EXPECT_EQ(RirMsg_InvalidRirFile, "Invalid Chart in *.rir file");
    EXPECT_EQ(RirMsg_WrongRirFileFormat, "Wrong *.rir file format");
    EXPECT_EQ(RirMsg_EmptyRirFile, "Empty *.rir file");
    EXPECT_EQ(RirMsg_NativeFilter, "ZedUdoru files (*.rir)|*.rir");
}

TEST_F(RirTexts, SwitchingToEnglishTwiceKeepsTheStartUpTexts)
{
    // Snapshot of every text in table order. The checks below walk both tables in that same order,
    // with one running index.
    std::vector<std::string> before;
    for (const TRirTextVariable& v : RirConstTexts)
        before.push_back(v.Text->str());
    for (const TRirTextVariable& v : RirProCoTexts)
        before.push_back(v.Text->str());
    // A changed text and two flipped flags give RirSetEnglish something it must put back. Calling
    // it twice shows a repeat leaves the same result.
    RirMsg_AxisMinMax = "changed";
    RirLanguageHotKeyAtEnd = true;
    RirLanguageCanUpper = false;
    RirSetEnglish();
    RirSetEnglish();
    std::size_t i = 0;
    for (const TRirTextVariable& v : RirConstTexts)
        EXPECT_EQ(v.Text->str(), before[i++]) << v.Name;
    for (const TRirTextVariable& v : RirProCoTexts)
        EXPECT_EQ(v.Text->str(), before[i++]) << v.Name;
    EXPECT_EQ(RirLanguage, RirEnglishLanguage);
    EXPECT_FALSE(RirLanguageHotKeyAtEnd);
    EXPECT_TRUE(RirLanguageCanUpper);
}

// A plain TEST, so no fixture starts the units here.
TEST(RirTextsLifecycle, ShutDownEmptiesEveryTextAndNestedStartsCount)
{
    // Every other test ends the starts it made, so both units begin this test stopped.
    ASSERT_TRUE(RirMsg_RirExtension.IsEmpty());
    ASSERT_TRUE(RirMsg_GalleryPolar.IsEmpty());
    // The second start must be matched by a second end before RirConst lets go of its texts.
    InitializeRirConst();
    InitializeRirConst(); // a second user of the unit
    InitializeRirProCo();
    FinalizeRirConst();
    EXPECT_EQ(RirMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum"); // still one user
    FinalizeRirProCo();
    FinalizeRirConst();
    for (const TRirTextVariable& v : RirConstTexts)
        EXPECT_TRUE(v.Text->IsEmpty()) << v.Name;
    for (const TRirTextVariable& v : RirProCoTexts)
        EXPECT_TRUE(v.Text->IsEmpty()) << v.Name;
    EXPECT_TRUE(RirMsg_RirExtension.IsEmpty());
    FinalizeRirConst(); // one end too many does nothing
}

} // namespace
