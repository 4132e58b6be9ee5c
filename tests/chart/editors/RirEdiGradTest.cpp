/*
 * Exercises the gradient editor against the title's gradient, as a modal dialog and once as an
 * embedded form. Gradient() puts that gradient in a fixed state that ExpectAsSetUp checks, and the
 * Direction and Preset helpers act on the direction box and the preset gallery as a user would.
 * Each test scripts the editor with ModalScript and works its controls. It checks the gradient,
 * the controls and the preview while the editor is open, then what EditRirGradient returns and
 * what the gradient keeps after OK, Cancel or the close box.
 */
#include "EditorsFixture.h"

#include <string>

namespace {

class GradientEditor : public EditorsTest {
protected:
    TRirGradient* Gradient()
    {
        // Produces a visible left-to-right gradient from red to blue with no middle colour,
        // balance 30 and radial offsets (5, -7). Invalidations are taken so each test counts only
        // its own.
        TRirGradient* g = chart->Title()->GetGradient();
        g->SetVisible(true);
        g->SetDirection(gdLeftRight);
        g->SetStartColor(clRed);
        g->SetEndColor(clBlue);
        g->SetMidColor(clNone);
        g->SetBalance(30);
        g->SetRadialX(5);
        g->SetRadialY(-7);
        TakeInvalidations();
        return g;
    }
    static void ExpectAsSetUp(TRirGradient* g)
    {
        EXPECT_TRUE(g->Visible());
        EXPECT_EQ(g->Direction(), gdLeftRight);
        EXPECT_EQ(g->StartColor(), clRed);
        EXPECT_EQ(g->EndColor(), clBlue);
        EXPECT_EQ(g->GetMidColor(), clNone);
        EXPECT_EQ(g->Balance(), 30);
        EXPECT_EQ(g->RadialX(), 5);
        EXPECT_EQ(g->RadialY(), -7);
    }
    static void Direction(TRirGradientEditor* e, TGradientDirection d)
    {
        // The row number is the TGradientDirection value. OnChange is called directly because
        // setting the index is not relied on to fire it.
        e->CBDirection->SetItemIndex(d);
        e->CBDirection->OnChange(e->CBDirection);
    }
    static void Preset(TRirGradientEditor* e, const char* name)
    {
        // Presets are looked up by name because the gallery is sorted; an unknown name fails here.
        const int row = e->Gallery->Items()->IndexOf(name);
        ASSERT_GE(row, 0) << name;
        e->Gallery->SetItemIndex(row);
        e->GalleryClick(e->Gallery);
    }
};

} // namespace

TEST_F(GradientEditor, PresetsSetColoursBalanceAndDirection)
{
    struct Case {
        const char* Name;
        TColor Start, Mid, End;
        int Balance;
        TGradientDirection Direction;
    };
    // Expected start, middle and end colours, balance and direction for each preset; clNone as
    // middle means the preset has no middle colour.
    const Case cases[] = {
        {"Caribe Sun", 0xDDDFD2, 0xF50A97, 0x0B80F4, 50, gdTopBottom},
        {"Hot", 0x0000FF, clNone, 0x00FFFF, 50, gdTopBottom},
        {"Ace", 0x000000, 0xFF8080, 0x000000, 74, gdBottomTop},
        {"Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, 4, gdBottomTop},
        {"Space", 0xA50320, 0x800040, 0xFFFFFF, 50, gdFromTopLeft},
        {"Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, 50, gdTopBottom},
    };
    TRirGradient* g = Gradient();
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        EXPECT_EQ(e->Caption(), "Gradient Editor");
        // Seventeen presets, sorted so that Ace comes first.
        EXPECT_EQ(e->Gallery->Items()->Count(), 17);
        EXPECT_EQ(e->Gallery->Items()->Get(0), "Ace"); // sorted by name
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            Preset(e, c.Name);
            EXPECT_EQ(g->StartColor(), c.Start);
            EXPECT_EQ(g->GetMidColor(), c.Mid);
            EXPECT_EQ(g->EndColor(), c.End);
            EXPECT_EQ(g->Balance(), c.Balance);
            EXPECT_EQ(g->Direction(), c.Direction);
            // The controls follow the preset.
            EXPECT_EQ(e->CBDirection->ItemIndex(), c.Direction);
            EXPECT_EQ(e->SBBalance->Position(), c.Balance);
            // The middle box is ticked exactly when the preset has no middle colour, so Hot ticks
            // it and the others untick it.
            EXPECT_EQ(e->CBMid->Checked(), c.Mid == clNone);
            EXPECT_TRUE(e->Modified);
            EXPECT_GT(TakeInvalidations(), 0);
            // The preview shows it.
            EXPECT_EQ(e->Preview->GetGradient()->StartColor(), c.Start);
            EXPECT_EQ(e->Preview->GetGradient()->Direction(), c.Direction);
        }
        return static_cast<int>(mrOk);
    });
    EXPECT_TRUE(EditRirGradient(nullptr, g));
    // OK keeps the last preset applied, Clear day.
    EXPECT_EQ(g->StartColor(), 0xFFF3EA);
}

TEST_F(GradientEditor, BalanceLabelIsAPercentage)
{
    TRirGradient* g = Gradient();
    g->SetBalance(50);
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        // The caption is the balance followed by a space and a percent sign, so 75 gives "75 %";
        // moving the bar writes the balance at once.
        EXPECT_EQ(e->LabelBalance->Caption(), "50 %");
        e->SBBalance->SetPosition(75);
        EXPECT_EQ(g->Balance(), 75);
        EXPECT_EQ(e->LabelBalance->Caption(), "75 %");
        return static_cast<int>(mrOk);
    });
    EditRirGradient(nullptr, g);
}

TEST_F(GradientEditor, DirectionRulesForMiddleColourOffsetsAndPresets)
{
    struct Case {
        TGradientDirection Direction;
        bool Middle;
        bool Offsets;
        bool KeepsPreset;
    };
    // Each row gives whether the middle colour controls are enabled, whether the radial offset
    // bars are, and whether the gallery keeps the preset's row. Only radial enables the offsets,
    // from-centre and radial disable the middle colour, and diagonal-up keeps the middle colour
    // but drops the selection.
    const Case cases[] = {
        {gdTopBottom, true, false, true},
        {gdRightLeft, true, false, true},
        {gdFromCenter, false, false, false},
        {gdRadial, false, true, false},
        {gdDiagonalUp, true, false, false},
    };
    TRirGradient* g = Gradient();
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Direction);
            // Golf is applied first each time so that every direction starts from a selected
            // preset.
            Preset(e, "Golf");
            Direction(e, c.Direction);
            EXPECT_EQ(g->Direction(), c.Direction);
            EXPECT_EQ(e->CBMid->Enabled(), c.Middle);
            EXPECT_EQ(e->BMid->Enabled(), c.Middle);
            EXPECT_EQ(e->TrackBar1->Enabled(), c.Offsets);
            EXPECT_EQ(e->TrackBar2->Enabled(), c.Offsets);
            EXPECT_EQ(e->Label2->Enabled(), c.Offsets);
            EXPECT_EQ(e->Gallery->ItemIndex() >= 0, c.KeepsPreset);
        }
        // Radial offsets reach the gradient and their labels.
        Direction(e, gdRadial);
        // Offsets may be negative. Each bar writes the gradient, and its label shows the plain
        // number, so -120 reads "-120".
        e->TrackBar1->SetPosition(-120);
        e->TrackBar2->SetPosition(40);
        EXPECT_EQ(g->RadialX(), -120);
        EXPECT_EQ(g->RadialY(), 40);
        EXPECT_EQ(e->LRadialX->Caption(), "-120");
        EXPECT_EQ(e->LRadialY->Caption(), "40");
        return static_cast<int>(mrOk);
    });
    EditRirGradient(nullptr, g);
}

TEST_F(GradientEditor, HiddenEndColourKeepsColoursEditableWhileInvisible)
{
    // The gradient is invisible and radial in both runs. When the end colour is hidden, the swap
    // button goes too and the colour controls stay enabled; otherwise they are disabled, as for
    // any invisible gradient.
    for (bool hideEnd : {false, true}) {
        SCOPED_TRACE(hideEnd);
        TRirGradient* g = Gradient();
        g->SetVisible(false);
        g->SetDirection(gdRadial);
        ModalScript script;
        script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
            TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
            EXPECT_EQ(e->BEnd->Visible(), !hideEnd);
            EXPECT_EQ(e->BSwap->Visible(), !hideEnd);
            EXPECT_FALSE(e->CBVisible->Visible()); // the caller controls visibility
            for (TControl* c : {static_cast<TControl*>(e->CBDirection), static_cast<TControl*>(e->BStart),
                     static_cast<TControl*>(e->Gallery), static_cast<TControl*>(e->CBMid),
                     static_cast<TControl*>(e->BMid)})
                EXPECT_EQ(c->Enabled(), hideEnd) << c->Name().c_str();
            return static_cast<int>(mrOk);
        });
        EditRirGradient(nullptr, g, hideEnd, true);
    }
}

TEST_F(GradientEditor, VisibleBoxSwitchesTheColourControls)
{
    TRirGradient* g = Gradient();
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        EXPECT_TRUE(e->CBVisible->Visible());
        EXPECT_TRUE(e->BStart->Enabled());
        // Unticking Visible writes the gradient at once and disables the start colour and the
        // gallery.
        e->CBVisible->Click();
        EXPECT_FALSE(g->Visible());
        EXPECT_FALSE(e->BStart->Enabled());
        EXPECT_FALSE(e->Gallery->Enabled());
        // BSwap is enabled by hand so its click can be tested while the gradient is invisible; it
        // exchanges red and blue.
        e->BSwap->SetEnabled(true);
        e->BSwap->Click();
        EXPECT_EQ(g->StartColor(), clBlue);
        EXPECT_EQ(g->EndColor(), clRed);
        return static_cast<int>(mrOk);
    });
    EditRirGradient(nullptr, g);
}

TEST_F(GradientEditor, NoMiddleUncheckedGivesWhiteWhenThereWasNone)
{
    TRirGradient* g = Gradient();
    ModalScript script;
    ColorAnswers colors;
    colors.Colors = {clLime};
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        // Ticked because Gradient() set no middle colour.
        EXPECT_TRUE(e->CBMid->Checked());
        // Unticking with no middle colour to restore gives white; ticking again sets clNone.
        e->CBMid->Click();
        EXPECT_EQ(g->GetMidColor(), clWhite);
        e->CBMid->Click();
        EXPECT_EQ(g->GetMidColor(), clNone);
        // Choosing a middle colour unticks the box.
        e->BMid->Click();
        EXPECT_EQ(g->GetMidColor(), clLime);
        EXPECT_FALSE(e->CBMid->Checked());
        return static_cast<int>(mrOk);
    });
    EditRirGradient(nullptr, g);
}

TEST_F(GradientEditor, CancelAndTheCloseBoxRestoreWhatChanged)
{
    // Both ways of closing throw away a preset, a radial offset and a balance change.
    // EditRirGradient returns false and every value from Gradient() is back. The restore itself
    // asks for a repaint, since the count was taken just before closing.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        TRirGradient* g = Gradient();
        ModalScript script;
        script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
            TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
            Preset(e, "Sunset");
            e->TrackBar1->SetPosition(100);
            e->SBBalance->SetPosition(90);
            TakeInvalidations();
            if (closeBox)
                return static_cast<int>(mrCancel);
            e->BCancel->Click();
            return e->ModalResult();
        });
        EXPECT_FALSE(EditRirGradient(nullptr, g));
        ExpectAsSetUp(g);
        EXPECT_GT(TakeInvalidations(), 0);
    }
    // Nothing changed: nothing written.
    TRirGradient* g = Gradient();
    // OnChange is counted, so a cancel with nothing changed must write nothing, not even the old
    // values.
    int notified = 0;
    g->OnChange = [&](TObject*) { ++notified; };
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        TRirGradientEditor* e = FormOf<TRirGradientEditor>(r);
        EXPECT_FALSE(e->Modified);
        e->BCancel->Click();
        return e->ModalResult();
    });
    EditRirGradient(nullptr, g);
    EXPECT_EQ(notified, 0);
}

TEST_F(GradientEditor, EmbeddedEditorHasNoButtonsAndRebinds)
{
    TForm host(nullptr);
    TRirGradient* g = Gradient();
    // Built directly with the host as owner and the gradient, with AfterConstruction called by
    // hand. The button panel and both buttons are hidden, and the gradient is its tag object.
    auto* editor = new TRirGradientEditor(&host, g);
    editor->AfterConstruction();
    EXPECT_FALSE(editor->Panel1->Visible());
    EXPECT_FALSE(editor->BOk->Visible());
    EXPECT_FALSE(editor->BCancel->Visible());
    EXPECT_EQ(RirTagObject(editor), g);
    auto* sheet = new TPanel(&host);
    sheet->SetParent(&host);
    // AddFormTo places the editor on the sheet and shows the gradient's left-to-right direction in
    // its box.
    AddFormTo(editor, sheet, g);
    EXPECT_EQ(editor->CBDirection->ItemIndex(), gdLeftRight);
    Direction(editor, gdBottomTop);
    EXPECT_EQ(g->Direction(), gdBottomTop);

    TRirGradient other;
    other.SetDirection(gdRadial);
    // Rebinding to another gradient moves the tag and shows its direction. Because that direction
    // is radial, the offset bar is enabled.
    editor->RefreshGradient(&other);
    EXPECT_EQ(RirTagObject(editor), &other);
    EXPECT_EQ(editor->CBDirection->ItemIndex(), gdRadial);
    EXPECT_EQ(g->Direction(), gdBottomTop); // refreshing wrote nothing
    EXPECT_TRUE(editor->TrackBar1->Enabled());
}
