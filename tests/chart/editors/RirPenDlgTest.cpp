/*
 * Tests the pen dialog that EditChartPen opens, and the TButtonPen that opens it. Each dialog test
 * resets the chart title's frame pen through Pen(), then lets a ModalScript callback drive the
 * dialog's controls and end it with OK, Cancel or the close box. PenChanges holds one action per
 * control, so the OK and Cancel tests cover every control against the same starting values. The
 * tests also check that the chart is invalidated at once, how the style list treats small dots and
 * systems without wide styled lines, that owner-drawn style rows stay visible, and how the button
 * draws its sample line.
 */
#include "EditorsFixture.h"

#include <string>
#include <vector>

namespace {

class PenDialog : public EditorsTest {
protected:
    // The title frame of the chart, set to values that every control of the dialog can change.
    TChartPen* Pen()
    {
        // Every call returns the same frame pen, reset to known values, so each loop pass starts
        // from the same state.
        TChartPen* pen = chart->Title()->Frame();
        pen->SetColor(clBlue);
        pen->SetStyle(psDash);
        pen->SetWidth(2);
        pen->SetVisible(true);
        pen->SetSmallDots(false);
        pen->SetEndStyle(esSquare);
        // Pending invalidations are drained, so later counts include only what the dialog causes.
        TakeInvalidations();
        return pen;
    }
    // Checks the same six values that Pen() sets.
    static void ExpectAsSetUp(TChartPen* pen)
    {
        EXPECT_EQ(pen->Color(), clBlue);
        EXPECT_EQ(pen->Style(), psDash);
        EXPECT_EQ(pen->Width(), 2);
        EXPECT_TRUE(pen->Visible());
        EXPECT_FALSE(pen->SmallDots());
        EXPECT_EQ(pen->EndStyle(), esSquare);
    }
    // Choose calls OnChange itself after setting ItemIndex, so the dialog reacts as it would to a
    // pick made by the user.
    static void Choose(TComboBox* combo, int row)
    {
        combo->SetItemIndex(row);
        combo->OnChange(combo);
    }
};

struct PenChange {
    const char* Name;
    std::function<void(TPenDialog*)> Apply;
};

// Each entry moves exactly one attribute away from Pen()'s values. BColor gets its colour from
// ColorAnswers, the width steps from 2 to 3, Visible is toggled off, row 5 is "Small Dots", and
// the end style becomes esFlat.
const std::vector<PenChange>& PenChanges()
{
    static const std::vector<PenChange> changes = {
        {"colour", [](TPenDialog* d) { d->BColor->Click(); }},
        {"style", [](TPenDialog* d) { d->CBStyle->SetItemIndex(psDot), d->CBStyle->OnChange(d->CBStyle); }},
        {"width", [](TPenDialog* d) { d->UDWidth->StepButton(btNext); }},
        {"visible", [](TPenDialog* d) { d->CBVisible->Click(); }},
        {"small dots", [](TPenDialog* d) { d->CBStyle->SetItemIndex(5), d->CBStyle->OnChange(d->CBStyle); }},
        {"end style",
            [](TPenDialog* d) {
                d->CBEndStyle->SetItemIndex(esFlat), d->CBEndStyle->OnChange(d->CBEndStyle);
            }},
    };
    return changes;
}

} // namespace

TEST_F(PenDialog, EveryControlReachesThePenAndOkKeepsIt)
{
    for (const PenChange& change : PenChanges()) {
        SCOPED_TRACE(change.Name);
        TChartPen* pen = Pen();
        ModalScript script;
        // The colour dialog opened by BColor receives clRed as its answer.
        ColorAnswers colors;
        colors.Colors = {clRed};
        script.Expect("TPenDialog", [&](const TModalRequest& r) {
            TPenDialog* d = FormOf<TPenDialog>(r);
            change.Apply(d);
            EXPECT_TRUE(d->Modified);
            // The chart must be invalidated while the dialog is still open, not only after OK.
            EXPECT_GT(TakeInvalidations(), 0); // the chart hears of it at once
            d->BOk->Click();
            // The callback returns whatever ModalResult the OK click set, so the dialog's own
            // button decides the outcome.
            return d->ModalResult();
        });
        EXPECT_TRUE(EditChartPen(nullptr, pen));
        // At least one attribute must differ from Pen()'s values, whichever control was used.
        const bool changed = pen->Color() != clBlue || pen->Style() != psDash || pen->Width() != 2
            || !pen->Visible() || pen->SmallDots() || pen->EndStyle() != esSquare;
        EXPECT_TRUE(changed);
    }
}

TEST_F(PenDialog, CancelOrTheCloseBoxRestoresEveryAttributeAndTellsTheChart)
{
    for (bool closeBox : {false, true})
        for (const PenChange& change : PenChanges()) {
            SCOPED_TRACE(std::string(change.Name) + (closeBox ? " (close box)" : " (Cancel)"));
            TChartPen* pen = Pen();
            ModalScript script;
            ColorAnswers colors;
            colors.Colors = {clRed};
            script.Expect("TPenDialog", [&](const TModalRequest& r) {
                TPenDialog* d = FormOf<TPenDialog>(r);
                change.Apply(d);
                // The invalidations caused by the change itself are drained, so the count at the
                // end reflects only the restore.
                TakeInvalidations();
                // Returning mrCancel without clicking Cancel is how closing the window is played.
                if (closeBox)
                    return static_cast<int>(mrCancel);
                d->BCancel->Click();
                return d->ModalResult();
            });
            EXPECT_FALSE(EditChartPen(nullptr, pen));
            ExpectAsSetUp(pen);
            EXPECT_GT(TakeInvalidations(), 0);
        }
}

TEST_F(PenDialog, CancelWithoutChangesTouchesNothing)
{
    TChartPen* pen = Pen();
    int notified = 0;
    // A pen that is never touched must not raise OnChange.
    pen->OnChange = [&](TObject*) { ++notified; };
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        TPenDialog* d = FormOf<TPenDialog>(r);
        // What the dialog shows is the pen.
        EXPECT_EQ(d->Caption(), "Border Editor");
        // The style rows follow the order of the pen style values, so psDash is also the index of
        // its row.
        EXPECT_EQ(d->CBStyle->ItemIndex(), psDash);
        EXPECT_EQ(d->CBStyle->Items()->Count(), 6);
        EXPECT_EQ(d->CBStyle->Items()->Get(5), "Small Dots");
        EXPECT_EQ(d->UDWidth->Position(), 2);
        EXPECT_EQ(d->SEWidth->Text(), "2");
        EXPECT_TRUE(d->CBVisible->Checked());
        EXPECT_EQ(d->CBEndStyle->ItemIndex(), esSquare);
        EXPECT_FALSE(d->Modified);
        d->BCancel->Click();
        return d->ModalResult();
    });
    EXPECT_FALSE(EditChartPen(nullptr, pen));
    EXPECT_EQ(notified, 0);
    ExpectAsSetUp(pen);
}

TEST_F(PenDialog, SmallDotsDisablesTheWidthAndAnyOtherStyleEnablesIt)
{
    TChartPen* pen = Pen();
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        TPenDialog* d = FormOf<TPenDialog>(r);
        Choose(d->CBStyle, 5);
        EXPECT_TRUE(pen->SmallDots());
        EXPECT_FALSE(d->SEWidth->Enabled());
        EXPECT_FALSE(d->UDWidth->Enabled());
        Choose(d->CBStyle, psDashDot);
        EXPECT_FALSE(pen->SmallDots());
        EXPECT_EQ(pen->Style(), psDashDot);
        EXPECT_TRUE(d->SEWidth->Enabled());
        EXPECT_TRUE(d->UDWidth->Enabled());
        return static_cast<int>(mrOk);
    });
    // The first expectation is used up by this call, so the same script can expect the next
    // dialog.
    EditChartPen(nullptr, pen);

    // A pen of small dots opens on the last row with the width greyed.
    pen->SetSmallDots(true);
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        TPenDialog* d = FormOf<TPenDialog>(r);
        EXPECT_EQ(d->CBStyle->ItemIndex(), 5);
        EXPECT_FALSE(d->SEWidth->Enabled());
        return static_cast<int>(mrOk);
    });
    EditChartPen(nullptr, pen);
}

TEST_F(PenDialog, WithoutWideStyledLinesTheListHasFiveRowsAndNoEndStyle)
{
    TChartPen* pen = Pen();
    // With IsWindowsNT off, the "Small Dots" row and the end styles are not offered, and a style
    // can be chosen only at width 1. The flag is set back at the end of the test.
    IsWindowsNT = false;
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        TPenDialog* d = FormOf<TPenDialog>(r);
        EXPECT_EQ(d->CBStyle->Items()->Count(), 5);
        EXPECT_FALSE(d->CBEndStyle->Visible());
        // The pen starts at width 2, so the style list is disabled. Stepping down to 1 enables it.
        EXPECT_FALSE(d->CBStyle->Enabled()); // width 2
        d->UDWidth->StepButton(btPrev);
        EXPECT_EQ(pen->Width(), 1);
        EXPECT_TRUE(d->CBStyle->Enabled());
        return static_cast<int>(mrOk);
    });
    EditChartPen(nullptr, pen);
    IsWindowsNT = true;
}

TEST_F(PenDialog, HideColorHidesTheColourButton)
{
    TChartPen* pen = Pen();
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        EXPECT_FALSE(FormOf<TPenDialog>(r)->BColor->Visible());
        return static_cast<int>(mrCancel);
    });
    // The third argument hides the colour button.
    EditChartPen(nullptr, pen, true);
}

// Without a pen, every control can still be used. Cancel returns false and writes nothing.
TEST_F(PenDialog, WithNoPenNothingIsWrittenAndCancelIsSafe)
{
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        TPenDialog* d = FormOf<TPenDialog>(r);
        d->UDWidth->StepButton(btNext);
        d->CBVisible->Click();
        d->CBStyle->SetItemIndex(2);
        d->CBStyle->OnChange(d->CBStyle);
        d->CBEndStyle->SetItemIndex(1);
        d->CBEndStyle->OnChange(d->CBEndStyle);
        d->BCancel->Click();
        return d->ModalResult();
    });
    EXPECT_FALSE(EditChartPen(nullptr, nullptr));
}

TEST_F(PenDialog, StyleRowSamplesStayVisibleOnTheirBackground)
{
    struct Case {
        TColor Pen;
        bool Selected;
        TColor Expected;
    };
    // clHighlight is a system colour, so it is resolved to RGB before being compared with pixels.
    const TColor highlight = ColorToRGB(clHighlight);
    const Case cases[] = {
        {clRed, false, clRed},
        {clWhite, false, clBlack}, // white on the white list: black
        {highlight, true, clWhite}, // the highlight colour on a selected row: white
        {clWhite, true, clWhite},
        {clBlack, true, clBlack},
    };
    TChartPen pen;
    std::unique_ptr<TPenDialog> d(CreateForm<TPenDialog>(nullptr));
    d->ThePen = &pen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pen);
        pen.SetColor(c.Pen);
        TBitmap row;
        row.SetPixelFormat(pf24bit);
        row.SetSize(120, 16);
        // The combo draws onto the bitmap's canvas through the borrowed handle. The handle is
        // detached again before the bitmap goes out of scope.
        d->CBStyle->Canvas()->SetHandle(row.Canvas()->Handle());
        TOwnerDrawState state;
        if (c.Selected)
            state << odSelected;
        d->CBStyle->DrawItem(psSolid, TRect(0, 0, 120, 16), state);
        d->CBStyle->Canvas()->SetHandle(nullptr);
        // Row 8 is the middle of the 16-pixel row, where the sample line lies. Row 3 shows only
        // the fill.
        EXPECT_EQ(row.Canvas()->Pixel(10, 8), c.Expected);
        EXPECT_EQ(row.Canvas()->Pixel(10, 3), c.Selected ? highlight : clWhite); // the row's fill
    }
}

// ---------------------------------------------------------------------------------------------------
// Pen button

namespace {
// Rows of the column that hold the colour.
int ColumnRows(TBitmap& bitmap, int x, TColor color)
{
    // Counting the matching pixels down one column gives the drawn line's thickness.
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        n += bitmap.Canvas()->Pixel(x, y) == color;
    return n;
}
} // namespace

TEST_F(PenDialog, ButtonSampleOfAWidePenIsSixPixelsAndTheOwnerHearsNothing)
{
    struct Case {
        int Width;
        int Drawn;
    };
    // A width up to 6 is drawn as it is. A width of 9 is drawn 6 pixels thick.
    for (const Case& c : {Case {1, 1}, Case {6, 6}, Case {9, 6}}) {
        SCOPED_TRACE(c.Width);
        int notified = 0;
        TChartPen pen([&](TObject*) { ++notified; });
        pen.SetColor(clRed);
        pen.SetWidth(c.Width);
        // The setters above may have notified the handler, so the counter is reset before the
        // button is used.
        notified = 0;
        TButtonPen button(nullptr);
        button.SetBounds(0, 0, 75, 25);
        button.LinkPen(&pen);
        EXPECT_EQ(button.Pen(), &pen);

        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(75, 25);
        TRirCanvas3D canvas;
        canvas.SetCanvas(bitmap.Canvas());
        button.DrawSymbol(&canvas);
        // Column 63 lies inside the sample line and column 40 lies outside it.
        EXPECT_EQ(ColumnRows(bitmap, 63, clRed), c.Drawn); // between 58 and 69
        EXPECT_EQ(ColumnRows(bitmap, 40, clRed), 0);
        // Drawing must not change the pen's width and must not notify the owner. After drawing,
        // the owner's handler still fires.
        EXPECT_EQ(pen.Width(), c.Width);
        EXPECT_EQ(notified, 0);
        pen.NotifyChange(); // the handler is back
        EXPECT_EQ(notified, 1);
    }
}

TEST_F(PenDialog, ButtonOpensTheDialogAndClicksOnlyOnOk)
{
    TChartPen* pen = Pen();
    TButtonPen button(nullptr);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    // Without a linked pen, a click only calls OnClick.
    button.Click(); // no pen: a plain button
    EXPECT_EQ(clicks, 1);

    button.LinkPen(pen);
    button.HideColor = true;
    ModalScript script;
    script.Expect("TPenDialog", [&](const TModalRequest& r) {
        EXPECT_FALSE(FormOf<TPenDialog>(r)->BColor->Visible());
        return static_cast<int>(mrCancel);
    });
    // The two expectations are used in order: the first click is cancelled and must not call
    // OnClick, the second is answered with OK and does.
    script.Expect("TPenDialog", mrOk);
    button.Click();
    EXPECT_EQ(clicks, 1);
    button.Click();
    EXPECT_EQ(clicks, 2);
}

KELVANOR_CLASS_IMPL(TCountingChart)
