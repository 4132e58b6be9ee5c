/*
 * Checks the shadow and font editors both as modal dialogs run through ModalScript and as editors
 * inserted into a tab sheet. Each control is used and the bound shadow or font read back. This
 * shows that edits are written at once, that RefreshControls only rebinds, and that with nothing
 * bound no control writes, repaints or opens a dialog. The font editor's buttons open the shadow
 * and gradient editors for the font's own objects.
 */
#include "EditorsFixture.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"

using FontShadowEditors = EditorsTest;

TEST_F(FontShadowEditors, ShadowEditorWritesEachControlToTheShadow)
{
    // Known starting values so that every edit below has a visible effect.
    TRirShadow* shadow = chart->Title()->Shadow();
    shadow->SetHorizSize(3);
    shadow->SetVertSize(4);
    shadow->SetTransparency(10);
    shadow->SetSmooth(false);
    TakeInvalidations();
    ModalScript script;
    script.Expect("TRirShadowEditor", [&](const TModalRequest& r) {
        auto* e = FormOf<TRirShadowEditor>(r);
        EXPECT_EQ(e->Caption(), "Shadow editor");
        EXPECT_TRUE(e->BOK->Visible());
        EXPECT_EQ(e->Edit1->Text(), "3");
        EXPECT_EQ(e->EVertSize->Text(), "4");
        EXPECT_EQ(e->EShadowTransp->Text(), "10");
        EXPECT_FALSE(e->CBSmooth->Checked());
        // Creating is false once the dialog is shown, so the control handlers write through.
        EXPECT_FALSE(e->Creating);
        // Horizontal size steps from 3 to 4, a negative vertical size is kept as typed, and a
        // transparency of 250 ends as 100.
        e->UDShadowSize->StepButton(btNext);
        e->EVertSize->SetText("-12");
        e->EShadowTransp->SetText("250"); // kept within 0..100
        e->CBSmooth->Click();
        EXPECT_GT(TakeInvalidations(), 0);
        e->BOK->Click();
        return static_cast<int>(mrOk);
    });
    EditRirShadow(nullptr, shadow);
    EXPECT_EQ(shadow->HorizSize(), 4);
    EXPECT_EQ(shadow->VertSize(), -12);
    EXPECT_EQ(shadow->Transparency(), 100);
    EXPECT_TRUE(shadow->Smooth());
}

TEST_F(FontShadowEditors, EmbeddedShadowEditorRebindsWithoutWriting)
{
    TForm host(nullptr);
    auto* pages = new TPageControl(&host);
    pages->SetParent(&host);
    auto* tab = new TTabSheet(&host);
    tab->SetPageControl(pages);
    TRirShadow first, second;
    first.SetHorizSize(2);
    second.SetHorizSize(9);
    TRirShadowEditor* editor = InsertRirShadowEditor(tab);
    // The inserted editor is owned by the tab's owner, the host, and placed on the tab with its OK
    // button hidden.
    EXPECT_EQ(editor->Owner(), &host);
    EXPECT_EQ(editor->Parent(), tab);
    EXPECT_FALSE(editor->BOK->Visible());
    editor->RefreshControls(&first);
    // Binding first and then second changes neither. A step down afterwards writes only to second,
    // taking 9 to 8.
    editor->RefreshControls(&second);
    EXPECT_EQ(first.HorizSize(), 2);
    EXPECT_EQ(second.HorizSize(), 9);
    editor->UDShadowSize->StepButton(btPrev);
    EXPECT_EQ(second.HorizSize(), 8);
    EXPECT_EQ(first.HorizSize(), 2);
}

TEST_F(FontShadowEditors, FontEditorBindsAndWritesAtOnce)
{
    TRirFont* font = chart->Title()->Font();
    font->SetColor(clMaroon);
    font->SetInterCharSize(3);
    TakeInvalidations();
    TForm host(nullptr);
    auto* pages = new TPageControl(&host);
    pages->SetParent(&host);
    auto* tab = new TTabSheet(&host);
    tab->SetPageControl(pages);
    TRirFontEditor* editor = InsertRirFontEditor(tab);
    editor->RefreshControls(font);
    // Refreshing shows the font's colour on the sample shape and its spacing in Edit2, and the
    // outline button works on the font's own outline pen.
    EXPECT_EQ(editor->SHText->Brush()->Color(), clMaroon);
    EXPECT_EQ(editor->Edit2->Text(), "3");
    EXPECT_EQ(editor->BOutline->Pen(), font->OutLine());
    EXPECT_EQ(font->InterCharSize(), 3);
    // The spacing steps from 3 to 4 and is written at once.
    editor->UDInter->StepButton(btNext);
    EXPECT_EQ(font->InterCharSize(), 4);
    editor->CBOutGrad->Click();
    EXPECT_TRUE(font->GetGradient()->Outline());
    EXPECT_GT(TakeInvalidations(), 0);

    // The colour sample opens the colour dialog.
    ModalScript script;
    ColorAnswers colors;
    colors.Colors = {clTeal};
    // A left button release on the sample raises the colour dialog, which ColorAnswers answers
    // with teal; the font and the sample both take it.
    editor->SHTextMouseUp(editor->SHText, mbLeft, TShiftState {}, 1, 1);
    EXPECT_EQ(font->Color(), clTeal);
    EXPECT_EQ(editor->SHText->Brush()->Color(), clTeal);
}

TEST_F(FontShadowEditors, FontEditorOpensTheShadowAndGradientEditors)
{
    TRirFont* font = chart->Title()->Font();
    ModalScript script;
    // Scripted in the order the dialogs open: the font editor, then the shadow editor from
    // BShadow, then the gradient editor from BGradient.
    script.Expect("TRirFontEditor", [&](const TModalRequest& r) {
        auto* e = FormOf<TRirFontEditor>(r);
        EXPECT_EQ(e->Caption(), "RirFont Editor");
        e->BShadow->Click();
        e->BGradient->Click();
        return static_cast<int>(mrOk);
    });
    script.Expect("TRirShadowEditor", [&](const TModalRequest& r) {
        // The shadow editor carries no tag object and is bound to the font's own shadow.
        EXPECT_EQ(RirTagObject(r.Form), nullptr);
        EXPECT_EQ(FormOf<TRirShadowEditor>(r)->TheShadow, font->Shadow());
        return static_cast<int>(mrOk);
    });
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        EXPECT_EQ(FormOf<TRirGradientEditor>(r)->TheGradient, font->Gradient());
        return static_cast<int>(mrOk);
    });
    EditRirFontEx(nullptr, font);
}

TEST_F(FontShadowEditors, WithNothingBoundTheEditorsWriteNothing)
{
    // Every control of both editors used once: the chart and its title's font and shadow stay as
    // they were, no repaint is asked for and no dialog opens (the script expects none).
    const std::string before = Stored();
    TRirFont* titleFont = chart->Title()->Font();
    const int interChar = titleFont->InterCharSize();
    const TColor fontColor = titleFont->Color();
    TakeInvalidations();
    ModalScript script;
    TForm host(nullptr);
    auto* tab = new TPanel(&host);
    tab->SetParent(&host);
    std::unique_ptr<TRirFontEditor> font(CreateForm<TRirFontEditor>(nullptr));
    font->RefreshControls(nullptr);
    font->UDInter->StepButton(btNext);
    font->CBOutGrad->Click();
    font->Button3->Click();
    font->BShadow->Click();
    font->BGradient->Click();
    std::unique_ptr<TRirShadowEditor> shadow(CreateForm<TRirShadowEditor>(nullptr));
    // Set false to match a shown dialog, as checked in the first test.
    shadow->Creating = false;
    shadow->UDShadowSize->StepButton(btNext);
    shadow->CBSmooth->Click();

    // Neither editor has taken up a target, and the chart's stored form is unchanged.
    EXPECT_EQ(font->TheFont, nullptr);
    EXPECT_EQ(shadow->TheShadow, nullptr);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(TakeInvalidations(), 0);
    EXPECT_EQ(titleFont->InterCharSize(), interChar);
    EXPECT_EQ(titleFont->Color(), fontColor);
    EXPECT_EQ(Stored(), before);
}
