/*
 * Checks the chart's colour palettes on the fixture chart: the list of named palettes, applying
 * one by index or from a caller's array, how series without a colour of their own follow it,
 * streaming the chosen index, and the default theme. Each test runs between
 * InitializeChartRegistries and FinalizeChartRegistries, so the named list exists only for that
 * test.
 */
#include "ChartFixture.h"

#include "platform/rtl/Streaming.h"

#include <string>
#include <vector>

namespace {

class PalettesTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // The registries are filled after the base set-up and emptied before the base tear-down,
        // so they sit wholly inside the base fixture's lifetime.
        InitializeChartRegistries();
    }
    void TearDown() override
    {
        FinalizeChartRegistries();
        ChartTest::TearDown();
    }
};

} // namespace

TEST_F(PalettesTest, PalettesAreNamedInIndexOrder)
{
    std::vector<std::string> names;
    // A palette's position in this registry is the index ApplyPalette takes, so this list also
    // fixes which palette each index below means.
    for (int i = 0; i < ColorPalettes->Count(); ++i)
        names.push_back(ColorPalettes->Get(i).c_str());
    EXPECT_EQ(names,
        (std::vector<std::string> {"ZedUdoru", "Excel", "Victorian", "Pastels", "Solid", "Classic", "Web",
            "Modern", "Rainbow", "Win. XP"}));
}

TEST_F(PalettesTest, ApplyingANamedPaletteByIndex)
{
    struct Case {
        int index;
        std::size_t colours; // 0: the library default
        TColor first;
        TColor last;
    };
    const Case cases[] = {
        {1, 22, TColor(0xFF9999), TColor(0xCC99FF)},
        {2, 11, TColor(0xA1A55D), TColor(0x846401)},
        {3, 14, TColor(0xFFFFCC), TColor(0xCCFFCC)},
        {4, 8, TColor(0xFF0000), TColor(0xFFFFFF)},
        {5, 12, TColor(0xFF0000), TColor(0x008080)},
        {6, 9, TColor(0x00A5FF), TColor(0x408080)},
        {7, 14, TColor(0x6699FF), TColor(0xFFCCCC)},
        {8, 25, TColor(0x000099), TColor(0xFF00CC)},
        {9, 13, TColor(0xFE9B82), TColor(0x7B715F)},
        {0, 0, 0, 0},
        {10, 0, 0, 0},
        {-3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Applying index 5 first leaves a non-empty palette on the chart, so the cases 0, 10 and
        // -3 show that they clear it rather than leave it in place.
        TColorPalettes::ApplyPalette(chart, 5); // something else first
        TColorPalettes::ApplyPalette(chart, c.index);
        // The index is stored as given even when out of range (10 is past the last of the ten
        // names, -3 is below zero); only the colours fall back to none.
        EXPECT_EQ(chart->ColorPaletteIndex(), c.index);
        // ASSERT ends the case on a wrong size, before front() and back() are read.
        ASSERT_EQ(chart->ColorPalette.size(), c.colours);
        if (c.colours) {
            EXPECT_EQ(chart->ColorPalette.front(), c.first);
            EXPECT_EQ(chart->ColorPalette.back(), c.last);
        }
    }
}

TEST_F(PalettesTest, SeriesWithoutAColourOfTheirOwnTakeThePalette)
{
    TSquareSeries* automatic = AddSeries({1, 2});
    automatic->SetSeriesColor(clDefault);
    TSquareSeries* own = AddSeries({1, 2}, clFuchsia);
    const int invalidations = chart->Invalidations;

    TColorPalettes::ApplyPalette(chart, 4);
    EXPECT_EQ(automatic->GetSeriesColor(), TColor(0xFF0000));
    EXPECT_EQ(own->GetSeriesColor(), clFuchsia);
    EXPECT_GT(chart->Invalidations, invalidations);

    const TColor colours[] = {clOlive, clNavy};
    // The count is the last index, not a length: 1 yields both colours here, and -1 with nullptr
    // below yields none.
    TColorPalettes::ApplyPalette(chart, colours, 1);
    EXPECT_EQ(chart->ColorPalette, (TColorArray {clOlive, clNavy}));
    EXPECT_EQ(automatic->GetSeriesColor(), clOlive);
    // The index belongs to the named palettes only.
    EXPECT_EQ(chart->ColorPaletteIndex(), 4);

    TColorPalettes::ApplyPalette(chart, nullptr, -1);
    EXPECT_TRUE(chart->ColorPalette.empty());
    // With the palette empty, the first series falls back to GetDefaultColor(0).
    EXPECT_EQ(automatic->GetSeriesColor(), GetDefaultColor(0));
}

TEST_F(PalettesTest, LoadedChartGetsItsNamedPaletteBack)
{
    chart->SetName("Chart1");
    TColorPalettes::ApplyPalette(chart, 4);
    const AnsiString text = ComponentToText(chart);

    TTestChart copy(nullptr);
    TextToComponent(text, &copy);
    // Only the index is streamed back; eight colours starting with 0xFF0000 show the palette was
    // rebuilt from it.
    EXPECT_EQ(copy.ColorPaletteIndex(), 4);
    ASSERT_EQ(copy.ColorPalette.size(), 8u);
    EXPECT_EQ(copy.ColorPalette.front(), TColor(0xFF0000));
}

TEST_F(PalettesTest, DefaultThemeChangesNothing)
{
    chart->Title()->SetCaption("Kept");
    TChartTheme theme(chart);
    EXPECT_EQ(theme.Chart, chart);
    EXPECT_EQ(theme.Description(), "Default");
    // Apply on the default theme must leave the caption, the empty palette and index 0 as they
    // were.
    theme.Apply();
    EXPECT_EQ(chart->Title()->GetCaption(), "Kept");
    EXPECT_TRUE(chart->ColorPalette.empty());
    EXPECT_EQ(chart->ColorPaletteIndex(), 0);
}
