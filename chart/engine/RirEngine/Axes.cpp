// TChartAxis: construction, settings and their checks, streaming; the axis pen, the axis title and
// the depth axis.

#include "chart/engine/RirEngine.h"

#include "chart/engine/RirConst.h"

#include <cmath>
#include <utility>

namespace {

// Names under which the label-style values are published; the count of 5 given to
// AxisLabelStyleNames below must match the length of this table.
const char* const kAxisLabelStyleNames[] = {"talAuto", "talNone", "talValue", "talMark", "talText"};
const char* const kAxisLabelAlignNames[] = {"alDefault", "alOpposite"};
const char* const kRirUnitsNames[] = {"muPercent", "muPixels"};
// Kept file-local: only the PositionUnits property below uses this table.
const TEnumInfo kRirUnitsInfo {kRirUnitsNames, 2};

// An angle in 0..359 (negative angles count the other way round).
int Modulo360(int Value)
{
    // C++ keeps the sign of the dividend, so -90 % 360 is -90 and becomes 270; 725 gives 5 and 360
    // gives 0.
    const int m = Value % 360;
    return m < 0 ? m + 360 : m;
}

TCustomAxisPanel* ChartOf(TCollection* Collection)
{
    // Null when there is no collection or when its owner is not an axis panel.
    return Collection ? dynamic_cast<TCustomAxisPanel*>(Collection->GetOwner()) : nullptr;
}

// The six standard axes of a chart stay outside its custom-axes collection.
TCollection* CollectionToJoin(TCollection* Collection)
{
    // Each axis adds itself to the chart's axis list once it is built, so while that list holds
    // fewer than six axes a new axis is created with no collection. For example, the first axis
    // sees a count of 0 and stays out, and the seventh sees 6 and joins the collection. Without a
    // chart the collection is passed through unchanged.
    TCustomAxisPanel* chart = ChartOf(Collection);
    if (chart && chart->Axes()->Count() < 6)
        return nullptr;
    return Collection;
}

} // namespace

const TEnumInfo AxisLabelStyleNames {kAxisLabelStyleNames, 5};
const TEnumInfo AxisLabelAlignNames {kAxisLabelAlignNames, 2};

// ---------------------------------------------------------------------------------------------------
// TChartAxisPen

KELVANOR_PUBLISHED(TChartAxisPen)
{
    // The default of 2 matches the width the constructor sets, so a pen left at 2 is not stored.
    p.Property("Width", &TChartAxisPen::Width, &TChartAxisPen::SetWidth).Default(2);
}

TChartAxisPen::TChartAxisPen(TNotifyEvent changeHandler)
    : TChartPen(changeHandler)
{
    // The change handler is detached while the width is set, so building the pen does not call
    // back into its owner. The axis passes CanvasChanged as that handler before it is fully built.
    const TNotifyEvent handler = OnChange;
    OnChange = nullptr;
    SetWidth(2);
    OnChange = handler;
}

// ---------------------------------------------------------------------------------------------------
// TChartAxisTitle

KELVANOR_PUBLISHED(TChartAxisTitle)
{
    p.Property("Angle", &TChartAxisTitle::Angle, &TChartAxisTitle::SetAngle)
        .Stored(&TChartAxisTitle::IsAngleStored);
    p.Property("Caption", &TChartAxisTitle::Caption, &TChartAxisTitle::SetCaption);
    PublishShapeLook(p);
    p.Property("Visible", &TChartAxisTitle::Visible, &TChartAxisTitle::SetVisible).Default(true);
}

TChartAxisTitle::TChartAxisTitle(TCustomRirPanel* AOwner)
    : TRirCustomShape(AOwner)
{
    // A title box shows its text only, unless the user gives it a frame or fill.
    FTransparent = true;
    DefaultTransparent = true;
}

void TChartAxisTitle::Assign(TPersistent* Source)
{
    // Angle and caption are copied only from another title; the base Assign runs in every case and
    // copies the shape look.
    if (auto* title = dynamic_cast<TChartAxisTitle*>(Source)) {
        FAngle = title->FAngle;
        FCaption = title->FCaption;
    }
    TRirCustomShape::Assign(Source);
}

void TChartAxisTitle::SetCaption(const AnsiString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Repaint();
}

void TChartAxisTitle::SetAngle(int Value)
{
    // The angle is normalised before the comparison, so setting 360 on a title at 0 changes
    // nothing and does not repaint.
    const int angle = Modulo360(Value);
    if (FAngle == angle)
        return;
    FAngle = angle;
    Repaint();
}

// ---------------------------------------------------------------------------------------------------
// TChartAxis: streaming

KELVANOR_PUBLISHED(TChartAxis)
{
    using A = TChartAxis;
    // Each Default lets the stream skip a value equal to it, so these defaults must stay equal to
    // the values a new axis starts with.
    p.Property("Automatic", &A::Automatic, &A::SetAutomatic).Default(true);
    p.Property("AutomaticMaximum", &A::AutomaticMaximum, &A::SetAutomaticMaximum).Default(true);
    p.Property("AutomaticMinimum", &A::AutomaticMinimum, &A::SetAutomaticMinimum).Default(true);
    p.Property("Axis", &A::Axis, &A::SetAxis);
    p.Property("AxisValuesFormat", &A::AxisValuesFormat, &A::SetAxisValuesFormat)
        .Stored(&A::IsAxisValuesFormatStored);
    p.Property("DateTimeFormat", &A::DateTimeFormat, &A::SetDateTimeFormat);
    p.Property("ExactDateTime", &A::ExactDateTime, &A::SetExactDateTime).Default(true);
    p.Property("Grid", &A::Grid, &A::SetGrid);
    p.Property("GridCentered", &A::GridCentered, &A::SetGridCentered).Default(false);
    p.Property("Increment", &A::Increment, &A::SetDesiredIncrement).Default(0.0);
    p.Property("Inverted", &A::Inverted, &A::SetInverted).Default(false);
    // Only axes in the custom-axes collection store their orientation and side; the six standard
    // axes stay outside that collection.
    p.Property("Horizontal", &A::Horizontal, &A::SetHorizontal).Stored(&A::IsCustom);
    p.Property("OtherSide", &A::OtherSide, &A::SetOtherSide).Stored(&A::IsCustom);
    p.Property("Labels", &A::Labels, &A::SetLabels).Default(true);
    p.Property("LabelsAlign", &A::LabelsAlign, &A::SetLabelsAlign, &AxisLabelAlignNames).Default(alDefault);
    p.Property("LabelsAlternate", &A::LabelsAlternate, &A::SetLabelsAlternate).Default(false);
    p.Property("LabelsAngle", &A::LabelsAngle, &A::SetLabelsAngle).Default(0);
    p.Property("LabelsExponent", &A::LabelsExponent, &A::SetLabelsExponent).Default(false);
    p.Property("LabelsFont", &A::LabelsFont, &A::SetLabelsFont);
    p.Property("LabelsMultiLine", &A::LabelsMultiLine, &A::SetLabelsMultiLine).Default(false);
    p.Property("LabelsOnAxis", &A::LabelsOnAxis, &A::SetLabelsOnAxis).Default(true);
    p.Property("LabelsSeparation", &A::LabelsSeparation, &A::SetLabelsSeparation).Default(10);
    p.Property("LabelsSize", &A::LabelsSize, &A::SetLabelsSize).Default(0);
    p.Property("LabelStyle", &A::LabelStyle, &A::SetLabelStyle, &AxisLabelStyleNames).Default(talAuto);
    p.Property("Logarithmic", &A::Logarithmic, &A::SetLogarithmic).Default(false);
    p.Property("LogarithmicBase", &A::LogarithmicBase, &A::SetLogarithmicBase).Stored(&A::IsLogBaseStored);
    // Maximum is read before Minimum. During loading the setters skip their cross-check (see
    // ChartReading), so this order cannot reject a stored pair.
    p.Property("Maximum", &A::Maximum, &A::SetMaximum).Stored(&A::IsMaxStored);
    p.Property("MaximumOffset", &A::MaximumOffset, &A::SetMaximumOffset).Default(0);
    p.Property("Minimum", &A::Minimum, &A::SetMinimum).Stored(&A::IsMinStored);
    p.Property("MinimumOffset", &A::MinimumOffset, &A::SetMinimumOffset).Default(0);
    p.Property("MinorGrid", &A::MinorGrid, &A::SetMinorGrid);
    p.Property("MinorTickCount", &A::MinorTickCount, &A::SetMinorTickCount).Default(3);
    p.Property("MinorTickLength", &A::MinorTickLength, &A::SetMinorTickLength).Default(2);
    p.Property("MinorTicks", &A::MinorTicks, &A::SetMinorTicks);
    p.Property("StartPosition", &A::StartPosition, &A::SetStartPosition).Stored(&A::IsStartStored);
    p.Property("EndPosition", &A::EndPosition, &A::SetEndPosition).Stored(&A::IsEndStored);
    p.Property("PositionPercent", &A::PositionPercent, &A::SetPositionPercent).Stored(&A::IsPosStored);
    p.Property("PositionUnits", &A::PositionUnits, &A::SetPosUnits, &kRirUnitsInfo).Default(muPercent);
    p.Property("RoundFirstLabel", &A::RoundFirstLabel, &A::SetRoundFirstLabel).Default(true);
    p.Property("TickInnerLength", &A::TickInnerLength, &A::SetTickInnerLength).Default(0);
    p.Property("TickLength", &A::TickLength, &A::SetTickLength).Default(4);
    p.Property("Ticks", &A::Ticks, &A::SetTicks);
    p.Property("TicksInner", &A::TicksInner, &A::SetTicksInner);
    p.Property("TickOnLabelsOnly", &A::TickOnLabelsOnly, &A::SetTickOnLabelsOnly).Default(true);
    p.Property("Title", &A::Title, &A::SetTitle);
    p.Property("TitleSize", &A::TitleSize, &A::SetTitleSize).Default(0);
    p.Property("Visible", &A::Visible, &A::SetVisible).Default(true);
    // The value is read back through StreamedZPosition, but it is written through SetZPosition,
    // which turns 0 into 0.01.
    p.Property("ZPosition", &A::StreamedZPosition, &A::SetZPosition).Stored(&A::IsZStored);
    p.Event("OnDrawLabel", &A::OnDrawLabel);
}

bool TChartAxis::IsAxisValuesFormatStored() const
{
    // The format is stored only when it differs from the default message text that Init puts in
    // place.
    return FAxisValuesFormat != RirMsg_DefValueFormat;
}

bool TChartAxis::IsZStored() const
{
    // Depth axes never store it. An other-side axis stores any value but 100. Any other axis
    // stores only values above 0.011. That threshold sits just over the 0.01 that SetZPosition
    // keeps in place of 0, so a position of 0 (held as 0.01) or any negative value is not stored.
    if (IsDepthAxis)
        return false;
    if (FOtherSide)
        return FZPosition != 100;
    return FZPosition > 0.011;
}

bool TChartAxis::IsCustom() const
{
    // True exactly when the axis joined a collection, which CollectionToJoin refuses for the first
    // six axes of a chart.
    return Collection() != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TChartAxis: life cycle

TChartAxis::TChartAxis(TCollection* Collection)
    : TCollectionItem(CollectionToJoin(Collection))
{
    // The chart is taken from the collection that was passed in, not from the one the base joined,
    // so a standard axis created with no collection still knows its chart.
    Init(ChartOf(Collection));
}

// Without a chart the axis has neither a collection nor a parent chart, and each setter then just
// assigns its field.
TChartAxis::TChartAxis(TCustomAxisPanel* Chart)
    : TChartAxis(Chart ? Chart->CustomAxes() : nullptr)
{
}

void TChartAxis::Init(TCustomAxisPanel* Chart)
{
    FParentChart = Chart;
    // One handler is shared by every pen, so a change to any of them reaches CanvasChanged.
    const TNotifyEvent changed(this, &TChartAxis::CanvasChanged);
    SetCalcPosValue();
    FItems = new TAxisItems(this);
    FAxisValuesFormat = RirMsg_DefValueFormat;
    FTitle = new TChartAxisTitle(Chart);
    FAxis = new TChartAxisPen(changed);
    FTicks = new TDarkGrayPen(changed);
    FMinorTicks = new TDarkGrayPen(changed);
    FTicksInner = new TDarkGrayPen(changed);
    FGrid = new TAxisGridPen(changed);
    FMinorGrid = new TChartHiddenPen(changed);
    // The axis is registered last, once it is complete. This list is the one CollectionToJoin
    // counts.
    if (FParentChart)
        FParentChart->Axes()->Add(this);
}

TChartAxis::~TChartAxis()
{
    // This is set before anything is deleted, so Repaint and CanvasChanged, which both check it,
    // stay silent from here on.
    FDestroying = true;
    delete FAxis;
    delete FTicks;
    delete FMinorTicks;
    delete FTicksInner;
    delete FGrid;
    delete FMinorGrid;
    delete FTitle;
    delete FItems;
    if (FParentChart) {
        // Series bound to this axis go back to the standard axes rather than keep a dead link.
        for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
            TChartSeries* s = FParentChart->GetSeries(i);
            if (s->CustomHorizAxis() == this)
                s->SetCustomHorizAxis(nullptr);
            if (s->CustomVertAxis() == this)
                s->SetCustomVertAxis(nullptr);
        }
        // So do the chart's axis tools: they stay in the chart without an axis.
        TChartTools* tools = FParentChart->Tools();
        // The chart may have no tools list; the loop condition checks for that before each step.
        for (int i = 0; tools && i < tools->Count(); ++i)
            if (auto* tool = dynamic_cast<TRirCustomToolAxis*>(tools->Get(i)); tool && tool->FAxis == this)
                tool->FAxis = nullptr;
        // The axis is removed before the follow-links are cleared, so that loop runs over the
        // remaining axes only. Removing it also lowers the count that CollectionToJoin tests.
        FParentChart->Axes()->Remove(this);
        for (int i = 0; i < FParentChart->Axes()->Count(); ++i)
            if (FParentChart->Axes()->Get(i)->FollowAxis == this)
                FParentChart->Axes()->Get(i)->FollowAxis = nullptr;
    }
}

void TChartAxis::Assign(TPersistent* Source)
{
    auto* a = dynamic_cast<TChartAxis*>(Source);
    if (!a) {
        // A source that is not an axis goes to the collection-item Assign.
        TCollectionItem::Assign(Source);
        return;
    }
    // Pens, items and title are copied into the objects this axis already owns. The fields are
    // written directly, not through their setters, so no limit or base checks run and no per-field
    // notifications fire. A single SetCalcPosValue and Repaint follow at the end.
    FAxis->Assign(a->FAxis);
    FTicks->Assign(a->FTicks);
    FMinorTicks->Assign(a->FMinorTicks);
    FTicksInner->Assign(a->FTicksInner);
    FGrid->Assign(a->FGrid);
    FMinorGrid->Assign(a->FMinorGrid);
    FItems->CopyFrom(a->FItems);
    FLabelsAlign = a->FLabelsAlign;
    FLabelsAlternate = a->FLabelsAlternate;
    FLabelsAngle = a->FLabelsAngle;
    FLabelsExponent = a->FLabelsExponent;
    FLabelsMultiLine = a->FLabelsMultiLine;
    FLabelsOnAxis = a->FLabelsOnAxis;
    FLabelsSeparation = a->FLabelsSeparation;
    FLabelsSize = a->FLabelsSize;
    FLabelStyle = a->FLabelStyle;
    FTickLength = a->FTickLength;
    FTickInnerLength = a->FTickInnerLength;
    FMinorTickLength = a->FMinorTickLength;
    FMinorTickCount = a->FMinorTickCount;
    FAxisValuesFormat = a->FAxisValuesFormat;
    FDateTimeFormat = a->FDateTimeFormat;
    FDesiredIncrement = a->FDesiredIncrement;
    FMaximum = a->FMaximum;
    FMinimum = a->FMinimum;
    FMaximumOffset = a->FMaximumOffset;
    FMinimumOffset = a->FMinimumOffset;
    FAutomatic = a->FAutomatic;
    FAutomaticMaximum = a->FAutomaticMaximum;
    FAutomaticMinimum = a->FAutomaticMinimum;
    FTitle->Assign(a->FTitle);
    FLogarithmic = a->FLogarithmic;
    FLogarithmicBase = a->FLogarithmicBase;
    FInverted = a->FInverted;
    FTickOnLabelsOnly = a->FTickOnLabelsOnly;
    FExactDateTime = a->FExactDateTime;
    FRoundFirstLabel = a->FRoundFirstLabel;
    IsDepthAxis = a->IsDepthAxis;
    FStartPosition = a->FStartPosition;
    FEndPosition = a->FEndPosition;
    FPositionPercent = a->FPositionPercent;
    FZPosition = a->FZPosition;
    FPositionUnits = a->FPositionUnits;
    FVisible = a->FVisible;
    FHorizontal = a->FHorizontal;
    FOtherSide = a->FOtherSide;
    // This runs after FHorizontal is copied, in the same order SetHorizontal uses.
    SetCalcPosValue();
    Repaint();
}

// ---------------------------------------------------------------------------------------------------
// TChartAxis: the chart behind the axis

void TChartAxis::Repaint()
{
    // Without a chart, or once destruction has begun, nothing is invalidated.
    if (FParentChart && !FDestroying)
        FParentChart->Invalidate();
}

void TChartAxis::CanvasChanged(TObject* Sender)
{
    // This is the OnChange target of every pen the axis owns. Pen changes are dropped under the
    // same conditions as Repaint.
    if (FParentChart && !FDestroying)
        FParentChart->CanvasChanged(Sender);
}

TCanvas3D* TChartAxis::ChartCanvas() const
{
    return FParentChart ? FParentChart->Canvas : nullptr;
}

bool TChartAxis::ChartReading() const
{
    if (!FParentChart)
        return false;
    // This is true while the chart is reading or loading. The limit setters then skip their
    // cross-check, because one limit arrives before the other. For example, if the current Minimum
    // is 0, a stored Maximum of -5 would otherwise be refused before Minimum -10 is read.
    const TComponentState state = FParentChart->ComponentState();
    return state.Contains(csReading) || state.Contains(csLoading);
}

bool TChartAxis::ChartLoading() const
{
    // This is narrower than ChartReading: only the loading state counts.
    return FParentChart && FParentChart->ComponentState().Contains(csLoading);
}

void TChartAxis::SetBooleanProperty(bool& Variable, bool Value)
{
    // With a chart, the assignment goes through the chart's own setter; without one, it is a plain
    // assignment. The same holds for the integer, double and string versions below.
    if (FParentChart)
        FParentChart->SetBooleanProperty(Variable, Value);
    else
        Variable = Value;
}

void TChartAxis::SetIntegerProperty(int& Variable, int Value)
{
    if (FParentChart)
        FParentChart->SetIntegerProperty(Variable, Value);
    else
        Variable = Value;
}

void TChartAxis::SetDoubleProperty(double& Variable, double Value)
{
    if (FParentChart)
        FParentChart->SetDoubleProperty(Variable, Value);
    else
        Variable = Value;
}

void TChartAxis::SetStringProperty(AnsiString& Variable, const AnsiString& Value)
{
    if (FParentChart)
        FParentChart->SetStringProperty(Variable, Value);
    else
        Variable = Value;
}

// ---------------------------------------------------------------------------------------------------
// TChartAxis: limits

void TChartAxis::SetMinimum(double Value)
{
    // Only the opposite limit is checked, so a Minimum equal to Maximum is accepted.
    if (!ChartReading() && Value > FMaximum)
        throw AxisException(RirMsg_AxisMinMax);
    SetDoubleProperty(FMinimum, Value);
}

void TChartAxis::SetMaximum(double Value)
{
    if (!ChartReading() && Value < FMinimum)
        throw AxisException(RirMsg_AxisMaxMin);
    SetDoubleProperty(FMaximum, Value);
}

void TChartAxis::SetMinMax(double AMin, double AMax)
{
    // All three automatic flags are cleared directly, not through their setters.
    FAutomatic = false;
    FAutomaticMinimum = false;
    FAutomaticMaximum = false;
    // Reversed limits are swapped rather than refused: SetMinMax(10, 5) sets Minimum 5 and Maximum
    // 10.
    if (AMin > AMax)
        std::swap(AMin, AMax);
    SetDoubleProperty(FMinimum, AMin);
    SetDoubleProperty(FMaximum, AMax);
    // A range narrower than MinAxisRange is widened by raising Maximum to Minimum + MinAxisRange.
    if (FMaximum - FMinimum < MinAxisRange)
        SetDoubleProperty(FMaximum, FMinimum + MinAxisRange);
    if (FParentChart)
        FParentChart->CustomAxes()->ResetScales(this);
}

void TChartAxis::SetAutomatic(bool Value)
{
    SetBooleanProperty(FAutomatic, Value);
    // While loading, the two partial flags keep what the stream gives them, or their default when
    // they are not stored, instead of being overwritten by Automatic.
    if (!ChartLoading()) {
        FAutomaticMinimum = Value;
        FAutomaticMaximum = Value;
    }
}

void TChartAxis::SetAutomaticMaximum(bool Value)
{
    SetBooleanProperty(FAutomaticMaximum, Value);
    // FAutomatic stays true only when both partial flags are true. Turning Maximum off clears it;
    // turning Maximum on sets it only if Minimum is already automatic.
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMinimum)
        FAutomatic = true;
}

void TChartAxis::SetAutomaticMinimum(bool Value)
{
    SetBooleanProperty(FAutomaticMinimum, Value);
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMaximum)
        FAutomatic = true;
}

void TChartAxis::SetDesiredIncrement(double Value)
{
    // Only negative steps are refused; 0 is accepted and is the published default.
    if (Value < 0)
        throw AxisException(RirMsg_AxisIncrementNeg);
    SetDoubleProperty(FDesiredIncrement, Value);
}

void TChartAxis::SetLogarithmic(bool Value)
{
    // The checks run only when switching logarithmic on. AdjustMaxMin is called before
    // ScaleMinimum and ScaleMaximum are read, and a scale minimum of 0 passes. The range and
    // position are recalculated on every call, including when the setting is turned off or
    // unchanged.
    if (Value && !FLogarithmic) {
        if (IsDateTime())
            throw AxisException(RirMsg_AxisLogDateTime);
        AdjustMaxMin();
        if (ScaleMinimum < 0 || ScaleMaximum < 0)
            throw AxisException(RirMsg_AxisLogNotPositive);
    }
    SetBooleanProperty(FLogarithmic, Value);
    InternalCalcRange();
    SetCalcPosValue();
}

void TChartAxis::SetLogarithmicBase(double Value)
{
    // NaN is refused with the others: no step could be derived from it.
    if (!(Value > 0) || Value == 1)
        throw AxisException(RirMsg_AxisLogBase);
    // Only bases above 0 other than 1 reach this line: 10, 2 and 0.5 pass, while 0, -2 and 1 were
    // refused above.
    SetDoubleProperty(FLogarithmicBase, Value);
}

// ---------------------------------------------------------------------------------------------------
// TChartAxis: other settings

void TChartAxis::SetAxis(TChartAxisPen* Value)
{
    // The given pen is copied into the pen the axis owns; the axis never takes the object passed
    // in. The other pen and title setters work the same way.
    FAxis->Assign(Value);
}

void TChartAxis::SetAxisValuesFormat(const AnsiString& Value)
{
    SetStringProperty(FAxisValuesFormat, Value);
}

void TChartAxis::SetDateTimeFormat(const AnsiString& Value)
{
    SetStringProperty(FDateTimeFormat, Value);
}

void TChartAxis::SetExactDateTime(bool Value)
{
    SetBooleanProperty(FExactDateTime, Value);
}

void TChartAxis::SetGrid(TAxisGridPen* Value)
{
    FGrid->Assign(Value);
}

bool TChartAxis::GridCentered() const
{
    // Centering is held by the grid pen, so Assign copies it along with that pen.
    return FGrid->Centered();
}

void TChartAxis::SetGridCentered(bool Value)
{
    FGrid->SetCentered(Value);
}

void TChartAxis::SetInverted(bool Value)
{
    SetBooleanProperty(FInverted, Value);
}

void TChartAxis::SetHorizontal(bool Value)
{
    SetBooleanProperty(FHorizontal, Value);
    // The position values are recalculated once the orientation is in place.
    SetCalcPosValue();
}

void TChartAxis::SetOtherSide(bool Value)
{
    SetBooleanProperty(FOtherSide, Value);
}

bool TChartAxis::Labels() const
{
    // Label visibility and font are held by the label format of the axis items, not by the axis
    // itself.
    return FItems->Format()->Visible();
}

void TChartAxis::SetLabels(bool Value)
{
    FItems->Format()->SetVisible(Value);
}

TRirFont* TChartAxis::LabelsFont() const
{
    return FItems->Format()->Font();
}

void TChartAxis::SetLabelsFont(TRirFont* Value)
{
    FItems->Format()->SetFont(Value);
}

void TChartAxis::SetLabelsAlign(TAxisLabelAlign Value)
{
    // Align and style are set here directly, not through the chart's setter, and the chart is
    // invalidated only on a real change.
    if (FLabelsAlign == Value)
        return;
    FLabelsAlign = Value;
    Repaint();
}

void TChartAxis::SetLabelsAlternate(bool Value)
{
    SetBooleanProperty(FLabelsAlternate, Value);
}

void TChartAxis::SetLabelsAngle(int Value)
{
    // The angle is normalised first: -45 is stored as 315.
    SetIntegerProperty(FLabelsAngle, Modulo360(Value));
}

void TChartAxis::SetLabelsExponent(bool Value)
{
    SetBooleanProperty(FLabelsExponent, Value);
}

void TChartAxis::SetLabelsMultiLine(bool Value)
{
    SetBooleanProperty(FLabelsMultiLine, Value);
}

void TChartAxis::SetLabelsOnAxis(bool Value)
{
    SetBooleanProperty(FLabelsOnAxis, Value);
}

void TChartAxis::SetLabelsSeparation(int Value)
{
    // Only negative separations are refused; 0 is accepted.
    if (Value < 0)
        throw AxisException(RirMsg_AxisLabelSep);
    SetIntegerProperty(FLabelsSeparation, Value);
}

void TChartAxis::SetLabelsSize(int Value)
{
    SetIntegerProperty(FLabelsSize, Value);
}

void TChartAxis::SetLabelStyle(TAxisLabelStyle Value)
{
    if (FLabelStyle == Value)
        return;
    FLabelStyle = Value;
    Repaint();
}

void TChartAxis::SetMaximumOffset(int Value)
{
    SetIntegerProperty(FMaximumOffset, Value);
}

void TChartAxis::SetMinimumOffset(int Value)
{
    SetIntegerProperty(FMinimumOffset, Value);
}

void TChartAxis::SetMinorGrid(TChartHiddenPen* Value)
{
    FMinorGrid->Assign(Value);
}

void TChartAxis::SetMinorTickCount(int Value)
{
    SetIntegerProperty(FMinorTickCount, Value);
}

void TChartAxis::SetMinorTickLength(int Value)
{
    SetIntegerProperty(FMinorTickLength, Value);
}

void TChartAxis::SetMinorTicks(TDarkGrayPen* Value)
{
    FMinorTicks->Assign(Value);
}

void TChartAxis::SetStartPosition(double Value)
{
    SetDoubleProperty(FStartPosition, Value);
}

void TChartAxis::SetEndPosition(double Value)
{
    SetDoubleProperty(FEndPosition, Value);
}

void TChartAxis::SetPositionPercent(double Value)
{
    SetDoubleProperty(FPositionPercent, Value);
}

void TChartAxis::SetPosUnits(TRirUnits Value)
{
    // Unlike the other enum setters, this one assigns and repaints even when the value is
    // unchanged.
    FPositionUnits = Value;
    Repaint();
}

void TChartAxis::SetRoundFirstLabel(bool Value)
{
    SetBooleanProperty(FRoundFirstLabel, Value);
}

void TChartAxis::SetTickInnerLength(int Value)
{
    SetIntegerProperty(FTickInnerLength, Value);
}

void TChartAxis::SetTickLength(int Value)
{
    SetIntegerProperty(FTickLength, Value);
}

void TChartAxis::SetTicks(TDarkGrayPen* Value)
{
    FTicks->Assign(Value);
}

void TChartAxis::SetTicksInner(TDarkGrayPen* Value)
{
    FTicksInner->Assign(Value);
}

void TChartAxis::SetTickOnLabelsOnly(bool Value)
{
    SetBooleanProperty(FTickOnLabelsOnly, Value);
}

void TChartAxis::SetTitle(TChartAxisTitle* Value)
{
    FTitle->Assign(Value);
}

void TChartAxis::SetTitleSize(int Value)
{
    SetIntegerProperty(FTitleSize, Value);
}

void TChartAxis::SetVisible(bool Value)
{
    SetBooleanProperty(FVisible, Value);
}

void TChartAxis::SetZPosition(double Value)
{
    SetDoubleProperty(FZPosition, Value);
    // Zero is replaced after the chart's setter has run, so the field holds 0.01; IsZStored's
    // 0.011 threshold is set just above that value.
    if (FZPosition == 0)
        FZPosition = 0.01;
}

// ---------------------------------------------------------------------------------------------------
// TChartDepthAxis

KELVANOR_PUBLISHED(TChartDepthAxis)
{
    // A depth axis starts hidden: a shown one must be stored, or it comes back hidden.
    p.Property("Visible", &TChartDepthAxis::Visible, &TChartDepthAxis::SetVisible).Default(false);
}

TChartDepthAxis::TChartDepthAxis(TCollection* Collection)
    : TChartAxis(Collection)
{
    // The axis hides itself on creation, which matches the published default of false.
    SetVisible(false);
}

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* Chart)
    : TChartDepthAxis(Chart ? Chart->CustomAxes() : nullptr)
{
}

void TChartDepthAxis::SetInverted(bool Value)
{
    TChartAxis::SetInverted(Value);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // The two depth axes are inverted together.
    TChartAxis* twin = this == chart->DepthAxis() ? chart->DepthTopAxis() : chart->DepthAxis();
    if (twin && twin != this)
        twin->InternalSetInverted(Value);
}
