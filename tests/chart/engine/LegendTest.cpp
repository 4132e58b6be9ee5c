/*
 * Tests the chart legend by drawing it on a 400 by 250 bitmap through a canvas that records every
 * text it writes, with its position. Each test adds labelled series, sets legend properties, then
 * calls DrawLegend or DrawAgainst. Those first place the chart rectangle and recalculate its size,
 * then draw the legend alone. The test then checks the recorded texts, the pixels, and the fields
 * the legend computed while drawing, such as ShapeBounds, RowCount, FirstShownValue and
 * LastShownValue. PrepareColumns builds a bottom legend whose item width is fixed, so the number
 * of columns is known in advance. TLegendHolder gives the legend a component of its own, so it can
 * be streamed to text and read back.
 */
#include "CanvasFixture.h"
#include "ChartFixture.h"

#include "chart/engine/RirHtml.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every test starts from a chart whose legend draws on the recording canvas, with the chart
// rectangle at 20, 30, 380, 230.
class LegendTest : public ChartTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because it creates the chart used below.
        ChartTest::SetUp();
        // The chart draws through this canvas. The fixture keeps the pointer to read the recorded
        // Texts.
        canvas = new TTextRecordingCanvas();
        chart->SetInternalCanvas(canvas);
        // Straight into the fixture's bitmap, so that pixels can be looked at.
        canvas->SetUseBuffer(false);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(400, 250);
        // The canvas window and the projection both cover the whole 400 by 250 bitmap, so canvas
        // coordinates are bitmap pixels.
        canvas->InitWindow(bitmap.Canvas(), chart->View3DOptions(), clWhite, false, TRect(0, 0, 400, 250));
        canvas->Projection(0, TRect(0, 0, 400, 250), TRect(0, 0, 400, 250));
        chart->DrawBounds = TRect(0, 0, 400, 250);
        legend = chart->Legend();
        // The default chart rectangle is 360 wide and 200 high. The automatic gaps and the row
        // counts in later tests are worked out from these sizes.
        PlaceChartRect(TRect(20, 30, 380, 230));
    }

    void PlaceChartRect(const TRect& r)
    {
        chart->ChartRect = r;
        // Keeps ChartRectWidth and ChartRectHeight in step with the new rectangle, as the margin
        // test checks afterwards.
        chart->ReCalcWidthHeight();
    }

    // A series of the form in the chart with N points (i, Value(i)) labelled "P0", "P1", ...
    TSquareSeries* AddLabelled(int N, const AnsiString& Title = AnsiString(), double (*Value)(int) = nullptr)
    {
        TSquareSeries* series = AddSeries({});
        series->SetTitle(Title);
        for (int i = 0; i < N; ++i)
            series->AddXY(i, Value ? Value(i) : i, "P" + AnsiString(i));
        return series;
    }

    // Draws the legend alone, against the chart rectangle r, and returns the texts it wrote.
    std::vector<std::string> DrawAgainst(const TRect& r)
    {
        PlaceChartRect(r);
        // Cleared first, so that only this drawing's texts are returned.
        canvas->Texts.clear();
        legend->DrawLegend();
        std::vector<std::string> texts;
        for (const auto& t : canvas->Texts)
            texts.push_back(t.S);
        return texts;
    }
    std::vector<std::string> DrawLegend() { return DrawAgainst(TRect(20, 30, 380, 230)); }

    // Returns the first recorded text equal to s, or nullptr if there is none.
    const TTextRecordingCanvas::Text* FindText(const std::string& s) const
    {
        for (const auto& t : canvas->Texts)
            if (t.S == s)
                return &t;
        return nullptr;
    }

    int ItemHeight()
    {
        // The legend's font is put on the canvas first, so that the measurement matches the one
        // used in drawing.
        canvas->AssignFont(legend->Font());
        return legend->CalcItemHeight();
    }
    int TextWidth(const AnsiString& s)
    {
        canvas->AssignFont(legend->Font());
        return canvas->TextWidth(s);
    }

    // A horizontal (bottom) legend whose items are iw pixels wide, on a chart rectangle with room
    // for exactly Columns of them.
    void PrepareColumns(int Columns)
    {
        legend->SetAlignment(laBottom);
        legend->SetTextStyle(ltsPlain);
        legend->AutoColumnWidths = false;
        // Automatic widths are off and the first text column is fixed at 40 pixels, so every item
        // has the same width, itemWidth.
        legend->ColumnWidths = {40, 0};
        legend->Symbol()->SetWidthUnits(lcsPixels);
        itemWidth = 20 + (2 * TextWidth(" ") - 1 + 40) + 8;
        // (width - 2 x frame - 8) div item width gives the columns.
        const int width = Columns * itemWidth + 2 + 8 + itemWidth / 2;
        columnsRect = TRect(10, 30, 10 + width, 230);
    }

    TTextRecordingCanvas* canvas = nullptr;
    TChartLegend* legend = nullptr;
    int itemWidth = 0;
    TRect columnsRect;
};

// A component that streams the legend of a chart of its own as its "Legend" property.
class TLegendHolder : public TComponent {
    KELVANOR_CLASS(TLegendHolder, TComponent)
public:
    explicit TLegendHolder(TComponent* AOwner = nullptr)
        : TComponent(AOwner)
        , FChart(new TTestChart(nullptr))
    {
    }
    ~TLegendHolder() override { delete FChart; }
    TChartLegend* Legend() const { return FChart->Legend(); }
    void SetLegend(TChartLegend* Value) { FChart->SetLegend(Value); }

private:
    TTestChart* FChart;
};

// Gives 10000 for point 1 and 5 for every other point, so the value texts differ in width.
double Thousands(int i)
{
    return i == 1 ? 10000 : 5;
}

} // namespace

KELVANOR_PUBLISHED(TLegendHolder)
{
    // Registers Legend as a published property, which is what ComponentToText and TextToComponent
    // read and write.
    p.Property("Legend", &TLegendHolder::Legend, &TLegendHolder::SetLegend);
}

// ---------------------------------------------------------------------------------------------------
// What is listed

TEST_F(LegendTest, StyleDecidesWhatIsListed)
{
    // Alpha has two points and Beta one, so a list of series and a list of points differ in
    // length.
    TSquareSeries* alpha = AddSeries({});
    alpha->SetTitle("Alpha");
    alpha->AddXY(0, 5, "a");
    alpha->AddXY(1, 7, "b");
    TSquareSeries* beta = AddSeries({});
    beta->SetTitle("Beta");
    beta->AddXY(0, 3, "c");

    struct Case {
        const char* name;
        TLegendStyle style;
        bool betaActive;
        bool checkBoxes;
        TLegendStyle resolved;
        std::vector<std::string> texts;
    };
    // For point legends each point gives its value text and then its label, so lsValues lists "5",
    // "a", "7", "b". The third case shows that check boxes list inactive series as well.
    const Case cases[] = {
        {"auto, one active series: its points", lsAuto, false, false, lsValues, {"5", "a", "7", "b"}},
        {"auto, two active series: the series", lsAuto, true, false, lsSeries, {"Alpha", "Beta"}},
        {"auto with check boxes: every series", lsAuto, false, true, lsSeries, {"Alpha", "Beta"}},
        {"series, only active ones", lsSeries, false, false, lsSeries, {"Alpha"}},
        {"last values of each series", lsLastValues, true, false, lsLastValues, {"7", "b", "3", "c"}},
        {"values of the first active series", lsValues, true, false, lsValues, {"5", "a", "7", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in every case, because each case depends on whether Beta is active.
        beta->SetActive(c.betaActive);
        legend->SetCheckBoxes(c.checkBoxes);
        legend->SetLegendStyle(c.style);
        EXPECT_EQ(DrawLegend(), c.texts);
        EXPECT_EQ(legend->ResolvedStyle, c.resolved);
    }
}

TEST_F(LegendTest, LegendSeriesIsTheChosenOneOrTheFirstActive)
{
    TSquareSeries* first = AddLabelled(2);
    TSquareSeries* second = AddLabelled(3);
    legend->SetLegendStyle(lsValues);
    legend->SetTextStyle(ltsPlain);
    // No series has been chosen, so the first active one is used.
    EXPECT_EQ(legend->GetLegendSeries(), first);
    EXPECT_EQ(DrawLegend(), (std::vector<std::string> {"P0", "P1"}));

    legend->SetSeries(second);
    EXPECT_EQ(DrawLegend(), (std::vector<std::string> {"P0", "P1", "P2"}));

    // A series that is freed leaves no dangling legend series behind.
    delete second;
    EXPECT_EQ(legend->Series(), nullptr);
    EXPECT_EQ(DrawLegend(), (std::vector<std::string> {"P0", "P1"}));
}

TEST_F(LegendTest, ChartEventMayReplaceAnItemText)
{
    AddLabelled(2);
    std::vector<TLegendStyle> styles;
    // Records the style passed to every call and replaces only the text of item 1. With a single
    // series, lsAuto resolves to lsValues, hence the two lsValues calls.
    chart->OnGetLegendText = [&](TCustomAxisPanel*, TLegendStyle style, int index, AnsiString& text) {
        styles.push_back(style);
        if (index == 1)
            text = "second";
    };
    legend->SetTextStyle(ltsPlain);
    EXPECT_EQ(DrawLegend(), (std::vector<std::string> {"P0", "second"}));
    EXPECT_EQ(styles, (std::vector<TLegendStyle> {lsValues, lsValues}));
}

TEST_F(LegendTest, PointTextHasNoLineBreaks)
{
    TSquareSeries* series = AddSeries({});
    series->AddXY(0, 1, "two\rlines");
    legend->SetTextStyle(ltsPlain);
    // A carriage return becomes a space. A negative index or a null series gives "".
    EXPECT_EQ(legend->FormattedValue(series, 0), "two lines");
    EXPECT_EQ(legend->FormattedValue(series, -1), "");
    EXPECT_EQ(legend->FormattedValue(nullptr, 0), "");
}

TEST_F(LegendTest, TextColumnsAlignByTextStyle)
{
    AddLabelled(2, AnsiString(), Thousands); // values 5 and 10000
    legend->SetLegendStyle(lsValues);
    // Formatted with the default value format, so the string matches what the legend writes.
    const std::string big = FormatFloat(RirMsg_DefValueFormat, 10000).c_str();

    // ltsLeftValue: value column right-aligned, label column left-aligned.
    legend->SetTextStyle(ltsLeftValue);
    DrawLegend();
    const auto* five = FindText("5");
    const auto* tenThousand = FindText(big);
    ASSERT_TRUE(five && tenThousand);
    // Equal right edges mean the value column is right-aligned.
    EXPECT_EQ(five->X + TextWidth("5"), tenThousand->X + TextWidth(big.c_str()));
    EXPECT_LT(five->X, FindText("P0")->X);
    EXPECT_EQ(FindText("P0")->X, FindText("P1")->X);

    // ltsRightValue: label first and left-aligned, the value column right-aligned after it.
    legend->SetTextStyle(ltsRightValue);
    DrawLegend();
    EXPECT_EQ(FindText("P0")->X, FindText("P1")->X);
    EXPECT_EQ(FindText("5")->X + TextWidth("5"), FindText(big)->X + TextWidth(big.c_str()));
    EXPECT_GT(FindText("5")->X, FindText("P0")->X);
}

TEST_F(LegendTest, FirstValueRefusesNegatives)
{
    legend->SetFirstValue(4);
    try {
        // The refused value leaves 4 in place, while 0 is accepted.
        legend->SetFirstValue(-1);
        FAIL() << "no exception";
    } catch (const LegendException& e) {
        EXPECT_EQ(e.Message, "First Legend Value must be > 0");
    }
    EXPECT_EQ(legend->FirstValue(), 4);
    legend->SetFirstValue(0);
    EXPECT_EQ(legend->FirstValue(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Pages, rows and columns

TEST_F(LegendTest, PagingListsThePointsOfTheCurrentPage)
{
    AddLabelled(35);
    legend->SetTextStyle(ltsPlain);
    // 35 points at 10 per page make page 3 the points 20 to 29.
    chart->SetMaxPointsPerPage(10);
    chart->SetPage(3);

    std::vector<std::string> page3;
    for (int i = 20; i < 30; ++i)
        page3.push_back("P" + std::to_string(i));
    EXPECT_EQ(DrawLegend(), page3);
    // CurrentPage moves FirstValue to the start of the page.
    EXPECT_EQ(legend->FirstValue(), 20);
    EXPECT_EQ(legend->ShownItemCount, 10);
    EXPECT_EQ(legend->LastShownValue, 29);

    // Without CurrentPage the legend scrolls on its own.
    legend->SetCurrentPage(false);
    legend->SetFirstValue(2);
    const auto texts = DrawLegend();
    EXPECT_EQ(legend->FirstValue(), 2);
    // Without paging the legend lists from FirstValue to the end: 35 - 2 = 33 items.
    EXPECT_EQ(legend->ShownItemCount, 33);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "P2");

    // A legend of series starts at the first series whenever the chart is paged.
    AddLabelled(1);
    legend->SetLegendStyle(lsSeries);
    legend->SetFirstValue(1);
    DrawLegend();
    EXPECT_EQ(legend->FirstValue(), 0);
    EXPECT_EQ(legend->ShownItemCount, 2);
}

TEST_F(LegendTest, SideLegendShowsTheRowsThatFitBelowItsTop)
{
    AddLabelled(40);
    legend->SetTextStyle(ltsPlain);
    struct Case {
        const char* name;
        const char* title;
        int firstValue;
    };
    const Case cases[] = {{"no title", "", 0}, {"with a title", "Points", 0}, {"scrolled", "", 10},
        // Listed from the last full view, not with rows left empty after the last item.
        {"scrolled past the last full view", "", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend->Title()->SetCaption(c.title);
        legend->SetFirstValue(c.firstValue);
        const auto texts = DrawLegend();
        const int ih = ItemHeight();
        canvas->AssignFont(legend->Title()->Font());
        // The title adds its font height plus 2 to the top of the rows.
        const int title = *c.title ? canvas->GetFontHeight() + 2 : 0;
        // The legend starts TopPos (10) % down the chart bounds; rows fit between the title and
        // the chart bottom, less the frame (1 pixel) above and below.
        EXPECT_EQ(legend->ShapeBounds.Top, 25);
        const int s = 25 + title;
        // The rows fit between s and the chart bottom 230, less 2 for the frame. Example: if ih
        // were 14, room = 203 / 14 = 14 without a title, and the case scrolled to 30 gives first =
        // min(30, 26) = 26 and rows = min(14, 14) = 14.
        const int room = (200 - 2 - s + 30) / ih;
        // With fewer than 30 rows, 40 - room is above 10, so the case scrolled by 10 is not
        // clamped.
        ASSERT_LT(room, 30);
        const int first = std::min(c.firstValue, 40 - room);
        const int rows = std::min(room, 40 - first);
        EXPECT_EQ(legend->FirstShownValue, first);
        // Drawn elsewhere than on the chart's control: the setting stays.
        EXPECT_EQ(legend->FirstValue(), c.firstValue);
        EXPECT_EQ(legend->RowCount, rows);
        EXPECT_EQ(legend->ColumnCount, 1);
        EXPECT_EQ(legend->ShownItemCount, 40 - first);
        EXPECT_EQ(legend->LastShownValue, first + rows - 1);
        // One text per row, plus one for the title.
        EXPECT_EQ(static_cast<int>(texts.size()), rows + (*c.title ? 1 : 0));
        // Top 25, plus the rows, 2 for the frame and the title height.
        EXPECT_EQ(legend->ShapeBounds.Bottom, 25 + ih * rows + 2 + title);
    }
}

TEST_F(LegendTest, BottomLegendFillsColumnsThenRowsUpToMaxNumRows)
{
    AddLabelled(25);
    PrepareColumns(4);
    struct Case {
        const char* name;
        int firstValue;
        int maxRows;
        int columns;
        int rows;
        int firstShown;
        int lastShown;
    };
    // 25 items in 4 columns make 7 rows. Three rows from item 0 show items 0 to 11, and scrolling
    // by 5 shows 5 to 16. The last three rows are rows 4 to 6, holding items 16 to 24, so 22 is
    // clamped to 16. With no rows LastShownValue is -1.
    const Case cases[] = {
        {"25 items, 3 rows at most", 0, 3, 4, 3, 0, 11},
        {"25 items, room for all rows", 0, 10, 4, 7, 0, 24},
        {"scrolled by 5", 5, 3, 4, 3, 5, 16},
        // The last three of the seven rows, in the columns of the whole list, rather than the
        // last three items alone.
        {"scrolled past the last full view", 22, 3, 4, 3, 16, 24},
        {"no rows allowed", 0, 0, 4, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend->SetFirstValue(c.firstValue);
        legend->SetMaxNumRows(c.maxRows);
        const auto texts = DrawAgainst(columnsRect);
        EXPECT_EQ(legend->FirstShownValue, c.firstShown);
        EXPECT_EQ(legend->ShownItemCount, 25 - c.firstShown);
        EXPECT_EQ(legend->ColumnCount, c.columns);
        EXPECT_EQ(legend->RowCount, c.rows);
        EXPECT_EQ(legend->LastShownValue, c.lastShown);
        // Several rows of several columns scroll by rows.
        EXPECT_EQ(legend->ItemsPerStep, c.rows > 1 ? c.columns : 1);
        // With LastShownValue -1 nothing is drawn.
        const int shown = c.lastShown < 0 ? 0 : c.lastShown - c.firstShown + 1;
        EXPECT_EQ(static_cast<int>(texts.size()), shown);
    }
}

TEST_F(LegendTest, InvertedLegendStartsWithTheLastShownItem)
{
    AddLabelled(6);
    // 6 items in 3 columns of at most 2 rows fill the legend exactly.
    PrepareColumns(3);
    legend->SetMaxNumRows(2);
    legend->SetInverted(true);
    DrawAgainst(columnsRect);
    ASSERT_EQ(legend->ColumnCount, 3);
    ASSERT_EQ(legend->LastShownValue, 5);
    // Orders by Y and then by X, so the minimum is the top-left text and the maximum the
    // bottom-right one.
    const auto topLeft = std::min_element(canvas->Texts.begin(), canvas->Texts.end(),
        [](const auto& a, const auto& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    EXPECT_EQ(topLeft->S, "P5");
    const auto bottomRight = std::max_element(canvas->Texts.begin(), canvas->Texts.end(),
        [](const auto& a, const auto& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    EXPECT_EQ(bottomRight->S, "P0");

    // A side legend lists them bottom-up too.
    legend->SetAlignment(laRight);
    DrawLegend();
    EXPECT_EQ(canvas->Texts.front().S, "P5");
    EXPECT_LT(FindText("P5")->Y, FindText("P0")->Y);
}

TEST_F(LegendTest, LegendTakesItsRoomFromTheChartRectangle)
{
    AddLabelled(3);
    legend->SetTextStyle(ltsPlain);
    // A vertical chart shadow of 2 only affects the bottom placement.
    chart->Shadow()->SetVertSize(2);
    struct Case {
        const char* name;
        TLegendAlignment alignment;
        int margin; // HorizMargin or VertMargin; 0: automatic
    };
    const Case cases[] = {
        {"right, automatic gap", laRight, 0},
        {"right, own gap", laRight, 7},
        {"left, automatic gap", laLeft, 0},
        {"top, own gap", laTop, 5},
        {"bottom, automatic gap", laBottom, 0},
        {"bottom, own gap", laBottom, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend->SetAlignment(c.alignment);
        // Both margins are set, and only the one that matches the alignment has an effect.
        legend->SetHorizMargin(c.margin);
        legend->SetVertMargin(c.margin);
        DrawLegend();
        const TRect b = legend->ShapeBounds;
        const TRect& cr = chart->ChartRect;
        // Automatic gaps are 3% of the chart width and 4% of its height: 1080 / 100 = 10 and 800 /
        // 100 = 8.
        const int horizGap = c.margin ? c.margin : 3 * 360 / 100;
        const int vertGap = c.margin ? c.margin : 4 * 200 / 100;
        switch (c.alignment) {
        case laRight:
            // Clear of the legend's own shadow (3) and frame (1) inside the chart rectangle.
            EXPECT_EQ(b.Right, 380 - (3 + 1 + 1));
            EXPECT_EQ(cr.Right, b.Left - horizGap);
            EXPECT_EQ(cr.Left, 20);
            break;
        case laLeft:
            // 20, plus 1 for the frame, plus 1.
            EXPECT_EQ(b.Left, 20 + 1 + 1);
            EXPECT_EQ(cr.Left, b.Right + horizGap);
            EXPECT_EQ(cr.Right, 380);
            break;
        case laTop:
            EXPECT_EQ(b.Top, 30 + 1 + 1);
            // The chart rectangle starts below the legend bottom, 2 for the frame, and the gap.
            EXPECT_EQ(cr.Top, b.Bottom + 2 + vertGap);
            break;
        case laBottom:
            // Above the panel's shadow (2) and the frame.
            EXPECT_EQ(b.Bottom, 230 - (2 + 1 + 1));
            EXPECT_EQ(cr.Bottom, b.Top - vertGap);
            EXPECT_EQ(cr.Top, 30);
            break;
        }
        // The stored width and height follow the rectangle the legend left behind.
        EXPECT_EQ(chart->ChartRectWidth, cr.Right - cr.Left);
        EXPECT_EQ(chart->ChartRectHeight, cr.Bottom - cr.Top);
    }
}

TEST_F(LegendTest, LegendThatKeepsOutOfTheWayLeavesTheChartRectangle)
{
    TSquareSeries* series = AddLabelled(3);
    const TRect whole(20, 30, 380, 230);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The arrangements are never undone, so each later case also keeps the settings of the earlier
    // ones.
    const Case cases[] = {
        {"ResizeChart off", [&] { legend->SetResizeChart(false); }},
        {"placed by hand",
            [&] {
                legend->SetLeft(40);
                legend->SetTop(40);
            }},
        {"nothing to show", [&] { series->Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        DrawAgainst(whole);
        EXPECT_EQ(chart->ChartRect, whole);
    }
}

TEST_F(LegendTest, DrawingLeavesNoSymbolPenOrBackColourInTheChart)
{
    AddLabelled(2);
    legend->Symbol()->SetDefaultPen(false);
    legend->SetColor(clYellow);
    std::vector<TChartPen*> pens;
    std::vector<TColor> backs;
    // Reads what the chart exposes during each symbol draw; with two points the handler runs
    // twice.
    legend->Symbol()->OnDraw = [&](TObject*, TChartSeries*, int, TRect&) {
        pens.push_back(chart->LegendSymbolPen);
        backs.push_back(chart->LegendBackColor);
    };
    DrawLegend();
    EXPECT_EQ(pens, (std::vector<TChartPen*> {legend->Symbol()->Pen(), legend->Symbol()->Pen()}));
    EXPECT_EQ(backs, (std::vector<TColor> {clYellow, clYellow}));
    // After drawing the chart holds no symbol pen and its back colour is clDefault again.
    EXPECT_EQ(chart->LegendSymbolPen, nullptr);
    EXPECT_EQ(chart->LegendBackColor, clDefault);
}

// ---------------------------------------------------------------------------------------------------
// Clicks and check boxes

TEST_F(LegendTest, ClickedFindsTheItemOfARow)
{
    // Scrolled by two, with more items after the last row.
    AddLabelled(40);
    legend->SetTextStyle(ltsPlain);
    legend->SetFirstValue(2);
    legend->Title()->SetCaption("Title");
    DrawLegend();
    const int ih = ItemHeight();
    const TRect b = legend->ShapeBounds;
    const int x = (b.Left + b.Right) / 2;
    // The first item row begins one pixel below FirstItemTop.
    const int top = legend->FirstItemTop() + 1;
    const int rows = legend->RowCount;
    ASSERT_GT(rows, 4);
    // Items 2 to rows + 1 are shown, and fewer than 39 means more items follow the last row.
    ASSERT_EQ(legend->LastShownValue, rows + 1);
    ASSERT_LT(legend->LastShownValue, 39);

    struct Case {
        const char* name;
        int x;
        int y;
        bool inverted;
        int item;
    };
    // The fourth row is item 2 + 3 = 5. Inverted, the first row holds the last shown item. The
    // title, the area left of the box and the area below it all give -1.
    const Case cases[] = {
        {"first row", x, top + 1, false, 2},
        {"fourth row", x, top + 3 * ih + ih / 2, false, 5},
        {"last row", x, top + (rows - 1) * ih + 1, false, rows + 1},
        {"first row, inverted", x, top + 1, true, rows + 1},
        {"on the title", x, b.Top + 2, false, -1},
        {"left of the box", b.Left - 1, top + 1, false, -1},
        {"below the box", x, b.Bottom + 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend->SetInverted(c.inverted);
        EXPECT_EQ(legend->Clicked(c.x, c.y), c.item);
    }
}

TEST_F(LegendTest, ClickedFindsTheColumnOfAHorizontalLegend)
{
    AddLabelled(5);
    PrepareColumns(3);
    DrawAgainst(columnsRect);
    ASSERT_EQ(legend->ColumnCount, 3);
    ASSERT_EQ(legend->RowCount, 2);
    const int ih = ItemHeight();
    const TRect b = legend->ShapeBounds;
    // A third of the box width per column. The x values go 3 pixels into a column, past the frame.
    const int cw = (b.Right - b.Left) / 3;
    const int row0 = legend->FirstItemTop() + 2;
    const int row1 = row0 + ih;
    struct Case {
        const char* name;
        int x;
        int y;
        int item;
    };
    const Case cases[] = {
        {"first column", b.Left + 2, row0, 0},
        {"second column", b.Left + 1 + cw + 3, row0, 1},
        {"second row, first column", b.Left + 2, row1, 3},
        {"second row, third column: no sixth item", b.Left + 1 + 2 * cw + 3, row1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legend->Clicked(c.x, c.y), c.item);
    }

    // Room a tool reserves at the right edge is not part of the items.
    legend->CalcSizeHook = [](TCustomChartLegend*, int& size) { size += 12; };
    EXPECT_EQ(legend->Clicked(b.Right - 5, row0), -1);
    EXPECT_EQ(legend->Clicked(b.Right - 20, row0), 2);
}

TEST_F(LegendTest, CheckBoxClickSwitchesSeries)
{
    TSquareSeries* s[3] = {AddLabelled(1), AddLabelled(1), AddLabelled(1)};
    const auto actives = [&] { return std::vector<bool> {s[0]->Active(), s[1]->Active(), s[2]->Active()}; };
    struct Case {
        const char* name;
        bool checkBoxes;
        TCheckBoxesStyle style;
        TLegendStyle legendStyle;
        int index;
        bool result;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"check box toggles its series", true, cbsCheck, lsAuto, 1, true, {true, false, true}},
        {"radio button leaves only its series", true, cbsRadio, lsAuto, 2, true, {false, false, true}},
        {"no item", true, cbsCheck, lsAuto, -1, false, {true, true, true}},
        {"no check boxes", false, cbsCheck, lsAuto, 1, false, {true, true, true}},
        {"a point legend has no check boxes", true, cbsCheck, lsValues, 1, false, {true, true, true}},
        {"an item without series", true, cbsCheck, lsAuto, 5, false, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with all three series active.
        for (TSquareSeries* series : s)
            series->SetActive(true);
        legend->SetCheckBoxes(c.checkBoxes);
        legend->SetLegendStyle(c.legendStyle);
        // Each case's style is set starting from cbsCheck.
        legend->SetCheckBoxesStyle(cbsCheck);
        legend->SetCheckBoxesStyle(c.style);
        // DoMouseDown returns whether an item's series was switched. Item 5 lies past the three
        // series.
        EXPECT_EQ(legend->DoMouseDown(0, 0, c.index), c.result);
        EXPECT_EQ(actives(), c.after);
    }
}

TEST_F(LegendTest, RadioStyleLeavesTheFirstActiveLegendSeries)
{
    TSquareSeries* hidden = AddLabelled(1);
    // A series hidden from the legend is left alone by the radio switch and stays active.
    hidden->SetShowInLegend(false);
    TSquareSeries* a = AddLabelled(1);
    TSquareSeries* b = AddLabelled(1);
    TSquareSeries* c = AddLabelled(1);
    legend->SetCheckBoxes(true);
    legend->SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(hidden->Active());
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_FALSE(c->Active());
}

TEST_F(LegendTest, WithCheckBoxesInactiveSeriesKeepTheirItems)
{
    TSquareSeries* a = AddLabelled(1, "A");
    TSquareSeries* b = AddLabelled(1, "B");
    a->SetActive(false);
    b->SetActive(false);
    // With every series inactive nothing is listed unless check boxes are on; check boxes list
    // inactive series too.
    EXPECT_FALSE(legend->ShouldDraw());
    legend->SetCheckBoxes(true);
    EXPECT_TRUE(legend->ShouldDraw());
    EXPECT_EQ(DrawLegend(), (std::vector<std::string> {"A", "B"}));
    // Rows are at least as high as a check box.
    EXPECT_GE(ItemHeight(), 17);
}

TEST_F(LegendTest, ClickOnAnItemOfTheDrawnChartSwitchesItsSeries)
{
    // A chart on the form renders for real, so MouseDown goes through its own legend.
    delete chart; // the fixture's chart, with its recording canvas
    chart = new TTestChart(form.get());
    chart->SetBounds(0, 0, 400, 250);
    chart->SetView3D(false);
    TSquareSeries* a = AddLabelled(2, "A");
    TSquareSeries* b = AddLabelled(2, "B");
    chart->Legend()->SetCheckBoxes(true);
    Render();
    TChartLegend* drawn = chart->Legend();
    ASSERT_EQ(drawn->LastShownValue, 1);
    // The recording canvas belonged to the deleted chart.
    canvas = nullptr;
    chart->Canvas->AssignFont(drawn->Font());
    // Three pixels into the second row, the item of series B.
    const int y = drawn->FirstItemTop() + 1 + drawn->CalcItemHeight() + 3;
    const int x = (drawn->ShapeBounds.Left + drawn->ShapeBounds.Right) / 2;

    chart->MouseDown(mbLeft, TShiftState {ssLeft}, x, y);
    chart->MouseUp(mbLeft, TShiftState {}, x, y);
    EXPECT_TRUE(a->Active());
    // The click unchecks B, and A is not touched.
    EXPECT_FALSE(b->Active());
}

// ---------------------------------------------------------------------------------------------------
// Symbol, title, gradient, copies

TEST_F(LegendTest, SymbolWidth)
{
    const int fh = ItemHeight();
    struct Case {
        const char* name;
        bool visible;
        bool squared;
        TLegendSymbolSize units;
        int width;
        int textWidth;
        int expected;
    };
    // 20% of 150 is 30. 25% of 10 is 2.5, which rounds to 2. Invisible gives 0.
    const Case cases[] = {
        {"percent of the text", true, false, lcsPercent, 20, 150, 30},
        {"pixels", true, false, lcsPixels, 20, 150, 20},
        {"half a pixel rounds to even", true, false, lcsPercent, 25, 10, 2},
        {"squared beside items 20 high", true, true, lcsPercent, 20, 150, 15},
        {"invisible", false, false, lcsPixels, 20, 150, 0},
    };
    // Forces the item height to 20, the height the squared case relies on.
    legend->SetVertSpacing(20 - fh);
    ASSERT_EQ(ItemHeight(), 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLegendSymbol* symbol = legend->Symbol();
        symbol->SetVisible(c.visible);
        symbol->SetSquared(c.squared);
        symbol->SetWidthUnits(c.units);
        symbol->SetWidth(c.width);
        canvas->AssignFont(legend->Font());
        EXPECT_EQ(symbol->CalcWidth(c.textWidth), c.expected);
    }
    // Reads the width set last, 20, although the symbol is invisible.
    EXPECT_EQ(legend->GetSymbolWidth(), 20);
}

TEST_F(LegendTest, HiddenSymbolIsNotDrawnButItsEventRuns)
{
    // A red series, so the symbol can be found by its pixels.
    AddLabelled(2, AnsiString(), nullptr)->SetSeriesColor(clRed);
    legend->Symbol()->SetVisible(false);
    std::vector<int> widths;
    std::vector<int> indexes;
    legend->Symbol()->OnDraw = [&](TObject* sender, TChartSeries*, int index, TRect& r) {
        EXPECT_EQ(sender, legend->Symbol());
        widths.push_back(r.Right - r.Left);
        indexes.push_back(index);
    };
    DrawLegend();
    // The hidden symbol still runs its event, once per item, with a rectangle of zero width.
    EXPECT_EQ(widths, (std::vector<int> {0, 0}));
    EXPECT_EQ(indexes, (std::vector<int> {0, 1}));
    EXPECT_EQ(CountColor(legend->ShapeBounds, clRed), 0);

    legend->Symbol()->SetVisible(true);
    DrawLegend();
    EXPECT_GT(CountColor(legend->ShapeBounds, clRed), 0);
}

TEST_F(LegendTest, LegendTitleBox)
{
    TLegendTitle* title = legend->Title();
    EXPECT_TRUE(title->Transparent());
    EXPECT_TRUE(title->Font()->Style().Contains(fsBold));
    EXPECT_EQ(title->Shadow()->GetSize(), 2);
    EXPECT_EQ(title->Shadow()->Color(), clSilver);
    EXPECT_EQ(title->TextAlignment(), taLeftJustify);

    EXPECT_EQ(title->GetCaption(), "");
    title->SetCaption("");
    EXPECT_EQ(title->Text()->Count(), 0);
    title->SetCaption("Points");
    EXPECT_EQ(title->GetCaption(), "Points");

    struct Case {
        const char* name;
        bool transparent;
        int horiz;
        int vert;
        TRect bounds;
    };
    // Placed in 10, 20, 100, 200, the title sits 2 pixels inside. A shadow to the right takes 4
    // off the right edge. A shadow to the upper left moves the left edge by 4 and the top by 3. A
    // transparent title ignores its shadow.
    const Case cases[] = {
        {"transparent: shadow ignored", true, 4, -3, TRect(12, 22, 98, 22 + 10)},
        {"shadow to the right", false, 4, 3, TRect(12, 22, 94, 22 + 10)},
        {"shadow to the upper left", false, -4, -3, TRect(16, 25, 98, 22 + 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        title->SetTransparent(c.transparent);
        title->Shadow()->SetHorizSize(c.horiz);
        title->Shadow()->SetVertSize(c.vert);
        // The height is reset in each case, because CalcShapeBounds keeps the title's own height.
        title->ShapeBounds = TRect(0, 0, 0, 9); // 10 high
        title->CalcShapeBounds(TRect(10, 20, 100, 200));
        EXPECT_EQ(title->ShapeBounds, c.bounds);
    }

    // An opaque title is as wide as its widest line and a "W", its frame and its shadow.
    title->Text()->Add("a much longer line");
    title->SetTransparent(false);
    title->Frame()->SetWidth(2);
    title->Shadow()->SetHorizSize(3);
    canvas->AssignFont(title->Font());
    // The widest line, a "W", a frame of 2 on each side, and the shadow of 3.
    const int expected = canvas->TextWidth("a much longer line") + canvas->TextWidth("W") + 2 * 2 + 3;
    EXPECT_EQ(title->TotalWidth(), expected);
}

TEST_F(LegendTest, TitleTextStartsHalfALetterInside)
{
    TLegendTitle* title = legend->Title();
    title->SetCaption("Hi");
    title->ShapeBounds = TRect(100, 50, 300, 70);
    canvas->AssignFont(title->Font());
    // Half a "W" inside the bounds; centred text is placed around 200, the middle of 100 to 300. Y
    // is one pixel below the top.
    const int half = canvas->TextWidth("W") / 2;
    const int width = canvas->TextWidth("Hi");
    struct Case {
        TAlignment alignment;
        TTextFormat format;
        int x;
    };
    const Case cases[] = {
        {taLeftJustify, ttfNormal, 100 + half},
        {taRightJustify, ttfNormal, 300 - width - half},
        {taCenter, ttfNormal, 200 - width / 2},
        // HTML text is written once from the left, whatever the alignment.
        {taCenter, ttfHtml, 100 + half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        title->SetTextAlign(c.alignment);
        title->SetTextFormat(c.format);
        canvas->Texts.clear();
        title->DrawText();
        ASSERT_FALSE(canvas->Texts.empty());
        EXPECT_EQ(canvas->Texts.front().X, c.x);
        EXPECT_EQ(canvas->Texts.front().Y, 51);
    }
}

TEST_F(LegendTest, LegendGradientRunsFromSilverToWhite)
{
    TRirGradient* gradient = legend->GetGradient();
    ASSERT_TRUE(gradient->Is<TChartLegendGradient>());
    EXPECT_EQ(gradient->Direction(), gdRightLeft);
    EXPECT_EQ(gradient->StartColor(), clSilver);
    EXPECT_EQ(gradient->EndColor(), clWhite);
}

TEST_F(LegendTest, AssignCopiesSettingsIntoTheOwnParts)
{
    TTestChart other(nullptr);
    TChartLegend* source = other.Legend();
    source->SetAlignment(laBottom);
    source->SetCheckBoxes(true);
    source->SetFirstValue(3);
    source->SetInverted(true);
    source->SetMaxNumRows(4);
    source->SetTextStyle(ltsXAndPercent);
    source->SetTopLeftPos(30);
    source->SetVertSpacing(2);
    source->Symbol()->SetWidth(33);
    source->Title()->SetCaption("Copied");
    source->DividingLines()->SetVisible(true);
    source->SetLeft(50);
    source->SetColor(clAqua);

    // Copying sets the values into the legend's own symbol and title objects rather than sharing
    // the source's. SetLeft on the source is copied as CustomPosition.
    legend->Assign(source);
    EXPECT_EQ(legend->Alignment(), laBottom);
    EXPECT_TRUE(legend->CheckBoxes());
    EXPECT_EQ(legend->FirstValue(), 3);
    EXPECT_TRUE(legend->Inverted());
    EXPECT_EQ(legend->MaxNumRows(), 4);
    EXPECT_EQ(legend->TextStyle(), ltsXAndPercent);
    EXPECT_EQ(legend->TopPos(), 30);
    EXPECT_EQ(legend->VertSpacing(), 2);
    EXPECT_EQ(legend->Symbol()->Width(), 33);
    EXPECT_EQ(legend->Title()->GetCaption(), "Copied");
    EXPECT_TRUE(legend->DividingLines()->Visible());
    EXPECT_TRUE(legend->CustomPosition());
    EXPECT_EQ(legend->GetLeft(), 50);
    EXPECT_EQ(legend->Color(), clAqua);
    EXPECT_NE(legend->Symbol(), source->Symbol());
    EXPECT_NE(legend->Title(), source->Title());
}

TEST_F(LegendTest, StreamedLegendWritesOnlyWhatDiffersAndComesBack)
{
    TLegendHolder holder;
    holder.SetName("Holder");
    const AnsiString plain = ComponentToText(&holder);
    // Pos gives 0 when the text is absent, so a default legend writes no Legend properties.
    EXPECT_EQ(plain.Pos("Legend."), 0) << plain;

    TChartLegend* legend = holder.Legend();
    legend->SetAlignment(laTop);
    legend->SetLegendStyle(lsSeries);
    legend->SetCheckBoxes(true);
    legend->SetTextStyle(ltsXAndValue);
    legend->Symbol()->SetWidthUnits(lcsPixels);
    legend->SetSymbolWidth(12);
    legend->Title()->SetCaption("Channels");
    legend->SetLeft(40);
    legend->GetGradient()->SetVisible(true);

    const AnsiString text = ComponentToText(&holder);
    TLegendHolder copy;
    // The text is read into a fresh holder, so every value checked comes from the stream.
    TextToComponent(text, &copy);
    TChartLegend* loaded = copy.Legend();
    EXPECT_EQ(loaded->Alignment(), laTop);
    EXPECT_EQ(loaded->LegendStyle(), lsSeries);
    EXPECT_TRUE(loaded->CheckBoxes());
    EXPECT_EQ(loaded->TextStyle(), ltsXAndValue);
    EXPECT_EQ(loaded->Symbol()->WidthUnits(), lcsPixels);
    EXPECT_EQ(loaded->Symbol()->Width(), 12);
    EXPECT_EQ(loaded->Title()->GetCaption(), "Channels");
    EXPECT_TRUE(loaded->CustomPosition());
    EXPECT_EQ(loaded->GetLeft(), 40);
    ASSERT_NE(loaded->Gradient(), nullptr);
    EXPECT_TRUE(loaded->Gradient()->Visible());
    // The gradient direction comes back as gdRightLeft.
    EXPECT_EQ(loaded->Gradient()->Direction(), gdRightLeft);
}

TEST_F(LegendTest, PaintSeriesLegendLeavesAChartlessSeriesWithoutChart)
{
    TSquareSeries loose(nullptr);
    loose.SetSeriesColor(clLime);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(40, 20);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 40, 20));

    // Drawn with the fixture's chart: the lime symbol fills the middle, white stays outside the
    // rectangle, and the series joins neither chart.
    PaintSeriesLegend(&loose, target.Canvas(), TRect(5, 5, 35, 15), chart);
    EXPECT_EQ(loose.ParentChart(), nullptr);
    EXPECT_EQ(target.Canvas()->Pixel(20, 10), clLime);
    EXPECT_EQ(target.Canvas()->Pixel(2, 2), clWhite);
    EXPECT_EQ(chart->SeriesCount(), 0);

    // Without any chart a short-lived one draws it.
    target.Canvas()->FillRect(TRect(0, 0, 40, 20));
    // Without a chart the series is still drawn, and it is left without a chart afterwards.
    PaintSeriesLegend(&loose, target.Canvas(), TRect(5, 5, 35, 15));
    EXPECT_EQ(loose.ParentChart(), nullptr);
    EXPECT_EQ(target.Canvas()->Pixel(20, 10), clLime);
}
