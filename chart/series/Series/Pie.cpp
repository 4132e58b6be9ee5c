// The pie series: settings, the per-slice lists, the grouped "other" slice and its legend, angles,
// the legend rows, the viewing angles, the gallery and the sample values. The drawing, marks and
// hit test are in PieDrawing.cpp.

#include "chart/series/Series.h"

#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps the pie series' data-side state: explode and height lists kept in step with the points,
// the grouped "other" slice with its own optional legend, and the angle each visible slice spans.
// Before each draw, DoBeforeDrawChart sorts the Y values, drops the previous grouped point,
// renumbers X, marks small points with GroupedX and appends one summed point at OtherSliceX.
// CalcAngles then turns absolute values into start, mid and end angles, and points marked GroupedX
// add nothing to the running total. The legend methods switch on DrawingLegend, so the chart's
// legend lists ungrouped points and the other slice's legend lists the grouped ones. The remaining
// methods set the chart's 3-D viewing options and build gallery variants and sample data.
const char* const kPieOtherStyleNames[] = {"poNone", "poBelowPercent", "poBelowValue"};
const char* const kMultiPieNames[] = {"mpAutomatic", "mpDisabled"};
} // namespace

// Pairs each name array with its count for the published Style and MultiPie properties, so each
// count must match its array's length.
const TEnumInfo PieOtherStyleNames {kPieOtherStyleNames, 3};
const TEnumInfo MultiPieNames {kMultiPieNames, 2};

// ---------------------------------------------------------------------------------------------------
// TSliceValueList

int TSliceValueList::Get(int Index) const
{
    // Reads outside the list give 0, so the list may be shorter than the points: a slice never
    // written reads as not exploded and of zero height.
    if (Index < 0 || Index >= Count())
        return 0;
    return FItems[static_cast<std::size_t>(Index)];
}

void TSliceValueList::Put(int Index, int Value)
{
    // Only slices that exist are written: an index from outside (negative, or far beyond the
    // points) would otherwise grow the list without bound.
    if (Index < 0 || !FOwner || Index >= FOwner->Count())
        return;
    // Pads with zeros up to the written index: writing slice 5 of a six-point series into an empty
    // list leaves six entries, the first five 0.
    if (Index >= Count())
        FItems.resize(static_cast<std::size_t>(Index) + 1, 0);
    // Writing the value already held returns before Repaint, so repeated identical writes cause no
    // redraw.
    if (Value == FItems[static_cast<std::size_t>(Index)])
        return;
    FItems[static_cast<std::size_t>(Index)] = Value;
    FOwner->Repaint();
}

void TSliceValueList::Delete(int Index)
{
    // A point past the list's end has no entry, so deleting it leaves the list as it is.
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TSliceValueList::Exchange(int A, int B)
{
    // An empty list stays empty. Otherwise it is padded to the point count first, so swapping a
    // written slice with one past the list's end moves its value instead of being ignored.
    if (FItems.empty() || !FOwner)
        return;
    if (Count() < FOwner->Count())
        FItems.resize(static_cast<std::size_t>(FOwner->Count()), 0);
    if (A >= 0 && B >= 0 && A < Count() && B < Count())
        std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
}

// ---------------------------------------------------------------------------------------------------
// TPieOtherSlice

KELVANOR_PUBLISHED(TPieOtherSlice)
{
    using O = TPieOtherSlice;
    p.IdentProperty("Color", &O::Color, &O::SetColor, &ColorIdentMap()).Default(clDefault);
    p.Property("Legend", &O::GetLegend, &O::SetLegend).Stored(&O::IsLegendStored);
    p.Property("Style", &O::Style, &O::SetStyle, &PieOtherStyleNames).Default(poNone);
    p.Property("Text", &O::Text, &O::SetText).Stored(&O::IsTextStored);
    p.Property("Value", &O::Value, &O::SetValue).Default(0.0);
}

// The legend is not built here: GetLegend creates it on first use.
TPieOtherSlice::TPieOtherSlice(TChartSeries* AOwner)
    : FOwner(AOwner)
{
}

TPieOtherSlice::~TPieOtherSlice()
{
    delete FLegend;
    FLegend = nullptr;
}

void TPieOtherSlice::Assign(TPersistent* Source)
{
    // Sources of another type go to the base Assign. For another other-slice, the fields are
    // copied directly and cause no repaint.
    auto* src = dynamic_cast<TPieOtherSlice*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = src->FColor;
    // Copies through SetLegend, so this slice keeps its own legend object, bound to its own
    // series, and never holds the source's.
    if (src->FLegend) {
        SetLegend(src->FLegend);
    } else {
        delete FLegend;
        FLegend = nullptr;
    }
    FStyle = src->FStyle;
    FText = src->FText;
    FValue = src->FValue;
}

void TPieOtherSlice::SetColor(TColor Value)
{
    // With an owner, the change goes through the owner's property setter; a detached slice only
    // stores it.
    if (FOwner)
        FOwner->SetColorProperty(FColor, Value);
    else
        FColor = Value;
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    if (FOwner)
        FOwner->Repaint();
}

void TPieOtherSlice::SetText(const AnsiString& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    if (FOwner)
        FOwner->Repaint();
}

void TPieOtherSlice::SetValue(double Value)
{
    if (FOwner)
        FOwner->SetDoubleProperty(FValue, Value);
    else
        FValue = Value;
}

AnsiString TPieOtherSlice::GetText() const
{
    // An empty Text shows RirMsg_PieOther, so clearing Text restores the default caption.
    return FText.IsEmpty() ? RirMsg_PieOther : FText;
}

TChartLegend* TPieOtherSlice::GetLegend()
{
    // Created on first request, hidden and tied to the owner. It is placed on the owner's chart
    // only when that is a TCustomChart, so reading the published Legend property creates one even
    // if none was ever set.
    if (!FLegend) {
        auto* chart = FOwner ? dynamic_cast<TCustomChart*>(FOwner->ParentChart()) : nullptr;
        FLegend = new TChartLegend(chart);
        FLegend->SetVisible(false);
        FLegend->SetSeries(FOwner);
    }
    return FLegend;
}

void TPieOtherSlice::SetLegend(TChartLegend* Value)
{
    // A null value deletes the legend, and the next GetLegend builds a fresh one. Passing the
    // legend already held changes nothing.
    if (!Value) {
        delete FLegend;
        FLegend = nullptr;
        return;
    }
    if (Value == FLegend)
        return;
    // Copies the settings into this slice's own legend, creating it if needed, then points it back
    // at this slice's owner.
    GetLegend()->Assign(Value);
    FLegend->SetSeries(FOwner);
}

// ---------------------------------------------------------------------------------------------------
// TPieShadow

KELVANOR_PUBLISHED(TPieShadow)
{
    p.IdentProperty("Color", &TPieShadow::Color, &TPieShadow::SetColor, &ColorIdentMap())
        .Stored(&TPieShadow::IsColorStored);
}

TPieShadow::TPieShadow(TNotifyEvent changeHandler)
    : TRirShadow(changeHandler)
{
    DefaultColor = static_cast<TColor>(0xA0A0A0);
    SetColor(DefaultColor);
}

// ---------------------------------------------------------------------------------------------------
// TPieSeries: settings

KELVANOR_PUBLISHED(TPieSeries)
{
    using S = TPieSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("AngleSize", &S::AngleSize, &S::SetAngleSize).Default(360);
    p.Property("AutoMarkPosition", &S::AutoMarkPosition, &S::SetAutoMarkPosition).Default(true);
    p.IdentProperty("CircleBackColor", &S::CircleBackColor, &S::SetCircleBackColor, &ColorIdentMap())
        .Default(clDefault);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(true);
    p.Property("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
    p.Property("DarkPen", &S::DarkPen, &S::SetDarkPen).Default(0);
    p.Property("ExplodeBiggest", &S::ExplodeBiggest, &S::SetExplodeBiggest).Default(0);
    p.Property("Gradient", &S::CircleGradient, &S::SetCircleGradient);
    p.Property("MultiPie", &S::MultiPie, &S::SetMultiPie, &MultiPieNames).Default(mpAutomatic);
    p.Property("OtherSlice", &S::OtherSlice, &S::SetOtherSlice);
    p.Property("PiePen", &S::GetPiePen, &S::SetPen);
    p.Property("PieValues", &S::GetPieValues, &S::SetPieValues);
    p.Property("RotationAngle", &S::RotationAngle, &S::SetRotationAngle).Default(0);
    p.Property("Shadow", &S::Shadow, &S::SetShadow);
    p.Property("UsePatterns", &S::UsePatterns, &S::SetUsePatterns).Default(false);
}

TPieSeries::TPieSeries(TComponent* AOwner)
    : TCircledSeries(AOwner)
{
    FExplodedSlices = std::make_unique<TSliceValueList>(this);
    FSliceHeights = std::make_unique<TSliceValueList>(this);
    FOtherSlice = new TPieOtherSlice(this);
    // Shadow changes reach the series through CanvasChanged.
    FShadow = new TPieShadow(TNotifyEvent(this, &TCustomChartElement::CanvasChanged));
    // The X values get no name: they are only a sequence, refilled before every draw.
    XValues()->SetName(AnsiString());
    YValues()->SetName(RirMsg_ValuesPie);
    Marks()->SetVisible(true);
    Marks()->DefaultVisible = true;
    TMarksCallout* callout = Marks()->GetCallout();
    callout->SetLength(8);
    callout->DefaultLength = 8;
    SetColorEachPoint(true);
    // No single colour to offer editors, and the X values are not data.
    UseSeriesColor = false;
    HasXValues = false;
    // Only the start colour is fixed here; DrawValue and DrawLegendShape set the end colour to
    // each slice's colour.
    CircleGradient()->SetStartColor(clWhite);
    CircleGradient()->InitDirection(gdRadial);
}

TPieSeries::~TPieSeries()
{
    // Set first, so that SetParentChart below skips rebinding the other-slice legend while the
    // series is being torn down.
    FDestroying = true;
    SetParentProperties(true);
    SetParentChart(nullptr);
    Angles.clear();
    FSliceHeights.reset();
    FExplodedSlices.reset();
    delete FShadow;
    FShadow = nullptr;
    delete FOtherSlice;
    FOtherSlice = nullptr;
}

void TPieSeries::Assign(TPersistent* Source)
{
    // The series' points first: taking them empties the slice lists.
    TCircledSeries::Assign(Source);
    if (auto* src = dynamic_cast<TPieSeries*>(Source)) {
        FAngleSize = src->FAngleSize;
        FAutoMarkPosition = src->FAutoMarkPosition;
        FDark3D = src->FDark3D;
        FDarkPen = src->FDarkPen;
        FExplodeBiggest = src->FExplodeBiggest;
        // The slice lists are copied after the base Assign, which empties them.
        FExplodedSlices->Assign(*src->FExplodedSlices);
        FSliceHeights->Assign(*src->FSliceHeights);
        FUsePatterns = src->FUsePatterns;
        FOtherSlice->Assign(src->FOtherSlice);
        FShadow->Assign(src->FShadow);
    }
    // ColorEachPoint ends up on whatever the source had.
    SetColorEachPoint(true);
}

void TPieSeries::SetExplodeBiggest(int Value)
{
    SetIntegerProperty(FExplodeBiggest, Value);
    // Writes the new value into the entry of the current biggest slice only. A slice that was
    // biggest before keeps its entry until it is written again.
    CalcExplodeBiggest();
}

void TPieSeries::SetMultiPie(TMultiPie Value)
{
    if (FMultiPie != Value) {
        FMultiPie = Value;
        Repaint();
    }
}

void TPieSeries::SetParentChart(TCustomAxisPanel* Value)
{
    TCircledSeries::SetParentChart(Value);
    // Only an other-slice legend that already exists is moved. A legend that has not been created
    // yet is built on the right chart by GetLegend.
    if (FDestroying || !FOtherSlice->Legend())
        return;
    // The other slice's legend lists on the chart the pie is in.
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    TChartLegend* legend = FOtherSlice->Legend();
    // A legend made for another chart is rebuilt: its settings go to a temporary, the old legend
    // is deleted, and SetLegend recreates it through GetLegend on the current chart before copying
    // the settings back.
    if (legend->Chart() != chart) {
        TChartLegend keep(nullptr);
        keep.Assign(legend);
        FOtherSlice->SetLegend(nullptr);
        FOtherSlice->SetLegend(&keep);
        legend = FOtherSlice->Legend();
    }
    legend->SetParent(ParentChart());
}

int TPieSeries::PieCount() const
{
    // Counts active series of the same class on the parent chart, including this one when it is
    // active. DoBeforeDrawValues uses the count to split the chart area. Without a chart the count
    // is 0.
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return 0;
    int result = 0;
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        TChartSeries* series = chart->GetSeries(t);
        if (series->Active() && SameClass(series))
            ++result;
    }
    return result;
}

bool TPieSeries::BelongsToOtherSlice(int ValueIndex) const
{
    // Out-of-range indices are never grouped. The summed point itself sits at OtherSliceX, not
    // GroupedX, so it is drawn and listed like an ordinary slice.
    return ValueIndex >= 0 && ValueIndex < Count() && XValues()->GetValue(ValueIndex) == GroupedX;
}

// ---------------------------------------------------------------------------------------------------
// Points: order, lists, the grouped slice

void TPieSeries::DoBeforeDrawChart()
{
    TCircledSeries::DoBeforeDrawChart();
    // The Y values are sorted only when an order is set; loNone keeps the order in which the
    // points were added.
    if (YValues()->GetOrder() != loNone)
        YValues()->Sort();
    // The old summed point is removed before FillSequence renumbers X. This also wipes every
    // earlier GroupedX mark, so grouping is worked out afresh from the current values.
    RemoveOtherSlice();
    XValues()->FillSequence();
    if (FOtherSlice->Style() == poNone)
        return;
    TChartValueList* values = YValues();
    const double total = values->GetTotalABS();
    // An empty or all-zero pie groups nothing; this also keeps the percentage below from dividing
    // by zero.
    if (!(total > 0))
        return;
    double sum = 0;
    bool grouped = false;
    for (int i = 0; i < Count(); ++i) {
        const double magnitude = std::fabs(values->GetValue(i));
        // Magnitudes are absolute, and poBelowPercent compares each one's share of the total. For
        // values 50, 30, 15, 5 and Value 10, only 5 (5%) is below 10, so it is marked GroupedX and
        // a point of 5 is appended.
        const double measure = FOtherSlice->Style() == poBelowPercent ? magnitude * 100.0 / total : magnitude;
        if (measure < FOtherSlice->Value()) {
            sum += magnitude;
            XValues()->StoreValue(i, GroupedX);
            grouped = true;
        }
    }
    if (!grouped)
        return;
    const int before = values->Count();
    AddXY(OtherSliceX, sum, FOtherSlice->GetText(), FOtherSlice->Color());
    const int after = values->Count();
    // If AddXY did not add a point, the statistics are left as they are.
    if (after <= before)
        return;
    // Shares and angles keep the total of the points as they were before grouping: the list's
    // figures are taken over the points before the grouped slice (which is the last point, its X
    // being the largest), then extended by nothing.
    values->SetCount(after - 1);
    values->RecalcStats();
    values->SetCount(after);
    values->RecalcStats(after);
}

void TPieSeries::RemoveOtherSlice()
{
    const int index = XValues()->Locate(OtherSliceX);
    if (index >= 0)
        Delete(index);
}

void TPieSeries::WriteData(TStream* Stream)
{
    // The summed point is derived data, so it is removed before streaming. Only the points that
    // were added are written.
    RemoveOtherSlice();
    TCircledSeries::WriteData(Stream);
}

void TPieSeries::CheckOrder()
{
    // X is forced to ascending whatever order was asked for, and then the series repaints.
    XValues()->SetOrder(loAscending);
    Repaint();
}

void TPieSeries::ClearLists()
{
    // The slice lists are cleared together with the points, so a refilled series starts with no
    // exploded or raised slices.
    TCircledSeries::ClearLists();
    FExplodedSlices->Clear();
    FSliceHeights->Clear();
}

void TPieSeries::Delete(int ValueIndex)
{
    // The slice lists are shifted together with the points: deleting point 2 moves point 3's
    // explode and height to index 2.
    TCircledSeries::Delete(ValueIndex);
    FExplodedSlices->Delete(ValueIndex);
    FSliceHeights->Delete(ValueIndex);
}

void TPieSeries::SwapValueIndex(int A, int B)
{
    TCircledSeries::SwapValueIndex(A, B);
    FExplodedSlices->Exchange(A, B);
    FSliceHeights->Exchange(A, B);
}

void TPieSeries::CalcFirstLastVisibleIndex()
{
    // When no slices are grouped, the visible range is the chart's current page. If there is no
    // page (first index -1), or if an other slice is in use, the base range is used.
    if (FOtherSlice->Style() == poNone) {
        CalcFirstLastPage(FirstVisibleIndex, LastVisibleIndex);
        if (FirstVisibleIndex != -1)
            return;
    }
    TCircledSeries::CalcFirstLastVisibleIndex();
}

void TPieSeries::CalcZOrder()
{
    AutoZOrder = -1;
}

double TPieSeries::MaxXValue()
{
    // The axes' own limits are reported as the pie's extent, never the Y data. Without an axis the
    // result is 0.
    return GetHorizAxis() ? GetHorizAxis()->Maximum() : 0;
}

double TPieSeries::MinXValue()
{
    return GetHorizAxis() ? GetHorizAxis()->Minimum() : 0;
}

double TPieSeries::MaxYValue()
{
    return GetVertAxis() ? GetVertAxis()->Maximum() : 0;
}

double TPieSeries::MinYValue()
{
    return GetVertAxis() ? GetVertAxis()->Minimum() : 0;
}

int TPieSeries::CalcXPos(int ValueIndex)
{
    // The summed slice gets X position 0 rather than a position taken from its X value.
    if (XValues()->GetValue(ValueIndex) == OtherSliceX)
        return 0;
    return TCircledSeries::CalcXPos(ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// Angles

void TPieSeries::CalcAngles()
{
    // The sweep of the whole pie: AngleSize scaled by RirPiStep, so a smaller AngleSize, such as
    // the 180 of the semi-pie gallery entry, draws part of a circle.
    const double whole = FAngleSize * RirPiStep;
    TChartValueList* values = YValues();
    double total = 0;
    // With no grouping and a known page, angles are shares of the page's total only. Otherwise
    // they are shares of the list's total, which DoBeforeDrawChart worked out without the summed
    // point.
    if (FOtherSlice->Style() == poNone && FirstVisibleIndex != -1) {
        for (int i = FirstVisibleIndex; i <= LastVisibleIndex && i < Count(); ++i)
            total += std::fabs(values->GetValue(i));
    } else {
        total = values->GetTotalABS();
    }
    // Every point gets a zeroed angle first, so indices outside the visible range span nothing.
    Angles.assign(static_cast<std::size_t>(Count()), TPieAngle());
    if (FirstVisibleIndex < 0)
        return;
    double running = 0;
    const int last = std::min(LastVisibleIndex, Count() - 1);
    for (int i = FirstVisibleIndex; i <= last; ++i) {
        TPieAngle& a = Angles[static_cast<std::size_t>(i)];
        a.StartAngle = i == FirstVisibleIndex ? 0 : Angles[static_cast<std::size_t>(i) - 1].EndAngle;
        // With a zero total, the first visible slice takes the whole sweep and each later one
        // starts and ends at that end, so it has no width.
        if (total == 0) {
            a.EndAngle = whole;
        } else {
            // Grouped points do not advance the running total, so they take zero width at the
            // previous slice's end.
            if (!BelongsToOtherSlice(i))
                running += std::fabs(values->GetValue(i));
            // An exact match snaps the last slice to the full sweep, so rounding leaves no gap.
            // For values 60, 30, 10, the ends fall at 0.6, 0.9 and exactly 1.0 of the whole sweep.
            a.EndAngle = running == total ? whole : running * whole / total;
            if (a.EndAngle - a.StartAngle > whole)
                a.EndAngle = a.StartAngle + whole;
        }
        a.MidAngle = (a.StartAngle + a.EndAngle) * 0.5;
    }
}

// ---------------------------------------------------------------------------------------------------
// Legend

int TPieSeries::CountLegendItems()
{
    int grouped = 0;
    for (int i = 0; i < Count(); ++i)
        if (BelongsToOtherSlice(i))
            ++grouped;
    // True only while the other slice's legend is being drawn (see DrawAllValues). It then counts
    // grouped points; any other legend counts the rest, including the summed point.
    const bool otherLegend = DrawingLegend && DrawingLegend == FOtherSlice->Legend();
    return otherLegend ? grouped : Count() - grouped;
}

// Maps a legend row to a point index, skipping points that belong to the other legend. With points
// A (grouped), B and C, row 0 of the chart's legend is index 1. A row past the end comes back
// unchanged.
int TPieSeries::LegendToValueIndex(int LegendIndex)
{
    const bool otherLegend = DrawingLegend && DrawingLegend == FOtherSlice->Legend();
    int row = 0;
    for (int i = 0; i < Count(); ++i) {
        if (BelongsToOtherSlice(i) != otherLegend)
            continue;
        if (row == LegendIndex)
            return i;
        ++row;
    }
    return LegendIndex;
}

void TPieSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle)
{
    // The legend swatch gets the same pen and fill pattern as the slice it stands for.
    TCircledSeries::PrepareLegendCanvas(ValueIndex, BackColor, BrushStyle);
    PreparePiePen(ValueIndex);
    BrushStyle = SliceBrushStyle(ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// Viewing angles

void TPieSeries::InitCustom3DOptions()
{
    // Sets fixed viewing angles; without a parent chart or its 3-D options, nothing changes.
    TView3DOptions* options = ParentChart() ? ParentChart()->View3DOptions() : nullptr;
    if (!options)
        return;
    options->SetOrthogonal(false);
    options->SetRotation(360);
    options->SetElevation(315);
    options->SetPerspective(0);
    options->SetTilt(0);
}

void TPieSeries::DisableRotation()
{
    TView3DOptions* options = ParentChart() ? ParentChart()->View3DOptions() : nullptr;
    if (!options)
        return;
    options->SetOrthogonal(false);
    options->SetRotation(0);
    options->SetElevation(305);
}

void TPieSeries::GalleryChanged3D(bool Flag)
{
    TCircledSeries::GalleryChanged3D(Flag);
    DisableRotation();
    // The pie is kept circled only when the chart is not in 3-D.
    SetCircled(!(ParentChart() && ParentChart()->View3D()));
}

// ---------------------------------------------------------------------------------------------------
// Gallery and samples

void TPieSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCircledSeries::CreateSubGallery(AddSubChart);
    // The base entries are always added; the pie's own seven follow only when there is a callback.
    if (!AddSubChart)
        return;
    for (const AnsiString* text : {&RirMsg_Patterns, &RirMsg_Exploded, &RirMsg_Shadow, &RirMsg_Marks,
             &RirMsg_SemiPie, &RirMsg_NoBorder, &RirMsg_DarkPen})
        AddSubChart(*text);
}

void TPieSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* pie = dynamic_cast<TPieSeries*>(ASeries);
    if (!pie)
        return;
    // Cases 1 to 7 apply the entries added in CreateSubGallery, in the same order. Index 0 and any
    // other index leave the series as it is.
    switch (Index) {
    case 1: pie->SetUsePatterns(true); break;
    case 2: pie->SetExplodeBiggest(30); break;
    case 3:
        pie->Shadow()->SetHorizSize(10);
        pie->Shadow()->SetVertSize(10);
        break;
    case 4:
        pie->Marks()->SetVisible(true);
        // The Marks variant swaps the data for two points, 30 and 70, to show their marks.
        pie->Clear();
        pie->Add(30, "A", clDefault);
        pie->Add(70, "B", clDefault);
        break;
    case 5: pie->SetAngleSize(180); break;
    case 6: pie->Pen()->SetVisible(false); break;
    case 7: pie->SetDarkPen(32); break;
    default: break;
    }
}

void TPieSeries::PrepareForGallery(bool IsEnabled)
{
    TCircledSeries::PrepareForGallery(IsEnabled);
    // The gallery pie shows eight sample points, with rotation turned off and ColorEachPoint
    // following IsEnabled.
    FillSampleValues(8);
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Set3DPercent(75);
    Marks()->SetArrowLength(0);
    Marks()->SetDrawEvery(1);
    CircleGradient()->SetVisible(true);
    DisableRotation();
    SetColorEachPoint(IsEnabled);
}

void TPieSeries::AddSampleValues(int NumValues, bool /*OnlyMandatory*/)
{
    static const AnsiString* const labels[] = {&RirMsg_PieSample1, &RirMsg_PieSample2, &RirMsg_PieSample3,
        &RirMsg_PieSample4, &RirMsg_PieSample5, &RirMsg_PieSample6, &RirMsg_PieSample7, &RirMsg_PieSample8};
    // Labels repeat after eight: the ninth point takes the first label again.
    for (int t = 0; t < NumValues; ++t)
        Add(RandomValue(1000) + 1, *labels[t % 8], clDefault);
}
