// Axis layout and drawing: the room an axis takes beside the chart rectangle, and its title,
// labels, line, ticks, minor ticks and grids, in 2-D and on the 3-D canvas.

#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <cmath>
#include <set>

// ---------------------------------------------------------------------------------------------------
// Layout

int TChartAxis::TakeRoom(TRect& R, int Size) const
{
    // The rectangle shrinks from the side the axis lies on, and the new value of that edge is
    // returned. For example, a bottom axis with R.Bottom 400 and Size 30 leaves R.Bottom at 370
    // and returns 370.
    if (FHorizontal) {
        if (FOtherSide)
            return R.Top += Size;
        return R.Bottom -= Size;
    }
    if (FOtherSide)
        return R.Right -= Size;
    return R.Left += Size;
}

int TChartAxis::Outward(int APos, int Size) const
{
    // Away from the chart: down below it, up above it, left of it, right of it.
    const bool positive = FHorizontal ? !FOtherSide : FOtherSide;
    return positive ? APos + Size : APos - Size;
}

int TChartAxis::SizeTickAxis() const
{
    // The line counts its width plus one pixel, and only when it is visible. The tick band is the
    // longer of the major and minor tick lengths, each counted only when visible; inner ticks take
    // no room. For example, width 1, ticks 4 and minor ticks 2 give 2 + 4 = 6.
    const int line = FAxis->Visible() ? FAxis->Width() + 1 : 0;
    int ticks = FTicks->Visible() ? FTickLength : 0;
    if (FMinorTicks->Visible())
        ticks = std::max(ticks, FMinorTickLength);
    return line + ticks;
}

int TChartAxis::WallSizeOf(TChartAxis* Other) const
{
    // Without a parent chart or another axis there is no wall, so the size is zero.
    return FParentChart && Other ? FParentChart->CalcWallSize(Other) : 0;
}

int TChartAxis::WallSize() const
{
    // This asks for the wall of this axis itself; the cast only drops const to fit WallSizeOf's
    // parameter.
    return WallSizeOf(const_cast<TChartAxis*>(this));
}

void TChartAxis::CalcRect(TRect& R, bool InflateChartRectangle)
{
    // The date-time flag is refreshed before sizing, since the label texts and their widths depend
    // on it.
    IsDateTimeAxis = IsDateTime();
    // When inflating, the bands are taken from R from the outside in: title, then labels, then
    // wall and ticks. Each pixel keeps the edge left after its band was taken. For a bottom axis
    // with R.Bottom 400, a title of 20, labels of 30 and ticks of 6, this gives TitlePixel 380,
    // LabelsPixel 350 and R.Bottom 344.
    if (InflateChartRectangle) {
        // A depth axis takes no room for its title; the title sits on the rectangle's side.
        if (IsDepthAxis)
            TitlePixel = FOtherSide ? R.Right : R.Left;
        else if (FTitle->Visible() && !FTitle->Caption().IsEmpty())
            TitlePixel = TakeRoom(
                R, InternalCalcSize(FTitle->Font(), FTitle->Angle(), FTitleSize, FTitle->Caption()));
        if (Labels())
            LabelsPixel = TakeRoom(R, SizeLabels());
        const int t = WallSize() + SizeTickAxis();
        if (t > 0)
            TakeRoom(R, t);
        // Both pixels pass through ApplyPosition with the rectangle as it stands after every band
        // was taken.
        TitlePixel = ApplyPosition(TitlePixel, R);
        LabelsPixel = ApplyPosition(LabelsPixel, R);
    } else {
        // Without inflating, the axis is placed on the rectangle edge and the pixels run outward
        // from it. A bottom axis at 344 with ticks of 6 and labels of 30 gets labels at 350 and
        // its title at 380.
        AxisPixel = ApplyPosition(GetRectangleEdge(R), R);
        LabelsPixel = Outward(AxisPixel, SizeTickAxis());
        TitlePixel = Outward(LabelsPixel, SizeLabels());
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TChartAxis::Draw(bool CalcPosAxis)
{
    TCanvas3D* canvas = ChartCanvas();
    // Without a canvas nothing is drawn, and a depth axis draws only in 3-D.
    if (!canvas)
        return;
    if (IsDepthAxis && !FParentChart->View3D())
        return;
    IsDateTimeAxis = IsDateTime();
    // CalcPosAxis is false when CustomDrawStartEnd has already set AxisPixel.
    if (CalcPosAxis)
        AxisPixel = ApplyPosition(GetRectangleEdge(FParentChart->ChartRect), FParentChart->ChartRect);

    // The title of a horizontal axis is centred along it at CenterPixel; a depth axis writes its
    // title at DepthAxisPos.
    if (FTitle->Visible() && !FTitle->Caption().IsEmpty()) {
        if (IsDepthAxis)
            DrawTitle(TitlePixel, DepthAxisPos());
        else if (FHorizontal)
            DrawTitle(CenterPixel, TitlePixel);
        else
            DrawTitle(TitlePixel, CenterPixel);
    }

    // DrawLabels refills TickPixels, and the ticks, grids and minor marks below all read it, so
    // the labels must run first.
    TickPixels.clear();
    // The run carries the canvas and the per-drawing label state, such as the count of placed
    // labels and the last label used by the overlap rule.
    LabelRun run;
    run.Canvas = canvas;
    DrawLabels(run);

    // The clear brush and transparent background keep the lines and ticks from painting over the
    // text already drawn.
    canvas->Brush->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    if (FAxis->Visible()) {
        canvas->AssignVisiblePen(FAxis);
        DrawAxisLine();
    }
    if (FTicks->Visible()) {
        canvas->AssignVisiblePen(FTicks);
        DrawTicks(1, FTickLength);
    }
    // The grid draws after the outer ticks and before the inner ticks; DrawGrids picks its own
    // pen.
    if (FGrid->Visible())
        DrawGrids(static_cast<int>(TickPixels.size()));
    if (FTicksInner->Visible()) {
        canvas->AssignVisiblePen(FTicksInner);
        // A negative offset and length draw these ticks on the chart side of the line.
        DrawTicks(-1, -FTickInnerLength);
    }
    if (FMinorTicks->Visible()) {
        canvas->AssignVisiblePen(FMinorTicks);
        // The minor ticks and the minor grid both come from the spacing of TickPixels.
        DrawMinorTicksOrGrid(false);
    }
    if (FMinorGrid->Visible()) {
        canvas->AssignVisiblePen(FMinorGrid);
        DrawMinorTicksOrGrid(true);
    }
}

void TChartAxis::DrawTitle(int X, int Y)
{
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas)
        return;
    canvas->AssignFont(FTitle->Font());
    canvas->SetBackMode(cbmTransparent);
    // A depth-axis title is written in 3-D at half the chart's depth offset, with the depth
    // alignment.
    if (IsDepthAxis) {
        canvas->SetTextAlign(DepthAxisAlign());
        canvas->TextOut3D(X, Y, FParentChart->DepthOffsetX / 2, FTitle->Caption());
        return;
    }
    // Exponent drawing is switched off so that an E in the caption is not split as an exponent;
    // the flag is put back afterwards.
    const bool exponent = FLabelsExponent;
    FLabelsExponent = false;
    DrawAxisLabel(X, Y, FTitle->Angle(), FTitle->Caption(), FTitle);
    FLabelsExponent = exponent;
}

void TChartAxis::DrawAxisLine()
{
    TCanvas3D* canvas = ChartCanvas();
    const int w = WallSize();
    // The depth-axis line runs in z from StartPixel to EndPixel at x AxisPixel. Its y is above the
    // top, or below the bottom plus the bottom wall, and is shifted by DepthPixel.
    if (IsDepthAxis) {
        const TRect& r = FParentChart->ChartRect;
        const int y = FOtherSide ? r.Bottom + WallSizeOf(FParentChart->BottomAxis()) - DepthPixel
                                 : r.Top - DepthPixel;
        canvas->MoveTo3D(AxisPixel, y, StartPixel);
        canvas->LineTo3D(AxisPixel, y, EndPixel);
        return;
    }
    // A bottom line is stretched past both side walls and lowered by its own wall; a top line uses
    // the bare axis pixels.
    if (FHorizontal) {
        if (FOtherSide)
            canvas->HorizLine3D(StartPixel, EndPixel, AxisPixel, DepthPixel);
        else
            canvas->HorizLine3D(StartPixel - WallSizeOf(FParentChart->LeftAxis()),
                EndPixel + WallSizeOf(FParentChart->RightAxis()), AxisPixel + w, DepthPixel);
        return;
    }
    // A vertical line is moved outward by its wall and stretched down past the bottom wall.
    const int x = FOtherSide ? AxisPixel + w : AxisPixel - w;
    canvas->VertLine3D(x, StartPixel, EndPixel + WallSizeOf(FParentChart->BottomAxis()), DepthPixel);
}

// AOffset is the gap from the line and ALength the tick length; a negative length draws inward.
// Only bottom and left ticks use plain 2-D lines outside 3-D; top and right ticks always use the
// 3-D calls.
void TChartAxis::DrawTick(int APos, int AOffset, int ALength, int AWall)
{
    TCanvas3D* canvas = ChartCanvas();
    const bool is3D = FParentChart->View3D();
    if (IsDepthAxis) {
        const int x0 = FOtherSide ? AxisPixel + AOffset : AxisPixel - AOffset;
        const int x1 = FOtherSide ? x0 + ALength : x0 - ALength;
        canvas->HorizLine3D(x0, x1, DepthAxisPos(), APos);
        return;
    }
    if (FHorizontal) {
        if (FOtherSide) {
            const int y0 = AxisPixel - AOffset;
            canvas->VertLine3D(APos, y0, y0 - ALength, DepthPixel);
            return;
        }
        // For example, AxisPixel 344, offset 1, no wall and length 4 draw from 345 to 349.
        const int y0 = AxisPixel + AOffset + AWall;
        if (is3D)
            canvas->VertLine3D(APos, y0, y0 + ALength, DepthPixel);
        else
            canvas->DoVertLine(APos, y0, y0 + ALength);
        return;
    }
    if (FOtherSide) {
        const int x0 = AxisPixel + AOffset + AWall;
        canvas->HorizLine3D(x0, x0 + ALength, APos, DepthPixel);
        return;
    }
    const int x0 = AxisPixel - AOffset - AWall;
    if (is3D)
        canvas->HorizLine3D(x0, x0 - ALength, APos, DepthPixel);
    else
        canvas->DoHorizLine(x0, x0 - ALength, APos);
}

void TChartAxis::DrawTicks(int AOffset, int ALength)
{
    const int w = WallSize();
    // One tick is drawn for each entry of TickPixels, all with the same wall size.
    for (int p : TickPixels)
        DrawTick(p, AOffset, ALength, w);
}

void TChartAxis::DrawGrids(int NumTicks)
{
    // The handler fires before the visibility check, so it runs even when the grid itself is not
    // drawn.
    if (OnDrawGrids)
        OnDrawGrids(this);
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas || !FGrid->Visible())
        return;
    // The count is clamped to the ticks actually collected.
    NumTicks = std::min(NumTicks, static_cast<int>(TickPixels.size()));
    canvas->SetBackMode(cbmTransparent);
    // A grid without a colour of its own draws gray.
    if (FGrid->Color() == clDefault)
        canvas->AssignVisiblePenColor(FGrid, clGray);
    else
        canvas->AssignVisiblePen(FGrid);
    // A centred grid draws between neighbouring ticks, one line fewer than the ticks; ticks at 100
    // and 150 give a line at 125.
    if (FGrid->Centered()) {
        for (int i = 1; i < NumTicks; ++i)
            DrawGridLine(RirRoundPixel((static_cast<double>(TickPixels[i]) + TickPixels[i - 1]) * 0.5));
    } else {
        for (int i = 0; i < NumTicks; ++i)
            DrawGridLine(TickPixels[i]);
    }
}

void TChartAxis::DrawGridLine(int APos)
{
    // Marks exactly on either end are skipped, so no grid line covers the axis ends.
    if (!(StartPixel < APos && APos < EndPixel))
        return;
    TCanvas3D* canvas = ChartCanvas();
    const TRect& r = FParentChart->ChartRect;
    // A depth-axis grid line goes up the left wall and across the floor, both at depth APos.
    if (IsDepthAxis) {
        canvas->VertLine3D(r.Left, r.Top, r.Bottom, APos);
        canvas->HorizLine3D(r.Left, r.Right, r.Bottom, APos);
        return;
    }
    // In 2-D the line starts one pixel inside the rectangle's top or left edge.
    if (!FParentChart->View3D()) {
        if (FHorizontal)
            canvas->DoVertLine(APos, r.Top + 1, r.Bottom);
        else
            canvas->DoHorizLine(r.Left + 1, r.Right, APos);
        return;
    }
    // In 3-D with the axes in front, the grid lies at depth 0.
    if (!FParentChart->AxisBehind()) {
        if (FHorizontal)
            canvas->VertLine3D(APos, r.Top, r.Bottom, 0);
        else
            canvas->HorizLine3D(r.Left, r.Right, APos, 0);
        return;
    }
    // With the axes behind, the grid is drawn on the back wall at full depth, unless skipped. A z
    // line is added along the side from full depth to ZPosition percent of it. For example, depth
    // 40 and ZPosition 50 give z 20; ZPosition 100 gives z equal to depth, so no z line is drawn.
    const int depth = FParentChart->DepthOffsetX;
    if (!SkipBackGrid) {
        if (FHorizontal)
            canvas->VertLine3D(APos, r.Top, r.Bottom, depth);
        else
            canvas->HorizLine3D(r.Left, r.Right, APos, depth);
    }
    if (!SkipDepthGrid) {
        const int z = RirRoundPixel(depth * FGrid->ZPosition() * 0.01);
        if (z != depth) {
            if (FHorizontal)
                canvas->ZLine3D(APos, AxisPixel, depth, z);
            else
                canvas->ZLine3D(AxisPixel, APos, depth, z);
        }
    }
}

void TChartAxis::DrawMinorMark(int APos, bool AsGrid)
{
    if (!(StartPixel < APos && APos < EndPixel))
        return;
    if (AsGrid)
        DrawGridLine(APos);
    else
        DrawTick(APos, 1, FMinorTickLength, WallSize());
}

void TChartAxis::DrawMinorTicksOrGrid(bool AsGrid)
{
    const int c = FMinorTickCount;
    const int n = static_cast<int>(TickPixels.size());
    // No minor marks are drawn for a zero or negative count.
    if (c <= 0)
        return;
    if (!FLogarithmic) {
        if (n < 2)
            return;
        // On a linear axis each interval is cut into c + 1 equal steps. The marks before the first
        // tick and after the last tick both use the first interval's step. For example, ticks 100
        // and 150 with c 4 give s 10: marks at 140, 130, 120 and 110 between them, 90 to 60 before
        // the first and 160 to 190 after the last.
        const double s0 = (static_cast<double>(TickPixels[1]) - TickPixels[0]) / (c + 1);
        for (int k = 1; k <= c; ++k) {
            DrawMinorMark(TickPixels[0] - RirRoundPixel(k * s0), AsGrid);
            DrawMinorMark(TickPixels[n - 1] + RirRoundPixel(k * s0), AsGrid);
        }
        for (int i = 1; i < n; ++i) {
            const double s = (static_cast<double>(TickPixels[i]) - TickPixels[i - 1]) / (c + 1);
            for (int k = 1; k <= c; ++k)
                DrawMinorMark(TickPixels[i] - RirRoundPixel(k * s), AsGrid);
        }
        return;
    }
    // On a logarithmic axis the tick pixels are turned back into values, with one power added
    // below the first and one above the last. Each value v gets c marks spread evenly between v
    // and v × base. For example, base 10, v 10 and c 8 give a step of 10 and marks at 20 to 90.
    // Only marks inside the scale are drawn.
    if (n < 1)
        return;
    const double base = FLogarithmicBase;
    std::vector<double> starts;
    starts.push_back(CalcPosPoint(TickPixels[0]) / base);
    for (int p : TickPixels)
        starts.push_back(CalcPosPoint(p));
    starts.push_back(CalcPosPoint(TickPixels[n - 1]) * base);
    std::set<double> seen;
    for (double v : starts) {
        // Each start value is spread at most once, even when two ticks give the same value.
        if (!seen.insert(v).second)
            continue;
        const double step = (v * base - v) / (c + 1);
        for (int k = 1; k <= c; ++k) {
            const double value = v + k * step;
            if (value >= ScaleMinimum && value <= ScaleMaximum)
                DrawMinorMark(CalcPosValue(value), AsGrid);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing at positions given by the caller

void TChartAxis::CustomDraw(int APosLabels, int APosTitle, int APosAxis, bool GridVisible)
{
    // Positions are computed first, so the draw uses the axis' own current StartPixel and
    // EndPixel.
    InternalCalcPositions();
    CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, StartPixel, EndPixel);
}

void TChartAxis::CustomDrawStartEnd(
    int APosLabels, int APosTitle, int APosAxis, bool GridVisible, int AStartPos, int AEndPos)
{
    LabelsPixel = APosLabels;
    TitlePixel = APosTitle;
    AxisPixel = APosAxis;
    StartPixel = AStartPos;
    EndPixel = AEndPos;
    // RecalcSizeCenter derives the size and centre from the pixels just set, and the title drawing
    // in Draw uses CenterPixel. The pixel fields keep these values after the call.
    RecalcSizeCenter();
    const bool oldVisible = FGrid->Visible();
    // The change handler is detached while grid visibility is switched, so the temporary toggle
    // raises no change notification; both are restored after Draw.
    const TNotifyEvent oldChange = FGrid->OnChange;
    FGrid->OnChange = nullptr;
    FGrid->SetVisible(GridVisible);
    Draw(false);
    FGrid->SetVisible(oldVisible);
    FGrid->OnChange = oldChange;
}

void TChartAxis::CustomDrawMinMax(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
    double AMinimum, double AMaximum, double AIncrement)
{
    CustomDrawMinMaxStartEnd(
        APosLabels, APosTitle, APosAxis, GridVisible, AMinimum, AMaximum, AIncrement, StartPixel, EndPixel);
}

void TChartAxis::CustomDrawMinMaxStartEnd(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
    double AMinimum, double AMaximum, double AIncrement, int AStartPos, int AEndPos)
{
    const double oldMin = FMinimum;
    const double oldMax = FMaximum;
    const double oldIncrement = FDesiredIncrement;
    const bool oldAutomatic = FAutomatic;
    // A manual range with the given ends and increment is imposed before the labels are computed,
    // and InternalCalcRange refreshes the derived values from it.
    FAutomatic = false;
    FMinimum = AMinimum;
    FMaximum = AMaximum;
    FDesiredIncrement = AIncrement;
    ScaleMinimum = AMinimum;
    ScaleMaximum = AMaximum;
    InternalCalcRange();
    // The saved settings come back even when a label handler raises.
    struct Restore {
        TChartAxis* Axis;
        double Min, Max, Increment;
        bool Automatic;
        ~Restore()
        {
            Axis->FMinimum = Min;
            Axis->FMaximum = Max;
            Axis->FDesiredIncrement = Increment;
            Axis->FAutomatic = Automatic;
            Axis->InternalCalcRange();
        }
    } restore {this, oldMin, oldMax, oldIncrement, oldAutomatic};
    // When this returns, restore's destructor puts the old range settings back and recalculates
    // the range.
    CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AStartPos, AEndPos);
}
