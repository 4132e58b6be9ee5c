/*
 * Tests framed boxes: their inclusive-edge geometry and corner rotation, what Assign copies, how
 * they stream, which property changes repaint their panel, and the pixels Draw and DrawRectRotated
 * leave on the canvas. The geometry and streaming cases use boxes without a panel. The panel cases
 * open a fresh white canvas with OpenPanel before drawing and read it back through Pixel,
 * CountPixels, InkBox and the recorded calls.
 */
#include "ShapesFixture.h"

#include <functional>

// ---------------------------------------------------------------------------------------------------
// Geometry of a box.

TEST(RirShapeGeometry, EdgesAreInclusive)
{
    TRirShape shape;
    shape.ShapeBounds = TRect(10, 10, 10, 10);
    // Edges are inclusive, so a rectangle from 10 to 10 is 1 pixel wide, and SetWidth(50) puts the
    // right edge at 10 + 50 - 1 = 59.
    EXPECT_EQ(shape.GetWidth(), 1);
    EXPECT_EQ(shape.GetHeight(), 1);
    shape.SetWidth(50);
    shape.SetHeight(20);
    EXPECT_EQ(shape.ShapeBounds, TRect(10, 10, 59, 29));
}

TEST(RirShapeGeometry, CornersTurnAboutTheCentre)
{
    struct Case {
        TRect r;
        // In degrees. At 90, the 100 x 50 box turns about its centre (50, 25) into a 50-wide,
        // 100-tall outline spanning x 25..75 and y -25..75.
        double angle;
        TPoint expected[4];
    } cases[] = {
        {{0, 0, 100, 50}, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {{0, 0, 100, 50}, 90, {{25, 75}, {25, -25}, {75, -25}, {75, 75}}},
        {{0, 0, 100, 50}, 180, {{100, 50}, {0, 50}, {0, 0}, {100, 0}}},
        // The centre is the integer half of the edges: (5, 5) for 0..11.
        {{0, 0, 11, 11}, 270, {{10, 0}, {10, 11}, {-1, 11}, {-1, 0}}},
    };
    for (const Case& c : cases) {
        TPoint p[4];
        // At angle 0 the corners come out as top-left, top-right, bottom-right and bottom-left,
        // and rotation keeps that order.
        RectToFourPoints(c.r, c.angle, p);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p[i], c.expected[i]) << c.angle << " corner " << i;
    }
}

TEST(RirShapeGeometry, AssignCopiesTheLookButNotTheBounds)
{
    TRirShape source;
    source.SetBevel(bvRaised);
    source.SetBevelWidth(5);
    source.SetColor(clRed);
    source.Font()->SetColor(clBlue);
    source.GetGradient()->SetStartColor(clGreen);
    source.SetShapeStyle(fosRoundRectangle);
    source.Shadow()->SetSize(7);
    source.SetTextFormat(ttfHtml);
    source.SetTransparent(true);
    source.SetTransparency(40);
    source.Pen()->SetColor(clLime);
    source.SetVisible(false);
    source.ShapeBounds = TRect(1, 2, 3, 4);

    TRirShape target;
    target.ShapeBounds = TRect(5, 6, 7, 8);
    // ShapeBounds is the only property set on the source that stays unchanged in the target.
    target.Assign(&source);
    EXPECT_EQ(target.Bevel(), bvRaised);
    EXPECT_EQ(target.BevelWidth(), 5);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Font()->Color(), clBlue);
    // Gradient() can be null, as the plain case below shows, so it is checked before being read.
    ASSERT_NE(target.Gradient(), nullptr);
    EXPECT_EQ(target.Gradient()->StartColor(), clGreen);
    EXPECT_EQ(target.ShapeStyle(), fosRoundRectangle);
    EXPECT_EQ(target.Shadow()->GetSize(), 7);
    EXPECT_EQ(target.TextFormat(), ttfHtml);
    EXPECT_TRUE(target.Transparent());
    EXPECT_EQ(target.Transparency(), 40);
    EXPECT_EQ(target.Pen()->Color(), clLime);
    EXPECT_FALSE(target.Visible());
    EXPECT_EQ(target.ShapeBounds, TRect(5, 6, 7, 8));

    // A source without a gradient takes the target's away.
    TRirShape plain;
    target.Assign(&plain);
    EXPECT_EQ(target.Gradient(), nullptr);
}

TEST(RirShapeGeometry, AssignFromAnotherKindRaises)
{
    TRirShape shape;
    TChartPen pen;
    // A pen is not a shape, so Assign raises EConvertError instead of copying.
    EXPECT_THROW(shape.Assign(&pen), EConvertError);
}

// ---------------------------------------------------------------------------------------------------
// Streaming.

TEST(RirShapeStream, UntouchedShadowIsNotWritten)
{
    TRirShape shape;
    // A fresh shape writes none of these defaults; setting the shadow size or Transparent makes
    // each one written.
    EXPECT_FALSE(WritesProperty(&shape, "Shadow.Color"));
    EXPECT_FALSE(WritesProperty(&shape, "Shadow.HorizSize"));
    EXPECT_FALSE(WritesProperty(&shape, "Transparent"));
    EXPECT_FALSE(WritesProperty(&shape, "Gradient.Visible"));
    shape.Shadow()->SetSize(4);
    shape.SetTransparent(true);
    EXPECT_TRUE(WritesProperty(&shape, "Shadow.HorizSize"));
    EXPECT_TRUE(WritesProperty(&shape, "Transparent"));
}

TEST(RirShapeStream, OlderShadowPropertiesAreRead)
{
    struct Case {
        const char* name;
        // Each case writes the old ShadowColor, either as an identifier or as a raw integer, and
        // both must read back to the same colour.
        std::function<void(TWriter&)> writeColor;
        TColor expected;
    } cases[] = {
        {"identifier", [](TWriter& w) { w.WriteIdent("clRed"); }, clRed},
        {"number", [](TWriter& w) { w.WriteInteger(0x123456); }, 0x123456},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        {
            TWriter writer(&stream);
            writer.WriteStr("ShadowColor");
            c.writeColor(writer);
            writer.WriteStr("ShadowSize");
            writer.WriteInteger(5);
            // The writer lives in its own scope, so it is destroyed before the stream is rewound
            // and read.
            writer.WriteListEnd();
        }
        stream.SetPosition(0);
        TRirShape shape;
        TReader reader(&stream);
        reader.ReadPropertyList(&shape);
        EXPECT_EQ(shape.Shadow()->Color(), c.expected) << c.name;
        EXPECT_EQ(shape.Shadow()->HorizSize(), 5) << c.name;
        // The single old ShadowSize sets both the horizontal and the vertical size.
        EXPECT_EQ(shape.Shadow()->VertSize(), 5) << c.name;
        // Never written back under the old names.
        EXPECT_FALSE(WritesProperty(&shape, "ShadowColor"));
        EXPECT_FALSE(WritesProperty(&shape, "ShadowSize"));
    }
}

TEST(RirShapeStream, PublishedBoxRoundTrips)
{
    TRirShape source;
    source.SetColor(clYellow);
    source.SetBevel(bvLowered);
    source.SetShapeStyle(fosRoundRectangle);
    source.GetGradient()->SetVisible(true);
    source.Font()->SetSize(14);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteProperties(&source);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TRirShape target;
    TReader reader(&stream);
    // Everything the writer stored must come back on a default shape.
    reader.ReadPropertyList(&target);
    EXPECT_EQ(target.Color(), clYellow);
    EXPECT_EQ(target.Bevel(), bvLowered);
    EXPECT_EQ(target.ShapeStyle(), fosRoundRectangle);
    ASSERT_NE(target.Gradient(), nullptr);
    EXPECT_TRUE(target.Gradient()->Visible());
    EXPECT_EQ(target.Font()->Size(), 14);
}

// ---------------------------------------------------------------------------------------------------
// Repainting the panel.

using RirShapeOnPanel = ShapePanelTest;

TEST_F(RirShapeOnPanel, ChangesRepaintThePanelOnlyWhenTheyChangeSomething)
{
    // The shape on the panel starts visible, white, with no bevel and at top 0, so setting those
    // same values asks for no repaint.
    TRirCustomShapePosition shape(panel);
    struct Case {
        const char* name;
        std::function<void()> change;
        int repaints;
    } cases[] = {
        {"same visibility", [&] { shape.SetVisible(true); }, 0},
        {"hidden", [&] { shape.SetVisible(false); }, 1},
        {"same colour", [&] { shape.SetColor(clWhite); }, 0},
        {"colour", [&] { shape.SetColor(clRed); }, 1},
        {"same bevel", [&] { shape.SetBevel(bvNone); }, 0},
        {"bevel", [&] { shape.SetBevel(bvRaised); }, 1},
        {"bevel width", [&] { shape.SetBevelWidth(3); }, 1},
        {"shape style", [&] { shape.SetShapeStyle(fosRoundRectangle); }, 1},
        {"text format", [&] { shape.SetTextFormat(ttfHtml); }, 1},
        {"transparent", [&] { shape.SetTransparent(true); }, 1},
        {"transparency", [&] { shape.SetTransparency(30); }, 1},
        {"brush", [&] { shape.Brush()->SetColor(clBlue); }, 1},
        {"frame", [&] { shape.Frame()->SetWidth(2); }, 1},
        {"font", [&] { shape.Font()->SetColor(clBlue); }, 1},
        {"shadow", [&] { shape.Shadow()->SetColor(clRed); }, 1},
        {"gradient", [&] { shape.GetGradient()->SetVisible(true); }, 1},
        {"left", [&] { shape.SetLeft(30); }, 1},
        {"same top", [&] { shape.SetTop(0); }, 0},
    };
    for (const Case& c : cases) {
        // The count is reset for each case. The shape's state carries over, though, so each case
        // starts from what the case before it left.
        panel->Invalidations = 0;
        c.change();
        EXPECT_EQ(panel->Invalidations, c.repaints) << c.name;
    }
}

TEST_F(RirShapeOnPanel, PlacingABoxByHandMakesItsPositionCustom)
{
    TRirCustomShapePosition shape(panel);
    EXPECT_FALSE(shape.CustomPosition());
    // Setting Left or Top turns CustomPosition on, even after it was turned off by hand.
    shape.SetLeft(25);
    EXPECT_TRUE(shape.CustomPosition());
    EXPECT_EQ(shape.GetLeft(), 25);
    shape.SetCustomPosition(false);
    shape.SetTop(12);
    EXPECT_TRUE(shape.CustomPosition());
    EXPECT_EQ(shape.GetTop(), 12);
}

// ---------------------------------------------------------------------------------------------------
// Drawing.

TEST_F(RirShapeOnPanel, BoxIsDrawnAtItsPixels)
{
    // A red box from (20, 20) to (60, 40), black frame, gray shadow of 3 pixels.
    struct Probe {
        TPoint at;
        TColor color;
    };
    struct Case {
        const char* name;
        std::function<void(TRirShape&)> setup;
        // The frame lies on columns 20 and 59 and rows 20 and 39. The shadow is probed at (62,
        // 42), below and right of the box, and (19, 30), just outside, stays white.
        std::vector<Probe> probes;
    } cases[] = {
        {"plain", [](TRirShape&) {},
            {{{40, 30}, clRed}, {{20, 30}, clBlack}, {{59, 30}, clBlack}, {{40, 20}, clBlack},
                {{40, 39}, clBlack}, {{62, 42}, clGray}, {{19, 30}, clWhite}}},
        {"clear brush: no shadow", [](TRirShape& s) { s.Brush()->SetStyle(bsClear); },
            {{{40, 30}, clWhite}, {{20, 30}, clBlack}, {{62, 42}, clWhite}}},
        {"no shadow", [](TRirShape& s) { s.Shadow()->SetSize(0); }, {{{40, 30}, clRed}, {{62, 42}, clWhite}}},
        {"hidden frame", [](TRirShape& s) { s.Frame()->Hide(); }, {{{40, 30}, clRed}, {{20, 30}, clRed}}},
        {"gradient instead of colour",
            [](TRirShape& s) {
                s.GetGradient()->SetVisible(true);
                s.GetGradient()->SetStartColor(clBlue);
                s.GetGradient()->SetEndColor(clBlue);
            },
            {{{40, 30}, clBlue}, {{20, 30}, clBlack}}},
    };
    for (const Case& c : cases) {
        // A fresh white canvas for each case, so no case reads another's pixels.
        OpenPanel(100, 80);
        TRirShape shape(panel);
        shape.SetColor(clRed);
        shape.Shadow()->SetColor(clGray);
        // Without smoothing the shadow is flat gray, which Pixel can match exactly.
        shape.Shadow()->SetSmooth(false);
        c.setup(shape);
        // The bounds are set after the case's setup and just before Draw.
        shape.ShapeBounds = TRect(20, 20, 60, 40);
        shape.Draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(Pixel(p.at.X, p.at.Y), p.color) << c.name << " at " << p.at.X << "," << p.at.Y;
    }
}

TEST_F(RirShapeOnPanel, TransparentBoxDrawsNothingAtAll)
{
    OpenPanel(100, 80);
    TRirShape shape(panel);
    shape.SetBevel(bvRaised);
    shape.SetTransparent(true);
    shape.ShapeBounds = TRect(20, 20, 60, 40);
    shape.Draw();
    // When Transparent, neither call puts ink on the canvas. InkBox (100, 80, -1, -1) is the
    // inverted, empty result for a 100 x 80 canvas.
    shape.DrawRectRotated(shape.ShapeBounds, 45, 0);
    EXPECT_EQ(InkBox(), TRect(100, 80, -1, -1));
}

TEST_F(RirShapeOnPanel, BoxWithoutPanelDrawsNothing)
{
    OpenPanel(100, 80);
    // Made without a panel, so Draw has no canvas to reach.
    TRirShape shape;
    shape.ShapeBounds = TRect(20, 20, 60, 40);
    shape.Draw();
    EXPECT_EQ(InkBox(), TRect(100, 80, -1, -1));
}

TEST_F(RirShapeOnPanel, TurnedBoxIsAnOutlineThroughTheTurnedCornersWithoutBevel)
{
    ShapeCanvas& c = OpenPanel(200, 200);
    TRirShape shape(panel);
    shape.Shadow()->SetSize(0);
    shape.SetBevel(bvLowered);
    shape.SetColor(clRed);
    const TRect r(50, 80, 150, 130);
    shape.DrawRectRotated(r, 90, 0);
    TPoint expected[4];
    RectToFourPoints(r, 90, expected);
    // Turned, the box is a single Polygon through the corners from RectToFourPoints, with no bevel
    // pixels, and its inside at (100, 105) is red.
    ASSERT_EQ(c.Count("Polygon"), 1);
    EXPECT_EQ(c.Calls[0].Points, std::vector<TPoint>(expected, expected + 4));
    EXPECT_EQ(CountPixels(clBtnShadow), 0);
    EXPECT_EQ(Pixel(100, 105), clRed);

    // Upright, the same box has its bevel.
    OpenPanel(200, 200);
    // The same shape and rectangle at angle 0 on a new canvas does leave bevel shadow pixels.
    shape.DrawRectRotated(r, 0, 0);
    EXPECT_GT(CountPixels(ColorToRGB(clBtnShadow)), 0);
}

TEST_F(RirShapeOnPanel, RoundedBoxLeavesItsCornersOpen)
{
    OpenPanel(100, 80);
    TRirShape shape(panel);
    shape.Shadow()->SetSize(0);
    shape.SetColor(clRed);
    shape.SetShapeStyle(fosRoundRectangle);
    shape.ShapeBounds = TRect(20, 20, 60, 40);
    shape.Draw();
    // The round rectangle leaves corner pixel (20, 20) unpainted while the middle is filled.
    EXPECT_EQ(Pixel(20, 20), clWhite);
    EXPECT_EQ(Pixel(40, 30), clRed);
}

TEST_F(RirShapeOnPanel, SeeThroughBoxMixesWithWhatLiesBeneath)
{
    ShapeCanvas& c = OpenPanel(100, 80);
    TRirShape shape(panel);
    shape.Shadow()->SetSize(0);
    shape.SetColor(clRed);
    shape.SetTransparency(50);
    shape.ShapeBounds = TRect(20, 20, 60, 40);
    shape.Draw();
    // Transparency 50 draws through one blend over exactly ShapeBounds. Red over white keeps red
    // at 255 and leaves green between 100 and 155, near half.
    ASSERT_EQ(c.Blends.size(), 1u);
    EXPECT_EQ(c.Blends[0], shape.ShapeBounds);
    const TColor mixed = Pixel(40, 30);
    EXPECT_EQ(GetRValue(mixed), 255);
    EXPECT_GT(GetGValue(mixed), 100);
    EXPECT_LT(GetGValue(mixed), 155);
}
