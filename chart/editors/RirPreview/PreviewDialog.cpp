/*
 * Builds the print preview dialog around a preview panel and wires its controls straight into the
 * chart panel's print settings and into the global printer. The constructor binds the controls the
 * form resource loaded and hooks the preview's margin-drag event. FormShow then makes the page
 * navigator, fills the printer list, reads the panel's proportional flag, shrink percent and
 * margins, and only at its end clears FChangingMargins so that edit changes start to count.
 * FChangingMargins and FChangingProp keep changes the code makes to controls from running handlers
 * that would write back into the panel. RirPreview runs the dialog modally and frees the form
 * itself.
 */
#include "chart/editors/RirPreview.h"

#include "platform/forms/Printers.h"

// FormShow reads this only when printers exist; a caller sets it false before showing to keep the
// printer's orientation.
bool RirChangePaperOrientation = true;

KELVANOR_PUBLISHED(TChartPreview)
{
    using F = TChartPreview;
    p.Method("FormShow", &F::FormShow);
    p.Method("CBPrintersChange", &F::CBPrintersChange);
    p.Method("BSetupPrinterClick", &F::BSetupPrinterClick);
    p.Method("BPrintClick", &F::BPrintClick);
    p.Method("OrientationClick", &F::OrientationClick);
    p.Method("SELeftMaChange", &F::SELeftMaChange);
    p.Method("SETopMaChange", &F::SETopMaChange);
    p.Method("SERightMaChange", &F::SERightMaChange);
    p.Method("SEBotMaChange", &F::SEBotMaChange);
    p.Method("BResetClick", &F::BResetClick);
    p.Method("ShowMarginsClick", &F::ShowMarginsClick);
    p.Method("CBPropClick", &F::CBPropClick);
    p.Method("CheckBox1Click", &F::CheckBox1Click);
    p.Method("ResolutionChange", &F::ResolutionChange);
    p.Method("BCloseClick", &F::BCloseClick);
}

TChartPreview::TChartPreview(TComponent* Owner)
    : TForm(Owner)
{
    // Each FindChild below looks a control up by the name the resource gave it, so this load has
    // to come first.
    LoadFormResource();
    PanelLeft = FindChild<TPanel>(this, "PanelLeft");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBPrinters = FindChild<TComboFlat>(this, "CBPrinters");
    BSetupPrinter = FindChild<TButton>(this, "BSetupPrinter");
    BPrint = FindChild<TButton>(this, "BPrint");
    Orientation = FindChild<TRadioGroup>(this, "Orientation");
    GBMargins = FindChild<TGroupBox>(this, "GBMargins");
    SELeftMa = FindChild<TEdit>(this, "SELeftMa");
    UDLeftMa = FindChild<TUpDown>(this, "UDLeftMa");
    SETopMa = FindChild<TEdit>(this, "SETopMa");
    UDTopMa = FindChild<TUpDown>(this, "UDTopMa");
    SERightMa = FindChild<TEdit>(this, "SERightMa");
    UDRightMa = FindChild<TUpDown>(this, "UDRightMa");
    SEBotMa = FindChild<TEdit>(this, "SEBotMa");
    UDBotMa = FindChild<TUpDown>(this, "UDBotMa");
    PanelMargins = FindChild<TPanel>(this, "PanelMargins");
    BReset = FindChild<TButton>(this, "BReset");
    ShowMargins = FindChild<TCheckBox>(this, "ShowMargins");
    CBProp = FindChild<TCheckBox>(this, "CBProp");
    CheckBox1 = FindChild<TCheckBox>(this, "CheckBox1");
    ChangeDetailGroup = FindChild<TGroupBox>(this, "ChangeDetailGroup");
    Resolution = FindChild<TTrackBar>(this, "Resolution");
    Label2 = FindChild<TLabel>(this, "Label2");
    Label3 = FindChild<TLabel>(this, "Label3");
    PanelClose = FindChild<TPanel>(this, "PanelClose");
    BClose = FindChild<TButton>(this, "BClose");
    RirPreviewPanel1 = FindChild<TRirPreviewPanel>(this, "RirPreviewPanel1");

    // The sheet's gray shadow on a background that ends gray at the bottom right.
    RirPreviewPanel1->SetShadowColor(clGray);
    RirPreviewPanel1->SetShadowSize(4);
    TRirGradient* gradient = RirPreviewPanel1->Gradient();
    gradient->SetDirection(gdFromTopLeft);
    gradient->SetEndColor(clGray);
    gradient->SetVisible(true);
    // A margin dragged in the preview reaches ChangeMargins, which copies it into the edits and
    // may turn proportional margins off.
    RirPreviewPanel1->OnChangeMargins = [this](TObject* Sender, bool Disable, const TRect& Margins) {
        ChangeMargins(Sender, Disable, Margins);
    };
    FPrinterSetupDialog = new TPrinterSetupDialog(this);
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::HideCloseButton()
{
    PanelClose->SetVisible(false);
}

bool TChartPreview::HasPrinters() const
{
    // With zero printers FormShow disables printing, and orientation and proportional margins are
    // left alone.
    return Printer()->Printers()->Count() > 0;
}

void TChartPreview::FillPrinters()
{
    TPrinter* printer = Printer();
    CBPrinters->Items()->Assign(printer->Printers());
    // An empty list gets -1, no selection, since the printer index means nothing then.
    CBPrinters->SetItemIndex(HasPrinters() ? printer->PrinterIndex() : -1);
}

void TChartPreview::ShowPrinterOrientation()
{
    // Item 0 is portrait and item 1 landscape; OrientationClick maps back the same way.
    if (HasPrinters())
        Orientation->SetItemIndex(Printer()->Orientation() == poPortrait ? 0 : 1);
}

void TChartPreview::FormShow(TObject*)
{
    // The check on FPageNavigator keeps a second show from making a second navigator; a class that
    // is not a navigator gives null from the cast, and the dialog then has none.
    if (PageNavigatorClass && !FPageNavigator) {
        FPageNavigator = dynamic_cast<TCustomRirNavigator*>(PageNavigatorClass->Create(this));
        if (FPageNavigator) {
            FPageNavigator->SetParent(PanelLeft);
            FPageNavigator->SetAlign(alBottom);
            FPageNavigator->HelpContext = 1488;
            // Turning a page redraws the preview.
            FPageNavigator->OnButtonClicked = [this](TRirNavigateBtn) { RirPreviewPanel1->Invalidate(); };
        }
    }
    SetCursor(crDefault);
    // A chart panel that RirTagObject gives for this form replaces the one set before showing.
    if (auto* panel = dynamic_cast<TCustomRirPanel*>(RirTagObject(this)))
        RirPreviewPanel1->SetPanel(panel);

    FillPrinters();
    const bool printers = HasPrinters();
    // Only switched off here: the caller may have switched them off before.
    if (!printers) {
        BPrint->SetEnabled(false);
        BSetupPrinter->SetEnabled(false);
        CBPrinters->SetEnabled(false);
    } else {
        if (RirChangePaperOrientation)
            Printer()->SetOrientation(poLandscape);
        ShowPrinterOrientation();
    }

    TCustomRirPanel* panel = ChartPanel();
    if (!panel) {
        CBProp->SetEnabled(false);
        Resolution->SetEnabled(false);
        GBMargins->SetEnabled(false);
        BPrint->SetEnabled(false);
    } else {
        // The flag keeps CBPropClick from running ResetMargins while the box only mirrors the
        // panel.
        FChangingProp = true;
        CBProp->SetChecked(panel->PrintProportional());
        FChangingProp = false;
        // The track bar holds the shrink percent shifted by 100: a PrintShrinkPercent of 0 shows
        // as 100, and ResolutionChange subtracts the 100 again.
        Resolution->SetPosition(panel->PrintShrinkPercent + 100);
        // Saved before ResetMargins so Reset can go back to them; ResetMargins replaces them when
        // margins are proportional.
        FOldMargins = panel->PrintMargins;
        ResetMargins();
        if (FPageNavigator)
            FPageNavigator->SetPanel(panel);
    }
    CheckBox1->SetChecked(RirPreviewPanel1->AsBitmap());
    RirTranslateControl(this);
    // From here on edit changes reach the panel; until now MarginChanged ignored them.
    FChangingMargins = false;
}

void TChartPreview::ResetMargins()
{
    TCustomRirPanel* panel = ChartPanel();
    if (!panel)
        return;
    // Proportional margins need a printer page; the computed ones become the new reset point.
    if (panel->PrintProportional() && HasPrinters()) {
        panel->PrintMargins = panel->CalcProportionalMargins();
        FOldMargins = panel->PrintMargins;
    }
    ShowMarginsOf(false, panel->PrintMargins);
    RirPreviewPanel1->Invalidate();
}

void TChartPreview::ShowMarginsOf(bool DisableProportional, const TRect& Margins)
{
    // Setting positions fires the edits' change handlers, which this flag silences; the old value
    // is restored so a caller that already set it keeps it set.
    const bool old = FChangingMargins;
    FChangingMargins = true;
    UDLeftMa->SetPosition(Margins.Left);
    UDRightMa->SetPosition(Margins.Right);
    UDTopMa->SetPosition(Margins.Top);
    UDBotMa->SetPosition(Margins.Bottom);
    if (DisableProportional) {
        if (TCustomRirPanel* panel = ChartPanel())
            panel->SetPrintProportional(false);
        FChangingProp = true;
        CBProp->SetChecked(false);
        FChangingProp = false;
    }
    FChangingMargins = old;
}

void TChartPreview::ChangeMargins(TObject*, bool DisableProportional, const TRect& NewMargins)
{
    ShowMarginsOf(DisableProportional, NewMargins);
    if (TCustomRirPanel* panel = ChartPanel())
        BReset->SetEnabled(panel->PrintMargins != FOldMargins);
}

void TChartPreview::MarginChanged(TUpDown* UpDown, int& Margin, int Opposite)
{
    // Nothing before the dialog has shown the margins (the form fills the edits as it loads).
    if (FChangingMargins)
        return;
    TCustomRirPanel* panel = ChartPanel();
    if (!panel)
        return;
    const int value = UpDown->Position();
    // A margin and its opposite must leave part of the sheet: with right at 70, a left of 30 sums
    // to 100 and is refused, while 29 is taken.
    if (value + Opposite < 100) {
        // Margin refers into the panel's PrintMargins, so this writes the panel directly.
        Margin = value;
        RirPreviewPanel1->Invalidate();
        BReset->SetEnabled(panel->PrintMargins != FOldMargins);
        FChangingProp = true;
        // A typed margin ends proportional margins in both the check box and the panel.
        CBProp->SetChecked(false);
        FChangingProp = false;
        panel->SetPrintProportional(false);
    } else {
        // Putting the old value back fires the change handler again; the flag makes that call
        // return at once.
        FChangingMargins = true;
        UpDown->SetPosition(Margin);
        FChangingMargins = false;
    }
}

void TChartPreview::SELeftMaChange(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel())
        MarginChanged(UDLeftMa, panel->PrintMargins.Left, panel->PrintMargins.Right);
}

void TChartPreview::SETopMaChange(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel())
        MarginChanged(UDTopMa, panel->PrintMargins.Top, panel->PrintMargins.Bottom);
}

void TChartPreview::SERightMaChange(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel())
        MarginChanged(UDRightMa, panel->PrintMargins.Right, panel->PrintMargins.Left);
}

void TChartPreview::SEBotMaChange(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel())
        MarginChanged(UDBotMa, panel->PrintMargins.Bottom, panel->PrintMargins.Top);
}

void TChartPreview::CBPropClick(TObject*)
{
    if (FChangingProp)
        return;
    if (TCustomRirPanel* panel = ChartPanel())
        panel->SetPrintProportional(CBProp->Checked());
    // Turning proportional on recomputes the margins; turning it off just shows the current ones.
    ResetMargins();
}

void TChartPreview::BResetClick(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel()) {
        // Only the margins go back; the proportional flag stays as it is.
        panel->PrintMargins = FOldMargins;
        ShowMarginsOf(false, FOldMargins);
    }
    RirPreviewPanel1->Invalidate();
    BReset->SetEnabled(false);
}

void TChartPreview::OrientationClick(TObject*)
{
    // Index -1 means nothing is chosen and the printer is left alone; margins are recomputed
    // after, as proportional ones follow the page's shape.
    if (HasPrinters() && Orientation->ItemIndex() >= 0)
        Printer()->SetOrientation(Orientation->ItemIndex() == 0 ? poPortrait : poLandscape);
    ResetMargins();
    RirPreviewPanel1->Invalidate();
}

void TChartPreview::CBPrintersChange(TObject* Sender)
{
    // The new printer's own orientation is shown first, then OrientationClick writes it back and
    // recomputes the margins.
    if (CBPrinters->ItemIndex() >= 0)
        Printer()->SetPrinterIndex(CBPrinters->ItemIndex());
    ShowPrinterOrientation();
    OrientationClick(Sender);
}

void TChartPreview::BSetupPrinterClick(TObject*)
{
    // Whatever the dialog returns, the list and orientation are read again, since printer or paper
    // may have changed in it.
    FPrinterSetupDialog->Execute();
    FillPrinters();
    ShowPrinterOrientation();
    RirPreviewPanel1->Invalidate();
}

void TChartPreview::ResolutionChange(TObject*)
{
    if (TCustomRirPanel* panel = ChartPanel()) {
        panel->PrintShrinkPercent = Resolution->Position() - 100;
        RirPreviewPanel1->Invalidate();
    }
}

void TChartPreview::ShowMarginsClick(TObject*)
{
    RirPreviewPanel1->Margins()->SetVisible(ShowMargins->Checked());
}

void TChartPreview::CheckBox1Click(TObject*)
{
    RirPreviewPanel1->SetAsBitmap(CheckBox1->Checked());
}

void TChartPreview::BPrintClick(TObject*)
{
    TWaitCursor wait;
    // With more than one page the navigator prints; otherwise the preview prints its panels in one
    // job.
    if (FPageNavigator && FPageNavigator->PageCount() > 1)
        FPageNavigator->Print();
    else
        RirPreviewPanel1->Print();
}

void TChartPreview::BCloseClick(TObject*)
{
    Close();
}

void RirPreview(TComponent* AOwner, TCustomRirPanel* APanel, const TClassInfo* PageNavigatorClass)
{
    std::unique_ptr<TChartPreview> form(RirCreateForm<TChartPreview>(AOwner));
    // The library's dialogs keep their size; the preview keeps the sizeable border its form
    // declares, as its page grows with the window.
    form->SetBorderStyle(bsSizeable);
    // Freed here, whatever its owner.
    if (form->Owner())
        form->Owner()->RemoveComponent(form.get());
    form->PageNavigatorClass = PageNavigatorClass;
    // Set before ShowModal so FormShow finds it through ChartPanel.
    form->PreviewPanel()->SetPanel(APanel);
    form->ShowModal();
    // The dialog is gone before the chart repaints.
    form.reset();
    if (APanel)
        APanel->Repaint();
}

void InitializeRirPreview()
{
    RegisterClassesOf<TChartPreview>();
}

void FinalizeRirPreview()
{
    UnRegisterClass(TChartPreview::StaticClass());
}
