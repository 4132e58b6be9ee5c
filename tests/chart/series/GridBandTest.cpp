#include "ChartSeriesFixture.h"

#include <string>
#include <vector>

namespace {

class GridBandTest : public ChartSeriesTest {
protected:
    TGridBandTool* AddTool(TChartAxis* Axis = nullptr)
    {
        auto* tool = new TGridBandTool(form.get());
        chart->Tools()->Add(tool);
        if (Axis)
            tool->SetAxis(Axis);
        return tool;
    }
    static bool HasHookOf(TChartAxis* Axis, TGridBandTool* Tool)
    {
        return Axis->OnDrawGrids == TAxisDrawGrids(Tool, &TGridBandTool::DrawGrids);
    }

    // A recording canvas drawing into the bitmap, with a known chart rectangle.
    TRecordingCanvas* RecordInto(const TRect& ChartRect)
    {
        TRecordingCanvas* canvas = Record();
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(400, 250);
        canvas->InitWindow(
            bitmap.Canvas(), chart->View3DOptions(), clWhite, chart->View3D(), TRect(0, 0, 400, 250));
        canvas->Projection(0, TRect(0, 0, 400, 250), TRect(0, 0, 400, 250));
        chart->ChartRect = ChartRect;
        chart->ReCalcWidthHeight();
        canvas->Calls.clear();
        return canvas;
    }
};

TEST_F(GridBandTest, NewToolHasTwoSolidBandsAndInstallsNothing)
{
    TGridBandTool* tool = AddTool();
    EXPECT_EQ(tool->Axis(), nullptr);
    for (TGridBandBrush* band : {tool->Band1(), tool->Band2()}) {
        EXPECT_EQ(band->BackColor(), clNone);
        EXPECT_EQ(band->Transparency(), 0);
        EXPECT_EQ(band->Color(), clDefault);
        EXPECT_EQ(band->Style(), bsSolid);
    }
    for (int i = 0; i < chart->Axes()->Count(); ++i)
        EXPECT_FALSE(chart->Axes()->Get(i)->OnDrawGrids.Assigned()) << i;
    EXPECT_EQ(tool->Description(), "Grid Band");
    EXPECT_EQ(tool->GetEditorClass(), "TGridBandToolEdit");
    EXPECT_EQ(TRirCustomTool::DescriptionOf(TGridBandTool::StaticClass()), "Grid Band");
    EXPECT_EQ(FindClass("TGridBandTool"), TGridBandTool::StaticClass());
}

TEST_F(GridBandTest, TheHookFollowsTheAxisAndLeavesWithTheTool)
{
    TGridBandTool* tool = AddTool(chart->RightAxis());
    EXPECT_TRUE(HasHookOf(chart->RightAxis(), tool));
    tool->SetAxis(chart->LeftAxis());
    EXPECT_FALSE(chart->RightAxis()->OnDrawGrids.Assigned());
    EXPECT_TRUE(HasHookOf(chart->LeftAxis(), tool));
    EXPECT_EQ(tool->ParentChart(), chart);
    delete tool;
    EXPECT_FALSE(chart->LeftAxis()->OnDrawGrids.Assigned());

    // Bound to an axis of another chart, or moved to another chart, it leaves the first one's axis.
    auto* other = new TChart(form.get());
    TGridBandTool* moving = AddTool(chart->LeftAxis());
    moving->SetAxis(other->LeftAxis());
    EXPECT_FALSE(chart->LeftAxis()->OnDrawGrids.Assigned());
    EXPECT_TRUE(HasHookOf(other->LeftAxis(), moving));
    EXPECT_EQ(moving->ParentChart(), other);
    moving->SetParentChart(chart);
    EXPECT_FALSE(other->LeftAxis()->OnDrawGrids.Assigned());
    delete moving;
}

// A tool that leaves an axis clears only its own hook: a newer tool on the same axis, or another
// handler put there since, keeps painting.
TEST_F(GridBandTest, LeavingAnAxisKeepsTheHookOthersSetSince)
{
    TChartAxis* axis = chart->LeftAxis();
    TGridBandTool* older = AddTool(axis);
    TGridBandTool* newer = AddTool(axis);
    EXPECT_TRUE(HasHookOf(axis, newer));

    older->SetAxis(chart->BottomAxis());
    EXPECT_TRUE(HasHookOf(axis, newer));
    delete older;
    EXPECT_TRUE(HasHookOf(axis, newer));
    EXPECT_FALSE(chart->BottomAxis()->OnDrawGrids.Assigned());

    int calls = 0;
    const TAxisDrawGrids handler = [&](TChartAxis*) { ++calls; };
    axis->OnDrawGrids = handler;
    newer->SetAxis(nullptr);
    EXPECT_TRUE(axis->OnDrawGrids == handler);
    delete newer;
    EXPECT_TRUE(axis->OnDrawGrids == handler);
}

TEST_F(GridBandTest, BandBrushesStoreChangesAndRepaint)
{
    TGridBandTool* tool = AddTool(chart->LeftAxis());
    chart->Invalidations = 0;
    tool->Band1()->SetTransparency(35);
    tool->Band2()->SetBackColor(clYellow);
    tool->Band2()->SetColor(clSilver);
    EXPECT_EQ(chart->Invalidations, 3);
    tool->Band1()->SetTransparency(35);
    tool->Band2()->SetBackColor(clYellow);
    EXPECT_EQ(chart->Invalidations, 3);

    // Assigning a band copies the brush only.
    TGridBandBrush given;
    given.SetColor(clRed);
    given.SetStyle(bsDiagCross);
    given.SetBackColor(clBlue);
    given.SetTransparency(80);
    tool->SetBand2(&given);
    EXPECT_EQ(tool->Band2()->Color(), clRed);
    EXPECT_EQ(tool->Band2()->Style(), bsDiagCross);
    EXPECT_EQ(tool->Band2()->BackColor(), clYellow);
    EXPECT_EQ(tool->Band2()->Transparency(), 0);

    EXPECT_EQ(tool->BandBackColor(tool->Band2()), clYellow);
    chart->BackWall()->SetColor(clAqua);
    EXPECT_EQ(tool->BandBackColor(tool->Band1()), clAqua);
}

// The bands between the tick pixels, alternating from the first tick; outer bands beyond the
// outermost ticks up to the axis ends.
TEST_F(GridBandTest, BandsFillTheSpacesBetweenTicksAlternately)
{
    const TRect plot(40, 20, 360, 220);
    struct Band {
        int a; // first pixel along the axis
        int b; // one past the last
        TColor color;
    };
    struct Case {
        std::string name;
        bool horizontal;
        std::vector<int> ticks;
        int start;
        int end;
        TBrushStyle style1;
        TBrushStyle style2;
        std::vector<Band> bands;
    };
    const std::vector<Case> cases = {
        {"vertical, ticks top down", false, {50, 100, 150}, 20, 220, bsSolid, bsSolid,
            {{21, 51, clRed}, {50, 101, clBlue}, {100, 151, clRed}, {150, 221, clBlue}}},
        {"horizontal, ticks right to left", true, {300, 200, 100}, 40, 360, bsSolid, bsSolid,
            {{300, 360, clRed}, {200, 301, clBlue}, {100, 201, clRed}, {40, 101, clBlue}}},
        {"first tick on the axis start: no outer band", false, {20, 100, 150}, 20, 220, bsSolid, bsSolid,
            {{20, 101, clRed}, {100, 151, clBlue}, {150, 221, clRed}}},
        {"two ticks: the first outer band only", false, {50, 100}, 20, 220, bsSolid, bsSolid,
            {{21, 51, clRed}}},
        {"one tick: nothing", false, {50}, 20, 220, bsSolid, bsSolid, {}},
        {"both bands clear: nothing", false, {50, 100, 150}, 20, 220, bsClear, bsClear, {}},
        {"first band clear: every second band", false, {50, 100, 150}, 20, 220, bsClear, bsSolid,
            {{50, 101, clBlue}, {150, 221, clBlue}}},
        // Ticks laid out the other way (an inverted axis): the outer bands stay beyond the outermost
        // ticks instead of covering the inner ones.
        {"vertical, ticks bottom up", false, {150, 100, 50}, 20, 220, bsSolid, bsSolid,
            {{150, 221, clRed}, {100, 151, clBlue}, {50, 101, clRed}, {21, 51, clBlue}}},
        {"horizontal, ticks left to right", true, {100, 200, 300}, 40, 360, bsSolid, bsSolid,
            {{40, 101, clRed}, {100, 201, clBlue}, {200, 301, clRed}, {300, 360, clBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartAxis* axis = c.horizontal ? chart->BottomAxis() : chart->LeftAxis();
        TGridBandTool* tool = AddTool(axis);
        tool->Band1()->SetColor(clRed);
        tool->Band2()->SetColor(clBlue);
        tool->Band1()->SetStyle(c.style1);
        tool->Band2()->SetStyle(c.style2);
        TRecordingCanvas* canvas = RecordInto(plot);
        axis->TickPixels = c.ticks;
        axis->StartPixel = c.start;
        axis->EndPixel = c.end;
        tool->DrawGrids(axis);

        std::vector<TRecordingCanvas::Call> expected;
        for (const Band& b : c.bands) {
            TRecordingCanvas::Call call("rect");
            call.R = c.horizontal ? TRect(b.a, plot.Top + 1, b.b, plot.Bottom)
                                  : TRect(plot.Left + 1, b.a, plot.Right + 1, b.b);
            call.BrushColor = b.color;
            call.BrushStyle = bsSolid;
            expected.push_back(call);
        }
        EXPECT_EQ(canvas->Of("rect"), expected);
        delete tool;
    }
}

TEST_F(GridBandTest, InactiveOrUnboundToolPaintsNothing)
{
    TGridBandTool* tool = AddTool(chart->LeftAxis());
    TRecordingCanvas* canvas = RecordInto(TRect(40, 20, 360, 220));
    chart->LeftAxis()->TickPixels = {50, 100, 150};
    chart->LeftAxis()->StartPixel = 20;
    chart->LeftAxis()->EndPixel = 220;
    tool->SetActive(false);
    tool->DrawGrids(chart->LeftAxis());
    EXPECT_TRUE(canvas->Of("rect").empty());

    TGridBandTool loose(nullptr);
    loose.DrawGrids(chart->LeftAxis());
    EXPECT_TRUE(canvas->Of("rect").empty());
}

TEST_F(GridBandTest, In3DTheBandsStandAtTheBackOfThePlot)
{
    chart->SetView3D(true);
    TGridBandTool* tool = AddTool(chart->LeftAxis());
    TRecordingCanvas* canvas = RecordInto(TRect(40, 20, 360, 220));
    chart->DepthOffsetX = 17;
    chart->LeftAxis()->TickPixels = {50, 100, 150};
    chart->LeftAxis()->StartPixel = 20;
    chart->LeftAxis()->EndPixel = 220;
    tool->DrawGrids(chart->LeftAxis());
    const auto bands = canvas->Of("rectz");
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_TRUE(canvas->Of("rect").empty());
    EXPECT_EQ(bands[1].R, TRect(41, 50, 360, 101));
    for (const auto& b : bands)
        EXPECT_EQ(b.P.X, 17) << "depth";
}

// A real chart: bands behind the grid of the left axis, between its ticks, see-through by their
// transparency.
TEST_F(GridBandTest, BandsLieUnderTheGridBetweenTheTicksOfADrawnChart)
{
    AddLine({0, 10}, {0, 100})->LinePen()->Hide();
    TGridBandTool* tool = AddTool(chart->LeftAxis());
    tool->Band1()->SetColor(clRed);
    tool->Band2()->SetColor(clBlue);
    Render();
    const std::vector<int> ticks = chart->LeftAxis()->TickPixels;
    ASSERT_GE(ticks.size(), 3u);
    const int x = chart->ChartRect.Left + 5;
    // Ticks from the top down: the band above the first tick is Band1 (it may have no height when the
    // first tick is at the top), the next Band2, ...
    if (chart->LeftAxis()->StartPixel < ticks[0] - 1) {
        EXPECT_EQ(Pixel(x, ticks[0] - 1), clRed);
    }
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const int y = (ticks[i - 1] + ticks[i]) / 2;
        EXPECT_EQ(Pixel(x, y), i % 2 ? clBlue : clRed) << "band " << i;
    }
    // The grid lines are drawn over the bands.
    int grid = 0;
    for (int dx = 0; dx < 10; ++dx) {
        const TColor c = Pixel(x + dx, ticks[1]);
        grid += c != clRed && c != clBlue;
    }
    EXPECT_GT(grid, 0);

    // 35 percent see-through silver on a white wall: lighter than silver, not white.
    tool->Band1()->SetColor(clSilver);
    tool->Band2()->SetColor(clSilver);
    tool->Band1()->SetTransparency(35);
    tool->Band2()->SetTransparency(35);
    chart->BackWall()->SetColor(clWhite);
    Render();
    const TColor mixed = Pixel(x, (ticks[0] + ticks[1]) / 2);
    EXPECT_GT(GetRValue(mixed), 0xC0);
    EXPECT_LT(GetRValue(mixed), 0xFF);
    EXPECT_EQ(mixed, Pixel(x, (ticks[1] + ticks[2]) / 2));
}

// See-through bands are drawn in one pass over the chart's buffer; a canvas built on the chart's own
// (here the recording one) takes the steps of any see-through shape: the pixels saved, the band
// filled, the saved pixels blended back. Both give the same bytes, on either axis, over series
// lines and a coloured wall, at every transparency.
TEST_F(GridBandTest, SeeThroughBandsInOnePassGiveThePixelsOfTheirSteps)
{
    AddLine({0, 3, 5, 10}, {0, 100, 20, 70}, clGreen);
    chart->BackWall()->SetColor(RGB(250, 240, 200));
    for (const bool horizontal : {false, true}) {
        for (const int transparency : {1, 35, 50, 99, 100}) {
            SCOPED_TRACE(testing::Message()
                << (horizontal ? "bottom" : "left") << " axis, transparency " << transparency);
            TGridBandTool* tool = AddTool(horizontal ? chart->BottomAxis() : chart->LeftAxis());
            tool->Band1()->SetColor(clSilver);
            tool->Band1()->SetBackColor(clGray);
            tool->Band2()->SetColor(RGB(30, 140, 220));
            tool->Band1()->SetTransparency(transparency);
            tool->Band2()->SetTransparency(transparency == 100 ? 0 : 100 - transparency);
            chart->SetInternalCanvas(new TRirCanvas3D);
            Render();
            const std::vector<std::uint8_t> onePass = Pixels();
            TRecordingCanvas* canvas = Record();
            Render();
            EXPECT_FALSE(canvas->Of("rect").empty());
            EXPECT_EQ(Pixels(), onePass);
            delete tool;
        }
    }
}

} // namespace
