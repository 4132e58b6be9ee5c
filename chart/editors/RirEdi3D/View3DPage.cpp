/*
 * Binds the 3-D page to one chart and keeps the two in step. The chart is linked through
 * RelinkFreeNotified, and Notification clears the pointer when the chart goes. RefreshOptions
 * fills the Options controls from the chart while ChangingControls is set. Each handler writes its
 * control's value straight into the chart or its View3DOptions, but only when CanWrite allows.
 * CheckControls works out which controls are enabled from the 3-D switch, the orthogonal flag and
 * whether the canvas rotates fully, and tab changes route to RefreshOptions or to the views
 * gallery.
 */
#include "chart/editors/RirEdi3D.h"

#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"

#include <cmath>
#include <cstdlib>

// Each handler is registered under a string equal to its method name, so renaming a method means
// renaming its string too.
KELVANOR_PUBLISHED(TFormRir3D)
{
    p.Method("FormShow", &TFormRir3D::FormShow);
    p.Method("PageControl1Change", &TFormRir3D::PageControl1Change);
    p.Method("CBView3dClick", &TFormRir3D::CBView3dClick);
    p.Method("SE3dChange", &TFormRir3D::SE3dChange);
    p.Method("CBOrthogonalClick", &TFormRir3D::CBOrthogonalClick);
    p.Method("EOrthoAngleChange", &TFormRir3D::EOrthoAngleChange);
    p.Method("SBZoomChange", &TFormRir3D::SBZoomChange);
    p.Method("SBRotationChange", &TFormRir3D::SBRotationChange);
    p.Method("SBElevationChange", &TFormRir3D::SBElevationChange);
    p.Method("SBHOffsetChange", &TFormRir3D::SBHOffsetChange);
    p.Method("SBVOffsetChange", &TFormRir3D::SBVOffsetChange);
    p.Method("SBPerspecChange", &TFormRir3D::SBPerspecChange);
    p.Method("CBZoomTextClick", &TFormRir3D::CBZoomTextClick);
    p.Method("ETextSizeChange", &TFormRir3D::ETextSizeChange);
    p.Method("CBClipPointsClick", &TFormRir3D::CBClipPointsClick);
}

namespace {

// Tick spacing and lower end of a bar; the slider takes both at once.
void SetBarRange(TTrackBar* Bar, int Min, int Frequency)
{
    // Frequency must be set before SetMin, because the slider takes its tick spacing only when a
    // range is applied.
    Bar->Frequency = Frequency;
    Bar->SetMin(Min);
}

// An offset beyond the bar's reach widens the bar to one and a half times it, both ways.
void ShowOffset(TTrackBar* Bar, int Offset)
{
    // Only Max is checked, and the bar only ever widens. Example: Max 100 and offset -250 give
    // reach 250, so edge is RirRoundPixel(375), the range becomes -375..375 and the position is
    // -250.
    const int reach = std::abs(Offset);
    if (reach > Bar->Max()) {
        const int edge = RirRoundPixel(1.5 * reach);
        Bar->SetMax(edge);
        Bar->SetMin(-edge);
    }
    Bar->SetPosition(Offset);
}

} // namespace

TFormRir3D::TFormRir3D(TComponent* Owner)
    : TForm(Owner)
{
    // Setup finds the controls by name, so the form resource must be loaded first.
    LoadFormResource();
    Setup();
    SetAlign(alClient);
    ForceOptionsTab = true;
}

TFormRir3D::TFormRir3D(TComponent* Owner, TCustomChart* AChart)
    : TFormRir3D(Owner)
{
    // Through this link the page is notified with opRemove when the chart is freed, and
    // Notification then drops the pointer.
    RelinkFreeNotified<TCustomChart>(this, TheChart, AChart);
}

TFormRir3D::~TFormRir3D()
{
    // Unlinks from the chart so the chart holds no link to a page that is gone.
    RelinkFreeNotified<TCustomChart>(this, TheChart, nullptr);
}

void TFormRir3D::Setup()
{
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabOptions = FindChild<TTabSheet>(this, "TabOptions");
    TabViews = FindChild<TTabSheet>(this, "TabViews");
    CBView3d = FindChild<TCheckBox>(this, "CBView3d");
    Label1 = FindChild<TLabel>(this, "Label1");
    SE3d = FindChild<TEdit>(this, "SE3d");
    UD3D = FindChild<TUpDown>(this, "UD3D");
    CBOrthogonal = FindChild<TCheckBox>(this, "CBOrthogonal");
    Label2 = FindChild<TLabel>(this, "Label2");
    EOrthoAngle = FindChild<TEdit>(this, "EOrthoAngle");
    UDOrthoAngle = FindChild<TUpDown>(this, "UDOrthoAngle");
    Label3 = FindChild<TLabel>(this, "Label3");
    SBZoom = FindChild<TTrackBar>(this, "SBZoom");
    LZoom = FindChild<TLabel>(this, "LZoom");
    Label4 = FindChild<TLabel>(this, "Label4");
    SBRotation = FindChild<TTrackBar>(this, "SBRotation");
    LRotation = FindChild<TLabel>(this, "LRotation");
    Label5 = FindChild<TLabel>(this, "Label5");
    SBElevation = FindChild<TTrackBar>(this, "SBElevation");
    LElevation = FindChild<TLabel>(this, "LElevation");
    Label6 = FindChild<TLabel>(this, "Label6");
    SBHOffset = FindChild<TTrackBar>(this, "SBHOffset");
    LHOffset = FindChild<TLabel>(this, "LHOffset");
    Label7 = FindChild<TLabel>(this, "Label7");
    SBVOffset = FindChild<TTrackBar>(this, "SBVOffset");
    LVOffset = FindChild<TLabel>(this, "LVOffset");
    Label8 = FindChild<TLabel>(this, "Label8");
    SBPerspec = FindChild<TTrackBar>(this, "SBPerspec");
    LPerspec = FindChild<TLabel>(this, "LPerspec");
    CBZoomText = FindChild<TCheckBox>(this, "CBZoomText");
    ETextSize = FindChild<TEdit>(this, "ETextSize");
    UDTextSize = FindChild<TUpDown>(this, "UDTextSize");
    Label9 = FindChild<TLabel>(this, "Label9");
    CBClipPoints = FindChild<TCheckBox>(this, "CBClipPoints");
    // The toolkit's sliders take their tick spacing when their range is applied.
    for (TTrackBar* bar : {SBZoom, SBRotation, SBElevation, SBHOffset, SBVOffset, SBPerspec})
        bar->SetMin(bar->Min());
}

void TFormRir3D::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // From here RefreshOptions, CheckControls and every CanWrite-guarded handler do nothing until
    // a chart is set again.
    if (Operation == opRemove && AComponent == TheChart)
        TheChart = nullptr;
}

void TFormRir3D::FormShow(TObject*)
{
    if (TheChart)
        RefreshOptions();
}

void TFormRir3D::PageControl1Change(TObject*)
{
    // Options is filled again because a gallery choice may have changed the chart. Views builds
    // its samples once and highlights the one whose view matches the chart.
    if (PageControl1->ActivePage() == TabOptions) {
        RefreshOptions();
    } else if (PageControl1->ActivePage() == TabViews) {
        CreateViewsGallery();
        Select3DChart(TheChart);
    }
}

void TFormRir3D::RefreshOptions()
{
    if (!TheChart)
        return;
    // With the flag set, CanWrite is false, so the change handlers fired by filling only update
    // their labels and write nothing back.
    ChangingControls = true;
    TView3DOptions* V = TheChart->View3DOptions();
    CBView3d->SetChecked(TheChart->View3D());
    UD3D->SetPosition(TheChart->Chart3DPercent());
    CBClipPoints->SetChecked(TheChart->ClipPoints());
    // A canvas with full rotation gets rotation ticks every 20 and elevation 0..360. Otherwise
    // rotation ticks are every 45 and elevation starts at 270 with ticks every 10. Max is set
    // before the range is applied so the tick spacing comes with it.
    const bool full = TheChart->Canvas && TheChart->Canvas->GetSupportsFullRotation();
    if (full) {
        SetBarRange(SBRotation, 0, 20);
        SBElevation->SetMax(360);
        SetBarRange(SBElevation, 0, 20);
    } else {
        SetBarRange(SBRotation, 0, 45);
        SetBarRange(SBElevation, 270, 10);
    }
    SBZoom->SetPosition(V->Zoom());
    CBOrthogonal->SetChecked(V->Orthogonal());
    SBRotation->SetPosition(V->Rotation());
    SBElevation->SetPosition(V->Elevation());
    // Offsets go through ShowOffset, which may widen either bar to fit the chart's value.
    ShowOffset(SBHOffset, V->HorizOffset());
    ShowOffset(SBVOffset, V->VertOffset());
    CBZoomText->SetChecked(V->ZoomText());
    SBPerspec->SetPosition(V->Perspective());
    UDOrthoAngle->SetPosition(V->OrthoAngle());
    UDTextSize->SetPosition(V->FontZoom());
    // The labels show the bars even where a position did not move them.
    LZoom->SetCaption(AnsiString(SBZoom->Position()) + "%");
    LRotation->SetCaption(AnsiString(SBRotation->Position()));
    LElevation->SetCaption(AnsiString(SBElevation->Position()));
    LHOffset->SetCaption(AnsiString(SBHOffset->Position()));
    LVOffset->SetCaption(AnsiString(SBVOffset->Position()));
    LPerspec->SetCaption(AnsiString(SBPerspec->Position()));
    // Runs while ChangingControls is still set, so enabling and tab switching happen inside the
    // fill.
    CheckControls();
    ChangingControls = false;
}

void TFormRir3D::CheckControls()
{
    if (!TheChart)
        return;
    const bool full = TheChart->Canvas && TheChart->Canvas->GetSupportsFullRotation();
    TChartSeries* first = TheChart->GetASeries();
    // Rotation is ruled out only for a limited canvas whose first series is a pie. A chart with no
    // series can still rotate.
    CanRotate = full || !first || !first->Is<TPieSeries>();
    if (ForceOptionsTab && PageControl1->ActivePage() != TabOptions)
        PageControl1->SetActivePage(TabOptions);
    const bool view3D = TheChart->View3D();
    // Example: 3-D on, a limited canvas, orthogonal on and a bar series. The orthogonal box and
    // angle are enabled, but elevation is off, and so is rotation, since it needs both elevation
    // and the orthogonal box.
    CBOrthogonal->SetEnabled(view3D && CanRotate);
    SBElevation->SetEnabled(view3D && (full || !TheChart->View3DOptions()->Orthogonal()));
    SBRotation->SetEnabled(SBElevation->Enabled() && CBOrthogonal->Enabled());
    EOrthoAngle->SetEnabled(CBOrthogonal->Enabled());
    UDOrthoAngle->SetEnabled(EOrthoAngle->Enabled());
}

void TFormRir3D::CBView3dClick(TObject*)
{
    if (!CanWrite())
        return;
    // The 3-D switch changes what CheckControls enables, so it runs right after the write.
    TheChart->SetView3D(CBView3d->Checked());
    CheckControls();
}

void TFormRir3D::CBOrthogonalClick(TObject*)
{
    if (!CanWrite())
        return;
    TheChart->View3DOptions()->SetOrthogonal(CBOrthogonal->Checked());
    CheckControls();
}

void TFormRir3D::SE3dChange(TObject*)
{
    // The edit-backed values are written only while the form is showing, and they are read from
    // the up-down, not from the edit's text.
    if (CanWrite() && Showing())
        TheChart->Set3DPercent(UD3D->Position());
}

void TFormRir3D::EOrthoAngleChange(TObject*)
{
    if (CanWrite() && Showing())
        TheChart->View3DOptions()->SetOrthoAngle(UDOrthoAngle->Position());
}

void TFormRir3D::ETextSizeChange(TObject*)
{
    if (CanWrite() && Showing())
        TheChart->View3DOptions()->SetFontZoom(UDTextSize->Position());
}

// The bars clamp what they show (a zoom of 800 shows as 500): filling them must not write that back.
void TFormRir3D::SBZoomChange(TObject*)
{
    // The label follows the bar whether or not the value is written, so during a fill it shows the
    // clamped position.
    if (CanWrite())
        TheChart->View3DOptions()->SetZoom(SBZoom->Position());
    LZoom->SetCaption(AnsiString(SBZoom->Position()) + "%");
}

void TFormRir3D::SBRotationChange(TObject*)
{
    if (CanWrite())
        TheChart->View3DOptions()->SetRotation(SBRotation->Position());
    LRotation->SetCaption(AnsiString(SBRotation->Position()));
}

void TFormRir3D::SBElevationChange(TObject*)
{
    if (CanWrite())
        TheChart->View3DOptions()->SetElevation(SBElevation->Position());
    LElevation->SetCaption(AnsiString(SBElevation->Position()));
}

void TFormRir3D::SBHOffsetChange(TObject*)
{
    if (CanWrite())
        TheChart->View3DOptions()->SetHorizOffset(SBHOffset->Position());
    LHOffset->SetCaption(AnsiString(SBHOffset->Position()));
}

void TFormRir3D::SBVOffsetChange(TObject*)
{
    if (CanWrite())
        TheChart->View3DOptions()->SetVertOffset(SBVOffset->Position());
    LVOffset->SetCaption(AnsiString(SBVOffset->Position()));
}

void TFormRir3D::SBPerspecChange(TObject*)
{
    if (CanWrite())
        TheChart->View3DOptions()->SetPerspective(SBPerspec->Position());
    LPerspec->SetCaption(AnsiString(SBPerspec->Position()));
}

void TFormRir3D::CBZoomTextClick(TObject*)
{
    // Like clip points, this has no Showing check: a click writes whenever CanWrite allows.
    if (CanWrite())
        TheChart->View3DOptions()->SetZoomText(CBZoomText->Checked());
}

void TFormRir3D::CBClipPointsClick(TObject*)
{
    if (CanWrite())
        TheChart->SetClipPoints(CBClipPoints->Checked());
}

void InitializeRirEdi3D()
{
    // FinalizeRirEdi3D reverses this registration by the class's StaticClass.
    RegisterClassesOf<TFormRir3D>();
}

void FinalizeRirEdi3D()
{
    UnRegisterClass(TFormRir3D::StaticClass());
}
