/*
 * Tests how a chart's title and foot measure themselves, take room from the chart rectangle, and
 * record their lines on a text-recording canvas. The fixture draws onto a 400 by 250 bitmap with
 * the chart rectangle at (20,30)-(380,230), and each test puts that rectangle back through
 * PlaceChartRect before a draw, because drawing an automatically placed title moves the
 * rectangle's edge. Measure must run after the title's font and text are set and before any
 * expected value is worked out, since fh and w come from the canvas's current font. Results are
 * read from ShapeBounds, ChartRect and the canvas's Texts.
 */
#include "CanvasFixture.h"
#include "ChartFixture.h"

#include "chart/engine/RirHtml.h"

namespace {

class TitlesTest : public ChartTest {
protected:
    // The base SetUp runs first so that chart exists before its canvas is replaced and its 3-D
    // options are passed to InitWindow.
    void SetUp() override
    {
        ChartTest::SetUp();
        canvas = new TTextRecordingCanvas();
        chart->SetInternalCanvas(canvas);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(400, 250);
        canvas->InitWindow(bitmap.Canvas(), chart->View3DOptions(), clWhite, false, TRect(0, 0, 400, 250));
        canvas->Projection(0, TRect(0, 0, 400, 250), TRect(0, 0, 400, 250));
        // Every expected number in the tests starts from this rectangle, whose centre is at x =
        // 200.
        PlaceChartRect(TRect(20, 30, 380, 230));
    }

    void PlaceChartRect(const TRect& r)
    {
        chart->ChartRect = r;
        // Recalculating keeps ChartRectWidth and ChartRectHeight in step with the new edges, which
        // the first test checks after a draw.
        chart->ReCalcWidthHeight();
    }
    // Font height and "W" width of the title's font on the chart canvas.
    void Measure(TChartTitle* title)
    {
        // The font is assigned first so that the height and letter width are measured in the same
        // font that DrawTitle uses.
        canvas->AssignFont(title->Font());
        fh = canvas->GetFontHeight();
        w = canvas->TextWidth("W");
    }

    TTextRecordingCanvas* canvas = nullptr;
    // Both stay zero until Measure is called, so a test that skips it compares against 0.
    int fh = 0;
    int w = 0;
};

} // namespace

TEST_F(TitlesTest, TitleAndFootTakeTheirRoomFromTheChartRectangle)
{
    // One layout case: fw is the frame width the layout is expected to use. The cases show that a
    // frame drawn in clDefault counts as 0, and a bevel counts as its bevel width of 3 rather than
    // the pen's 2.
    struct Case {
        const char* name;
        bool foot;
        int lines;
        bool framePen; // black frame pen of width 2
        TColor frameColor;
        TBevelCut bevel;
        int fw; // the frame width the layout works with
    };
    // Worked example for "title, frame pen" with one line: the box runs from 30 to 34 + fh, and
    // the chart's top moves to 34 + fh + 5 + 2 = 41 + fh. For "foot, frame pen" the box runs from
    // 228 - fh to 232, and the chart's bottom becomes 232 - 5 - 2 - fh = 225 - fh.
    const Case cases[] = {
        {"title, no frame", false, 1, false, clBlack, bvNone, 0},
        {"title, frame pen", false, 1, true, clBlack, bvNone, 2},
        {"title, frame in the automatic colour", false, 1, true, clDefault, bvNone, 0},
        {"title, bevel replaces the pen", false, 2, true, clBlack, bvRaised, 3},
        {"foot, no frame", true, 2, false, clBlack, bvNone, 0},
        {"foot, frame pen", true, 1, true, clBlack, bvNone, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's draw moved one edge of the rectangle, so it is put back first.
        PlaceChartRect(TRect(20, 30, 380, 230));
        TChartTitle* title = c.foot ? static_cast<TChartTitle*>(chart->Foot()) : chart->Title();
        // With AdjustFrame off the box spans the whole chart width instead of fitting the text.
        title->SetAdjustFrame(false);
        title->Frame()->SetVisible(c.framePen);
        // The pen width and bevel width are set in every case; visibility, colour and bevel decide
        // which of them the layout uses.
        title->Frame()->SetWidth(2);
        title->Frame()->SetColor(c.frameColor);
        title->SetBevel(c.bevel);
        title->SetBevelWidth(3);
        title->Text()->Clear();
        for (int i = 0; i < c.lines; ++i)
            title->Text()->Add("Line");
        Measure(title);

        title->DrawTitle();

        const int fw = c.fw;
        const TRect b = title->ShapeBounds;
        // An automatic box spans the chart rectangle, widened by the frame.
        EXPECT_EQ(b.Left, 20 - fw);
        EXPECT_EQ(b.Right, 380 + fw);
        // A foot's box reaches fw below the chart bottom, while a title's box starts at the chart
        // top and holds both frame widths below it. Either way the chart rectangle is pulled in by
        // 5 plus fw past the box.
        if (c.foot) {
            EXPECT_EQ(b.Bottom, 230 + fw);
            EXPECT_EQ(b.Top, 230 - fh * c.lines - fw);
            EXPECT_EQ(chart->ChartRect.Bottom, b.Bottom - 5 - fw - fh * c.lines);
            EXPECT_EQ(chart->ChartRect.Top, 30);
        } else {
            EXPECT_EQ(b.Top, 30);
            EXPECT_EQ(b.Bottom, 30 + 2 * fw + fh * c.lines);
            EXPECT_EQ(chart->ChartRect.Top, b.Bottom + 5 + fw);
            EXPECT_EQ(chart->ChartRect.Bottom, 230);
        }
        EXPECT_EQ(chart->ChartRectHeight, chart->ChartRect.Bottom - chart->ChartRect.Top);
        // Emptied again so that the title or foot drawn here brings no lines into a later case
        // that draws the other one.
        title->Text()->Clear();
    }
}

TEST_F(TitlesTest, AdjustedFrameIsTheWidestLinePlusOneLetterAndTheFrame)
{
    TChartTitle* title = chart->Title();
    // With no frame the adjusted box is just the text plus its margin.
    title->Frame()->SetVisible(false);
    title->Text()->Add("Temperature");
    title->Text()->Add("T");
    Measure(title);
    // "Temperature" is the wider of the two lines, so it sets the box width. Centring splits t
    // with integer division around x = 200.
    const int t = canvas->TextWidth("Temperature") + w;
    struct Case {
        TAlignment alignment;
        int left;
        int right;
    };
    const Case cases[] = {
        {taLeftJustify, 20, 20 + t},
        {taRightJustify, 380 - t, 380},
        {taCenter, 200 - t / 2, 200 + t / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        PlaceChartRect(TRect(20, 30, 380, 230));
        title->SetAlignment(c.alignment);
        title->DrawTitle();
        EXPECT_EQ(title->ShapeBounds.Left, c.left);
        EXPECT_EQ(title->ShapeBounds.Right, c.right);
    }
}

TEST_F(TitlesTest, LinesAreWrittenByAlignmentAndAFootStacksUpward)
{
    // With AdjustFrame off, a foot's lines are placed against the full chart width.
    TChartFootTitle* foot = chart->Foot();
    foot->SetAdjustFrame(false);
    foot->Frame()->SetVisible(false);
    foot->Text()->Add("first");
    foot->Text()->Add("second line");
    Measure(foot);
    const int wide = canvas->TextWidth("second line");

    struct Case {
        TAlignment alignment;
        int x1; // x of the second line
    };
    const Case cases[] = {
        {taLeftJustify, 20 + w / 2},
        {taRightJustify, 380 - wide - w / 2},
        {taCenter, 200 - wide / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        PlaceChartRect(TRect(20, 30, 380, 230));
        // Cleared so that only this draw's lines are counted.
        canvas->Texts.clear();
        foot->SetAlignment(c.alignment);
        foot->DrawTitle();
        // Each text line is recorded as its own entry, in the order of the lines.
        ASSERT_EQ(canvas->Texts.size(), 2u);
        EXPECT_EQ(canvas->Texts[0].S, "first");
        // The first line lies at the bottom edge, the second above it.
        EXPECT_EQ(canvas->Texts[0].Y, 230 - fh);
        EXPECT_EQ(canvas->Texts[1].Y, 230 - 2 * fh);
        EXPECT_EQ(canvas->Texts[1].X, c.x1);
    }
}

TEST_F(TitlesTest, InvisibleOrEmptyTitleLeavesTheChartRectangleAlone)
{
    TChartTitle* title = chart->Title();
    // The caption is set so that the hidden title has text and only its visibility keeps it from
    // taking room.
    title->SetCaption("Hidden");
    title->SetVisible(false);
    title->DrawTitle();
    EXPECT_EQ(chart->ChartRect, TRect(20, 30, 380, 230));

    title->SetVisible(true);
    title->SetCaption("");
    // An empty caption leaves no lines at all rather than one empty line, so nothing is written.
    EXPECT_EQ(title->Text()->Count(), 0);
    title->DrawTitle();
    EXPECT_EQ(chart->ChartRect, TRect(20, 30, 380, 230));
    EXPECT_TRUE(canvas->Texts.empty());
}

TEST_F(TitlesTest, TitlePlacedByHandKeepsItsPlaceAndTheChartRectangle)
{
    TChartTitle* title = chart->Title();
    title->Frame()->SetVisible(false);
    title->SetCaption("Here");
    title->SetLeft(10);
    // Setting Left alone switches the title to a custom position.
    EXPECT_TRUE(title->CustomPosition());
    title->SetTop(15);
    // AdjustFrame is still on by default, so the box fits the text plus one "W" instead of the
    // chart width.
    title->SetAlignment(taLeftJustify);
    Measure(title);

    title->DrawTitle();

    EXPECT_EQ(title->ShapeBounds.Left, 10);
    EXPECT_EQ(title->ShapeBounds.Top, 15);
    EXPECT_EQ(title->ShapeBounds.Bottom, 15 + fh);
    EXPECT_EQ(title->ShapeBounds.Right, 10 + canvas->TextWidth("Here") + w);
    // A hand-placed title takes no room from the chart rectangle.
    EXPECT_EQ(chart->ChartRect, TRect(20, 30, 380, 230));
    ASSERT_EQ(canvas->Texts.size(), 1u);
    EXPECT_EQ(canvas->Texts[0].X, 10 + w / 2);
    EXPECT_EQ(canvas->Texts[0].Y, 15);
}

TEST_F(TitlesTest, ClickedCountsTheEdgesOfAVisibleTitle)
{
    TChartTitle* title = chart->Title();
    // The bounds are set by hand, so no drawing is needed to test hit detection.
    title->ShapeBounds = TRect(10, 20, 110, 40);
    // Both corners count as hits, so the test is inclusive on all four edges; one pixel past an
    // edge misses.
    EXPECT_TRUE(title->Clicked(10, 20));
    EXPECT_TRUE(title->Clicked(110, 40));
    EXPECT_FALSE(title->Clicked(111, 40));
    EXPECT_FALSE(title->Clicked(50, 19));
    title->SetVisible(false);
    // A hidden title is never hit, even inside its bounds.
    EXPECT_FALSE(title->Clicked(50, 30));
}

TEST_F(TitlesTest, CaptionIsTheFirstLine)
{
    TChartTitle* title = chart->Title();
    EXPECT_EQ(title->GetCaption(), "");
    title->SetCaption("Run 1");
    EXPECT_EQ(title->Text()->Count(), 1);
    EXPECT_EQ(title->GetCaption(), "Run 1");
    title->Text()->Add("second");
    EXPECT_EQ(title->GetCaption(), "Run 1");
    // Setting the caption again replaces every line, not just the first, so the count falls back
    // to 1.
    title->SetCaption("Run 2");
    EXPECT_EQ(title->Text()->Count(), 1);
}

TEST_F(TitlesTest, EditingTheTextRepaintsTheChart)
{
    chart->Title()->SetCaption("Before");
    // Invalidations counts the chart's repaint requests, so any rise shows that the text edit
    // asked for a repaint.
    const int before = chart->Invalidations;
    chart->Title()->Text()->Add("More");
    EXPECT_GT(chart->Invalidations, before);
}

TEST_F(TitlesTest, DefaultsAreStoredAgainstTheirOwnValues)
{
    TChartTitle* title = chart->Title();
    TChartFootTitle* foot = chart->Foot();
    EXPECT_TRUE(title->AtTop());
    EXPECT_FALSE(foot->AtTop());
    EXPECT_EQ(title->Font()->Color(), clBlue);
    EXPECT_EQ(foot->Font()->Color(), clRed);
    EXPECT_TRUE(foot->Font()->Style().Contains(fsItalic));
    EXPECT_TRUE(title->Transparent());
    EXPECT_TRUE(title->AdjustFrame());
    EXPECT_EQ(title->Alignment(), taCenter);

    // Title and foot have different font defaults (blue, and red italic) yet neither writes them,
    // so each is compared with its own defaults.
    for (TChartTitle* t : {title, static_cast<TChartTitle*>(foot)}) {
        EXPECT_FALSE(WritesProperty(t, "Font.Color"));
        EXPECT_FALSE(WritesProperty(t, "Font.Style"));
        EXPECT_FALSE(WritesProperty(t, "Transparent"));
        EXPECT_FALSE(WritesProperty(t, "Left"));
    }
    title->SetTransparent(false);
    title->Font()->SetColor(clRed);
    title->SetLeft(5);
    // After the changes each value is written, and setting Left also causes CustomPosition to be
    // written.
    EXPECT_TRUE(WritesProperty(title, "Transparent"));
    EXPECT_TRUE(WritesProperty(title, "Font.Color"));
    EXPECT_TRUE(WritesProperty(title, "Left"));
    EXPECT_TRUE(WritesProperty(title, "CustomPosition"));
}

TEST_F(TitlesTest, AssignCopiesTextAndLayoutButNotTheBounds)
{
    // A title with no owner serves only as a source of values.
    TChartTitle source(nullptr);
    source.SetCaption("Copied");
    source.SetAlignment(taRightJustify);
    source.SetAdjustFrame(false);
    source.SetLeft(33);
    source.SetTop(44);
    source.Font()->SetColor(clGreen);

    TChartTitle* title = chart->Title();
    title->Assign(&source);
    EXPECT_EQ(title->GetCaption(), "Copied");
    EXPECT_EQ(title->Alignment(), taRightJustify);
    EXPECT_FALSE(title->AdjustFrame());
    EXPECT_TRUE(title->CustomPosition());
    EXPECT_EQ(title->GetLeft(), 33);
    EXPECT_EQ(title->GetTop(), 44);
    EXPECT_EQ(title->Font()->Color(), clGreen);

    // Setting the chart's title copies; the chart keeps its own object.
    chart->SetSubTitle(&source);
    // The chart keeps its own subtitle object and takes the source's values, so the source stays
    // the caller's.
    EXPECT_NE(chart->SubTitle(), &source);
    EXPECT_EQ(chart->SubTitle()->GetCaption(), "Copied");
}

TEST_F(TitlesTest, HtmlTitleIsWrittenOnceWithoutItsTags)
{
    // The HTML support is started before the draw and finished after it, around the only use of
    // ttfHtml in these tests.
    InitializeRirHtml();
    TChartTitle* title = chart->Title();
    title->Frame()->SetVisible(false);
    title->SetAlignment(taLeftJustify);
    title->SetTextFormat(ttfHtml);
    title->SetCaption("<B>Bath</B> 1");
    Measure(title);
    title->DrawTitle();
    FinalizeRirHtml();
    ASSERT_FALSE(canvas->Texts.empty());
    // The bold run is recorded as its own piece of text without its tags, at the left start of the
    // text (20 + w/2) and at the chart top.
    EXPECT_EQ(canvas->Texts[0].S, "Bath");
    EXPECT_EQ(canvas->Texts[0].X, 20 + w / 2);
    EXPECT_EQ(canvas->Texts[0].Y, 30);
    // No recorded piece contains a '<', so none of the tag text reaches the canvas.
    for (const auto& t : canvas->Texts)
        EXPECT_EQ(t.S.find('<'), std::string::npos);
}
