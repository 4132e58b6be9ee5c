/*
 * Tests how a series turns its points into mark texts, legend strings and legend symbols, and
 * which marks it chooses to draw. A recording subclass overrides DrawMark and DrawLegendShape to
 * capture the indexes, texts and positions the base class passes in, and the fixture adds each
 * series to the chart of SeriesChartTest. The expected strings use the program's number format
 * with a decimal comma. Compound texts are joined by a space, or by the line or column separator,
 * depending on MultiLine and the style.
 */
#include "SeriesExtentsFixture.h"

#include "chart/engine/Chart.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records which marks and legend symbols the base class asks it to draw.
class TMarkRecordingSeries : public TChartSeries {
public:
    explicit TMarkRecordingSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
    // Records instead of drawing, so no mark reaches the canvas; APosition is dereferenced and
    // copied, so the base class must pass a non-null position on each call.
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override
    {
        marks.push_back(ValueIndex);
        texts.push_back(St);
        positions.push_back(*APosition);
    }
    // Records the index, then still draws through the base class, so the legend symbol keeps its
    // normal effect.
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override
    {
        shapes.push_back(ValueIndex);
        TChartSeries::DrawLegendShape(ValueIndex, Rect);
    }

    // Parallel lists: entry i of marks, texts and positions all come from the same DrawMark call.
    std::vector<int> marks;
    std::vector<AnsiString> texts;
    std::vector<TSeriesMarkPosition> positions;
    // Filled separately, with one entry per DrawLegendShape call.
    std::vector<int> shapes;
};

class SeriesTexts : public SeriesChartTest {
protected:
    // Makes a recording series on the chart, with one Add per value, so point i holds Values[i].
    // Callers static_cast the result back to TMarkRecordingSeries, which holds because that is the
    // only type made here.
    TChartSeries* NewSeries(std::initializer_list<double> Values)
    {
        auto* series = new TMarkRecordingSeries;
        chart->AddSeries(series);
        for (double v : Values)
            series->Add(v);
        return series;
    }
};

// The separators as strings, so expected texts can be built by concatenation. CR is what MultiLine
// inserts, and COL splits legend columns.
const AnsiString CR(RirLineSeparator);
const AnsiString COL(RirColumnSeparator);

TEST_F(SeriesTexts, MarkTextByStyle)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    series->AddXY(3, 1234.5, "Jan");
    series->AddXY(4, 60);
    ScaleAxis(chart->BottomAxis(), 0, 10);
    struct Case {
        TSeriesMarksStyle style;
        bool multiLine;
        int index;
        AnsiString text;
    };
    // Point 1 has no label, so smsLabel falls back to its value and smsLabelValue repeats the
    // value as "60 60". Each multi-line case swaps the joining space for CR.
    const Case cases[] = {
        {smsLabel, false, 0, "Jan"},
        {smsLabel, false, 1, "60"},
        {smsValue, false, 0, "1234,5"},
        {smsLabelValue, false, 0, "Jan 1234,5"},
        {smsLabelValue, true, 0, "Jan" + CR + "1234,5"},
        {smsLabelValue, false, 1, "60 60"},
        {smsXValue, false, 0, "3"},
        {smsXY, false, 1, "4 60"},
        {smsXY, true, 1, "4" + CR + "60"},
    };
    for (const Case& c : cases) {
        series->Marks()->SetStyle(c.style);
        series->Marks()->SetMultiLine(c.multiLine);
        // The streamed style, flag and index name the failing case.
        EXPECT_EQ(series->GetMarkText(c.index), c.text) << c.style << " " << c.multiLine << " " << c.index;
    }
}

TEST_F(SeriesTexts, PercentagesOfTheTotalOfAbsoluteValues)
{
    // Percentages are of the sum of absolute values: |10| + |-30| + |60| = 100. So point 1 gives
    // 30 % as a mark, while the legend string keeps the sign.
    TChartSeries* series = NewSeries({10, -30, 60});
    TSeriesMarks* marks = series->Marks();
    marks->SetStyle(smsPercent);
    EXPECT_EQ(series->GetMarkText(1), "30 %");
    // The legend keeps the sign.
    EXPECT_EQ(series->LegendString(1, ltsPercent), "-30 %");

    marks->SetStyle(smsPercentTotal);
    // smsPercentTotal appends the total. Multi-line breaks before "of", and the label style adds a
    // further break after the label.
    EXPECT_EQ(series->GetMarkText(0), "10 % of 100");
    marks->SetMultiLine(true);
    EXPECT_EQ(series->GetMarkText(0), "10 %" + CR + "of 100");
    marks->SetStyle(smsLabelPercentTotal);
    series->SetXLabel(0, "Jan");
    EXPECT_EQ(series->GetMarkText(0), "Jan" + CR + "10 %" + CR + "of 100");

    // With all values zero the total is 0, and both the mark and the legend still give 100 %
    // instead of failing on the division.
    TChartSeries* zeros = NewSeries({0, 0});
    zeros->Marks()->SetStyle(smsPercent);
    EXPECT_EQ(zeros->GetMarkText(1), "100 %");
    EXPECT_EQ(zeros->LegendString(1, ltsPercent), "100 %");
}

TEST_F(SeriesTexts, FormatsAreTheSeriesOwnAndStoredOnlyWhenChanged)
{
    TChartSeries* series = NewSeries({1234.5, 1234567.891});
    // A fresh series reports neither format as stored; after each is set it is, so only changed
    // formats are written.
    EXPECT_FALSE(series->IsValueFormatStored());
    EXPECT_FALSE(series->IsPercentFormatStored());
    series->Marks()->SetStyle(smsValue);
    // The program's numbers: decimal comma, never grouped.
    EXPECT_EQ(series->GetMarkText(1), "1234567,891");
    series->SetValueFormat("0.00");
    series->SetPercentFormat("0.0 '%'");
    EXPECT_TRUE(series->IsValueFormatStored());
    EXPECT_TRUE(series->IsPercentFormatStored());
    // "0.00" pads 1234.5 to two decimals with a comma. Under the percent format, point 0 is 1234.5
    // of 1235802.391, about 0.0999 %, which rounds to 0,1 %.
    EXPECT_EQ(series->GetMarkText(0), "1234,50");
    series->Marks()->SetStyle(smsPercent);
    EXPECT_EQ(series->GetMarkText(0), "0,1 %");
}

TEST_F(SeriesTexts, LegendStringsByStyle)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    series->AddXY(2, 10, "Jan");
    series->AddXY(4, 30);
    ScaleAxis(chart->BottomAxis(), 0, 10);
    struct Case {
        TLegendTextStyle style;
        int index;
        AnsiString text;
    };
    // Of a total of 40, value 10 is 25 % and value 30 is 75 %. Point 1 has no label, so ltsPlain
    // gives an empty string and the label-and-value styles drop the column separator, leaving the
    // value alone.
    const Case cases[] = {
        {ltsPlain, 0, "Jan"},
        {ltsPlain, 1, ""},
        {ltsLeftValue, 0, "10" + COL + "Jan"},
        {ltsLeftValue, 1, "30"},
        {ltsRightValue, 0, "Jan" + COL + "10"},
        {ltsRightValue, 1, "30"},
        {ltsLeftPercent, 0, "25 %" + COL + "Jan"},
        {ltsRightPercent, 1, "75 %"},
        {ltsXValue, 1, "4"},
        {ltsValue, 0, "10"},
        {ltsPercent, 0, "25 %"},
        {ltsXAndValue, 0, "2" + COL + "10"},
        {ltsXAndPercent, 1, "4" + COL + "75 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(series->LegendString(c.index, c.style), c.text) << c.style << " " << c.index;

    // Date-time values read as dates, by their magnitude.
    series->YValues()->SetDateTime(true);
    // The third point's Y is the number from EncodeDate. With DateTime set on the Y list, the
    // legend formats it as a date instead of as a plain number.
    series->AddXY(5, EncodeDate(2024, 3, 1));
    EXPECT_EQ(series->LegendString(2, ltsValue), "01.03.2024");
}

TEST_F(SeriesTexts, XTextWithoutAChartUsesTheValueFormat)
{
    // A series on the stack with no chart at all. Its X texts for both the mark and the legend use
    // ValueFormat, so 2.26 becomes 2,3 under "0.0".
    TChartSeries series(nullptr);
    series.AddXY(2.26, 10);
    series.Marks()->SetStyle(smsXValue);
    series.SetValueFormat("0.0");
    EXPECT_EQ(series.GetMarkText(0), "2,3");
    EXPECT_EQ(series.LegendString(0, ltsXValue), "2,3");
}

TEST_F(SeriesTexts, LegendMarksAndTheTextHandler)
{
    TChartSeries* series = NewSeries({5, 6});
    // smsLegend takes the chart's LegendText. On one line the column separator turns into a space;
    // multi-line keeps it. The text is followed by what the series adds for point 1.
    chart->LegendText = "a" + COL + "b";
    series->Marks()->SetStyle(smsLegend);
    EXPECT_EQ(series->GetMarkText(1), "a b1");
    series->Marks()->SetMultiLine(true);
    EXPECT_EQ(series->GetMarkText(1), "a" + COL + "b1");

    series->Marks()->SetStyle(smsValue);
    // The handler receives the text already built for the style and may rewrite it in place; here
    // it appends the index.
    series->OnGetMarkText
        = [](TChartSeries*, int index, AnsiString& text) { text = text + " #" + IntToStr(index); };
    EXPECT_EQ(series->GetMarkText(0), "5 #0");
    // A mark text set by hand is the point's label.
    series->OnGetMarkText = nullptr;
    series->Marks()->SetStyle(smsLabel);
    // SetMarkText writes the X label, which smsLabel then reads back as the mark.
    series->SetMarkText(1, "Peak");
    EXPECT_EQ(series->GetXLabel(1), "Peak");
    EXPECT_EQ(series->GetMarkText(1), "Peak");
}

TEST_F(SeriesTexts, MarksOnEveryNthPointCountedFromTheFirstPoint)
{
    TChartSeries* base = NewSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    auto* series = static_cast<TMarkRecordingSeries*>(base);
    ScaleAxis(chart->BottomAxis(), 0, 10);
    ScaleAxis(chart->LeftAxis(), 0, 20);
    series->Marks()->SetVisible(true);
    // Counting every third index from point 0 gives 0, 3, 6 and 9 up to LastVisibleIndex 10,
    // before the visible range and nulls are applied.
    series->Marks()->SetDrawEvery(3);
    series->SetNull(6);
    series->FirstVisibleIndex = 2;
    series->LastVisibleIndex = 10;
    series->DrawMarks();
    // Point 6 is null; 0 is not visible.
    EXPECT_EQ(series->marks, (std::vector<int> {3, 9}));
    ASSERT_EQ(series->positions.size(), 2u);
    const TSeriesMarkPosition p = series->positions[0];
    // The arrow tip is the point's pixel. ArrowStart equals the tip, so the arrow has zero length
    // here.
    EXPECT_EQ(p.ArrowTip, TPoint(series->CalcXPos(3), series->CalcYPos(3)));
    EXPECT_EQ(p.ArrowStart, p.ArrowTip);
    // The box stands on the point, centred over it.
    EXPECT_EQ(p.BoxTopLeft.X, p.ArrowTip.X - p.BoxWidth / 2);
    // The +1 puts the box's inclusive bottom row on the tip: top + height - 1 = tip.Y.
    EXPECT_EQ(p.BoxTopLeft.Y, p.ArrowTip.Y - p.BoxHeight + 1);
    EXPECT_GT(p.BoxWidth, 0);
    EXPECT_GT(p.BoxHeight, 0);

    // A zoomed 3-D view draws mark texts larger, when the text follows the zoom.
    chart->SetView3D(true);
    chart->View3DOptions()->SetZoom(200);
    // With ZoomText off, Zoom 200 leaves the box height at its unzoomed value. With it on, the box
    // is more than 1.5 times as tall.
    chart->View3DOptions()->SetZoomText(false);
    series->positions.clear();
    series->DrawMarks();
    EXPECT_EQ(series->positions[0].BoxHeight, p.BoxHeight);
    chart->View3DOptions()->SetZoomText(true);
    series->positions.clear();
    series->DrawMarks();
    EXPECT_GT(series->positions[0].BoxHeight, p.BoxHeight * 3 / 2);
    // Zoom goes back to 100, so the last part measures boxes without zoom.
    chart->View3DOptions()->SetZoom(100);

    // Empty texts get no mark.
    series->marks.clear();
    series->Marks()->SetDrawEvery(1);
    // The handler blanks every text except point 4's. Under DrawEvery 1, each visible non-null
    // point is a candidate, so only 4 gets a mark.
    series->OnGetMarkText = [](TChartSeries*, int index, AnsiString& text) {
        if (index != 4)
            text = AnsiString();
    };
    series->DrawMarks();
    EXPECT_EQ(series->marks, (std::vector<int> {4}));
}

TEST_F(SeriesTexts, PointsRefusedBeforehandAreNeverAskedForTheirText)
{
    auto* series = static_cast<TMarkRecordingSeries*>(NewSeries({1, 2, 3, 4, 5, 6}));
    ScaleAxis(chart->BottomAxis(), 0, 10);
    ScaleAxis(chart->LeftAxis(), 0, 10);
    series->Marks()->SetVisible(true);
    series->FirstVisibleIndex = 0;
    series->LastVisibleIndex = 5;
    std::vector<int> asked;
    series->OnGetMarkText = [&](TChartSeries*, int index, AnsiString& text) {
        asked.push_back(index);
        if (index == 4)
            text = AnsiString();
    };
    // OnMarkWanted rejects the odd indexes before the text handler runs, so only 0, 2 and 4 are
    // asked. The empty text for 4 then drops it, leaving marks 0 and 2 with their values as texts.
    series->OnMarkWanted = [](TChartSeries*, int index) { return index % 2 == 0; };
    series->DrawMarks();
    EXPECT_EQ(asked, (std::vector<int> {0, 2, 4}));
    EXPECT_EQ(series->marks, (std::vector<int> {0, 2}));
    EXPECT_EQ(series->texts, (std::vector<AnsiString> {"1", "3"}));
    // Asked directly, a refused point still has the text its handler gives.
    EXPECT_EQ(series->GetMarkText(1), "2");

    // A series put in its place takes the filter with the text handler.
    auto line = std::make_unique<TChartSeries>(nullptr);
    TChartSeries* old = series;
    // The copied filter is checked by calling it on an odd index and on an even one through the
    // new series.
    AssignSeries(old, line.get());
    ASSERT_TRUE(line->OnMarkWanted);
    EXPECT_FALSE(line->OnMarkWanted(line.get(), 1));
    EXPECT_TRUE(line->OnMarkWanted(line.get(), 2));
}

TEST_F(SeriesTexts, WidestMarkOfTheVisibleItems)
{
    TChartSeries* series = NewSeries({});
    series->Marks()->SetVisible(true);
    // An empty series has width 0. With items, the result is the widest TextWidth among the
    // visible items, so hiding item 1 leaves item 2's width.
    EXPECT_EQ(series->MaxMarkWidth(), 0);
    series->AddXY(0, 1, "a");
    series->AddXY(1, 2, "wwwwww");
    series->AddXY(2, 3, "bb");
    const int widest = series->Marks()->TextWidth(1);
    EXPECT_GT(widest, series->Marks()->TextWidth(2));
    EXPECT_EQ(series->MaxMarkWidth(), widest);
    series->Marks()->GetItem(1)->SetVisible(false);
    EXPECT_EQ(series->MaxMarkWidth(), series->Marks()->TextWidth(2));
}

TEST_F(SeriesTexts, LegendSymbols)
{
    TChartSeries* base = NewSeries({1, 2, 3});
    auto* series = static_cast<TMarkRecordingSeries*>(base);
    series->SetNull(1);
    const TRect r(0, 0, 10, 10);
    series->DrawLegend(0, r);
    series->DrawLegend(1, r);
    series->DrawLegend(-1, r);
    // Null point 1 gets no legend symbol, while index -1 is passed through to DrawLegendShape.
    // AutoRepaint is still on after drawing.
    EXPECT_EQ(series->shapes, (std::vector<int> {0, -1}));
    EXPECT_TRUE(chart->AutoRepaint);

    series->shapes.clear();
    // With ColorEachPoint, -1 draws no symbol and each point has its own. The legend counts all 3
    // points, including the null one, maps item 2 to point 2, and gives null point 1 the colour
    // clNone.
    series->SetColorEachPoint(true);
    series->DrawLegend(-1, r);
    series->DrawLegend(2, r);
    EXPECT_EQ(series->shapes, (std::vector<int> {2}));
    EXPECT_EQ(series->CountLegendItems(), 3);
    EXPECT_EQ(series->LegendToValueIndex(2), 2);
    EXPECT_EQ(series->LegendItemColor(1), clNone);
}

TEST_F(SeriesTexts, SeriesAreListedByTitleOrName)
{
    TChartSeries* first = NewSeries({});
    TChartSeries* second = NewSeries({});
    TChartSeries* third = NewSeries({});
    first->SetTitle("Temperature");
    second->SetName("Pressure");
    EXPECT_EQ(SeriesTitleOrName(first), "Temperature");
    EXPECT_EQ(SeriesTitleOrName(second), "Pressure");
    // A series with neither title nor name is listed by a default name that follows its place
    // among the three. A series with no chart gives an empty string.
    EXPECT_EQ(SeriesTitleOrName(third), "Series3");
    TChartSeries loose(nullptr);
    EXPECT_EQ(SeriesTitleOrName(&loose), "");

    third->InternalElement = true;
    TStringList items;
    items.Add("kept");
    // Appends to the existing "kept" item and skips the InternalElement series; each item's object
    // is its series. With true, titles or names are listed. With false, names only, so the
    // untitled-but-named second series shows its name and the first shows nothing.
    FillSeriesItems(&items, chart->SeriesList(), true);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Strings(1), "Temperature");
    EXPECT_EQ(items.Strings(2), "Pressure");
    EXPECT_EQ(items.Objects(1), first);
    items.Clear();
    FillSeriesItems(&items, chart->SeriesList(), false);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Strings(0), "");
    EXPECT_EQ(items.Strings(1), "Pressure");
}

} // namespace
