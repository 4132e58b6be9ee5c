/*
 * Tests of the Gantt series: its defaults and assignment, the task bars and the connector to a
 * successor drawn in 2D and 3D, the successor values that draw no link, the axis range and click
 * hits, mark placement, sample values and gallery registration. Most tests build a series through
 * the fixture, add tasks, render, then map data points to pixels with At and read their colour
 * with Px. Blue bars and a red connector let one pixel tell bar from link.
 */
#include "LineSeriesFixture.h"

#include <cmath>
#include <limits>

namespace {

class GanttSeriesTest : public LineFamilyTest {
protected:
    // Days 0..40 across, rows 0..3 up.
    TGanttSeries* Gantt()
    {
        auto* gantt = Add<TGanttSeries>({}, {});
        // With per-point colour off, every bar takes the series colour, so a blue pixel means a
        // bar.
        gantt->SetColorEachPoint(false);
        gantt->SetSeriesColor(clBlue);
        gantt->ConnectingPen()->SetColor(clRed);
        chart->BottomAxis()->SetMinMax(0, 40);
        chart->LeftAxis()->SetMinMax(0, 3);
        return gantt;
    }
};

TEST_F(GanttSeriesTest, NewGanttSeries)
{
    TGanttSeries gantt(nullptr);
    EXPECT_FALSE(gantt.YIsMandatory());
    EXPECT_FALSE(gantt.ClickableLine);
    EXPECT_FALSE(gantt.CalcVisibleRange);
    EXPECT_TRUE(gantt.ColorEachPoint());
    EXPECT_EQ(gantt.StartValues(), gantt.XValues());
    EXPECT_EQ(gantt.StartValues()->GetName(), "Start");
    EXPECT_TRUE(gantt.StartValues()->GetDateTime());
    EXPECT_EQ(gantt.EndValues()->GetName(), "End");
    EXPECT_TRUE(gantt.EndValues()->GetDateTime());
    EXPECT_EQ(gantt.NextTask()->GetName(), "NextTask");
    EXPECT_EQ(gantt.ConnectingPen(), gantt.LinePen());
    EXPECT_EQ(gantt.Pointer()->Style(), psRectangle);
    EXPECT_EQ(gantt.GetEditorClass(), "TGanttSeriesEditor");

    // Every task starts without a successor, also one added by the plain adder.
    gantt.AddGantt(1, 5, 0, "a");
    // The plain adder also stores -1 as the successor, so the first two values checked below are
    // both -1.
    gantt.AddXY(7, 1);
    EXPECT_DOUBLE_EQ(gantt.NextTask()->GetValue(0), -1);
    EXPECT_DOUBLE_EQ(gantt.NextTask()->GetValue(1), -1);
    EXPECT_DOUBLE_EQ(gantt.EndValues()->GetValue(0), 5);

    TGanttSeries other(nullptr);
    other.ConnectingPen()->SetColor(clLime);
    other.ConnectingPen()->SetWidth(3);
    // Assign brings over the connecting pen's colour and width, which the checks below read back.
    gantt.Assign(&other);
    EXPECT_EQ(gantt.ConnectingPen()->Color(), clLime);
    EXPECT_EQ(gantt.ConnectingPen()->Width(), 3);
    EXPECT_FALSE(gantt.IsValidSourceOf(&gantt));
    EXPECT_TRUE(gantt.IsValidSourceOf(&other));
}

TEST_F(GanttSeriesTest, TaskBarsAndTheConnectorThroughTheMiddle)
{
    auto* gantt = Gantt();
    const int first = gantt->AddGantt(10, 20, 1, "design");
    const int next = gantt->AddGantt(30, 36, 2, "test");
    // A successor is stored as the index of the next task, here 0 linking to 1.
    gantt->NextTask()->SetValue(first, next);
    RenderAs("gantt");

    // The bars run from start to end in their rows.
    EXPECT_EQ(Px(At(gantt, 15, 1)), clBlue);
    EXPECT_EQ(Px(At(gantt, 33, 2)), clBlue);
    // Day 22 lies past the first bar's end at day 20, so two pixels off the connector there is no
    // bar colour.
    EXPECT_NE(Px(At(gantt, 22, 1), 0, -2), clBlue);
    // The connector: from the end along the row to the middle (day 25), across to the next row,
    // and on to its start.
    EXPECT_EQ(Px(At(gantt, 22.5, 1)), clRed);
    EXPECT_EQ(Px(At(gantt, 25, 1.5)), clRed);
    EXPECT_EQ(Px(At(gantt, 27.5, 2)), clRed);
    // Day 24 at mid-row misses the upright at day 25, and day 27.5 in row 1 lies past the turn,
    // where the connector has already left that row.
    EXPECT_NE(Px(At(gantt, 24, 1.5)), clRed);
    EXPECT_NE(Px(At(gantt, 27.5, 1)), clRed);

    chart->SetView3D(true);
    RenderAs("gantt 3D");
    const TPoint bar = chart->Canvas->Calculate3DPosition(At(gantt, 15, 1), gantt->StartZ);
    EXPECT_EQ(Px(bar), clBlue);
    // The connector at the middle depth: its upright part crosses the row between the tasks.
    const TPoint upright = chart->Canvas->Calculate3DPosition(At(gantt, 25, 1.5), gantt->MiddleZ);
    // A strip five pixels wide and one tall around the upright holds exactly one red pixel.
    EXPECT_EQ(Count(TRect(upright.X - 2, upright.Y, upright.X + 3, upright.Y + 1), clRed), 1);
}

TEST_F(GanttSeriesTest, NoConnectorWithoutAValidSuccessor)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // With two tasks, only indices 0 and 1 can be successors. Each value here is -1 itself, out of
    // range, or not finite, and none may give a link.
    for (double successor : {-1.0, 2.0, 17.0, -0.6, nan, inf, -inf, 1e300}) {
        SCOPED_TRACE(successor);
        // Every case starts from a fresh series, so no link survives from the case before.
        chart->FreeAllSeries();
        auto* gantt = Gantt();
        gantt->AddGantt(10, 20, 1);
        gantt->AddGantt(30, 36, 2);
        gantt->NextTask()->SetValue(0, successor);
        EXPECT_EQ(gantt->NextTaskIndex(0), -1);
        Render();
        EXPECT_NE(Px(At(gantt, 22.5, 1)), clRed);
        EXPECT_NE(Px(At(gantt, 25, 1.5)), clRed);
    }
    // Rounded to the nearest task.
    chart->FreeAllSeries();
    auto* gantt = Gantt();
    gantt->AddGantt(10, 20, 1);
    gantt->AddGantt(30, 36, 2);
    gantt->NextTask()->SetValue(0, 0.6);
    EXPECT_EQ(gantt->NextTaskIndex(0), 1);
    // With the pen hidden, even the valid link from task 0 to task 1 draws nothing.
    gantt->ConnectingPen()->SetVisible(false);
    Render();
    EXPECT_NE(Px(At(gantt, 25, 1.5)), clRed);
}

TEST_F(GanttSeriesTest, TheAxisReachesTheLatestEndAndClicksStayOnTheBars)
{
    auto* gantt = Add<TGanttSeries>({}, {});
    gantt->AddGantt(10, 20, 1);
    gantt->AddGantt(12, 40, 2);
    gantt->AddGantt(15, 18, 0);
    // The maximum X comes from the end values: 40 from the second task, while the latest start is
    // only 15.
    EXPECT_DOUBLE_EQ(gantt->MaxXValue(), 40);
    Render();
    EXPECT_GE(chart->BottomAxis()->Maximum(), 40);

    chart->BottomAxis()->SetMinMax(0, 50);
    chart->LeftAxis()->SetMinMax(-1, 3);
    Render();
    struct Case {
        double x, y;
        int expected;
    };
    // A hit needs x within the task's start..end in its row. Days 9 and 21 fall outside 10..20,
    // and day 30 in row 0 is past that task's end at 18.
    const Case cases[] = {
        {11, 1, 0},
        {19.5, 1, 0},
        {9, 1, -1},
        {21, 1, -1},
        {13, 2, 1},
        {16, 0, 2},
        {30, 0, -1},
    };
    for (const Case& c : cases) {
        const TPoint p = At(gantt, c.x, c.y);
        EXPECT_EQ(gantt->Clicked(p.X, p.Y), c.expected) << c.x << ", " << c.y;
    }
    // Within the bar's height, not beyond it.
    const TPoint p = At(gantt, 15, 1);
    // Hits reach VertSize pixels below the row's centre line; one pixel further is a miss.
    EXPECT_EQ(gantt->Clicked(p.X, p.Y + gantt->Pointer()->VertSize() - 1), 0);
    EXPECT_EQ(gantt->Clicked(p.X, p.Y + gantt->Pointer()->VertSize() + 1), -1);
}

TEST_F(GanttSeriesTest, MarksSitInTheMiddleOfTheirBars)
{
    auto* gantt = Gantt();
    gantt->AddGantt(10, 30, 1, "Design");
    gantt->Marks()->SetVisible(true);
    Render();
    const TSeriesMarkPosition* position = gantt->Marks()->Positions().Get(0);
    ASSERT_NE(position, nullptr);
    const int middle = At(gantt, 20, 1).X;
    // The mark box is centred on day 20, halfway along 10..30, within two pixels.
    EXPECT_NEAR(position->BoxTopLeft.X + position->BoxWidth / 2, middle, 2);
}

TEST_F(GanttSeriesTest, SamplesLinkTasksThatFollowEachOther)
{
    auto* gantt = Add<TGanttSeries>({}, {});
    gantt->FillSampleValues(12);
    ASSERT_GT(gantt->Count(), 0);
    // The sample fill may add fewer than the 12 asked for, so only the bounds are checked.
    ASSERT_LE(gantt->Count(), 12);
    int links = 0;
    for (int i = 0; i < gantt->Count(); ++i) {
        EXPECT_GT(gantt->EndValues()->GetValue(i), gantt->StartValues()->GetValue(i));
        const int next = gantt->NextTaskIndex(i);
        if (next == -1)
            continue;
        ++links;
        // A successor starts after its task ends.
        EXPECT_LT(gantt->EndValues()->GetValue(i), gantt->StartValues()->GetValue(next));
    }
    EXPECT_GT(links, 0);
    for (const char* name : {"Design", "Prototyping", "Development"})
        EXPECT_NE(gantt->PointLabels().IndexOfLabel(name), -1) << name;

    gantt->PrepareForGallery(false);
    EXPECT_FALSE(gantt->ColorEachPoint());
    EXPECT_EQ(gantt->Pointer()->VertSize(), 3);
    EXPECT_TRUE(gantt->Pointer()->Gradient()->Visible());
}

TEST_F(GanttSeriesTest, RegisteredOnTheStandardPage)
{
    // Registering and unregistering inside the test leaves the series registry as the test found
    // it.
    InitializeRirGantt();
    const TRirSeriesType* type = RirSeriesTypes->Find(TGanttSeries::StaticClass());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type->Description, "Gantt");
    EXPECT_EQ(*type->GalleryPage, "Standard");
    EXPECT_EQ(type->NumGallerySeries, 1);
    FinalizeRirGantt();
}

} // namespace
