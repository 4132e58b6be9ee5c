// The vertical and the horizontal bar series: positions and extents, the bar rectangle, the
// thirteen styles in 2-D and 3-D, tick lines, marks and margins, the hit test and the 3-D order.
// The two classes mirror each other; the drawing of a bar is one body that sees the bar through a
// frame of its orientation.

#include "chart/series/Series.h"

#include <algorithm>
#include <array>

namespace {

// A pixel sum that stays within the pixels the axes give.
int ClampedPixel(long long Value)
{
    // Adds up in 64 bits and clamps to plus or minus RirAxisPixelLimit, so a sum such as a far-off
    // pixel plus a bar offset cannot wrap round in int.
    return static_cast<int>(std::clamp<long long>(Value, -RirAxisPixelLimit, RirAxisPixelLimit));
}

// The styles whose body is a box: a cube in 3-D and a flat rectangle in 2-D. The tick lines use
// this to draw a full-width line and a depth line.
bool IsRectangular(TBarStyle Style)
{
    return Style == bsRectangle || Style == bsRectGradient || Style == bsBevel;
}

// Draws a four-sided cylinder and puts the canvas' side count back, also when drawing raises.
class TSlantCubeSides {
public:
    // Saves the global side count before setting it to 4, so the destructor can put it back when
    // the object leaves its scope.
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
    // A null Blend is allowed. Then the destructor does nothing, which lets DrawValue build the
    // scope whether or not the series is see-through.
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
// The drawing both orientations share

void TCustomBarSeries::DrawBarShape(int ValueIndex, const TBarFrame& F)
{
    // Pen and brush are set from the colour DrawValue stored, before any style draws. The style
    // may differ per point through OnGetBarStyle.
    SetPenBrushBar(CurrentBarColor);
    const TBarStyle style = GetBarStyle(ValueIndex);
    TCanvas3D* canvas = ChartCanvas();
    const TRect& bounds = BarBounds;
    const int s = F.Start;
    const int e = F.End;
    // The middle of the width, for example Lo 10 and Hi 30 give 20. Arrows, the diamond and the
    // slant cube's middle line use it.
    const int midAcross = (F.Lo + F.Hi) / 2;
    const int midAlong = (s + e) / 2;
    const int width = F.Hi - F.Lo;
    const bool dark = Dark3D();
    // box runs from the start pixel to the end pixel. invBox swaps the two along-ends, so the same
    // Pyramid and Cone calls put the apex at the other end for the inverted styles.
    const TRect box = F.Box(s, e);
    const TRect invBox = F.Box(e, s);
    const TPoint foot = F.At(F.Foot, midAcross);
    const TPoint head = F.At(F.Head, midAcross);
    // Clockwise on the screen from the start end in both orientations; turned into the bar's own
    // terms the turn of a lying bar runs the other way.
    const int rightOfStart = F.Upright ? F.Hi : F.Lo;
    const int leftOfStart = F.Upright ? F.Lo : F.Hi;
    const std::array<TPoint, 4> diamond {
        F.At(s, midAcross), F.At(midAlong, rightOfStart), F.At(e, midAcross), F.At(midAlong, leftOfStart)};
    // A triangle in the bar's plane, used by the 2-D pyramids and cones.
    const auto polygon3 = [canvas](TPoint a, TPoint b, TPoint c) {
        const std::array<TPoint, 3> points {a, b, c};
        canvas->Polygon(points.data(), 2);
    };

    // In 3-D the box styles span the depth from StartZ to EndZ. The ellipse, the arrows and the
    // diamond are flat figures at MiddleZ.
    if (Is3D()) {
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel: canvas->Cube(box.Left, box.Right, box.Top, box.Bottom, StartZ, EndZ, dark); break;
        case bsPyramid:
            canvas->Pyramid(F.Upright, box.Left, box.Top, box.Right, box.Bottom, StartZ, EndZ, dark);
            break;
        case bsInvPyramid:
            canvas->Pyramid(
                F.Upright, invBox.Left, invBox.Top, invBox.Right, invBox.Bottom, StartZ, EndZ, dark);
            break;
        case bsCilinder:
            canvas->Cylinder(
                F.Upright, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom, StartZ, EndZ, dark);
            break;
        case bsEllipse:
            canvas->EllipseWithZ(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom, MiddleZ);
            break;
        case bsArrow: canvas->Arrow(true, foot, head, width, width / 2, MiddleZ); break;
        case bsCone:
            canvas->Cone(
                F.Upright, box.Left, box.Top, box.Right, box.Bottom, StartZ, EndZ, dark, ConePercent());
            break;
        // The braces limit the side-count scope to this one Cylinder call. The count goes back as
        // soon as the case ends.
        case bsSlantCube: {
            TSlantCubeSides sides;
            canvas->Cylinder(
                F.Upright, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom, StartZ, EndZ, dark);
            break;
        }
        case bsDiamond: canvas->PolygonWithZ(diamond.data(), 3, MiddleZ); break;
        case bsInvArrow: canvas->Arrow(true, head, foot, width, width / 2, MiddleZ); break;
        case bsInvCone:
            canvas->Cone(F.Upright, invBox.Left, invBox.Top, invBox.Right, invBox.Bottom, StartZ, EndZ, dark,
                ConePercent());
            break;
        }
    } else {
        // In 2-D the cylinder has no shape of its own and is drawn as the plain rectangle.
        switch (style) {
        case bsRectangle:
        case bsRectGradient:
        case bsBevel:
        case bsCilinder:
            BarRectangle(CurrentBarColor, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
            break;
        case bsPyramid:
        // The base runs across the foot end and the tip sits at the middle of the head end. The
        // inverted styles below swap the two ends.
        case bsCone: polygon3(F.At(F.Foot, F.Lo), head, F.At(F.Foot, F.Hi)); break;
        case bsInvPyramid:
        case bsInvCone: polygon3(F.At(F.Head, F.Lo), foot, F.At(F.Head, F.Hi)); break;
        case bsEllipse: canvas->Ellipse(bounds); break;
        case bsArrow: canvas->Arrow(true, foot, head, width, width / 2, MiddleZ); break;
        case bsSlantCube: {
            // A 2-D slant cube is the rectangle with a line along its middle, from one value end
            // to the other.
            BarRectangle(CurrentBarColor, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
            // Along the middle of the bar, from the rectangle's first edge to its second.
            const TPoint from = F.At(F.Upright ? bounds.Top : bounds.Left, midAcross);
            const TPoint to = F.At(F.Upright ? bounds.Bottom : bounds.Right, midAcross);
            if (F.Upright)
                canvas->DoVertLine(from.X, from.Y, to.Y);
            else
                canvas->DoHorizLine(from.X, to.X, from.Y);
            break;
        }
        case bsDiamond: canvas->Polygon(diamond.data(), 3); break;
        case bsInvArrow: canvas->Arrow(true, head, foot, width, width / 2, MiddleZ); break;
        }
    }
    // The gradient and the bevel are painted over the shape already drawn. The gradient is clipped
    // to box, so it follows the along-ends passed in, not the raw BarBounds.
    if (style == bsRectGradient)
        BarGradient(ValueIndex, box);
    else if (style == bsBevel)
        DrawBevel();
    // Every style gets its tick lines here, after the fill, so they stay on top. Which styles show
    // a line depends on DrawBarTickLine.
    DrawTickLines(s, e, style);
}

void TCustomBarSeries::DrawBarTickLine(int Position, TBarStyle AStyle, const TBarFrame& F)
{
    TCanvas3D* canvas = ChartCanvas();
    // A line across the bar at the tick's pixel.
    const auto across = [&](int from, int to, int z) {
        const TPoint a = F.At(Position, from);
        const TPoint b = F.At(Position, to);
        if (F.Upright)
            canvas->HorizLine3D(a.X, b.X, a.Y, z);
        else
            canvas->VertLine3D(a.X, a.Y, b.Y, z);
    };
    // Box styles get a line over the whole width on the front face. An arrow gets one over the
    // middle half only: for a width of 20, q is 5 and the line runs from Lo+5 to Hi-5 at MiddleZ.
    // Other styles get no across line.
    if (IsRectangular(AStyle))
        across(F.Lo, F.Hi, StartZ);
    else if (AStyle == bsArrow) {
        const int q = (F.Hi - F.Lo) / 4;
        across(F.Lo + q, F.Hi - q, MiddleZ);
    }
    // Only 3-D box styles have a side face that can carry a depth line.
    if (!Is3D() || !IsRectangular(AStyle))
        return;
    // Along the depth on the side face the viewer sees. The face's three points, from the origin
    // edge to the value edge, wind the other way round on a lying bar, so there the test on one
    // long side tells whether the opposite side shows.
    const auto culled = [&](int side) {
        const auto p = [&](int along, int z) {
            const TPoint q = F.At(along, side);
            return canvas->Calculate3DPosition(q.X, q.Y, z);
        };
        return RirCull(p(F.OriginEdge, StartZ), p(F.OriginEdge, EndZ), p(F.ValueEdge, EndZ));
    };
    const auto depthLine = [&](int side) {
        const TPoint q = F.At(Position, side);
        canvas->ZLine3D(q.X, q.Y, StartZ, EndZ);
    };
    const int firstProbe = F.Upright ? F.Hi : F.Lo;
    const int secondProbe = F.Upright ? F.Lo : F.Hi;
    // When the first side shows, the line goes on Hi. When it is culled, the line goes on Lo only
    // if the second test is culled too. If neither holds, no depth line is drawn.
    if (!culled(firstProbe))
        depthLine(F.Hi);
    else if (culled(secondProbe))
        depthLine(F.Lo);
}

// ---------------------------------------------------------------------------------------------------
// TBarSeries

KELVANOR_PUBLISHED(TBarSeries)
{
    // CustomBarWidth is the vertical name for CustomBarSize. Its default 0 means BarSize is
    // computed.
    p.Property("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth).Default(0);
}

TBarSeries::TBarSeries(TComponent* AOwner)
    : TCustomBarSeries(AOwner)
{
    // Vertical bars shade along their height, and the Y values carry the bar-values name.
    Gradient()->SetDirection(gdTopBottom);
    YValues()->SetName(RirMsg_ValuesBar);
}

// Returns the left edge of the bar in every mode, after ApplyBarOffset moves it.
int TBarSeries::CalcXPos(int ValueIndex)
{
    int result;
    switch (MultiBar()) {
    // mbSideAll lays the points of all sibling series one after another on the horizontal axis.
    // This series' points come after the PreviousPoints before it, and each bar is centred on its
    // slot.
    case mbSideAll: result = GetHorizAxis()->CalcXPosValue(ValueIndex + PreviousPoints) - BarSize / 2; break;
    // Every point of a self-stacked series shares one X, the series' index in the chart list that
    // MinXValue returns.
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
    // Side-by-side and unstacked bars end at the point's own value. Stacked bars end at their
    // origin plus their value.
    const TMultiBar multi = MultiBar();
    if (multi == mbNone || multi == mbSide || multi == mbSideAll)
        return TChartSeries::CalcYPos(ValueIndex);
    const double top = PointOrigin(ValueIndex, false) + YValues()->GetValue(ValueIndex);
    if (multi != mbStacked100)
        return CalcYPosValue(top);
    const double total = PointOrigin(ValueIndex, true);
    // For mbStacked100 the end is a percentage of the stack total. Origin 30 plus value 20 in a
    // total of 100 gives 50. A zero total puts the end at 0 rather than dividing by zero.
    return CalcYPosValue(total == 0 ? 0.0 : top * 100.0 / total);
}

int TBarSeries::GetOriginPos(int ValueIndex)
{
    // The bottom pixel of the vertical axis is the fallback InternalGetOriginPos is given.
    return InternalGetOriginPos(ValueIndex, GetVertAxis()->EndPixel);
}

double TBarSeries::MaxXValue()
{
    switch (MultiBar()) {
    // The highest slot index of mbSideAll: PreviousPoints 5 and Count 3 give 7.
    case mbSideAll: return Count() + PreviousPoints - 1;
    // A self-stacked series covers a single X, so its maximum equals its minimum.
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
    // Both Y limits pass through the bar adjustments (origin, stacking) on top of the plain value
    // limits.
    return MaxMandatoryValue(TChartSeries::MaxYValue());
}

double TBarSeries::MinYValue()
{
    return MinMandatoryValue(TChartSeries::MinYValue());
}

void TBarSeries::CalcBarBounds(int ValueIndex)
{
    const int left = CalcXPos(ValueIndex);
    // The bar is BarSize+1 pixels wide from its left edge, clamped like the other pixel sums.
    int right = ClampedPixel(static_cast<long long>(left) + BarSize + 1);
    // Full-width bars reach the next bar, so that they touch; the bar at the far end keeps its width.
    if (BarWidthPercent() == 100 && CustomBarSize() == 0) {
        // On a normal axis the next point lies to the right. On an inverted one the previous point
        // does, so the bar reaches that neighbour's left edge.
        if (!GetHorizAxis()->Inverted()) {
            if (ValueIndex < Count() - 1)
                right = CalcXPos(ValueIndex + 1);
        } else if (ValueIndex > 0) {
            right = CalcXPos(ValueIndex - 1);
        }
    }
    // top is the value end and bottom the origin. For a bar below its origin top is the larger
    // pixel, so BarBounds may be upside down.
    int top = CalcYPos(ValueIndex);
    int bottom = GetOriginPos(ValueIndex);
    // Without a border the fill takes the pixels the border would have drawn.
    if (!Pen()->Visible()) {
        // The pixel is added at whichever of the two along-ends is lower on the screen, and one
        // pixel to the right as well.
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
    // A point whose colour is clNone draws nothing, and BarBounds keeps the previous point's box.
    CurrentBarColor = GetValueColor(ValueIndex);
    if (CurrentBarColor == clNone)
        return;
    CalcBarBounds(ValueIndex);
    // The blend is ended when the scope closes, after DrawBar returns or raises. A zero
    // Transparency draws opaque with no blend.
    TBlendScope blend(ChartCanvas(), Transparency() > 0 ? CreateBlend() : nullptr);
    // DrawBar gets the two along-ends sorted, top first, whatever the bar's sign.
    DrawBar(ValueIndex, std::min(BarBounds.Top, BarBounds.Bottom), std::max(BarBounds.Top, BarBounds.Bottom));
}

TBarFrame TBarSeries::Frame(int StartPos, int EndPos) const
{
    const TRect& r = BarBounds;
    // Upright frame: Foot is the larger pixel (the screen bottom) and Head the smaller. The origin
    // edge is Bottom and the value edge is Top.
    return TBarFrame {true, r.Left, r.Right, StartPos, EndPos, EndPos, StartPos, r.Bottom, r.Top};
}

void TBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos)
{
    DrawBarShape(ValueIndex, Frame(StartPos, EndPos));
}

void TBarSeries::DrawTickLine(int Position, TBarStyle AStyle)
{
    // Tick lines see the bar's raw Top and Bottom, unsorted, as its along-ends.
    DrawBarTickLine(Position, AStyle, Frame(BarBounds.Top, BarBounds.Bottom));
}

int TBarSeries::InternalCalcMarkLength(int /*ValueIndex*/)
{
    // For vertical bars the room a mark needs is one line of the chart font, whatever the point.
    return ChartCanvas()->GetFontHeight();
}

void TBarSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    // Marks, arrow tip and arrow start move right by half BarSize.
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
    // Anti-overlap compares the mark with the marks of the points from FirstVisibleIndex to this
    // one.
    if (AutoMarkPosition())
        Marks()->AntiOverlap(FirstVisibleIndex, ValueIndex, APosition);
    TChartSeries::DrawMark(ValueIndex, St, APosition);
}

void TBarSeries::CalcHorizMargins(int& Left, int& Right)
{
    TCustomBarSeries::CalcHorizMargins(Left, Right);
    // The base margins come first. Then BarSize is computed and the ends widened for the bar
    // groups.
    InternalApplyBarMargin(Left, Right);
}

void TBarSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
    // Point 0 stands for the mark length of every point. With no room needed, no margin is added.
    int length = CalcMarkLength(0);
    if (length <= 0)
        return;
    ++length;
    const bool inverted = GetVertAxis()->Inverted();
    // Room goes on the side of the values: below the origin when some value is smaller, above it
    // when some value is larger or no origin is used. An inverted axis swaps Top and Bottom.
    if (UseYOrigin() && TChartSeries::MinYValue() < YOrigin())
        (inverted ? Top : Bottom) += length;
    if (!UseYOrigin() || TChartSeries::MaxYValue() > YOrigin())
        (inverted ? Bottom : Top) += length;
}

// Hit test for one point; Clicked calls it for the visible points. CalcXPos gives the left edge
// and the bar spans BarSize pixels from it.
bool TBarSeries::InternalClicked(int ValueIndex, const TPoint& P)
{
    TPoint p = P;
    const int x0 = CalcXPos(ValueIndex);
    const int x1 = x0 + BarSize;
    const bool in3D = Is3D();
    // In 2-D the cheap X test rejects most points before any Y pixel is worked out. In 3-D the X
    // range is checked only after projecting the point.
    if (!in3D && (p.X < x0 || p.X > x1))
        return false;
    int y0 = CalcYPos(ValueIndex);
    int y1 = GetOriginPos(ValueIndex);
    if (y0 > y1)
        std::swap(y0, y1);

    // The series' BarStyle is tested, not the style OnGetBarStyle may give the point.
    const TBarStyle style = BarStyle();
    if (style == bsPyramid || style == bsCone || style == bsInvPyramid || style == bsInvCone) {
        const bool upright = style == bsPyramid || style == bsCone;
        // With screen Y growing down, y1 is the lower pixel. Pyramid and cone stand on it, and the
        // inverted styles stand on y0.
        const int base = upright ? y1 : y0;
        const int apex = upright ? y0 : y1;
        if (in3D) {
            TCanvas3D* canvas = ChartCanvas();
            // In 3-D the triangle is the base at the front depth StartZ and the apex at MiddleZ,
            // in screen pixels as the canvas projects them.
            const std::array<TPoint, 3> points {canvas->Calculate3DPosition(x0, base, StartZ),
                canvas->Calculate3DPosition(x0 + BarSize / 2, apex, MiddleZ),
                canvas->Calculate3DPosition(x1, base, StartZ)};
            return PointInPolygon(p, points.data(), 2);
        }
        return PointInTriangle(p, x0, x1, base, apex);
    }
    if (in3D) {
        // The click is turned back into plain chart pixels at the front depth, so the 2-D
        // rectangle and ellipse tests apply.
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
    // A stacked bar at or above the origin draws forward on a normal axis. A bar below the origin
    // draws forward on an inverted one.
    case mbSelfStack: return (YValues()->GetValue(ValueIndex) >= YOrigin()) != inverted;
    case mbStacked100: return !inverted;
    default: return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    }
}

bool TBarSeries::MoreSameZOrder()
{
    // With mbSideAll the points of the series never share a Z order with more series.
    return MultiBar() == mbSideAll ? false : TCustomBarSeries::MoreSameZOrder();
}

// ---------------------------------------------------------------------------------------------------
// THorizBarSeries

KELVANOR_PUBLISHED(THorizBarSeries)
{
    // CustomBarHeight is the horizontal name for CustomBarSize, default 0.
    p.Property("CustomBarHeight", &THorizBarSeries::CustomBarHeight, &THorizBarSeries::SetCustomBarHeight)
        .Default(0);
}

THorizBarSeries::THorizBarSeries(TComponent* AOwner)
    : TCustomBarSeries(AOwner)
{
    // The series turns horizontal. Points are kept sorted by Y, their position, and not by X, the
    // bar values, which shade left to right.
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
    // Same placement as TBarSeries::CalcXPos, but along Y. It gives the top edge.
    case mbSideAll: result = GetVertAxis()->CalcYPosValue(ValueIndex + PreviousPoints) - BarSize / 2; break;
    case mbSelfStack: result = CalcYPosValue(MinYValue()) - BarSize / 2; break;
    case mbNone: result = TChartSeries::CalcYPos(ValueIndex) - BarSize / 2; break;
    default:
        // Worked example with NumBars 2: BarOrder 1 gives BarSize*(1-2) = -BarSize, and BarOrder 2
        // gives 0. The two rows fill the range from -BarSize to +BarSize around the point's pixel.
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
    // Stacked lying bars end at their origin plus their X value. mbStacked100 turns that into a
    // percentage of the total, with 0 when the total is 0.
    const double end = PointOrigin(ValueIndex, false) + XValues()->GetValue(ValueIndex);
    if (multi != mbStacked100)
        return CalcXPosValue(end);
    const double total = PointOrigin(ValueIndex, true);
    return CalcXPosValue(total == 0 ? 0.0 : end * 100.0 / total);
}

int THorizBarSeries::GetOriginPos(int ValueIndex)
{
    // The left pixel of the horizontal axis is the fallback for the origin.
    return InternalGetOriginPos(ValueIndex, GetHorizAxis()->StartPixel);
}

double THorizBarSeries::MaxYValue()
{
    switch (MultiBar()) {
    // mbSideAll slots run along Y here. For a self-stacked series both Y limits are its index in
    // the chart list.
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
    // The X values are the bar values, so the X limits get the bar adjustments.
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
    // The neighbour's top edge closes a full-width bar. The neighbour is the next point on an
    // inverted vertical axis and the previous one otherwise, since ascending Y runs up the screen.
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
    // Without a border the fill grows by a pixel at the bottom, and at its right end or both ends
    // depending on the bar's direction.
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
    // DrawBar gets the left end first, whatever the bar's sign.
    DrawBar(ValueIndex, std::min(BarBounds.Left, BarBounds.Right), std::max(BarBounds.Left, BarBounds.Right));
}

TBarFrame THorizBarSeries::Frame(int StartPos, int EndPos) const
{
    const TRect& r = BarBounds;
    // Lying frame: the foot is the left end and the head the right end. The origin edge is Left
    // and the value edge is Right.
    return TBarFrame {false, r.Top, r.Bottom, StartPos, EndPos, StartPos, EndPos, r.Left, r.Right};
}

void THorizBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos)
{
    DrawBarShape(ValueIndex, Frame(StartPos, EndPos));
}

void THorizBarSeries::DrawTickLine(int Position, TBarStyle AStyle)
{
    DrawBarTickLine(Position, AStyle, Frame(BarBounds.Left, BarBounds.Right));
}

int THorizBarSeries::InternalCalcMarkLength(int ValueIndex)
{
    // -1 asks for the widest mark of the series. Any other index asks for the width of that
    // point's mark text.
    return ValueIndex == -1 ? MaxMarkWidth() : Marks()->TextWidth(ValueIndex);
}

void THorizBarSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    const int h = BarSize / 2;
    int d = callout->Length() + callout->Distance();
    // An origin right of the arrow start means the bar points left. The mark then sits left of the
    // bar, moved by the box width as well.
    const bool leftwards = GetOriginPos(ValueIndex) > APosition->ArrowStart.X;
    if (leftwards)
        d = -d - APosition->BoxWidth;
    // The box moves by half its own size plus d across the value axis, and by half BarSize along
    // the other. The arrow tip moves by d and h, and the arrow start by h and one Distance.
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
    // The widest mark sets the room. A zero length keeps the base margins unchanged.
    int length = CalcMarkLength(-1);
    if (length > 0)
        ++length;
    const bool inverted = GetHorizAxis()->Inverted();
    // Room goes left when some value lies below the origin, and right when some value is above it
    // or no origin is used. An inverted axis swaps the sides.
    if (UseYOrigin() && TChartSeries::MinXValue() < YOrigin())
        (inverted ? Right : Left) += length;
    if (!UseYOrigin() || TChartSeries::MaxXValue() > YOrigin())
        (inverted ? Left : Right) += length;
}

bool THorizBarSeries::InternalClicked(int ValueIndex, const TPoint& P)
{
    TPoint p = P;
    // The bar spans BarSize pixels down from its top edge. In 2-D a click outside that band is
    // rejected first.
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
        // With screen X growing right, pyramid and cone stand on the left end x0 and point to x1.
        // The inverted styles stand on the right end.
        const int base = pointing ? x0 : x1;
        const int apex = pointing ? x1 : x0;
        if (in3D) {
            TCanvas3D* canvas = ChartCanvas();
            // In 3-D the triangle is the base at StartZ and the apex at MiddleZ, all projected.
            const std::array<TPoint, 3> points {canvas->Calculate3DPosition(base, y0, StartZ),
                canvas->Calculate3DPosition(apex, y0 + BarSize / 2, MiddleZ),
                canvas->Calculate3DPosition(base, y1, StartZ)};
            return PointInPolygon(p, points.data(), 2);
        }
        return PointInHorizTriangle(p, y0, y1, base, apex);
    }
    if (in3D) {
        // The click goes back to front-depth chart pixels before the Y band and the ellipse tests.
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
    // Side-by-side lying bars never draw forward. Stacked ones compare their X value with zero,
    // and an inverted axis flips the result.
    case mbNone: return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    case mbSide:
    case mbSideAll: return false;
    case mbStacked:
    case mbSelfStack: return (XValues()->GetValue(ValueIndex) >= 0) != inverted;
    case mbStacked100: return !inverted;
    }
    // Reached only for a MultiBar value outside the enumeration.
    return true;
}
