/*
 * Tests TSeriesPointer, the marker drawn at each point, on a pixel canvas from the ShapePanelTest
 * fixture. Each drawing check opens a fresh panel with OpenPanel and parents the pointer to it. It
 * calls PrepareCanvas or Prepare before DrawPointer or Draw, then reads the result with InkBox,
 * Pixel, CountPixels or the canvas's recorded blends. Other tests cover fill and pen colours, size
 * validation, margin inflation, 3-D solids, gradients, Assign and which properties get streamed.
 */
#include "ShapesFixture.h"

#include <functional>

using SeriesPointerTest = ShapePanelTest;

namespace {
// One marker style drawn at (100, 50). The half sizes go straight to DrawPointer. inked lists
// pixels that must be coloured, and blank lists pixels that must stay white.
struct StyleCase {
    const char* name;
    TSeriesPointerStyle style;
    int halfWidth;
    int halfHeight;
    // Inclusive bounding box of what is drawn at (100, 50); filled polygons leave out their
    // right and bottom edges, as the device context fills them.
    TRect ink;
    std::vector<TPoint> inked;
    std::vector<TPoint> blank;
};
} // namespace

TEST_F(SeriesPointerTest, EveryStyleCoversItsPixels)
{
    // The box expected when no pixel is inked: left and top at the panel size and right and bottom
    // at -1, so it is empty.
    const TRect nothing(200, 100, -1, -1);
    // In the rectangle case, half sizes of 4 around (100, 50) ink 96..104 inclusive, and 105 stays
    // white. In the filled circle of 8 x 4, the right and bottom edges drop to 103 and 51. The
    // small dot inks one pixel whatever the half sizes.
    const StyleCase cases[] = {
        {"rectangle", psRectangle, 4, 4, {96, 46, 104, 54}, {{96, 46}, {104, 54}, {100, 50}},
            {{105, 50}, {100, 55}}},
        {"circle 8 x 4", psCircle, 4, 2, {96, 48, 103, 51}, {{100, 50}}, {{96, 48}}},
        {"triangle, apex up", psTriangle, 4, 4, {96, 46, 103, 54}, {{100, 47}, {97, 53}},
            {{97, 47}, {103, 47}}},
        {"triangle, apex down", psDownTriangle, 4, 4, {96, 46, 104, 54}, {{100, 53}, {97, 47}},
            {{97, 53}, {103, 53}}},
        {"cross", psCross, 4, 4, {96, 46, 104, 54}, {{100, 46}, {100, 54}, {96, 50}, {104, 50}},
            {{97, 47}, {103, 53}}},
        {"diagonal cross", psDiagCross, 4, 4, {95, 46, 104, 55}, {{96, 46}, {104, 54}, {100, 50}, {98, 52}},
            {{100, 46}, {96, 50}}},
        {"star", psStar, 4, 4, {95, 46, 104, 55}, {{96, 46}, {100, 46}, {96, 50}}, {{98, 46}, {96, 48}}},
        {"diamond", psDiamond, 4, 4, {96, 46, 104, 54}, {{96, 50}, {100, 46}, {100, 50}},
            {{97, 47}, {103, 53}}},
        {"small dot", psSmallDot, 4, 4, {100, 50, 100, 50}, {{100, 50}}, {{99, 50}}},
        {"nothing", psNothing, 4, 4, nothing, {}, {}},
        {"triangle, apex left", psLeftTriangle, 4, 4, {96, 46, 104, 53}, {{97, 50}, {103, 47}},
            {{97, 47}, {97, 53}}},
        {"triangle, apex right", psRightTriangle, 4, 4, {96, 46, 104, 54}, {{103, 50}, {97, 47}},
            {{103, 47}, {103, 53}}},
    };
    for (const StyleCase& c : cases) {
        // A fresh panel for each case, so ink from an earlier style can't enlarge the box.
        ShapeCanvas& canvas = OpenPanel(200, 100);
        TSeriesPointer pointer;
        pointer.SetParent(panel);
        // The canvas must be prepared with the point colour before drawing.
        pointer.PrepareCanvas(&canvas, clRed);
        pointer.DrawPointer(&canvas, false, 100, 50, c.halfWidth, c.halfHeight, clRed, c.style);
        EXPECT_EQ(InkBox(), c.ink) << c.name;
        for (const TPoint& p : c.inked)
            EXPECT_NE(Pixel(p.X, p.Y), clWhite) << c.name << " at " << p.X << "," << p.Y;
        for (const TPoint& p : c.blank)
            EXPECT_EQ(Pixel(p.X, p.Y), clWhite) << c.name << " at " << p.X << "," << p.Y;
    }
}

// The fill is the point colour while the brush has no colour of its own. A colour set on the
// pointer wins, and a pen set to clDefault leaves the fill in the point colour. The centre pixel
// (100, 50) is checked because no frame covers it.
TEST_F(SeriesPointerTest, FillTakesThePointColourUnlessTheBrushHasOne)
{
    struct Case {
        const char* name;
        std::function<void(TSeriesPointer&)> setup;
        TColor inside;
    } cases[] = {
        {"automatic brush", [](TSeriesPointer&) {}, clRed},
        {"own brush colour", [](TSeriesPointer& p) { p.SetColor(clBlue); }, clBlue},
        {"automatic pen in the point colour", [](TSeriesPointer& p) { p.Pen()->SetColor(clDefault); }, clRed},
    };
    for (const Case& c : cases) {
        ShapeCanvas& canvas = OpenPanel(200, 100);
        TSeriesPointer pointer;
        pointer.SetParent(panel);
        c.setup(pointer);
        pointer.PrepareCanvas(&canvas, clRed);
        pointer.DrawPointer(&canvas, false, 100, 50, 4, 4, clRed, psRectangle);
        EXPECT_EQ(Pixel(100, 50), c.inside) << c.name;
    }
    // A small dot has the brush colour, whatever the sizes.
    ShapeCanvas& canvas = OpenPanel(200, 100);
    TSeriesPointer pointer;
    pointer.SetParent(panel);
    pointer.SetColor(clGreen);
    pointer.PrepareCanvas(&canvas, clRed);
    pointer.DrawPointer(&canvas, false, 100, 50, 30, 7, clRed, psSmallDot);
    EXPECT_EQ(Pixel(100, 50), clGreen);
    // Exactly one green pixel, even with half sizes of 30 and 7.
    EXPECT_EQ(CountPixels(clGreen), 1);
    // An invisible pen leaves the fill without frame.
    ShapeCanvas& again = OpenPanel(200, 100);
    // With the pen hidden, the corner (96, 46), where the frame would be, is green from the fill.
    pointer.Pen()->Hide();
    pointer.PrepareCanvas(&again, clRed);
    pointer.DrawPointer(&again, false, 100, 50, 4, 4, clRed, psRectangle);
    EXPECT_EQ(Pixel(96, 46), clGreen);
}

// Draw takes its canvas from the parent panel after Prepare. It uses HorizSize and VertSize as
// half sizes: 6 and 2 around (100, 50) give 94..106 and 48..52.
TEST_F(SeriesPointerTest, DrawUsesTheSizesAndTheChartCanvas)
{
    OpenPanel(200, 100);
    TSeriesPointer pointer;
    pointer.SetParent(panel);
    pointer.SetHorizSize(6);
    pointer.SetVertSize(2);
    pointer.Prepare();
    pointer.Draw(TPoint(100, 50));
    EXPECT_EQ(InkBox(), TRect(94, 48, 106, 52));
}

// Zero and negative sizes throw a ChartException and leave the sizes at their default of 4.
// ChangeVertSize skips this check and accepts 0.
TEST_F(SeriesPointerTest, SizesBelowOneAreRefused)
{
    TSeriesPointer pointer;
    for (int bad : {0, -1}) {
        try {
            pointer.SetVertSize(bad);
            // Reached only if the setter returned without throwing.
            ADD_FAILURE() << bad;
        } catch (ChartException& e) {
            EXPECT_EQ(e.Message, "Pointer size must be greater than zero");
        }
        EXPECT_THROW(pointer.SetHorizSize(bad), ChartException);
        EXPECT_THROW(pointer.SetSize(bad), ChartException);
    }
    EXPECT_EQ(pointer.HorizSize(), 4);
    EXPECT_EQ(pointer.VertSize(), 4);
    pointer.ChangeVertSize(0);
    EXPECT_EQ(pointer.VertSize(), 0);
    pointer.SetSize(7);
    EXPECT_EQ(pointer.GetSize(), 7);
}

// When the pointer is visible and inflating, each margin is raised to at least its size + 1 and
// never lowered. Horizontal is 4 + 1 = 5 and vertical is 2 + 1 = 3. "already wider" keeps 7 and
// lifts 3 to 5. A hidden or non-inflating pointer leaves both margins as given.
TEST_F(SeriesPointerTest, MarginsMakeRoomForTheMarkers)
{
    struct Case {
        const char* name;
        bool visible;
        bool inflate;
        int first;
        int second;
        int expectedFirst;
        int expectedSecond;
    } cases[] = {
        {"visible", true, true, 0, 10, 5, 10},
        {"already wider", true, true, 7, 3, 7, 5},
        {"not inflating", true, false, 0, 10, 0, 10},
        {"hidden", false, true, 0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        TSeriesPointer pointer;
        pointer.SetVisible(c.visible);
        pointer.SetInflate(c.inflate);
        // Only the vertical size changes; the horizontal size stays at its default of 4.
        pointer.SetVertSize(2);
        int left = c.first, right = c.second;
        pointer.CalcHorizMargins(left, right);
        EXPECT_EQ(left, c.expectedFirst) << c.name;
        EXPECT_EQ(right, c.expectedSecond) << c.name;
        int top = c.first, bottom = c.second;
        pointer.CalcVerticalMargins(top, bottom);
        // The vertical minimum is 3, from VertSize 2 + 1.
        EXPECT_EQ(top, c.visible && c.inflate ? std::max(c.first, 3) : c.first) << c.name;
        EXPECT_EQ(bottom, c.visible && c.inflate ? std::max(c.second, 3) : c.second) << c.name;
    }
}

// A transparent marker records exactly one blend: its front rectangle, projected at the series'
// StartZ of 10. A flat square spans 96..105. A circle blends the same square even with Draw3D on.
// A cube adds its depth, EndZ 30 - StartZ 10 = 20, to the right (105 + 20 = 125) and upward (46 -
// 20 = 26).
TEST_F(SeriesPointerTest, SeeThroughMarkerBlendsItsFrontRectangle)
{
    struct Case {
        const char* name;
        bool draw3D;
        TSeriesPointerStyle style;
        TRect area; // before projection at the front depth
    } cases[] = {
        {"flat square in 3-D", false, psRectangle, {96, 46, 105, 55}},
        {"circle", true, psCircle, {96, 46, 105, 55}},
        // A cube's depth (30 - 10) also blends to the right and above.
        {"cube", true, psRectangle, {96, 26, 125, 55}},
    };
    for (const Case& c : cases) {
        // The third argument gives a canvas that records blends in Blends.
        ShapeCanvas& canvas = OpenPanel(200, 100, true);
        TChartSeries series(nullptr);
        series.StartZ = 10;
        series.MiddleZ = 20;
        series.EndZ = 30;
        TSeriesPointer pointer(&series);
        pointer.SetParent(panel);
        pointer.SetDraw3D(c.draw3D);
        pointer.SetTransparency(50);
        pointer.Prepare();
        pointer.Draw(100, 50, clRed, c.style);
        ASSERT_EQ(canvas.Blends.size(), 1u) << c.name;
        EXPECT_EQ(canvas.Blends[0], canvas.RectFromRectZ(c.area, 10)) << c.name;
    }
}

// Only Draw3D adds the solid. With a depth of 20, the ink reaches wider than 12 pixels, while the
// flat marker stays within 9.
TEST_F(SeriesPointerTest, SolidsAppearOnlyWithDraw3D)
{
    for (bool draw3D : {false, true}) {
        OpenPanel(200, 100, true);
        TChartSeries series(nullptr);
        series.StartZ = 0;
        series.EndZ = 20;
        TSeriesPointer pointer(&series);
        pointer.SetParent(panel);
        pointer.SetDraw3D(draw3D);
        pointer.Prepare();
        pointer.Draw(100, 50);
        const TRect ink = InkBox();
        // The cube reaches back to the upper right by its depth.
        if (draw3D)
            EXPECT_GT(ink.Right - ink.Left, 12);
        else
            EXPECT_LE(ink.Right - ink.Left, 9);
    }
}

// Drawing sets the gradient's end colour to the point colour unless FixedGradientColors is set. It
// does this without invalidating the panel. The left-right gradient makes pixels on either side of
// the centre differ.
TEST_F(SeriesPointerTest, GradientFollowsThePointColourUnlessFixed)
{
    OpenPanel(200, 100);
    TSeriesPointer pointer;
    pointer.SetParent(panel);
    pointer.Gradient()->SetVisible(true);
    pointer.Gradient()->SetStartColor(clRed);
    pointer.Gradient()->SetDirection(gdLeftRight);
    pointer.Prepare();
    panel->Invalidations = 0;
    pointer.DrawPointer(canvas.get(), false, 100, 50, 20, 20, clBlue, psRectangle);
    EXPECT_EQ(pointer.Gradient()->EndColor(), clBlue);
    EXPECT_EQ(panel->Invalidations, 0) << "drawing asks for no new drawing";
    EXPECT_NE(Pixel(85, 50), Pixel(115, 50));

    pointer.FixedGradientColors = true;
    // With fixed colours, drawing in green leaves the end colour at the earlier blue.
    pointer.DrawPointer(canvas.get(), false, 100, 50, 20, 20, clGreen, psRectangle);
    EXPECT_EQ(pointer.Gradient()->EndColor(), clBlue);
}

// Assign copies every property that is set on the source. A fresh pointer streams none of the
// listed properties, while a changed style and horizontal size are streamed.
TEST_F(SeriesPointerTest, AssignAndStreamDefaults)
{
    TSeriesPointer source;
    source.SetDark3D(false);
    source.SetDraw3D(false);
    source.Gradient()->SetVisible(true);
    source.SetHorizSize(9);
    source.SetInflate(false);
    source.SetStyle(psDiamond);
    source.SetTransparency(20);
    source.SetVertSize(3);
    source.SetColor(clRed);
    source.SetVisible(false);
    TSeriesPointer target;
    target.Assign(&source);
    EXPECT_FALSE(target.Dark3D());
    EXPECT_FALSE(target.Draw3D());
    EXPECT_TRUE(target.Gradient()->Visible());
    EXPECT_EQ(target.HorizSize(), 9);
    EXPECT_FALSE(target.InflateMargins());
    EXPECT_EQ(target.Style(), psDiamond);
    EXPECT_EQ(target.Transparency(), 20);
    EXPECT_EQ(target.VertSize(), 3);
    EXPECT_EQ(target.GetColor(), clRed);
    EXPECT_FALSE(target.Visible());

    TSeriesPointer fresh;
    // Each of these is at its default on a fresh pointer, so none is written.
    for (const char* name :
        {"Style", "HorizSize", "VertSize", "Dark3D", "Draw3D", "Visible", "InflateMargins"})
        EXPECT_FALSE(WritesProperty(&fresh, name)) << name;
    EXPECT_TRUE(WritesProperty(&source, "Style"));
    EXPECT_TRUE(WritesProperty(&source, "HorizSize"));
}
