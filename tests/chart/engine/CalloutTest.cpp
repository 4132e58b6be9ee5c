/*
 * Tests the callout that joins a point to its mark: its defaults and which of them stay out of the
 * stream, how arrow head, pen and visibility choose between a head, a plain line and a marker, the
 * contrast colour given to a connector that would vanish, Assign, and writing Length. Each drawing
 * case opens a fresh 200 x 100 panel through the shape fixture, draws one callout from From to To,
 * then reads the recorded arrows and lines or single pixels.
 */
#include "ShapesFixture.h"

using CalloutTest = ShapePanelTest;

namespace {
// A connector from the point (100, 80) up to a box at (100, 20).
const TPoint From(100, 80);
const TPoint To(100, 20);
// A corner of the marker at the point, below the point where no arrow head reaches.
const TPoint MarkerCorner(96, 84);
} // namespace

TEST_F(CalloutTest, DefaultsDifferFromAPointer)
{
    TCallout callout;
    EXPECT_FALSE(callout.Draw3D());
    EXPECT_TRUE(callout.InflateMargins());
    EXPECT_TRUE(callout.Visible());
    EXPECT_EQ(callout.GetColor(), clBlack);
    EXPECT_TRUE(callout.FixedGradientColors);
    EXPECT_EQ(callout.Arrow()->Color(), clWhite);
    EXPECT_EQ(callout.ArrowHead(), ahNone);
    EXPECT_EQ(callout.ArrowHeadSize(), 8);
    // Each of these is left at its default, so writing the callout's properties must leave every
    // one of these names out of the stream.
    for (const char* name : {"Draw3D", "Visible", "ArrowHead", "ArrowHeadSize", "Distance", "Arrow.Color"})
        EXPECT_FALSE(WritesProperty(&callout, name)) << name;

    TMarksCallout marks;
    EXPECT_FALSE(marks.Visible());
    EXPECT_EQ(marks.Length(), 8);
    EXPECT_FALSE(WritesProperty(&marks, "Visible"));
}

TEST_F(CalloutTest, HeadsLinesAndMarkers)
{
    // Per case, arrows, filled and lines are what the recording canvas should hold after one
    // drawing; marker says whether the callout's black marker covers MarkerCorner.
    struct Case {
        const char* name;
        TArrowHeadStyle head;
        bool penVisible;
        bool calloutVisible;
        int arrows;
        bool filled;
        int lines;
        bool marker;
    } cases[] = {
        {"plain line with marker", ahNone, true, true, 0, false, 1, true},
        {"solid head, no marker", ahSolid, true, true, 1, true, 0, false},
        {"open head, no marker", ahLine, true, true, 1, false, 0, false},
        {"hidden pen: marker only", ahNone, false, true, 0, false, 0, true},
        {"hidden callout: line only", ahNone, true, false, 0, false, 1, false},
    };
    for (const Case& c : cases) {
        ShapeCanvas& canvas = OpenPanel(200, 100);
        TCallout callout;
        callout.SetParent(panel);
        callout.Arrow()->SetColor(clGreen);
        callout.Arrow()->SetVisible(c.penVisible);
        callout.SetArrowHead(c.head);
        callout.SetVisible(c.calloutVisible);
        // The point colour passed is red while the pen is green; (100, 50) lies midway on the
        // vertical shaft between y 80 and y 20, so it shows whether any shaft was drawn.
        callout.Draw(clRed, From, To, 0);
        ASSERT_EQ(static_cast<int>(canvas.Arrows.size()), c.arrows) << c.name;
        if (c.arrows) {
            EXPECT_EQ(canvas.Arrows[0].Filled, c.filled) << c.name;
            // The head points at the described point.
            EXPECT_EQ(canvas.Arrows[0].From, To) << c.name;
            EXPECT_EQ(canvas.Arrows[0].To, From) << c.name;
            EXPECT_EQ(canvas.Arrows[0].Size, 8) << c.name;
        }
        if (c.head == ahNone) {
            EXPECT_EQ(static_cast<int>(canvas.Lines.size()), c.lines) << c.name;
        }
        // The shaft: a green line, or a head filled with the callout's black brush.
        EXPECT_EQ(Pixel(100, 50) != clWhite, c.penVisible) << c.name;
        EXPECT_EQ(Pixel(MarkerCorner.X, MarkerCorner.Y) == clBlack, c.marker) << c.name;
    }
}

TEST_F(CalloutTest, ConnectorThatWouldVanishIsDrawnInContrast)
{
    struct Case {
        const char* name;
        bool check;
        TColor chart;
        TColor pen;
        TColor point;
        TColor drawn;
    } cases[] = {
        {"white on white chart", true, clWhite, clWhite, clRed, clBlack},
        {"in the point colour", true, clWhite, clRed, clRed, clBlack},
        {"black chart", true, clBlack, clBlack, clRed, clWhite},
        {"visible anyway", true, clWhite, clGreen, clRed, clGreen},
        {"check off", false, clWhite, clRed, clRed, clRed},
    };
    for (const Case& c : cases) {
        OpenPanel(200, 100);
        panel->SetColor(c.chart);
        RirCheckMarkArrowColor = c.check;
        TCallout callout;
        callout.SetParent(panel);
        // Hiding the callout leaves only the connector at (100, 50): with the check on, a pen
        // matching the chart or the point colour comes out black on a white chart and white on a
        // black one.
        callout.SetVisible(false);
        callout.Arrow()->SetColor(c.pen);
        callout.Draw(c.point, From, To, 0);
        EXPECT_EQ(Pixel(100, 50), c.drawn) << c.name;
    }
    // The switch is global, so it is turned off after the loop to keep later tests from inheriting
    // the last case's value.
    RirCheckMarkArrowColor = false;
}

TEST_F(CalloutTest, AssignCopiesConnectorAndMarker)
{
    // Every field set here, marker style and visibility included, must come through Assign
    // unchanged.
    TMarksCallout source;
    source.SetLength(14);
    source.SetDistance(3);
    source.Arrow()->SetColor(clRed);
    source.SetArrowHead(ahSolid);
    source.SetArrowHeadSize(11);
    source.SetStyle(psCircle);
    source.SetVisible(true);
    TMarksCallout target;
    target.Assign(&source);
    EXPECT_EQ(target.Length(), 14);
    EXPECT_EQ(target.Distance(), 3);
    EXPECT_EQ(target.Arrow()->Color(), clRed);
    EXPECT_EQ(target.ArrowHead(), ahSolid);
    EXPECT_EQ(target.ArrowHeadSize(), 11);
    EXPECT_EQ(target.Style(), psCircle);
    EXPECT_TRUE(target.Visible());
}

TEST_F(CalloutTest, LengthIsWrittenAgainstTheSeriesDefault)
{
    struct Case {
        int defaultLength;
        int length;
        bool written;
    } cases[] = {{8, 8, false}, {8, 20, true}, {20, 8, true}, {20, 20, false}};
    for (const Case& c : cases) {
        TMarksCallout callout;
        // Length is written only when it differs from DefaultLength: with a default of 20, a
        // length of 8 is still written.
        callout.DefaultLength = c.defaultLength;
        callout.SetLength(c.length);
        EXPECT_EQ(WritesProperty(&callout, "Length"), c.written) << c.defaultLength << " " << c.length;
    }
}
