/*
 * Edits one drop shadow. RefreshControls binds the shadow and copies its values into the controls,
 * and each change handler writes one control's value straight back. The Creating and FRefreshing
 * flags, tested through CanWrite, stop handlers that fire while the controls are filled from
 * writing back. EditRirShadow runs the form modally with OK shown, while InsertRirShadowEditor
 * hides OK and leaves binding to the caller.
 */
#include "chart/editors/RirEdiShadow.h"

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirProcs.h"

#include <memory>

KELVANOR_PUBLISHED(TRirShadowEditor)
{
    p.Method("FormShow", &TRirShadowEditor::FormShow);
    p.Method("Edit1Change", &TRirShadowEditor::Edit1Change);
    p.Method("EVertSizeChange", &TRirShadowEditor::EVertSizeChange);
    p.Method("EShadowTranspChange", &TRirShadowEditor::EShadowTranspChange);
    p.Method("CBSmoothClick", &TRirShadowEditor::CBSmoothClick);
    p.Method("BOKClick", &TRirShadowEditor::BOKClick);
}

TRirShadowEditor::TRirShadowEditor(TComponent* Owner)
    : TForm(Owner)
{
    // The resource must be loaded first, because the FindChild lookups below find the controls it
    // created, by name.
    LoadFormResource();
    Label1 = FindChild<TLabel>(this, "Label1");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDShadowSize = FindChild<TUpDown>(this, "UDShadowSize");
    Label5 = FindChild<TLabel>(this, "Label5");
    EVertSize = FindChild<TEdit>(this, "EVertSize");
    UDShaVert = FindChild<TUpDown>(this, "UDShaVert");
    LTransp = FindChild<TLabel>(this, "LTransp");
    EShadowTransp = FindChild<TEdit>(this, "EShadowTransp");
    UDShadowTransp = FindChild<TUpDown>(this, "UDShadowTransp");
    BShadowColor = FindChild<TButtonColor>(this, "BShadowColor");
    CBSmooth = FindChild<TCheckBox>(this, "CBSmooth");
    BOK = FindChild<TButton>(this, "BOK");
}

void TRirShadowEditor::RefreshControls(TRirShadow* AShadow)
{
    TheShadow = AShadow;
    // A null shadow still replaces TheShadow, so later handlers write nothing, but the controls
    // keep their old values.
    if (!TheShadow)
        return;
    // Setting positions can fire the change handlers, and FRefreshing makes them skip writing
    // back.
    FRefreshing = true;
    UDShadowSize->SetPosition(TheShadow->HorizSize());
    UDShaVert->SetPosition(TheShadow->VertSize());
    UDShadowTransp->SetPosition(TheShadow->Transparency());
    CBSmooth->SetChecked(TheShadow->Smooth());
    BShadowColor->LinkProperty(TheShadow, "Color");
    FRefreshing = false;
}

void TRirShadowEditor::FormShow(TObject*)
{
    if (TheShadow)
        RefreshControls(TheShadow);
    RirTranslateControl(this);
    // Handlers may write only after the first show ends. Before it, Creating blocks them even with
    // a shadow bound.
    Creating = false;
}

void TRirShadowEditor::Edit1Change(TObject*)
{
    if (CanWrite())
        TheShadow->SetHorizSize(UDShadowSize->Position());
}

void TRirShadowEditor::EVertSizeChange(TObject*)
{
    if (CanWrite())
        TheShadow->SetVertSize(UDShaVert->Position());
}

void TRirShadowEditor::EShadowTranspChange(TObject*)
{
    if (CanWrite())
        TheShadow->SetTransparency(UDShadowTransp->Position());
}

void TRirShadowEditor::CBSmoothClick(TObject*)
{
    // Tests the flags itself rather than CanWrite, so a click reaches the shadow even before the
    // first show.
    if (!FRefreshing && TheShadow)
        TheShadow->SetSmooth(CBSmooth->Checked());
}

void TRirShadowEditor::BOKClick(TObject*)
{
    Close();
}

void EditRirShadow(TComponent* AOwner, TRirShadow* AShadow)
{
    // The unique_ptr frees the editor once ShowModal returns.
    std::unique_ptr<TRirShadowEditor> editor(RirCreateForm<TRirShadowEditor>(AOwner));
    // Set directly rather than through RefreshControls, because FormShow refreshes with it.
    editor->TheShadow = AShadow;
    editor->BOK->Show();
    editor->ShowModal();
}

TRirShadowEditor* InsertRirShadowEditor(TTabSheet* ATab)
{
    // Owned by the tab's owner. TheShadow stays null until RefreshControls, so edits before that
    // write nothing.
    auto* editor = CreateForm<TRirShadowEditor>(ATab->Owner());
    editor->BOK->Hide();
    AddFormTo(editor, ATab);
    return editor;
}

void InitializeRirEdiShadow()
{
    RegisterClass(TRirShadowEditor::StaticClass());
}

void FinalizeRirEdiShadow()
{
    UnRegisterClass(TRirShadowEditor::StaticClass());
}
