/*
 * Exercises the chart panel through a TTestPanel fixture that records what its drawing saw: the
 * bounds, the chart rectangle, whether it drew through the buffer, and how many invalidations and
 * draws happened. Most tests build a fresh panel, change settings, draw into an off-screen bitmap
 * through DrawToBitmap or Draw, and compare the recorded values with numbers worked from the 400 x
 * 250 default size and the default 3, 4, 3, 4 percent margins. The PanelOnForm tests put the panel
 * on a shown form, so painting, resizing and region shaping run through the message loop. The
 * clipping test changes global switches and restores them before it ends.
 */
#include "PanelFixture.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/Streaming.h"

#include <gtest/gtest.h>

#include <memory>

KELVANOR_CLASS_IMPL(TTestPanel)

namespace {

// Draws the panel into a bitmap of its size through the ordinary pipeline, unbuffered.
std::unique_ptr<TBitmap> DrawToBitmap(TTestPanel& panel, const TRect& r)
{
    // The bitmap is sized to the rectangle's right and bottom edges, so an offset rectangle such
    // as 100,50,300,150 still fits inside a 300 x 150 bitmap.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(r.Right, r.Bottom);
    // NonBufferDraw draws straight onto the given canvas, so the recorded chart rectangle is in
    // the caller's coordinates rather than moved to a buffer corner.
    panel.NonBufferDraw(bitmap->Canvas(), r);
    return bitmap;
}

// --- Chart rectangle ----------------------------------------------------------------------------

TEST(PanelChartRect, FollowsMarginsBevelsBorderAndUnits)
{
    // One row per configuration: Bounds is where the panel draws, and Expected is the chart
    // rectangle it must record.
    struct Case {
        const char* Name;
        TBevelCut Outer;
        TBevelCut Inner;
        int BevelWidth;
        int BorderWidth;
        int BorderPen; // 0: border pen hidden
        TRirUnits Units;
        TRect Bounds;
        TRect Expected;
    };
    // Worked numbers for the first row: 3% of 400 is 12 and 4% of 250 is 10, giving 12,10,388,240.
    // A one-pixel raised bevel shrinks the area to 398 x 248 starting at 1,1, so the margins land
    // at 13 and 11. Pixel margins are taken as they stand: 3,4,397,246. The offset area is 200 x
    // 100, so its margins are 6 and 4 pixels from its own edges.
    const Case cases[] = {
        {"percent, no bevels", bvNone, bvNone, 1, 0, 0, muPercent, {0, 0, 400, 250}, {12, 10, 388, 240}},
        {"percent, raised bevel", bvRaised, bvNone, 1, 0, 0, muPercent, {0, 0, 400, 250}, {13, 11, 387, 239}},
        {"pixels, no bevels", bvNone, bvNone, 1, 0, 0, muPixels, {0, 0, 400, 250}, {3, 4, 397, 246}},
        // Each bevel takes its width, then the border width, then the visible border pen.
        {"everything", bvRaised, bvLowered, 2, 3, 2, muPercent, {0, 0, 400, 250}, {21, 19, 379, 231}},
        // Percent of the drawn area, placed where that area is.
        {"offset area", bvNone, bvNone, 1, 0, 0, muPercent, {100, 50, 300, 150}, {106, 54, 294, 146}},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        panel.SetBevelOuter(c.Outer);
        panel.SetBevelInner(c.Inner);
        panel.SetBevelWidth(c.BevelWidth);
        panel.SetBorderWidth(c.BorderWidth);
        // A border pen is made visible only for a positive width; otherwise it stays hidden, as by
        // default, and the row tests bevels and border width alone.
        if (c.BorderPen > 0) {
            panel.Border()->SetVisible(true);
            panel.Border()->SetWidth(c.BorderPen);
        }
        panel.SetMarginUnits(c.Units);
        // The returned bitmap is discarded; only the values the panel recorded while drawing are
        // checked.
        DrawToBitmap(panel, c.Bounds);
        // The panel must record exactly the bounds it was given, offset areas included.
        EXPECT_EQ(panel.SeenBounds, c.Bounds) << c.Name;
        EXPECT_EQ(panel.SeenChartRect, c.Expected)
            << c.Name << ": " << RectText(panel.SeenChartRect) << " expected " << RectText(c.Expected);
    }
}

TEST(PanelChartRect, BufferedDrawingWorksInTheBufferFromItsCorner)
{
    TTestPanel panel;
    // Without the default raised bevel, the margins are taken from the full 400 x 250, as in the
    // first row of the previous test.
    panel.SetBevelOuter(bvNone);
    TBitmap target;
    target.SetSize(400, 250);
    // Draw takes the buffered path because buffered display is on by default.
    panel.Draw(target.Canvas(), TRect(0, 0, 400, 250));
    EXPECT_TRUE(panel.SeenBuffered);
    EXPECT_EQ(panel.SeenChartRect, TRect(12, 10, 388, 240));
    // The derived sizes follow the rectangle: 388 - 12 = 376 and 240 - 10 = 230, and the centres
    // are the midpoints 200 and 125.
    EXPECT_EQ(panel.ChartRectWidth, 376);
    EXPECT_EQ(panel.ChartRectHeight, 230);
    EXPECT_EQ(panel.ChartRectCenterX, 200);
    EXPECT_EQ(panel.ChartRectCenterY, 125);
    // The buffer reached the target: the chart rectangle is red there, the margin is not.
    EXPECT_EQ(target.Canvas()->Pixel(200, 125), clRed);
    // Pixel 5,5 lies inside the left and top margins (under 12 and 10), so it keeps the
    // background.
    EXPECT_NE(target.Canvas()->Pixel(5, 5), clRed);
}

TEST(PanelChartRect, IsNeverEmptyNorOutsideTheDrawnArea)
{
    // Worked rows: left and right margins of 250 put the right edge at 150, left of 250, so it
    // becomes left + 1 = 251. When right lands exactly on left at 200, the width 400 is added
    // instead, giving 600. The same rules on the vertical axis give 201 and 125 + 250 = 375.
    // Negative margins are clamped to the area's 0 edges.
    struct Case {
        const char* Name;
        int Margins[4];
        TRect Expected;
    };
    // A 400 x 250 panel, margins in pixels, no bevels.
    const Case cases[] = {
        {"right left of left: one pixel wide", {250, 4, 250, 4}, {250, 4, 251, 246}},
        {"right on left: the panel's width", {200, 4, 200, 4}, {200, 4, 600, 246}},
        {"bottom above top: one pixel high", {3, 200, 3, 200}, {3, 200, 397, 201}},
        {"bottom on top: the panel's height", {3, 125, 3, 125}, {3, 125, 397, 375}},
        {"negative margins stop at the area", {-10, -20, 3, 4}, {0, 0, 397, 246}},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        panel.SetBevelOuter(bvNone);
        panel.SetMarginUnits(muPixels);
        // Margins are indexed left, top, right, bottom, the same order as the Margins array.
        for (int i = 0; i < 4; ++i)
            panel.SetMargin(i, c.Margins[i]);
        DrawToBitmap(panel, TRect(0, 0, 400, 250));
        EXPECT_EQ(panel.SeenChartRect, c.Expected) << c.Name << ": " << RectText(panel.SeenChartRect);
        // The derived width and height must agree with the clamped rectangle, for example 1 for
        // the first row and 400 for the second.
        EXPECT_EQ(panel.ChartRectWidth, c.Expected.Width()) << c.Name;
        EXPECT_EQ(panel.ChartRectHeight, c.Expected.Height()) << c.Name;
    }
}

// --- Construction, setters, repaint ------------------------------------------------------------

TEST(PanelBasics, NewPanelHasTheChartDefaults)
{
    // The defaults checked here are the base of the worked numbers in the other tests: 400 x 250,
    // and margins 3, 4, 3, 4 in percent.
    TTestPanel panel;
    EXPECT_EQ(panel.Width(), 400);
    EXPECT_EQ(panel.Height(), 250);
    EXPECT_TRUE(panel.AutoRepaint);
    EXPECT_TRUE(panel.View3D());
    EXPECT_TRUE(panel.ZOrderEnabled);
    EXPECT_EQ(panel.MarginLeft(), 3);
    EXPECT_EQ(panel.MarginTop(), 4);
    EXPECT_EQ(panel.MarginRight(), 3);
    EXPECT_EQ(panel.MarginBottom(), 4);
    EXPECT_EQ(panel.MarginUnits(), muPercent);
    EXPECT_EQ(panel.PrintMargins, TRect(15, 15, 15, 15));
    EXPECT_TRUE(panel.PrintProportional());
    EXPECT_EQ(panel.PrintShrinkPercent, 0);
    EXPECT_FALSE(panel.Border()->Visible());
    EXPECT_EQ(panel.Border()->EndStyle(), esFlat);
    EXPECT_EQ(panel.GetBorderStyle(), bsNone);
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.Color(), clBtnFace);
    EXPECT_TRUE(panel.BufferedDisplay());
    EXPECT_FALSE(panel.Monochrome());
    // The panel draws through a 3-D canvas wrapper whose underlying canvas is the panel's own
    // surface.
    EXPECT_NE(dynamic_cast<TRirCanvas3D*>(panel.Canvas), nullptr);
    EXPECT_EQ(panel.Canvas->Canvas, panel.PanelCanvas);
    EXPECT_EQ(panel.GetRectangle(), TRect(0, 0, 400, 250));
}

TEST(PanelBasics, TypedSettersInvalidateOnlyOnAChange)
{
    TTestPanel panel;
    // Each typed setter takes the field by reference, writes the new value, and counts an
    // invalidation only when the value differs.
    int i = 5;
    bool b = true;
    double d = 1.5;
    TColor c = clRed;
    AnsiString s = "abc";
    struct Step {
        const char* Name;
        std::function<void()> Set;
        int Invalidates;
    };
    // The string row builds "abc" as a separate object, so equality is judged by text rather than
    // by which string is passed.
    const Step steps[] = {
        {"same int", [&] { panel.SetIntegerProperty(i, 5); }, 0},
        {"new int", [&] { panel.SetIntegerProperty(i, 6); }, 1},
        {"same bool", [&] { panel.SetBooleanProperty(b, true); }, 0},
        {"new bool", [&] { panel.SetBooleanProperty(b, false); }, 1},
        {"same double", [&] { panel.SetDoubleProperty(d, 1.5); }, 0},
        {"new double", [&] { panel.SetDoubleProperty(d, 1.25); }, 1},
        {"same colour", [&] { panel.SetColorProperty(c, clRed); }, 0},
        {"new colour", [&] { panel.SetColorProperty(c, clBlue); }, 1},
        {"same text in another string", [&] { panel.SetStringProperty(s, AnsiString("ab") + "c"); }, 0},
        {"new text", [&] { panel.SetStringProperty(s, "abd"); }, 1},
        {"same margin", [&] { panel.SetMargin(0, 3); }, 0},
        {"new margin", [&] { panel.SetMargin(2, 7); }, 1},
    };
    for (const Step& step : steps) {
        // The counter is reset for each step, so every row's expected count is 0 or 1 on its own.
        panel.Invalidates = 0;
        step.Set();
        EXPECT_EQ(panel.Invalidates, step.Invalidates) << step.Name;
    }
    // The fields hold the last value written: the "same" steps changed nothing, and the "new"
    // steps stuck.
    EXPECT_EQ(i, 6);
    EXPECT_FALSE(b);
    EXPECT_EQ(d, 1.25);
    EXPECT_EQ(c, clBlue);
    EXPECT_EQ(s, "abd");
    EXPECT_EQ(panel.MarginRight(), 7);
}

TEST(PanelBasics, InvalidateMarksThePictureStaleOnlyWithAutoRepaint)
{
    TTestPanel panel;
    TBitmap target;
    target.SetSize(400, 250);
    panel.Draw(target.Canvas(), TRect(0, 0, 400, 250));
    // Drawing clears the stale flag, so the checks below start from a fresh picture.
    ASSERT_FALSE(panel.CanvasDirty());

    // With AutoRepaint off, the margin still changes, but the picture is not marked stale.
    panel.AutoRepaint = false;
    panel.SetMargin(0, 10);
    EXPECT_FALSE(panel.CanvasDirty());
    EXPECT_EQ(panel.MarginLeft(), 10);

    panel.AutoRepaint = true;
    panel.SetMargin(0, 11);
    EXPECT_TRUE(panel.CanvasDirty());

    // Changes of the parts (pens, shadow, 3-D options) reach the panel too.
    panel.Draw(target.Canvas(), TRect(0, 0, 400, 250));
    ASSERT_FALSE(panel.CanvasDirty());
    // A pen owned by the panel passes its change on to the panel, marking the picture stale.
    panel.Border()->SetColor(clRed);
    EXPECT_TRUE(panel.CanvasDirty());
    panel.Draw(target.Canvas(), TRect(0, 0, 400, 250));
    panel.View3DOptions()->SetElevation(300);
    EXPECT_TRUE(panel.CanvasDirty());
    panel.Draw(target.Canvas(), TRect(0, 0, 400, 250));
    panel.SetBevelWidth(2);
    EXPECT_TRUE(panel.CanvasDirty());
}

TEST(PanelBasics, AssignCopiesThePanelSettingsAndRefusesOtherSources)
{
    TTestPanel source;
    source.SetMargin(1, 9);
    source.SetMarginUnits(muPixels);
    source.PrintMargins = TRect(1, 2, 3, 4);
    source.SetPrintProportional(false);
    source.PrintShrinkPercent = -20;
    source.Border()->SetVisible(true);
    source.Border()->SetWidth(3);
    source.Shadow()->SetHorizSize(4);
    source.SetView3D(false);
    source.View3DOptions()->SetRotation(10);
    source.SetColor(clYellow);
    source.SetMonochrome(true);
    source.SetBufferedDisplay(false);

    TTestPanel target;
    // Assign takes margins, print settings, pens, shadow, 3-D options, colour and display flags
    // from another panel.
    target.Assign(&source);
    EXPECT_EQ(target.MarginTop(), 9);
    EXPECT_EQ(target.MarginUnits(), muPixels);
    EXPECT_EQ(target.PrintMargins, TRect(1, 2, 3, 4));
    EXPECT_FALSE(target.PrintProportional());
    EXPECT_EQ(target.PrintShrinkPercent, -20);
    EXPECT_TRUE(target.Border()->Visible());
    EXPECT_EQ(target.Border()->Width(), 3);
    EXPECT_EQ(target.Shadow()->HorizSize(), 4);
    EXPECT_FALSE(target.View3D());
    EXPECT_EQ(target.View3DOptions()->Rotation(), 10);
    EXPECT_EQ(target.Color(), clYellow);
    EXPECT_TRUE(target.Monochrome());
    EXPECT_FALSE(target.BufferedDisplay());

    TBitmap bitmap;
    // A source that is not a panel is refused with EConvertError rather than ignored.
    EXPECT_THROW(target.Assign(&bitmap), EConvertError);
}

TEST(PanelBasics, ReplacedCanvasTakesTheOldSettings)
{
    TTestPanel panel;
    panel.SetMonochrome(true);
    // Passing null still leaves the panel with a canvas, as the next line checks.
    panel.SetInternalCanvas(nullptr);
    ASSERT_NE(panel.Canvas, nullptr);
    auto* fresh = new TRirCanvas3D;
    // The new canvas is given the monochrome setting and the panel surface that were in use before
    // the swap.
    panel.SetInternalCanvas(fresh);
    EXPECT_EQ(panel.Canvas, fresh);
    EXPECT_TRUE(fresh->GetMonochrome());
    EXPECT_EQ(fresh->Canvas, panel.PanelCanvas);
}

TEST(PanelBasics, BrushOfAHatchInTheBackColourStaysVisible)
{
    struct Case {
        TBrushStyle Style;
        TColor Color;
        TColor Back;
        TColor Expected;
    };
    // A hatch drawn in the back colour would not show, so the brush colour flips: white on white
    // becomes black, black on black becomes white, and green on green becomes black. A solid
    // brush, or a hatch colour that differs from the back, is kept.
    const Case cases[] = {
        {bsSolid, clWhite, clWhite, clWhite},
        {bsCross, clBlue, clWhite, clBlue},
        {bsCross, clWhite, clWhite, clBlack},
        {bsCross, clBlack, clBlack, clWhite},
        {bsDiagCross, clGreen, clGreen, clBlack},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        TChartBrush brush;
        brush.SetStyle(c.Style);
        panel.SetBrushCanvas(c.Color, &brush, c.Back);
        EXPECT_EQ(panel.Canvas->Brush->Color(), c.Expected) << c.Style << " " << c.Color;
    }
}

TEST(PanelBasics, ClippingFollowsTheTargetAndTheSwitches)
{
    TTestPanel panel;
    struct Case {
        bool Printing;
        bool Metafiling;
        bool ClipPrinting;
        bool ClipMetafiling;
        bool Expected;
    };
    // Screen drawing always clips. Printing alone follows RirClipWhenPrinting, and a metafile
    // alone follows RirClipWhenMetafiling.
    const Case cases[] = {
        {false, false, false, false, true},
        {true, false, true, true, true},
        {true, false, false, true, false},
        {false, true, true, true, true},
        {false, true, true, false, false},
        // A print draws through the metafile path: either switch allows it.
        {true, true, false, true, true},
        {true, true, false, false, false},
    };
    // The switches are globals shared by every panel, so they are saved here and put back after
    // the loop for the tests that follow.
    const bool savedPrinting = RirClipWhenPrinting, savedMetafiling = RirClipWhenMetafiling;
    for (const Case& c : cases) {
        panel.Printing = c.Printing;
        panel.Canvas->DrawingToMetafile = c.Metafiling;
        RirClipWhenPrinting = c.ClipPrinting;
        RirClipWhenMetafiling = c.ClipMetafiling;
        EXPECT_EQ(panel.CanClip(), c.Expected)
            << c.Printing << c.Metafiling << c.ClipPrinting << c.ClipMetafiling;
    }
    RirClipWhenPrinting = savedPrinting;
    RirClipWhenMetafiling = savedMetafiling;
    // The panel's own flags are reset too, leaving it drawing to screen again.
    panel.Printing = false;
    panel.Canvas->DrawingToMetafile = false;
}

// --- Listeners and mouse -----------------------------------------------------------------------

TEST(PanelListeners, View3DBroadcastsOnlyAChange)
{
    TTestPanel panel;
    TRecordingListener listener;
    panel.Listeners->Add(&listener);
    // The panel starts in 3-D, so setting true is no change and sends nothing.
    panel.SetView3D(true);
    EXPECT_EQ(listener.View3DEvents, 0);
    panel.SetView3D(false);
    EXPECT_EQ(listener.View3DEvents, 1);
    ASSERT_EQ(listener.Senders.size(), 1u);
    EXPECT_EQ(listener.Senders[0], &panel);
    // Once removed, the listener hears nothing more, so its count stays at 1.
    panel.RemoveListener(&listener);
    panel.SetView3D(true);
    EXPECT_EQ(listener.View3DEvents, 1);
}

TEST(PanelListeners, ACancelledMouseEventReachesNoLaterListener)
{
    TTestPanel panel;
    TRecordingListener first, second;
    // The first listener sets the panel's cancel flag, which stops the press before it reaches the
    // second listener.
    first.CancelMouse = true;
    panel.Listeners->Add(&first);
    panel.Listeners->Add(&second);

    panel.MouseDown(mbLeft, TShiftState(), 10, 20);
    EXPECT_EQ(first.Kinds.size(), 1u);
    EXPECT_TRUE(second.Kinds.empty());
    EXPECT_TRUE(panel.MouseCancelled);
    EXPECT_EQ(first.LastX, 10);
    EXPECT_EQ(first.LastY, 20);

    // Other events reach everyone even while the flag is set.
    panel.SetView3D(false);
    EXPECT_EQ(first.View3DEvents, 1);
    EXPECT_EQ(second.View3DEvents, 1);

    // A new press starts uncancelled: a listener that leaves it alone lets it through.
    first.CancelMouse = false;
    // The second listener now gets its first event, the press at 1,2.
    panel.MouseDown(mbLeft, TShiftState(), 1, 2);
    EXPECT_FALSE(panel.MouseCancelled);
    ASSERT_EQ(second.Kinds.size(), 1u);
    EXPECT_EQ(second.Kinds[0], meDown);
}

TEST(PanelListeners, MouseHandlersRunBeforeTheListeners)
{
    TTestPanel panel;
    TRecordingListener listener;
    panel.Listeners->Add(&listener);
    std::vector<std::string> order;
    // The handler checks that no listener has seen the press yet, so handlers run ahead of
    // listeners.
    panel.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        order.push_back("handler down");
        EXPECT_TRUE(listener.Kinds.empty());
    };
    panel.OnMouseMove = [&](TObject*, TShiftState, int, int) { order.push_back("handler move"); };
    panel.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { order.push_back("handler up"); };
    panel.MouseDown(mbRight, TShiftState(), 5, 6);
    panel.MouseMove(TShiftState() << ssRight, 7, 8);
    panel.MouseUp(mbRight, TShiftState(), 9, 10);
    EXPECT_EQ(order, (std::vector<std::string> {"handler down", "handler move", "handler up"}));
    EXPECT_EQ(listener.Kinds, (std::vector<TRirMouseEventKind> {meDown, meMove, meUp}));
    // LastX holds the coordinate of the latest event, the release at 9.
    EXPECT_EQ(listener.LastX, 9);
}

TEST(PanelListeners, DoubleClickTakenByAHandlerIsAbortedSilently)
{
    TTestPanel panel;
    int clicks = 0;
    panel.OnDblClick = [&](TObject*) { ++clicks; };
    EXPECT_NO_THROW(panel.DblClick());
    // A handler that sets MouseCancelled makes DblClick end with EAbort after the handler has run,
    // so both calls count a click.
    panel.OnDblClick = [&](TObject* sender) {
        ++clicks;
        static_cast<TTestPanel*>(sender)->MouseCancelled = true;
    };
    EXPECT_THROW(panel.DblClick(), EAbort);
    EXPECT_EQ(clicks, 2);
}

TEST(PanelListeners, LeavingRestoresTheCursorAndStopsPanning)
{
    TTestPanel panel;
    // SavedCursor holds the cursor to return to, and leaving the panel puts it back.
    panel.SavedCursor = crCross;
    panel.SetCursor(crHandPoint);
    panel.PanningState->Activate(3, 4);
    panel.MouseLeave();
    EXPECT_EQ(panel.Cursor(), crCross);
    EXPECT_FALSE(panel.PanningState->Active);
}

TEST(PanelListeners, ListHoldsEachListenerOnce)
{
    TRirEventListeners list;
    TRecordingListener a, b, c;
    // Add returns the listener's index; adding one already held returns its existing index and
    // leaves the count at 2.
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Count(), 2);
    // Removing an unknown listener reports -1 and changes nothing; removing a held one returns the
    // index it had.
    EXPECT_EQ(list.Remove(&c), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Remove(&a), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), &b);
}

// --- Window: paint, back buffer, region ----------------------------------------------------------

class PanelOnForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 500 x 350 form leaves room for the panel's default 400 x 250.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 500, 350);
        // Panel is a raw pointer given the form at construction; TearDown only resets the form,
        // and nothing here deletes the panel on its own.
        Panel = new TTestPanel(Form.get());
        Panel->SetParent(Form.get());
        // Without the bevel, the chart rectangle is 12,10,388,240, so the red centre at 200,125
        // matches the buffered test.
        Panel->SetBevelOuter(bvNone);
        Form->Show();
        // Pumping messages lets the first paint happen before any test reads the draw counter.
        Application->ProcessMessages();
    }
    void TearDown() override { Form.reset(); }

    // Reads the control's own surface, where paints end up, not any off-screen buffer.
    TColor Surface(int x, int y) { return Panel->PanelCanvas->Pixel(x, y); }

    std::unique_ptr<TForm> Form;
    TTestPanel* Panel = nullptr;
};

TEST_F(PanelOnForm, PaintDrawsOnceAndKeepsWhatWasDrawnBetweenPaints)
{
    Panel->Update();
    // The draw count after the first paint is the baseline that later steps compare against.
    const int draws = Panel->Draws;
    ASSERT_GE(draws, 1);
    EXPECT_EQ(Surface(200, 125), clRed);

    // Drawing outside a paint goes onto the control's surface and survives the next paint.
    Panel->Canvas->Brush->SetStyle(bsSolid);
    Panel->Canvas->Brush->SetColor(clBlue);
    Panel->Canvas->FillRect(TRect(100, 100, 120, 120));
    EXPECT_EQ(Surface(110, 110), clBlue);
    // The next paint does not draw the chart again, so the blue square drawn outside a paint is
    // still there.
    Panel->Update();
    EXPECT_EQ(Panel->Draws, draws);
    EXPECT_EQ(Surface(110, 110), clBlue);

    // With AutoRepaint off a change draws nothing: what is there stays.
    Panel->AutoRepaint = false;
    Panel->SetMargin(0, 20);
    Panel->Update();
    EXPECT_EQ(Panel->Draws, draws);
    EXPECT_EQ(Surface(110, 110), clBlue);

    // A change with AutoRepaint draws the chart again.
    Panel->AutoRepaint = true;
    Panel->Repaint();
    EXPECT_EQ(Panel->Draws, draws + 1);
    EXPECT_EQ(Surface(110, 110), clRed);
}

TEST_F(PanelOnForm, NothingIsDrawnWhilePrinting)
{
    Panel->Update();
    const int draws = Panel->Draws;
    // While Printing is set, a repaint leaves the draw count unchanged; once it is cleared, the
    // next repaint draws.
    Panel->Printing = true;
    Panel->Repaint();
    EXPECT_EQ(Panel->Draws, draws);
    Panel->Printing = false;
    Panel->Repaint();
    EXPECT_EQ(Panel->Draws, draws + 1);
}

TEST_F(PanelOnForm, ANewSizeIsANewDrawing)
{
    Panel->Update();
    const int draws = Panel->Draws;
    // A new size makes the next paint draw again, and the recorded bounds and rectangle follow it
    // at 300 x 200.
    Panel->SetBounds(0, 0, 300, 200);
    Panel->Update();
    EXPECT_EQ(Panel->Draws, draws + 1);
    EXPECT_EQ(Panel->SeenBounds, TRect(0, 0, 300, 200));
    EXPECT_EQ(Panel->GetRectangle(), TRect(0, 0, 300, 200));
}

TEST_F(PanelOnForm, RoundedBorderShapesTheWindowOnlyWithAParent)
{
    // A panel without a parent keeps the rounding value but reports a window region of 0.
    TTestPanel loose;
    loose.SetBorderRound(10);
    EXPECT_EQ(loose.BorderRound(), 10);
    EXPECT_EQ(loose.RoundRegion(), 0);
    loose.SetParent(Form.get());
    loose.SetBounds(0, 0, 200, 100);
    // Once the panel is parented and sized, the region follows the rounding, and a rounding of 0
    // removes it.
    EXPECT_EQ(loose.RoundRegion(), 10);
    loose.SetBorderRound(0);
    EXPECT_EQ(loose.RoundRegion(), 0);
    // The stack panel is detached from the form before it goes out of scope, while the form is
    // still alive.
    loose.SetParent(nullptr);

    Panel->SetBorderRound(12);
    EXPECT_EQ(Panel->RoundRegion(), 12);
}

// --- Streaming ---------------------------------------------------------------------------------

TEST(PanelStream, OlderBorderStyleIsReadIntoTheBorderPen)
{
    // The text reader looks classes up by name, so the class is registered first.
    RegisterClass(TTestPanel::StaticClass());
    struct Case {
        const char* Value;
        bool Visible;
    };
    const Case cases[] = {{"bsSingle", true}, {"bsNone", false}};
    for (const Case& c : cases) {
        TTestPanel panel;
        // The pen starts opposite to the expected value, so the read has to change it.
        panel.Border()->SetVisible(!c.Visible);
        TextToComponent(
            AnsiString("object TestPanel: TTestPanel\n  BorderStyle = ") + c.Value + "\nend\n", &panel);
        EXPECT_EQ(panel.Border()->Visible(), c.Visible) << c.Value;
        EXPECT_EQ(panel.GetBorderStyle(), c.Visible ? bsSingle : bsNone);
    }
    // Never written back.
    TTestPanel panel;
    panel.Border()->SetVisible(true);
    // Pos returns 0 when the text does not contain the name, so the written form has no
    // BorderStyle entry even with a visible pen.
    EXPECT_EQ(ComponentToText(&panel).Pos("BorderStyle"), 0);
}

// --- Bevels ------------------------------------------------------------------------------------

TEST(PanelBevels, BorderPenAndBevelsTakeTheirRoomFromTheRectangle)
{
    // Each row draws only the frame and bevels into r and checks how far they moved its edges
    // inward.
    struct Case {
        const char* Name;
        int PenWidth; // 0: hidden
        bool SmallDots;
        int Round;
        TBevelCut Outer;
        bool Printing;
        TRect Expected;
    };
    // Worked rows: a one-pixel pen or a raised bevel takes 1 from each side. A three-pixel pen
    // moves left and top in by 2 but right and bottom by only 1, giving 2,2,399,249. Small dots
    // count as one pixel whatever the width. With rounding, the one-pixel pen leaves left and top
    // at 0 and takes only the right and bottom pixel.
    const Case cases[] = {
        {"nothing", 0, false, 0, bvNone, false, {0, 0, 400, 250}},
        {"raised bevel", 0, false, 0, bvRaised, false, {1, 1, 399, 249}},
        {"one-pixel pen", 1, false, 0, bvNone, false, {1, 1, 399, 249}},
        // Wide pens are centred on the frame: it moves in by half the width first.
        {"three-pixel pen", 3, false, 0, bvNone, false, {2, 2, 399, 249}},
        {"five-pixel pen and bevel", 5, false, 0, bvRaised, false, {6, 6, 394, 244}},
        {"small dots", 3, true, 0, bvNone, false, {1, 1, 399, 249}},
        {"rounded one-pixel pen", 1, false, 8, bvNone, false, {0, 0, 399, 249}},
        // Bevels are left out of a print.
        {"printing", 1, false, 0, bvRaised, true, {1, 1, 399, 249}},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        TBitmap bitmap;
        bitmap.SetSize(400, 250);
        // Drawing goes to a scratch bitmap, and the panel's surface is put back at the end of each
        // pass.
        panel.Canvas->SetCanvas(bitmap.Canvas());
        if (c.PenWidth > 0) {
            panel.Border()->SetVisible(true);
            panel.Border()->SetWidth(c.PenWidth);
            panel.Border()->SetSmallDots(c.SmallDots);
        }
        // AutoRepaint is off, so the setters below mark nothing stale during the measurement.
        panel.AutoRepaint = false;
        panel.SetBorderRound(c.Round);
        panel.SetBevelOuter(c.Outer);
        panel.Printing = c.Printing;
        TRect r(0, 0, 400, 250);
        panel.DrawPanelBevels(r);
        // Printing is cleared right after the call, so the panel is not left in print mode for the
        // next row.
        panel.Printing = false;
        EXPECT_EQ(r, c.Expected) << c.Name << ": " << RectText(r);
        panel.Canvas->SetCanvas(panel.PanelCanvas);
    }
}

} // namespace
