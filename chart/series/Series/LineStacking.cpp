/*
 * Positions stacked series and reports their axis extents, then handles margins, marks, click
 * tests and legend symbols for the same family of series. The stacking mode lives in FStacked, and
 * SetStacked shares it with sibling series of a related class. PointOrigin sums the earlier series
 * in chart order, and CalcStackedPos, GetOriginPos, CalcXPos/CalcYPos and the Min/Max extent
 * methods are all built on that sum. YIsMandatory decides throughout whether the value axis is
 * vertical or horizontal. Clicked walks the visible points through CalcXPos, CalcYPos and
 * GetOriginPos, so it tests the stacked positions that are actually drawn.
 */
#include "chart/series/Series.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------
// Stacking

void TCustomSeries::SetStacked(TCustomSeriesStack Value)
{
    // An unchanged value returns early, so nothing is propagated and nothing repaints.
    if (FStacked == Value)
        return;
    FStacked = Value;
    // The others take the value directly, so that the chart repaints once.
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (auto* other = dynamic_cast<TCustomSeries*>(chart->GetSeries(i)))
                if (other != this && ClassType()->InheritsFrom(other->ClassType()))
                    other->FStacked = Value;
    Repaint();
}

// Sums at ValueIndex the origin values of active same-class series before this one in chart order,
// or of all of them including this one when All is true. Example: series holding 3, -2 and 5 give
// the third an origin of 3, because -2 has the other sign; with All the sum is 8. A series with
// too few points is skipped.
double TCustomSeries::PointOrigin(int ValueIndex, bool All)
{
    TCustomAxisPanel* chart = ParentChart();
    // With no chart there is nothing to stack on, so the origin is zero.
    if (!chart)
        return 0;
    // The sign of this series' own value decides which side, positive or negative, it stacks on.
    const double v = MandatoryValues()->GetValue(ValueIndex);
    double result = 0;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->GetSeries(i);
        // Chart order defines the stack, so stopping at this series leaves the later ones out.
        if (!All && s == this)
            break;
        if (!s->Active() || !SameClass(s) || s->Count() <= ValueIndex)
            continue;
        // Positive and negative values stack apart; zeros add nothing.
        const double w = s->GetOriginValue(ValueIndex);
        if ((v >= 0 && w > 0) || (v < 0 && w < 0))
            result += w;
    }
    return result;
}

namespace {
// The end pixel of the value axis: where a total of nothing is drawn.
int ValueAxisEnd(TChartSeries* Series)
{
    return Series->MandatoryAxis()->EndPixel;
}
} // namespace

// Adds the earlier series' total to Value and turns the sum into a pixel. For 100% stacking the
// sum is scaled by the total of all same-sign values. Series of 2, 3 and 5 give the last one t =
// 10 and total 10, which places it at 100. A zero total maps to the axis end instead of dividing
// by zero. Plain stacking never returns a pixel past EndPixel.
int TCustomSeries::CalcStackedPos(int ValueIndex, double Value)
{
    const double t = Value + PointOrigin(ValueIndex, false);
    if (FStacked == cssStack100) {
        const double total = PointOrigin(ValueIndex, true);
        return total == 0 ? ValueAxisEnd(this) : CalcPosValue(t * 100.0 / total);
    }
    return std::min(ValueAxisEnd(this), CalcPosValue(t));
}

// A stacked series starts where the series below it ends, which is CalcStackedPos of zero.
// Otherwise the origin is EndPixel of a vertical value axis or StartPixel of a horizontal one,
// swapped when the axis is inverted.
int TCustomSeries::GetOriginPos(int ValueIndex)
{
    if (FStacked == cssStack || FStacked == cssStack100)
        return CalcStackedPos(ValueIndex, 0);
    if (YIsMandatory()) {
        const TChartAxis* axis = GetVertAxis();
        return axis->Inverted() ? axis->StartPixel : axis->EndPixel;
    }
    const TChartAxis* axis = GetHorizAxis();
    return axis->Inverted() ? axis->EndPixel : axis->StartPixel;
}

int TCustomSeries::CalcXPos(int ValueIndex)
{
    // Only the value coordinate is stacked; the other coordinate falls through to the base class.
    if (!YIsMandatory() && (FStacked == cssStack || FStacked == cssStack100))
        return CalcStackedPos(ValueIndex, XValues()->GetValue(ValueIndex));
    return TCustomLineSeries::CalcXPos(ValueIndex);
}

int TCustomSeries::CalcYPos(int ValueIndex)
{
    if (YIsMandatory() && (FStacked == cssStack || FStacked == cssStack100))
        return CalcStackedPos(ValueIndex, YValues()->GetValue(ValueIndex));
    return TCustomLineSeries::CalcYPos(ValueIndex);
}

namespace {
// The extent of the value axis for stacked series: 0..100 in percent, else the base extent widened
// to every stacked total. False when stacking does not apply.
bool StackedExtent(TCustomSeries& Series, bool IsMax, double Base, double& Result)
{
    switch (Series.Stacked()) {
    case cssStack100: Result = IsMax ? 100.0 : 0.0; return true;
    case cssStack: {
        // Widening starts from Base, so the stacked extent never lies inside the unstacked one.
        Result = Base;
        TChartValueList* values = Series.MandatoryValues();
        for (int i = 0; i < Series.Count(); ++i) {
            // The total is this series' top at point i. Negative values add onto negative origins,
            // so the Min side reaches the deepest negative stack.
            const double total = Series.PointOrigin(i, false) + values->GetValue(i);
            Result = IsMax ? std::max(Result, total) : std::min(Result, total);
        }
        return true;
    }
    default: return false;
    }
}
} // namespace

double TCustomSeries::MaxXValue()
{
    const double base = TCustomLineSeries::MaxXValue();
    double result = base;
    // X extents change only for horizontal series, where X carries the values; when StackedExtent
    // returns false the base value stands.
    if (!YIsMandatory() && StackedExtent(*this, true, base, result))
        return result;
    return base;
}

double TCustomSeries::MinXValue()
{
    const double base = TCustomLineSeries::MinXValue();
    double result = base;
    if (!YIsMandatory() && StackedExtent(*this, false, base, result))
        return result;
    return base;
}

double TCustomSeries::MaxYValue()
{
    const double base = TCustomLineSeries::MaxYValue();
    double result = base;
    // The same rule applies to Y, for vertical series.
    if (YIsMandatory() && StackedExtent(*this, true, base, result))
        return result;
    return base;
}

double TCustomSeries::MinYValue()
{
    const double base = TCustomLineSeries::MinYValue();
    double result = base;
    if (YIsMandatory() && StackedExtent(*this, false, base, result))
        return result;
    return base;
}

void TCustomSeries::CalcZOrder()
{
    TCustomAxisPanel* chart = ParentChart();
    // Only a stacked series in a chart whose ZOrder() is -1 takes the shared depth. Every other
    // case uses the base calculation.
    if (FStacked == cssNone || !chart || ZOrder() != -1) {
        TCustomLineSeries::CalcZOrder();
        return;
    }
    // All stacked series share one depth: the highest handed out so far.
    if (chart->HighestZOrder < 0)
        chart->HighestZOrder = 0;
    AutoZOrder = chart->HighestZOrder;
}

// ---------------------------------------------------------------------------------------------------
// Margins and marks

void TCustomSeries::CalcHorizMargins(int& Left, int& Right)
{
    // Each step only widens the margins through std::max, so the widest of base, pointer, stair
    // pen, outline and marks wins.
    TCustomLineSeries::CalcHorizMargins(Left, Right);
    FPointer->CalcHorizMargins(Left, Right);
    // Stairs and the outline add their pen width only while lines are shown.
    if (FShowLines) {
        if (FStairs) {
            Left = std::max(Left, LinePen()->Width());
            Right = std::max(Right, LinePen()->Width());
        }
        if (FOutLine->Visible()) {
            Left = std::max(Left, FOutLine->Width());
            Right = std::max(Right, FOutLine->Width());
        }
    }
    // Marks of a horizontal series sit beside the points and widen the right margin; vertical
    // series widen the top margin instead.
    if (!YIsMandatory() && Marks()->Visible())
        Right = std::max(Right, CalcMarkLength());
}

void TCustomSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    TCustomLineSeries::CalcVerticalMargins(Top, Bottom);
    FPointer->CalcVerticalMargins(Top, Bottom);
    if (FShowLines) {
        if (FStairs) {
            Top = std::max(Top, LinePen()->Width());
            Bottom = std::max(Bottom, LinePen()->Width());
        }
        if (FOutLine->Visible()) {
            Top = std::max(Top, FOutLine->Width());
            Bottom = std::max(Bottom, FOutLine->Width());
        }
    }
    if (YIsMandatory() && Marks()->Visible())
        Top = std::max(Top, CalcMarkLength());
    // A 3-D band hangs LineHeight pixels below its points.
    TCustomAxisPanel* chart = ParentChart();
    // This only applies to bands, not areas, in 3-D views, and it can only raise Bottom.
    if (FLineHeight > 0 && !FDrawArea && chart && chart->View3D() && FLineHeight > Bottom)
        Bottom = FLineHeight;
}

int TCustomSeries::CalcMarkLength()
{
    TMarksCallout* callout = Marks()->GetCallout();
    // This is the room a mark needs beyond its point: the callout length plus its distance from
    // the point.
    return callout->Length() + callout->Distance();
}

void TCustomSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // Marks are drawn at the series' front depth, StartZ.
    Marks()->MarksZ = StartZ;
    // Only vertical series apply the arrow length here; THorizLineSeries and THorizAreaSeries move
    // their marks themselves before calling down.
    if (YIsMandatory())
        Marks()->ApplyArrowLength(APosition);
    TCustomLineSeries::DrawMark(ValueIndex, St, APosition);
}

// ---------------------------------------------------------------------------------------------------
// Click test

bool TCustomSeries::ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y)
{
    // The pointer is prepared for this point before its style and sizes are read.
    PreparePointer(ValueIndex);
    const TSeriesPointerStyle style
        = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
    if (style == psNothing)
        return false;
    // A click must fall strictly inside the pointer sizes: with HorizSize 4, a click 3 pixels away
    // hits and one 4 pixels away misses.
    return std::abs(X - PX) < FPointer->HorizSize() && std::abs(Y - PY) < FPointer->VertSize();
}

bool TCustomSeries::SegmentClicked(int QX, int QY, int PX, int PY, int X, int Y)
{
    const TPoint p(X, Y);
    TCustomAxisPanel* chart = ParentChart();
    // In 3-D the segment is a ribbon from the front points to the same points shifted by the
    // series depth, and it is tested as a polygon.
    if (chart && chart->View3D()) {
        const int dx = chart->SeriesDepthX;
        const int dy = chart->SeriesDepthY;
        const TPoint ribbon[4]
            = {TPoint(PX, PY), TPoint(PX + dx, PY - dy), TPoint(QX + dx, QY - dy), TPoint(QX, QY)};
        return PointInPolygon(p, ribbon, 3);
    }
    if (FStairs) {
        // Inverted stairs go vertical first at Q's X and then horizontal to P; normal stairs go
        // horizontal at Q's Y first and then vertical.
        if (FInvertedStairs)
            return PointInLine(p, QX, QY, QX, PY, 0) || PointInLine(p, QX, PY, PX, PY, 0);
        return PointInLine(p, QX, QY, PX, QY, 0) || PointInLine(p, PX, QY, PX, PY, 0);
    }
    return PointInLine(p, PX, PY, QX, QY, 0);
}

int TCustomSeries::Clicked(int X, int Y)
{
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Canvas->Calculate2DPosition(X, Y, StartZ);
    // With no visible range, nothing can be clicked.
    if (FirstVisibleIndex == -1 || LastVisibleIndex == -1)
        return -1;
    // The segment entering the plot from the point before the first visible one counts too.
    const int start = ClickableLine ? std::max(0, FirstVisibleIndex - 1) : FirstVisibleIndex;
    int qx = 0;
    int qy = 0;
    // The bound on Count() keeps the loop inside the data when the visible range runs past it.
    for (int i = start; i <= LastVisibleIndex && i < Count(); ++i) {
        const int px = CalcXPos(i);
        const int py = CalcYPos(i);
        // Pointers take priority over segments: a click on a marker returns that point and raises
        // OnClickPointer.
        if (FPointer->Visible() && ClickedPointer(i, px, py, X, Y)) {
            if (OnClickPointer)
                OnClickPointer(this, i, X, Y);
            return i;
        }
        if (px == X && py == Y)
            return i;
        // From the second point of the loop onward, qx and qy hold the previous point. A hit on
        // the segment or on its area piece returns the left index, i - 1.
        if (i > start && ClickableLine) {
            if (SegmentClicked(qx, qy, px, py, X, Y))
                return i - 1;
            if (FDrawArea) {
                // The previous origin is kept in PrevOriginPixel before the area piece is built.
                PrevOriginPixel = GetOriginPos(i - 1);
                TPoint piece[4];
                AreaQuadrilateral(qx, qy, PrevOriginPixel, px, py, GetOriginPos(i), piece);
                if (PointInPolygon(TPoint(X, Y), piece, 3))
                    return i - 1;
            }
        }
        qx = px;
        qy = py;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Legend

void RirPointerDrawLegend(TSeriesPointer* APointer, TColor AColor, const TRect& Rect, bool SmallSymbol)
{
    TChartSeries* series = APointer->ParentSeries();
    TCustomAxisPanel* chart = series ? series->ParentChart() : nullptr;
    // Without a series or chart there is no canvas, so nothing is drawn.
    if (!chart)
        return;
    TCanvas3D* canvas = chart->Canvas;
    APointer->PrepareCanvas(canvas, AColor);
    // A legend with a pen of its own for the symbols: small markers when that pen shows.
    if (TChartPen* pen = chart->LegendSymbolPen) {
        canvas->AssignVisiblePen(pen);
        // The legend pen's visibility replaces the SmallSymbol value passed by the caller.
        SmallSymbol = pen->Visible();
    }
    const int width = Rect.Right - Rect.Left;
    const int height = Rect.Bottom - Rect.Top;
    // The symbol is capped by the pointer's own size. A rect 12 pixels wide gives 4 when small and
    // 7 otherwise, so a pointer with HorizSize 5 gets 4 or 5.
    const int horiz = std::min(SmallSymbol ? width / 3 : width / 2 + 1, APointer->HorizSize());
    const int vert = std::min(SmallSymbol ? height / 3 : height / 2 + 1, APointer->VertSize());
    APointer->DrawPointer(canvas, false, (Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, horiz,
        vert, AColor, APointer->Style());
}

void TCustomSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // A ValueIndex of -1 stands for the whole series, which is drawn in its drawing color.
    const TColor color = ValueIndex != -1 ? LegendItemColor(ValueIndex) : DrawingColor();
    const auto lineSymbol = [&](bool Band) {
        // When the legend has a symbol pen, the line canvas is not prepared here.
        if (!chart->LegendSymbolPen)
            LinePrepareCanvas(canvas, color);
        if (Band)
            canvas->Rectangle(Rect);
        else
            canvas->DoHorizLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
    };
    if (FPointer->Visible()) {
        if (FShowLines)
            lineSymbol(false);
        // Markers are drawn small while the line pen is visible.
        RirPointerDrawLegend(FPointer, color, Rect, LinePen()->Visible());
    } else if (FShowLines && !FDrawArea) {
        // Series with lines but no area show a rectangle in 3-D views and a horizontal middle line
        // in 2-D.
        lineSymbol(chart->View3D());
    } else {
        // Areas and series with neither pointers nor lines use the base shape.
        TCustomLineSeries::DrawLegendShape(ValueIndex, Rect);
    }
}
