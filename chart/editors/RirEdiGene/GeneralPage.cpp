/*
 * Edits a chart's general settings live. FormShow copies the chart's margins, margin units, zoom,
 * panning, scroll button and cursor into the controls, and each control's handler writes its value
 * straight back to the chart. FShowing is false while the controls are filled, which blocks the
 * handlers' writes; it is also dropped around code-driven control changes that must not reach the
 * chart. The chart is held through a free notification, so a freed chart is forgotten. Margins in
 * percent are kept so that two opposite margins together stay below 100.
 */
#include "chart/editors/RirEdiGene.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/engine/RirProcs.h"

KELVANOR_PUBLISHED(TFormRirGeneral)
{
    p.Method("FormCreate", &TFormRirGeneral::FormCreate);
    p.Method("FormShow", &TFormRirGeneral::FormShow);
    p.Method("BPrintClick", &TFormRirGeneral::BPrintClick);
    p.Method("CBAllowZoomClick", &TFormRirGeneral::CBAllowZoomClick);
    p.Method("CBAnimatedZoomClick", &TFormRirGeneral::CBAnimatedZoomClick);
    p.Method("SEAniZoomStepsChange", &TFormRirGeneral::SEAniZoomStepsChange);
    p.Method("EMinPixChange", &TFormRirGeneral::EMinPixChange);
    p.Method("CBDirChange", &TFormRirGeneral::CBDirChange);
    p.Method("CBZoomMouseChange", &TFormRirGeneral::CBZoomMouseChange);
    p.Method("CBUpLeftClick", &TFormRirGeneral::CBUpLeftClick);
    p.Method("BZoomColorClick", &TFormRirGeneral::BZoomColorClick);
    p.Method("CBMarUnitsChange", &TFormRirGeneral::CBMarUnitsChange);
    p.Method("SETopMaChange", &TFormRirGeneral::SETopMaChange);
    p.Method("SELeftMaChange", &TFormRirGeneral::SELeftMaChange);
    p.Method("SEBotMaChange", &TFormRirGeneral::SEBotMaChange);
    p.Method("SERightMaChange", &TFormRirGeneral::SERightMaChange);
    p.Method("RGPanningClick", &TFormRirGeneral::RGPanningClick);
    p.Method("CBScrollMouseChange", &TFormRirGeneral::CBScrollMouseChange);
    p.Method("CBCursorChange", &TFormRirGeneral::CBCursorChange);
}

namespace {
// Margin indices of the chart.
constexpr int MarginLeft = 0;
constexpr int MarginTop = 1;
constexpr int MarginRight = 2;
constexpr int MarginBottom = 3;
} // namespace

// Delegates to the loader constructor, so the controls exist before the chart is attached.
TFormRirGeneral::TFormRirGeneral(TComponent* Owner, TCustomChart* AChart)
    : TFormRirGeneral(Owner)
{
    SetChart(AChart);
}

TFormRirGeneral::TFormRirGeneral(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    InitControls();
}

void TFormRirGeneral::InitControls()
{
    BPrint = FindChild<TButton>(this, "BPrint");
    GBMargins = FindChild<TGroupBox>(this, "GBMargins");
    SETopMa = FindChild<TEdit>(this, "SETopMa");
    UDTopMa = FindChild<TUpDown>(this, "UDTopMa");
    SELeftMa = FindChild<TEdit>(this, "SELeftMa");
    UDLeftMa = FindChild<TUpDown>(this, "UDLeftMa");
    SEBotMa = FindChild<TEdit>(this, "SEBotMa");
    UDBotMa = FindChild<TUpDown>(this, "UDBotMa");
    SERightMa = FindChild<TEdit>(this, "SERightMa");
    UDRightMa = FindChild<TUpDown>(this, "UDRightMa");
    Label5 = FindChild<TLabel>(this, "Label5");
    CBMarUnits = FindChild<TComboFlat>(this, "CBMarUnits");
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabSheet1 = FindChild<TTabSheet>(this, "TabSheet1");
    TabSheet2 = FindChild<TTabSheet>(this, "TabSheet2");
    CBAllowZoom = FindChild<TCheckBox>(this, "CBAllowZoom");
    CBAnimatedZoom = FindChild<TCheckBox>(this, "CBAnimatedZoom");
    LSteps = FindChild<TLabel>(this, "LSteps");
    SEAniZoomSteps = FindChild<TEdit>(this, "SEAniZoomSteps");
    UDAniZoomSteps = FindChild<TUpDown>(this, "UDAniZoomSteps");
    BZoomPen = FindChild<TButtonPen>(this, "BZoomPen");
    BZoomColor = FindChild<TButton>(this, "BZoomColor");
    Label1 = FindChild<TLabel>(this, "Label1");
    EMinPix = FindChild<TEdit>(this, "EMinPix");
    UDMinPix = FindChild<TUpDown>(this, "UDMinPix");
    Label2 = FindChild<TLabel>(this, "Label2");
    CBDir = FindChild<TComboFlat>(this, "CBDir");
    Label3 = FindChild<TLabel>(this, "Label3");
    CBZoomMouse = FindChild<TComboFlat>(this, "CBZoomMouse");
    CBUpLeft = FindChild<TCheckBox>(this, "CBUpLeft");
    RGPanning = FindChild<TRadioGroup>(this, "RGPanning");
    Label4 = FindChild<TLabel>(this, "Label4");
    CBScrollMouse = FindChild<TComboFlat>(this, "CBScrollMouse");
    Label6 = FindChild<TLabel>(this, "Label6");
    CBCursor = FindChild<TComboFlat>(this, "CBCursor");
}

void TFormRirGeneral::SetChart(TCustomChart* AChart)
{
    // Setting the same chart again leaves the notification registration as it is.
    if (Chart == AChart)
        return;
    // The old chart stops notifying this form before the new one is registered, so only the
    // current chart can clear Chart.
    if (Chart)
        Chart->RemoveFreeNotification(this);
    Chart = AChart;
    if (Chart)
        Chart->FreeNotification(this);
}

void TFormRirGeneral::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Chart) {
        Chart = nullptr;
        // The pen button would otherwise point into the freed chart.
        if (BZoomPen)
            BZoomPen->LinkPen(nullptr);
    }
}

void TFormRirGeneral::FormCreate(TObject*)
{
    SetAlign(alClient);
    // The first tab is active each time the form is created.
    PageControl1->SetActivePage(TabSheet1);
}

void TFormRirGeneral::FormShow(TObject*)
{
    // Without a chart the controls keep whatever they held.
    if (!Chart)
        return;
    // Blocks every handler while the controls are filled from the chart; it is set back to true
    // only at the end.
    FShowing = false;
    // The item index is the panning mode's ordinal value, and RGPanningClick casts it back the
    // same way.
    RGPanning->SetItemIndex(static_cast<int>(Chart->AllowPanning()));
    UDTopMa->SetPosition(Chart->GetMargin(MarginTop));
    UDLeftMa->SetPosition(Chart->GetMargin(MarginLeft));
    UDBotMa->SetPosition(Chart->GetMargin(MarginBottom));
    UDRightMa->SetPosition(Chart->GetMargin(MarginRight));
    CBMarUnits->SetItemIndex(static_cast<int>(Chart->MarginUnits()));
    // The ranges depend on the units, so they can only be set once the units are known.
    AdjustMarginMinMax();
    // The ranges are set now: the positions again, as a narrower range may have clipped them.
    UDTopMa->SetPosition(Chart->GetMargin(MarginTop));
    UDLeftMa->SetPosition(Chart->GetMargin(MarginLeft));
    UDBotMa->SetPosition(Chart->GetMargin(MarginBottom));
    UDRightMa->SetPosition(Chart->GetMargin(MarginRight));

    TRirZoom* zoom = Chart->Zoom();
    CBAllowZoom->SetChecked(zoom->Allow());
    CBAnimatedZoom->SetChecked(zoom->Animated());
    UDAniZoomSteps->SetPosition(zoom->AnimatedSteps());
    UDMinPix->SetPosition(zoom->MinimumPixels());
    CBDir->SetItemIndex(static_cast<int>(zoom->Direction()));
    CBZoomMouse->SetItemIndex(static_cast<int>(zoom->MouseButton()));
    CBUpLeft->SetChecked(zoom->UpLeftZooms());
    BZoomPen->LinkPen(zoom->Pen());
    // Enables the zoom controls to match the Allow setting just loaded.
    EnableZoomControls();

    CBScrollMouse->SetItemIndex(static_cast<int>(Chart->ScrollMouseButton()));
    // The scroll button only matters when panning is on.
    CBScrollMouse->SetEnabled(Chart->AllowPanning() != pmNone);
    RirFillCursors(CBCursor, Chart->Cursor());
    // From here on, a control change is a user edit and is written to the chart.
    FShowing = true;
}

void TFormRirGeneral::BPrintClick(TObject*)
{
    if (Chart)
        ChartPreview(this, Chart);
}

void TFormRirGeneral::EnableZoomControls()
{
    // With no chart, all the zoom detail controls are disabled.
    const bool allow = Chart && Chart->Zoom()->Allow();
    EnableControls(allow,
        {CBAnimatedZoom, UDAniZoomSteps, SEAniZoomSteps, EMinPix, UDMinPix, BZoomPen, BZoomColor, CBDir,
            CBZoomMouse, CBUpLeft});
}

void TFormRirGeneral::CBAllowZoomClick(TObject*)
{
    // Enables or disables the detail controls to follow the new setting.
    if (!FShowing || !Chart)
        return;
    Chart->Zoom()->SetAllow(CBAllowZoom->Checked());
    EnableZoomControls();
}

void TFormRirGeneral::CBAnimatedZoomClick(TObject*)
{
    if (FShowing && Chart)
        Chart->Zoom()->SetAnimated(CBAnimatedZoom->Checked());
}

void TFormRirGeneral::SEAniZoomStepsChange(TObject*)
{
    if (FShowing && Chart)
        Chart->Zoom()->SetAnimatedSteps(UDAniZoomSteps->Position());
}

void TFormRirGeneral::EMinPixChange(TObject*)
{
    if (FShowing && Chart)
        Chart->Zoom()->SetMinimumPixels(UDMinPix->Position());
}

void TFormRirGeneral::CBDirChange(TObject*)
{
    // ItemIndex -1 means no row is selected, and nothing is written.
    if (FShowing && Chart && CBDir->ItemIndex() >= 0)
        Chart->Zoom()->SetDirection(static_cast<TRirZoomDirection>(CBDir->ItemIndex()));
}

void TFormRirGeneral::CBZoomMouseChange(TObject*)
{
    if (FShowing && Chart && CBZoomMouse->ItemIndex() >= 0)
        Chart->Zoom()->SetMouseButton(static_cast<TMouseButton>(CBZoomMouse->ItemIndex()));
}

void TFormRirGeneral::CBUpLeftClick(TObject*)
{
    if (FShowing && Chart)
        Chart->Zoom()->SetUpLeftZooms(CBUpLeft->Checked());
}

void TFormRirGeneral::BZoomColorClick(TObject*)
{
    // Not guarded by FShowing: the brush dialog edits the chart's zoom brush directly.
    if (Chart)
        EditChartBrush(this, Chart->Zoom()->Brush());
}

void TFormRirGeneral::AdjustMarginMinMax()
{
    // Pixel margins range over -2000..2000 and any other unit over 0..100; with no chart, the
    // 0..100 range applies.
    const bool pixels = Chart && Chart->MarginUnits() == muPixels;
    for (TUpDown* ud : {UDTopMa, UDLeftMa, UDBotMa, UDRightMa}) {
        ud->SetMin(pixels ? -2000 : 0);
        ud->SetMax(pixels ? 2000 : 100);
    }
}

void TFormRirGeneral::CBMarUnitsChange(TObject*)
{
    if (!FShowing || !Chart || CBMarUnits->ItemIndex() < 0)
        return;
    Chart->SetMarginUnits(static_cast<TRirUnits>(CBMarUnits->ItemIndex()));
    // Narrowing the range can clip the up-downs' positions and fire the edits' change handlers;
    // with FShowing false, those clipped values are not written as margins.
    FShowing = false;
    AdjustMarginMinMax();
    FShowing = true;
}

void TFormRirGeneral::ChangeMargin(TUpDown* UpDown, int& APos, int OtherSide)
{
    // In percent, a margin plus its opposite must stay below 100. With bottom at 30, raising top
    // to 70 gives 100, so the up-down goes back to the old top and APos keeps it; at 69, APos
    // becomes 69.
    if (Chart && Chart->MarginUnits() == muPercent && UpDown->Position() + OtherSide >= 100) {
        // Putting the old value back runs the edit's handler once more: it must not write.
        const bool showing = FShowing;
        FShowing = false;
        UpDown->SetPosition(APos);
        FShowing = showing;
    } else
        APos = UpDown->Position();
}

namespace {
void MarginChanged(TFormRirGeneral* Form, bool Showing, TUpDown* UpDown, int Index, int Opposite)
{
    // Showing is the form's FShowing at the time of the edit's change event.
    TCustomChart* chart = Form->Chart;
    if (!Showing || !chart)
        return;
    // Starts from the chart's current margin, so a rejected change writes the old value back
    // unchanged.
    int margin = chart->GetMargin(Index);
    Form->ChangeMargin(UpDown, margin, chart->GetMargin(Opposite));
    chart->SetMargin(Index, margin);
}
} // namespace

void TFormRirGeneral::SETopMaChange(TObject*)
{
    // Top pairs with bottom, and left with right, for the 100 percent check.
    MarginChanged(this, FShowing, UDTopMa, MarginTop, MarginBottom);
}

void TFormRirGeneral::SELeftMaChange(TObject*)
{
    MarginChanged(this, FShowing, UDLeftMa, MarginLeft, MarginRight);
}

void TFormRirGeneral::SEBotMaChange(TObject*)
{
    MarginChanged(this, FShowing, UDBotMa, MarginBottom, MarginTop);
}

void TFormRirGeneral::SERightMaChange(TObject*)
{
    MarginChanged(this, FShowing, UDRightMa, MarginRight, MarginLeft);
}

void TFormRirGeneral::RGPanningClick(TObject*)
{
    if (!FShowing || !Chart || RGPanning->ItemIndex() < 0)
        return;
    // The item index is taken as the panning mode; pmNone also disables the scroll-button combo.
    Chart->SetAllowPanning(static_cast<TPanningMode>(RGPanning->ItemIndex()));
    CBScrollMouse->SetEnabled(Chart->AllowPanning() != pmNone);
}

void TFormRirGeneral::CBScrollMouseChange(TObject*)
{
    if (FShowing && Chart && CBScrollMouse->ItemIndex() >= 0)
        Chart->SetScrollMouseButton(static_cast<TMouseButton>(CBScrollMouse->ItemIndex()));
}

void TFormRirGeneral::CBCursorChange(TObject*)
{
    if (!FShowing || !Chart)
        return;
    // The cursor comes from RirSetCursor, given the chart's current cursor and the combo's text.
    const TCursor cursor = RirSetCursor(Chart->Cursor(), CBCursor->Text());
    Chart->SetCursor(cursor);
    // The chosen cursor is kept in SavedCursor as well as set on the chart.
    Chart->SavedCursor = cursor;
}
