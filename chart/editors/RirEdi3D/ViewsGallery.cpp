// The "Views" tab: six ready-made views as sample charts; choosing one copies its view into the
// chart.

#include "chart/editors/RirEdi3D.h"

#include "chart/editors/RirGalleryPanel.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirConst.h"

#include <initializer_list>

namespace {
// One sample per row. ThreeD and Orthogonal choose the mode, the wall flags set wall visibility,
// SeriesOnRight moves every series to the right axis, and LeftZ and RightZ are depth positions for
// the left and right axes.
struct TSampleView {
    const char* Name; // null: the 2-D name of the text table
    bool ThreeD;
    bool Orthogonal;
    int OrthoAngle;
    int Rotation;
    bool LeftWall;
    bool RightWall;
    bool SeriesOnRight;
    double LeftZ;
    double RightZ;
};

// The values a sample does not name stay those of a new chart.
constexpr int Keep = -1;
// A depth of exactly -1 cannot be asked for, since it reads as "keep".
constexpr double KeepZ = -1;

// The six rows fill the 3 by 2 grid in this order. Only the first row uses the message-table name.
const TSampleView SampleViews[] = {
    {nullptr, false, false, Keep, Keep, true, false, false, KeepZ, KeepZ},
    {"Ortho Right", false, true, Keep, Keep, true, false, false, KeepZ, KeepZ},
    {"Ortho Left", false, true, 135, Keep, false, true, true, KeepZ, 0},
    {"3D Front", true, false, Keep, 360, true, true, false, KeepZ, 0},
    {"3D Right", true, false, Keep, 300, true, false, false, KeepZ, 100},
    {"3D Left", true, false, Keep, 45, false, true, false, 100, 0},
};

// Compares only the 3-D switch, orthogonal flag, ortho angle, rotation and elevation, and each by
// exact equality. Walls, axis sides and depth positions play no part.
bool SameView(TCustomChart* A, TCustomChart* B)
{
    TView3DOptions* a = A->View3DOptions();
    TView3DOptions* b = B->View3DOptions();
    return A->View3D() == B->View3D() && a->Orthogonal() == b->Orthogonal()
        && a->OrthoAngle() == b->OrthoAngle() && a->Rotation() == b->Rotation()
        && a->Elevation() == b->Elevation();
}
} // namespace

void TFormRir3D::CreateViewsGallery()
{
    // A panel that exists but holds no charts is filled again, for example after an earlier visit
    // when no series types were registered.
    if (ChartGalleryPanel1 && ChartGalleryPanel1->Charts()->Count() > 0)
        return;
    if (!ChartGalleryPanel1) {
        ChartGalleryPanel1 = new TChartGalleryPanel(this);
        ChartGalleryPanel1->SetName("ChartGalleryPanel1");
        ChartGalleryPanel1->SetParent(TabViews);
        ChartGalleryPanel1->SetAlign(alClient);
        ChartGalleryPanel1->SetDisplaySub(false);
        // The samples are the views themselves: focusing one must not turn it.
        ChartGalleryPanel1->SetFocusRotation(false);
        // Each gallery choice copies the sample's view into the edited chart. During Select3DChart
        // the ChangingControls flag makes this a no-op.
        ChartGalleryPanel1->OnChangeChart = [this](TObject*) { SetGallery3DChart(TheChart); };
    }
    TChartGalleryPanel* gallery = ChartGalleryPanel1;
    gallery->SetSmooth(false);
    gallery->SetNumCols(3);
    gallery->SetNumRows(2);
    // With no registered series types nothing is built, and the next visit to Views tries again.
    if (!RirSeriesTypes || RirSeriesTypes->Count() == 0)
        return;
    for (const TSampleView& view : SampleViews) {
        // Every sample uses the first registered series type, with its points cleared below.
        TCustomChart* sample = gallery->CreateChart(RirSeriesTypes->Get(0));
        sample->BackWall()->SetTransparent(false);
        for (TChartWall* wall : std::initializer_list<TChartWall*> {
                 sample->LeftWall(), sample->BottomWall(), sample->RightWall(), sample->BackWall()})
            wall->SetSize(5);
        for (int i = 0; i < sample->SeriesCount(); ++i)
            sample->GetSeries(i)->Clear();
        TStrings* title = sample->Title()->Text();
        const AnsiString name = view.Name ? AnsiString(view.Name) : RirMsg_View2D;
        if (title->Count() > 0)
            title->Put(0, name);
        else
            title->Add(name);
        TView3DOptions* options = sample->View3DOptions();
        // Only the plain row turns 3-D off. Orthogonal rows keep the new chart's 3-D switch, and
        // 3-D rows switch orthogonal off, use both vertical axes and set elevation to 360.
        if (!view.ThreeD && !view.Orthogonal)
            sample->SetView3D(false);
        if (view.Orthogonal)
            options->SetOrthogonal(true);
        if (view.ThreeD) {
            sample->SetView3D(true);
            options->SetOrthogonal(false);
            for (int i = 0; i < sample->SeriesCount(); ++i)
                sample->GetSeries(i)->SetVertAxis(aBothVertAxis);
            options->SetElevation(360);
        }
        // Applied after the 3-D step, so this row's series end on the right axis only.
        if (view.SeriesOnRight)
            for (int i = 0; i < sample->SeriesCount(); ++i)
                sample->GetSeries(i)->SetVertAxis(aRightAxis);
        sample->LeftAxis()->SetLabels(true);
        if (view.OrthoAngle != Keep)
            options->SetOrthoAngle(view.OrthoAngle);
        if (view.Rotation != Keep)
            options->SetRotation(view.Rotation);
        sample->LeftWall()->SetVisible(view.LeftWall);
        sample->RightWall()->SetVisible(view.RightWall);
        if (view.LeftZ != KeepZ)
            sample->LeftAxis()->SetZPosition(view.LeftZ);
        if (view.RightZ != KeepZ)
            sample->RightAxis()->SetZPosition(view.RightZ);
    }
}

void TFormRir3D::Select3DChart(TCustomChart* AChart)
{
    if (!ChartGalleryPanel1 || !AChart)
        return;
    TChartList* charts = ChartGalleryPanel1->Charts();
    TGalleryChart* match = nullptr;
    // The loop stops at the first match, so of two samples with equal views the earlier one wins.
    for (int i = 0; i < charts->Count() && !match; ++i)
        if (SameView(charts->GetChart(i), AChart))
            match = charts->GetChart(i);
    // Showing the chart's view writes nothing into it.
    ChangingControls = true;
    if (match)
        ChartGalleryPanel1->SelectChart(match);
    else
        ChartGalleryPanel1->ClearSelection();
    ChangingControls = false;
}

void TFormRir3D::SetGallery3DChart(TCustomChart* AChart)
{
    TGalleryChart* sample = ChartGalleryPanel1 ? ChartGalleryPanel1->SelectedChart() : nullptr;
    // Ignored with no selection, no chart, or while Select3DChart is selecting.
    if (!sample || !AChart || ChangingControls)
        return;
    TView3DOptions* from = sample->View3DOptions();
    TView3DOptions* to = AChart->View3DOptions();
    // Copies exactly the five values SameView compares. Walls and axis depth positions of the
    // sample are not copied.
    AChart->SetView3D(sample->View3D());
    to->SetOrthogonal(from->Orthogonal());
    to->SetOrthoAngle(from->OrthoAngle());
    to->SetRotation(from->Rotation());
    to->SetElevation(from->Elevation());
}
