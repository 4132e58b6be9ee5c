// Drawing of the pie series: the cell of each pie, explosion, slice heights, the shadow, the 3-D
// slice order, the slices in 2-D and 3-D, pens and patterns, marks on arrows, the legend symbol and
// the hit test.

#include "chart/series/Series.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Draws the pie series and works out which slice a click hits. When several pies share one chart,
// DoBeforeDrawValues narrows the chart rectangle to this pie's cell, and DoAfterDrawValues
// restores it. DrawAllValues then works out explosion, angles and whether slice sides are shown,
// draws the shadow, draws the slices (sorted back to front in 3-D, in point order otherwise) and
// ends with the other slice's legend. DrawValue and DrawPie set the brush and pen and place each
// slice from Angles, RotationRadians and the explode and height lists. DrawMark and CalcClickedPie
// reuse the same angles and offsets for marks and hit tests.
constexpr double Pi = std::numbers::pi;

// Takes DrawingLegend back however the other slice's legend drawing ends.
class TDrawingLegendScope {
public:
    // While DrawingLegend is set, CountLegendItems and LegendToValueIndex list the grouped points
    // instead of the others.
    TDrawingLegendScope(TChartSeries* Series, TCustomChartLegend* Legend)
        : series_(Series)
    {
        series_->DrawingLegend = Legend;
    }
    // Sets the pointer back to null rather than to any earlier value.
    ~TDrawingLegendScope() { series_->DrawingLegend = nullptr; }
    TDrawingLegendScope(const TDrawingLegendScope&) = delete;
    TDrawingLegendScope& operator=(const TDrawingLegendScope&) = delete;

private:
    TChartSeries* series_;
};
} // namespace

// ---------------------------------------------------------------------------------------------------
// The pie's place

void TPieSeries::DoBeforeDrawValues()
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart) {
        // Saved on every draw that has a chart, so that DoAfterDrawValues can put it back even
        // when the area was not split.
        SavedChartRect = chart->ChartRect;
        const int n = PieCount();
        if (FMultiPie == mpAutomatic && n > 1) {
            // The cell follows how many active pies of the same class come before this one: cells
            // run left to right, then down. With two columns, the third pie (two before it) gets
            // column 0, row 1.
            int before = 0;
            for (int t = 0; t < chart->SeriesCount(); ++t) {
                TChartSeries* series = chart->GetSeries(t);
                if (series == this)
                    break;
                if (series->Active() && SameClass(series))
                    ++before;
            }
            const double root = std::sqrt(static_cast<double>(n));
            const int columns = std::max(1, RirRoundPixel(root));
            const int rows = std::max(1, RirRoundPixel(root + 0.5));
            const TRect r = chart->ChartRect;
            // Integer division leaves any pixels left over at the right and bottom edges unused.
            const int cellWidth = (r.Right - r.Left) / columns;
            const int cellHeight = (r.Bottom - r.Top) / rows;
            const int left = r.Left + (before % columns) * cellWidth;
            const int top = r.Top + (before / columns) * cellHeight;
            chart->ChartRect
                = chart->Canvas->CalcRect3D(TRect(left, top, left + cellWidth, top + cellHeight), 0);
        }
    }
    TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues()
{
    if (TCustomAxisPanel* chart = ParentChart())
        chart->ChartRect = SavedChartRect;
    TCircledSeries::DoAfterDrawValues();
}

// ---------------------------------------------------------------------------------------------------
// Explosion and heights

void TPieSeries::CalcExplodedOffset(int ValueIndex, int& DX, int& DY)
{
    DX = 0;
    DY = 0;
    // An offset applies only when slice sides are drawn, which DrawAllValues switches on whenever
    // a visible slice is exploded.
    if (!DrawSliceSides || FExplodedSlices->Count() == 0)
        return;
    const int explode = FExplodedSlices->Get(ValueIndex);
    if (explode <= 0 || ValueIndex < 0 || ValueIndex >= static_cast<int>(Angles.size()))
        return;
    double angle = Angles[static_cast<std::size_t>(ValueIndex)].MidAngle;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->Canvas->GetSupportsFullRotation())
        angle = FAngleSize * Pi / 45 + angle + Pi;
    const double a = angle + RotationRadians;
    // The explode value is a percentage of the radius: explode 20 with RadiusX 100 at angle 0
    // gives DX 20. DrawPie subtracts DY from Y, so a positive sine moves the slice upwards.
    DX = RirRoundPixel(RadiusX * (explode / 100.0) * std::cos(a));
    DY = RirRoundPixel(RadiusY * (explode / 100.0) * std::sin(a));
}

void TPieSeries::CalcExplodedRadius(int ValueIndex, int& RX, int& RY)
{
    // The radius grows by the explode percentage: 25 makes it 1.25 times as long. DrawMark uses
    // this so arrows start outside the moved slice.
    const double f = 1 + FExplodedSlices->Get(ValueIndex) / 100.0;
    RX = RirRoundPixel(RadiusX * f);
    RY = RirRoundPixel(RadiusY * f);
}

void TPieSeries::CalcExplodeBiggest()
{
    int biggest = -1;
    TChartValueList* values = YValues();
    TCustomAxisPanel* chart = ParentChart();
    int first = 0;
    int last = Count() - 1;
    // When the chart pages, only the current page is searched. The comparison is on signed values,
    // and of equal values the first one wins.
    if (chart && chart->MaxPointsPerPage() > 0) {
        first = FirstVisibleIndex;
        last = std::min(LastVisibleIndex, Count() - 1);
    }
    if (first >= 0) {
        for (int i = first; i <= last; ++i)
            if (biggest < 0 || values->GetValue(i) > values->GetValue(biggest))
                biggest = i;
    }
    // An empty pie (or a page without points) has no biggest slice.
    if (biggest >= 0)
        FExplodedSlices->Put(biggest, FExplodeBiggest);
}

int TPieSeries::SliceEndZ(int ValueIndex)
{
    if (ValueIndex >= 0 && ValueIndex < FSliceHeights->Count()) {
        // A height is a percentage of the pie's depth: height 50 with StartZ 0 and EndZ 40 ends at
        // 20. The product is widened to avoid int overflow. A padded 0 entry gives zero depth, and
        // points past the list use the full depth.
        const long long product = static_cast<long long>(FSliceHeights->Get(ValueIndex)) * (EndZ - StartZ);
        return StartZ + RirRoundPixel(product * 0.01);
    }
    return EndZ;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

int TPieSeries::CompareSlice(int A, int B)
{
    const double whole = FAngleSize * RirPiStep;
    const double quarter = whole / 4;
    // Each slice's mid angle plus rotation is wrapped once and folded around a quarter of the
    // sweep: below the quarter, the key is the distance up to it; above it, the distance past it,
    // mirrored once it passes Pi. Smaller keys sort first and are drawn first.
    const auto key = [&](int position) {
        const int index = SortedSlices[static_cast<std::size_t>(position)];
        double k = Angles[static_cast<std::size_t>(index)].MidAngle + RotationRadians;
        if (k > whole)
            k -= whole;
        if (k > quarter) {
            k -= quarter;
            if (k > Pi)
                k = whole - k;
        } else {
            k = quarter - k;
        }
        return k;
    };
    const double a = key(A);
    const double b = key(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TPieSeries::SwapSlice(int A, int B)
{
    // The sort moves slice indices in SortedSlices; the points and Angles stay in place.
    std::swap(SortedSlices[static_cast<std::size_t>(A)], SortedSlices[static_cast<std::size_t>(B)]);
}

void TPieSeries::DrawAllValues()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // The biggest slice's explode is refreshed first, so the offsets below use it.
    if (FExplodeBiggest > 0)
        CalcExplodeBiggest();

    int mostExploded = -1;
    if (FirstVisibleIndex >= 0) {
        const int last = std::min(LastVisibleIndex, Count() - 1);
        // Looks for the visible slice with the largest explode; of equal values the first one
        // wins.
        for (int i = FirstVisibleIndex; i <= last; ++i) {
            const int explode = FExplodedSlices->Get(i);
            if (explode > 0 && (mostExploded < 0 || explode > FExplodedSlices->Get(mostExploded)))
                mostExploded = i;
        }
    }
    CalcAngles();
    // Sides are drawn whenever any visible slice is exploded or any height entry exists.
    DrawSliceSides = mostExploded >= 0 || FSliceHeights->Count() > 0;
    if (mostExploded >= 0) {
        // The most exploded slice stays inside the pie's cell.
        int dx;
        int dy;
        CalcExplodedOffset(mostExploded, dx, dy);
        // The bounds shrink by half the offset on each side: an offset of 20 by 8 pulls the left
        // and right edges in by 10 each and the top and bottom by 4 each. The radius is then
        // worked out again.
        InflateRect(CircleBounds, -(std::abs(dx) / 2), -(std::abs(dy) / 2));
        AdjustCircleRect();
        CalcRadius();
    }
    // Starts the edge chain at angle 0; the 2-D path in DrawPie overwrites it for each slice.
    PreviousEdge = AngleToPos(0, RadiusX, RadiusY);
    FShadow->DrawEllipse(canvas, CircleBounds, EndZ - 10);

    // Sorting is needed only in 3-D with sides or a donut, and only on canvases without full
    // rotation. Other cases draw in point order through the base class.
    if (chart->View3D() && (DrawSliceSides || FDonutPercent > 0) && !canvas->GetSupportsFullRotation()) {
        // Back to front, so that the slices at the front cover those behind them.
        SortedSlices.clear();
        const int last = std::min(LastVisibleIndex, Count() - 1);
        // A first index of -1 leaves the list empty, so no slice is drawn.
        for (int i = FirstVisibleIndex; i >= 0 && i <= last; ++i)
            SortedSlices.push_back(i);
        RirSort(
            0, static_cast<int>(SortedSlices.size()) - 1, [this](int a, int b) { return CompareSlice(a, b); },
            [this](int a, int b) { SwapSlice(a, b); });
        for (int index : SortedSlices) {
            // The cut faces at both ends of a partial donut.
            const bool sides = DrawSliceSides;
            if (FDonutPercent > 0 && FAngleSize != 360 && !DrawSliceSides
                && (index == FirstVisibleIndex || index == last))
                DrawSliceSides = true;
            DrawValue(index);
            // The flag is restored after each slice, so only the first and last slices get forced
            // sides.
            DrawSliceSides = sides;
        }
    } else {
        TCircledSeries::DrawAllValues();
    }

    // The other slice's legend is drawn last, over the pie, and only when it exists and is
    // visible.
    TChartLegend* legend = FOtherSlice->Legend();
    if (legend && legend->Visible()) {
        TDrawingLegendScope scope(this, legend);
        legend->DrawLegend();
    }
}

TBrushStyle TPieSeries::SliceBrushStyle(int ValueIndex)
{
    static const TBrushStyle patterns[]
        = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    TCustomAxisPanel* chart = ParentChart();
    if (FUsePatterns || (chart && chart->GetMonochrome()))
        return patterns[((ValueIndex % 6) + 6) % 6];
    return bsSolid;
}

void TPieSeries::PreparePiePen(int ValueIndex)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    // With DarkPen above 0, the pen colour is taken from the slice's own colour through ApplyDark
    // instead of the pen's set colour.
    if (FDarkPen > 0) {
        const auto amount = static_cast<std::uint8_t>(255 - FDarkPen);
        canvas->AssignVisiblePenColor(Pen(), ApplyDark(GetValueColor(ValueIndex), amount));
    } else {
        canvas->AssignVisiblePen(Pen());
    }
}

void TPieSeries::DrawValue(int ValueIndex)
{
    // Circles of 4 pixels or less and grouped points are skipped; grouped points are shown only as
    // the summed slice.
    if (CircleSizeX <= 4 || CircleSizeY <= 4 || BelongsToOtherSlice(ValueIndex))
        return;
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    Brush()->SetStyle(SliceBrushStyle(ValueIndex));
    const TColor color = chart->GetMonochrome() ? clBlack : GetValueColor(ValueIndex);
    // A slice coloured clNone is drawn with a clear brush, so only its outline shows.
    if (color == clNone) {
        canvas->Brush->SetStyle(bsClear);
    } else {
        chart->SetBrushCanvas(color, Brush(), CalcCircleBackColor());
        if (CircleGradient()->Visible())
            CircleGradient()->SetEndColor(color);
    }
    PreparePiePen(ValueIndex);
    DrawPie(ValueIndex);
}

void TPieSeries::DrawPie(int ValueIndex)
{
    if (ValueIndex < 0 || ValueIndex >= static_cast<int>(Angles.size()))
        return;
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    int dx;
    int dy;
    CalcExplodedOffset(ValueIndex, dx, dy);
    const TPieAngle& a = Angles[static_cast<std::size_t>(ValueIndex)];
    if (chart->View3D()) {
        // In 3-D, the depth of each slice comes from its height entry. The gradient is passed only
        // when it is visible.
        canvas->Pie3D(CentreX + dx, CentreY - dy, RadiusX, RadiusY, StartZ, SliceEndZ(ValueIndex),
            a.StartAngle + RotationRadians, a.EndAngle + RotationRadians, FDark3D, DrawSliceSides,
            FDonutPercent, CircleGradient()->Visible() ? CircleGradient() : nullptr);
    } else if (FDonutPercent > 0) {
        canvas->Donut(CentreX + dx, CentreY - dy, RadiusX, RadiusY, a.StartAngle + RotationRadians,
            a.EndAngle + RotationRadians, FDonutPercent);
    } else {
        // Each slice starts at its own start angle, so that the slices meet whichever way round
        // the points are drawn (the same pixels as chaining from the previous slice's end).
        PreviousEdge = AngleToPos(a.StartAngle, RadiusX, RadiusY);
        CurrentEdge = AngleToPos(a.EndAngle, RadiusX, RadiusY);
        // A slice whose ends meet on one pixel is drawn only when it is the whole circle.
        if (CurrentEdge != PreviousEdge || Count() == 1 || a.EndAngle - a.StartAngle > 1) {
            const TRect& b = CircleBounds;
            canvas->Pie(b.Left + dx, b.Top - dy, b.Right + dx, b.Bottom - dy, PreviousEdge.X + dx,
                PreviousEdge.Y - dy, CurrentEdge.X + dx, CurrentEdge.Y - dy);
        }
        // The end is kept as the next slice's start when slices are chained.
        PreviousEdge = CurrentEdge;
    }
}

// ---------------------------------------------------------------------------------------------------
// Marks, legend symbol, hit test

void TPieSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // Grouped points and points without an angle get no mark.
    if (BelongsToOtherSlice(ValueIndex) || ValueIndex < 0 || ValueIndex >= static_cast<int>(Angles.size()))
        return;
    int rx;
    int ry;
    CalcExplodedRadius(ValueIndex, rx, ry);
    double angle = Angles[static_cast<std::size_t>(ValueIndex)].MidAngle;
    TSeriesMarks* marks = Marks();
    marks->MarksZ = SliceEndZ(ValueIndex);
    if (ParentChart()->Canvas->GetSupportsFullRotation()) {
        // On canvases with full rotation, the mark angle is turned and marks sit at the front face
        // (StartZ) instead of the slice's top.
        angle += 3 * Pi / 2;
        marks->MarksZ = StartZ;
    }
    APosition->KeepArrowStart = true;
    TMarksCallout* callout = marks->GetCallout();
    const int distance = callout->Distance();
    // The arrow starts Distance beyond the exploded radius and ends Length further out. With rx
    // 100, Distance 5 and Length 8, it runs from 105 to 113.
    const int d = callout->Length() + distance;
    APosition->ArrowTip = AngleToPos(angle, rx + d, ry + d);
    APosition->ArrowStart = AngleToPos(angle, rx + distance, ry + distance);
    const TPoint& tip = APosition->ArrowTip;
    // The label box sits on the far side of the tip from the centre: to the right of a tip right
    // of the centre, otherwise ending at the tip.
    APosition->BoxTopLeft.X = tip.X > CentreX ? tip.X : tip.X - APosition->BoxWidth;
    APosition->BoxTopLeft.Y = tip.Y > CentreY ? tip.Y : tip.Y - APosition->BoxHeight;
    if (FAutoMarkPosition)
        marks->AntiOverlap(FirstVisibleIndex, ValueIndex, APosition);
    TCircledSeries::DrawMark(ValueIndex, St, APosition);
}

void TPieSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    TCustomAxisPanel* chart = ParentChart();
    const TColor color = chart && chart->GetMonochrome() ? clBlack : GetValueColor(ValueIndex);
    // With a visible gradient and a slice colour other than clNone, the swatch is a gradient
    // ending in the slice colour, outlined with the pie pen. Otherwise the base class draws it.
    if (chart && CircleGradient()->Visible() && color != clNone) {
        TCanvas3D* canvas = chart->Canvas;
        CircleGradient()->SetEndColor(color);
        CircleGradient()->Draw(canvas, Rect, 0);
        PreparePiePen(ValueIndex);
        canvas->Brush->SetStyle(bsClear);
        canvas->Rectangle(Rect);
        return;
    }
    TCircledSeries::DrawLegendShape(ValueIndex, Rect);
}

int TPieSeries::Clicked(int X, int Y)
{
    // The base class's hit test runs first; the pie's shape is checked only when that finds
    // nothing.
    const int result = TCircledSeries::Clicked(X, Y);
    return result != -1 ? result : CalcClickedPie(X, Y);
}

int TPieSeries::CalcClickedPie(int X, int Y)
{
    if (Angles.empty())
        return -1;
    // The click is first mapped back to 2-D with the chart's depth offset, so the angle and
    // distance are measured in the plane of the pie.
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Canvas->Calculate2DPosition(X, Y, chart->DepthOffsetX);
    const double angle = PointToAngle(X, Y);
    const double distance = RirDistance(X - CentreX, Y - CentreY);
    const int n = std::min(Count(), static_cast<int>(Angles.size()));
    // The first slice in point order whose angle range holds the click wins, if the click is
    // within RirDistance of the radii widened by that slice's explode offset. Grouped points span
    // zero angle and are rarely matched.
    for (int i = 0; i < n; ++i) {
        const TPieAngle& a = Angles[static_cast<std::size_t>(i)];
        if (angle < a.StartAngle || angle > a.EndAngle)
            continue;
        int dx;
        int dy;
        CalcExplodedOffset(i, dx, dy);
        if (RirDistance(std::abs(dx) + RadiusX, std::abs(dy) + RadiusY) >= distance)
            return i;
    }
    return -1;
}
