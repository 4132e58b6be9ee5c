/*
 * Tests the mark-related chart tools: the nearest-point finder and its hover shape, dragging of
 * series marks, and mark tips shown as the chart hint. The fixture paints a chart with a white
 * background and back wall. It drives the tools by broadcasting mouse events, clearing
 * MouseCancelled first, so each check sees only what the latest event did. Helpers turn point
 * indexes into pixel positions and mark box centres, read the panel canvas back and add tools to
 * the chart. The drag and tip fixtures build on it with ready-made labelled series and one tool,
 * painted once in SetUp.
 */
#include "ChartSeriesFixture.h"

#include "chart/series/RirTools/MarkTools.h"
#include "platform/forms/Forms.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class MarkToolsTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        // The white chart and back wall give the pixel probes a known colour, so a pixel that is
        // still clWhite means no tool drew there.
        chart->SetColor(clWhite);
        chart->GetBackWall()->SetColor(clWhite);
    }

    // Paint draws onto the chart's own panel canvas, which Surface reads; Render from the base
    // fixture fills the bitmap that Pixel reads.
    void Paint() { chart->Draw(); }
    // Draws the chart into the bitmap and writes it as <Name>.png into the temporary folder.
    void RenderAs(const std::string& Name)
    {
        Render();
        TGraphicClass pngClass = TPicture::FindFileFormat("png");
        // Without a registered PNG format the picture is simply not written; no check depends on
        // the file.
        if (!pngClass)
            return;
        // The unique_ptr owns the object CreatePersistent returns; only a TGraphic can take the
        // bitmap and save itself.
        std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
        if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
            png->Assign(&bitmap);
            png->SaveToFile((::testing::TempDir() + Name + ".png").c_str());
        }
    }
    TColor Surface(int x, int y) { return chart->PanelCanvas->Pixel(x, y); }
    // Row by row, so two snapshots compare pixel for pixel as plain vectors.
    std::vector<TColor> SurfaceAll()
    {
        std::vector<TColor> all;
        for (int y = 0; y < chart->Height(); ++y)
            for (int x = 0; x < chart->Width(); ++x)
                all.push_back(Surface(x, y));
        return all;
    }
    void Mouse(TChartMouseEvent Event, int X, int Y)
    {
        // Reset before each event so a check sees whether this event was claimed, not a flag left
        // from an earlier one.
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, mbLeft, TShiftState(), X, Y);
    }
    static TPoint Pos(TChartSeries* s, int i) { return TPoint(s->CalcXPos(i), s->CalcYPos(i)); }
    // Integer midpoint of the mark's box, e.g. Left 40 and Right 71 give X 55.
    static TPoint MarkCentre(TChartSeries* s, int i)
    {
        const TRect r = s->Marks()->Positions().Get(i)->Bounds();
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The tool is owned by the form; without a Series it is left unset, which the drag tests rely
    // on to reach marks of every series.
    template <class Tool> Tool* AddTool(TChartSeries* Series = nullptr)
    {
        auto* tool = new Tool(form.get());
        chart->Tools()->Add(tool);
        if (Series)
            tool->SetSeries(Series);
        return tool;
    }
    // Each point is labelled "P" plus its index, so tips can be checked by text; Ys must be at
    // least as long as Xs.
    TPointSeries* LabelledPoints(const std::vector<double>& Xs, const std::vector<double>& Ys)
    {
        auto* s = AddLine<TPointSeries>({}, {});
        for (std::size_t i = 0; i < Xs.size(); ++i)
            s->AddXY(Xs[i], Ys[i], AnsiString("P") + IntToStr(static_cast<int>(i)));
        return s;
    }
};

// ---------------------------------------------------------------------------------------------------
// Nearest point

TEST_F(MarkToolsTest, NearestPointIsTheLowerIndexOnEqualRoundedDistances)
{
    // Points 0 and 1 share y 50, so they lie on one pixel row and the midpoint is exactly as far
    // from both.
    TPointSeries* s = LabelledPoints({10, 20, 30}, {50, 50, 80});
    Paint();
    const TPoint p0 = Pos(s, 0);
    const TPoint p1 = Pos(s, 1);
    // Between two points (exactly, or half a pixel nearer the first).
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, (p0.X + p1.X) / 2, p0.Y), 0);
    // The midpoint rounds down, so one pixel to its right is strictly nearer point 1.
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, (p0.X + p1.X) / 2 + 1, p0.Y), 1);
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, p1.X, p1.Y), 1);

    // Distances are compared rounded: a point slightly nearer but at the same whole number of
    // pixels loses to the lower index.
    bool found = false;
    // Searches below point 0 for a pixel strictly nearer point 1 whose two distances round to the
    // same whole number, e.g. 40.3 and 39.8 both round to 40, and the lower index must win.
    for (int dx = 0; dx < p1.X - p0.X && !found; ++dx) {
        for (int dy = 1; dy < 150 && !found; ++dy) {
            const TPoint m(p0.X + dx, p0.Y + dy);
            const double d0 = std::hypot(m.X - p0.X, m.Y - p0.Y);
            const double d1 = std::hypot(m.X - p1.X, m.Y - p1.Y);
            if (d1 < d0 && std::nearbyint(d0) == std::nearbyint(d1)) {
                found = true;
                EXPECT_EQ(TNearestTool::GetNearestPoint(s, m.X, m.Y), 0) << m.X << "," << m.Y;
            }
        }
    }
    // Makes sure the search hit such a pixel, so the check inside the loop really ran.
    EXPECT_TRUE(found);
}

TEST_F(MarkToolsTest, NearestPointNeverTakesPointsOutsideTheChartRectangle)
{
    TPointSeries* s = LabelledPoints({0, 50, 100}, {50, 50, 50});
    // With the axis starting at 10, the point at x 0 falls left of the chart rectangle, as the
    // assertion confirms.
    chart->BottomAxis()->SetMinMax(10, 100);
    Paint();
    const TPoint p0 = Pos(s, 0);
    ASSERT_LT(p0.X, chart->ChartRect.Left);
    // The mouse on point 0's pixel: point 1 is far, yet the only one inside.
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, p0.X, p0.Y), 1);
    // A range of 200 to 300 puts every point outside the rectangle, so no point is found.
    chart->BottomAxis()->SetMinMax(200, 300);
    Paint();
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, Pos(s, 2).X, Pos(s, 2).Y), -1);

    // Nulls are left out unless asked for.
    chart->BottomAxis()->SetAutomatic(true);
    s->SetNull(1);
    Paint();
    // Without nulls, points 0 and 2 are equally far from point 1, and the tie goes to index 0.
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, Pos(s, 1).X, Pos(s, 1).Y, false), 0);
    EXPECT_EQ(TNearestTool::GetNearestPoint(s, Pos(s, 1).X, Pos(s, 1).Y, true), 1);
    EXPECT_EQ(TNearestTool::GetNearestPoint(nullptr, 0, 0), -1);
}

// Without FullRepaint the shape and the line are drawn over the picture in exclusive-or mode:
// moving repaints nothing, and leaving the chart gives back the picture byte for byte.
TEST_F(MarkToolsTest, NearestWithoutFullRepaintDrawsAndErasesOverThePicture)
{
    // Away from the grid lines, which go through multiples of 10.
    TPointSeries* s = LabelledPoints({13, 47, 87}, {23, 57, 33});
    // The pointer is hidden so the only drawing near the points is the tool's.
    s->Pointer()->SetVisible(false);
    chart->LeftAxis()->SetMinMax(0, 100);
    chart->BottomAxis()->SetMinMax(0, 100);
    auto* tool = AddTool<TNearestTool>(s);
    tool->SetFullRepaint(false);
    tool->Pen()->SetStyle(psSolid);
    tool->Pen()->SetColor(clBlue);
    tool->LinePen()->SetColor(clRed);
    // With size 10 the shape reaches 10 pixels from the point, which is where the blue probes
    // look.
    tool->SetSize(10);
    int changes = 0;
    // Counts calls so the check shows that a change of nearest point fires OnChange once.
    tool->OnChange = [&](TObject*) { ++changes; };
    Paint();
    // Snapshot of the plain picture, taken before the tool has drawn anything.
    const std::vector<TColor> picture = SurfaceAll();
    const int invalidations = chart->Invalidations;

    const TPoint p1 = Pos(s, 1);
    // The mouse is 40 pixels off diagonally, yet point 1 is still nearest; the red line to it
    // passes the probe halfway, at plus 20 on both axes.
    Mouse(cmeMove, p1.X + 40, p1.Y + 40);
    EXPECT_EQ(tool->Point, 1);
    EXPECT_FALSE(chart->MouseCancelled);
    EXPECT_EQ(changes, 1);
    // The pens show their own colours on the white back wall.
    EXPECT_EQ(Surface(p1.X - 10, p1.Y), clBlue);
    EXPECT_EQ(Surface(p1.X + 20, p1.Y + 20), clRed);

    const TPoint p2 = Pos(s, 2);
    Mouse(cmeMove, p2.X - 5, p2.Y + 25);
    EXPECT_EQ(tool->Point, 2);
    // Moving to point 2 draws the old shape again in exclusive-or mode, which removes it.
    EXPECT_NE(Surface(p1.X - 10, p1.Y), clBlue);
    EXPECT_EQ(Surface(p2.X, p2.Y - 10), clBlue);
    EXPECT_EQ(chart->Invalidations, invalidations);

    tool->ChartEvent(cteMouseLeave);
    EXPECT_EQ(tool->Point, -1);
    EXPECT_EQ(SurfaceAll(), picture);
    EXPECT_EQ(chart->Invalidations, invalidations);

    // With FullRepaint every move repaints.
    tool->SetFullRepaint(true);
    // A FullRepaint move invalidates the chart once instead of drawing over it.
    Mouse(cmeMove, p1.X, p1.Y);
    EXPECT_EQ(chart->Invalidations, invalidations + 1);
}

TEST_F(MarkToolsTest, NearestShapesArePaintedAfterTheChart)
{
    // Away from the grid lines, which go through multiples of 10.
    TPointSeries* s = LabelledPoints({13, 47, 87}, {23, 57, 33});
    s->Pointer()->SetVisible(false);
    chart->LeftAxis()->SetMinMax(0, 100);
    chart->BottomAxis()->SetMinMax(0, 100);
    auto* tool = AddTool<TNearestTool>(s);
    tool->Pen()->SetStyle(psSolid);
    tool->Pen()->SetColor(clBlue);
    tool->LinePen()->SetColor(clRed);
    tool->SetSize(10);
    Render();
    const TPoint p = Pos(s, 1);
    // The mouse 30 pixels left of point 1 makes the line run along its row, through the probe at
    // minus 20.
    Mouse(cmeMove, p.X - 30, p.Y);
    Render();
    struct Case {
        TNearestToolStyle Style;
        bool Line;
        TPoint Probe;
        TColor Expected;
    };
    // Probes sit on each shape's outline at radius 10: the rectangle's left side, the diamond's
    // right corner and its lower-right side at plus 5, plus 5; hsNone draws no shape, but still
    // the line, and a rectangle without line leaves the line's pixel white.
    const Case cases[] = {
        {hsCircle, true, TPoint(p.X, p.Y - 10), clBlue},
        {hsCircle, true, TPoint(p.X - 20, p.Y), clRed},
        {hsRectangle, false, TPoint(p.X - 10, p.Y + 5), clBlue},
        {hsRectangle, false, TPoint(p.X - 20, p.Y), clWhite},
        {hsDiamond, true, TPoint(p.X + 10, p.Y), clBlue},
        {hsDiamond, true, TPoint(p.X + 5, p.Y + 5), clBlue},
        {hsNone, true, TPoint(p.X + 10, p.Y), clWhite},
        {hsNone, true, TPoint(p.X - 25, p.Y), clRed},
    };
    for (const Case& c : cases) {
        tool->SetStyle(c.Style);
        tool->SetDrawLine(c.Line);
        // Each style's picture is saved under its numeric value for inspection.
        RenderAs("nearest" + std::to_string(c.Style));
        EXPECT_EQ(Pixel(c.Probe.X, c.Probe.Y), c.Expected) << c.Style << " " << c.Probe.X << "," << c.Probe.Y;
    }
}

// ---------------------------------------------------------------------------------------------------
// Drag marks

class DragMarksTest : public MarkToolsTest {
protected:
    void SetUp() override
    {
        MarkToolsTest::SetUp();
        // The two series have identical points, so their marks lie exactly on top of each other.
        first = LabelledPoints({10, 50, 90}, {20, 60, 30});
        second = LabelledPoints({10, 50, 90}, {20, 60, 30});
        for (TPointSeries* s : {first, second})
            s->Marks()->SetVisible(true);
        tool = AddTool<TDragMarksTool>();
        Paint();
    }
    TPointSeries* first = nullptr;
    TPointSeries* second = nullptr;
    TDragMarksTool* tool = nullptr;
};

TEST_F(DragMarksTest, TheLaterSeriesMarkIsDraggedAndKeepsItsPlace)
{
    const TPoint m = MarkCentre(second, 1);
    const TSeriesMarkPosition before = *second->Marks()->Positions().Get(1);
    Mouse(cmeDown, m.X, m.Y);
    EXPECT_TRUE(chart->MouseCancelled);
    // The mark of the later series is picked, as it is the one painted on top.
    EXPECT_EQ(tool->DragSeries(), second);
    EXPECT_EQ(tool->DragIndex(), 1);
    // Two moves: the mark ends up offset by the final mouse offset from the press, 10 and 5, not
    // by the sum of the steps.
    Mouse(cmeMove, m.X + 4, m.Y + 2);
    Mouse(cmeMove, m.X + 10, m.Y + 5);
    EXPECT_TRUE(chart->MouseCancelled);
    const TSeriesMarkPosition* moved = second->Marks()->Positions().Get(1);
    EXPECT_EQ(moved->BoxTopLeft, TPoint(before.BoxTopLeft.X + 10, before.BoxTopLeft.Y + 5));
    EXPECT_EQ(moved->ArrowTip, TPoint(before.ArrowTip.X + 10, before.ArrowTip.Y + 5));
    // Both the box and the arrow tip shift, and the position is marked as placed by the user.
    EXPECT_TRUE(moved->UserPlaced);
    Mouse(cmeUp, m.X + 10, m.Y + 5);
    EXPECT_EQ(tool->DragSeries(), nullptr);

    // A repaint keeps the user-placed box, and the first series' overlapping mark stays where it
    // was.
    Paint();
    EXPECT_EQ(second->Marks()->Positions().Get(1)->BoxTopLeft, moved->BoxTopLeft);
    EXPECT_EQ(first->Marks()->Positions().Get(1)->BoxTopLeft, before.BoxTopLeft);
}

TEST_F(DragMarksTest, HoverShowsTheHandOnlyOverMarksOfActiveSeries)
{
    const TPoint m = MarkCentre(second, 2);
    struct Case {
        bool FirstActive;
        bool SecondActive;
        bool Hand;
    };
    // The hand shows, and the event is claimed, whenever the series under the mark is active, even
    // when the other one is not.
    for (const Case c : {Case {true, true, true}, Case {false, true, true}, Case {false, false, false}}) {
        first->SetActive(c.FirstActive);
        second->SetActive(c.SecondActive);
        chart->SetCursor(crDefault);
        Mouse(cmeMove, m.X, m.Y);
        EXPECT_EQ(chart->Cursor() == crHandPoint, c.Hand);
        EXPECT_EQ(chart->MouseCancelled, c.Hand);
    }
    // Away from every mark the cursor is left alone.
    first->SetActive(true);
    second->SetActive(true);
    chart->SetCursor(crCross);
    Mouse(cmeMove, 1, 1);
    EXPECT_EQ(chart->Cursor(), crCross);
}

// The drag holds the series and the point index: clearing the marks, clearing the series, taking it
// out of the chart or freeing it ends the drag instead of writing through a stale position.
TEST_F(DragMarksTest, ADragEndsWhenItsMarkGoesAway)
{
    enum Removal { ClearMarks, ClearSeries, RemoveSeries, FreeSeries };
    for (const Removal removal : {ClearMarks, ClearSeries, RemoveSeries, FreeSeries}) {
        auto* s = LabelledPoints({20, 60}, {40, 70});
        s->Marks()->SetVisible(true);
        // Cleared every round so the tool looks at all series, including the new one.
        tool->SetSeries(nullptr);
        Paint();
        const TPoint m = MarkCentre(s, 0);
        Mouse(cmeDown, m.X, m.Y);
        ASSERT_EQ(tool->DragSeries(), s) << removal;
        switch (removal) {
        case ClearMarks: s->Marks()->Clear(); break;
        case ClearSeries: s->Clear(); break;
        case RemoveSeries: chart->RemoveSeries(s); break;
        case FreeSeries: delete s; break;
        }
        // This move must find that the drag has already ended, rather than move a mark that no
        // longer exists.
        Mouse(cmeMove, m.X + 10, m.Y + 5);
        EXPECT_EQ(tool->DragSeries(), nullptr) << removal;
        EXPECT_EQ(tool->DragIndex(), -1);
        Mouse(cmeUp, m.X + 10, m.Y + 5);
        // The removed series is no longer in the chart, so the test frees it itself once the mouse
        // is released.
        if (removal == RemoveSeries)
            delete s;
    }
}

// ---------------------------------------------------------------------------------------------------
// Mark tips

class MarksTipTest : public MarkToolsTest {
protected:
    void SetUp() override
    {
        MarkToolsTest::SetUp();
        s = LabelledPoints({10, 50, 90}, {20, 60, 30});
        tool = AddTool<TMarksTipTool>();
        Paint();
        // Painting may leave a hint, so each test starts from an empty one.
        chart->SetHint(AnsiString());
    }
    void TearDown() override
    {
        // The mouse delay is the application-wide hint pause, so it is put back to the 500 the
        // tests start from, and any shown hint is cancelled before the next test.
        Application->SetHintPause(500);
        Application->CancelHint();
        MarkToolsTest::TearDown();
    }
    TPointSeries* s = nullptr;
    TMarksTipTool* tool = nullptr;
};

TEST_F(MarksTipTest, TheTipFollowsTheMouseAndIsClearedAwayFromPoints)
{
    const TPoint p = Pos(s, 1);
    Mouse(cmeMove, p.X, p.Y);
    // The tool's default style shows the point's label, and the tool does not claim the move.
    EXPECT_EQ(chart->Hint(), "P1");
    EXPECT_TRUE(chart->ShowHint());
    EXPECT_EQ(Application->ActiveHint, "P1");
    EXPECT_FALSE(chart->MouseCancelled);

    struct Case {
        TSeriesMarksStyle Style;
        const char* Text;
    };
    // Point 1 is x 50 and y 60; the tool uses its own style for the text and leaves the series'
    // mark style at smsLabel.
    for (const Case c : {Case {smsValue, "60"}, Case {smsLabel, "P1"}, Case {smsXValue, "50"}}) {
        tool->SetStyle(c.Style);
        Mouse(cmeMove, p.X, p.Y);
        EXPECT_EQ(chart->Hint(), c.Text);
        EXPECT_EQ(s->Marks()->Style(), smsLabel);
    }

    // Position 2,2 is away from every point, so the hint and the active hint are cleared.
    Mouse(cmeMove, 2, 2);
    EXPECT_EQ(chart->Hint(), "");
    EXPECT_EQ(Application->ActiveHint, "");
}

TEST_F(MarksTipTest, ClickActionShowsTheTipOnlyOnAPress)
{
    tool->SetMouseAction(mtmClick);
    const TPoint p = Pos(s, 2);
    Mouse(cmeMove, p.X, p.Y);
    // With the click action a mere move shows nothing.
    EXPECT_EQ(chart->Hint(), "");
    s->Marks()->SetStyle(smsValue);
    Mouse(cmeDown, p.X, p.Y);
    // The tip follows the tool's style, label, not the series' smsValue, and the series keeps
    // smsValue afterwards.
    EXPECT_EQ(chart->Hint(), "P2");
    EXPECT_EQ(s->Marks()->Style(), smsValue);

    // OnGetText receives the text already made and may change it.
    tool->OnGetText = [](TMarksTipTool*, AnsiString& text) { text = text + "!"; };
    Mouse(cmeDown, p.X, p.Y);
    EXPECT_EQ(chart->Hint(), "P2!");

    tool->SetActive(false);
    // Deactivating the tool clears the hint it set.
    EXPECT_EQ(chart->Hint(), "");
}

// The series' marks and the chart's repainting come back also when the text cannot be had.
TEST_F(MarksTipTest, AFailingTextLeavesTheMarksAsTheyWere)
{
    s->OnGetMarkText = [](TChartSeries*, int, AnsiString&) { throw std::runtime_error("no text"); };
    tool->SetStyle(smsValue);
    const bool autoRepaint = chart->AutoRepaint;
    const TPoint p = Pos(s, 0);
    // The exception from the series' text handler passes out of the mouse broadcast.
    EXPECT_THROW(Mouse(cmeMove, p.X, p.Y), std::runtime_error);
    EXPECT_EQ(s->Marks()->Style(), smsLabel);
    EXPECT_EQ(chart->AutoRepaint, autoRepaint);
}

TEST_F(MarksTipTest, TwoTipToolsDoNotClearEachOthersTip)
{
    const TPoint p = Pos(s, 1);
    Mouse(cmeMove, p.X, p.Y);
    ASSERT_EQ(chart->Hint(), "P1");
    AddTool<TMarksTipTool>(s);
    Mouse(cmeMove, 2, 2);
    // With a second tip tool present, moving away from the points leaves the first tool's hint in
    // place.
    EXPECT_EQ(chart->Hint(), "P1");
}

TEST_F(MarksTipTest, MouseDelayIsTheApplicationsHintPause)
{
    // The delay reads the application's hint pause, and a newly added tool reads the same shared
    // value.
    EXPECT_EQ(tool->GetMouseDelay(), 500);
    tool->SetMouseDelay(100);
    EXPECT_EQ(Application->HintPause(), 100);
    auto* other = AddTool<TMarksTipTool>();
    EXPECT_EQ(other->GetMouseDelay(), 100);
}

} // namespace
