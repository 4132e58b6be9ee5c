#include "ChartSeriesFixture.h"

#include "chart/series/RirLegendScrollBar.h"

#include <algorithm>
#include <vector>

namespace {

constexpr TColor kTrack = 0xC8D0D4; // the scroll-bar system colour
constexpr TColor kGrey = 0x808080;

// A bar with counts and a placement of its own: the base bar's arithmetic without a legend.
class TFixedScrollBar : public TRirScrollBar {
public:
    explicit TFixedScrollBar(TComponent* AOwner)
        : TRirScrollBar(AOwner)
    {
    }
    void SetCounts(int Total, int Current)
    {
        FTotalCount = Total;
        FCurrentCount = Current;
    }
    bool ShouldDraw(TRect& R) override
    {
        R = Placement;
        return TotalCount() > 0;
    }
    TRect Placement;
};

TPoint Center(const TRect& R)
{
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

TPoint Centroid(const std::array<TPoint, 3>& T)
{
    return TPoint((T[0].X + T[1].X + T[2].X) / 3, (T[0].Y + T[1].Y + T[2].Y) / 3);
}

class LegendScrollBarTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        InitializeChartRegistries();
        InitializeRirLegendScrollBar();
    }
    void TearDown() override
    {
        form.reset();
        FinalizeRirLegendScrollBar();
        FinalizeChartRegistries();
        ChartSeriesTest::TearDown();
    }

    // Count series, each an item of the chart's legend (at the right, one item per row).
    void AddSeries(int Count)
    {
        for (int i = 0; i < Count; ++i)
            AddLine({0, 1}, {double(i), double(i + 1)}, GetDefaultColor(i))->SetTitle("S" + RirStr(i));
    }
    TLegendScrollBar* AddBar(TCustomAxisPanel* Chart = nullptr)
    {
        auto* bar = new TLegendScrollBar(form.get());
        bar->SetSize(12);
        bar->SetParentChart(Chart ? Chart : chart);
        bar->OnScrolled = [this](TObject*) { ++scrolled; };
        return bar;
    }
    TFixedScrollBar* AddFixedBar(int Total, int Current, const TRect& Placement, int Size = 12)
    {
        auto* bar = new TFixedScrollBar(form.get());
        bar->SetCounts(Total, Current);
        bar->Placement = Placement;
        bar->SetSize(Size);
        bar->SetParentChart(chart);
        bar->OnScrolled = [this](TObject*) { ++scrolled; };
        return bar;
    }
    TCustomChartLegend* Legend() { return chart->Legend(); }
    int LegendWidth() { return Legend()->GetRectLegend().Right - Legend()->GetRectLegend().Left; }
    void Press(const TPoint& P) { chart->BroadcastMouseEvent(cmeDown, mbLeft, TShiftState(), P.X, P.Y); }
    void Move(int X, int Y) { chart->BroadcastMouseEvent(cmeMove, mbLeft, TShiftState(), X, Y); }
    void Release() { chart->BroadcastMouseEvent(cmeUp, mbLeft, TShiftState(), 0, 0); }
    static bool Holds(TCustomChartLegend* L, TLegendScrollBar* Bar)
    {
        return L->CalcSizeHook == TLegendCalcSize(Bar, &TLegendScrollBar::LegendCalcSize);
    }

    int scrolled = 0;
};

// ---------------------------------------------------------------------------------------------------
// Registration and stored defaults

TEST_F(LegendScrollBarTest, OnlyTheLegendBarIsOfferedAsToolUntilShutDown)
{
    ASSERT_NE(RirToolTypes, nullptr);
    EXPECT_NE(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TLegendScrollBar::StaticClass())), -1);
    EXPECT_EQ(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TRirScrollBar::StaticClass())), -1);
    EXPECT_EQ(GetClass("TLegendScrollBar"), TLegendScrollBar::StaticClass());

    EXPECT_EQ(TRirCustomTool::DescriptionOf(TLegendScrollBar::StaticClass()), "Legend Scrollbar");
    EXPECT_EQ(TRirCustomTool::DescriptionOf(TRirScrollBar::StaticClass()), "Scrollbar");
    EXPECT_EQ(TCustomChartElement::EditorClass(TLegendScrollBar::StaticClass()), "TScrollBarEditor");
    EXPECT_EQ(TCustomChartElement::EditorClass(TRirScrollBar::StaticClass()), "TScrollBarEditor");

    // A second start-up adds nothing, and shut-down waits for the last caller.
    InitializeRirLegendScrollBar();
    FinalizeRirLegendScrollBar();
    EXPECT_NE(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TLegendScrollBar::StaticClass())), -1);
    FinalizeRirLegendScrollBar();
    EXPECT_EQ(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TLegendScrollBar::StaticClass())), -1);
    InitializeRirLegendScrollBar();
}

TEST_F(LegendScrollBarTest, FreshBarHoldsEveryDeclaredStreamDefault)
{
    TLegendScrollBar bar(nullptr);
    int checked = 0;
    for (const TPropInfo* prop : bar.ClassType()->Properties()) {
        if (!prop->HasDefault)
            continue;
        ++checked;
        EXPECT_TRUE(prop->IsDefault(&bar)) << prop->Name.c_str();
    }
    EXPECT_GE(checked, 6);
    // The colours of the owned brushes and pen, and the values stored always.
    EXPECT_EQ(bar.Brush()->Color(), clWhite);
    EXPECT_EQ(bar.Pen()->Color(), clWindowFrame);
    EXPECT_EQ(bar.ThumbBrush()->Color(), clSilver);
    EXPECT_EQ(bar.ArrowBrush()->Color(), clDefault);
    EXPECT_EQ(bar.BackColor(), clScrollBar);
    EXPECT_EQ(bar.DrawStyle, dsAlways);
    EXPECT_FALSE(bar.Horizontal());
    EXPECT_FALSE(bar.Gradient()->Visible());
}

TEST_F(LegendScrollBarTest, SettingsTravelThroughTheComponentStream)
{
    TLegendScrollBar fresh(nullptr);
    const AnsiString plain = ComponentToText(&fresh);
    // Back colour and draw style are written even at their defaults, the other defaults are not.
    EXPECT_GT(plain.Pos("BackColor = clScrollBar"), 0) << plain.c_str();
    EXPECT_GT(plain.Pos("DrawStyle = dsAlways"), 0) << plain.c_str();
    EXPECT_EQ(plain.Pos("Size ="), 0) << plain.c_str();
    EXPECT_EQ(plain.Pos("InitialDelay"), 0) << plain.c_str();

    // The settings of the channel window's bar, and a few more.
    TLegendScrollBar bar(nullptr);
    bar.DrawStyle = dsWhenNeeded;
    bar.SetSize(12);
    bar.SetBackColor(clBtnFace);
    bar.ThumbBrush()->SetColor(clRed);
    bar.ArrowBrush()->SetColor(clNavy);
    bar.SetBevel(bvLowered);
    bar.InitialDelay = 400;
    bar.AutoRepeat = false;
    bar.SetMinThumbSize(9);
    bar.SetActive(false);
    const AnsiString text = ComponentToText(&bar);

    TLegendScrollBar back(nullptr);
    TextToComponent(text, &back);
    EXPECT_EQ(back.DrawStyle, dsWhenNeeded);
    EXPECT_EQ(back.Size(), 12);
    EXPECT_EQ(back.BackColor(), clBtnFace);
    EXPECT_EQ(back.ThumbBrush()->Color(), clRed);
    EXPECT_EQ(back.ArrowBrush()->Color(), clNavy);
    EXPECT_EQ(back.Bevel(), bvLowered);
    EXPECT_EQ(back.InitialDelay, 400);
    EXPECT_FALSE(back.AutoRepeat);
    EXPECT_EQ(back.MinThumbSize(), 9);
    EXPECT_FALSE(back.Active());
    EXPECT_EQ(back.Brush()->Color(), clWhite);
    EXPECT_EQ(back.Pen()->Color(), clWindowFrame);
}

// ---------------------------------------------------------------------------------------------------
// Room in the legend and when the bar shows

TEST_F(LegendScrollBarTest, LegendGrowsBySizePlusOneWhileTheBarShows)
{
    struct Case {
        int Series;
        TRirScrollBarDrawStyle Style;
        int FirstValue;
        bool Shown;
    };
    const Case cases[] = {
        {3, dsAlways, 0, true}, // every item fits: the bar still shows
        {3, dsWhenNeeded, 0, false}, {30, dsWhenNeeded, 0, true}, // items left out at the end
        {30, dsWhenNeeded, 20, true}, // items scrolled off at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.Series << " series, style " << c.Style << ", first " << c.FirstValue);
        chart->FreeAllSeries();
        AddSeries(c.Series);
        Legend()->SetFirstValue(c.FirstValue);
        TLegendScrollBar* bar = AddBar();
        bar->DrawStyle = c.Style;
        bar->SetActive(false);
        Render();
        const int without = LegendWidth();
        const TRect chartRectWithout = chart->ChartRect;
        bar->SetActive(true);
        Render();
        const int growth = c.Shown ? 13 : 0;
        EXPECT_EQ(LegendWidth() - without, growth);
        EXPECT_EQ(chartRectWithout.Right - chart->ChartRect.Right, growth);
        const TRect b = Legend()->GetRectLegend();
        // The strip the legend gave up holds the track (or the thumb) when the bar shows.
        const TColor strip = Pixel(b.Right - 6, b.Top + 12 + (b.Bottom - b.Top - 24) / 2);
        if (c.Shown)
            EXPECT_TRUE(strip == kTrack || strip == clSilver) << std::hex << strip;
        else
            EXPECT_TRUE(strip != kTrack && strip != clSilver) << std::hex << strip;
        delete bar;
    }
}

TEST_F(LegendScrollBarTest, HiddenOrEmptyLegendShowsNoBarWhateverTheStyle)
{
    for (const bool noItems : {false, true}) {
        SCOPED_TRACE(noItems ? "legend with no item" : "hidden legend");
        chart->FreeAllSeries();
        if (noItems) {
            // A legend whose only series is left out lays out no item.
            AddSeries(1);
            chart->GetSeries(0)->SetShowInLegend(false);
        } else {
            AddSeries(30);
        }
        Legend()->SetVisible(noItems);
        Render();
        const std::vector<std::uint8_t> before = Pixels();
        TLegendScrollBar* bar = AddBar();
        for (TRirScrollBarDrawStyle style : {dsAlways, dsWhenNeeded}) {
            bar->DrawStyle = style;
            Render();
            TRect r;
            EXPECT_FALSE(bar->ShouldDraw(r));
            EXPECT_TRUE(Pixels() == before);
        }
        delete bar;
        Legend()->SetVisible(true);
    }
}

TEST_F(LegendScrollBarTest, BaseBarCountsNothingAndIsNeverDrawn)
{
    AddSeries(30);
    Render();
    const std::vector<std::uint8_t> before = Pixels();
    auto* bar = new TRirScrollBar(form.get());
    bar->SetParentChart(chart);
    Render();
    EXPECT_TRUE(Pixels() == before);
    EXPECT_EQ(bar->TotalCount(), 0);
    TRect r;
    EXPECT_FALSE(bar->ShouldDraw(r));
}

// ---------------------------------------------------------------------------------------------------
// The legend's size hook belongs to one tool at a time

TEST_F(LegendScrollBarTest, DetachingClearsOnlyAHookThatIsStillItsOwn)
{
    AddSeries(30);
    TLegendScrollBar* first = AddBar();
    EXPECT_TRUE(Holds(Legend(), first));
    TLegendScrollBar* second = AddBar();
    EXPECT_TRUE(Holds(Legend(), second));

    // The older tool goes: the newer one keeps the legend's room.
    delete first;
    EXPECT_TRUE(Holds(Legend(), second));
    Render();
    int size = 0;
    Legend()->CalcSizeHook(Legend(), size);
    EXPECT_EQ(size, 13);

    // Moving to another chart takes the hook along.
    auto* other = new TCountingChart(form.get());
    other->SetBounds(0, 0, 400, 250);
    second->SetParentChart(other);
    EXPECT_FALSE(Legend()->CalcSizeHook);
    EXPECT_TRUE(Holds(other->Legend(), second));
    delete second;
    EXPECT_FALSE(other->Legend()->CalcSizeHook);

    // A hook that some other code set after the tool attached survives the tool.
    TLegendScrollBar* third = AddBar();
    int foreign = 0;
    Legend()->CalcSizeHook = [&foreign](TCustomChartLegend*, int& ASize) {
        ++foreign;
        ASize += 5;
    };
    delete third;
    ASSERT_TRUE(Legend()->CalcSizeHook);
    size = 0;
    Legend()->CalcSizeHook(Legend(), size);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(foreign, 1);
}

TEST_F(LegendScrollBarTest, DestroyedOrMovedBarLeavesTheLegendAsWithoutIt)
{
    AddSeries(30);
    Render();
    const int plainWidth = LegendWidth();
    const std::vector<std::uint8_t> plain = Pixels();

    TLegendScrollBar* bar = AddBar();
    Render();
    EXPECT_EQ(LegendWidth(), plainWidth + 13);
    delete bar;
    Render();
    EXPECT_EQ(LegendWidth(), plainWidth);
    EXPECT_TRUE(Pixels() == plain);

    auto* other = new TCountingChart(form.get());
    bar = AddBar();
    bar->SetParentChart(other);
    Render();
    EXPECT_TRUE(Pixels() == plain);
}

TEST_F(LegendScrollBarTest, ChartFreedBeforeItsBarFreesTheBarSafely)
{
    AddSeries(5);
    TLegendScrollBar* bar = AddBar();
    Render();
    EXPECT_EQ(bar->ParentChart(), chart);
    // The chart frees the tools of its list, its legend first.
    delete chart;
    chart = nullptr;
    EXPECT_EQ(form->ComponentCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Counts, thumb and arrows on a chart

TEST_F(LegendScrollBarTest, ThumbShowsTheItemsOnViewAmongAllLegendItems)
{
    AddSeries(30);
    TLegendScrollBar* bar = AddBar();
    Render();
    const int onView = Legend()->LastShownValue + 1;
    ASSERT_GT(onView, 4);
    ASSERT_LT(onView, 30);
    EXPECT_EQ(bar->TotalCount(), 30);
    EXPECT_EQ(bar->CurrentCount(), onView);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(bar->DeltaMain(), onView);
    EXPECT_FALSE(bar->Horizontal());

    TRect b = Legend()->GetRectLegend();
    EXPECT_EQ(bar->PlacementRect(), b);
    const int track = b.Bottom - b.Top - 24;
    EXPECT_EQ(bar->ThumbStart(), b.Top + 12);
    EXPECT_EQ(bar->ThumbSize(), std::max(RirRoundPixel(onView * track / 30.0), 4));
    EXPECT_EQ(bar->ThumbEnd(), bar->ThumbStart() + bar->ThumbSize() + 1);

    // At the last place the thumb closes the track, up to rounding.
    Legend()->SetFirstValue(30 - onView);
    Render();
    b = Legend()->GetRectLegend();
    EXPECT_EQ(bar->TotalCount(), 30);
    EXPECT_EQ(bar->CurrentCount(), onView);
    EXPECT_NEAR(bar->ThumbStart() + bar->ThumbSize(), b.Bottom - 12, 1);
    EXPECT_EQ(Pixel(Centroid(bar->IncArrow()).X, Centroid(bar->IncArrow()).Y), kGrey);
    EXPECT_EQ(Pixel(Centroid(bar->DecArrow()).X, Centroid(bar->DecArrow()).Y), clBlack);
}

TEST_F(LegendScrollBarTest, BarDrawnAtKnownPixels)
{
    AddSeries(30);
    TLegendScrollBar* bar = AddBar();
    Render();
    const TRect b = Legend()->GetRectLegend();
    const int x = b.Right - 6;
    const int ts = bar->ThumbStart();
    const int te = bar->ThumbEnd();

    // Frame of the bar and of its buttons in the pen colour, track in the back colour.
    EXPECT_EQ(Pixel(b.Right - 13, (te + b.Bottom - 12) / 2), clBlack);
    EXPECT_EQ(Pixel(x, te + 4), kTrack);
    EXPECT_EQ(Pixel(x, b.Top + 11), clBlack); // lower edge of the decrease button
    EXPECT_EQ(Pixel(x, b.Bottom - 12), clBlack); // upper edge of the increase button
    // Thumb: silver inside a raised bevel.
    EXPECT_EQ(Pixel(x, (ts + te) / 2), clSilver);
    EXPECT_EQ(Pixel(b.Right - 12, ts + 2), clWhite);
    EXPECT_EQ(Pixel(b.Right - 2, te - 3), kGrey);
    // At the first item the decrease arrow is grey, the increase arrow in the arrow brush (black).
    const TPoint dec = Centroid(bar->DecArrow());
    const TPoint inc = Centroid(bar->IncArrow());
    EXPECT_EQ(Pixel(dec.X, dec.Y), kGrey);
    EXPECT_EQ(Pixel(inc.X, inc.Y), clBlack);
    // The up arrow points up, the down arrow down, both inside their buttons.
    EXPECT_LT(bar->DecArrow()[1].Y, bar->DecArrow()[0].Y);
    EXPECT_GT(bar->IncArrow()[1].Y, bar->IncArrow()[0].Y);
    EXPECT_TRUE(PointInRect(bar->DecRectangle(), dec));
    EXPECT_TRUE(PointInRect(bar->IncRectangle(), inc));
}

TEST_F(LegendScrollBarTest, HorizontalBarLiesUnderABottomLegend)
{
    AddSeries(20);
    Legend()->SetAlignment(laBottom);
    Legend()->SetMaxNumRows(1);
    TLegendScrollBar* bar = AddBar();
    bar->SetActive(false);
    Render();
    const int bottomWithout = Legend()->GetRectLegend().Bottom;
    bar->SetActive(true);
    Render();
    const TRect b = Legend()->GetRectLegend();
    EXPECT_TRUE(bar->Horizontal());
    // The legend moved up to leave the bar room beneath it, inside the chart.
    EXPECT_EQ(bottomWithout - b.Bottom, 13);
    EXPECT_EQ(bar->MainRectangle(), TRect(b.Left, b.Bottom - 1, b.Right, b.Bottom + 12));
    EXPECT_EQ(bar->ThumbStart(), b.Left + 12);
    EXPECT_EQ(Pixel((bar->ThumbStart() + bar->ThumbEnd()) / 2, b.Bottom + 6), clSilver);
    EXPECT_EQ(Pixel(bar->ThumbEnd() + 4, b.Bottom + 6), kTrack);
    // The left arrow points left, the right one right.
    EXPECT_LT(bar->DecArrow()[0].X, bar->DecArrow()[1].X);
    EXPECT_GT(bar->IncArrow()[0].X, bar->IncArrow()[1].X);
}

TEST_F(LegendScrollBarTest, ArrowsStepTheLegendsFirstValue)
{
    AddSeries(30);
    TLegendScrollBar* bar = AddBar();
    Render();
    const int last = 30 - bar->CurrentCount();

    Press(Center(bar->IncRectangle()));
    EXPECT_TRUE(bar->IncPressed());
    Release();
    EXPECT_EQ(Legend()->FirstValue(), 1);
    EXPECT_EQ(scrolled, 1);
    Render();
    Press(Center(bar->DecRectangle()));
    Release();
    EXPECT_EQ(Legend()->FirstValue(), 0);
    EXPECT_EQ(scrolled, 2);

    // At the first item the decrease arrow applies nothing at all: no event, no repeat.
    Render();
    Press(Center(bar->DecRectangle()));
    EXPECT_EQ(Legend()->FirstValue(), 0);
    EXPECT_EQ(scrolled, 2);
    ASSERT_NE(bar->RepeatTimer(), nullptr);
    EXPECT_FALSE(bar->RepeatTimer()->Enabled());
    Release();

    // At the last place the increase arrow stays put but still reports a scroll.
    Legend()->SetFirstValue(last);
    Render();
    Press(Center(bar->IncRectangle()));
    Release();
    EXPECT_EQ(Legend()->FirstValue(), last);
    EXPECT_EQ(scrolled, 3);
    Render();
    const TPoint inc = Centroid(bar->IncArrow());
    EXPECT_EQ(Pixel(inc.X, inc.Y), kGrey);
}

TEST_F(LegendScrollBarTest, LegendInRowsAndColumnsScrollsByRowsWithBoxAndBarInPlace)
{
    // 30 items under the chart in two rows of several columns; the first item's text is the
    // longest, so the columns would narrow once it scrolled off. Drawn on the chart's control.
    AddSeries(30);
    chart->GetSeries(0)->SetTitle("S0 with a longer title");
    Legend()->SetAlignment(laBottom);
    Legend()->SetMaxNumRows(2);
    TLegendScrollBar* bar = AddBar();
    bar->DrawStyle = dsWhenNeeded;
    chart->Draw();
    const int columns = Legend()->ColumnCount;
    ASSERT_GT(columns, 1);
    ASSERT_EQ(Legend()->RowCount, 2);
    const int rows = (30 + columns - 1) / columns;
    ASSERT_GT(rows, 2);
    // The bar counts rows.
    EXPECT_EQ(bar->TotalCount(), rows);
    EXPECT_EQ(bar->CurrentCount(), 2);
    const TRect box = Legend()->GetRectLegend();
    const TRect track = bar->MainRectangle();

    // Each press on an arrow, where the arrow was first drawn, moves the items by a row: every
    // item keeps its column, and box and bar keep their place.
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "on" : "back");
        const TPoint arrow = Center(forward ? bar->IncRectangle() : bar->DecRectangle());
        for (int row = 1; row < rows - 1; ++row) {
            const int first = Legend()->FirstValue();
            Press(arrow);
            Release();
            chart->Draw();
            ASSERT_EQ(Legend()->FirstValue(), first + (forward ? columns : -columns)) << row;
            EXPECT_EQ(Legend()->ColumnCount, columns) << row;
            EXPECT_EQ(Legend()->GetRectLegend(), box) << row;
            EXPECT_EQ(bar->MainRectangle(), track) << row;
        }
        // The last view holds the last two rows, the last item among them; the first the first.
        EXPECT_EQ(Legend()->FirstValue(), forward ? (rows - 2) * columns : 0);
        EXPECT_EQ(Legend()->LastShownValue, forward ? 29 : 2 * columns - 1);
        Press(arrow);
        Release();
        chart->Draw();
        EXPECT_EQ(Legend()->FirstValue(), forward ? (rows - 2) * columns : 0);
    }
}

TEST_F(LegendScrollBarTest, OnItsControlTheLegendKeepsAFullViewAndAllItemsFromTheFirstWhenTheyFit)
{
    AddSeries(30);
    TLegendScrollBar* bar = AddBar();
    bar->DrawStyle = dsWhenNeeded;
    struct Case {
        const char* What;
        int Height;
        int FirstValue; // set before the drawing
        bool LastFullView; // expected: the last full view, else FirstValue as set
        bool Bar;
    };
    const Case cases[] = {
        {"scrolled within the list", 250, 3, false, true},
        {"scrolled past the last full view", 250, 25, true, true},
        {"every item fits", 700, 25, true, false},
        {"items left out at the end only", 250, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        chart->SetBounds(0, 0, 400, c.Height);
        // The items the control's legend holds at this size.
        Legend()->SetFirstValue(0);
        chart->Draw();
        const int room = Legend()->LastShownValue + 1;
        Legend()->SetFirstValue(c.FirstValue);
        // A picture drawn elsewhere, at the size the control is about to get, leaves the place.
        bitmap.SetSize(400, c.Height);
        Render();
        EXPECT_EQ(Legend()->FirstValue(), c.FirstValue);

        chart->Draw();
        EXPECT_EQ(Legend()->FirstValue(), c.LastFullView ? std::max(0, 30 - room) : c.FirstValue);
        EXPECT_EQ(Legend()->LastShownValue, std::min(Legend()->FirstValue() + room, 30) - 1);
        TRect placement;
        EXPECT_EQ(bar->ShouldDraw(placement), c.Bar) << room << " items in the legend's room";
    }
}

TEST_F(LegendScrollBarTest, PagedChartScrollsPages)
{
    auto* series = AddLine({}, {});
    for (int i = 0; i < 50; ++i)
        series->AddXY(i, i % 7);
    chart->SetMaxPointsPerPage(10);
    ASSERT_EQ(chart->NumPages(), 5);
    TLegendScrollBar* bar = AddBar();
    bar->SetMinThumbSize(1);
    Render();
    EXPECT_EQ(bar->TotalCount(), 5);
    EXPECT_EQ(bar->CurrentCount(), 1);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(bar->DeltaMain(), 1);

    const TRect b = Legend()->GetRectLegend();
    const int track = b.Bottom - b.Top - 24;
    EXPECT_EQ(bar->ThumbSize(), RirRoundPixel(track / 5.0));
    EXPECT_EQ(bar->ThumbStart(), b.Top + 12);
    const TPoint dec = Centroid(bar->DecArrow());
    EXPECT_EQ(Pixel(dec.X, dec.Y), kGrey);

    // A click on the track below the thumb turns one page.
    Press(TPoint(b.Right - 6, bar->ThumbEnd() + 2));
    Release();
    EXPECT_EQ(chart->Page(), 2);
    EXPECT_EQ(scrolled, 1);
    Render();
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_EQ(bar->ThumbStart(), b.Top + 12 + RirRoundPixel(track / 5.0));

    // The smallest thumb wins over a shorter share of the track.
    bar->SetMinThumbSize(track);
    Render();
    EXPECT_EQ(bar->ThumbSize(), track);
}

// ---------------------------------------------------------------------------------------------------
// Auto-repeat (the timer is driven by hand)

TEST_F(LegendScrollBarTest, HeldArrowRepeatsAfterTheInitialDelayThenEvery50ms)
{
    struct Case {
        bool AutoRepeat;
        int InitialDelay;
    };
    for (const Case c : {Case {true, 250}, Case {true, 400}, Case {false, 250}}) {
        SCOPED_TRACE(testing::Message() << "auto-repeat " << c.AutoRepeat << ", delay " << c.InitialDelay);
        chart->FreeAllSeries();
        AddSeries(30);
        Legend()->SetFirstValue(0);
        TLegendScrollBar* bar = AddBar();
        bar->AutoRepeat = c.AutoRepeat;
        bar->InitialDelay = c.InitialDelay;
        Render();

        Press(Center(bar->IncRectangle()));
        EXPECT_EQ(Legend()->FirstValue(), 1);
        if (!c.AutoRepeat) {
            EXPECT_EQ(bar->RepeatTimer(), nullptr);
            Release();
            EXPECT_EQ(Legend()->FirstValue(), 1);
            delete bar;
            continue;
        }
        TTimer* timer = bar->RepeatTimer();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->Enabled());
        EXPECT_EQ(timer->Interval(), unsigned(c.InitialDelay));

        for (int tick = 2; tick <= 4; ++tick) {
            Render();
            bar->DoTimer(timer);
            EXPECT_EQ(Legend()->FirstValue(), tick);
            EXPECT_TRUE(timer->Enabled());
            EXPECT_EQ(timer->Interval(), 50u);
        }
        Release();
        EXPECT_FALSE(timer->Enabled());
        EXPECT_FALSE(bar->IncPressed());

        // A new press starts again with the initial delay.
        Render();
        Press(Center(bar->DecRectangle()));
        EXPECT_EQ(Legend()->FirstValue(), 3);
        EXPECT_EQ(timer->Interval(), unsigned(c.InitialDelay));
        Release();
        delete bar;
    }
}

TEST_F(LegendScrollBarTest, RepeatEndsWhenTheBarIsSwitchedOffOrLeavesDuringAPress)
{
    AddSeries(30);
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left the chart" : "switched off");
        Legend()->SetFirstValue(0);
        TLegendScrollBar* bar = AddBar();
        Render();
        Press(Center(bar->IncRectangle()));
        ASSERT_EQ(Legend()->FirstValue(), 1);
        if (leave)
            bar->SetParentChart(nullptr);
        else
            bar->SetActive(false);
        // No mouse-up reaches the bar now; the next tick ends the press.
        Release();
        bar->DoTimer(bar->RepeatTimer());
        EXPECT_EQ(Legend()->FirstValue(), 1);
        EXPECT_FALSE(bar->RepeatTimer()->Enabled());
        EXPECT_FALSE(bar->IncPressed());
        delete bar;
    }
}

TEST_F(LegendScrollBarTest, HeldTrackPressPagesUntilTheThumbReachesThePoint)
{
    // Enough items for a few pages.
    AddSeries(60);
    TLegendScrollBar* bar = AddBar();
    Render();
    const int step = bar->DeltaMain();
    ASSERT_GT(step, 0);
    const TRect b = Legend()->GetRectLegend();
    const int y = b.Bottom - 14;
    Press(TPoint(b.Right - 6, y));
    EXPECT_EQ(Legend()->FirstValue(), step);
    ASSERT_NE(bar->RepeatTimer(), nullptr);

    int ticks = 0;
    for (; ticks < 30; ++ticks) {
        Render();
        if (bar->ThumbStart() <= y && y <= bar->ThumbEnd())
            break;
        const int before = Legend()->FirstValue();
        bar->DoTimer(bar->RepeatTimer());
        EXPECT_GT(Legend()->FirstValue(), before);
    }
    EXPECT_LT(ticks, 30);
    const int reached = Legend()->FirstValue();
    const int events = scrolled;
    // Further ticks with the thumb under the point do nothing.
    bar->DoTimer(bar->RepeatTimer());
    bar->DoTimer(bar->RepeatTimer());
    EXPECT_EQ(Legend()->FirstValue(), reached);
    EXPECT_EQ(scrolled, events);
    Release();
}

// ---------------------------------------------------------------------------------------------------
// The base bar's scrolling arithmetic

TEST_F(LegendScrollBarTest, ApplyScrollKeepsThePositionWithinTheList)
{
    struct Case {
        int Total, Current, Position;
        double Delta;
        int Expected;
        bool Applied;
    };
    const Case cases[] = {
        {10, 3, 0, -1, 0, false}, // before the first: nothing
        {10, 3, 1, -1, 0, true}, {10, 3, 2, -5, 0, true}, // a long step back stops at the first
        {10, 3, 5, 1, 6, true}, {10, 3, 6, 4, 7, true}, // a long step on stops at the last place
        {10, 3, 7, 1, 7, true}, // at the last place: stays, still reported
        {10, 3, 4, 2.5, 6, true}, // 6.5 rounds to even
        {10, 3, 4, 1.5, 6, true}, // 5.5 rounds to even
        {10, 0, 4, 0, 4, true}, // a zero step is applied in place
        {3, 5, 0, 1, 0, true}, // counts of an outdated layout never ask for a place before 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.Total << "/" << c.Current << " at " << c.Position << " by " << c.Delta);
        TFixedScrollBar* bar = AddFixedBar(c.Total, c.Current, TRect(10, 10, 40, 200));
        bar->SetPosition(c.Position);
        std::vector<int> positions;
        bar->OnSetPosition = [&positions](TRirScrollBar*, int Value) { positions.push_back(Value); };
        scrolled = 0;
        bar->ApplyScroll(c.Delta, false);
        EXPECT_EQ(bar->GetPosition(), c.Expected);
        EXPECT_EQ(scrolled, c.Applied ? 1 : 0);
        EXPECT_EQ(positions, c.Applied ? std::vector<int> {c.Expected} : std::vector<int> {});
        EXPECT_EQ(bar->RepeatTimer(), nullptr);
        delete bar;
    }
}

TEST_F(LegendScrollBarTest, TrackClickTurnsAPageOfTheItemsOnView)
{
    // 3 items of 10 on view: a press on the track turns 3 items, up to the last full view and
    // back to the first.
    TFixedScrollBar* bar = AddFixedBar(10, 3, TRect(10, 10, 40, 200));
    bar->SetPosition(2);
    Render();
    ASSERT_EQ(bar->DeltaMain(), 3);
    const struct {
        bool AfterThumb;
        int Expected;
    } presses[] = {{true, 5}, {true, 7}, {false, 4}, {false, 1}, {false, 0}};
    for (const auto& press : presses) {
        const int y = press.AfterThumb ? bar->ThumbEnd() + 3 : bar->ThumbStart() - 3;
        SCOPED_TRACE(testing::Message() << "at " << bar->GetPosition() << " y " << y);
        scrolled = 0;
        Press(TPoint(35, y));
        EXPECT_EQ(bar->GetPosition(), press.Expected);
        EXPECT_EQ(scrolled, 1);
        ASSERT_NE(bar->RepeatTimer(), nullptr);
        EXPECT_TRUE(bar->RepeatTimer()->Enabled());
        Release();
        Render();
    }
    // A press outside the bar does nothing.
    scrolled = 0;
    Press(TPoint(5, 100));
    EXPECT_EQ(scrolled, 0);
    EXPECT_FALSE(bar->DraggingThumb());
    EXPECT_FALSE(bar->RepeatTimer()->Enabled());
}

TEST_F(LegendScrollBarTest, ThumbDragMovesByWholeItemsAndAddsUpSmallerMoves)
{
    // Track from y 25 to 125: 100 pixels for 10 items, 10 pixels each.
    TFixedScrollBar* bar = AddFixedBar(10, 2, TRect(10, 10, 40, 140), 15);
    Render();
    ASSERT_EQ(bar->ScrollRectangle().Bottom - bar->ScrollRectangle().Top, 100);
    const int x = 35;
    const int y0 = (bar->ThumbStart() + bar->ThumbEnd()) / 2;
    Press(TPoint(x, y0));
    ASSERT_TRUE(bar->DraggingThumb());
    EXPECT_EQ(scrolled, 0);

    Move(x + 30, y0 + 6); // less than one item, and sideways moves count nothing
    EXPECT_EQ(bar->GetPosition(), 0);
    Move(x, y0 + 10); // one item from the press point
    EXPECT_EQ(bar->GetPosition(), 1);
    Move(x, y0 + 19); // 9 pixels from the last applied point
    EXPECT_EQ(bar->GetPosition(), 1);
    Move(x, y0 + 45); // 3.5 items rounds to even
    EXPECT_EQ(bar->GetPosition(), 4);
    Move(x, y0 + 25); // back by two
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_EQ(scrolled, 3);
    EXPECT_EQ(bar->RepeatTimer(), nullptr);
    Release();
    EXPECT_FALSE(bar->DraggingThumb());
    Move(x, y0 + 80);
    EXPECT_EQ(bar->GetPosition(), 2);
}

TEST_F(LegendScrollBarTest, BarWithoutTrackLengthIgnoresDrags)
{
    TFixedScrollBar* bar = AddFixedBar(10, 2, TRect(10, 10, 40, 34));
    Render();
    EXPECT_EQ(bar->CalcDelta(50, 10), 0.0);
    EXPECT_EQ(bar->CalcDelta(10, 10), 0.0);
    bar->Placement = TRect(10, 10, 40, 134); // 100-pixel track
    Render();
    EXPECT_DOUBLE_EQ(bar->CalcDelta(35, 10), 2.5);
    EXPECT_DOUBLE_EQ(bar->CalcDelta(10, 35), -2.5);
}

TEST_F(LegendScrollBarTest, NarrowHorizontalThumbIsDrawnOnePixelWider)
{
    TFixedScrollBar* bar = AddFixedBar(1000, 1, TRect(20, 100, 144, 130));
    bar->SetHorizontal(true);
    bar->SetMinThumbSize(0);
    Render();
    EXPECT_EQ(bar->ThumbSize(), 0);
    EXPECT_EQ(bar->ThumbEnd() - bar->ThumbStart(), 1);
    const TRect thumb = bar->ThumbRectangle();
    EXPECT_EQ(thumb.Right - thumb.Left, 2);
    EXPECT_EQ(thumb.Top, 130);
    EXPECT_EQ(thumb.Bottom, 142);
}

} // namespace
