#pragma once

// The "3D" page of the chart editor: the chart's 3-D switch, depth percentage, clipping and its
// view options (zoom, rotation, elevation, offsets, perspective, text zoom) on "Options", and
// ready-made views on "Views". Changes reach the chart at once.

#include "chart/editors/RirPenDlg.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"

class TCustomChart;
class TChartGalleryPanel;

class TFormRir3D : public TForm {
    KELVANOR_CLASS(TFormRir3D, TForm)
public:
    explicit TFormRir3D(TComponent* Owner);
    TFormRir3D(TComponent* Owner, TCustomChart* AChart);
    ~TFormRir3D() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabOptions = nullptr;
    TTabSheet* TabViews = nullptr;
    // The six sample views, made on the first visit of "Views".
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
    TCheckBox* CBView3d = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* SE3d = nullptr;
    TUpDown* UD3D = nullptr;
    TCheckBox* CBOrthogonal = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EOrthoAngle = nullptr;
    TUpDown* UDOrthoAngle = nullptr;
    TLabel* Label3 = nullptr;
    TTrackBar* SBZoom = nullptr;
    TLabel* LZoom = nullptr;
    TLabel* Label4 = nullptr;
    TTrackBar* SBRotation = nullptr;
    TLabel* LRotation = nullptr;
    TLabel* Label5 = nullptr;
    TTrackBar* SBElevation = nullptr;
    TLabel* LElevation = nullptr;
    TLabel* Label6 = nullptr;
    TTrackBar* SBHOffset = nullptr;
    TLabel* LHOffset = nullptr;
    TLabel* Label7 = nullptr;
    TTrackBar* SBVOffset = nullptr;
    TLabel* LVOffset = nullptr;
    TLabel* Label8 = nullptr;
    TTrackBar* SBPerspec = nullptr;
    TLabel* LPerspec = nullptr;
    TCheckBox* CBZoomText = nullptr;
    TEdit* ETextSize = nullptr;
    TUpDown* UDTextSize = nullptr;
    TLabel* Label9 = nullptr;
    TCheckBox* CBClipPoints = nullptr;

    // Not owned; null once the chart is gone.
    TCustomChart* TheChart = nullptr;
    // While RefreshOptions fills the controls.
    bool ChangingControls = false;
    // False when the canvas cannot rotate freely and the chart's first active series is a pie.
    bool CanRotate = true;
    // Set on creation: CheckControls then makes "Options" the active tab.
    bool ForceOptionsTab = true;

    void RefreshOptions();
    void CheckControls();

    // The views gallery; the gallery panel comes with the galleries, until then these do nothing.
    void CreateViewsGallery();
    void Select3DChart(TCustomChart* AChart);
    void SetGallery3DChart(TCustomChart* AChart);

    void FormShow(TObject* Sender);
    void PageControl1Change(TObject* Sender);
    void CBView3dClick(TObject* Sender);
    void SE3dChange(TObject* Sender);
    void CBOrthogonalClick(TObject* Sender);
    void EOrthoAngleChange(TObject* Sender);
    void SBZoomChange(TObject* Sender);
    void SBRotationChange(TObject* Sender);
    void SBElevationChange(TObject* Sender);
    void SBHOffsetChange(TObject* Sender);
    void SBVOffsetChange(TObject* Sender);
    void SBPerspecChange(TObject* Sender);
    void CBZoomTextClick(TObject* Sender);
    void ETextSizeChange(TObject* Sender);
    void CBClipPointsClick(TObject* Sender);

    // The chart is being freed: the page lets go of it.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Setup();
    bool CanWrite() const { return TheChart && !ChangingControls; }
};

void InitializeRirEdi3D();
void FinalizeRirEdi3D();
