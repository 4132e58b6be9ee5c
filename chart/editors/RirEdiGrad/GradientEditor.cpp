/*
 * Edits a gradient live. RefreshGradient binds it, snapshots it into BackupGradient, links the
 * colour buttons to its colour properties and fills the controls; each handler then writes its
 * change to the gradient at once and sets Modified. Refreshing is raised while controls are filled
 * in code, so their change handlers do not write back. CancelEdits restores the snapshot only when
 * something changed, and EditRirGradient runs the form modally and cancels on any result but OK.
 * The preset table feeds the gallery, and a preview panel owned by the editor follows the
 * gradient.
 */
#include "chart/editors/RirEdiGrad.h"

#include "chart/engine/RirConst.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <utility>

// Gallery rows keep a preset's index into this table, and GalleryClick applies the preset at that
// index.
const TRirGradientPreset RirGradientPresets[17] = {
    {"Caribe Sun", 0xDDDFD2, 0xF50A97, 0x0B80F4, 50, gdTopBottom},
    {"Business", 0xC0C0C0, 0xFFFFFF, 0x808080, 50, gdTopBottom},
    {"Hot", 0x0000FF, clNone, 0x00FFFF, 50, gdTopBottom},
    {"Ace", 0x000000, 0xFF8080, 0x000000, 74, gdBottomTop},
    {"Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, 4, gdBottomTop},
    {"Sea", 0xFFFF80, 0xFF8080, 0x800000, 55, gdBottomTop},
    {"Night", 0xFFFFFF, 0x800040, 0x000000, 40, gdTopBottom},
    {"Space", 0xA50320, 0x800040, 0xFFFFFF, 50, gdFromTopLeft},
    {"Golf", 0x159902, 0xC0C0C0, 0xD9F986, 50, gdTopBottom},
    {"Funky", 0xBD3881, 0x87607A, 0x52EB85, 50, gdTopBottom},
    {"Sunset", 0xB85A06, 0xA7D8AF, 0x001042, 50, gdTopBottom},
    {"Rainbow", 0xA11EE8, 0x0F8355, 0xDD011A, 50, gdTopBottom},
    {"Pastel", 0x247489, 0x9491F6, 0xFD8B9D, 50, gdTopBottom},
    {"Tropical", 0x9A414B, 0x732FF3, 0x20D761, 50, gdTopBottom},
    {"Sea 2", 0x4C031C, 0xBACBE1, 0x291EF9, 50, gdTopBottom},
    {"Desert", 0x265FB7, 0xCE7185, 0x604457, 50, gdTopBottom},
    {"Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, 50, gdTopBottom},
};

// ---------------------------------------------------------------------------------------------------
// Preview

KELVANOR_CLASS_IMPL(TPreviewGradient)

TPreviewGradient::TPreviewGradient(TComponent* AOwner)
    : TCustomRirPanelExtended(AOwner)
{
    // Starts flat with its gradient shown; UpdatePreview copies the edited gradient's settings
    // over it.
    SetView3D(false);
    GetGradient()->SetVisible(true);
    AutoRepaint = true;
}

void TPreviewGradient::InternalDraw(const TRect& UserRect)
{
    // Paints only the panel itself, with no other content.
    PanelPaint(UserRect);
}

// ---------------------------------------------------------------------------------------------------
// Editor

KELVANOR_PUBLISHED(TRirGradientEditor)
{
    p.Method("FormShow", &TRirGradientEditor::FormShow);
    p.Method("CBVisibleClick", &TRirGradientEditor::CBVisibleClick);
    p.Method("CBDirectionChange", &TRirGradientEditor::CBDirectionChange);
    p.Method("BStartClick", &TRirGradientEditor::BStartClick);
    p.Method("BMidClick", &TRirGradientEditor::BMidClick);
    p.Method("BEndClick", &TRirGradientEditor::BEndClick);
    p.Method("BSwapClick", &TRirGradientEditor::BSwapClick);
    p.Method("CBMidClick", &TRirGradientEditor::CBMidClick);
    p.Method("SBBalanceChange", &TRirGradientEditor::SBBalanceChange);
    p.Method("TrackBar1Change", &TRirGradientEditor::TrackBar1Change);
    p.Method("TrackBar2Change", &TRirGradientEditor::TrackBar2Change);
    p.Method("GalleryClick", &TRirGradientEditor::GalleryClick);
    p.Method("BCancelClick", &TRirGradientEditor::BCancelClick);
}

TRirGradientEditor::TRirGradientEditor(TComponent* Owner)
    : TForm(Owner)
{
    Setup();
}

TRirGradientEditor::TRirGradientEditor(TComponent* Owner, TCustomRirGradient* AGradient)
    : TForm(Owner)
{
    Setup();
    // Bound before FormShow, which then keeps this gradient instead of reading the tag object.
    TheGradient = AGradient;
    RirSetTagObject(this, AGradient);
    // The OK and Cancel strip is hidden, and the form shrinks by the strip's height so no gap
    // remains.
    Panel1->Hide();
    BOk->Hide();
    BCancel->Hide();
    SetHeight(Height() - Panel1->Height());
}

TRirGradientEditor::~TRirGradientEditor()
{
    // The preview has no component owner, so it is freed here, before the form's own destruction
    // runs.
    Preview.reset();
    BackupGradient.reset();
}

void TRirGradientEditor::Setup()
{
    LoadFormResource();
    Panel2 = FindChild<TPanel>(this, "Panel2");
    CBVisible = FindChild<TCheckBox>(this, "CBVisible");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBDirection = FindChild<TComboFlat>(this, "CBDirection");
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabSheet3 = FindChild<TTabSheet>(this, "TabSheet3");
    Gallery = FindChild<TListBox>(this, "Gallery");
    TabSheet1 = FindChild<TTabSheet>(this, "TabSheet1");
    BStart = FindChild<TButtonColor>(this, "BStart");
    BMid = FindChild<TButtonColor>(this, "BMid");
    BEnd = FindChild<TButtonColor>(this, "BEnd");
    CBMid = FindChild<TCheckBox>(this, "CBMid");
    BSwap = FindChild<TButton>(this, "BSwap");
    TabSheet2 = FindChild<TTabSheet>(this, "TabSheet2");
    Label4 = FindChild<TLabel>(this, "Label4");
    SBBalance = FindChild<TScrollBar>(this, "SBBalance");
    LabelBalance = FindChild<TLabel>(this, "LabelBalance");
    GroupBox2 = FindChild<TGroupBox>(this, "GroupBox2");
    Label2 = FindChild<TLabel>(this, "Label2");
    TrackBar1 = FindChild<TTrackBar>(this, "TrackBar1");
    LRadialX = FindChild<TLabel>(this, "LRadialX");
    Label3 = FindChild<TLabel>(this, "Label3");
    TrackBar2 = FindChild<TTrackBar>(this, "TrackBar2");
    LRadialY = FindChild<TLabel>(this, "LRadialY");
    Panel1 = FindChild<TPanel>(this, "Panel1");
    BOk = FindChild<TButton>(this, "BOk");
    BCancel = FindChild<TButton>(this, "BCancel");
    CBDirection->ItemsChanged();

    // Each row's object is its index in the preset table, stored as a pointer-sized integer, so
    // the mapping survives sorting.
    for (int i = 0; i < static_cast<int>(std::size(RirGradientPresets)); ++i)
        Gallery->Items()->AddObject(
            RirGradientPresets[i].Name, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));

    // Owned by the editor's unique_ptr rather than by a component, and placed on the gallery tab.
    Preview = std::make_unique<TPreviewGradient>(nullptr);
    Preview->SetBounds(144, 16, 73, 81);
    Preview->SetParent(TabSheet3);
}

void TRirGradientEditor::DefaultGradient(TCustomRirGradient* AGradient, int Preset)
{
    // A null gradient or an index outside 0..16 is ignored.
    if (!AGradient || Preset < 0 || Preset >= static_cast<int>(std::size(RirGradientPresets)))
        return;
    const TRirGradientPreset& p = RirGradientPresets[Preset];
    AGradient->SetStartColor(p.StartColor);
    AGradient->SetMidColor(p.MidColor);
    AGradient->SetEndColor(p.EndColor);
    AGradient->SetDirection(p.Direction);
    // Radial offsets and visibility are left as they were.
    AGradient->SetBalance(p.Balance);
}

void TRirGradientEditor::FillControls()
{
    TCustomRirGradient* g = TheGradient;
    SBBalance->SetPosition(g->Balance());
    LabelBalance->SetCaption(FormatFloat(RirMsg_DefPercentFormat, g->Balance()));
    CBVisible->SetChecked(g->Visible());
    CBDirection->SetItemIndex(g->Direction());
    // The Mid box is checked when there is no middle colour.
    CBMid->SetChecked(g->GetMidColor() == clNone);
    TrackBar1->SetPosition(g->RadialX());
    LRadialX->SetCaption(AnsiString(g->RadialX()));
    TrackBar2->SetPosition(g->RadialY());
    LRadialY->SetCaption(AnsiString(g->RadialY()));
    // The colour buttons are repainted to show the gradient's current colours.
    BStart->Invalidate();
    BMid->Invalidate();
    BEnd->Invalidate();
}

void TRirGradientEditor::CheckVisible()
{
    // With HideEndColor, the colour controls stay enabled even while the gradient is hidden.
    const bool enable = HideEndColor || (TheGradient && TheGradient->Visible());
    EnableControls(enable, {CBDirection, BStart, CBMid, BMid, BEnd, BSwap, Gallery});
}

void TRirGradientEditor::CheckDirection()
{
    if (!TheGradient)
        return;
    const TGradientDirection d = TheGradient->Direction();
    // The centred directions disable the middle colour controls, and the radial offsets are
    // enabled only for gdRadial.
    const bool centred = d == gdFromCenter || d == gdFromTopLeft || d == gdFromBottomLeft || d == gdRadial;
    EnableControls(HideEndColor || (TheGradient->Visible() && !centred), {CBMid, BMid});
    EnableControls(d == gdRadial, {Label2, Label3, TrackBar1, TrackBar2});
}

void TRirGradientEditor::UpdatePreview()
{
    if (!TheGradient)
        return;
    // Copies visibility, direction and the three colours to the preview's own gradient, then
    // repaints it.
    TRirGradient* shown = Preview->GetGradient();
    shown->SetVisible(TheGradient->Visible());
    shown->SetDirection(TheGradient->Direction());
    shown->SetStartColor(TheGradient->StartColor());
    shown->SetMidColor(TheGradient->GetMidColor());
    shown->SetEndColor(TheGradient->EndColor());
    Preview->Invalidate();
}

void TRirGradientEditor::RefreshGradient(TCustomRirGradient* AGradient)
{
    Refreshing = true;
    RirSetTagObject(this, AGradient);
    TheGradient = AGradient;
    if (TheGradient) {
        // A fresh snapshot is taken at each binding, so Cancel returns to the state at the last
        // refresh.
        BackupGradient = std::make_unique<TRirGradient>();
        BackupGradient->Assign(TheGradient);
        BStart->LinkProperty(TheGradient, "StartColor");
        BMid->LinkProperty(TheGradient, "MidColor");
        BEnd->LinkProperty(TheGradient, "EndColor");
        FillControls();
        CheckVisible();
        CheckDirection();
        UpdatePreview();
    }
    Refreshing = false;
}

void TRirGradientEditor::FormShow(TObject*)
{
    // The embedded form binds TheGradient in its constructor; the modal form finds it in the tag
    // object.
    RefreshGradient(TheGradient ? TheGradient : dynamic_cast<TCustomRirGradient*>(RirTagObject(this)));
    // Filling the controls does not count as an edit.
    Modified = false;
    RirTranslateControl(this);
}

void TRirGradientEditor::CBVisibleClick(TObject*)
{
    if (Refreshing || !TheGradient)
        return;
    TheGradient->SetVisible(CBVisible->Checked());
    CheckVisible();
    Modified = true;
}

void TRirGradientEditor::CBDirectionChange(TObject*)
{
    const int row = CBDirection->ItemIndex();
    // Rows outside the direction range, including -1 for no selection, are ignored.
    if (Refreshing || !TheGradient || row < gdTopBottom || row > gdDiagonalDown)
        return;
    TheGradient->SetDirection(static_cast<TGradientDirection>(row));
    CheckDirection();
    // The presets are all of the four rectangular directions.
    if (row > gdRightLeft)
        Gallery->SetItemIndex(-1);
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::BStartClick(TObject*)
{
    // The button is linked to StartColor; this handler only refreshes the preview and marks the
    // edit.
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::BMidClick(TObject*)
{
    if (TheGradient) {
        // Refreshing keeps CBMidClick from acting on this check made in code.
        Refreshing = true;
        CBMid->SetChecked(TheGradient->GetMidColor() == clNone);
        Refreshing = false;
    }
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::BEndClick(TObject*)
{
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::BSwapClick(TObject*)
{
    if (!TheGradient)
        return;
    const TColor start = TheGradient->StartColor();
    TheGradient->SetStartColor(TheGradient->EndColor());
    TheGradient->SetEndColor(start);
    BStart->Repaint();
    BEnd->Repaint();
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::CBMidClick(TObject*)
{
    if (Refreshing || !TheGradient)
        return;
    // Unchecking Mid turns the middle colour on, using white when it would still be clNone;
    // checking Mid sets it to clNone.
    if (!CBMid->Checked()) {
        TheGradient->UseMiddleColor();
        if (TheGradient->MidColor() == clNone)
            TheGradient->SetMidColor(clWhite);
    } else {
        TheGradient->SetMidColor(clNone);
    }
    BMid->Repaint();
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::SBBalanceChange(TObject*)
{
    if (!Refreshing && TheGradient) {
        TheGradient->SetBalance(SBBalance->Position());
        Modified = true;
    }
    // The label follows the bar even while refreshing.
    LabelBalance->SetCaption(FormatFloat(RirMsg_DefPercentFormat, SBBalance->Position()));
}

void TRirGradientEditor::TrackBar1Change(TObject*)
{
    if (Refreshing || !TheGradient)
        return;
    TheGradient->SetRadialX(TrackBar1->Position());
    LRadialX->SetCaption(AnsiString(TheGradient->RadialX()));
    Modified = true;
}

void TRirGradientEditor::TrackBar2Change(TObject*)
{
    if (Refreshing || !TheGradient)
        return;
    TheGradient->SetRadialY(TrackBar2->Position());
    LRadialY->SetCaption(AnsiString(TheGradient->RadialY()));
    Modified = true;
}

void TRirGradientEditor::GalleryClick(TObject*)
{
    const int row = Gallery->ItemIndex();
    if (!TheGradient || row < 0)
        return;
    // The row's stored object gives the preset index, since the sorted row order need not match
    // the table's.
    DefaultGradient(
        TheGradient, static_cast<int>(reinterpret_cast<std::intptr_t>(Gallery->Items()->Objects(row))));
    // Refilling the controls must not write back, so Refreshing is raised around it.
    Refreshing = true;
    FillControls();
    CheckVisible();
    CheckDirection();
    Refreshing = false;
    UpdatePreview();
    Modified = true;
}

void TRirGradientEditor::CancelEdits()
{
    if (!Modified || !TheGradient || !BackupGradient)
        return;
    // Cleared first, so when BCancelClick and then EditRirGradient both call this, only the first
    // restores.
    Modified = false;
    TheGradient->Assign(BackupGradient.get());
    // The gradient's owner hears of the restore through OnChange, when one is set.
    if (TheGradient->OnChange)
        TheGradient->OnChange(this);
}

void TRirGradientEditor::BCancelClick(TObject*)
{
    CancelEdits();
    SetModalResult(mrCancel);
}

bool EditRirGradient(TComponent* AOwner, TCustomRirGradient* AGradient)
{
    return EditRirGradient(AOwner, AGradient, false, false);
}

bool EditRirGradient(TComponent* AOwner, TCustomRirGradient* AGradient, bool HideEndColor, bool HideVisible)
{
    // The editor is freed when this function returns.
    std::unique_ptr<TRirGradientEditor> editor(RirCreateForm<TRirGradientEditor>(AOwner));
    // FormShow binds this gradient from the tag object.
    RirSetTagObject(editor.get(), AGradient);
    editor->HideEndColor = HideEndColor;
    // Only End and Swap are hidden here; CheckVisible and CheckDirection also keep the colour
    // controls enabled in this mode.
    if (HideEndColor) {
        editor->BEnd->Hide();
        editor->BSwap->Hide();
    }
    // HideVisible hides only the Visible box.
    editor->CBVisible->SetVisible(!HideVisible);
    const bool ok = editor->ShowModal() == mrOk;
    // The close box is a Cancel too.
    if (!ok)
        editor->CancelEdits();
    return ok;
}

void InitializeRirEdiGrad()
{
    RegisterClassesOf<TRirGradientEditor, TPreviewGradient>();
}

void FinalizeRirEdiGrad()
{
    // Unregisters in the reverse of the registration order.
    UnRegisterClass(TPreviewGradient::StaticClass());
    UnRegisterClass(TRirGradientEditor::StaticClass());
}
