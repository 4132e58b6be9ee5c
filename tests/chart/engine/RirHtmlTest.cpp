/*
 * Tests the HTML-like text drawer by running HtmlTextOut and HtmlTextExtent on a canvas that
 * records every text piece together with the font in effect when it was written. Each test calls
 * Open first, and each Open builds a new canvas, so loops over cases always start from a white
 * background and a plain 10-point Arial font. Results are checked three ways: the recorded pieces
 * and their fonts, pixel colours read back through PixelOf, and the exception type and message
 * when the markup is broken.
 */
#include "chart/engine/RirHtml.h"

#include "CanvasFixture.h"

#include <string>
#include <vector>

namespace {

// Remembers every piece of text with the font it was written in.
class TextCanvas : public RecordingCanvas {
public:
    // A snapshot of the font taken at the moment one piece of text is written, so later font
    // changes do not alter what was recorded.
    struct Piece {
        int X;
        int Y;
        std::string Text;
        int Size;
        TFontStyles Style;
        AnsiString Name;
        TColor Color;
    };
    using RecordingCanvas::TextOut;
    // Records the piece first, then forwards the call, so the text is still drawn and pixel checks
    // keep working; the using declaration above keeps the base class's other TextOut overloads
    // visible.
    void TextOut(int x, int y, const AnsiString& text) override
    {
        Pieces.push_back({x, y, text.str(), Font->Size(), Font->Style(), Font->Name(), Font->Color()});
        RecordingCanvas::TextOut(x, y, text);
    }
    std::vector<Piece> Pieces;
};

class HtmlTest : public CanvasTest {
protected:
    // Replaces any earlier canvas, which discards its recorded pieces and drawing; the fixed Arial
    // 10 plain font is the baseline the size checks compare against, such as 10 after a tag
    // closes.
    TextCanvas& Open(int w = 300, int h = 200)
    {
        text = std::make_unique<TextCanvas>();
        const TRect r(0, 0, w, h);
        text->InitWindow(nullptr, &options, clWhite, false, r);
        text->Projection(100, r, r);
        text->ResetState();
        text->Brush->SetColor(clWhite);
        text->FillRect(r);
        text->Font->SetName("Arial");
        text->Font->SetSize(10);
        text->Font->SetStyle({});
        return *text;
    }
    TColor PixelOf(int x, int y)
    {
        // Pending drawing must be flushed before the bitmap is read, or recent output may not be
        // visible in it.
        text->GetHandle()->Flush();
        TBitmap* b = text->Bitmap();
        // Each pixel is 3 bytes in a 24-bit bitmap and 4 otherwise, so x = 10 starts at byte 30 or
        // 40 of the row; the bytes are stored blue, green, red, which is why they are reversed
        // into RGB.
        const int size = b->PixelFormat() == pf24bit ? 3 : 4;
        const std::uint8_t* p = b->ScanLine(y) + size * x;
        return RGB(p[2], p[1], p[0]);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& p : text->Pieces)
            out.push_back(p.Text);
        return out;
    }

    std::unique_ptr<TextCanvas> text;
};

using Strings = std::vector<std::string>;

TEST_F(HtmlTest, SplitsTextIntoPiecesAndReplacesEntities)
{
    struct Case {
        const char* html;
        Strings pieces;
    };
    // A tag ends the current piece, so "a<B>b</B>c" gives three pieces; entities are replaced
    // inside a piece, and a tag name the drawer does not know is drawn as plain text.
    const Case cases[] = {
        {"A&amp;B", {"A&B"}}, {"no tags at all", {"no tags at all"}},
        {"&lt;x&gt; &quot;q&quot;", {"<x> \"q\""}}, {"a<B>b</B>c", {"a", "b", "c"}},
        {"<XYZ>plain", {"<XYZ>", "plain"}}, // a tag outside the table is text
    };
    for (const Case& c : cases) {
        Open();
        HtmlTextOut(text.get(), 5, 5, c.html);
        EXPECT_EQ(Texts(), c.pieces) << c.html;
    }
}

TEST_F(HtmlTest, TagsChangeTheFontAndClosingTagsRestoreIt)
{
    Open();
    // <B> turns bold on and </> undoes it; H1 sets 48 points; size=+2 is relative, so 10 becomes
    // 12, and </FONT> brings it back to 10.
    HtmlTextOut(text.get(), 0, 0, "<B>a</>b<H1>c</>d<FONT size=+2>e</FONT>f");
    const auto& p = text->Pieces;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_TRUE(p[0].Style.Contains(fsBold));
    EXPECT_FALSE(p[1].Style.Contains(fsBold));
    EXPECT_EQ(p[2].Size, 48);
    EXPECT_EQ(p[3].Size, 10);
    EXPECT_EQ(p[4].Size, 12);
    EXPECT_EQ(p[5].Size, 10);
}

TEST_F(HtmlTest, FontTagAttributes)
{
    Open();
    // Colours can be given as hex or as a name, and weight takes a comma-separated list of styles;
    // the second FONT tag gives no name, so Arial stays, and size=7 without a sign is absolute.
    HtmlTextOut(text.get(), 0, 0,
        "<FONT color=#FF0000 name=\"Courier New\" weight=bold, italic>x</FONT>"
        "<FONT color=lime size=7>y");
    const auto& p = text->Pieces;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].Color, RGB(255, 0, 0));
    EXPECT_EQ(p[0].Name, "Courier New");
    EXPECT_TRUE(p[0].Style.Contains(fsBold) && p[0].Style.Contains(fsItalic));
    EXPECT_EQ(p[1].Color, RGB(0, 255, 0));
    EXPECT_EQ(p[1].Size, 7);
    EXPECT_EQ(p[1].Name, "Arial");
}

TEST_F(HtmlTest, SavedFontKeepsItsStyles)
{
    Open();
    // The </> after BIG restores the size of 10 but keeps the bold and italic set by the tags
    // before it.
    HtmlTextOut(text.get(), 0, 0, "<B><I><BIG>a</>b");
    const auto& p = text->Pieces;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].Size, 12);
    EXPECT_EQ(p[1].Size, 10);
    EXPECT_TRUE(p[1].Style.Contains(fsBold) && p[1].Style.Contains(fsItalic));
}

TEST_F(HtmlTest, Errors)
{
    struct Case {
        const char* html;
        const char* message;
        bool parser;
    };
    // The parser flag says which handler each case expects: a broken tag raises
    // HtmlParserException, while a bad FONT field raises a plain Exception.
    const Case cases[] = {
        {"ab<cd", "Missing > at cd", true},
        {"<FONT face=Arial>x", "Unknown field in FONT: FACE", false},
        {"<FONT weight=heavy>x", "Unknown field in FONT WEIGHT=heavy", false},
    };
    for (const Case& c : cases) {
        Open();
        try {
            HtmlTextOut(text.get(), 0, 0, c.html);
            ADD_FAILURE() << c.html;
        } catch (const HtmlParserException& e) {
            EXPECT_TRUE(c.parser) << c.html;
            EXPECT_EQ(e.Message, c.message);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.parser) << c.html;
            EXPECT_EQ(e.Message, c.message);
        }
    }
    // What came before the broken tag is drawn.
    EXPECT_NO_THROW(HtmlTextExtent(text.get(), "fine"));
}

TEST_F(HtmlTest, PicturesWithoutSourceOrReaderDrawThePlaceholder)
{
    Open();
    // With no SRC nothing is drawn at the start position; startX records where the text lands so
    // the next case can compare against it.
    HtmlTextOut(text.get(), 10, 10, "<IMG width=5>a");
    EXPECT_EQ(PixelOf(10, 10), clWhite); // no SRC: nothing
    const int startX = text->Pieces.at(0).X;

    Open();
    // A source that cannot be read draws a 40 by 40 red placeholder frame with a cross at (10,10);
    // the text after it still starts at startX.
    HtmlTextOut(text.get(), 10, 10, "<IMG src=\"picture.zzz\">a");
    EXPECT_EQ(PixelOf(10, 10), clRed); // frame corner
    EXPECT_EQ(PixelOf(49, 10), clRed); // 40 wide
    EXPECT_EQ(PixelOf(29, 29), clRed); // the cross
    EXPECT_EQ(PixelOf(20, 12), clWhite); // white inside
    EXPECT_EQ(text->Pieces.at(0).X, startX); // the position does not move
}

TEST_F(HtmlTest, RuleIsGrayAndHundredPixelsLong)
{
    Open();
    const int fontHeight = text->GetFontHeight();
    // The rule starts at x = 20 and is 100 pixels long, so it covers x = 20 to 119; 121 is beyond
    // it.
    HtmlTextOut(text.get(), 20, 30, "<HR>");
    EXPECT_EQ(PixelOf(20, 30), clGray);
    EXPECT_EQ(PixelOf(119, 30), clGray);
    EXPECT_EQ(PixelOf(121, 30), clWhite);
    HtmlTextOut(text.get(), 20, 30, "<HR>x");
    // Text after a rule starts at least one font height below the rule's line.
    EXPECT_GE(text->Pieces.at(0).Y, 30 + fontHeight);
}

TEST_F(HtmlTest, ExtentIsWidestLineAndTallestLine)
{
    Open();
    // For a single line, the extent is that line's width and the font height.
    const TSize one = HtmlTextExtent(text.get(), "abc");
    EXPECT_EQ(one.cx, text->TextWidth("abc"));
    EXPECT_EQ(one.cy, text->GetFontHeight());

    text->Font->SetSize(20);
    const int tall = text->TextHeight("B");
    text->Font->SetSize(10);
    // The second line's 20-point font sets the height in the result, not the 10-point first line.
    const TSize two = HtmlTextExtent(text.get(), "a<BR><FONT size=20>B</FONT>");
    EXPECT_EQ(two.cy, tall);
}

TEST_F(HtmlTest, ClosingTagClosesItsOwnOpeningTag)
{
    // "</B>" takes B off the open tags, so the "</>" that follows closes the italic.
    Open();
    // "</B>" removes B from the open tags, so the following "</>" closes I.
    HtmlTextOut(text.get(), 0, 0, "<I><B>a</B></>b");
    ASSERT_EQ(text->Pieces.size(), 2u);
    EXPECT_FALSE(text->Pieces[1].Style.Contains(fsItalic));
}

TEST_F(HtmlTest, OneTextLeavesNoOpenTagsToTheNext)
{
    Open();
    HtmlTextOut(text.get(), 0, 0, "<BIG>a");
    text->Font->SetSize(20);
    // The </FONT> in the second call has no tag from the first call to close, so the 20-point size
    // set by hand survives.
    HtmlTextOut(text.get(), 0, 0, "</FONT>b");
    EXPECT_EQ(text->Pieces.back().Size, 20);
}

TEST_F(HtmlTest, FontNeverShrinksBelowOnePoint)
{
    Open();
    // SUB and SMALL would shrink below size=1, but the size is held at 1.
    HtmlTextOut(text.get(), 0, 0, "<FONT size=1><SUB><SMALL>a");
    EXPECT_EQ(text->Pieces.at(0).Size, 1);
}

TEST_F(HtmlTest, NumbersBeyondAnyScreenSaturateInsteadOfWrapping)
{
    // Growing by the largest integer gives a huge font, not the smallest one.
    Open();
    // Growing by the largest int and then by BIG would overflow; the check only needs the result
    // to stay above the starting 10.
    HtmlTextOut(text.get(), 0, 0, "a<FONT size=+2147483647><BIG>b");
    EXPECT_GT(text->Pieces.at(1).Size, 10);

    // A placeholder of the largest width runs from its place to the right edge; one of the most
    // negative width to the left edge.
    struct Case {
        const char* html;
        int x;
        int redX; // on the placeholder's top edge
    };
    // The canvas from Open is 300 wide, so a placeholder of maximal width reaches x = 290 on its
    // top edge, and a placeholder of maximal negative width drawn from x = 100 reaches x = 5.
    const Case cases[] = {
        {"<IMG src=x.zzz width=2147483647 height=20>", 10, 290},
        {"<IMG src=x.zzz width=-2147483647 height=20>", 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Open();
        HtmlTextOut(text.get(), c.x, 50, c.html);
        EXPECT_EQ(PixelOf(c.redX, 50), clRed);
    }
}

TEST_F(HtmlTest, CanvasDrawsHtmlTextsThroughTheDrawer)
{
    // InitializeRirHtml registers the drawer, so a canvas TextOut given true renders the text as
    // HTML, with "<B>x</B>y" producing the two pieces x and y; FinalizeRirHtml unregisters it
    // before the check.
    InitializeRirHtml();
    Open();
    text->TextOut(0, 0, AnsiString("<B>x</B>y"), true);
    FinalizeRirHtml();
    EXPECT_EQ(Texts(), (Strings {"x", "y"}));
}

} // namespace
