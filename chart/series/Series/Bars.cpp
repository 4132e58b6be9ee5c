// The vertical and the horizontal bar series: positions and extents, the bar rectangle, the
// thirteen styles in 2-D and 3-D, tick lines, marks and margins, the hit test and the 3-D order.
// The two classes mirror each other.

#include "chart/series/Series.h"

#include <algorithm>
#include <array>

namespace {

// A pixel sum that stays within the pixels the axes give.
int ClampedPixel(long long Value)
{
    return static_cast<int>(std::clamp<long long>(Value, -RirAxisPixelLimit, RirAxisPixelLimit));
}

bool IsRectangular(TBarStyle Style)
{
    return Style == bsRectangle || Style == bsRectGradient || Style == bsBevel;
}

// Draws a four-sided cylinder and puts the canvas' side count back, also when drawing raises.
class TSlantCubeSides {
public:
    TSlantCubeSides()
        : saved_(RirNumCylinderSides)
    {
        RirNumCylinderSides = 4;
    }
    ~TSlantCubeSides() { RirNumCylinderSides = saved_; }
    TSlantCubeSides(const TSlantCubeSides&) = delete;
    TSlantCubeSides& operator=(const TSlantCubeSides&) = delete;

private:
    int saved_;
};

// Ends see-through drawing of a bar however the drawing is left.
class TBlendScope {
public:
    TBlendScope(TRirCanvas* Canvas, TRirBlend* Blend)
        : canvas_(Canvas)
        , blend_(Blend)
    {
    }
    ~TBlendScope()
    {
        if (blend_)
            canvas_->EndBlending(blend_);
    }
    TBlendScope(const TBlendScope&) = delete;
    TBlendScope& operator=(const TBlendScope&) = delete;

private:
    TRirCanvas* canvas_;
    TRirBlend* blend_;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// TBarSeries

KELVANOR_PUBLISHED(TBarSeries)
{
    p.Property("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth).Default(0);
}

TBarSeries::TBarSeries(TComponent* AOwner)
    : TCustomBarSeries(AOwner)
{
    Gradient()->SetDirection(gdTopBottom);
    YValues()->SetName(RirMsg_ValuesBar);
}

int TBarSeries::CalcXPos(int ValueIndex)
{
    int result;
    switch (MultiBar()) {
    case mbSideAll: result = GetHorizAxis()->CalcXPosValue(ValueIndex + PreviousPoints) - BarSize / 2; break;
    case mbSelfStack: result = CalcXPosValue(MinXValue()) - BarSize / 2; break;
    case mbNone: result = TChartSeries::CalcXPos(ValueIndex) - BarSize / 2; break;
    default:
        // The columns of a slot are centred on the point's pixel.
        result = ClampedPixel(static_cast<long long>(TChartSeries::CalcXPos(ValueIndex))
            + RirRoundPixel(BarSize * (BarOrder - NumBars * 0.5 - 1)));
        break;
    }
    return ApplyBarOffset(result);
}

int TBarSeries::CalcYPos(int ValueIndex)
{
    const TMultiBar multi = MultiBar();
    if (multi == mbNone || multi == mbSide || multi == mbSideAll)
        return TChartSeries::CalcYPos(ValueIndex);
    const double top = PointOrigin(ValueIndex, false) + YValues()->GetValue(ValueIndex);
    if (multi != mbStacked100)
        return CalcYPosValue(top);
    const double total = PointOrigin(ValueIndex, true);
    return CalcYPosValue(total == 0 ? 0.0 : top * 100.0 / total);
}

int TBarSeries::GetOriginPos(int ValueIndex)
{
    return InternalGetOriginPos(ValueIndex, GetVertAxis()->EndPixel);
}

double TBarSeries::MaxXValue()
{
    switch (MultiBar()) {
    case mbSideAll: return Count() + PreviousPoints - 1;
    case mbSelfStack: return MinXValue();
    default: return TChartSeries::MaxXValue();
    }
}

double TBarSeries::MinXValue()
{
    if (MultiBar() == mbSelfStack) {
        // Each self-stacked series stands at its own X: its place in the chart.
        TCustomAxisPanel* chart = ParentChart();
        return chart ? chart->SeriesList()->IndexOf(this) : 0;
    }
    return TChartSeries::MinXValue();
}

double TBarSeries::MaxYValue()
{
    return MaxMandatoryValue(TChartSeries::MaxYValue());
}

double TBarSeries::MinYValue()
{
    return MinMandatoryValue(TChartSeries::MinYValue());
}

void TBarSeries::CalcBarBounds(int ValueIndex)
{
    const int left = CalcXPos(ValueIndex);
    int right = ClampedPixel(static_cast<long long>(left) + BarSize + 1);
    // Full-width bars reach the next bar, so that they touch; the bar at the far end keeps its width.
    if (BarWidthPercent() == 100 && CustomBarSize() == 0) {
        if (!GetHorizAxis()->Inverted()) {
            if (ValueIndex < Count() - 1)
                right = CalcXPos(ValueIndex + 1);
        } else if (ValueIndex > 0) {
            right = CalcXPos(ValueIndex - 1);
        }
    }
    int top = CalcYPos(ValueIndex);
    int bottom = GetOriginPos(ValueIndex);
    // Without a border the fill takes the pixels the border would have drawn.
    if (!Pen()->Visible()) {
        if (bottom > top)
            ++bottom;
        else
            ++top;
        ++right;
    }
    BarBounds = TRect(left, top, right, bottom);
}

void TBarSeries::DrawValue(int ValueIndex)
{
    CurrentBarColor = GetValueColor(ValueIndex);
    if (CurrentBarColor == clNone)
        return;
    CalcBarBounds(ValueIndex);
    TBlendScope blend(ChartCanvas(), Transparency() > 0 ? CreateBlend() : nullptr);
    DrawBar(ValueIndex, std::min(BarBounds.Top, BarBounds.Bottom), std::max(BarBounds.Top, BarBounds.Bottom));
}

void TBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos)
{
    SetPenBrushBar(CurrentBarColor);
    const TBarStyle style = GetBarStyle(ValueIndex);
    TCanvas3D* canvas = ChartCanvas();
    const int l = BarBounds.Left;
    const int t = BarBounds.Top;
    const int r = BarBounds.Right;
    const int b = BarBounds.Bottom;
    const int s = StartPos;
    const int e = EndPos;
    const int mx = (l + r) / 2;
    const int my = (s + e) / 2;
    const int w = r - l;
    const bool dark = Dark3D();
    const std::array<TPoint, 4> diamond {TPoint(mx, s), TPoint(r, my), TPoint(mx, e), TPoint(l, my)};
    const auto polygon3 = [canvas](TPoint a, TPoint b2, TPoint c) {
        const std::array<TPoint, 3> points {a, b2, c};
        canvas->Polygon(points.data(), 2);
    };

    if (Is3D()) {
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel: canvas->Cube(l, r, s, e, StartZ, EndZ, dark); break;
        case bsPyramid: canvas->Pyramid(true, l, s, r, e, StartZ, EndZ, dark); break;
        case bsInvPyramid: canvas->Pyramid(true, l, e, r, s, StartZ, EndZ, dark); break;
        case bsCilinder: canvas->Cylinder(true, l, t, r, b, StartZ, EndZ, dark); break;
        case bsEllipse: canvas->EllipseWithZ(l, t, r, b, MiddleZ); break;
        case bsArrow: canvas->Arrow(true, TPoint(mx, e), TPoint(mx, s), w, w / 2, MiddleZ); break;
        case bsCone: canvas->Cone(true, l, s, r, e, StartZ, EndZ, dark, ConePercent()); break;
        case bsSlantCube: {
            TSlantCubeSides sides;
            canvas->Cylinder(true, l, t, r, b, StartZ, EndZ, dark);
            break;
        }
        case bsDiamond: canvas->PolygonWithZ(diamond.data(), 3, MiddleZ); break;
        case bsInvArrow: canvas->Arrow(true, TPoint(mx, s), TPoint(mx, e), w, w / 2, MiddleZ); break;
        case bsInvCone: canvas->Cone(true, l, e, r, s, StartZ, EndZ, dark, ConePercent()); break;
        }
    } else {
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel:
        case bsCilinder: BarRectangle(CurrentBarColor, l, t, r, b); break;
        case bsPyramid:
        case bsCone: polygon3(TPoint(l, e), TPoint(mx, s), TPoint(r, e)); break;
        case bsInvPyramid:
        case bsInvCone: polygon3(TPoint(l, s), TPoint(mx, e), TPoint(r, s)); break;
        case bsEllipse: canvas->Ellipse(BarBounds); break;
        case bsArrow: canvas->Arrow(true, TPoint(mx, e), TPoint(mx, s), w, w / 2, MiddleZ); break;
        case bsSlantCube:
            BarRectangle(CurrentBarColor, l, t, r, b);
            canvas->DoVertLine(mx, t, b);
            break;
        case bsDiamond: canvas->Polygon(diamond.data(), 3); break;
        case bsInvArrow: canvas->Arrow(true, TPoint(mx, s), TPoint(mx, e), w, w / 2, MiddleZ); break;
        }
    }
    if (style == bsRectGradient)
        BarGradient(ValueIndex, TRect(l, s, r, e));
    else if (style == bsBevel)
        DrawBevel();
    DrawTickLines(s, e, style);
}

void TBarSeries::DrawTickLine(int Position, TBarStyle AStyle)
{
    TCanvas3D* canvas = ChartCanvas();
    const TRect& r = BarBounds;
    if (IsRectangular(AStyle))
        canvas->HorizLine3D(r.Left, r.Right, Position, StartZ);
    else if (AStyle == bsArrow) {
        const int q = (r.Right - r.Left) / 4;
        canvas->HorizLine3D(r.Left + q, r.Right - q, Position, MiddleZ);
    }
    if (!Is3D() || !IsRectangular(AStyle))
        return;
    // Along the depth on the side face the viewer sees.
    const auto culled = [&](int x) {
        return RirCull(canvas->Calculate3DPosition(x, r.Bottom, StartZ),
            canvas->Calculate3DPosition(x, r.Bottom, EndZ), canvas->Calculate3DPosition(x, r.Top, EndZ));
    };
    if (!culled(r.Right))
        canvas->ZLine3D(r.Right, Position, StartZ, EndZ);
    else if (culled(r.Left))
        canvas->ZLine3D(r.Left, Position, StartZ, EndZ);
}

int TBarSeries::InternalCalcMarkLength(int /*ValueIndex*/)
{
    return ChartCanvas()->GetFontHeight();
}

void TBarSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    const int h = BarSize / 2;
    int d = callout->Length() + callout->Distance();
    // A bar that hangs below its origin has its mark below it.
    if (GetOriginPos(ValueIndex) < APosition->ArrowStart.Y) {
        d = -d - APosition->BoxHeight;
        APosition->ArrowStart.Y += callout->Distance();
    } else {
        APosition->ArrowStart.Y -= callout->Distance();
    }
    APosition->BoxTopLeft.X += h;
    APosition->BoxTopLeft.Y -= d;
    APosition->ArrowTip.X += h;
    APosition->ArrowTip.Y -= d;
    APosition->ArrowStart.X += h;
    if (AutoMarkPosition())
        Marks()->AntiOverlap(FirstVisibleIndex, ValueIndex, APosition);
    TChartSeries::DrawMark(ValueIndex, St, APosition);
}

void TBarSeries::CalcHorizMargins(int& Left, int& Right)
{
    TCustomBarSeries::CalcHorizMargins(Left, Right);
    InternalApplyBarMargin(Left, Right);
}

void TBarSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
    int length = CalcMarkLength(0);
    if (length <= 0)
        return;
    ++length;
    const bool inverted = GetVertAxis()->Inverted();
    if (UseYOrigin() && TChartSeries::MinYValue() < YOrigin())
        (inverted ? Top : Bottom) += length;
    if (!UseYOrigin() || TChartSeries::MaxYValue() > YOrigin())
        (inverted ? Bottom : Top) += length;
}

bool TBarSeries::InternalClicked(int ValueIndex, const TPoint& P)
{
    TPoint p = P;
    const int x0 = CalcXPos(ValueIndex);
    const int x1 = x0 + BarSize;
    const bool in3D = Is3D();
    if (!in3D && (p.X < x0 || p.X > x1))
        return false;
    int y0 = CalcYPos(ValueIndex);
    int y1 = GetOriginPos(ValueIndex);
    if (y0 > y1)
        std::swap(y0, y1);

    const TBarStyle style = BarStyle();
    if (style == bsPyramid || style == bsCone || style == bsInvPyramid || style == bsInvCone) {
        const bool upright = style == bsPyramid || style == bsCone;
        const int base = upright ? y1 : y0;
        const int apex = upright ? y0 : y1;
        if (in3D) {
            TCanvas3D* canvas = ChartCanvas();
            const std::array<TPoint, 3> points {canvas->Calculate3DPosition(x0, base, StartZ),
                canvas->Calculate3DPosition(x0 + BarSize / 2, apex, MiddleZ),
                canvas->Calculate3DPosition(x1, base, StartZ)};
            return PointInPolygon(p, points.data(), 2);
        }
        return PointInTriangle(p, x0, x1, base, apex);
    }
    if (in3D) {
        ChartCanvas()->Calculate2DPosition(p.X, p.Y, StartZ);
        if (p.X < x0 || p.X > x1)
            return false;
    }
    if (style == bsEllipse)
        return PointInEllipse(p, x0, y0, x1, y1);
    return p.Y >= y0 && p.Y <= y1;
}

bool TBarSeries::DrawSeriesForward(int ValueIndex)
{
    const bool inverted = GetVertAxis()->Inverted();
    switch (MultiBar()) {
    case mbStacked:
    case mbSelfStack: return (YValues()->GetValue(ValueIndex) >= YOrigin()) != inverted;
    case mbStacked100: return !inverted;
    default: return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    }
}

bool TBarSeries::MoreSameZOrder()
{
    return MultiBar() == mbSideAll ? false : TCustomBarSeries::MoreSameZOrder();
}

// ---------------------------------------------------------------------------------------------------
// THorizBarSeries

KELVANOR_PUBLISHED(THorizBarSeries)
{
    p.Property("CustomBarHeight", &THorizBarSeries::CustomBarHeight, &THorizBarSeries::SetCustomBarHeight)
        .Default(0);
}

THorizBarSeries::THorizBarSeries(TComponent* AOwner)
    : TCustomBarSeries(AOwner)
{
    SetHorizontal();
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
    Gradient()->SetDirection(gdLeftRight);
    XValues()->SetName(RirMsg_ValuesBar);
}

int THorizBarSeries::CalcYPos(int ValueIndex)
{
    int result;
    switch (MultiBar()) {
    case mbSideAll: result = GetVertAxis()->CalcYPosValue(ValueIndex + PreviousPoints) - BarSize / 2; break;
    case mbSelfStack: result = CalcYPosValue(MinYValue()) - BarSize / 2; break;
    case mbNone: result = TChartSeries::CalcYPos(ValueIndex) - BarSize / 2; break;
    default:
        result = ClampedPixel(static_cast<long long>(TChartSeries::CalcYPos(ValueIndex))
            + RirRoundPixel(BarSize * (NumBars * 0.5 - (NumBars + 1 - BarOrder))));
        break;
    }
    return ApplyBarOffset(result);
}

int THorizBarSeries::CalcXPos(int ValueIndex)
{
    const TMultiBar multi = MultiBar();
    if (multi == mbNone || multi == mbSide || multi == mbSideAll)
        return TChartSeries::CalcXPos(ValueIndex);
    const double end = PointOrigin(ValueIndex, false) + XValues()->GetValue(ValueIndex);
    if (multi != mbStacked100)
        return CalcXPosValue(end);
    const double total = PointOrigin(ValueIndex, true);
    return CalcXPosValue(total == 0 ? 0.0 : end * 100.0 / total);
}

int THorizBarSeries::GetOriginPos(int ValueIndex)
{
    return InternalGetOriginPos(ValueIndex, GetHorizAxis()->StartPixel);
}

double THorizBarSeries::MaxYValue()
{
    switch (MultiBar()) {
    case mbSideAll: return Count() + PreviousPoints - 1;
    case mbSelfStack: return MinYValue();
    default: return TChartSeries::MaxYValue();
    }
}

double THorizBarSeries::MinYValue()
{
    if (MultiBar() == mbSelfStack) {
        TCustomAxisPanel* chart = ParentChart();
        return chart ? chart->SeriesList()->IndexOf(this) : 0;
    }
    return TChartSeries::MinYValue();
}

double THorizBarSeries::MaxXValue()
{
    return MaxMandatoryValue(TChartSeries::MaxXValue());
}

double THorizBarSeries::MinXValue()
{
    return MinMandatoryValue(TChartSeries::MinXValue());
}

void THorizBarSeries::CalcBarBounds(int ValueIndex)
{
    const int top = CalcYPos(ValueIndex);
    int bottom = ClampedPixel(static_cast<long long>(top) + BarSize + 1);
    if (BarWidthPercent() == 100 && CustomBarSize() == 0) {
        if (GetVertAxis()->Inverted()) {
            if (ValueIndex < Count() - 1)
                bottom = CalcYPos(ValueIndex + 1);
        } else if (ValueIndex > 0) {
            bottom = CalcYPos(ValueIndex - 1);
        }
    }
    int right = CalcXPos(ValueIndex);
    int left = GetOriginPos(ValueIndex);
    if (!Pen()->Visible()) {
        if (right > left) {
            ++right;
        } else {
            ++left;
            --right;
        }
        ++bottom;
    }
    BarBounds = TRect(left, top, right, bottom);
}

void THorizBarSeries::DrawValue(int ValueIndex)
{
    CurrentBarColor = GetValueColor(ValueIndex);
    if (CurrentBarColor == clNone)
        return;
    CalcBarBounds(ValueIndex);
    TBlendScope blend(ChartCanvas(), Transparency() > 0 ? CreateBlend() : nullptr);
    DrawBar(ValueIndex, std::min(BarBounds.Left, BarBounds.Right), std::max(BarBounds.Left, BarBounds.Right));
}

void THorizBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos)
{
    SetPenBrushBar(CurrentBarColor);
    const TBarStyle style = GetBarStyle(ValueIndex);
    TCanvas3D* canvas = ChartCanvas();
    const int l = BarBounds.Left;
    const int t = BarBounds.Top;
    const int r = BarBounds.Right;
    const int b = BarBounds.Bottom;
    const int s = StartPos;
    const int e = EndPos;
    const int my = (t + b) / 2;
    const int mx = (s + e) / 2;
    const int h = b - t;
    const bool dark = Dark3D();
    const std::array<TPoint, 4> diamond {TPoint(s, my), TPoint(mx, t), TPoint(e, my), TPoint(mx, b)};
    const auto polygon3 = [canvas](TPoint a, TPoint b2, TPoint c) {
        const std::array<TPoint, 3> points {a, b2, c};
        canvas->Polygon(points.data(), 2);
    };

    if (Is3D()) {
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel: canvas->Cube(s, e, t, b, StartZ, EndZ, dark); break;
        case bsPyramid: canvas->Pyramid(false, s, t, e, b, StartZ, EndZ, dark); break;
        case bsInvPyramid: canvas->Pyramid(false, e, t, s, b, StartZ, EndZ, dark); break;
        case bsCilinder: canvas->Cylinder(false, l, t, r, b, StartZ, EndZ, dark); break;
        case bsEllipse: canvas->EllipseWithZ(l, t, r, b, MiddleZ); break;
        case bsArrow: canvas->Arrow(true, TPoint(s, my), TPoint(e, my), h, h / 2, MiddleZ); break;
        case bsCone: canvas->Cone(false, s, t, e, b, StartZ, EndZ, dark, ConePercent()); break;
        case bsSlantCube: {
            TSlantCubeSides sides;
            canvas->Cylinder(false, l, t, r, b, StartZ, EndZ, dark);
            break;
        }
        case bsDiamond: canvas->PolygonWithZ(diamond.data(), 3, MiddleZ); break;
        case bsInvArrow: canvas->Arrow(true, TPoint(e, my), TPoint(s, my), h, h / 2, MiddleZ); break;
        case bsInvCone: canvas->Cone(false, e, t, s, b, StartZ, EndZ, dark, ConePercent()); break;
        }
    } else {
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel:
        case bsCilinder: BarRectangle(CurrentBarColor, l, t, r, b); break;
        case bsPyramid:
        case bsCone: polygon3(TPoint(s, t), TPoint(e, my), TPoint(s, b)); break;
        case bsInvPyramid:
        case bsInvCone: polygon3(TPoint(e, t), TPoint(s, my), TPoint(e, b)); break;
        case bsEllipse: canvas->Ellipse(BarBounds); break;
        case bsArrow: canvas->Arrow(true, TPoint(s, my), TPoint(e, my), h, h / 2, MiddleZ); break;
        case bsSlantCube:
            BarRectangle(CurrentBarColor, l, t, r, b);
            canvas->DoHorizLine(l, r, my);
            break;
        case bsDiamond: canvas->Polygon(diamond.data(), 3); break;
        case bsInvArrow: canvas->Arrow(true, TPoint(e, my), TPoint(s, my), h, h / 2, MiddleZ); break;
        }
    }
    if (style == bsRectGradient)
        BarGradient(ValueIndex, TRect(s, t, e, b));
    else if (style == bsBevel)
        DrawBevel();
    DrawTickLines(s, e, style);
}

void THorizBarSeries::DrawTickLine(int Position, TBarStyle AStyle)
{
    TCanvas3D* canvas = ChartCanvas();
    const TRect& r = BarBounds;
    if (IsRectangular(AStyle))
        canvas->VertLine3D(Position, r.Top, r.Bottom, StartZ);
    else if (AStyle == bsArrow) {
        const int q = (r.Bottom - r.Top) / 4;
        canvas->VertLine3D(Position, r.Top + q, r.Bottom - q, MiddleZ);
    }
    if (!Is3D() || !IsRectangular(AStyle))
        return;
    const auto culled = [&](int y) {
        return RirCull(canvas->Calculate3DPosition(r.Left, y, StartZ),
            canvas->Calculate3DPosition(r.Left, y, EndZ), canvas->Calculate3DPosition(r.Right, y, EndZ));
    };
    if (!culled(r.Top))
        canvas->ZLine3D(Position, r.Bottom, StartZ, EndZ);
    else if (culled(r.Bottom))
        canvas->ZLine3D(Position, r.Top, StartZ, EndZ);
}

int THorizBarSeries::InternalCalcMarkLength(int ValueIndex)
{
    return ValueIndex == -1 ? MaxMarkWidth() : Marks()->TextWidth(ValueIndex);
}

void THorizBarSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    const int h = BarSize / 2;
    int d = callout->Length() + callout->Distance();
    const bool leftwards = GetOriginPos(ValueIndex) > APosition->ArrowStart.X;
    if (leftwards)
        d = -d - APosition->BoxWidth;
    APosition->BoxTopLeft.X += APosition->BoxWidth / 2 + d;
    APosition->BoxTopLeft.Y += APosition->BoxHeight / 2 + h;
    APosition->ArrowTip.X += d;
    APosition->ArrowTip.Y += h;
    APosition->ArrowStart.Y += h;
    APosition->ArrowStart.X += leftwards ? -callout->Distance() : callout->Distance();
    TChartSeries::DrawMark(ValueIndex, St, APosition);
}

void THorizBarSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
    InternalApplyBarMargin(Top, Bottom);
}

void THorizBarSeries::CalcHorizMargins(int& Left, int& Right)
{
    TCustomBarSeries::CalcHorizMargins(Left, Right);
    int length = CalcMarkLength(-1);
    if (length > 0)
        ++length;
    const bool inverted = GetHorizAxis()->Inverted();
    if (UseYOrigin() && TChartSeries::MinXValue() < YOrigin())
        (inverted ? Right : Left) += length;
    if (!UseYOrigin() || TChartSeries::MaxXValue() > YOrigin())
        (inverted ? Left : Right) += length;
}

bool THorizBarSeries::InternalClicked(int ValueIndex, const TPoint& P)
{
    TPoint p = P;
    const int y0 = CalcYPos(ValueIndex);
    const int y1 = y0 + BarSize;
    const bool in3D = Is3D();
    if (!in3D && (p.Y < y0 || p.Y > y1))
        return false;
    int x0 = CalcXPos(ValueIndex);
    int x1 = GetOriginPos(ValueIndex);
    if (x0 > x1)
        std::swap(x0, x1);

    const TBarStyle style = BarStyle();
    if (style == bsPyramid || style == bsCone || style == bsInvPyramid || style == bsInvCone) {
        const bool pointing = style == bsPyramid || style == bsCone;
        const int base = pointing ? x0 : x1;
        const int apex = pointing ? x1 : x0;
        if (in3D) {
            TCanvas3D* canvas = ChartCanvas();
            const std::array<TPoint, 3> points {canvas->Calculate3DPosition(base, y0, StartZ),
                canvas->Calculate3DPosition(apex, y0 + BarSize / 2, MiddleZ),
                canvas->Calculate3DPosition(base, y1, StartZ)};
            return PointInPolygon(p, points.data(), 2);
        }
        return PointInHorizTriangle(p, y0, y1, base, apex);
    }
    if (in3D) {
        ChartCanvas()->Calculate2DPosition(p.X, p.Y, StartZ);
        if (p.Y < y0 || p.Y > y1)
            return false;
    }
    if (style == bsEllipse)
        return PointInEllipse(p, x0, y0, x1, y1);
    return p.X >= x0 && p.X <= x1;
}

bool THorizBarSeries::DrawSeriesForward(int ValueIndex)
{
    const bool inverted = GetHorizAxis()->Inverted();
    switch (MultiBar()) {
    case mbNone: return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    case mbSide:
    case mbSideAll: return false;
    case mbStacked:
    case mbSelfStack: return (XValues()->GetValue(ValueIndex) >= 0) != inverted;
    case mbStacked100: return !inverted;
    }
    return true;
}
