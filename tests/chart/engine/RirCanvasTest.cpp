/*
 * Unit tests for the chart engine's drawing layer: pixel rounding, rectangle and polygon geometry,
 * back-face culling, convex hulls, pen, brush and font attribute objects with their stream
 * defaults, 3-D view options, how attributes are selected into a canvas, and picture stretching.
 * The canvas tests use the CanvasTest fixture, whose Open gives a RecordingCanvas of the requested
 * size that both paints and records its calls, and whose Pixel reads a painted pixel back. Tests
 * whose objects take defaults from library units call InitializeRirCanvas, and where needed
 * InitializeRirConst, before creating those objects. The stretch test flips a global GDI switch
 * and sets it back to true at its end.
 */
#include "CanvasFixture.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------------
// Geometry.

TEST(RirGeometry, RoundsPixelsHalfToEvenAndSaturates)
{
    // Each case pairs an input with its expected rounding. Halves go to the even neighbour (2.5
    // gives 2, -1.5 gives -2). NaN gives 0. Values beyond int's range, and infinity, clamp to
    // int's limits.
    struct Case {
        double value;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {3.49, 3}, {std::nan(""), 0},
        {1e12, std::numeric_limits<int>::max()}, {-1e12, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()}};
    // Streaming the value makes a failing case name its input.
    for (const Case& c : cases)
        EXPECT_EQ(RirRoundPixel(c.value), c.expected) << c.value;
}

TEST(RirGeometry, RectanglesAndPoints)
{
    const TRect r(0, 0, 10, 20);
    // The right and bottom edges count as inside: (10,20) lies in TRect(0,0,10,20), while x=11
    // lies outside.
    EXPECT_TRUE(PointInRect(r, TPoint(10, 20)));
    EXPECT_TRUE(PointInRect(r, 0, 0));
    EXPECT_FALSE(PointInRect(r, 11, 5));
    // OrientRectangle swaps reversed corners so that Left<=Right and Top<=Bottom.
    EXPECT_EQ(OrientRectangle(TRect(10, 20, 0, 5)), TRect(0, 5, 10, 20));
    int w = 0, h = 0;
    // RectSize does not orient its input, so the width is Right-Left = 4-10 = -6.
    RectSize(TRect(10, 10, 4, 30), w, h);
    EXPECT_EQ(w, -6);
    EXPECT_EQ(h, 20);
    int x = 0, y = 0;
    RectCenter(TRect(-5, 0, 0, 5), x, y);
    EXPECT_EQ(x, -2); // truncated toward zero
    EXPECT_EQ(y, 2);
    // A degenerate rectangle at 67108863 still has itself as centre, because the sum of two such
    // coordinates, 134217726, fits in an int.
    RectCenter(TRect(67108863, 67108863, 67108863, 67108863), x, y);
    EXPECT_EQ(x, 67108863);

    // The second argument is the index of the last point, not a count. -1 means no points and
    // gives RirZeroRect, and 0 means the single point. With index 2 all three triangle points are
    // spanned: x from -2 to 5, y from 1 to 9.
    EXPECT_EQ(PolygonBounds(nullptr, -1), RirZeroRect);
    const TPoint one[] = {{5, 7}};
    EXPECT_EQ(PolygonBounds(one, 0), TRect(5, 7, 5, 7));
    const TPoint tri[] = {{5, 7}, {-2, 9}, {3, 1}};
    EXPECT_EQ(PolygonBounds(tri, 2), TRect(-2, 1, 5, 9));
    // Both results reach one past the bounds on the right and bottom, (6,10) against (5,9).
    EXPECT_EQ(RectFromPolygon(tri, 2, 3), TRect(-2, 1, 6, 10));
    EXPECT_EQ(RectFromTriangle(tri), TRect(-2, 1, 6, 10));
}

TEST(RirGeometry, CullsBackFacesWithoutOverflow)
{
    // One winding order is kept and the reverse order of the same three points is culled.
    EXPECT_FALSE(RirCull(TPoint(0, 0), TPoint(0, 10), TPoint(10, 10)));
    EXPECT_TRUE(RirCull(TPoint(10, 10), TPoint(0, 10), TPoint(0, 0)));
    // Coordinates at the pixel limit: 32-bit products would wrap and flip the answer.
    const int big = 67108863;
    // Here the coordinate differences reach 134217726, so their products are about 1.8e16.
    EXPECT_FALSE(RirCull(TPoint(-big, -big), TPoint(-big, big), TPoint(big, big)));
    EXPECT_TRUE(RirCull(TPoint(big, big), TPoint(-big, big), TPoint(-big, -big)));
}

TEST(RirGeometry, PointAtDistanceAndColours)
{
    // The result lies the given distance from the second point, moving toward the first: from
    // (0,10) toward (0,0) by 3 gives (0,7), and the other way round gives (0,3).
    EXPECT_EQ(PointAtDistance(TPoint(0, 0), TPoint(0, 10), 3), TPoint(0, 7));
    EXPECT_EQ(PointAtDistance(TPoint(0, 0), TPoint(10, 0), 3), TPoint(7, 0));
    EXPECT_EQ(PointAtDistance(TPoint(0, 10), TPoint(0, 0), 3), TPoint(0, 3));
    EXPECT_DOUBLE_EQ(RirDistance(3, 4), 5);

    // Channels are shifted by 64 and clamped: 100-64=36 and 30-64 clamps to 0; 100+64=164, while
    // 230+64 and 200+64 both clamp to 255.
    EXPECT_EQ(ApplyDark(RGB(100, 30, 200), 64), RGB(36, 0, 136));
    EXPECT_EQ(ApplyBright(RGB(100, 230, 200), 64), RGB(164, 255, 255));
    EXPECT_EQ(ApplyDark(clBtnFace, 0), SystemColor(15)); // system colours are resolved
    const TRGB rgb = RGBValue(RGB(1, 2, 3));
    EXPECT_EQ(rgb.Red, 1);
    EXPECT_EQ(rgb.Green, 2);
    EXPECT_EQ(rgb.Blue, 3);
}

TEST(RirGeometry, ConvexHullKeepsCornersAndPutsPivotLast)
{
    // The centre (5,5) lies inside the square, so the hull must drop it and keep the four corners.
    TPointArray square {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    ASSERT_TRUE(TRirCanvas::ConvexHull(square));
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square.back(), TPoint(10, 0)); // topmost, rightmost among equals
    for (const TPoint& corner : {TPoint(0, 0), TPoint(10, 10), TPoint(0, 10)})
        EXPECT_NE(std::find(square.begin(), square.end(), corner), square.end());

    // Three points come back true and in their given order, while two points give false and the
    // list keeps its size.
    TPointArray three {{3, 4}, {1, 1}, {9, 0}};
    EXPECT_TRUE(TRirCanvas::ConvexHull(three));
    EXPECT_EQ(three, (TPointArray {{3, 4}, {1, 1}, {9, 0}}));
    TPointArray two {{1, 1}, {2, 2}};
    EXPECT_FALSE(TRirCanvas::ConvexHull(two));
    EXPECT_EQ(two.size(), 2u);

    // The centre may come anywhere: dropping it right after the first sorted point steps back to
    // the start of the list, which has nothing before it.
    TPointArray order {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    // Sorting first gives the smallest order, so next_permutation then walks all 120 orders of the
    // five distinct points.
    std::sort(
        order.begin(), order.end(), [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    // Each order is hulled from a fresh copy and must lose the centre and keep four points.
    do {
        TPointArray hull = order;
        ASSERT_TRUE(TRirCanvas::ConvexHull(hull));
        EXPECT_EQ(hull.size(), 4u);
        EXPECT_EQ(std::find(hull.begin(), hull.end(), TPoint(5, 5)), hull.end());
    } while (std::next_permutation(
        order.begin(), order.end(), [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; }));

    // Far beyond ten million pixels: every point lies below any fixed start of the pivot search.
    const int big = 50000000;
    // The points stay within int range. The last point is again the topmost and rightmost corner,
    // (big+100, big).
    TPointArray far {
        {big, big}, {big + 100, big}, {big + 100, big + 100}, {big, big + 100}, {big + 50, big + 50}};
    ASSERT_TRUE(TRirCanvas::ConvexHull(far));
    EXPECT_EQ(far.size(), 4u);
    EXPECT_EQ(far.back(), TPoint(big + 100, big));
}

// ---------------------------------------------------------------------------------------------------
// Pens, brushes and fonts.

namespace {
// Counts change notifications. Handler captures this, so each counter is declared before the
// object it is handed to and outlives that object.
struct ChangeCounter {
    int count = 0;
    TNotifyEvent Handler()
    {
        return TNotifyEvent([this](TObject*) { ++count; });
    }
};
} // namespace

TEST(RirAttributes, PenVariantsStartWithTheirDefaults)
{
    InitializeRirCanvas();
    TChartPen pen;
    TChartHiddenPen hidden;
    TDottedGrayPen dotted;
    TDarkGrayPen dark;
    TWhitePen white;
    // The expected defaults for each pen class: 0x808080 is the gray and 0xFFFFFF the white named
    // in the stream comment below.
    struct Case {
        TChartPen* pen;
        TColor color;
        TPenStyle style;
        bool visible;
    } cases[] = {{&pen, clBlack, psSolid, true}, {&hidden, clBlack, psSolid, false},
        {&dotted, 0x808080, psDot, true}, {&dark, 0x808080, psSolid, true},
        {&white, 0xFFFFFF, psSolid, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.pen->Color(), c.color) << c.pen->ClassName();
        EXPECT_EQ(c.pen->Style(), c.style) << c.pen->ClassName();
        EXPECT_EQ(c.pen->Visible(), c.visible) << c.pen->ClassName();
        EXPECT_EQ(c.pen->Width(), 1);
        EXPECT_EQ(c.pen->EndStyle(), esRound);
        EXPECT_FALSE(c.pen->SmallDots());
        // At the class defaults neither visibility nor end style is stored. Show on the hidden pen
        // and Hide on the plain pen move visibility off each class's default, so it becomes
        // stored.
        EXPECT_FALSE(c.pen->IsVisibleStored());
        EXPECT_FALSE(c.pen->IsEndStored());
    }
    hidden.Show();
    pen.Hide();
    EXPECT_TRUE(hidden.IsVisibleStored());
    EXPECT_TRUE(pen.IsVisibleStored());

    // Redeclared defaults keep the names a stream writes ("clGray", "psDot").
    const TPropInfo* color = dotted.ClassType()->FindProperty("Color");
    // The property is looked up on the derived class. IsDefault holds at its start value, and the
    // Idents shared with TPen let the value be written by name.
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->IsDefault(&dotted));
    EXPECT_EQ(color->Idents, TPen::StaticClass()->FindProperty("Color")->Idents);
    const TPropInfo* style = dotted.ClassType()->FindProperty("Style");
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->IsDefault(&dotted));
    ASSERT_NE(style->Enum, nullptr);
    EXPECT_EQ(style->Enum->NameOf(psDot), AnsiString("psDot"));
}

TEST(RirAttributes, StoredTestsFollowTheOwnersDefaults)
{
    InitializeRirCanvas();
    // At the class defaults nothing of these is written.
    TChartPen pen;
    TRirFont font;
    EXPECT_FALSE(WritesProperty(&pen, "EndStyle"));
    EXPECT_FALSE(WritesProperty(&font, "Style"));

    // An owner that moves the defaults gets the class's start values written, or they would load
    // as the owner's defaults.
    pen.DefaultEndStyle = esFlat;
    // Moving the owner's defaults makes the class start values differ from them, so both
    // properties become written.
    font.DefaultStyle = TFontStyles {fsBold};
    EXPECT_TRUE(WritesProperty(&pen, "EndStyle"));
    EXPECT_TRUE(WritesProperty(&font, "Style"));

    // Once the values equal the owner's moved defaults, nothing is written again.
    pen.SetEndStyle(esFlat);
    font.SetStyle(TFontStyles {fsBold});
    EXPECT_FALSE(WritesProperty(&pen, "EndStyle"));
    EXPECT_FALSE(WritesProperty(&font, "Style"));
    FinalizeRirCanvas();
}

TEST(RirAttributes, SettersNotifyOnlyOnChange)
{
    // Setting visible true, small dots false and a round end repeats the current values, so no
    // notification is counted.
    ChangeCounter counter;
    TChartPen pen(counter.Handler());
    pen.SetVisible(true);
    pen.SetSmallDots(false);
    pen.SetEndStyle(esRound);
    EXPECT_EQ(counter.count, 0);
    // Hide and Show each change visibility, which gives two notifications. The flat end adds a
    // third.
    pen.Hide();
    pen.Show();
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(pen.Visible());
    pen.SetEndStyle(esFlat);
    EXPECT_EQ(counter.count, 3);

    // Assign carries the end style across to the copy.
    TChartPen copy;
    copy.Assign(&pen);
    EXPECT_EQ(copy.EndStyle(), esFlat);

    ChangeCounter fontCounter;
    TRirFont font(fontCounter.Handler());
    // An inter-character size of 0 matches the current value and notifies nothing, while 2
    // notifies once.
    font.SetInterCharSize(0);
    EXPECT_EQ(fontCounter.count, 0);
    font.SetInterCharSize(2);
    EXPECT_EQ(fontCounter.count, 1);
}

TEST(RirAttributes, BrushPictureAndClear)
{
    ChangeCounter counter;
    TChartBrush brush(counter.Handler());
    // Image() reads without creating anything. GetImage creates the picture on its first call and
    // returns that same object afterwards.
    EXPECT_EQ(brush.Color(), clDefault);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Image(), nullptr);
    TPicture* image = brush.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(brush.GetImage(), image);
    // Clear switches to bsClear and drops the picture. Only a lower bound on the notification
    // count is checked.
    brush.Clear();
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(brush.Image(), nullptr);
    EXPECT_GE(counter.count, 2);

    TChartBrush source;
    TChartBrush dest;
    dest.Assign(&source); // a source without a picture empties the destination's
    // The destination ends up with a picture object that holds no graphic, rather than with no
    // picture at all.
    ASSERT_NE(dest.Image(), nullptr);
    EXPECT_EQ(dest.Image()->Graphic(), nullptr);
}

TEST(RirAttributes, FontPartsAreCreatedOnFirstRead)
{
    // The default font comes from the library texts, so they start first and end last.
    struct Units {
        // The constructor and destructor run the unit calls in nested order, and the destructor
        // still runs when an ASSERT returns early from the test.
        Units()
        {
            InitializeRirConst();
            InitializeRirCanvas();
        }
        ~Units()
        {
            FinalizeRirCanvas();
            FinalizeRirConst();
        }
    } units;
    TRirFont font;
    // The font starts as Arial 8 in black with charset 1, and none of these counts as stored.
    EXPECT_EQ(font.Name(), AnsiString("Arial"));
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clBlack);
    EXPECT_EQ(font.Charset(), 1);
    EXPECT_FALSE(font.IsNameStored());
    EXPECT_FALSE(font.IsHeightStored());
    EXPECT_FALSE(font.IsColorStored());

    // OutLine() only reads, so it stays null until GetOutLine creates a pen, which starts hidden.
    EXPECT_EQ(font.OutLine(), nullptr);
    TChartHiddenPen* outline = font.GetOutLine();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->Visible());

    // GetShadow creates this font's shadow, which the assignment from a font without one then
    // removes.
    font.GetShadow()->SetHorizSize(4);
    TRirFont plain;
    font.Assign(&plain); // plain never read its shadow: ours goes
    EXPECT_EQ(font.Shadow(), nullptr);

    // Because GetShadow ran on this font, it owns a shadow, and Assign reproduces it along with
    // the inter-character size.
    TRirFont shadowed;
    shadowed.GetShadow()->SetVertSize(3);
    shadowed.SetInterCharSize(2);
    font.Assign(&shadowed);
    ASSERT_NE(font.Shadow(), nullptr);
    EXPECT_NE(font.Shadow(), shadowed.Shadow()); // copied, not adopted
    EXPECT_EQ(font.Shadow()->VertSize(), 3);
    EXPECT_EQ(font.InterCharSize(), 2);
}

// ---------------------------------------------------------------------------------------------------
// 3-D view options.

TEST(RirView3DOptions, DefaultsListenersAndAssign)
{
    // Default view: elevation and rotation 345, perspective 15, orthogonal at 45 degrees, zoom 100
    // with text zooming on.
    TView3DOptions o(nullptr);
    EXPECT_EQ(o.Elevation(), 345);
    EXPECT_EQ(o.Rotation(), 345);
    EXPECT_EQ(o.Perspective(), 15);
    EXPECT_EQ(o.OrthoAngle(), 45);
    EXPECT_TRUE(o.Orthogonal());
    EXPECT_EQ(o.Zoom(), 100);
    EXPECT_TRUE(o.ZoomText());

    std::vector<std::string> events;
    // The zoom handler runs before the zoom is stored. It receives 120 while Zoom() still reads
    // 100, as the expected string shows.
    o.OnChangedZoom = TRirView3DChangedZoom(
        [&](int z) { events.push_back("zoom " + std::to_string(z) + " old " + std::to_string(o.Zoom())); });
    o.OnScrolled = TRirView3DScrolled([&](bool h) { events.push_back(h ? "horiz" : "vert"); });
    // Setting a value equal to the current one fires nothing, so the zoom of 100 and the second
    // offset of 10 add no events.
    o.SetZoom(100);
    EXPECT_TRUE(events.empty());
    o.SetZoom(120);
    o.SetHorizOffset(10);
    o.SetHorizOffset(10);
    o.SetVertOffset(-5);
    EXPECT_EQ(events, (std::vector<std::string> {"zoom 120 old 100", "horiz", "vert"}));
    EXPECT_EQ(o.Zoom(), 120);

    // At 45 degrees the ratio is 1, and 135 also gives 1.0. At 30 it is the tangent of the angle
    // scaled by RirPiStep.
    EXPECT_NEAR(o.CalcOrthoRatio(), 1.0, 1e-12);
    o.SetOrthoAngle(135);
    EXPECT_NEAR(o.CalcOrthoRatio(), 1.0, 1e-12);
    o.SetOrthoAngle(30);
    EXPECT_NEAR(o.CalcOrthoRatio(), std::tan(30 * RirPiStep), 1e-12);
    // When the view is not orthogonal the ratio is exactly 1.0 whatever the angle.
    o.SetOrthogonal(false);
    EXPECT_EQ(o.CalcOrthoRatio(), 1.0);

    // Assign copies zoom, offsets and the orthogonal flag from another options object.
    TView3DOptions copy(nullptr);
    copy.Assign(&o);
    EXPECT_EQ(copy.Zoom(), 120);
    EXPECT_EQ(copy.VertOffset(), -5);
    EXPECT_FALSE(copy.Orthogonal());
    TChartPen other;
    // A source of another class is passed over with no exception and no change.
    copy.Assign(&other); // another class: ignored, no error
    EXPECT_EQ(copy.Zoom(), 120);
}

// ---------------------------------------------------------------------------------------------------
// Selection of attributes into the canvas.

using RirCanvasSelection = CanvasTest;

TEST_F(RirCanvasSelection, MonochromeForcesBlackPensWhiteBrushesBlackFonts)
{
    // In monochrome mode a red pen is selected black, a blue brush white and a lime font black.
    // The canvas remembers the font as CurrentFont, and the font records the canvas as LastCanvas.
    RecordingCanvas& c = Open(20, 20);
    c.SetMonochrome(true);
    TChartPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(1);
    c.AssignVisiblePen(&pen);
    EXPECT_EQ(c.Pen->Color(), clBlack);
    TChartBrush brush;
    brush.SetColor(clBlue);
    c.AssignBrush(&brush, clNone);
    EXPECT_EQ(c.Brush->Color(), clWhite);
    TRirFont font;
    font.SetColor(clLime);
    c.AssignFont(&font);
    EXPECT_EQ(c.Font->Color(), clBlack);
    EXPECT_EQ(c.CurrentFont, &font);
    EXPECT_EQ(font.LastCanvas, &c);
}

TEST_F(RirCanvasSelection, PenVariantsBecomeDeviceContextPens)
{
    RecordingCanvas& c = Open(20, 20);
    TChartPen pen;
    // A hidden pen is selected as psClear.
    pen.Hide();
    c.AssignVisiblePen(&pen);
    EXPECT_EQ(c.Pen->Style(), psClear);

    // Small dots override the style and width: the device pen becomes an alternate-dot pen of
    // width 1 in the passed colour.
    TChartPen dots;
    dots.SetSmallDots(true);
    dots.SetWidth(4);
    dots.SetStyle(psDash);
    c.AssignVisiblePenColor(&dots, clRed);
    ASSERT_NE(c.Pen->Handle(), nullptr);
    EXPECT_EQ(c.Pen->Handle()->Style & PS_STYLE_MASK, PS_ALTERNATE);
    EXPECT_EQ(c.Pen->Handle()->Width, 1);
    EXPECT_EQ(c.Pen->Handle()->Color, clRed);

    // Width 3 gives a geometric pen, and each end style maps to a cap and join pair: round to
    // round/round, square to square/bevel, flat to flat/miter.
    struct Case {
        TPenEndStyle end;
        int flags;
    } cases[] = {{esRound, PS_ENDCAP_ROUND | PS_JOIN_ROUND}, {esSquare, PS_ENDCAP_SQUARE | PS_JOIN_BEVEL},
        {esFlat, PS_ENDCAP_FLAT | PS_JOIN_MITER}};
    for (const Case& k : cases) {
        TChartPen wide;
        wide.SetWidth(3);
        wide.SetEndStyle(k.end);
        c.AssignVisiblePenColor(&wide, clBlue);
        HPEN h = c.Pen->Handle();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Style & PS_TYPE_MASK, PS_GEOMETRIC);
        EXPECT_EQ(h->Style & (PS_ENDCAP_MASK | PS_JOIN_MASK), k.flags);
        EXPECT_EQ(h->Width, 3);
        EXPECT_EQ(h->Color, clBlue);
    }
}

TEST_F(RirCanvasSelection, FlatPenEndsStopAtTheEndPoints)
{
    RecordingCanvas& c = Open(40, 20);
    // The 5-wide line runs from x=10 to x=30, and x=8 lies two pixels before its start. A square
    // end covers that pixel; a flat end does not.
    for (TPenEndStyle end : {esFlat, esSquare}) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect(0, 0, 40, 20));
        TChartPen wide;
        wide.SetWidth(5);
        wide.SetEndStyle(end);
        c.AssignVisiblePenColor(&wide, clBlack);
        c.Line(10, 10, 30, 10);
        EXPECT_EQ(Pixel(20, 10), clBlack);
        if (end == esFlat)
            EXPECT_EQ(Pixel(8, 10), clWhite);
        else
            EXPECT_EQ(Pixel(8, 10), clBlack); // square ends reach half the width beyond
    }
}

// A cross hatch with no back colour leaves the mode transparent, so the gaps between hatch lines
// keep the white canvas along row 3.
TEST_F(RirCanvasSelection, BrushBackColourFillsHatchGaps)
{
    RecordingCanvas& c = Open(20, 20);
    TChartBrush brush;
    brush.SetStyle(bsCross);
    c.Pen->SetStyle(psClear);
    c.AssignBrushColor(&brush, clBlack, clNone);
    EXPECT_EQ(c.GetBackMode(), cbmTransparent);
    c.Rectangle(0, 0, 21, 21);
    int white = 0;
    for (int x = 0; x < 16; ++x)
        white += Pixel(x, 3) == clWhite ? 1 : 0;
    EXPECT_GT(white, 0);

    // With red as back colour the mode turns opaque and fills the gaps, so none of the first 16
    // pixels on row 3 stays white.
    c.AssignBrushColor(&brush, clBlack, clRed);
    EXPECT_EQ(c.GetBackMode(), cbmOpaque);
    c.Rectangle(0, 0, 21, 21);
    for (int x = 0; x < 16; ++x)
        EXPECT_NE(Pixel(x, 3), clWhite) << x;
}

TEST_F(RirCanvasSelection, FontZoomAndShadowWidenText)
{
    RecordingCanvas& c = Open(100, 40);
    TRirFont font;
    // FontZoom scales the selected size: 8 at 150 percent gives 12, and 100 gives 8 again.
    c.FontZoom = 150;
    c.AssignFont(&font);
    EXPECT_EQ(c.Font->Size(), 12);
    c.FontZoom = 100;
    c.AssignFont(&font);
    EXPECT_EQ(c.Font->Size(), 8);

    const int plain = c.Canvas->TextWidth("Hello");
    const int plainHeight = c.Canvas->TextHeight("Hello");
    EXPECT_EQ(c.TextWidth("Hello"), plain); // no shadow object: nothing added
    EXPECT_EQ(font.Shadow(), nullptr); // and the test did not create one
    // The shadow adds its offsets by magnitude: -3 widens the text by 3 and 2 heightens it by 2.
    // GetFontHeight adds the vertical offset to the height of "W".
    font.GetShadow()->SetHorizSize(-3);
    font.GetShadow()->SetVertSize(2);
    c.AssignFont(&font);
    EXPECT_EQ(c.TextWidth("Hello"), plain + 3);
    EXPECT_EQ(c.TextHeight("Hello"), plainHeight + 2);
    EXPECT_EQ(c.GetFontHeight(), c.Canvas->TextHeight("W") + 2);

    // The inter-character size reaches the device context as its character extra.
    font.SetInterCharSize(3);
    c.AssignFont(&font);
    EXPECT_EQ(c.GetHandle()->TextCharacterExtra(), 3);
}

TEST_F(RirCanvasSelection, ResetStateRestoresDefaults)
{
    // ResetState brings back a black pen of width 1 and a white solid brush, sets the font to size
    // 8, forgets CurrentFont, clears text alignment and sets transparent background.
    RecordingCanvas& c = Open(10, 10);
    TRirFont font;
    c.AssignFont(&font);
    c.Pen->SetColor(clRed);
    c.Pen->SetWidth(4);
    c.Brush->SetStyle(bsClear);
    c.SetTextAlign(TA_RIGHT);
    c.ResetState();
    EXPECT_EQ(c.Pen->Color(), clBlack);
    EXPECT_EQ(c.Pen->Width(), 1);
    EXPECT_EQ(c.Brush->Color(), clWhite);
    EXPECT_EQ(c.Brush->Style(), bsSolid);
    EXPECT_EQ(c.Font->Size(), 8);
    EXPECT_EQ(c.CurrentFont, nullptr);
    EXPECT_EQ(c.GetTextAlign(), 0);
    EXPECT_EQ(c.GetBackMode(), cbmTransparent);
}

TEST_F(RirCanvasSelection, Frame3DDrawsRingsAndShrinksTheRectangle)
{
    RecordingCanvas& c = Open(12, 12);
    TRect r(0, 0, 10, 10);
    // Width 2 draws two rings, top and left in the first colour, right and bottom in the second.
    // It shrinks r by 2 on each side, from (0,0,10,10) to (2,2,8,8), and leaves the centre white.
    c.Frame3D(r, clRed, clBlue, 2);
    EXPECT_EQ(r, TRect(2, 2, 8, 8));
    EXPECT_EQ(Pixel(0, 5), clRed); // outer ring, left
    EXPECT_EQ(Pixel(5, 0), clRed); // outer ring, top
    EXPECT_EQ(Pixel(9, 5), clBlue); // outer ring, right
    EXPECT_EQ(Pixel(5, 9), clBlue); // outer ring, bottom
    EXPECT_EQ(Pixel(1, 5), clRed); // inner ring
    EXPECT_EQ(Pixel(8, 5), clBlue);
    EXPECT_EQ(Pixel(5, 5), clWhite);

    // With width 0 the rectangle is left unchanged, yet the pen still ends at width 1 and solid.
    TRect same(0, 0, 10, 10);
    c.Pen->SetWidth(3);
    c.Pen->SetStyle(psDot);
    c.Frame3D(same, clRed, clBlue, 0);
    EXPECT_EQ(same, TRect(0, 0, 10, 10));
    EXPECT_EQ(c.Pen->Width(), 1);
    EXPECT_EQ(c.Pen->Style(), psSolid);
}

TEST_F(RirCanvasSelection, FrontPlaneNestingSwitchesRotationOnce)
{
    // Only the outermost Begin/End pair counts. The inner End changes nothing, and the last End
    // brings Disables and Enables to 1 each and the nesting back to 0.
    RecordingCanvas& c = Open(10, 10, true);
    c.FrontPlaneBegin();
    c.FrontPlaneBegin();
    c.FrontPlaneEnd();
    EXPECT_EQ(c.Enables, 0);
    c.FrontPlaneEnd();
    EXPECT_EQ(c.Disables, 1);
    EXPECT_EQ(c.Enables, 1);
    EXPECT_EQ(c.FrontPlaneNesting, 0);
}

TEST_F(RirCanvasSelection, AssignCopiesOnlyMonochrome)
{
    // Of the other canvas's settings only monochrome is taken; FontZoom keeps its 100.
    RecordingCanvas& c = Open(10, 10);
    TRirCanvas3D other;
    other.SetMonochrome(true);
    other.FontZoom = 300;
    c.Assign(&other);
    EXPECT_TRUE(c.GetMonochrome());
    EXPECT_EQ(c.FontZoom, 100);
}

TEST_F(RirCanvasSelection, RotatedEllipseOutlineAndFill)
{
    RecordingCanvas& c = Open(40, 40);
    // With a clear brush the ellipse becomes one closed polyline of 64 points.
    c.Brush->SetStyle(bsClear);
    c.RotatedEllipse(5, 10, 35, 30, 0, 30);
    EXPECT_EQ(c.Count("Polygon"), 0);
    ASSERT_EQ(c.Count("Polyline"), 1);
    EXPECT_EQ(c.Calls.back().Points.size(), 64u);
    EXPECT_EQ(c.Calls.back().Points.front(), c.Calls.back().Points.back()); // closed

    c.Calls.clear();
    // With a solid brush and a clear pen there are 63 polygon calls, one fewer than the outline's
    // points, and no polyline.
    c.Brush->SetStyle(bsSolid);
    c.Pen->SetStyle(psClear);
    c.RotatedEllipse(5, 10, 35, 30, 0, 30);
    EXPECT_EQ(c.Count("Polygon"), 63);
    EXPECT_EQ(c.Count("Polyline"), 0);
}

// ---------------------------------------------------------------------------------------------------
// Pictures.

namespace {
// Builds a 24-bit bitmap filled with one colour. Each pixel is stored as blue, green, red bytes in
// its scan line.
std::unique_ptr<TBitmap> Bitmap24(int w, int h, TColor fill)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            p[3 * x] = static_cast<std::uint8_t>(GetBValue(fill));
            p[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(fill));
            p[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(fill));
        }
    }
    return b;
}

// Writes one 24-bit pixel in the same blue, green, red byte order as Bitmap24.
void SetPixel24(TBitmap* b, int x, int y, TColor c)
{
    std::uint8_t* p = b->ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(GetBValue(c));
    p[1] = static_cast<std::uint8_t>(GetGValue(c));
    p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

TColor GetPixel24(TBitmap* b, int x, int y)
{
    const std::uint8_t* p = b->ScanLine(y) + 3 * x;
    // Reverses the stored byte order back into a TColor.
    return RGB(p[2], p[1], p[0]);
}
} // namespace

using RirStretchDraw3D = CanvasTest;

TEST_F(RirStretchDraw3D, CellsMeetAtTheScaledEdges)
{
    // The canvas is initialized again after the switch is set, so it starts from the new setting.
    // A 2x2 picture stretched to 10x10 gives each source pixel a 5x5 cell: x 10 to 14 red, 15 to
    // 19 blue, and (20,20) left white.
    for (bool dcBrush : {true, false}) {
        SetGdiDCColorsAvailable(dcBrush);
        InitializeRirCanvas();
        RecordingCanvas& c = Open(30, 30);
        auto picture = Bitmap24(2, 2, clRed);
        SetPixel24(picture.get(), 1, 0, clBlue);
        SetPixel24(picture.get(), 0, 1, clLime);
        SetPixel24(picture.get(), 1, 1, clYellow);
        c.StretchDraw(TRect(10, 10, 20, 20), picture.get(), 0);
        EXPECT_EQ(Pixel(10, 10), clRed) << dcBrush;
        EXPECT_EQ(Pixel(14, 14), clRed);
        EXPECT_EQ(Pixel(15, 14), clBlue);
        EXPECT_EQ(Pixel(14, 15), clLime);
        EXPECT_EQ(Pixel(19, 19), clYellow);
        EXPECT_EQ(Pixel(20, 20), clWhite);
        // The canvas brush is back for the next fill.
        c.Brush->SetColor(clBlack);
        c.FillRect(TRect(0, 0, 3, 3));
        EXPECT_EQ(Pixel(1, 1), clBlack);
    }
    // Setting the switch back keeps later tests on the default.
    SetGdiDCColorsAvailable(true);
}

TEST_F(RirStretchDraw3D, OneRowAndEmptyPicturesAreSafe)
{
    RecordingCanvas& c = Open(30, 30);
    // A 3x1 picture stretched to 30x10 reaches the last pixel, (29,9), in blue.
    auto row = Bitmap24(3, 1, clBlue);
    c.StretchDraw(TRect(0, 0, 30, 10), row.get(), 0);
    EXPECT_EQ(Pixel(29, 9), clBlue);
    TBitmap empty;
    // The empty bitmap draws nothing, so the blue from the one-row picture stays.
    c.StretchDraw(TRect(0, 0, 30, 10), &empty, 0); // nothing to draw, nothing divided by zero
    EXPECT_EQ(Pixel(29, 9), clBlue);
}

TEST(RirSmoothStretch, KeepsUniformColourAndIdentity)
{
    // A 20x20 red bitmap is enlarged to 50x50 and checked at every seventh pixel.
    auto red = Bitmap24(20, 20, clRed);
    TBitmap big;
    big.SetPixelFormat(pf24bit);
    big.SetSize(50, 50);
    SmoothStretch(red.get(), &big);
    // The filter's weights sum to about 1000: red within a few steps, nothing else.
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 50; x += 7) {
            const TColor c = GetPixel24(&big, x, y);
            EXPECT_GE(GetRValue(c), 250) << x << "," << y;
            // In TColor red is the low byte, so the mask 0xFFFF00 covers green and blue, which
            // must stay zero.
            EXPECT_EQ(c & 0xFFFF00, 0) << x << "," << y;
        }

    // Ten coloured pixels at (i, 3i mod 10) on white. A same-size stretch must copy every pixel
    // exactly.
    auto pattern = Bitmap24(10, 10, clWhite);
    for (int i = 0; i < 10; ++i)
        SetPixel24(pattern.get(), i, (i * 3) % 10, RGB(i * 20, 255 - i * 20, 7 * i));
    TBitmap same;
    same.SetPixelFormat(pf24bit);
    same.SetSize(10, 10);
    SmoothStretch(pattern.get(), &same, ssBestPerformance);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(GetPixel24(&same, x, y), GetPixel24(pattern.get(), x, y));
}

TEST(RirSmoothStretch, EmptyBitmapsRaiseAndOnePixelSidesWork)
{
    // A zero-width destination or source raises a ChartException naming which bitmap is too small.
    auto source = Bitmap24(10, 10, clBlue);
    TBitmap empty;
    empty.SetSize(0, 10);
    try {
        SmoothStretch(source.get(), &empty);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, AnsiString("SmoothStretch: Destination bitmap too small"));
    }
    try {
        SmoothStretch(&empty, source.get());
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, AnsiString("SmoothStretch: Source bitmap too small"));
    }
    // A null source returns without raising.
    SmoothStretch(nullptr, source.get()); // ignored

    // Under both options, shrinking the 10x10 blue bitmap to a 1x5 column and to a single pixel
    // keeps blue within 8 of 255.
    for (TSmoothStretchOption option : {ssBestQuality, ssBestPerformance}) {
        TBitmap column;
        column.SetPixelFormat(pf24bit);
        column.SetSize(1, 5);
        SmoothStretch(source.get(), &column, option);
        EXPECT_NEAR(GetBValue(GetPixel24(&column, 0, 4)), 255, 8);
        // The mask 0xFFFF covers red and green, which must both stay zero.
        EXPECT_EQ(GetPixel24(&column, 0, 4) & 0xFFFF, 0);
        TBitmap dot;
        dot.SetPixelFormat(pf24bit);
        dot.SetSize(1, 1);
        SmoothStretch(source.get(), &dot, option);
        EXPECT_NEAR(GetBValue(GetPixel24(&dot, 0, 0)), 255, 8);
    }
}
