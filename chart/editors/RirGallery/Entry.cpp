// The gallery entry points and the series list box's hooks into them.

#include "chart/editors/RirGallery.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/engine/RirProcs.h"

#include <memory>

namespace {

// Centred on the owner's form when there is one, else on the screen.
void PlaceGallery(TForm* form, TComponent* owner)
{
    form->SetPosition(
        dynamic_cast<TForm*>(owner) || dynamic_cast<TControl*>(owner) ? poOwnerFormCenter : poScreenCenter);
}

// The chosen miniature is three-dimensional when the check box says so.
bool ChosenView3D(TCheckBox* cb3d, TChartGalleryPanel* panel)
{
    // With no miniature selected, the answer is false even when the box is ticked.
    return cb3d->Checked() && panel->SelectedChart() && panel->SelectedChart()->View3D();
}

} // namespace

bool GetChartGalleryClass(TComponent* AOwner, TChartSeries* Current, bool ShowFunctions, TClass& SeriesClass,
    bool& View3D, TClass& FunctionClass, bool CheckSeries, int& SubIndex)
{
    // A mode of 0 picks the tabbed TRirGallery and any other value picks the list form; only the
    // tabbed dialog is given Current and CheckSeries and can hide functions.
    if (TChartGalleryPanel::DefaultMode() == 0) {
        std::unique_ptr<TRirGallery> form(new TRirGallery(AOwner));
        PlaceGallery(form.get(), AOwner);
        form->CB3D->SetChecked(View3D);
        form->ChartGalleryPanel1->CurrentSeries = Current;
        if (!ShowFunctions)
            form->HideFunctions();
        form->ChartGalleryPanel1->CheckSeries = CheckSeries;
        // Cancel, or OK without a class from the panel, returns false and leaves View3D as it came
        // in.
        if (form->ShowModal() != mrOk)
            return false;
        if (!form->ChartGalleryPanel1->GetSeriesClass(SeriesClass, FunctionClass, SubIndex))
            return false;
        View3D = ChosenView3D(form->CB3D, form->ChartGalleryPanel1);
        return true;
    }
    std::unique_ptr<TRirGalleryForm> form(new TRirGalleryForm(AOwner));
    PlaceGallery(form.get(), AOwner);
    form->CB3D->SetChecked(View3D);
    // Only the list form is translated here; TRirGallery translates itself in its FormShow.
    RirTranslateControl(form.get());
    if (form->ShowModal() != mrOk)
        return false;
    if (!form->ChartGalleryPanel1->GetSeriesClass(SeriesClass, FunctionClass, SubIndex))
        return false;
    View3D = ChosenView3D(form->CB3D, form->ChartGalleryPanel1);
    return true;
}

TChartSeries* CreateNewSeriesGallery(TComponent* AOwner, TChartSeries* Current, TCustomAxisPanel* AChart,
    bool ShowFunctions, bool CheckSeries, int& SubIndex)
{
    // SubIndex is reset first, so every early return reports no sub-style.
    SubIndex = -1;
    if (!AChart)
        return nullptr;
    bool view3D = AChart->View3D();
    TClass seriesClass = nullptr;
    TClass functionClass = nullptr;
    if (!GetChartGalleryClass(
            AOwner, Current, ShowFunctions, seriesClass, view3D, functionClass, CheckSeries, SubIndex))
        return nullptr;
    // The chart takes the dialog's 3D choice before the no-change test, so it is applied even when
    // no series is created.
    AChart->SetView3D(view3D);
    // Choosing the current series' own class without a sub-style changes nothing and answers null;
    // the same class with a sub-style still creates a new series.
    if (Current && !ShowFunctions && seriesClass == Current->ClassType() && SubIndex == -1)
        return nullptr;
    // The new series gets Current's owner, so a replacement sits beside the series it replaces.
    TComponent* owner = Current ? Current->Owner() : AChart->Owner();
    TChartSeries* result = CreateNewSeries(owner, AChart, seriesClass, functionClass);
    if (result && SubIndex != -1)
        result->SetSubGallery(result, SubIndex);
    return result;
}

TChartSeries* CreateNewSeriesGallery(TComponent* AOwner, TCustomAxisPanel* AChart)
{
    int subIndex = -1;
    return CreateNewSeriesGallery(AOwner, nullptr, AChart, true, false, subIndex);
}

bool ChangeSeriesTypeGallery(TComponent* AOwner, TChartSeries*& ASeries)
{
    if (!ASeries)
        return false;
    int subIndex = -1;
    TChartSeries* created
        = CreateNewSeriesGallery(AOwner, ASeries, ASeries->ParentChart(), false, true, subIndex);
    if (!created)
        return false;
    // The sub-style is applied once more after AssignSeries, which runs between creation and here.
    AssignSeries(ASeries, created);
    ASeries = created;
    if (subIndex != -1)
        created->SetSubGallery(created, subIndex);
    return true;
}

void ChangeAllSeriesGallery(TComponent* AOwner, TCustomChart* AChart)
{
    if (!AChart || AChart->SeriesCount() == 0)
        return;
    // The first series drives the dialog and is replaced like a single series; ChangeAllSeriesType
    // then gives the whole chart its class, so only the first series gets the sub-style.
    TChartSeries* first = AChart->GetSeries(0);
    int subIndex = -1;
    TChartSeries* created = CreateNewSeriesGallery(AOwner, first, AChart, false, true, subIndex);
    if (!created)
        return;
    AssignSeries(first, created);
    ChangeAllSeriesType(AChart, created->ClassType());
}

// ---------------------------------------------------------------------------------------------------

void InitializeRirGallery()
{
    RegisterClassesOf<TRirGallery, TRirGalleryForm>();
    // The add hook passes its Series as the current one, shows functions and does not check
    // series; a null chart answers null without showing anything.
    RirAddGalleryProc = [](TComponent* Owner, TCustomChart* Chart, TChartSeries* Series) -> TChartSeries* {
        if (!Chart)
            return nullptr;
        int subIndex = -1;
        return CreateNewSeriesGallery(Owner, Series, Chart, true, false, subIndex);
    };
    // A cancelled gallery answers no class: the list box then leaves the other selected series alone.
    RirChangeGalleryProc = [](TComponent* Owner, TChartSeries*& Series) -> TClass {
        if (!ChangeSeriesTypeGallery(Owner, Series) || !Series)
            return nullptr;
        // The class of the replacement, which Series now refers to.
        return Series->ClassType();
    };
}

void FinalizeRirGallery()
{
    // Both hooks are emptied so the list box no longer reaches these dialogs.
    RirAddGalleryProc = nullptr;
    RirChangeGalleryProc = nullptr;
}
