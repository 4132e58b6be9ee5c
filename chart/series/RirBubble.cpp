/*
 * Draws each point of a point series as a marker whose size comes from a third value list, the
 * radius, given in axis units. PreparePointer turns one point's radius into pixel sizes on the
 * axes before each draw or hit test, so the shared pointer always holds the sizes of whichever
 * point was prepared last. The Y extents grow by each radius, and the horizontal margins grow over
 * a few settling rounds, so that bubbles stay inside the axes. Around the point series' own margin
 * code the pointer's inflation is switched off. Start-up adds the series to the gallery once, with
 * a counter pairing start-up and shut-down calls.
 */
#include "chart/series/RirBubble.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

KELVANOR_PUBLISHED(TBubbleSeries)
{
    using S = TBubbleSeries;
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(true);
    p.Property("RadiusValues", &S::RadiusValues, &S::SetRadiusValues);
    p.Property("Squared", &S::Squared, &S::SetSquared).Default(true);
}

TBubbleSeries::TBubbleSeries(TComponent* AOwner)
    : TPointSeries(AOwner)
{
    FRadiusValues = new TChartValueList(this, RirMsg_ValuesBubbleRadius);
    // Inflation stays off unless switched on, and marker sizes are not user-editable, because
    // PreparePointer sets them from the radius of each point.
    FPointer->SetInflate(false);
    FPointer->SetStyle(psCircle);
    FPointer->SizeEditable = false;
    Marks()->Frame()->SetVisible(false);
    Marks()->SetTransparent(true);
    SetColorEachPoint(true);
}

void TBubbleSeries::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TBubbleSeries*>(Source))
        FSquared = s->FSquared;
    TPointSeries::Assign(Source);
}

int TBubbleSeries::AddBubble(double AX, double AY, double ARadius, const AnsiString& ALabel, TColor AColor)
{
    // The radius is staged on its list before AddXY, because the point itself is created inside
    // AddXY.
    FRadiusValues->PendingValue = ARadius;
    return AddXY(AX, AY, ALabel, AColor);
}

void TBubbleSeries::PreparePointer(int ValueIndex)
{
    const double radius = FRadiusValues->GetValue(ValueIndex);
    const int vert = GetVertAxis()->CalcSizeValue(radius);
    FPointer->ChangeVertSize(vert);
    // Squared reuses the vertical pixel size so the marker is round; otherwise a radius of 2 on
    // axes scaled 10 and 20 pixels per unit gives a 20 by 40 ellipse.
    FPointer->ChangeHorizSize(FSquared ? vert : GetHorizAxis()->CalcSizeValue(radius));
}

void TBubbleSeries::CalcHorizMargins(int& Left, int& Right)
{
    const bool inflate = FPointer->InflateMargins();
    // The point series' margins are taken without pointer inflation, and the bubbles' own need is
    // added below.
    FPointer->SetInflate(false);
    TPointSeries::CalcHorizMargins(Left, Right);
    FPointer->SetInflate(inflate);
    TChartAxis* axis = GetHorizAxis();
    if (!inflate || !FPointer->Visible() || !axis || !GetVertAxis())
        return;
    const int start = std::min(axis->StartPixel, axis->EndPixel);
    const int size = std::abs(axis->EndPixel - axis->StartPixel);
    if (size <= 0)
        return;
    // The margins narrow the axis, which brings the bubbles nearer its ends: a few rounds settle
    // them. A bubble measured on the horizontal axis narrows with it.
    int left = 0;
    int right = 0;
    for (int round = 0; round < 4; ++round) {
        // k is the share of the axis left after the current margins; points are assumed to move
        // toward the start by that share. Example: axis 300 px, bubble r 20 at d 10. Round 0 needs
        // 10 px; round 1 has k 0.967 and needs 11; round 2 keeps 11.
        const double k = std::max(0.0, static_cast<double>(size - left - right) / size);
        int needLeft = 0;
        int needRight = 0;
        for (int i = 0; i < Count(); ++i) {
            const double radius = FRadiusValues->GetValue(i);
            const double r
                = FSquared ? GetVertAxis()->CalcSizeValue(radius) : axis->CalcSizeValue(radius) * k;
            const double d = axis->CalcPosValue(XValues()->GetValue(i)) - start;
            needLeft = std::max(needLeft, static_cast<int>(std::ceil(r - d * k)));
            needRight = std::max(needRight, static_cast<int>(std::ceil(r - (size - d) * k)));
        }
        // Each side is capped at a third of the axis so the plot never collapses.
        left = std::clamp(needLeft, 0, size / 3);
        right = std::clamp(needRight, 0, size / 3);
    }
    Left = std::max(Left, left);
    Right = std::max(Right, right);
}

void TBubbleSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    const bool inflate = FPointer->InflateMargins();
    // Vertical room comes from MaxYValue and MinYValue, so the pointer's size must not add to it.
    FPointer->SetInflate(false);
    TPointSeries::CalcVerticalMargins(Top, Bottom);
    FPointer->SetInflate(inflate);
}

void TBubbleSeries::DrawValue(int ValueIndex)
{
    const TColor color = GetValueColor(ValueIndex);
    // A null point has no bubble.
    if (color == clNone)
        return;
    PreparePointer(ValueIndex);
    DrawPointer(CalcXPos(ValueIndex), CalcYPos(ValueIndex), color, ValueIndex);
}

void TBubbleSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    const int size = std::min(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    // The legend marker is a square sized by the smaller side of the rectangle, replacing the
    // radius-based sizes.
    FPointer->ChangeHorizSize(size);
    FPointer->ChangeVertSize(size);
    TPointSeries::DrawLegendShape(ValueIndex, Rect);
}

bool TBubbleSeries::ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y)
{
    PreparePointer(ValueIndex);
    const TSeriesPointerStyle style
        = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
    const int h = FPointer->HorizSize();
    const int v = FPointer->VertSize();
    // The box spans the bubble's half-sizes on each side of the point's centre.
    const TRect r(PX - h, PY - v, PX + h, PY + v);
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    const TPoint p(X, Y);
    switch (style) {
    case psCircle: return PointInEllipse(p, r);
    case psTriangle: return PointInTriangle(p, r.Left, r.Right, r.Bottom, r.Top);
    case psDownTriangle: return PointInTriangle(p, r.Left, r.Right, r.Top, r.Bottom);
    case psDiamond: {
        const TPoint diamond[4]
            = {TPoint(cx, r.Top), TPoint(r.Right, cy), TPoint(cx, r.Bottom), TPoint(r.Left, cy)};
        return PointInPolygon(p, diamond, 3);
    }
    case psLeftTriangle: return PointInHorizTriangle(p, r.Top, r.Bottom, r.Right, r.Left);
    case psRightTriangle: return PointInHorizTriangle(p, r.Top, r.Bottom, r.Left, r.Right);
    case psNothing: return false;
    // Other styles are hit-tested against the box, with its edges excluded.
    default: return std::abs(PX - X) < h && std::abs(PY - Y) < v;
    }
}

double TBubbleSeries::MaxYValue()
{
    double result = TPointSeries::MaxYValue();
    for (int i = 0; i < Count(); ++i)
        result = std::max(result, YValues()->GetValue(i) + FRadiusValues->GetValue(i));
    return result;
}

double TBubbleSeries::MinYValue()
{
    double result = TPointSeries::MinYValue();
    for (int i = 0; i < Count(); ++i)
        result = std::min(result, YValues()->GetValue(i) - FRadiusValues->GetValue(i));
    return result;
}

double TBubbleSeries::MaxZValue()
{
    if (!FPointer->Draw3D())
        return TPointSeries::MaxZValue();
    // In 3D the depth spans minus to plus the largest radius.
    return FRadiusValues->GetMaxValue();
}

double TBubbleSeries::MinZValue()
{
    if (!FPointer->Draw3D())
        return TPointSeries::MinZValue();
    return -FRadiusValues->GetMaxValue();
}

namespace {
// Pixels between a miniature's bubbles and its walls.
constexpr int GalleryAxisGap = 6;
} // namespace

void TBubbleSeries::AddSampleValues(int NumValues, bool)
{
    const TSeriesRandomBounds b = RandomBounds(NumValues);
    const double range = b.RangeY;
    double x = b.FirstX;
    for (int i = 0; i < NumValues; ++i) {
        const double y = RandomValue(static_cast<int>(std::nearbyint(range)));
        // Example: with a range of 150 and a RandomValue(15) result of 5, the radius is 10 plus
        // 10, which is 20.
        const double radius = std::nearbyint(range / (10 + RandomValue(15))) + range / 15;
        AddBubble(x, y, radius);
        x += b.StepX;
    }
}

void TBubbleSeries::PrepareForGallery(bool IsEnabled)
{
    TPointSeries::PrepareForGallery(IsEnabled);
    FPointer->Gradient()->SetVisible(true);
    // A miniature does not clip its points: its bubbles keep inside its axes, and a few pixels
    // clear of them, as the other miniatures' samples do.
    FPointer->SetInflate(true);
    for (TChartAxis* axis : {GetHorizAxis(), GetVertAxis()})
        if (axis) {
            axis->SetMinimumOffset(GalleryAxisGap);
            axis->SetMaximumOffset(GalleryAxisGap);
        }
}

bool TBubbleSeries::IsValidSourceOf(TChartSeries* Value)
{
    // Only another bubble series, never this one, may feed it.
    return Value != this && dynamic_cast<TBubbleSeries*>(Value) != nullptr;
}

namespace {
int StartupCount = 0;
} // namespace

void InitializeRirBubble()
{
    // Only the first call registers; later calls just count.
    if (StartupCount++ > 0)
        return;
    RegisterRirSeries(TBubbleSeries::StaticClass(), &RirMsg_GalleryBubble, &RirMsg_GalleryStandard, 1);
}

void FinalizeRirBubble()
{
    // The count never drops below zero, so an unmatched call changes nothing.
    if (StartupCount > 0)
        --StartupCount;
}
