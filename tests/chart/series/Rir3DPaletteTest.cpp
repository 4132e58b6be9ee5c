#include "Rir3DFixture.h"

namespace {

class Rir3DPaletteTest : public Rir3DTest {
protected:
    // A surface with Y values 0..31 (one row), so palettes have a range to cover.
    TSurfaceSeries* Ramp(int N = 32)
    {
        return Grid<TSurfaceSeries>(N, 1, [](int x, int) { return x - 1.0; });
    }
};

struct TPaletteCase {
    TRirPaletteStyle Style;
    int Steps;
    int Entry;
    TColor Expected;
};

TEST_F(Rir3DPaletteTest, CreatedPalettesHaveTheColoursOfTheirStyle)
{
    const TPaletteCase cases[] = {
        {psPale, 32, 0, static_cast<TColor>(0xFE7F7F)},
        {psPale, 32, 8, static_cast<TColor>(0xD8D8AF)},
        {psStrong, 32, 16, static_cast<TColor>(0x007FFE)},
        {psGrayScale, 32, 0, static_cast<TColor>(0x000000)},
        {psGrayScale, 32, 31, static_cast<TColor>(0xF7F7F7)},
        {psInvGray, 32, 0, static_cast<TColor>(0xFFFFFF)},
        {psInvGray, 32, 31, static_cast<TColor>(0x080808)},
        {psRainbow, 32, 0, RainbowPalette[0]},
        {psRainbow, 32, 26, RainbowPalette[1]},
    };
    TSurfaceSeries* s = Ramp();
    for (const TPaletteCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.Style << " entry " << c.Entry);
        s->SetPaletteStyle(c.Style);
        s->CreateDefaultPalette(c.Steps);
        ASSERT_EQ(static_cast<int>(s->Palette().size()), c.Steps);
        EXPECT_EQ(s->Palette()[static_cast<std::size_t>(c.Entry)].Color, c.Expected);
        // Bounds from the lowest value up, one Y range / (n - 1) apart.
        EXPECT_DOUBLE_EQ(s->Palette()[static_cast<std::size_t>(c.Entry)].UpToValue, c.Entry * 31.0 / 31.0);
    }
    // The rainbow borrows the chart's palette only while it creates its own.
    EXPECT_TRUE(chart->ColorPalette.empty());
}

TEST_F(Rir3DPaletteTest, StepsMinimumAndStyleSetters)
{
    TSurfaceSeries* s = Ramp();
    s->SetPaletteSteps(0);
    EXPECT_TRUE(s->Palette().empty());
    s->SetPaletteSteps(1);
    ASSERT_EQ(s->Palette().size(), 1u);
    EXPECT_EQ(s->Palette()[0].UpToValue, 0.0);
    s->SetPaletteStep(2);
    s->SetUsePaletteMin(true);
    s->SetPaletteMin(-10);
    s->SetPaletteSteps(4);
    ASSERT_EQ(s->Palette().size(), 4u);
    EXPECT_EQ(s->Palette()[3].UpToValue, -10 + 3 * 2.0);

    // The same steps recreate the palette; the same style keeps it; another style empties it.
    s->Palette()[0].Color = clLime;
    s->SetPaletteSteps(4);
    EXPECT_NE(s->Palette()[0].Color, clLime);
    s->SetPaletteStyle(psPale);
    EXPECT_EQ(s->Palette().size(), 4u);
    s->SetUseColorRange(false);
    s->SetUsePalette(true);
    s->SetSeriesColor(clMaroon);
    s->SetPaletteStyle(psStrong);
    EXPECT_TRUE(s->Palette().empty());
    // Meanwhile palette mode gives the series colour; the next drawing creates the palette again.
    EXPECT_EQ(s->GetValueColorValue(5), clMaroon);
    s->DoBeforeDrawChart();
    EXPECT_EQ(s->Palette().size(), 4u);
    EXPECT_NE(s->GetValueColorValue(5), clMaroon);
}

struct TRangeCase {
    TColor Mid;
    double Percent;
    TColor Expected;
};

TEST_F(Rir3DPaletteTest, ColourRangeRunsFromEndThroughMiddleToStart)
{
    const TRangeCase cases[] = {
        {clNone, 0, clWhite},
        {clNone, 0.25, static_cast<TColor>(0xDFBFBF)},
        {clNone, 0.5, static_cast<TColor>(0xBF7F7F)},
        {clNone, 1, clNavy},
        {clRed, 0.25, static_cast<TColor>(0x7F7FFF)},
        {clRed, 0.5, clRed},
        {clRed, 0.75, static_cast<TColor>(0x40007F)},
        {clRed, 1, clNavy},
    };
    auto* s = new TSurfaceSeries(form.get());
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mid " << c.Mid << " at " << c.Percent);
        s->SetMidColor(c.Mid);
        EXPECT_EQ(s->RangePercent(c.Percent), c.Expected);
    }
}

TEST_F(Rir3DPaletteTest, ValueColourByRangeAndByPalette)
{
    TSurfaceSeries* s = Ramp(5); // Y 0..4
    s->DoBeforeDrawChart(); // the value range follows the points before each drawing
    // Range mode: below the lowest value EndColor, above the highest StartColor.
    EXPECT_EQ(s->GetValueColorValue(-1), clWhite);
    EXPECT_EQ(s->GetValueColorValue(0), clWhite);
    EXPECT_EQ(s->GetValueColorValue(4), clNavy);
    EXPECT_EQ(s->GetValueColorValue(9), clNavy);
    EXPECT_EQ(s->GetValueColor(2), s->RangePercent(0.5));

    // Palette mode: a value on a bound takes the next entry; at or past the last bound, the last.
    SetPalette(s, {{2, clRed}, {1, clGreen}, {3, clBlue}});
    ASSERT_EQ(s->Palette().size(), 3u);
    EXPECT_EQ(s->Palette()[0].Color, clGreen);
    EXPECT_EQ(s->GetValueColorValue(0.5), clGreen);
    EXPECT_EQ(s->GetValueColorValue(1), clRed);
    EXPECT_EQ(s->GetValueColorValue(2.99), clBlue);
    EXPECT_EQ(s->GetValueColorValue(3), clBlue);
    EXPECT_EQ(s->GetValueColorValue(1e9), clBlue);
    // An equal bound goes after the entries of that bound.
    EXPECT_EQ(s->AddPalette(2, clYellow), 2);

    // A point's own colour wins, and OnGetColor has the last word.
    s->SetValueColor(1, clAqua);
    EXPECT_EQ(s->GetValueColor(1), clAqua);
    s->OnGetColor = [](TChartSeries*, int ValueIndex, TColor& Color) {
        if (ValueIndex == 0)
            Color = clFuchsia;
    };
    EXPECT_EQ(s->GetValueColor(0), clFuchsia);
    EXPECT_EQ(s->GetValueColor(1), clAqua);
}

TEST_F(Rir3DPaletteTest, EqualValuesTakeTheEndColour)
{
    TSurfaceSeries* s = Grid<TSurfaceSeries>(3, 3, [](int, int) { return 7.0; });
    s->SetEndColor(clYellow);
    s->CalcValueRange();
    for (int i = 0; i < s->Count(); ++i)
        EXPECT_EQ(s->GetValueColor(i), clYellow);
}

struct TLegendCase {
    int Every;
    int Items;
    std::vector<int> Entries; // palette entry of each item
};

TEST_F(Rir3DPaletteTest, LegendListsEveryNthEntryFromTheTop)
{
    const TLegendCase cases[] = {
        {1, 32, {}},
        {2, 16, {31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1}},
        {3, 11, {31, 28, 25, 22, 19, 16, 13, 10, 7, 4, 1}},
        // A step below 1 lists every entry, as 1 does.
        {0, 32, {}},
        {-3, 32, {}},
    };
    TSurfaceSeries* s = Ramp();
    s->SetUseColorRange(false);
    s->SetUsePalette(true);
    ASSERT_EQ(s->Palette().size(), 32u);
    for (const TLegendCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "every " << c.Every);
        s->SetLegendEvery(c.Every);
        ASSERT_EQ(s->CountLegendItems(), c.Items);
        for (int k = 0; k < c.Items; ++k) {
            const int entry = c.Entries.empty() ? 31 - k : c.Entries[static_cast<std::size_t>(k)];
            EXPECT_EQ(s->LegendPaletteIndex(k), entry);
            EXPECT_EQ(s->LegendItemColor(k), s->Palette()[static_cast<std::size_t>(entry)].Color);
            EXPECT_EQ(s->LegendString(k, ltsPlain),
                FormatFloat(s->ValueFormat(), s->Palette()[static_cast<std::size_t>(entry)].UpToValue));
        }
        EXPECT_EQ(s->LegendString(c.Items, ltsPlain), "");
    }
    // Without either colour mode the legend lists the points.
    s->SetUsePalette(false);
    EXPECT_EQ(s->CountLegendItems(), s->Count());
}

TEST_F(Rir3DPaletteTest, ZValuesDepthAxisAndCopies)
{
    auto* s = new TSurfaceSeries(form.get());
    chart->AddSeries(s);
    EXPECT_EQ(s->AddXYZ(1, 2, 3), 0);
    EXPECT_EQ(s->AddXYZ(4, 5, -6, "p", clRed), 1);
    EXPECT_EQ(s->GetZValue(1), -6);
    EXPECT_EQ(s->GetXLabel(1), "p");
    EXPECT_EQ(s->MinZValue(), -6);
    EXPECT_EQ(s->MaxZValue(), 3);
    EXPECT_TRUE(s->AssociatedToAxis(chart->DepthAxis()));
    EXPECT_EQ(s->ValueListOfAxis(chart->DepthAxis()), s->ZValues());
    EXPECT_EQ(s->XValues()->GetOrder(), loNone);

    TArrayGrid grid {{1, 2}, {3, 4}, {5, 6}};
    s->Clear();
    s->AddArray(grid);
    ASSERT_EQ(s->Count(), 6);
    EXPECT_EQ(s->GetxValue(5), 2);
    EXPECT_EQ(s->GetyValue(5), 6);
    EXPECT_EQ(s->GetZValue(5), 1);

    s->SetUseColorRange(false);
    s->SetUsePalette(true);
    s->SetStartColor(clRed);
    s->SetTimesZOrder(5);
    auto* copy = new TSurfaceSeries(form.get());
    copy->Assign(s);
    EXPECT_EQ(copy->TimesZOrder(), 5);
    EXPECT_EQ(copy->StartColor(), clRed);
    EXPECT_TRUE(copy->UsePalette());
    EXPECT_EQ(copy->Palette().size(), s->Palette().size());
    EXPECT_EQ(copy->RangePercent(1), clRed);
}

} // namespace
