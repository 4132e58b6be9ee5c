// The drawing of a chart, in its fixed order of stages.

#include "chart/engine/RirEngine.h"

#include "chart/engine/RestoreBool.h"

#include <algorithm>
#include <vector>

// A clip region of the chart's canvas, released when the scope ends.
class TCustomAxisPanel::TClipScope {
public:
    // Holds the chart by reference, so the scope must not outlive it; nothing is clipped until
    // Create.
    explicit TClipScope(TCustomAxisPanel& Chart)
        : chart_(Chart)
    {
    }
    // Releasing on destruction undoes the clip even when drawing throws.
    ~TClipScope() { Release(); }
    // Copying is barred, since each copy would unclip the same region.
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

    // Only when the panel allows clipping; once.
    void Create()
    {
        if (created_ || !chart_.CanClip())
            return;
        // The clip is the chart rectangle made one pixel taller and pushed back in depth by
        // DepthOffsetX.
        TRect r = chart_.ChartRect;
        ++r.Bottom;
        chart_.Canvas->ClipCube(r, 0, chart_.DepthOffsetX);
        created_ = true;
    }
    void Release()
    {
        // The flag is cleared first, so a second call or the destructor does not unclip again.
        if (created_) {
            created_ = false;
            chart_.Canvas->UnClipRectangle();
        }
    }

private:
    TCustomAxisPanel& chart_;
    bool created_ = false;
};

// Stages run in a fixed order. First come the rotation, the panel and the before-draw events. Then
// the Z orders, walls, axes and series margins are worked out and the projection is set. After
// that the walls, the axes (behind or in front of the series) and the series are drawn, then
// titles and legend again, the zoom rectangle and the after-draw events.
void TCustomAxisPanel::InternalDraw(const TRect& UserRect)
{
    // Nothing that the drawing changes may invalidate the chart again; the switch comes back
    // also when a stage raises, or the chart would never repaint after it.
    TRestoreBool noRepaint(AutoRepaint, false);
    // A new number for this drawing (never 0), the outer one back afterwards: a drawing made
    // within another (a tool's picture of the chart) keeps nothing of the outer one's.
    struct DrawingNumberScope {
        unsigned& Number;
        unsigned Outer;
        ~DrawingNumberScope() { Number = Outer; }
    } drawingNumber {FDrawingNumber, FDrawingNumber};
    // When the counter wraps from the largest unsigned value to 0, it steps once more, to 1.
    if (++FDrawingsMade == 0)
        ++FDrawingsMade;
    FDrawingNumber = FDrawingsMade;

    CalcInvertedRotation();
    const bool fullRotation = Canvas->GetSupportsFullRotation();
    // A canvas without full rotation paints the panel and places titles and legend before the axes
    // are sized, so their room is taken from ChartRect first. With full rotation this waits until
    // after the projection.
    if (!fullRotation)
        PanelPaint(UserRect);
    BroadcastToolEvent(cteBeforeDraw);
    DoOnBeforeDrawChart();
    for (int t = 0; t < SeriesCount(); ++t)
        if (GetSeries(t)->Active())
            GetSeries(t)->DoBeforeDrawChart();
    if (!fullRotation)
        DrawTitlesAndLegend(true);

    CalcZOrders();
    CalcWallsRect();
    // Kept so that the full-rotation path can lay out titles against the rectangle as it was
    // before the axes shrank it.
    const TRect beforeAxes = ChartRect;
    CalcAxesAndChartRect();
    for (int t = 0; t < SeriesCount(); ++t)
        if (GetSeries(t)->Active())
            GetSeries(t)->CalcDepthPositions();
    // Margins use the depth positions and the final ChartRect from the steps above.
    for (int t = 0; t < FAxes->Count(); ++t)
        CalcSeriesMargins(FAxes->Get(t));

    // The projection is set before anything is drawn in 3D, the walls included.
    Canvas->Projection(DepthOffsetX, DrawBounds, ChartRect);
    if (fullRotation) {
        // Titles and legend take their room from the rectangle as it was before the axes.
        const TRect afterAxes = ChartRect;
        ChartRect = beforeAxes;
        PanelPaint(UserRect);
        DrawTitlesAndLegend(true);
        ChartRect = afterAxes;
    }

    DrawWalls();
    // FAxisBehind chooses whether the axes go under the series or over them; cteBeforeDrawAxes
    // comes just before the axes either way.
    if (FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAllAxes();
    }
    BroadcastToolEvent(cteBeforeDrawSeries);
    DoOnBeforeDrawSeries();
    DrawAllSeries();
    BroadcastToolEvent(cteAfterDrawSeries);
    if (!FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAllAxes();
    }
    DrawTitlesAndLegend(false);
    // Zoom() may be null, so it is tested before Active.
    if (Zoom() && Zoom()->Active)
        DrawZoomRectangle();
    BroadcastToolEvent(cteAfterDraw);
    Canvas->ResetState();
    DoOnAfterDraw();
}

void TCustomAxisPanel::CalcInvertedRotation()
{
    TView3DOptions* options = View3DOptions();
    // With 3D off or no options there is never inversion. Orthogonal views invert when OrthoAngle
    // is above 90, others when Rotation is below 180: Rotation 170 inverts, 200 does not.
    if (!View3D() || !options) {
        InvertedRotation = false;
        return;
    }
    InvertedRotation = options->Orthogonal() ? options->OrthoAngle() > 90 : options->Rotation() < 180;
}

void TCustomAxisPanel::CalcSize3DWalls()
{
    if (!View3D()) {
        SeriesDepthX = SeriesDepthY = 0;
        DepthOffsetX = DepthOffsetY = 0;
        return;
    }
    TView3DOptions* options = View3DOptions();
    // Example: F3DPercent 15 on a chart rectangle 400 wide in an orthogonal view gives 0.015 * 400
    // = 6 px for SeriesDepthX. A ratio of 1 keeps SeriesDepthY at 6, and with Z ordering on and
    // HighestZOrder 2, three slots make both offsets 18. A non-orthogonal view doubles the
    // percent, giving 12 px here.
    double percent = F3DPercent * 0.001;
    if (options && !options->Orthogonal())
        percent *= 2;
    SeriesDepthX = RirRoundPixel(ChartRectWidth * percent);
    const double ratio = options ? options->CalcOrthoRatio() : 1.0;
    // A ratio above 1 shrinks the X depth, so SeriesDepthY (X times the ratio) comes back to about
    // the unscaled depth.
    if (ratio > 1)
        SeriesDepthX = RirRoundPixel(SeriesDepthX / ratio);
    SeriesDepthY = RirRoundPixel(SeriesDepthX * ratio);
    // With Z ordering off, every series shares one slot.
    const int slots = ZOrderEnabled ? std::max(1, HighestZOrder + 1) : 1;
    DepthOffsetY = SeriesDepthY * slots;
    DepthOffsetX = SeriesDepthX * slots;
}

void TCustomAxisPanel::CalcZOrders()
{
    // Without Z ordering, all series share order 0.
    HighestZOrder = 0;
    const bool zOrdering = ZOrderEnabled && View3D();
    if (zOrdering) {
        // Starts at -1 before each active series computes its own Z order.
        HighestZOrder = -1;
        for (int t = 0; t < SeriesCount(); ++t)
            if (GetSeries(t)->Active())
                GetSeries(t)->CalcZOrder();
    }
    // The first series of the list goes to the back, unless the depth axis is inverted.
    if (FDepthAxis->Inverted())
        return;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->Active())
            series->AutoZOrder = zOrdering ? HighestZOrder - series->GetZOrder() : 0;
    }
}

void TCustomAxisPanel::CalcAxesAndChartRect()
{
    // Every axis gets its visibility and range before any axis computes positions.
    for (int t = 0; t < FAxes->Count(); ++t) {
        TChartAxis* axis = FAxes->Get(t);
        axis->IsVisible = CalcIsAxisVisible(axis);
        axis->AdjustMaxMin();
    }
    // The first pass works against the rectangle before shrinking; the pass at the end repeats it
    // for the final rectangle.
    for (int t = 0; t < FAxes->Count(); ++t)
        FAxes->Get(t)->InternalCalcPositions();

    TRect work = ChartRect;
    for (int t = 0; t < FAxes->Count(); ++t) {
        TChartAxis* axis = FAxes->Get(t);
        if (!axis->IsVisible)
            continue;
        // Each visible axis cuts its room from a copy. The cut is kept only if it still overlaps
        // what is left, so an axis that would empty the rectangle leaves it unchanged.
        TRect shrunk = work;
        // The depth-top axis and the custom axes do not move the chart rectangle's edges.
        axis->CalcRect(shrunk, t < 5);
        TRect both;
        if (IntersectRect(both, work, shrunk) && !both.IsEmpty())
            work = both;
    }
    ChartRect = work;
    ReCalcWidthHeight();
    for (int t = 0; t < FAxes->Count(); ++t)
        FAxes->Get(t)->InternalCalcPositions();
}

void TCustomAxisPanel::CalcSeriesMargins(TChartAxis* Axis)
{
    // Collects the largest room any active series on this axis asks for, but only at ends the axis
    // scales automatically; a fixed end gets nothing from the series.
    TRect margins(0, 0, 0, 0);
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (!series->Active() || !series->AssociatedToAxis(Axis))
            continue;
        if (Axis->Horizontal()) {
            int left = 0;
            int right = 0;
            series->CalcHorizMargins(left, right);
            if (Axis->AutomaticMinimum())
                margins.Left = std::max(margins.Left, left);
            if (Axis->AutomaticMaximum())
                margins.Right = std::max(margins.Right, right);
        } else {
            int top = 0;
            int bottom = 0;
            // On a vertical axis the top is the maximum end and the bottom the minimum, so top
            // margins follow AutomaticMaximum.
            series->CalcVerticalMargins(top, bottom);
            if (Axis->AutomaticMaximum())
                margins.Top = std::max(margins.Top, top);
            if (Axis->AutomaticMinimum())
                margins.Bottom = std::max(margins.Bottom, bottom);
        }
    }
    // The offsets sit at the minimum and maximum ends, which an inverted axis swaps on screen.
    const int atMin = Axis->Inverted() ? Axis->MaximumOffset() : Axis->MinimumOffset();
    const int atMax = Axis->Inverted() ? Axis->MinimumOffset() : Axis->MaximumOffset();
    if (Axis->Horizontal()) {
        margins.Left += atMin;
        margins.Right += atMax;
    } else {
        margins.Bottom += atMin;
        margins.Top += atMax;
    }
    Axis->AdjustMaxMinRect(margins);
}

bool TCustomAxisPanel::CalcIsAxisVisible(TChartAxis* Axis)
{
    // Hidden when the panel hides axes or the axis itself is off; a depth axis shows only in 3D.
    if (!FAxisVisible || !Axis->Visible())
        return false;
    if (Axis->IsDepthAxis)
        return View3D();
    // Series are checked in list order. The first active series that uses no axes hides the axis,
    // unless an earlier active series is tied to it. With no active series at all, the axis shows.
    bool anyActive = false;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (!series->Active())
            continue;
        anyActive = true;
        if (!series->UseAxis())
            return false;
        if (series->AssociatedToAxis(Axis))
            return true;
    }
    return !anyActive;
}

bool TCustomAxisPanel::NoActiveSeries(TChartAxis* Axis) const
{
    // Also true when the panel has no series.
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->Active() && series->AssociatedToAxis(Axis))
            return false;
    }
    return true;
}

TChartSeries* TCustomAxisPanel::GetAxisSeries(TChartAxis* Axis) const
{
    // When no active series uses the axis, inactive ones count too, so the first series in the
    // list tied to the axis is returned; null when there is none.
    const bool all = NoActiveSeries(Axis);
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if ((all || series->Active()) && series->AssociatedToAxis(Axis))
            return series;
    }
    return nullptr;
}

TChartSeries* TCustomAxisPanel::GetAxisSeriesMaxPoints(TChartAxis* Axis) const
{
    // Chooses series the same way as GetAxisSeries and keeps the one with the most points; on a
    // tie the earlier one stays.
    const bool all = NoActiveSeries(Axis);
    TChartSeries* result = nullptr;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if ((all || series->Active()) && series->AssociatedToAxis(Axis))
            if (!result || series->Count() > result->Count())
                result = series;
    }
    return result;
}

double TCustomAxisPanel::InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX)
{
    // A depth axis without value labels spans the Z slots: with orders 0 to 2 it runs from -0.5 to
    // 2.5. With value labels it takes the Z extent of the active series, or 0 when none is active.
    if (Axis->IsDepthAxis) {
        if (Axis->CalcLabelStyle() != talValue)
            return IsMin ? -0.5 : HighestZOrder + 0.5;
        bool found = false;
        double result = 0;
        for (int t = 0; t < SeriesCount(); ++t) {
            TChartSeries* series = GetSeries(t);
            if (!series->Active())
                continue;
            const double value = IsMin ? series->MinZValue() : series->MaxZValue();
            result = !found ? value : (IsMin ? std::min(result, value) : std::max(result, value));
            found = true;
        }
        return result;
    }

    if (FMaxPointsPerPage > 0) {
        TChartSeries* axisSeries = GetAxisSeries(Axis);
        // Paging applies to X when the axis's first series has mandatory Y values or when no
        // series is tied, and to Y when that series' Y values are not mandatory.
        const bool paged
            = IsX ? (!axisSeries || axisSeries->YIsMandatory()) : (axisSeries && !axisSeries->YIsMandatory());
        if (paged) {
            TChartSeries* series = GetAxisSeriesMaxPoints(Axis);
            // No series or no points gives 0 for both ends.
            if (!series || series->Count() == 0)
                return 0;
            int first = 0;
            int last = 0;
            series->CalcFirstLastPage(first, last);
            // Never read outside the points, whatever the page range says.
            first = std::clamp(first, 0, series->Count() - 1);
            last = std::clamp(last, first, series->Count() - 1);
            TChartValueList* list = IsX ? series->XValues() : series->YValues();
            const double low = list->GetValue(first);
            if (IsMin)
                return low;
            const double high = list->GetValue(last);
            const int n = last - first + 1;
            // Example: with 10 points per page and a last page of 4 points from 30 to 33, the
            // maximum is 30 + 10 * 3 / 4 = 37.5; if both values are 30 it is 30 + 10 / 4 = 32.5.
            if (!FScaleLastPage && n < FMaxPointsPerPage) {
                // The last, shorter page keeps the scale of a full page.
                if (low == high)
                    return low + static_cast<double>(FMaxPointsPerPage) / n;
                return low + FMaxPointsPerPage * (high - low) / n;
            }
            return high;
        }
    }

    // Hiding every series of an axis keeps its scale: then the inactive ones count.
    const bool all = NoActiveSeries(Axis);
    bool found = false;
    double result = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (!(all || series->Active()) || series->Count() == 0)
            continue;
        // A series counts when it is set to both axes of that direction, or when its own
        // horizontal or vertical axis is this one.
        const bool tied = IsX ? (series->HorizAxis() == aBothHorizAxis || series->GetHorizAxis() == Axis)
                              : (series->VertAxis() == aBothVertAxis || series->GetVertAxis() == Axis);
        if (!tied)
            continue;
        double value;
        if (IsX)
            value = IsMin ? series->MinXValue() : series->MaxXValue();
        else
            value = IsMin ? series->MinYValue() : series->MaxYValue();
        result = !found ? value : (IsMin ? std::min(result, value) : std::max(result, value));
        found = true;
    }
    // 0 when no series counts.
    return result;
}

bool TCustomAxisPanel::DrawBackWallAfter(int Z)
{
    // True when RirCull does not cull the four corners of the chart rectangle projected at depth
    // Z.
    const TFourPoints points = Canvas->FourPointsFromRect(ChartRect, Z);
    return !RirCull(points.data());
}

void TCustomAxisPanel::DrawAllAxes()
{
    if (!FAxisVisible)
        return;
    DoOnBeforeDrawAxes();
    for (int t = 0; t < FAxes->Count(); ++t) {
        TChartAxis* axis = FAxes->Get(t);
        if (!axis->IsVisible)
            continue;
        // With the view turned, the bottom axis lies behind the chart and is drawn with the walls.
        if (axis == FBottomAxis && DrawBackWallAfter(0))
            continue;
        axis->Draw(true);
    }
}

void TCustomAxisPanel::DrawAllSeries()
{
    // Series go in reverse list order when exactly one of these holds: the depth axis is inverted,
    // or the back wall at full depth is drawn after.
    const bool reverse = FDepthAxis->Inverted() != DrawBackWallAfter(DepthOffsetX);
    const int count = SeriesCount();
    for (int k = 0; k < count; ++k) {
        const int index = reverse ? count - 1 - k : k;
        // A series may leave the chart while the others draw.
        if (index >= SeriesCount())
            continue;
        TChartSeries* series = GetSeries(index);
        if (!series->Active())
            continue;
        // In 3D, a series that shares its Z order with others is drawn only through the first of
        // them, which draws the whole group; the others are skipped here.
        if (!View3D() || !series->MoreSameZOrder())
            DrawSingleSeries(series);
        else if (series->FirstInZOrder())
            DrawSeriesGroup(series);
    }
}

void TCustomAxisPanel::DrawSingleSeries(TChartSeries* Series)
{
    Series->CalcFirstLastVisibleIndex();
    // A FirstVisibleIndex of -1 means no point is visible: no events, no values and no marks.
    if (Series->FirstVisibleIndex == -1)
        return;
    Series->DoBeforeDrawValues();
    {
        // The clip ends before the marks, which set their own clip in DrawSeriesMarks.
        TClipScope clip(*this);
        if (Series->UseAxis() && FClipPoints)
            clip.Create();
        Series->DrawAllValues();
    }
    DrawSeriesMarks(Series);
    Series->DoAfterDrawValues();
}

void TCustomAxisPanel::DrawSeriesGroup(TChartSeries* Series)
{
    // Series sharing one Z slot are drawn point by point across the series, so that their
    // points interleave in depth as they would in one series.
    const int zOrder = Series->GetZOrder();
    std::vector<TChartSeries*> group;
    // The group is the starting series plus every later active series in the list with the same Z
    // order; earlier series are not searched.
    for (int t = FSeriesList->IndexOf(Series); t >= 0 && t < SeriesCount(); ++t) {
        TChartSeries* member = GetSeries(t);
        if (member->Active() && member->GetZOrder() == zOrder)
            group.push_back(member);
    }

    TClipScope clip(*this);
    int first = -1;
    int last = -1;
    for (TChartSeries* member : group) {
        member->CalcFirstLastVisibleIndex();
        if (member->FirstVisibleIndex == -1)
            continue;
        // The range walked runs from the largest first visible index to the largest last visible
        // index among members with visible points.
        first = first == -1 ? member->FirstVisibleIndex : std::max(first, member->FirstVisibleIndex);
        last = last == -1 ? member->LastVisibleIndex : std::max(last, member->LastVisibleIndex);
        member->DoBeforeDrawValues();
        // Clipping is asked for by each visible member, but Create clips at most once.
        if (FClipPoints)
            clip.Create();
    }

    if (first != -1) {
        const bool forward = Series->DrawValuesForward();
        for (int step = 0; step <= last - first; ++step) {
            const int v = forward ? first + step : last - step;
            // Past the starting series' own points, members go in list order.
            const bool listOrder = v < Series->Count() ? Series->DrawSeriesForward(v) : true;
            const int n = static_cast<int>(group.size());
            for (int k = 0; k < n; ++k) {
                // DrawSeriesForward decides, for each value index, whether members are drawn in
                // list order or in reverse.
                TChartSeries* member = group[static_cast<std::size_t>(listOrder ? k : n - 1 - k)];
                // At a step v, members with v points or fewer are skipped.
                if (member->Active() && member->GetZOrder() == zOrder && member->Count() > v)
                    member->DrawValue(v);
            }
        }
    }
    // The clip ends before the marks, as in DrawSingleSeries.
    clip.Release();

    for (TChartSeries* member : group) {
        if (member->FirstVisibleIndex == -1)
            continue;
        DrawSeriesMarks(member);
        member->DoAfterDrawValues();
    }
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* Series)
{
    TSeriesMarks* marks = Series->Marks();
    // Nothing is drawn when there are no points, no marks object or the marks are hidden.
    if (Series->Count() == 0 || !marks || !marks->Visible())
        return;
    TClipScope clip(*this);
    if (marks->Clip())
        clip.Create();
    Series->DrawMarks();
}
