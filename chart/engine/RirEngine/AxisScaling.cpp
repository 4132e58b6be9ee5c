// Axis scaling: limits from the series, pixel span, the value/pixel conversions, placement across
// the chart and the hit test.

#include "chart/engine/RirEngine.h"

#include <cmath>
#include <cstdint>
#include <utility>

int RirAxisPixelLimit = 67108863;

namespace {
// Takes a 64-bit offset so callers can pass a negated int, such as -b, without overflowing int
// before the pixel addition in TLinearAxisMap::AddPixels.
int AddPixels(int Start, std::int64_t Offset)
{
    return TLinearAxisMap::AddPixels(Start, Offset);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Limits

void TChartAxis::CalcMinMax(double& AMin, double& AMax)
{
    // Without a parent chart both limits keep the values the caller passed in.
    if (!FParentChart)
        return;
    // A limit is replaced by the series' extreme only when the whole axis or that end is
    // automatic; a fixed end keeps its value.
    if (FAutomatic || FAutomaticMaximum)
        AMax = FParentChart->InternalMinMax(this, false, FHorizontal);
    if (FAutomatic || FAutomaticMinimum)
        AMin = FParentChart->InternalMinMax(this, true, FHorizontal);
}

void TChartAxis::AdjustMaxMin()
{
    // The stored limits are refreshed first and then copied into the scale, so any earlier
    // narrowing by AdjustMaxMinRect is discarded.
    CalcMinMax(FMinimum, FMaximum);
    ScaleMaximum = FMaximum;
    ScaleMinimum = FMinimum;
    InternalCalcRange();
}

void TChartAxis::InternalCalcRange()
{
    // With a zero range PixelsPerValue stays 0. For example, AxisSize 400 over 0..200 gives 2
    // pixels per value.
    ScaleRange = ScaleMaximum - ScaleMinimum;
    ScaleRangeIsZero = ScaleRange == 0;
    PixelsPerValue = ScaleRangeIsZero ? 0 : AxisSize / ScaleRange;
    if (FLogarithmic) {
        // Natural logarithms whatever the base: the base only shapes the label steps.
        LogMinimum = ScaleMinimum > 0 ? std::log(ScaleMinimum) : 0;
        LogMaximum = ScaleMaximum > 0 ? std::log(ScaleMaximum) : 0;
        LogRange = LogMaximum - LogMinimum;
        PixelsPerLogValue = LogRange == 0 ? 0 : AxisSize / LogRange;
    }
    DepthPixel = CalcZPos();
}

void TChartAxis::AdjustMaxMinRect(const TRect& R)
{
    // The sides of R act as margins in pixels: a trims the start and b the end. For example,
    // pixels 100..500 with a=10 and b=20 become 110..480.
    const int a = FHorizontal ? R.Left : R.Top;
    const int b = FHorizontal ? R.Right : R.Bottom;
    const int s0 = StartPixel;
    const int e0 = EndPixel;
    StartPixel = AddPixels(StartPixel, a);
    EndPixel = AddPixels(EndPixel, -std::int64_t(b));
    AxisSize = EndPixel - StartPixel;
    // The old ends under the narrowed mapping: the old limits now lie a and b pixels inside.
    const double atStart = CalcPosPoint(s0);
    const double atEnd = CalcPosPoint(e0);
    InternalCalcPositions();
    ScaleMaximum = atEnd;
    ScaleMinimum = atStart;
    // On vertical or inverted axes the old start maps above the old end, so the pair comes out
    // reversed.
    if (ScaleMinimum > ScaleMaximum)
        std::swap(ScaleMinimum, ScaleMaximum);
    InternalCalcRange();
}

// ---------------------------------------------------------------------------------------------------
// Pixels

void TChartAxis::InternalCalcPositions()
{
    if (FParentChart) {
        int span;
        int origin;
        // A depth axis spans the chart's depth offset from 0, not the chart rectangle.
        if (IsDepthAxis) {
            span = FParentChart->DepthOffsetX;
            origin = 0;
        } else if (FHorizontal) {
            span = FParentChart->ChartRectWidth;
            origin = FParentChart->ChartRect.Left;
        } else {
            span = FParentChart->ChartRectHeight;
            origin = FParentChart->ChartRect.Top;
        }
        // The positions are percentages of the span. For example, Left 50, width 400 and positions
        // 25..75 give pixels 150..350.
        StartPixel = AddPixels(origin, RirRoundPixel(span * 0.01 * FStartPosition));
        EndPixel = AddPixels(origin, RirRoundPixel(span * 0.01 * FEndPosition));
    }
    RecalcSizeCenter();
}

void TChartAxis::RecalcSizeCenter()
{
    // The difference and sum are taken in 64 bits so extreme pixels cannot overflow before
    // narrowing back to int.
    AxisSize = static_cast<int>(static_cast<std::int64_t>(EndPixel) - StartPixel);
    CenterPixel = static_cast<int>((static_cast<std::int64_t>(StartPixel) + EndPixel) / 2);
    InternalCalcRange();
}

void TChartAxis::SetCalcPosValue()
{
    // The depth test comes first, so a logarithmic depth axis still maps linearly through
    // DepthPosValue.
    if (IsDepthAxis) {
        CalcHorizPos = &TChartAxis::DepthPosValue;
        CalcVertPos = &TChartAxis::DepthPosValue;
    } else if (FLogarithmic) {
        CalcHorizPos = &TChartAxis::LogXPosValue;
        CalcVertPos = &TChartAxis::LogYPosValue;
    } else if (FParentChart && FParentChart->Axes()->FastCalc()) {
        CalcHorizPos = &TChartAxis::XPosValue;
        CalcVertPos = &TChartAxis::YPosValue;
    } else {
        CalcHorizPos = &TChartAxis::XPosValueCheck;
        CalcVertPos = &TChartAxis::YPosValueCheck;
    }
    // Both orientation mappings are kept; only the one matching the axis is used by default.
    FCalcPosValue = FHorizontal ? CalcHorizPos : CalcVertPos;
}

// ---------------------------------------------------------------------------------------------------
// Value to pixel

int TChartAxis::XPosValue(double Value) const
{
    return LinearMap(false).X(Value);
}

int TChartAxis::YPosValue(double Value) const
{
    return LinearMap(false).Y(Value);
}

// The checked variants differ from XPosValue and YPosValue only in the flag passed to LinearMap.
int TChartAxis::XPosValueCheck(double Value) const
{
    return LinearMap(true).X(Value);
}

int TChartAxis::YPosValueCheck(double Value) const
{
    return LinearMap(true).Y(Value);
}

int TChartAxis::LogXPosValue(double Value) const
{
    // A zero log range puts every value at the centre. Values without a logarithm are pinned to
    // the low end.
    if (LogRange == 0)
        return CenterPixel;
    if (Value <= 0)
        return FInverted ? EndPixel : StartPixel;
    const double t = FInverted ? LogMaximum - std::log(Value) : std::log(Value) - LogMinimum;
    // For example, scale 1..100 over pixels 100..560 puts Value 10 at 100 + ln 10 × 99.9 ≈ 330.
    return AddPixels(StartPixel, RirRoundPixel(t * PixelsPerLogValue));
}

int TChartAxis::LogYPosValue(double Value) const
{
    if (LogRange == 0)
        return CenterPixel;
    // Screen pixels grow downward, so low values are measured up from EndPixel.
    if (Value <= 0)
        return FInverted ? StartPixel : EndPixel;
    const double t = FInverted ? LogMaximum - std::log(Value) : std::log(Value) - LogMinimum;
    return AddPixels(EndPixel, -std::int64_t(RirRoundPixel(t * PixelsPerLogValue)));
}

int TChartAxis::DepthPosValue(double Value) const
{
    if (ScaleRangeIsZero)
        return CenterPixel;
    const double t = FInverted ? ScaleMaximum - Value : Value - ScaleMinimum;
    // The result is an offset from 0 and does not add StartPixel.
    return RirRoundPixel(t * PixelsPerValue);
}

// ---------------------------------------------------------------------------------------------------
// Pixel to value, spans

double TChartAxis::CalcPosPoint(int Value) const
{
    const bool vertical = !FHorizontal;
    if (FLogarithmic) {
        // The exact end pixels return the limits directly, with no exp/log rounding. On a
        // vertical, non-inverted axis the start pixel is the top and so returns the maximum.
        if (Value == StartPixel)
            return (FHorizontal != FInverted) ? ScaleMinimum : ScaleMaximum;
        if (Value == EndPixel)
            return (FHorizontal != FInverted) ? ScaleMaximum : ScaleMinimum;
        if (LogRange == 0 || AxisSize == 0)
            return ScaleMinimum;
        const double d
            = (FInverted ? static_cast<double>(EndPixel) - Value : static_cast<double>(Value) - StartPixel)
            * LogRange / AxisSize;
        return vertical ? std::exp(LogMaximum - d) : std::exp(LogMinimum + d);
    }
    if (AxisSize < 1)
        return 0;
    // For example, a vertical axis 0..100 over pixels 50..250 reads pixel 100 as 100 − 50 × 100 /
    // 200 = 75.
    const double d
        = (FInverted ? static_cast<double>(EndPixel) - Value : static_cast<double>(Value) - StartPixel)
        * ScaleRange / AxisSize;
    return vertical ? ScaleMaximum - d : ScaleMinimum + d;
}

int TChartAxis::CalcSizeValue(double Value) const
{
    // This also rejects NaN. On a log axis the size is the span of the factor Value; on a linear
    // one, 15 at 2 pixels per value gives 30.
    if (!(Value > 0))
        return 0;
    if (FLogarithmic)
        return LogRange == 0 ? 0 : RirRoundPixel(std::log(Value) * PixelsPerLogValue);
    return ScaleRange == 0 ? 0 : RirRoundPixel(Value * PixelsPerValue);
}

// ---------------------------------------------------------------------------------------------------
// Placement across the chart

int TChartAxis::GetRectangleEdge(const TRect& R) const
{
    if (FHorizontal)
        return FOtherSide ? R.Top : R.Bottom;
    return FOtherSide ? R.Right : R.Left;
}

int TChartAxis::ApplyPosition(int APos, const TRect& R) const
{
    // A plain position is in pixels; muPercent takes a percentage of the rectangle's extent across
    // the axis.
    if (FPositionPercent == 0)
        return APos;
    double offset = FPositionPercent;
    if (FPositionUnits == muPercent) {
        const int extent = FHorizontal ? R.Bottom - R.Top : R.Right - R.Left;
        offset = 0.01 * FPositionPercent * extent;
    }
    int q = RirRoundPixel(offset);
    if (FOtherSide)
        q = -q;
    if (FHorizontal)
        q = -q;
    // The signs move the axis toward the inside. For example, 10 % of 300 gives 30, and a bottom
    // axis moves to APos − 30; a top axis moves down.
    return AddPixels(APos, q);
}

int TChartAxis::CalcZPos() const
{
    if (!FParentChart)
        return 0;
    // For example, DepthOffsetX 40 and ZPosition 50 give 20; a depth axis measures its Z against
    // the chart height instead.
    const int depth = IsDepthAxis ? FParentChart->ChartRectHeight : FParentChart->DepthOffsetX;
    return RirRoundPixel(depth * FZPosition * 0.01);
}

int TChartAxis::DepthAxisAlign() const
{
    return FOtherSide ? TA_LEFT : TA_RIGHT;
}

int TChartAxis::DepthAxisPos() const
{
    if (!FParentChart)
        return 0;
    const TRect& r = FParentChart->ChartRect;
    // The position is measured down from the top, or up from the bottom on the other side.
    return FOtherSide ? r.Bottom - CalcZPos() : r.Top + CalcZPos();
}

// ---------------------------------------------------------------------------------------------------
// Hit test

TRect TChartAxis::AxisRect() const
{
    int p0 = StartPixel;
    int p1 = EndPixel;
    if (p0 > p1)
        std::swap(p0, p1);
    int a0 = AxisPixel;
    int a1 = LabelsPixel;
    // The click gap widens the rectangle on the side of the axis line.
    if (a0 <= a1)
        a0 -= RirAxisClickGap;
    else
        a0 += RirAxisClickGap;
    if (a0 > a1)
        std::swap(a0, a1);
    return FHorizontal ? TRect(p0, a0, p1, a1) : TRect(a0, p0, a1, p1);
}

bool TChartAxis::Clicked(int X, int Y)
{
    // This uses the visibility computed by the last drawing, not the current settings.
    if (!FParentChart || !FParentChart->IsAxisVisible(this))
        return false;
    TRect r = AxisRect();
    if (FParentChart->View3D()) {
        TCanvas3D* canvas = ChartCanvas();
        // Other-side axes are projected at the back plane, the others at the front.
        const int z = FOtherSide ? FParentChart->DepthOffsetX : 0;
        if (canvas)
            r = canvas->CalcRect3D(r, z);
    }
    return PointInRect(r, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// Scrolling

void TChartAxis::Scroll(double Offset, bool Check)
{
    if (Check) {
        if (Offset == 0)
            return;
        if (!FParentChart)
            return;
        // A checked scroll happens only when the data reaches beyond the limit in the scroll
        // direction.
        if (Offset > 0 && !(FParentChart->InternalMinMax(this, false, FHorizontal) > FMaximum))
            return;
        if (Offset < 0 && !(FParentChart->InternalMinMax(this, true, FHorizontal) < FMinimum))
            return;
    }
    // Automatic limits are turned off so the next drawing does not recompute them. Both ends move
    // by Offset, keeping the width.
    FAutomatic = false;
    FAutomaticMaximum = false;
    FAutomaticMinimum = false;
    FMinimum += Offset;
    FMaximum += Offset;
    Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Date-time detection

bool TChartAxis::IsDateTime()
{
    if (!FParentChart)
        return false;
    // The first active series with a value list on this axis decides; later series are not asked.
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->GetSeries(i);
        if (!s->Active())
            continue;
        if (TChartValueList* list = s->ValueListOfAxis(this))
            return list->GetDateTime();
    }
    return false;
}
