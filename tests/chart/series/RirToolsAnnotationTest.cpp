/*
 * Tests the annotation tool: where its text box lands in each corner or at a custom place, and how
 * the size and place setters switch between automatic and fixed modes. It also covers how the
 * callout is aimed, drawn and copied, which mouse events the box answers, how the tool is
 * streamed, and how multi-line text is written by its alignment. Measured tests install
 * TFixedTextCanvas so that box sizes follow from character counts alone, and its Texts record lets
 * the last test check each line's position and alignment. Add puts a tool with the given text on
 * the chart's tool list, and Mouse clears MouseCancelled before each broadcast so that a test
 * reads only that event's result.
 */
#include "BarPieFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A chart canvas with fixed text metrics: 6 pixels per character, 13 pixels per line.
// It records the texts written and the alignment they were written with.
class TFixedTextCanvas : public TRirCanvas3D {
public:
    using TRirCanvas3D::TextOut;
    // At 6 pixels per character, "Hello" is 30 pixels wide and "World!" is 36.
    int TextWidth(const AnsiString& Text) override { return 6 * Text.Length(); }
    int TextHeight(const AnsiString&) override { return 13; }
    void TextOut(int X, int Y, const AnsiString& Text) override
    {
        // Recorded before passing on to the base canvas, so the drawing itself is unchanged.
        Texts.push_back({X, Y, Text.c_str(), GetTextAlign()});
        TRirCanvas3D::TextOut(X, Y, Text);
    }
    struct Written {
        int X, Y;
        std::string Text;
        int Align;
        friend bool operator==(const Written&, const Written&) = default;
    };
    std::vector<Written> Texts;
};

class AnnotationTest : public BarPieTest {
protected:
    TAnnotationTool* Add(const AnsiString& Text)
    {
        auto* tool = new TAnnotationTool(form.get());
        tool->SetText(Text);
        chart->Tools()->Add(tool);
        return tool;
    }
    void Mouse(TChartMouseEvent Event, int X, int Y)
    {
        // Reset first, because a tool that handles the event sets it to true, and the value would
        // otherwise carry over to the next check.
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, mbLeft, TShiftState(), X, Y);
    }
};

TEST_F(AnnotationTest, TheBoxSitsAtItsCornerOrItsOwnPlace)
{
    // Installed before the render so that the tool measures its text with the fixed metrics.
    chart->SetInternalCanvas(new TFixedTextCanvas);
    Render();
    const AnsiString twoLines = AnsiString("Hello") + RirLineSeparator + "World!";
    struct Case {
        AnsiString Text;
        TAnnotationPosition Position;
        bool Custom;
        TRirUnits Units;
        int Left, Top;
        int X, Y;
        TRect Box;
    } cases[] = {
        {"Hello", ppLeftTop, false, muPixels, 0, 0, 10, 10, TRect(6, 8, 42, 25)},
        {"Hello", ppRightBottom, false, muPixels, 0, 0, 362, 279, TRect(358, 277, 394, 294)},
        {"Hello", ppLeftBottom, false, muPixels, 0, 0, 10, 279, TRect(6, 277, 42, 294)},
        {"Hello", ppRightTop, false, muPixels, 0, 0, 362, 10, TRect(358, 8, 394, 25)},
        // An empty text is one blank.
        {"", ppLeftTop, false, muPixels, 0, 0, 10, 10, TRect(6, 8, 18, 25)},
        {twoLines, ppLeftTop, false, muPixels, 0, 0, 10, 10, TRect(6, 8, 48, 38)},
        {"Hello", ppLeftTop, true, muPixels, 100, 40, 104, 42, TRect(100, 40, 136, 57)},
        {"Hello", ppLeftTop, true, muPercent, 50, 50, 200, 150, TRect(196, 148, 232, 165)},
    };
    // "Hello" is 30 text pixels in a box 36 wide and 17 high, (6, 8, 42, 25) at the top left with
    // the text at (10, 10); the right and bottom corners end at 394 and 294. An empty text
    // measures as one blank, 12 wide, and two lines take the wider "World!", giving 42 by 30. A
    // custom pixel place puts the box corner at (100, 40) and the text at (104, 42); in percent,
    // 50 and 50 put the text at (200, 150).
    for (const Case& c : cases) {
        auto tool = std::unique_ptr<TAnnotationTool>(Add(c.Text));
        tool->SetPosition(c.Position);
        tool->SetPositionUnits(c.Units);
        if (c.Custom) {
            tool->Shape()->SetLeft(c.Left);
            tool->Shape()->SetTop(c.Top);
        }
        int lines = 0, x = 0, y = 0;
        // GetBounds returns the box and fills in the line count and the text origin through its
        // reference arguments.
        EXPECT_EQ(tool->GetBounds(lines, x, y), c.Box) << c.Text.c_str() << " " << c.Position;
        EXPECT_EQ(x, c.X) << c.Text.c_str() << " " << c.Position;
        EXPECT_EQ(y, c.Y) << c.Text.c_str() << " " << c.Position;
        EXPECT_EQ(lines, c.Text == twoLines ? 2 : 1);
    }
}

TEST_F(AnnotationTest, SizeAndPlaceSettersSwitchBetweenTheirModes)
{
    TAnnotationTool* tool = Add("Hello");
    EXPECT_TRUE(tool->AutoSize());
    // Setting a width switches automatic sizing off. Setting Left then switches the shape to a
    // custom position and keeps the width set before.
    tool->SetWidth(80);
    EXPECT_FALSE(tool->AutoSize());
    EXPECT_EQ(tool->GetWidth(), 80);
    tool->SetLeft(30);
    EXPECT_TRUE(tool->Shape()->CustomPosition());
    EXPECT_EQ(tool->GetLeft(), 30);
    EXPECT_EQ(tool->GetWidth(), 80);
    tool->SetTop(25);
    EXPECT_EQ(tool->GetTop(), 25);
    // Choosing a corner again drops the custom position.
    tool->SetPosition(ppRightBottom);
    EXPECT_FALSE(tool->Shape()->CustomPosition());
    // A box of a fixed size keeps it when drawn.
    chart->SetInternalCanvas(new TFixedTextCanvas);
    Render();
    int lines = 0, x = 0, y = 0;
    const TRect box = tool->GetBounds(lines, x, y);
    EXPECT_EQ(box.Right - box.Left, 80);
    // The text origin x is 400 - 30 - 8, the same as for the automatic "Hello" box at the right,
    // with 30 as the text width; only the box width follows the fixed 80.
    EXPECT_EQ(x, 400 - 30 - 8);
}

TEST_F(AnnotationTest, TheCalloutStartsAtTheSideFacingItsPoint)
{
    struct Case {
        TPoint P, Expected;
    } cases[] = {
        {{100, 20}, {50, 20}},
        {{100, 100}, {50, 30}},
        {{0, 0}, {10, 10}},
        {{30, 20}, {30, 20}},
        {{30, 50}, {30, 30}},
    };
    // Each expected point is the given point clamped into the rectangle (10, 10, 50, 30): (100,
    // 100) becomes (50, 30), while a point inside, such as (30, 20), is kept.
    for (const Case& c : cases)
        EXPECT_EQ(TAnnotationCallout::CloserPoint(TRect(10, 10, 50, 30), c.P), c.Expected)
            << c.P.X << "," << c.P.Y;

    TAnnotationCallout callout;
    // A new callout and its arrow both start hidden.
    EXPECT_FALSE(callout.Visible());
    EXPECT_FALSE(callout.Arrow()->Visible());
    callout.SetXPosition(5);
    callout.SetYPosition(6);
    callout.SetZPosition(7);
    callout.SetDistance(3);
    // Assign carries over the three positions and the distance.
    TAnnotationCallout copy;
    copy.Assign(&callout);
    EXPECT_EQ(copy.XPosition(), 5);
    EXPECT_EQ(copy.YPosition(), 6);
    EXPECT_EQ(copy.ZPosition(), 7);
    EXPECT_EQ(copy.Distance(), 3);
}

TEST_F(AnnotationTest, TheFramedBoxAndItsCalloutAreDrawnAfterTheChart)
{
    TAnnotationTool* tool = Add("Hello");
    tool->Shape()->Frame()->SetColor(clBlue);
    tool->Shape()->SetColor(clYellow);
    tool->Callout()->Arrow()->Show();
    tool->Callout()->Arrow()->SetColor(clRed);
    tool->Callout()->SetXPosition(200);
    tool->Callout()->SetYPosition(150);
    RenderAs("ToolAnnotation");
    int lines = 0, x = 0, y = 0;
    const TRect box = tool->GetBounds(lines, x, y);
    EXPECT_EQ(box.Left, 6);
    EXPECT_EQ(box.Top, 8);
    // The frame's left edge lies at the box's left, 6, and its top at 8. The pixel one step
    // further out on each side is not frame colour.
    EXPECT_EQ(Pixel(6, 12), clBlue);
    EXPECT_EQ(Pixel(box.Right - 6, 8), clBlue);
    EXPECT_NE(Pixel(5, 12), clBlue);
    EXPECT_NE(Pixel(box.Right - 6, 7), clBlue);
    EXPECT_EQ(Pixel(7, 9), clYellow);
    // Some text inside the box.
    const TRect inside(7, 9, box.Right - 1, box.Bottom - 1);
    // A box that was all yellow inside would mean that no text was drawn.
    EXPECT_LT(CountColor(inside, clYellow), (inside.Right - inside.Left) * (inside.Bottom - inside.Top));
    // The callout runs from the box corner towards (200, 150).
    const int mx = (box.Right + 200) / 2;
    const int my = (box.Bottom + 150) / 2;
    EXPECT_GT(CountColor(TRect(mx - 2, my - 2, mx + 3, my + 3), clRed), 0);
    // The box is drawn where it is computed; its own bounds keep only the drawn size.
    EXPECT_EQ(tool->Shape()->ShapeBounds.Right - tool->Shape()->ShapeBounds.Left, box.Right - box.Left);
}

TEST_F(AnnotationTest, ClicksAndTheCursorAnswerOnlyOverTheBox)
{
    TAnnotationTool* tool = Add("Hello");
    int clicks = 0;
    tool->OnClick = [&](TAnnotationTool* Sender, TMouseButton, TShiftState, int, int) {
        EXPECT_EQ(Sender, tool);
        ++clicks;
    };
    Render();
    // Only the press inside the box counts as a click; the one at (200, 200) misses.
    Mouse(cmeDown, 12, 12);
    Mouse(cmeDown, 200, 200);
    EXPECT_EQ(clicks, 1);
    chart->SetCursor(crDefault);
    // With the tool's cursor left unchanged, hovering leaves the chart cursor at crDefault and
    // does not cancel the event. Once a cursor is set, hovering the box applies it and cancels the
    // event.
    Mouse(cmeMove, 12, 12);
    EXPECT_EQ(chart->Cursor(), crDefault);
    EXPECT_FALSE(chart->MouseCancelled);
    tool->SetCursor(crHandPoint);
    Mouse(cmeMove, 12, 12);
    EXPECT_EQ(chart->Cursor(), crHandPoint);
    EXPECT_TRUE(chart->MouseCancelled);
    chart->SetCursor(crDefault);
    Mouse(cmeMove, 200, 200);
    EXPECT_EQ(chart->Cursor(), crDefault);
    EXPECT_FALSE(chart->MouseCancelled);
    EXPECT_EQ(tool->Description(), "Annotation");
    EXPECT_EQ(tool->GetEditorClass(), "TAnnotationToolEdit");
    // The box and the callout follow the tool to its chart.
    EXPECT_EQ(tool->Shape()->ParentChart(), chart);
    EXPECT_EQ(tool->Callout()->ParentChart(), chart);
}

} // namespace

namespace {

TEST_F(AnnotationTest, AnAnnotationReadBackFromAStreamKeepsItsBoxAndCallout)
{
    TAnnotationTool* tool = Add("Hello");
    tool->SetName("Note");
    tool->SetPosition(ppRightTop);
    // SetLeft after SetPosition makes the place custom, so the stream must keep the corner as well
    // as the custom left and top.
    tool->SetLeft(40);
    tool->SetTop(30);
    tool->SetPositionUnits(muPercent);
    tool->SetTextAlignment(taCenter);
    tool->Callout()->SetXPosition(120);
    tool->Callout()->SetVisible(true);
    tool->Shape()->SetColor(clYellow);
    const AnsiString text = ComponentToText(tool);

    // Created with no owner, so the unique_ptr is what frees it.
    auto* copy = new TAnnotationTool(nullptr);
    std::unique_ptr<TAnnotationTool> owned(copy);
    chart->Tools()->Add(copy);
    TextToComponent(text, copy);
    EXPECT_EQ(copy->Text(), "Hello");
    EXPECT_EQ(copy->Position(), ppRightTop);
    EXPECT_EQ(copy->PositionUnits(), muPercent);
    EXPECT_EQ(copy->TextAlignment(), taCenter);
    EXPECT_TRUE(copy->Shape()->CustomPosition());
    EXPECT_EQ(copy->GetLeft(), 40);
    EXPECT_EQ(copy->GetTop(), 30);
    EXPECT_EQ(copy->Shape()->Color(), clYellow);
    EXPECT_EQ(copy->Callout()->XPosition(), 120);
    EXPECT_TRUE(copy->Callout()->Visible());
    // No width was set, so the copy stays auto-sized.
    EXPECT_TRUE(copy->AutoSize());
}

} // namespace

namespace {

TEST_F(AnnotationTest, LinesAreWrittenOneUnderTheOtherByTheAlignment)
{
    auto* canvas = new TFixedTextCanvas;
    chart->SetInternalCanvas(canvas);
    const AnsiString text = AnsiString("Hello") + RirLineSeparator + "World!";
    TAnnotationTool* tool = Add(text);
    // The box is (6, 8, 48, 38): 36 pixels of text, two lines of 13.
    struct Case {
        TAlignment Alignment;
        int X, Align;
    } cases[]
        = {{taLeftJustify, 10, TA_LEFT}, {taCenter, 27 + 2, TA_CENTER}, {taRightJustify, 48 - 2, TA_RIGHT}};
    for (const Case& c : cases) {
        tool->SetTextAlignment(c.Alignment);
        // Each case draws a fresh picture, and the record is cleared at the end so that only this
        // render's lines are compared.
        NewPicture();
        Render();
        std::vector<TFixedTextCanvas::Written> written;
        for (const auto& w : canvas->Texts)
            if (w.Text == "Hello" || w.Text == "World!")
                written.push_back(w);
        const std::vector<TFixedTextCanvas::Written> expected
            = {{c.X, 10, "Hello", c.Align}, {c.X, 23, "World!", c.Align}};
        EXPECT_EQ(written, expected) << c.Alignment;
        canvas->Texts.clear();
    }
}

} // namespace
