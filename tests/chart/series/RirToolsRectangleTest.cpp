/*
 * Tests the rectangle tool: a semi-transparent box that is moved by dragging its inside, resized
 * by dragging one of its edges, and can copy the chart picture under it into a bitmap. The fixture
 * adds one tool and a red line to the bar and pie fixture, and resets MouseCancelled before each
 * broadcast so a check sees whether that event was claimed. Edges are numbered 0 left, 1 top, 2
 * right, 3 bottom and -1 for none.
 */
#include "BarPieFixture.h"

#include <memory>
#include <stdexcept>

namespace {

class RectangleToolTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        tool = new TRectangleTool(form.get());
        chart->Tools()->Add(tool);
        AddLine({0, 100}, {0, 100}, clRed);
    }
    void Mouse(TChartMouseEvent Event, int X, int Y, TMouseButton Button = mbLeft)
    {
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, Button, TShiftState(), X, Y);
    }
    TRectangleTool* tool = nullptr;
};

TEST_F(RectangleToolTest, ANewRectangleIsAHalfSeenBoxOfItsOwn)
{
    // Bounds 10 to 59 give a box 50 pixels wide and high.
    EXPECT_EQ(tool->Shape()->ShapeBounds, TRect(10, 10, 59, 59));
    EXPECT_EQ(tool->Shape()->Transparency(), 75);
    EXPECT_EQ(tool->Shape()->ShadowSize(), 0);
    EXPECT_TRUE(tool->Shape()->CustomPosition());
    EXPECT_FALSE(tool->AutoSize());
    EXPECT_EQ(tool->Cursor(), crHandPoint);
    EXPECT_EQ(tool->PositionUnits(), muPixels);
    EXPECT_EQ(tool->Description(), "Rectangle");
    EXPECT_EQ(tool->GetEditorClass(), "TAnnotationToolEdit");
}

TEST_F(RectangleToolTest, PressesTakeAnEdgeOrTheWholeBox)
{
    Render();
    struct Case {
        int X, Y;
        int Edge;
        bool Drags;
    } cases[] = {
        {11, 30, 0, false},
        {30, 11, 1, false},
        {11, 11, 0, false}, // the left edge is tested first
        {58, 30, 2, false},
        {30, 58, 3, false},
        {30, 30, -1, true},
        {100, 100, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tool->ClickedEdge(c.X, c.Y), c.Edge) << c.X << "," << c.Y;
        Mouse(cmeDown, c.X, c.Y);
        EXPECT_EQ(tool->GrabbedEdge(), c.Edge) << c.X << "," << c.Y;
        EXPECT_EQ(tool->Dragging(), c.Drags) << c.X << "," << c.Y;
        EXPECT_EQ(chart->MouseCancelled, c.Edge != -1 || c.Drags) << c.X << "," << c.Y;
        // Any button ends a drag or a resize.
        Mouse(cmeUp, c.X, c.Y, mbRight);
        EXPECT_EQ(tool->GrabbedEdge(), -1);
        EXPECT_FALSE(tool->Dragging());
    }
}

TEST_F(RectangleToolTest, DraggingMovesTheBoxAndEdgesResizeIt)
{
    Render();
    int drags = 0, resizes = 0;
    tool->OnDragging = [&](TObject*) { ++drags; };
    tool->OnResizing = [&](TObject*) { ++resizes; };
    // A press inside drags: moving from 30,30 to 40,50 shifts 10,10,59,59 by 10 and 20 to
    // 20,30,69,79.
    Mouse(cmeDown, 30, 30);
    Mouse(cmeMove, 40, 50);
    Mouse(cmeUp, 40, 50);
    EXPECT_EQ(tool->Shape()->ShapeBounds, TRect(20, 30, 69, 79));
    EXPECT_EQ(drags, 1);

    struct Case {
        TPoint Press, To;
        TRect Result;
    } cases[] = {
        // Beyond the opposite edge an edge stops 3 pixels short of it.
        {{11, 50}, {200, 50}, TRect(56, 10, 59, 59)},
        {{30, 11}, {30, 200}, TRect(10, 56, 59, 59)},
        {{58, 50}, {0, 50}, TRect(10, 10, 13, 59)},
        {{30, 58}, {30, 0}, TRect(10, 10, 59, 13)},
        {{11, 50}, {5, 50}, TRect(4, 10, 59, 59)},
        {{58, 50}, {70, 50}, TRect(10, 10, 71, 59)},
    };
    for (const Case& c : cases) {
        // Each case starts from the default box, so results do not build on one another.
        tool->Shape()->ShapeBounds = TRect(10, 10, 59, 59);
        resizes = 0;
        Mouse(cmeDown, c.Press.X, c.Press.Y);
        Mouse(cmeMove, c.To.X, c.To.Y);
        Mouse(cmeUp, c.To.X, c.To.Y);
        EXPECT_EQ(tool->Shape()->ShapeBounds, c.Result) << c.Press.X << "," << c.Press.Y;
        EXPECT_EQ(resizes, 1);
    }
    // An inactive rectangle stays where it is.
    tool->Shape()->ShapeBounds = TRect(10, 10, 59, 59);
    tool->SetActive(false);
    Mouse(cmeDown, 30, 30);
    Mouse(cmeMove, 40, 50);
    EXPECT_EQ(tool->Shape()->ShapeBounds, TRect(10, 10, 59, 59));
}

TEST_F(RectangleToolTest, HoveringShowsTheSizingCursors)
{
    Render();
    struct Case {
        int X, Y;
        TCursor Cursor;
        bool Cancelled;
    } cases[] = {
        {11, 30, crSizeWE, true},
        {58, 30, crSizeWE, true},
        {30, 11, crSizeNS, true},
        {30, 58, crSizeNS, true},
        {30, 30, crHandPoint, true},
        {200, 200, crDefault, false},
    };
    for (const Case& c : cases) {
        chart->SetCursor(crDefault);
        Mouse(cmeMove, c.X, c.Y);
        EXPECT_EQ(chart->Cursor(), c.Cursor) << c.X << "," << c.Y;
        EXPECT_EQ(chart->MouseCancelled, c.Cancelled) << c.X << "," << c.Y;
    }
}

TEST_F(RectangleToolTest, TheBitmapHoldsThePictureUnderTheBox)
{
    chart->SetColor(clYellow);
    tool->Shape()->SetColor(clBlue);
    // A 50-pixel box whose centre, 25,25 in a bitmap of the box, lies at 175,125 on the chart.
    tool->Shape()->ShapeBounds = TRect(150, 100, 199, 149);
    RenderAs("ToolRectangle");
    const TColor under = Pixel(175, 125);
    std::unique_ptr<TBitmap> withBox(tool->Bitmap(false));
    EXPECT_EQ(withBox->Width(), 50);
    EXPECT_EQ(withBox->Height(), 50);
    EXPECT_EQ(withBox->Canvas()->Pixel(25, 25), under);

    // Bitmap(true) gives the chart alone under the box, and the tool is active again afterwards.
    std::unique_ptr<TBitmap> chartOnly(tool->Bitmap(true));
    EXPECT_TRUE(tool->Active());
    tool->SetActive(false);
    // Drawn again with the tool off, the chart alone shows at the box centre the same pixel as
    // chartOnly, which differs from the one covered by the box.
    NewPicture();
    Render();
    EXPECT_EQ(chartOnly->Canvas()->Pixel(25, 25), Pixel(175, 125));
    EXPECT_NE(chartOnly->Canvas()->Pixel(25, 25), under);

    // A drawing that fails leaves the tool as active as it was.
    tool->SetActive(true);
    chart->OnAfterDraw = [](TObject*) { throw std::runtime_error("drawing failed"); };
    EXPECT_THROW(std::unique_ptr<TBitmap>(tool->Bitmap(true)), std::runtime_error);
    EXPECT_TRUE(tool->Active());
}

} // namespace

namespace {

// Edges read from a stream may lie anywhere: measuring and handling the mouse stays defined.
TEST_F(RectangleToolTest, FarAwayEdgesAreMeasuredWithoutOverflow)
{
    // Cases: from -2000000000 to 2000000000 the width does not fit in an int and stops at the
    // largest int; 2147483647 minus 2147483600 plus 1 gives 48; a huge height leaves the width at
    // 59 minus 10 plus 1, 50.
    Render();
    struct Case {
        TRect Bounds;
        int Width;
    } cases[] = {
        {TRect(-2000000000, 10, 2000000000, 59), 2147483647},
        {TRect(2147483600, 10, 2147483647, 59), 48},
        {TRect(10, -2147483647, 59, 2147483647), 50},
    };
    for (const Case& c : cases) {
        tool->Shape()->ShapeBounds = c.Bounds;
        EXPECT_EQ(tool->GetWidth(), c.Width);
        int lines = 0, x = 0, y = 0;
        tool->GetBounds(lines, x, y);
        for (TChartMouseEvent e : {cmeMove, cmeDown, cmeMove, cmeUp})
            Mouse(e, 30, 30);
        // A left edge near the int maximum plus a 100000 width would pass it, yet Right is pinned
        // at 2147483647.
        tool->SetLeft(2147483000);
        tool->SetWidth(100000);
        EXPECT_EQ(tool->Shape()->ShapeBounds.Right, 2147483647);
    }
}

} // namespace
