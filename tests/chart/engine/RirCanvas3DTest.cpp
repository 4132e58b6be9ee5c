/*
 * Tests the 3-D chart canvas through a recording canvas that logs each drawing call and also
 * renders pixels. The areas covered are projection of points with depth in oblique, rotated and
 * perspective views, the off-screen bitmap buffer, nested clip regions, gradient fills, text
 * effects, and solids such as cubes, pyramids, cylinders, pies and arrows. Each test sets the
 * fixture's view options before opening a canvas, since the opened canvas takes its view from
 * them. Checks read projected coordinates, pixel colours, or the recorded Calls with their points
 * and brush colours. A few tests switch the DC brush mode and re-initialise the canvas code, then
 * put the default back at the end.
 */
#include "CanvasFixture.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Projection.

using RirProjection = CanvasTest;

TEST_F(RirProjection, FlatChartsAreNotProjected)
{
    // On a 2-D canvas points pass through unchanged at any depth, and rectangles keep their
    // corners.
    options.SetOrthogonal(false);
    RecordingCanvas& c = Open(200, 100, false);
    for (TPoint p : {TPoint(0, 0), TPoint(13, 77), TPoint(-40, 500)})
        EXPECT_EQ(c.Calculate3DPosition(p, 25), p);
    EXPECT_EQ(c.CalcRect3D(TRect(1, 2, 3, 4), 9), TRect(1, 2, 3, 4));
}

TEST_F(RirProjection, ObliqueDepthMovesRightAndUp)
{
    struct Case {
        int angle;
        int zoom;
        TPoint expected; // of (120, 80) at depth 10 in a 200 x 200 chart (centre 100, 100)
    } cases[] = {{45, 100, {130, 70}}, {135, 100, {110, 70}}, {90, 100, {130, 70}}, {45, 200, {160, 40}}};
    for (const Case& k : cases) {
        options.SetOrthoAngle(k.angle);
        options.SetZoom(k.zoom);
        RecordingCanvas& c = Open(200, 200, true);
        EXPECT_EQ(c.Calculate3DPosition(120, 80, 10), k.expected) << k.angle << " " << k.zoom;
        // Calculate2DPosition inverts the projection at the same depth, so every expected point
        // must map back to (120, 80).
        int x = k.expected.X, y = k.expected.Y;
        c.Calculate2DPosition(x, y, 10);
        EXPECT_EQ(TPoint(x, y), TPoint(120, 80));
    }
}

TEST_F(RirProjection, PanOffsetsMoveTheCentre)
{
    // The pan moves the centre to (107, 97); depth 10 then adds (10, -10), as in the oblique case.
    options.SetHorizOffset(7);
    options.SetVertOffset(-3);
    RecordingCanvas& c = Open(200, 200, true);
    EXPECT_EQ(c.Calculate3DPosition(100, 100, 0), TPoint(107, 97));
    EXPECT_EQ(c.Calculate3DPosition(100, 100, 10), TPoint(117, 87));
}

TEST_F(RirProjection, RotationWithZeroAnglesOnlyPansAndZooms)
{
    // With elevation, rotation and perspective all zero, the rotated view is not perspective and
    // depth has no effect. Only the horizontal pan of 5 moves x from 150 to 155.
    options.SetOrthogonal(false);
    options.SetElevation(0);
    options.SetRotation(0);
    options.SetPerspective(0);
    options.SetHorizOffset(5);
    RecordingCanvas& c = Open(200, 200, true);
    EXPECT_FALSE(c.IsPerspective);
    EXPECT_EQ(c.Calculate3DPosition(150, 60, 30), TPoint(155, 60));
    int x = 155, y = 60;
    c.Calculate2DPosition(x, y, 30);
    EXPECT_EQ(TPoint(x, y), TPoint(150, 60));
}

TEST_F(RirProjection, PerspectiveShrinksFarPoints)
{
    options.SetOrthogonal(false);
    options.SetElevation(0);
    options.SetRotation(0);
    options.SetPerspective(50);
    // Both points lie 90 to the right of the centre at x 100; the one at depth 200 must land
    // nearer the centre.
    RecordingCanvas& c = Open(200, 200, true, 200);
    ASSERT_TRUE(c.IsPerspective);
    const TPoint nearPoint = c.Calculate3DPosition(190, 100, 0);
    const TPoint farPoint = c.Calculate3DPosition(190, 100, 200);
    EXPECT_LT(std::abs(farPoint.X - 100), std::abs(nearPoint.X - 100));

    // A chart rectangle without width has no perspective rather than a division by zero.
    c.Projection(200, TRect(50, 0, 50, 100), TRect(50, 0, 50, 100));
    EXPECT_FALSE(c.IsPerspective);
    EXPECT_EQ(c.Calculate3DPosition(50, 50, 0).X, 50);
}

TEST_F(RirProjection, DisableRotationKeepsTheObliqueOffset)
{
    // In the orthogonal view the front plane still shifts by depth, giving the same (130, 70) as
    // outside it.
    RecordingCanvas& c = Open(200, 200, true);
    c.FrontPlaneBegin();
    EXPECT_EQ(c.Calculate3DPosition(120, 80, 10), TPoint(130, 70));
    c.FrontPlaneEnd();

    // In a rotated view the front plane draws depth 10 at the plain 2-D point, and ending it
    // brings back the turned result.
    options.SetOrthogonal(false);
    options.SetElevation(30);
    RecordingCanvas& r = Open(200, 200, true);
    const TPoint turned = r.Calculate3DPosition(120, 80, 10);
    r.FrontPlaneBegin();
    EXPECT_EQ(r.Calculate3DPosition(120, 80, 10), TPoint(120, 80));
    r.FrontPlaneEnd();
    EXPECT_EQ(r.Calculate3DPosition(120, 80, 10), turned);
}

// ---------------------------------------------------------------------------------------------------
// Buffering.

using RirBuffering = CanvasTest;

TEST_F(RirBuffering, RedrawsFromTheBitmapOnlyWhileValid)
{
    RecordingCanvas& c = Open(30, 20);
    // Without a window canvas, InitWindow returns the buffer's own rectangle anchored at the
    // origin. Nothing has been shown from the bitmap yet, so ReDrawBitmap reports false.
    EXPECT_EQ(c.InitWindow(nullptr, &options, clWhite, false, TRect(5, 5, 35, 25)), TRect(0, 0, 30, 20));
    EXPECT_FALSE(c.ReDrawBitmap());
    c.Brush->SetColor(clRed);
    c.FillRect(TRect(0, 0, 30, 20));

    TBitmap window;
    window.SetSize(50, 40);
    window.Canvas()->Brush()->SetColor(clWhite);
    window.Canvas()->FillRect(TRect(0, 0, 50, 40));
    // ShowImage copies the 30 x 20 bitmap to (5, 5). Window pixels (5, 5) through (34, 24) turn
    // red, (4, 5) stays white, and the bitmap, now clean, may be redrawn.
    c.ShowImage(window.Canvas(), window.Canvas(), TRect(5, 5, 35, 25));
    EXPECT_FALSE(c.Dirty);
    EXPECT_EQ(ColorToRGB(window.Canvas()->Pixel(5, 5)) & 0xFFFFFF, clRed);
    EXPECT_EQ(ColorToRGB(window.Canvas()->Pixel(34, 24)) & 0xFFFFFF, clRed);
    EXPECT_EQ(ColorToRGB(window.Canvas()->Pixel(4, 5)) & 0xFFFFFF, clWhite);
    EXPECT_TRUE(c.ReDrawBitmap());

    // Invalidate stops the bitmap from being reused until the next ShowImage.
    c.Invalidate();
    EXPECT_FALSE(c.ReDrawBitmap());
    c.Dirty = false;
    // Turning the buffer off drops the bitmap and marks the canvas dirty. InitWindow then hands
    // back the window rectangle itself, and ShowImage leaves Dirty set.
    c.SetUseBuffer(false);
    EXPECT_TRUE(c.Dirty);
    EXPECT_EQ(c.Bitmap(), nullptr);
    EXPECT_FALSE(c.ReDrawBitmap());
    EXPECT_EQ(
        c.InitWindow(window.Canvas(), &options, clWhite, false, TRect(5, 5, 35, 25)), TRect(5, 5, 35, 25));
    c.ShowImage(window.Canvas(), window.Canvas(), TRect(5, 5, 35, 25));
    EXPECT_TRUE(c.Dirty);
}

// ---------------------------------------------------------------------------------------------------
// Clipping.

using RirClipping = CanvasTest;

TEST_F(RirClipping, OneLevelIsRestoredThenEverything)
{
    RecordingCanvas& c = Open(40, 40);
    auto paint = [&](TColor color) {
        c.Brush->SetColor(color);
        c.FillRect(TRect(0, 0, 40, 40));
    };
    // The second clip intersects the first, leaving (10, 10, 30, 30): (15, 15) is inside, while
    // (5, 5) and (35, 35) are outside.
    c.ClipRectangle(TRect(0, 0, 30, 30));
    c.ClipRectangle(TRect(10, 10, 40, 40));
    paint(clRed);
    EXPECT_EQ(Pixel(15, 15), clRed);
    EXPECT_EQ(Pixel(5, 5), clWhite);
    EXPECT_EQ(Pixel(35, 35), clWhite);
    c.UnClipRectangle(); // back to the first clip
    paint(clBlue);
    EXPECT_EQ(Pixel(5, 5), clBlue);
    EXPECT_EQ(Pixel(35, 35), clWhite);
    c.UnClipRectangle(); // and then no clip at all
    paint(clLime);
    EXPECT_EQ(Pixel(35, 35), clLime);
}

TEST_F(RirClipping, EllipseAndInvertedEllipse)
{
    RecordingCanvas& c = Open(40, 40);
    // Pixel (1, 1) lies in a corner outside the circle inscribed in the 40 x 40 square.
    c.ClipEllipse(TRect(0, 0, 40, 40));
    c.Brush->SetColor(clRed);
    c.FillRect(TRect(0, 0, 40, 40));
    c.UnClipRectangle();
    EXPECT_EQ(Pixel(20, 20), clRed);
    EXPECT_EQ(Pixel(1, 1), clWhite);

    // The inverted clip paints only outside the ellipse, so the centre keeps the earlier red.
    c.ClipEllipse(TRect(0, 0, 40, 40), true);
    c.Brush->SetColor(clBlue);
    c.FillRect(TRect(0, 0, 40, 40));
    c.UnClipRectangle();
    EXPECT_EQ(Pixel(20, 20), clRed);
    EXPECT_EQ(Pixel(1, 1), clBlue);
}

TEST_F(RirClipping, PolygonClipLeavesTheCallersPointsInLogicalUnits)
{
    RecordingCanvas& c = Open(60, 60);
    HDC dc = c.GetHandle();
    dc->SetViewportOrg(10, 10); // a printer-like mapping: logical (0, 0) is device (10, 10)
    const TPoint triangle[3] = {{0, 0}, {40, 0}, {0, 40}};
    TPoint points[3] = {triangle[0], triangle[1], triangle[2]};
    // The loop below checks that the call leaves every point in the array as the caller gave it.
    c.ClipPolygon(points, 2, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points[i], triangle[i]);
    c.Brush->SetColor(clRed);
    c.FillRect(TRect(-10, -10, 50, 50));
    c.UnClipRectangle();
    c.GetHandle()->SetViewportOrg(0, 0);
    EXPECT_EQ(Pixel(15, 15), clRed); // logical (5, 5): inside
    EXPECT_EQ(Pixel(45, 45), clWhite); // logical (35, 35): outside the triangle
    EXPECT_EQ(Pixel(5, 5), clWhite); // left of logical 0
}

TEST_F(RirClipping, ClipCubeIn2DAndAsAHull)
{
    RecordingCanvas& c = Open(40, 40);
    // On the 2-D canvas the clip covers only the rectangle, trimmed at the left and bottom as the
    // pixels below show.
    c.ClipCube(TRect(10, 10, 30, 30), 0, 10);
    c.Brush->SetColor(clRed);
    c.FillRect(TRect(0, 0, 40, 40));
    c.UnClipRectangle();
    EXPECT_EQ(Pixel(10, 15), clWhite); // left edge moved in by one
    EXPECT_EQ(Pixel(11, 11), clRed);
    EXPECT_EQ(Pixel(29, 28), clRed); // right edge kept
    EXPECT_EQ(Pixel(15, 29), clWhite); // bottom edge moved in by one

    RecordingCanvas& d = Open(100, 100, true);
    d.ClipCube(TRect(20, 40, 60, 80), 0, 20); // the box with its depth: a hexagon
    d.Brush->SetColor(clBlue);
    d.FillRect(TRect(0, 0, 100, 100));
    d.UnClipRectangle();
    EXPECT_EQ(Pixel(40, 60), clBlue); // the front face
    EXPECT_EQ(Pixel(70, 40), clBlue); // on the depth side
    EXPECT_EQ(Pixel(22, 25), clWhite); // beyond the hull, above the front face's left corner

    // A narrow, tall and deep box: its hull drops a point right after the first one.
    RecordingCanvas& e = Open(100, 100, true);
    e.ClipCube(TRect(20, 40, 30, 90), 0, 40);
    e.Brush->SetColor(clGreen);
    e.FillRect(TRect(0, 0, 100, 100));
    e.UnClipRectangle();
    EXPECT_EQ(Pixel(25, 80), clGreen); // the front face
    EXPECT_EQ(Pixel(5, 95), clWhite); // left of and below the box
}

// ---------------------------------------------------------------------------------------------------
// Gradient fills.

namespace {
// Counts runs of one colour among the first length values of at. The start value is one the test
// expects no pixel to have, so the first pixel opens a run; red, red, blue, red gives 3.
int CountColourRuns(CanvasTest& t, std::function<TColor(int)> at, int length)
{
    int runs = 0;
    TColor last = 0x7FFFFFFF;
    for (int i = 0; i < length; ++i) {
        const TColor c = at(i);
        if (c != last)
            ++runs;
        last = c;
    }
    (void)t;
    return runs;
}
} // namespace

using RirGradientFill = CanvasTest;

TEST_F(RirGradientFill, VerticalBandsAndDirections)
{
    RecordingCanvas& c = Open(4, 310);
    // A 300-pixel ramp from black to red has 256 distinct steps, each its own run. The rectangle
    // stops at row 300, so row 305 stays white.
    c.GradientFill(TRect(0, 0, 4, 300), RGB(0, 0, 0), RGB(255, 0, 0), gdTopBottom, 50);
    const int runs = CountColourRuns(
        *this, [&](int y) { return Pixel(1, y); }, 300);
    EXPECT_EQ(runs, 256);
    EXPECT_EQ(Pixel(1, 299), RGB(0, 0, 0)); // start colour at the bottom edge
    EXPECT_EQ(Pixel(1, 0), RGB(255, 0, 0)); // end colour at the top
    EXPECT_EQ(Pixel(1, 305), clWhite);

    // Top-bottom puts the start colour at the bottom row; bottom-top puts it at the top, and
    // left-right puts it at the right edge.
    c.GradientFill(TRect(0, 0, 4, 10), clRed, clBlue, gdBottomTop, 50);
    EXPECT_EQ(Pixel(1, 0), clRed);
    EXPECT_EQ(Pixel(1, 9), clBlue);

    c.GradientFill(TRect(0, 0, 4, 10), clRed, clBlue, gdLeftRight, 50);
    EXPECT_EQ(Pixel(0, 5), clBlue);
    EXPECT_EQ(Pixel(3, 5), clRed);

    // One pixel high: no step to take, nothing drawn.
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect(0, 0, 4, 310));
    c.GradientFill(TRect(0, 0, 4, 1), clRed, clBlue, gdTopBottom, 50);
    EXPECT_EQ(Pixel(1, 0), clWhite);
}

TEST_F(RirGradientFill, EveryStepOfALinearRampHasItsOwnBand)
{
    // The ramp in steps: at most 256 bands of equal share, step i of n in the colour
    // start + (end - start) * i / n, the first band at the start edge. Close colours repeat a
    // colour over several steps; the picture must not depend on how the bands are filled.
    struct Case {
        TGradientDirection direction;
        TColor start, end;
        int width, height;
    } cases[] = {
        {gdTopBottom, clWhite, RGB(192, 192, 192), 6, 503}, // the data chart's background
        {gdTopBottom, RGB(0, 0, 0), RGB(255, 40, 7), 3, 300},
        {gdBottomTop, clWhite, RGB(250, 251, 240), 3, 37},
        {gdLeftRight, RGB(10, 20, 30), RGB(12, 200, 31), 700, 2},
        {gdRightLeft, clRed, clRed, 90, 2},
    };
    for (const Case& k : cases) {
        RecordingCanvas& c = Open(k.width, k.height);
        c.GradientFill(TRect(0, 0, k.width, k.height), k.start, k.end, k.direction, 50);
        const bool vertical = k.direction == gdTopBottom || k.direction == gdBottomTop;
        // The bottom-top and right-left ramps run from the end colour.
        const bool swapped = k.direction == gdBottomTop || k.direction == gdRightLeft;
        const TColor first = swapped ? k.end : k.start, last = swapped ? k.start : k.end;
        const int length = vertical ? k.height : k.width;
        // There are at most 256 bands. For length 300, count is 256 and n is 255, so each channel
        // steps from first to last by i / 255.
        const int count = std::min(length, 256), n = count - 1;
        for (int i = 0; i < count; ++i) {
            const auto channel = [&](int a, int b) { return a + (b - a) * i / n; };
            const TColor expected = RGB(channel(GetRValue(first), GetRValue(last)),
                channel(GetGValue(first), GetGValue(last)), channel(GetBValue(first), GetBValue(last)));
            // Band i, counted from the bottom (vertical) or right edge.
            for (int at = length * i / count; at < length * (i + 1) / count; ++at) {
                const TColor shown
                    = vertical ? Pixel(k.width / 2, k.height - 1 - at) : Pixel(k.width - 1 - at, 1);
                ASSERT_EQ(shown, expected) << "step " << i << " at " << at << " of a ramp of " << length;
            }
        }
    }
}

TEST_F(RirGradientFill, BalanceWeightsTheRamp)
{
    RecordingCanvas& c = Open(4, 101);
    c.GradientFill(TRect(0, 0, 4, 100), RGB(0, 0, 0), RGB(200, 0, 0), gdBottomTop, 50);
    // A linear ramp over 100 rows reaches about half of 200 at row 50.
    const int linear = GetRValue(Pixel(1, 50));
    c.GradientFill(TRect(0, 0, 4, 100), RGB(0, 0, 0), RGB(200, 0, 0), gdBottomTop, 0);
    const int weighted = GetRValue(Pixel(1, 50));
    EXPECT_NEAR(linear, 100, 3);
    EXPECT_LT(weighted, linear - 20); // exponent 0.5 keeps the middle near the first colour
}

TEST_F(RirGradientFill, OtherDirectionsFillTheWholeRectangle)
{
    for (TGradientDirection d :
        {gdFromCenter, gdFromTopLeft, gdFromBottomLeft, gdDiagonalUp, gdDiagonalDown}) {
        for (bool dcBrush : {true, false}) {
            // The fill is tried with DC brush colours both available and unavailable,
            // re-initialising the canvas code after each switch.
            SetGdiDCColorsAvailable(dcBrush);
            InitializeRirCanvas();
            RecordingCanvas& c = Open(30, 30);
            c.GradientFill(TRect(5, 5, 25, 25), clRed, clBlue, d, 50);
            EXPECT_NE(Pixel(15, 15), clWhite) << d;
            EXPECT_NE(Pixel(6, 6), clWhite) << d;
            EXPECT_NE(Pixel(23, 23), clWhite) << d;
            // Pixels outside the 5..25 square must stay white for every direction.
            EXPECT_EQ(Pixel(2, 2), clWhite) << d;
            EXPECT_EQ(Pixel(27, 15), clWhite) << d;
        }
    }
    // The default, available, is restored for the tests that follow.
    SetGdiDCColorsAvailable(true);
    InitializeRirCanvas();
    RecordingCanvas& c = Open(10, 10);
    // Degenerate sizes: nothing to step over, nothing divided by zero.
    for (TGradientDirection d :
        {gdDiagonalUp, gdDiagonalDown, gdFromCenter, gdFromTopLeft, gdRadial, gdTopBottom}) {
        // One rectangle has width but no height, the other no size at all; the test only needs
        // these calls to return.
        c.GradientFill(TRect(3, 3, 4, 3), clRed, clBlue, d, 50);
        c.GradientFill(TRect(3, 3, 3, 3), clRed, clBlue, d, 30);
    }
    SUCCEED();
}

TEST_F(RirGradientFill, RadialRingsAreCentredAndCounted)
{
    for (bool dcBrush : {true, false}) {
        SetGdiDCColorsAvailable(dcBrush);
        InitializeRirCanvas();
        RecordingCanvas& c = Open(20, 20);
        TRirGradient g;
        g.SetDirection(gdRadial);
        g.SetStartColor(clRed);
        g.SetEndColor(clBlue);
        g.Draw(&c, TRect(0, 0, 10, 10));
        // For a 10 x 10 rectangle the steps run from i = 10 down to 0, one ellipse each.
        ASSERT_EQ(c.Count("Ellipse"), 11); // n = 10: i = 10 .. 0
        for (const RecordingCanvas::Call& call : c.Calls) {
            // Each ring's opposite corners sum to 12 on both axes, so all rings share one centre.
            EXPECT_EQ(call.Points[0].X + call.Points[1].X, 12);
            EXPECT_EQ(call.Points[0].Y + call.Points[1].Y, 12);
        }
        if (!dcBrush) {
            // With the DC brush off, the recorded brush colour is the ring colour. The first call,
            // the outermost ring, is blue, and the last, the innermost, is red.
            EXPECT_EQ(c.Calls.back().BrushColor, clRed); // innermost ring: start colour
            EXPECT_EQ(c.Calls.front().BrushColor, clBlue); // outermost: end colour
        }
        const TColor centre = Pixel(5, 5); // one of the innermost rings: near the start colour
        EXPECT_GE(GetRValue(centre), 170);
        EXPECT_LE(GetBValue(centre), 85);
        EXPECT_EQ(Pixel(0, 0), clBlue);
        // Rings stay inside the 10 x 10 rectangle, and the pen and brush in use before Draw are
        // back afterwards.
        EXPECT_EQ(Pixel(15, 15), clWhite); // clipped to the rectangle
        EXPECT_EQ(c.Pen->Style(), psSolid); // restored
        c.Brush->SetColor(clBlack);
        c.FillRect(TRect(15, 15, 18, 18)); // the canvas brush is back
        EXPECT_EQ(Pixel(16, 16), clBlack);

        c.Calls.clear();
        g.Draw(&c, TRect(0, 0, 9, 10));
        EXPECT_EQ(c.Count("Ellipse"), 10); // n = 10 reduced to 9 for the odd width
    }
    SetGdiDCColorsAvailable(true);
    InitializeRirCanvas();

    RecordingCanvas& c = Open(400, 200);
    TRirGradient g;
    g.SetDirection(gdRadial);
    // A 300 x 100 rectangle is capped at 255 steps, which gives 256 ellipses.
    g.Draw(&c, TRect(0, 0, 300, 100));
    EXPECT_EQ(c.Count("Ellipse"), 256); // n = 255 steps, i = 255 .. 0

    c.Calls.clear();
    g.Draw(&c, TRect(5, 5, 5, 5)); // empty: one colour, no rings, no division by zero
    EXPECT_EQ(c.Count("Ellipse"), 0);
}

// ---------------------------------------------------------------------------------------------------
// Text.

using RirText = CanvasTest;

TEST_F(RirText, ShadowGoesLeftAndTheTextMovesRight)
{
    RecordingCanvas& c = Open(80, 40);
    TRirFont font;
    font.SetSize(14);
    font.GetShadow()->SetColor(clRed);
    // A horizontal shadow size of -3 puts the shadow three columns to the left of the text.
    font.GetShadow()->SetHorizSize(-3);
    c.AssignFont(&font);
    c.TextOut(10, 5, "I");
    const int shadowLeft = FirstColumnWith(clRed);
    const int textLeft = FirstColumnWith(clBlack);
    ASSERT_GE(shadowLeft, 0);
    ASSERT_GE(textLeft, 0);
    EXPECT_EQ(textLeft - shadowLeft, 3);
}

TEST_F(RirText, RotatedLabelsRunUpward)
{
    RecordingCanvas& c = Open(120, 120);
    TRirFont font;
    font.SetSize(12);
    c.AssignFont(&font);
    c.TextOut(10, 10, "WWWW");
    // The ink of unrotated text is wider than it is tall. Turned by 90 degrees it runs upward from
    // y 100, so it is taller than wide and ends at or above that row.
    const TRect flat = InkBox();
    EXPECT_GT(flat.Right - flat.Left, flat.Bottom - flat.Top);

    Open(120, 120);
    canvas->AssignFont(&font);
    canvas->RotateLabel(60, 100, "WWWW", 450); // 450 is 90 degrees
    const TRect up = InkBox();
    EXPECT_GT(up.Bottom - up.Top, up.Right - up.Left);
    EXPECT_LE(up.Bottom, 100);
    EXPECT_EQ(canvas->Font->Orientation(), 0); // the canvas font itself is not turned
}

TEST_F(RirText, TextOut3DFollowsTheZoom)
{
    RecordingCanvas& c = Open(200, 100, true);
    TRirFont font;
    font.SetSize(10);
    c.AssignFont(&font);
    c.TextOut3D(20, 30, 0, "Hg");
    const TRect normal = InkBox();

    options.SetZoom(200);
    Open(200, 100, true);
    canvas->AssignFont(&font);
    canvas->TextOut3D(60, 50, 0, "Hg");
    const TRect zoomed = InkBox();
    // Doubling the zoom must roughly double the ink height, within 3 pixels.
    EXPECT_NEAR(zoomed.Bottom - zoomed.Top, 2 * (normal.Bottom - normal.Top), 3);
    EXPECT_EQ(canvas->Font->Size(), 10); // selected back afterwards
}

TEST_F(RirText, OutlineAndGradientFillTheGlyphs)
{
    RecordingCanvas& c = Open(100, 50);
    TRirFont font;
    font.SetSize(24);
    font.SetStyle(TFontStyles {fsBold});
    // A red-to-red gradient fills the glyph, so red ink appears and no black ink from the plain
    // font colour is left.
    font.GetGradient()->SetVisible(true);
    font.GetGradient()->SetStartColor(clRed);
    font.GetGradient()->SetEndColor(clRed);
    c.AssignFont(&font);
    c.TextOut(5, 5, "H");
    EXPECT_GE(FirstColumnWith(clRed), 0);
    EXPECT_LT(FirstColumnWith(clBlack), 0);

    Open(100, 50);
    TRirFont outlined;
    outlined.SetSize(24);
    outlined.SetColor(clYellow);
    // With the outline shown, both the blue outline and the yellow fill reach the canvas.
    outlined.GetOutLine()->SetColor(clBlue);
    outlined.GetOutLine()->Show();
    canvas->AssignFont(&outlined);
    canvas->TextOut(5, 5, "H");
    EXPECT_GE(FirstColumnWith(clBlue), 0);
    EXPECT_GE(FirstColumnWith(clYellow), 0);
}

// ---------------------------------------------------------------------------------------------------
// Boxes, pyramids, pixels.

using RirSolids = CanvasTest;

TEST_F(RirSolids, CubeFacesInTheDefaultObliqueView)
{
    RecordingCanvas& c = Open(200, 200, true);
    c.Brush->SetColor(clRed);
    // Depth z moves a point by (+z, -z): the right side spans x 100..120, the top y 60..80.
    c.Cube(50, 100, 80, 130, 0, 20, true);
    EXPECT_EQ(Pixel(75, 105), clRed); // front, not shaded
    EXPECT_EQ(Pixel(110, 100), RGB(127, 0, 0)); // right side, darker
    EXPECT_EQ(Pixel(85, 70), RGB(191, 0, 0)); // top, dark
    EXPECT_EQ(Pixel(45, 100), clWhite); // no left side in this view
    EXPECT_EQ(c.Count("PolygonFour"), 3); // front, right, top
}

TEST_F(RirSolids, CubeIn2DAndWithAClearBrush)
{
    options.SetOrthogonal(false);
    RecordingCanvas& c = Open(100, 100, false);
    c.Brush->SetColor(clRed);
    c.Cube(10, 50, 10, 50, 0, 20, true);
    EXPECT_EQ(c.Count("PolygonFour"), 1); // every other face is a line with test value 0
    EXPECT_EQ(c.Brush->Color(), clRed);

    options.SetOrthogonal(true);
    RecordingCanvas& d = Open(100, 100, true);
    d.Brush->SetStyle(bsClear);
    d.Cube(10, 50, 30, 70, 0, 20, false);
    EXPECT_EQ(d.Count("PolygonFour"), 5); // all but the back face
}

TEST_F(RirSolids, CubeSeenFromBehindShowsItsBackFace)
{
    options.SetOrthogonal(false);
    // Turned by 180 degrees, the back face faces the viewer and is drawn first, starting at the
    // corner (80, 80) at depth 40.
    options.SetRotation(180);
    options.SetElevation(0);
    options.SetPerspective(0);
    RecordingCanvas& c = Open(200, 200, true, 40);
    c.Brush->SetColor(clRed);
    c.Cube(80, 120, 80, 120, 0, 40, false);
    ASSERT_GE(c.Count("PolygonFour"), 1);
    const TPoint backCorner = c.Calculate3DPosition(80, 80, 40);
    EXPECT_EQ(c.Calls.front().Points[0], backCorner);
}

TEST_F(RirSolids, CubeShadingLeavesTheLastShadeOnTheBrush)
{
    options.SetOrthogonal(false);
    options.SetElevation(20); // looking from below: the bottom face is drawn, last
    options.SetRotation(0);
    options.SetPerspective(0);
    RecordingCanvas& c = Open(200, 200, true, 40);
    c.Brush->SetColor(clRed);
    // The last face drawn, the bottom, leaves its darker shade on the brush in place of the
    // original red.
    c.Cube(80, 120, 80, 120, 0, 40, true);
    EXPECT_EQ(c.Brush->Color(), RGB(191, 0, 0));
}

TEST_F(RirSolids, PyramidsAndTruncatedPyramids)
{
    RecordingCanvas& c = Open(200, 200, true);
    c.Brush->SetColor(clRed);
    c.Pyramid(true, 50, 50, 100, 50, 0, 20, false); // T = B: only the base test
    EXPECT_EQ(c.Count("Polygon"), 0);
    EXPECT_LE(c.Count("PolygonFour"), 1);

    c.Calls.clear();
    // With a real height the sides are drawn as polygons, and the inside at (75, 110) is filled.
    c.Pyramid(true, 50, 40, 100, 120, 0, 20, false);
    EXPECT_GE(c.Count("Polygon"), 1);
    EXPECT_EQ(Pixel(75, 110), clRed);

    c.Calls.clear();
    c.PyramidTrunc(TRect(50, 40, 100, 120), 10, 10, 0, 0);
    EXPECT_EQ(c.Count("PolygonFour"), 2); // base and one flat face; no top plate
}

TEST_F(RirSolids, PixelsAndTriangles)
{
    RecordingCanvas& c = Open(40, 40);
    c.Pen->SetColor(clBlue);
    c.Pen->SetWidth(3);
    c.SetPixel3D(20, 20, 0, clRed);
    EXPECT_EQ(Pixel(20, 20), clBlue); // a wide pen draws a dot of its own colour, not the given one
    c.Pen->SetWidth(1);
    c.SetPixel3D(5, 5, 0, clRed);
    EXPECT_EQ(Pixel(5, 5), clRed);
    EXPECT_EQ(c.GetPixel3D(5, 5, 0) & 0xFFFFFF, clRed);

    const TPoint3D tri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const TColor colors[3] = {clLime, clRed, clBlue};
    // With a clear brush, Triangle3D leaves the brush colour alone; with a solid brush, the brush
    // ends in the first vertex's colour.
    c.Brush->SetStyle(bsClear);
    c.Brush->SetColor(clYellow);
    c.Triangle3D(tri, colors);
    EXPECT_EQ(c.Brush->Color(), clYellow);
    c.Brush->SetStyle(bsSolid);
    c.Triangle3D(tri, colors);
    EXPECT_EQ(c.Brush->Color(), clLime);
}

// ---------------------------------------------------------------------------------------------------
// Circular solids, pies, arrows.

using RirCircular = CanvasTest;

TEST_F(RirCircular, EllipsesInEachProjection)
{
    options.SetOrthogonal(false);
    RecordingCanvas& c = Open(40, 40, false);
    c.EllipseWithZ(0, 0, 10, 10, 0);
    ASSERT_EQ(c.Count("Ellipse"), 1);
    // The recorded corner is one more than the given right and bottom, so (10, 10) becomes (11,
    // 11).
    EXPECT_EQ(c.Calls[0].Points[1], TPoint(11, 11));

    options.SetOrthogonal(true);
    RecordingCanvas& o = Open(40, 40, true);
    o.EllipseWithZ(0, 0, 10, 10, 5);
    ASSERT_EQ(o.Count("Ellipse"), 1);
    // In the orthogonal view, depth 5 moves the top-left corner by (+5, -5).
    EXPECT_EQ(o.Calls[0].Points[0], TPoint(5, -5));

    options.SetOrthogonal(false);
    RecordingCanvas& r = Open(40, 40, true);
    // A sphere of radius 8.4 comes out as 63 polygons and one polyline.
    r.Sphere(20, 20, 0, 8.4);
    EXPECT_EQ(r.Count("Polygon"), 63);
    EXPECT_EQ(r.Count("Polyline"), 1);
}

TEST_F(RirCircular, CylinderShadesSidesInSteps)
{
    RecordingCanvas& c = Open(200, 200, true);
    c.Brush->SetColor(RGB(200, 200, 200));
    c.Cylinder(true, 60, 40, 140, 160, 0, 40, true);
    std::set<int> shades;
    for (const RecordingCanvas::Call& call : c.Calls)
        if (std::string_view(call.Name) == "Polygon")
            shades.insert(200 - GetRValue(call.BrushColor));
    for (int s : shades)
        EXPECT_TRUE((s % 8 == 0 && s <= 112) || s == 64) << s;
    EXPECT_EQ(c.Calls.back().BrushColor, RGB(136, 136, 136)); // the cap, darkened by 64
    EXPECT_EQ(c.Calls.back().Points.size(), 16u);
}

TEST_F(RirCircular, ConeEndsInAPoint)
{
    RecordingCanvas& c = Open(200, 200, true);
    c.Cone(true, 60, 40, 140, 160, 0, 40, false, 0);
    // The apex sits at the middle of x 60..140, on the top edge y 40 and halfway through the depth
    // 0..40. Every point of the last call collapses onto it.
    const TPoint apex = c.Calculate3DPosition(100, 40, 20);
    const RecordingCanvas::Call& cap = c.Calls.back();
    for (const TPoint& p : cap.Points)
        EXPECT_EQ(p, apex);
}

TEST_F(RirCircular, PieArcPointsAndWalls)
{
    options.SetOrthogonal(false);
    RecordingCanvas& c = Open(200, 200, false);
    c.Pie3D(100, 100, 50, 50, 0, 10, 0, 2 * M_PI, false, false, 0, nullptr);
    ASSERT_GE(c.Count("Polygon"), 1);
    EXPECT_EQ(c.Calls[0].Points.size(), 97u); // hub + 96 arc points

    c.Calls.clear();
    // A one-step arc gives a cap of the hub and two arc points, and the last call recorded is a
    // polygon.
    c.Pie3D(100, 100, 50, 50, 0, 10, 0, RirPiStep, false, true, 0, nullptr);
    EXPECT_EQ(c.Calls.back().Name, std::string("Polygon"));
    bool capFound = false;
    for (const auto& call : c.Calls)
        capFound |= call.Points.size() == 3u; // hub + 2 arc points
    EXPECT_TRUE(capFound);

    c.Calls.clear();
    // A half circle from pi to 2 pi records a cap and one wall band, and the band's point count is
    // even.
    c.Pie3D(100, 100, 50, 50, 0, 10, M_PI, 2 * M_PI, false, false, 0, nullptr);
    ASSERT_EQ(c.Count("Polygon"), 2); // the cap and one wall band over the whole arc
    EXPECT_EQ(c.Calls[1].Points.size() % 2, 0u);
    EXPECT_GT(c.Calls[1].Points.size(), 2 * 80u); // 92 arc points less the flat ends
}

TEST_F(RirCircular, DonutDrawsItsInnerWallFirst)
{
    RecordingCanvas& c = Open(200, 200, true);
    c.Brush->SetColor(RGB(100, 100, 100));
    c.Pie3D(100, 100, 60, 40, 0, 10, 0, M_PI / 2, true, true, 50, nullptr);
    ASSERT_FALSE(c.Calls.empty());
    const int n = 47; // 90 degrees: 45 + 2 points per arc
    EXPECT_EQ(c.Calls[0].Points.size(), 2u * n);
    // The inner wall comes first, in the face colour 100 darkened to 68.
    EXPECT_EQ(c.Calls[0].BrushColor, RGB(68, 68, 68));
}

TEST_F(RirCircular, PieWithGradientAndClearPen)
{
    RecordingCanvas& c = Open(200, 200, true);
    TRirGradient g;
    g.SetStartColor(clRed);
    g.SetEndColor(clRed);
    c.Pen->SetStyle(psClear);
    c.Pie3D(100, 100, 50, 50, 0, 10, 0, M_PI, false, false, 0, &g);
    // With a clear pen no outline polygon is recorded, yet the gradient still fills the inside
    // with red.
    EXPECT_EQ(c.Count("Polygon"), 0); // no outline
    const TPoint inside = c.Calculate3DPosition(100, 80, 10);
    EXPECT_EQ(Pixel(inside.X, inside.Y), clRed);
}

TEST_F(RirCircular, Arrows)
{
    RecordingCanvas& c = Open(200, 100);
    // An arrow whose two ends coincide draws nothing.
    c.Arrow(true, TPoint(10, 10), TPoint(10, 10), 10, 10, 0);
    EXPECT_TRUE(c.Calls.empty());

    // The head length of 150 exceeds the arrow's length of 100, so the head starts at the tail at
    // x 0. The outline has seven points.
    c.Arrow(true, TPoint(0, 50), TPoint(100, 50), 20, 150, 0);
    ASSERT_EQ(c.Count("Polygon"), 1);
    const auto& p = c.Calls[0].Points;
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[3].X, 0); // the head is as long as the arrow
    EXPECT_EQ(p[4], TPoint(100, 50));

    c.Calls.clear();
    // An unfilled arrow is drawn with lines, so no polygon is recorded.
    c.Arrow(false, TPoint(0, 50), TPoint(100, 50), 20, 30, 0);
    EXPECT_EQ(c.Count("Polygon"), 0);
    EXPECT_EQ(Pixel(50, 50), clBlack); // the shaft
    EXPECT_EQ(Pixel(85, 45), clBlack); // the upper side of the head
    EXPECT_EQ(Pixel(85, 55), clBlack); // the lower side
    EXPECT_EQ(Pixel(60, 45), clWhite);
}

TEST(RirCalcPieAngles, DegreesAndTheFullCircleEnd)
{
    double s = 0, e = 0;
    TRirCanvas3D::CalcPieAngles(0, 0, 100, 100, 50, 0, 100, 50, s, e);
    EXPECT_DOUBLE_EQ(s, 90);
    EXPECT_EQ(e, 361);
}

// ---------------------------------------------------------------------------------------------------
// Lines along an axis.

using RirAxisLines = CanvasTest;

// A line along Y gives the picture of the same line along X with X and Y exchanged, in 2-D and on
// the front of the 3-D view, for thin, wide and dashed pens; like every line it leaves out its end.
TEST_F(RirAxisLines, AlongYIsAlongXTransposed)
{
    struct Case {
        int Width;
        TPenStyle Style;
        bool In3D;
    };
    const Case cases[] = {{1, psSolid, false}, {3, psSolid, false}, {1, psDash, false}, {1, psSolid, true},
        {3, psSolid, true}, {1, psDot, true}};
    const int size = 40;
    options.SetOrthogonal(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(
            ::testing::Message() << "width " << k.Width << " style " << k.Style << (k.In3D ? " 3-D" : ""));
        // Draws the line one way on a fresh canvas and returns its pixels row by row.
        const auto picture = [&](bool alongX) {
            RecordingCanvas& c = Open(size, size, k.In3D);
            c.Pen->SetColor(clBlack);
            c.Pen->SetWidth(k.Width);
            c.Pen->SetStyle(k.Style);
            if (k.In3D && alongX)
                c.HorizLine3D(5, 31, 12, 0);
            else if (k.In3D)
                c.VertLine3D(12, 5, 31, 0);
            else if (alongX)
                c.DoHorizLine(5, 31, 12);
            else
                c.DoVertLine(12, 5, 31);
            std::vector<TColor> pixels;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    pixels.push_back(Pixel(x, y));
            return pixels;
        };
        const std::vector<TColor> alongX = picture(true);
        const std::vector<TColor> alongY = picture(false);
        // Pixel (x, y) of the horizontal picture must equal pixel (y, x) of the vertical one; each
        // mismatch adds to the count.
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += alongX[static_cast<std::size_t>(y * size + x)]
                    != alongY[static_cast<std::size_t>(x * size + y)];
        EXPECT_EQ(differing, 0);
        // The plain thin line runs on row 12 from x 5 to 30. The end at 31 is left out, and row 11
        // stays untouched.
        if (k.Width == 1 && k.Style == psSolid) {
            const auto at = [&](int x, int y) { return alongX[static_cast<std::size_t>(y * size + x)]; };
            EXPECT_EQ(at(5, 12), clBlack);
            EXPECT_EQ(at(30, 12), clBlack);
            EXPECT_EQ(at(31, 12), clWhite);
            EXPECT_EQ(at(4, 12), clWhite);
            EXPECT_EQ(at(18, 11), clWhite);
        }
    }
}
