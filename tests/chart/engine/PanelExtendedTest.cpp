/*
 * Exercises the extended chart panel through TTestPanel: the zoom and panning defaults, a zoom
 * rectangle that a second drawing erases, the background picture, gradient, colour and shadow
 * checked pixel by pixel, and streaming and Assign of these settings. Drawing tests either call
 * NonBufferDraw straight onto a TBitmap canvas or point the panel's canvas at a bitmap and put it
 * back in TearDown, so the result can be read with Pixel. Invalidates counts repaint requests;
 * tests zero it first and then compare.
 */
#include "PanelFixture.h"

#include "platform/rtl/Streaming.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// --- Zoom and panning state --------------------------------------------------------------------

TEST(PanelZoom, NewPanelAllowsZoomAndPanningWithNoBackgroundObjects)
{
    TTestPanel panel;
    TRirZoom* zoom = panel.Zoom();
    EXPECT_TRUE(zoom->Allow());
    EXPECT_FALSE(zoom->Animated());
    EXPECT_EQ(zoom->AnimatedSteps(), 8);
    EXPECT_EQ(zoom->MinimumPixels(), 16);
    EXPECT_EQ(zoom->Direction(), tzdBoth);
    EXPECT_EQ(zoom->MouseButton(), mbLeft);
    EXPECT_TRUE(zoom->KeyShift().Empty());
    EXPECT_FALSE(zoom->UpLeftZooms());
    EXPECT_FALSE(zoom->Active);
    EXPECT_EQ(panel.AllowPanning(), pmBoth);
    EXPECT_FALSE(panel.Zoomed);
    // The gradient, back image and zoom brush and pen start as null fields, and the getters below
    // create them, so these field checks must come before any Get call.
    EXPECT_EQ(panel.GradientField(), nullptr);
    EXPECT_EQ(panel.BackImageField(), nullptr);
    EXPECT_EQ(zoom->BrushField(), nullptr);
    EXPECT_EQ(zoom->PenField(), nullptr);
    // Created on first read, with their own defaults.
    EXPECT_EQ(zoom->GetPen()->Color(), clWhite);
    EXPECT_EQ(zoom->GetBrush()->Color(), clWhite);
    EXPECT_EQ(zoom->GetBrush()->Style(), bsClear);
    ASSERT_NE(panel.GetGradient(), nullptr);
    EXPECT_FALSE(panel.GetGradient()->Visible());
    EXPECT_FALSE(panel.HasBackImage());
}

TEST(PanelZoom, CheckOrdersTheCorners)
{
    struct Case {
        int X0, Y0, X1, Y1;
        int EX0, EY0, EX1, EY1;
    };
    const Case cases[] = {
        {50, 80, 10, 20, 10, 20, 50, 80},
        {10, 20, 50, 80, 10, 20, 50, 80},
        {10, 80, 50, 20, 10, 20, 50, 80},
        {5, 5, 5, 5, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        TZoomPanning z;
        // Activate puts both corners on the starting point, which is why X1 and Y1 equal it before
        // the second corner is written.
        z.Activate(c.X0, c.Y0);
        EXPECT_TRUE(z.Active);
        EXPECT_EQ(z.X1, c.X0);
        EXPECT_EQ(z.Y1, c.Y0);
        z.X1 = c.X1;
        z.Y1 = c.Y1;
        // Check swaps coordinates so that X0 <= X1 and Y0 <= Y1: (50,80)-(10,20) becomes
        // (10,20)-(50,80), and (10,80)-(50,20) swaps only the Y pair.
        z.Check();
        EXPECT_EQ(z.X0, c.EX0);
        EXPECT_EQ(z.Y0, c.EY0);
        EXPECT_EQ(z.X1, c.EX1);
        EXPECT_EQ(z.Y1, c.EY1);
    }
}

TEST(PanelZoom, AssignKeepsTheTargetsMinimumAndUpLeft)
{
    TRirZoom source;
    source.SetAllow(false);
    source.SetAnimated(true);
    source.SetAnimatedSteps(3);
    source.SetDirection(tzdVertical);
    source.SetKeyShift(TShiftState() << ssCtrl);
    source.SetMouseButton(mbRight);
    source.SetMinimumPixels(40);
    source.SetUpLeftZooms(true);
    source.GetPen()->SetColor(clRed);
    source.GetBrush()->SetStyle(bsSolid);

    TRirZoom target;
    // Assign copies the other settings along with the pen and brush, but leaves the target's
    // MinimumPixels at 16 and UpLeftZooms false.
    target.Assign(&source);
    EXPECT_FALSE(target.Allow());
    EXPECT_TRUE(target.Animated());
    EXPECT_EQ(target.AnimatedSteps(), 3);
    EXPECT_EQ(target.Direction(), tzdVertical);
    EXPECT_TRUE(target.KeyShift().Contains(ssCtrl));
    EXPECT_EQ(target.MouseButton(), mbRight);
    EXPECT_EQ(target.GetPen()->Color(), clRed);
    EXPECT_EQ(target.GetBrush()->Style(), bsSolid);
    EXPECT_EQ(target.MinimumPixels(), 16);
    EXPECT_FALSE(target.UpLeftZooms());

    TChartPen other;
    // Assigning from an object that is not a zoom must neither throw nor change what was already
    // copied.
    EXPECT_NO_THROW(target.Assign(&other));
    EXPECT_EQ(target.AnimatedSteps(), 3);

    target.SetPen(nullptr);
    EXPECT_EQ(target.PenField(), nullptr);
}

TEST(PanelZoom, ShortcutsStoreWithoutRepainting)
{
    TTestPanel panel;
    // Zeroing the counter first shows that the shortcut setters store into the zoom without asking
    // for a repaint.
    panel.Invalidates = 0;
    panel.SetAllowZoom(false);
    panel.SetAnimatedZoom(true);
    panel.SetAnimatedZoomSteps(5);
    EXPECT_FALSE(panel.Zoom()->Allow());
    EXPECT_TRUE(panel.GetAnimatedZoom());
    EXPECT_EQ(panel.Zoom()->AnimatedSteps(), 5);
    EXPECT_EQ(panel.Invalidates, 0);
}

TEST(PanelZoom, UndoZoomTellsRepaintsAndClearsZoomed)
{
    TTestPanel panel;
    panel.Zoomed = true;
    int undos = 0;
    bool zoomedInHandler = false;
    // The handler reads Zoomed to show that it runs before the flag is cleared.
    panel.OnUndoZoom = [&](TObject* Sender) {
        ++undos;
        zoomedInHandler = static_cast<TTestPanel*>(Sender)->Zoomed;
    };
    panel.Invalidates = 0;
    panel.UndoZoom();
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(zoomedInHandler);
    EXPECT_FALSE(panel.Zoomed);
    // UndoZoom asks for exactly one repaint.
    EXPECT_EQ(panel.Invalidates, 1);
}

// The zoom rectangle is drawn on whatever the chart canvas draws on; here a bitmap.
class ZoomRectangle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zoom spans (10,10)-(70,60), so its left edge passes (10,30) and (40,40) lies inside
        // the blue 30 x 30 block drawn on the back colour.
        Bitmap.SetSize(100, 80);
        Bitmap.Canvas()->Brush()->SetColor(Back);
        Bitmap.Canvas()->FillRect(TRect(0, 0, 100, 80));
        Bitmap.Canvas()->Brush()->SetColor(clBlue);
        Bitmap.Canvas()->FillRect(TRect(30, 20, 60, 50));
        Panel.SetColor(Back);
        // The panel's 3D canvas is redirected to the bitmap; TearDown puts it back on PanelCanvas.
        Panel.Canvas->SetCanvas(Bitmap.Canvas());
        Panel.Zoom()->Activate(10, 10);
        Panel.Zoom()->X1 = 70;
        Panel.Zoom()->Y1 = 60;
    }
    void TearDown() override { Panel.Canvas->SetCanvas(Panel.PanelCanvas); }

    // Collects all 100 x 80 pixels row by row, so whole images can be compared before and after.
    std::vector<TColor> Pixels()
    {
        std::vector<TColor> all;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                all.push_back(Bitmap.Canvas()->Pixel(x, y));
        return all;
    }

    // A system colour; ColorToRGB turns it into the value the bitmap pixels actually hold.
    TColor Back = clBtnFace;
    TBitmap Bitmap;
    TTestPanel Panel;
};

TEST_F(ZoomRectangle, SecondDrawingErasesTheFirst)
{
    const std::vector<TColor> before = Pixels();
    Panel.DrawZoomRectangle();
    // The white pen is turned so that it shows on the panel's colour.
    EXPECT_NE(Bitmap.Canvas()->Pixel(10, 30), ColorToRGB(Back));
    EXPECT_NE(Pixels(), before);
    EXPECT_EQ(Bitmap.Canvas()->Pixel(40, 40), clBlue); // a clear brush leaves the inside alone
    // The same rectangle drawn a second time must restore every pixel.
    Panel.DrawZoomRectangle();
    EXPECT_EQ(Pixels(), before);
}

TEST_F(ZoomRectangle, FrameStandsOutOnEveryBackgroundItIsDrawnOn)
{
    // A chart's gradient runs from white to silver whatever the panel's colour; the frame must
    // show plainly on each of its colours.
    for (TColor background : {clWhite, clSilver, TColor(0xE0E0E0), clBtnFace, clBlack, clNavy}) {
        TBitmap picture;
        picture.SetSize(100, 80);
        picture.Canvas()->Brush()->SetColor(background);
        picture.Canvas()->FillRect(TRect(0, 0, 100, 80));
        Panel.Canvas->SetCanvas(picture.Canvas());
        const TColor under = ColorToRGB(background);
        Panel.DrawZoomRectangle();
        const TColor edge = picture.Canvas()->Pixel(10, 30);
        // Sums the absolute differences of the three colour bytes (shifts 0, 8 and 16); needing 3
        // x 96 = 288 means an average gap of 96 per channel between the frame and what lies under
        // it.
        int difference = 0;
        for (int shift : {0, 8, 16})
            difference += std::abs(
                static_cast<int>((edge >> shift) & 0xFF) - static_cast<int>((under >> shift) & 0xFF));
        EXPECT_GE(difference, 3 * 96) << std::hex << under << " drawn as " << edge;
        Panel.DrawZoomRectangle();
        // Even on these colours, the second drawing must bring back the exact background.
        EXPECT_EQ(picture.Canvas()->Pixel(10, 30), under);
        // Points the canvas back at the fixture bitmap before picture is destroyed at the end of
        // the iteration.
        Panel.Canvas->SetCanvas(Bitmap.Canvas());
    }
}

TEST_F(ZoomRectangle, FilledRectangleAlsoErasesItself)
{
    // A solid brush paints the inside too, so (40,40) changes; the second drawing must still
    // restore it.
    Panel.Zoom()->GetBrush()->SetStyle(bsSolid);
    Panel.Zoom()->GetPen()->SetColor(clRed);
    const std::vector<TColor> before = Pixels();
    Panel.DrawZoomRectangle();
    EXPECT_NE(Bitmap.Canvas()->Pixel(40, 40), clBlue);
    Panel.DrawZoomRectangle();
    EXPECT_EQ(Pixels(), before);
}

// --- Background --------------------------------------------------------------------------------

// A picture of W x H: red, with a green block at its top-left 5 x 5 pixels.
std::unique_ptr<TBitmap> Picture(int w, int h)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(w, h);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
    bitmap->Canvas()->Brush()->SetColor(clLime);
    // Lime is drawn after the red fill, so a lime pixel marks where the picture's top-left corner
    // landed and red marks any other part of it.
    bitmap->Canvas()->FillRect(TRect(0, 0, 5, 5));
    return bitmap;
}

// One placement case: picture size, Left and Top for custom mode, where the top-left pixel should
// land, and sample pixels with their colours on a 300 x 200 area.
struct BackImageCase {
    const char* Name;
    TRirBackImageMode Mode;
    int PictureW, PictureH;
    int Left, Top;
    TPoint Corner; // where the picture's top-left pixel lands (-1: outside the area)
    std::vector<std::pair<TPoint, TColor>> Pixels;
};

TEST(PanelBackground, BackPictureIsPlacedByItsMode)
{
    const TColor back = clYellow;
    // Centre: (300-100)/2 = 100 and (200-50)/2 = 75, so the picture covers 100..199 by 75..124 and
    // the pixels just outside show yellow. The larger one lands at (-50,-50), outside the area.
    // Tiling repeats every 100 x 50, putting lime at (100,50) and (200,150). Stretching 30 x 20 to
    // 300 x 200 scales the 5 x 5 lime block by ten.
    const BackImageCase cases[] = {
        {"centre", pbmCenter, 100, 50, 0, 0, {100, 75},
            {{{99, 100}, back}, {{100, 100}, clRed}, {{199, 124}, clRed}, {{200, 125}, back}}},
        // A picture larger than the area is centred around it.
        {"centre larger", pbmCenter, 400, 300, 0, 0, {-50, -50}, {{{0, 0}, clRed}, {{299, 199}, clRed}}},
        {"custom", pbmCustom, 100, 50, 20, 10, {20, 10},
            {{{19, 12}, back}, {{20, 12}, clLime}, {{119, 59}, clRed}, {{120, 59}, back}}},
        {"tile", pbmTile, 100, 50, 0, 0, {0, 0},
            {{{100, 50}, clLime}, {{200, 150}, clLime}, {{299, 199}, clRed}, {{150, 120}, clRed}}},
        {"stretch", pbmStretch, 30, 20, 0, 0, {0, 0}, {{{0, 0}, clLime}, {{299, 199}, clRed}}},
    };
    for (const BackImageCase& c : cases) {
        TTestPanel panel;
        // No bevel and no chart fill, so the only paint on the target is the back colour and the
        // picture.
        panel.SetBevelOuter(bvNone);
        panel.SetColor(back);
        panel.FillChart = false;
        auto picture = Picture(c.PictureW, c.PictureH);
        panel.GetBackImage()->SetBitmap(picture.get());
        panel.GetBackImage()->SetMode(c.Mode);
        panel.GetBackImage()->SetLeft(c.Left);
        panel.GetBackImage()->SetTop(c.Top);
        ASSERT_TRUE(panel.HasBackImage());
        TBitmap target;
        target.SetSize(300, 200);
        panel.NonBufferDraw(target.Canvas(), TRect(0, 0, 300, 200));
        // A negative corner lies outside the target, so it cannot be checked.
        if (c.Corner.X >= 0 && c.Corner.Y >= 0) {
            EXPECT_EQ(target.Canvas()->Pixel(c.Corner.X, c.Corner.Y), clLime) << c.Name;
        }
        for (const auto& [p, color] : c.Pixels)
            EXPECT_EQ(target.Canvas()->Pixel(p.X, p.Y), color) << c.Name << " at " << p.X << "," << p.Y;
    }
}

TEST(PanelBackground, InsidePictureIsLeftToTheChartAndNeedsAGraphic)
{
    TTestPanel panel;
    panel.SetBackImageInside(true);
    EXPECT_TRUE(panel.GetBackImage()->Inside());
    // Inside is stored on the back image at once, but the panel's getters report it, and accept
    // transparency, only once a graphic is loaded.
    EXPECT_FALSE(panel.GetBackImageInside());
    EXPECT_FALSE(panel.GetBackImageTransp());
    panel.SetBackImageTransp(true); // nothing to make transparent

    auto picture = Picture(10, 10);
    panel.GetBackImage()->SetBitmap(picture.get());
    EXPECT_TRUE(panel.GetBackImageInside());
    panel.SetBackImageTransp(true);
    EXPECT_TRUE(panel.GetBackImageTransp());

    // Inside: the panel's background painting leaves it out.
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    panel.FillChart = false;
    TBitmap target;
    target.SetSize(400, 250);
    panel.NonBufferDraw(target.Canvas(), TRect(0, 0, 400, 250));
    // (2,2) would be lime if the picture were painted here; yellow shows that an Inside picture is
    // left to the chart.
    EXPECT_EQ(target.Canvas()->Pixel(2, 2), clYellow);
}

TEST(PanelBackground, GradientAndPictureChangesRepaint)
{
    TTestPanel panel;
    panel.Invalidates = 0;
    panel.GetGradient()->SetVisible(true);
    // Each change to the gradient or the picture mode asks for one repaint, and setting the same
    // mode again asks for none.
    EXPECT_EQ(panel.Invalidates, 1);
    panel.GetBackImage()->SetMode(pbmTile);
    EXPECT_EQ(panel.Invalidates, 2);
    panel.GetBackImage()->SetMode(pbmTile);
    EXPECT_EQ(panel.Invalidates, 2);
    // Setting either one to null empties its field.
    panel.SetGradient(nullptr);
    EXPECT_EQ(panel.GradientField(), nullptr);
    panel.SetBackImage(nullptr);
    EXPECT_EQ(panel.BackImageField(), nullptr);
}

TEST(PanelBackground, ColourNoneLeavesTheAreaAndGradientReplacesTheColour)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.FillChart = false;
    panel.SetColor(clNone);
    // The first argument is the colour the bitmap starts with; clNone paints nothing, so that blue
    // shows in the middle.
    std::unique_ptr<TBitmap> untouched(panel.RirCreateBitmap(clBlue, TRect(0, 0, 400, 250), pfDevice));
    EXPECT_EQ(untouched->Canvas()->Pixel(200, 125), clBlue);

    panel.SetColor(clYellow);
    panel.GetGradient()->SetVisible(true);
    std::unique_ptr<TBitmap> gradient(panel.RirCreateBitmap(clBlue, TRect(0, 0, 400, 250), pfDevice));
    // With a visible gradient the middle is neither the bitmap's blue nor the panel's yellow: the
    // gradient takes the place of the plain colour.
    EXPECT_NE(gradient->Canvas()->Pixel(200, 125), clBlue);
    EXPECT_NE(gradient->Canvas()->Pixel(200, 125), clYellow);
}

TEST(PanelBackground, ShadowTakesItsRoomAndShowsTheColourBehind)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    panel.FillChart = false;
    panel.Shadow()->SetColor(clBlack);
    panel.Shadow()->SetHorizSize(6);
    panel.Shadow()->SetVertSize(4);
    TBitmap target;
    target.SetSize(400, 250);
    panel.NonBufferDraw(target.Canvas(), TRect(0, 0, 400, 250));
    // With a 6-pixel horizontal shadow, column 393 is still the face and column 397 is shadow at
    // row 100; at row 1 the same column shows what is behind the panel, which is yellow here.
    EXPECT_EQ(target.Canvas()->Pixel(100, 100), clYellow);
    EXPECT_NE(target.Canvas()->Pixel(397, 100), clYellow); // the shadow at the right
    EXPECT_EQ(target.Canvas()->Pixel(397, 1), clYellow); // behind the panel (no parent: its colour)
    EXPECT_EQ(target.Canvas()->Pixel(393, 100), clYellow);
}

// --- Streaming ---------------------------------------------------------------------------------

TEST(PanelStream, PrintMarginsAreWrittenOnlyWhenNotAllFifteen)
{
    // Registration lets the streaming system resolve the TTestPanel class named in the text.
    RegisterClass(TTestPanel::StaticClass());
    TTestPanel panel;
    // Pos returns 0 when the text is missing, so default margins of 15 on every side are not
    // written.
    EXPECT_EQ(ComponentToText(&panel).Pos("PrintMargins"), 0);

    // One side away from 15 is enough to write the margins, and reading them back gives the same
    // rectangle.
    panel.PrintMargins = TRect(10, 15, 15, 15);
    const AnsiString text = ComponentToText(&panel);
    EXPECT_GT(text.Pos("PrintMargins"), 0);
    TTestPanel read;
    TextToComponent(text, &read);
    EXPECT_EQ(read.PrintMargins, TRect(10, 15, 15, 15));
}

TEST(PanelStream, OlderZoomPropertiesAreReadIntoTheZoom)
{
    RegisterClass(TTestPanel::StaticClass());
    TTestPanel panel;
    // The older form keeps the zoom settings on the panel itself and writes PrintMargins as a list
    // of four; reading moves them into the zoom.
    TextToComponent("object TestPanel: TTestPanel\n  AllowZoom = False\n  AnimatedZoom = True\n"
                    "  AnimatedZoomSteps = 4\n  PrintMargins = (\n    1\n    2\n    3\n    4)\nend\n",
        &panel);
    EXPECT_FALSE(panel.Zoom()->Allow());
    EXPECT_TRUE(panel.Zoom()->Animated());
    EXPECT_EQ(panel.Zoom()->AnimatedSteps(), 4);
    EXPECT_EQ(panel.PrintMargins, TRect(1, 2, 3, 4));
    // Written again, the panel no longer emits the older property names.
    const AnsiString text = ComponentToText(&panel);
    EXPECT_EQ(text.Pos("AllowZoom"), 0);
    EXPECT_EQ(text.Pos("AnimatedZoom"), 0);

    TTestPanel wrong;
    // A string where an integer is expected raises EReadError rather than being skipped.
    EXPECT_THROW(TextToComponent("object TestPanel: TTestPanel\n  AnimatedZoomSteps = 'many'\nend\n", &wrong),
        EReadError);
}

TEST(PanelStream, AssignCopiesBackgroundPanningAndZoom)
{
    TTestPanel source;
    source.SetAllowPanning(pmVertical);
    source.Zoom()->SetDirection(tzdHorizontal);
    source.GetGradient()->SetVisible(true);
    auto picture = Picture(10, 10);
    source.GetBackImage()->SetBitmap(picture.get());
    source.GetBackImage()->SetMode(pbmCenter);
    source.SetMargin(0, 9);

    TTestPanel target;
    target.Assign(&source);
    EXPECT_EQ(target.AllowPanning(), pmVertical);
    EXPECT_EQ(target.Zoom()->Direction(), tzdHorizontal);
    ASSERT_NE(target.GradientField(), nullptr);
    EXPECT_TRUE(target.GradientField()->Visible());
    ASSERT_TRUE(target.HasBackImage());
    EXPECT_EQ(target.BackImageField()->Mode(), pbmCenter);
    EXPECT_EQ(target.BackImageField()->Width(), 10);
    EXPECT_EQ(target.MarginLeft(), 9);

    // A source without them frees the target's own.
    TTestPanel plain;
    // Assigning from a panel that never created a gradient or back image frees the target's own.
    target.Assign(&plain);
    EXPECT_EQ(target.GradientField(), nullptr);
    EXPECT_EQ(target.BackImageField(), nullptr);
}

} // namespace
