/*
 * Base behaviour of chart tools: a tool joins its chart's tool list when it gets a parent chart,
 * and leaves it when the chart changes or the tool is destroyed. Series tools follow one series
 * through free notification and take their axes from it, falling back to the chart's bottom and
 * left axes. Axis tools take their parent chart from their axis. They stream that axis as its
 * index in the chart's axis list, which reading can only resolve once the parent chart is set.
 */
#include "chart/engine/RirEngine.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// TRirCustomDesigner, TRirCustomTool

KELVANOR_CLASS_IMPL(TRirCustomDesigner)
KELVANOR_CLASS_IMPL(TRirCustomTool)

TRirCustomTool::TRirCustomTool(TComponent* AOwner)
    : TCustomChartElement(AOwner)
{
}

TRirCustomTool::~TRirCustomTool()
{
    // Here and not in the element's destructor: only here does our override still run, and only
    // it takes the tool out of the chart's tool list.
    SetParentChart(nullptr);
}

// Ignores every chart event and, below, every mouse event.
void TRirCustomTool::ChartEvent(TChartToolEvent)
{
}

void TRirCustomTool::ChartMouseEvent(TChartMouseEvent, TMouseButton, TShiftState, int, int)
{
}

AnsiString TRirCustomTool::DescriptionOf(TClass ToolClass)
{
    if (!ToolClass || !ToolClass->CanCreateComponent())
        return AnsiString();
    // Description is asked of an object, so a throwaway instance is built; the unique_ptr frees it
    // on every return. Classes that cannot be created, or that are no tools, give an empty string.
    std::unique_ptr<TComponent> instance(ToolClass->Create(nullptr));
    auto* tool = dynamic_cast<TRirCustomTool*>(instance.get());
    return tool ? tool->Description() : AnsiString();
}

void TRirCustomTool::SetParentChart(TCustomAxisPanel* Value)
{
    if (Value == FParentChart)
        return;
    // Leaves the old chart's tool list. That chart is repainted only when the tool is detached,
    // not when it moves to another chart.
    if (FParentChart) {
        if (TChartTools* tools = FParentChart->Tools())
            tools->Remove(this);
        if (!Value)
            FParentChart->Invalidate();
    }
    // The base class stores the new chart first, then the tool joins that chart's list.
    TCustomChartElement::SetParentChart(Value);
    if (Value && Value->Tools())
        static_cast<TList*>(Value->Tools())->Add(this);
}

// ---------------------------------------------------------------------------------------------------
// TRirCustomToolSeries

KELVANOR_PUBLISHED(TRirCustomToolSeries)
{
    p.Property("Series", &TRirCustomToolSeries::Series, &TRirCustomToolSeries::SetSeries);
}

TRirCustomToolSeries::TRirCustomToolSeries(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
}

void TRirCustomToolSeries::SetSeries(TChartSeries* Value)
{
    if (Value == FSeries)
        return;
    // Moves the free notification from the old series to the new one, so Notification can clear
    // FSeries before a freed series is reached through it.
    if (FSeries)
        FSeries->RemoveFreeNotification(this);
    FSeries = Value;
    if (FSeries)
        FSeries->FreeNotification(this);
}

void TRirCustomToolSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    TRirCustomTool::Notification(AComponent, Operation);
    // A freed series is dropped, and the axes then fall back to the chart's.
    if (Operation == opRemove && FSeries && AComponent == FSeries)
        SetSeries(nullptr);
}

TChartAxis* TRirCustomToolSeries::GetHorizAxis() const
{
    // With no series and no chart this gives null.
    if (FSeries)
        return FSeries->GetHorizAxis();
    return FParentChart ? FParentChart->BottomAxis() : nullptr;
}

TChartAxis* TRirCustomToolSeries::GetVertAxis() const
{
    if (FSeries)
        return FSeries->GetVertAxis();
    return FParentChart ? FParentChart->LeftAxis() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TRirCustomToolAxis

KELVANOR_PUBLISHED(TRirCustomToolAxis)
{
    // Streamed as "AxisID": an axis is no component a stream could name.
    p.Property("Axis", &TRirCustomToolAxis::Axis, &TRirCustomToolAxis::SetAxis).Stored(false);
}

TRirCustomToolAxis::TRirCustomToolAxis(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
}

void TRirCustomToolAxis::SetAxis(TChartAxis* Value)
{
    if (Value == FAxis)
        return;
    FAxis = Value;
    // The tool follows its axis to the axis's chart; clearing the axis detaches the tool from its
    // chart.
    SetParentChart(Value ? Value->ParentChart() : nullptr);
    Repaint();
}

void TRirCustomToolAxis::DefineProperties(TFiler* Filer)
{
    TRirCustomTool::DefineProperties(Filer);
    Filer->DefineProperty(
        "AxisID",
        [this](TReader* Reader) {
            // The reader checks the range: with 3 axes, ids 0 to 2 set an axis, while 3 or -1
            // leave it unset.
            const std::int64_t id = Reader->ReadInteger();
            TCustomAxisPanel* chart = ParentChart();
            // An index that the chart does not have leaves the tool without an axis.
            if (chart && id >= 0 && id < chart->Axes()->Count())
                SetAxis(chart->Axes()->Get(static_cast<int>(id)));
        },
        [this](TWriter* Writer) {
            // The property is written only when the axis is found in its chart's list, so the -1
            // here is not reached through streaming.
            const int id = (FAxis && FParentChart) ? FParentChart->Axes()->IndexOf(FAxis) : -1;
            Writer->WriteInteger(id);
        },
        FAxis && FParentChart && FParentChart->Axes()->IndexOf(FAxis) >= 0);
}
