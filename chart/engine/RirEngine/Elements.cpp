/*
 * Base behaviour of everything a chart draws. An element owns a brush and a pen whose changes
 * invalidate the parent chart, and its Set*Property helpers store a differing value and repaint. A
 * series adds a title, a legend switch, an identifier and style flags. It streams the identifier
 * and the flags as extra properties, and it reports changes of Active and Title to the chart's
 * listeners and to the designer. The link to the chart is a plain pointer that SetParentChart,
 * SetParentComponent and Removed change.
 */
#include "chart/engine/RirEngine.h"

#include <memory>

namespace {
// Names of the style flags in the order of TChartSeriesStyleItem, six entries as counted below.
const char* const kChartSeriesStyleNames[] = {"tssIsTemplate", "tssDenyChangeType", "tssDenyDelete",
    "tssDenyClone", "tssIsPersistent", "tssHideDataSource"};
// The flags the "Style" property can carry; higher bits of the stored integer are not flags.
constexpr std::int64_t kStyleMask = 0x3F;
} // namespace

const TEnumInfo ChartSeriesStyleNames {kChartSeriesStyleNames, 6};

// ---------------------------------------------------------------------------------------------------
// TCustomChartElement

KELVANOR_CLASS_IMPL(TCustomChartElement)

TCustomChartElement::TCustomChartElement(TComponent* AOwner)
    : TComponent(AOwner)
{
    // Brush and pen both notify CanvasChanged, which calls Repaint; the destructor deletes both.
    FBrush = new TChartBrush(TNotifyEvent(this, &TCustomChartElement::CanvasChanged));
    FPen = CreateChartPen();
}

TCustomChartElement::~TCustomChartElement()
{
    delete FPen;
    FPen = nullptr;
    delete FBrush;
    FBrush = nullptr;
    SetParentChart(nullptr);
}

void TCustomChartElement::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCustomChartElement*>(Source)) {
        FActive = src->FActive;
        FBrush->Assign(src->FBrush);
        // The pen goes through the virtual SetPen, so a descendant's override applies. For an
        // element source the function returns without calling the TComponent Assign; any other
        // source goes there.
        SetPen(src->FPen);
        SetTag(src->Tag());
        return;
    }
    inherited::Assign(Source);
}

TChartPen* TCustomChartElement::CreateChartPen()
{
    return new TChartPen(TNotifyEvent(this, &TCustomChartElement::CanvasChanged));
}

void TCustomChartElement::CanvasChanged(TObject*)
{
    Repaint();
}

void TCustomChartElement::Repaint()
{
    // A detached element invalidates nothing.
    if (FParentChart)
        FParentChart->Invalidate();
}

void TCustomChartElement::SetActive(bool Value)
{
    SetBooleanProperty(FActive, Value);
}

void TCustomChartElement::SetBrush(TChartBrush* Value)
{
    FBrush->Assign(Value);
}

void TCustomChartElement::SetPen(TChartPen* Value)
{
    FPen->Assign(Value);
}

void TCustomChartElement::SetParentChart(TCustomAxisPanel* Value)
{
    FParentChart = Value;
}

void TCustomChartElement::SetBooleanProperty(bool& Variable, bool Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetColorProperty(TColor& Variable, TColor Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

// The comparison uses ==, so a NaN never equals the stored value and every such call repaints.
void TCustomChartElement::SetDoubleProperty(double& Variable, double Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetIntegerProperty(int& Variable, int Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetStringProperty(AnsiString& Variable, const AnsiString& Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

AnsiString TCustomChartElement::EditorClass(TClass ElementClass)
{
    // A null class or one not derived from TCustomChartElement gives an empty name. Otherwise a
    // temporary instance without owner is created, asked and destroyed by the unique_ptr.
    if (!ElementClass || !ElementClass->InheritsFrom(TCustomChartElement::StaticClass()))
        return AnsiString();
    std::unique_ptr<TComponent> element(ElementClass->Create(nullptr));
    auto* e = dynamic_cast<TCustomChartElement*>(element.get());
    return e ? e->GetEditorClass() : AnsiString();
}

TComponent* TCustomChartElement::GetParentComponent()
{
    return FParentChart;
}

void TCustomChartElement::SetParentComponent(TComponent* Value)
{
    // A parent that is not an axis panel is ignored and the link stays as it was.
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Value))
        SetParentChart(chart);
}

// ---------------------------------------------------------------------------------------------------
// TCustomChartSeries

KELVANOR_CLASS_IMPL(TCustomChartSeries)

TCustomChartSeries::TCustomChartSeries(TComponent* AOwner)
    : TCustomChartElement(AOwner)
{
    FShowInLegend = true;
}

void TCustomChartSeries::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // The identifier is written only when it is not empty.
    Filer->DefineProperty(
        "Identifier", [this](TReader* Reader) { FIdentifier = Reader->ReadString(); },
        [this](TWriter* Writer) { Writer->WriteString(FIdentifier); }, !FIdentifier.IsEmpty());
    Filer->DefineProperty(
        "Style",
        [this](TReader* Reader) {
            // Bits above the six flags are dropped on reading. A stored 0x45 reads back as 0x05,
            // which is tssIsTemplate plus tssDenyDelete. Style is written only when some flag is
            // set.
            FStyle
                = TChartSeriesStyle::FromMask(static_cast<std::uint64_t>(Reader->ReadInteger() & kStyleMask));
        },
        [this](TWriter* Writer) { Writer->WriteInteger(static_cast<std::int64_t>(FStyle.Mask())); },
        !FStyle.Empty());
}

void TCustomChartSeries::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCustomChartSeries*>(Source)) {
        FShowInLegend = src->FShowInLegend;
        FTitle = src->FTitle;
        FStyle = src->FStyle;
        FIdentifier = src->FIdentifier;
    }
    inherited::Assign(Source);
}

void TCustomChartSeries::SetActive(bool Value)
{
    // The value is stored and repainted first, so the broadcast listeners see the new state.
    inherited::SetActive(Value);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeActive);
    RepaintDesigner();
}

void TCustomChartSeries::SetShowInLegend(bool Value)
{
    SetBooleanProperty(FShowInLegend, Value);
}

void TCustomChartSeries::SetTitle(const AnsiString& Value)
{
    SetStringProperty(FTitle, Value);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeTitle);
    RepaintDesigner();
}

void TCustomChartSeries::RepaintDesigner()
{
    if (FParentChart && FParentChart->Designer())
        FParentChart->Designer()->Repaint();
}

bool TCustomChartSeries::SameClass(const TCustomChartSeries* Series) const
{
    if (!Series)
        return false;
    // True in either direction of derivation, and for the same class; false for null.
    return InheritsFrom(Series->ClassType()) || Series->InheritsFrom(ClassType());
}

void TCustomChartSeries::CalcHorizMargins(int& Left, int& Right)
{
    Left = 0;
    Right = 0;
}

void TCustomChartSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    Top = 0;
    Bottom = 0;
}

void TCustomChartSeries::GalleryChanged3D(bool Flag)
{
    if (FParentChart)
        FParentChart->SetView3D(Flag);
}

// Unlike the virtual SetParentChart, only the pointer is cleared and nothing repaints.
void TCustomChartSeries::Removed()
{
    FParentChart = nullptr;
}
