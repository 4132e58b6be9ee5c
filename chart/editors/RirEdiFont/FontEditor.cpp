/*
 * Edits one TRirFont through a form with a colour swatch, an inter-character spacing up-down, an
 * outline pen button, a gradient-outline check box, and buttons that open the font, shadow and
 * gradient dialogs. RefreshControls points the form at a font and loads the controls under
 * FRefreshing. FormShow does this again before it sets FShowing, so the change handlers write
 * nothing back while the form fills itself. The form is either embedded in a tab sheet or shown as
 * a modal dialog that is freed when it closes.
 */
#include "chart/editors/RirEdiFont.h"

#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/engine/RirButtons.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirProcs.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/Dialogs.h"

#include <memory>

// Publishes each handler under its name so that it can be found by that name.
KELVANOR_PUBLISHED(TRirFontEditor)
{
    p.Method("FormShow", &TRirFontEditor::FormShow);
    p.Method("Button3Click", &TRirFontEditor::Button3Click);
    p.Method("SHTextMouseUp", &TRirFontEditor::SHTextMouseUp);
    p.Method("Edit2Change", &TRirFontEditor::Edit2Change);
    p.Method("BShadowClick", &TRirFontEditor::BShadowClick);
    p.Method("BGradientClick", &TRirFontEditor::BGradientClick);
    p.Method("CBOutGradClick", &TRirFontEditor::CBOutGradClick);
}

TRirFontEditor::TRirFontEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    SHText = FindChild<TShape>(this, "SHText");
    Button3 = FindChild<TButton>(this, "Button3");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit2 = FindChild<TEdit>(this, "Edit2");
    UDInter = FindChild<TUpDown>(this, "UDInter");
    BOutline = FindChild<TButtonPen>(this, "BOutline");
    BShadow = FindChild<TButton>(this, "BShadow");
    BGradient = FindChild<TButton>(this, "BGradient");
    CBOutGrad = FindChild<TCheckBox>(this, "CBOutGrad");
}

// A null font clears TheFont and returns before FRefreshing is raised, so the controls keep
// whatever they showed.
void TRirFontEditor::RefreshControls(TRirFont* AFont)
{
    TheFont = AFont;
    if (!TheFont)
        return;
    FRefreshing = true;
    SHText->Brush()->SetColor(TheFont->Color());
    UDInter->SetPosition(TheFont->InterCharSize());
    BOutline->LinkPen(TheFont->GetOutLine());
    CBOutGrad->SetChecked(TheFont->GetGradient()->Outline());
    FRefreshing = false;
}

void TRirFontEditor::FormShow(TObject*)
{
    if (TheFont)
        RefreshControls(TheFont);
    RirTranslateControl(this);
    FShowing = true;
}

void TRirFontEditor::Button3Click(TObject*)
{
    if (!TheFont)
        return;
    // After the dialog, the swatch is repainted from the font's colour, because the assignment in
    // EditRirFont may have changed it.
    EditRirFont(this, TheFont);
    SHText->Brush()->SetColor(TheFont->Color());
}

void TRirFontEditor::SHTextMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!TheFont)
        return;
    // The dialog works on a copy of the colour; the font and the swatch change only when it is
    // confirmed.
    TColor color = TheFont->Color();
    if (EditColorDialog(this, color)) {
        TheFont->SetColor(color);
        SHText->Brush()->SetColor(color);
    }
}

void TRirFontEditor::Edit2Change(TObject*)
{
    // The up-down's position is written only after the form has been shown and outside
    // RefreshControls, so setting it while loading leaves the font alone.
    if (FShowing && !FRefreshing && TheFont)
        TheFont->SetInterCharSize(UDInter->Position());
}

void TRirFontEditor::BShadowClick(TObject*)
{
    if (TheFont)
        EditRirShadow(Owner(), TheFont->GetShadow());
}

void TRirFontEditor::BGradientClick(TObject*)
{
    if (TheFont)
        EditRirGradient(Owner(), TheFont->GetGradient());
}

void TRirFontEditor::CBOutGradClick(TObject*)
{
    // Unlike Edit2Change this checks only FRefreshing, so a click before the form is shown is
    // still written to the gradient.
    if (!FRefreshing && TheFont)
        TheFont->GetGradient()->SetOutline(CBOutGrad->Checked());
}

// Returns false for a null font or a cancelled dialog; the font is overwritten only when the
// dialog is confirmed.
bool EditRirFont(TComponent* AOwner, TFont* AFont)
{
    if (!AFont)
        return false;
    TFontDialog dialog(AOwner);
    dialog.SetFont(AFont);
    if (!dialog.Execute())
        return false;
    AFont->Assign(dialog.Font());
    return true;
}

TRirFontEditor* InsertRirFontEditor(TTabSheet* ATab)
{
    auto* editor = CreateForm<TRirFontEditor>(ATab->Owner());
    AddFormTo(editor, ATab);
    return editor;
}

void EditRirFontEx(TComponent* AOwner, TRirFont* AFont)
{
    std::unique_ptr<TRirFontEditor> editor(CreateForm<TRirFontEditor>(AOwner));
    editor->SetBorderStyle(bsDialog);
    // TheFont is set before ShowModal so that FormShow loads the controls from it, and the
    // unique_ptr frees the form once the modal loop returns.
    editor->TheFont = AFont;
    editor->ShowModal();
}

void InitializeRirEdiFont()
{
    RegisterClass(TRirFontEditor::StaticClass());
}

void FinalizeRirEdiFont()
{
    UnRegisterClass(TRirFontEditor::StaticClass());
}
