#include "chart/editors/RirEdit.h"

#include "chart/editors/RirEdit/FreeNotified.h"

namespace {
const char* const kBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const TEnumInfo kBevelInfo {kBevelNames, 4};
} // namespace

KELVANOR_PUBLISHED(TChartEditorPanel)
{
    p.Property("Chart", &TChartEditorPanel::Chart, &TChartEditorPanel::SetChart);
    p.Property("BevelOuter", &TChartEditorPanel::BevelOuter, &TChartEditorPanel::SetBevelOuter, &kBevelInfo)
        .Default(bvLowered);
}

TChartEditorPanel::TChartEditorPanel(TComponent* AOwner)
    : TCustomPanelNoCaption(AOwner)
{
    SetBevelOuter(bvLowered);
    SetBounds(Left(), Top(), 409, 291);
    // The embedded chart editor joins here once the editor dialog is part of the build.
}

TChartEditorPanel::~TChartEditorPanel()
{
    RelinkFreeNotified(this, FChart, static_cast<TCustomChart*>(nullptr));
}

void TChartEditorPanel::SetChart(TCustomChart* Value)
{
    if (Value != FChart)
        RelinkFreeNotified(this, FChart, Value);
}

void TChartEditorPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanelNoCaption::Notification(AComponent, Operation);
    if (Operation == opRemove && FChart && AComponent == FChart)
        SetChart(nullptr);
}

void TChartEditorPanel::SelectUnderMouse()
{
    if (!FChart || !FEditorForm)
        return;
}

// ---------------------------------------------------------------------------------------------------

void InitializeRirEdit()
{
    RegisterClassesOf<TChartEditor, TChartPreviewer, TChartEditorPanel>();
}

void FinalizeRirEdit()
{
    UnRegisterClass(TChartEditorPanel::StaticClass());
    UnRegisterClass(TChartPreviewer::StaticClass());
    UnRegisterClass(TChartEditor::StaticClass());
}
