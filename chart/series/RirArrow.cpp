/*
 * Implements the arrow series, whose points each hold a start in the inherited X and Y lists and
 * an end in two extra value lists. AddArrow sets the end values as pending and then stores the
 * start through the inherited AddXY. DrawValue maps both ends to pixels and draws through the
 * canvas's Arrow, using the pointer's sizes for the head. The axis range methods widen the
 * inherited range by the end lists, and a start-up counter puts the series in the gallery once.
 */
#include "chart/series/RirArrow.h"

#include <algorithm>
#include <cmath>

KELVANOR_PUBLISHED(TArrowSeries)
{
    using S = TArrowSeries;
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    p.Property("ArrowHeight", &S::ArrowHeight, &S::SetArrowHeight).Default(4);
    p.Property("ArrowWidth", &S::ArrowWidth, &S::SetArrowWidth).Default(4);
    p.Property("EndXValues", &S::EndXValues, &S::SetEndXValues);
    p.Property("EndYValues", &S::EndYValues, &S::SetEndYValues);
    p.Property("StartXValues", &S::StartXValues, &S::SetStartXValues);
    p.Property("StartYValues", &S::StartYValues, &S::SetStartYValues);
    // Arrows have no depth of their own to publish.
    p.Property("Depth", &S::Depth, &S::SetDepth).Stored(false);
}

TArrowSeries::TArrowSeries(TComponent* AOwner)
    : TPointSeries(AOwner)
{
    CalcVisibleRange = false;
    XValues()->InitDateTime(true);
    FEndXValues = new TChartValueList(this, RirMsg_ValuesArrowEndX);
    FEndXValues->InitDateTime(true);
    FEndYValues = new TChartValueList(this, RirMsg_ValuesArrowEndY);
    FPointer->SetInflate(false);
    Marks()->Frame()->SetVisible(false);
    Marks()->SetTransparent(true);
}

int TArrowSeries::AddArrow(
    double AX0, double AY0, double AX1, double AY1, const AnsiString& ALabel, TColor AColor)
{
    // The end lists get their pending values before AddXY runs, so they are in place when AddXY
    // stores the start of the point.
    FEndXValues->PendingValue = AX1;
    FEndYValues->PendingValue = AY1;
    return AddXY(AX0, AY0, ALabel, AColor);
}

void TArrowSeries::DrawValue(int ValueIndex)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    const TColor color = GetValueColor(ValueIndex);
    // A null point has no arrow.
    if (color == clNone)
        return;
    TCanvas3D* canvas = chart->Canvas;
    const bool is3D = chart->View3D();
    // The start comes from the inherited lists through CalcXPos and CalcYPos; the end is mapped
    // from the end lists' raw values through CalcXPosValue and CalcYPosValue.
    const TPoint from(CalcXPos(ValueIndex), CalcYPos(ValueIndex));
    const TPoint to(
        CalcXPosValue(FEndXValues->GetValue(ValueIndex)), CalcYPosValue(FEndYValues->GetValue(ValueIndex)));
    // In 3-D the pointer prepares the canvas so the head can be filled with its brush; in 2-D only
    // the pen colour is set, which gives an outlined arrow.
    if (is3D)
        FPointer->PrepareCanvas(canvas, color);
    else
        canvas->AssignVisiblePenColor(FPointer->Pen(), color);
    canvas->Arrow(is3D, from, to, ArrowWidth(), ArrowHeight(), MiddleZ);
}

void TArrowSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TPointSeries::CreateSubGallery(AddSubChart);
}

double TArrowSeries::MaxXValue()
{
    const double result = TPointSeries::MaxXValue();
    // With no points the end lists have nothing to add, so the inherited value stands alone. For
    // example, starts at X 1..5 with ends at 0..8 give MinXValue 0 and MaxXValue 8.
    return Count() > 0 ? std::max(result, FEndXValues->GetMaxValue()) : result;
}

double TArrowSeries::MinXValue()
{
    const double result = TPointSeries::MinXValue();
    return Count() > 0 ? std::min(result, FEndXValues->GetMinValue()) : result;
}

double TArrowSeries::MaxYValue()
{
    const double result = TPointSeries::MaxYValue();
    return Count() > 0 ? std::max(result, FEndYValues->GetMaxValue()) : result;
}

double TArrowSeries::MinYValue()
{
    const double result = TPointSeries::MinYValue();
    return Count() > 0 ? std::min(result, FEndYValues->GetMinValue()) : result;
}

void TArrowSeries::AddSampleValues(int NumValues, bool)
{
    const TSeriesRandomBounds b = RandomBounds(NumValues);
    // The vertical spread is the rounded Y range, and the horizontal spread covers NumValues X
    // steps. Each end is offset from its start by a second random amount, so ends can land beyond
    // the start range; the range methods above take them in.
    const int dy = static_cast<int>(std::nearbyint(b.RangeY));
    const int dx = static_cast<int>(std::nearbyint(NumValues * b.StepX));
    for (int i = 0; i < NumValues; ++i) {
        const double x0 = b.FirstX + RandomValue(dx);
        const double y0 = b.MinY + RandomValue(dy);
        AddArrow(x0, y0, x0 + RandomValue(dx), y0 + RandomValue(dy));
    }
}

void TArrowSeries::PrepareForGallery(bool IsEnabled)
{
    TPointSeries::PrepareForGallery(IsEnabled);
    FillSampleValues(3);
    SetArrowWidth(12);
    SetArrowHeight(12);
    // An arrow's head stands out half its width beside its end: the axes leave it that room and a
    // few pixels more, so that a head at the edge of a miniature stays clear of the axis labels.
    for (TChartAxis* axis : {GetHorizAxis(), GetVertAxis()})
        if (axis) {
            // For the gallery's width of 12 this leaves 12 / 2 + 4 = 10 pixels at each end of both
            // axes.
            axis->SetMinimumOffset(ArrowWidth() / 2 + 4);
            axis->SetMaximumOffset(ArrowWidth() / 2 + 4);
        }
    if (!IsEnabled)
        SetSeriesColor(static_cast<TColor>(0xC0C0C0));
}

bool TArrowSeries::IsValidSourceOf(TChartSeries* Value)
{
    // Only another arrow series can feed this one, never the series itself.
    return Value != this && dynamic_cast<TArrowSeries*>(Value) != nullptr;
}

namespace {
int StartupCount = 0;
} // namespace

void InitializeRirArrow()
{
    // Only the first call registers the series; later calls just raise the count.
    if (StartupCount++ > 0)
        return;
    RegisterRirSeries(TArrowSeries::StaticClass(), &RirMsg_GalleryArrow, &RirMsg_GalleryExtended, 2);
}

void FinalizeRirArrow()
{
    // The count never drops below zero, and nothing is unregistered here.
    if (StartupCount > 0)
        --StartupCount;
}
