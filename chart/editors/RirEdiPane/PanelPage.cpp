/*
 * Edits one chart panel, ThePanel, through the four tabs of this form: background, borders,
 * gradient and shadow, the last two through embedded editor forms. The constructor that takes a
 * panel registers for the panel's free notification. When the panel goes, Notification clears
 * ThePanel and unbinds every bound button and editor, and from then on each handler does nothing
 * because it tests the panel first. FormShow copies the panel's settings into the controls under
 * FFilling, so the change handlers those writes fire send nothing back. The handlers write
 * straight into the panel, and EnableImageControls and CheckColorDef then bring the dependent
 * controls in line with it.
 */
#include "chart/editors/RirEdiPane.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiPane/DropEditors.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"

// Lists each event handler under the name it is published by.
KELVANOR_PUBLISHED(TFormRirPanel)
{
    p.Method("FormShow", &TFormRirPanel::FormShow);
    p.Method("BPanelColorClick", &TFormRirPanel::BPanelColorClick);
    p.Method("CBColorDefClick", &TFormRirPanel::CBColorDefClick);
    p.Method("RGBitmapClick", &TFormRirPanel::RGBitmapClick);
    p.Method("BBrowseImageClick", &TFormRirPanel::BBrowseImageClick);
    p.Method("CBImageInsideClick", &TFormRirPanel::CBImageInsideClick);
    p.Method("CBTranspClick", &TFormRirPanel::CBTranspClick);
    p.Method("ELeftChange", &TFormRirPanel::ELeftChange);
    p.Method("ETopChange", &TFormRirPanel::ETopChange);
    p.Method("SEPanelWiChange", &TFormRirPanel::SEPanelWiChange);
    p.Method("SEPanelBorChange", &TFormRirPanel::SEPanelBorChange);
    p.Method("ERoundChange", &TFormRirPanel::ERoundChange);
    p.Method("CBInnerChange", &TFormRirPanel::CBInnerChange);
    p.Method("CBOuterChange", &TFormRirPanel::CBOuterChange);
}

TFormRirPanel::TFormRirPanel(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    // Setup looks the controls up by name among the form's children, so it has to follow loading
    // the form resource; until it runs, every control pointer is null.
    Setup();
    SetAlign(alClient);
}

TFormRirPanel::TFormRirPanel(TComponent* Owner, TCustomRirPanelExtended* APanel)
    : TFormRirPanel(Owner)
{
    // Registers this page for the panel's free notification so that Notification hears of its
    // removal; the destructor undoes the registration.
    RelinkFreeNotified<TCustomRirPanelExtended>(this, ThePanel, APanel);
    // Without a panel the gradient and shadow editors are never made and stay null, which the drop
    // helpers and FormShow allow for.
    if (APanel) {
        GradientEditor = new TRirGradientEditor(this, APanel->Gradient());
        AddFormTo(GradientEditor, TabGradient, APanel->Gradient());
        ShadowEditor = InsertRirShadowEditor(TabShadow);
        ShadowEditor->RefreshControls(APanel->Shadow());
    }
    PageControl1->SetActivePage(TabBack);
}

TFormRirPanel::~TFormRirPanel()
{
    // Drops the registration so that a panel freed later does not notify a page that no longer
    // exists.
    RelinkFreeNotified<TCustomRirPanelExtended>(this, ThePanel, nullptr);
}

void TFormRirPanel::Setup()
{
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabBack = FindChild<TTabSheet>(this, "TabBack");
    TabBorders = FindChild<TTabSheet>(this, "TabBorders");
    TabGradient = FindChild<TTabSheet>(this, "TabGradient");
    TabShadow = FindChild<TTabSheet>(this, "TabShadow");
    BPanelColor = FindChild<TButtonColor>(this, "BPanelColor");
    CBColorDef = FindChild<TCheckBox>(this, "CBColorDef");
    GroupBox1 = FindChild<TGroupBox>(this, "GroupBox1");
    RGBitmap = FindChild<TRadioGroup>(this, "RGBitmap");
    BBrowseImage = FindChild<TButton>(this, "BBrowseImage");
    CBImageInside = FindChild<TCheckBox>(this, "CBImageInside");
    CBTransp = FindChild<TCheckBox>(this, "CBTransp");
    Label1 = FindChild<TLabel>(this, "Label1");
    ELeft = FindChild<TEdit>(this, "ELeft");
    UDLeft = FindChild<TUpDown>(this, "UDLeft");
    Label2 = FindChild<TLabel>(this, "Label2");
    ETop = FindChild<TEdit>(this, "ETop");
    UDTop = FindChild<TUpDown>(this, "UDTop");
    Label3 = FindChild<TLabel>(this, "Label3");
    SEPanelWi = FindChild<TEdit>(this, "SEPanelWi");
    UDPanelWi = FindChild<TUpDown>(this, "UDPanelWi");
    Label4 = FindChild<TLabel>(this, "Label4");
    SEPanelBor = FindChild<TEdit>(this, "SEPanelBor");
    UDPanelBor = FindChild<TUpDown>(this, "UDPanelBor");
    Label5 = FindChild<TLabel>(this, "Label5");
    ERound = FindChild<TEdit>(this, "ERound");
    UDRound = FindChild<TUpDown>(this, "UDRound");
    Label6 = FindChild<TLabel>(this, "Label6");
    CBInner = FindChild<TComboFlat>(this, "CBInner");
    Label7 = FindChild<TLabel>(this, "Label7");
    CBOuter = FindChild<TComboFlat>(this, "CBOuter");
    BBorder = FindChild<TButtonPen>(this, "BBorder");
    CBInner->ItemsChanged();
    CBOuter->ItemsChanged();
}

void TFormRirPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    // The base handling runs first; the rest concerns only the removal of the edited panel.
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != ThePanel)
        return;
    // Cleared before anything else, so that every handler, CanWrite and FormShow see no panel from
    // here on.
    ThePanel = nullptr;
    BBorder->LinkPen(nullptr);
    BPanelColor->LinkProperty(nullptr, AnsiString());
    DropGradientEditor(GradientEditor);
    DropShadowEditor(ShadowEditor);
}

void TFormRirPanel::FormShow(TObject*)
{
    if (!ThePanel)
        return;
    // Held through the whole fill: the SetItemIndex, SetPosition and SetChecked calls below may
    // run the change handlers, which test FFilling or CanWrite and then write nothing.
    FFilling = true;
    TCustomRirPanelExtended* P = ThePanel;
    // The combo rows follow the order of the bevel values, bvNone to bvRaised, as CBInnerChange
    // assumes when it casts the row back.
    CBInner->SetItemIndex(P->BevelInner());
    CBOuter->SetItemIndex(P->BevelOuter());
    BBorder->LinkPen(P->Border());
    UDRound->SetPosition(P->BorderRound());
    UDPanelWi->SetPosition(P->BevelWidth());
    UDPanelBor->SetPosition(P->BorderWidth());
    // Reading the picture settings must not create a back picture the chart would then store.
    if (TBackImage* image = P->BackImageField()) {
        RGBitmap->SetItemIndex(image->Mode());
        CBImageInside->SetChecked(image->Inside());
        UDLeft->SetPosition(image->Left());
        UDTop->SetPosition(image->Top());
    } else {
        RGBitmap->SetItemIndex(pbmStretch);
        CBImageInside->SetChecked(false);
        UDLeft->SetPosition(0);
        UDTop->SetPosition(0);
    }
    // Runs after RGBitmap has its row, because it enables Left and Top only when that row is
    // pbmCustom.
    EnableImageControls();
    CBTransp->SetEnabled(P->HasBackImage());
    // Ticked only when the panel has a back picture that is transparent; with no picture the box
    // stays clear and disabled.
    CBTransp->SetChecked(CBTransp->Enabled() && P->GetBackImageTransp());
    CheckColorDef();
    // The button is linked to the panel's Color property only after CheckColorDef has enabled or
    // disabled it.
    BPanelColor->LinkProperty(P, "Color");
    if (GradientEditor)
        GradientEditor->Show();
    PageControl1->SetActivePage(TabBack);
    FFilling = false;
}

void TFormRirPanel::EnableImageControls()
{
    if (!ThePanel)
        return;
    const bool loaded = ThePanel->HasBackImage();
    RGBitmap->SetEnabled(loaded);
    CBImageInside->SetEnabled(loaded);
    BBrowseImage->SetCaption(loaded ? RirMsg_ClearImage : RirMsg_BrowseImage);
    if (CBTransp->Visible()) {
        // Keeps the caller's filling state. Called from FormShow, FFilling stays true afterwards;
        // called from a handler, it falls back to false. Either way CBTransp's own handler writes
        // nothing during the change.
        const bool was = FFilling;
        FFilling = true;
        CBTransp->SetEnabled(loaded);
        CBTransp->SetChecked(loaded && ThePanel->BackImageField()->Graphic()->Transparent());
        FFilling = was;
    }
    // Example: with the mode row on pbmCustom, the Left and Top fields and their labels are
    // enabled; on pbmStretch, on any other row, or with no row chosen, they are greyed.
    const bool custom = RGBitmap->ItemIndex() == pbmCustom;
    for (TControl* c : std::initializer_list<TControl*> {Label1, ELeft, UDLeft, Label2, ETop, UDTop})
        c->SetEnabled(custom);
}

void TFormRirPanel::CheckColorDef()
{
    if (!ThePanel)
        return;
    // Keeps CBColorDefClick from acting on the tick set here. Example: a panel coloured clBtnFace
    // ticks the box and disables the colour button; any other colour clears the box and enables
    // the button.
    ChangingColor = true;
    CBColorDef->SetChecked(ThePanel->Color() == clBtnFace);
    ChangingColor = false;
    BPanelColor->SetEnabled(!CBColorDef->Checked());
}

void TFormRirPanel::CBColorDefClick(TObject*)
{
    if (ChangingColor || FFilling || !ThePanel)
        return;
    // Clearing the box keeps the colour and frees the button; ticking it puts the default back.
    if (CBColorDef->Checked())
        ThePanel->SetColor(clBtnFace);
    // In both cases the button follows the box: a ticked box means the default colour and a
    // disabled button.
    BPanelColor->SetEnabled(!CBColorDef->Checked());
    BPanelColor->Repaint();
}

void TFormRirPanel::BPanelColorClick(TObject*)
{
    if (!ThePanel)
        return;
    // The button is linked to the panel's Color property. The panel is repainted and the default
    // box re-checked, so choosing clBtnFace ticks the box and disables the button.
    ThePanel->Repaint();
    CheckColorDef();
}

void TFormRirPanel::RGBitmapClick(TObject*)
{
    const int row = RGBitmap->ItemIndex();
    // A row of -1 (none chosen), or any row outside pbmStretch..pbmCustom, is ignored rather than
    // cast to a mode.
    if (FFilling || !ThePanel || row < pbmStretch || row > pbmCustom)
        return;
    ThePanel->SetBackImageMode(static_cast<TRirBackImageMode>(row));
    EnableImageControls();
}

void TFormRirPanel::BBrowseImageClick(TObject*)
{
    if (!ThePanel)
        return;
    // The one button both loads and clears, as its caption says. EnableImageControls then
    // refreshes the caption, the mode and inside controls and the transparency box for the new
    // state.
    RirLoadClearImage(this, ThePanel->BackImage());
    EnableImageControls();
}

void TFormRirPanel::CBImageInsideClick(TObject*)
{
    if (!FFilling && ThePanel)
        ThePanel->SetBackImageInside(CBImageInside->Checked());
}

void TFormRirPanel::CBTranspClick(TObject*)
{
    if (!FFilling && ThePanel && CBTransp->Enabled())
        ThePanel->SetBackImageTransp(CBTransp->Checked());
}

void TFormRirPanel::ELeftChange(TObject*)
{
    // The value comes from the up-down's position, not from the edit's text.
    if (CanWrite())
        ThePanel->BackImage()->SetLeft(UDLeft->Position());
}

void TFormRirPanel::ETopChange(TObject*)
{
    if (CanWrite())
        ThePanel->BackImage()->SetTop(UDTop->Position());
}

void TFormRirPanel::SEPanelWiChange(TObject*)
{
    // An unchanged value is not written, so a field that settles on the panel's own width sets
    // nothing.
    if (CanWrite() && UDPanelWi->Position() != ThePanel->BevelWidth())
        ThePanel->SetBevelWidth(UDPanelWi->Position());
}

void TFormRirPanel::SEPanelBorChange(TObject*)
{
    if (CanWrite() && UDPanelBor->Position() != ThePanel->BorderWidth())
        ThePanel->SetBorderWidth(UDPanelBor->Position());
}

void TFormRirPanel::ERoundChange(TObject*)
{
    if (CanWrite())
        ThePanel->SetBorderRound(UDRound->Position());
}

void TFormRirPanel::CBInnerChange(TObject*)
{
    const int row = CBInner->ItemIndex();
    // Only a row in bvNone..bvRaised that differs from the current bevel is written; a row of -1
    // or one out of range is ignored.
    if (CanWrite() && row >= bvNone && row <= bvRaised && row != ThePanel->BevelInner())
        ThePanel->SetBevelInner(static_cast<TBevelCut>(row));
}

void TFormRirPanel::CBOuterChange(TObject*)
{
    const int row = CBOuter->ItemIndex();
    if (CanWrite() && row >= bvNone && row <= bvRaised && row != ThePanel->BevelOuter())
        ThePanel->SetBevelOuter(static_cast<TBevelCut>(row));
}

void InitializeRirEdiPane()
{
    // Pairs with FinalizeRirEdiPane, which unregisters the same class.
    RegisterClassesOf<TFormRirPanel>();
}

void FinalizeRirEdiPane()
{
    UnRegisterClass(TFormRirPanel::StaticClass());
}
