#include "chart/series/Series.h"

#include "chart/series/Series/FastLinePolyline.h"

#include <vector>

namespace {

// Draws straight onto the chart's canvas: what DrawValue does for a single point.
struct TCanvasTarget {
    TFastLineSeries& Series;
    TCanvas3D* Canvas;
    bool Is3D;

    void MoveTo(int X, int Y) { Series.DoMove(X, Y); }
    void LineTo(int X, int Y)
    {
        if (Is3D)
            Canvas->LineTo3D(X, Y, Series.MiddleZ);
        else
            Canvas->LineTo(X, Y);
    }
};

// Collects the screen points of a whole drawing and hands every connected run of lines to the canvas
// as one polyline, as the device context does with a chain of line calls.
class TLineBatch {
public:
    explicit TLineBatch(TRirCanvas* Canvas)
        : canvas_(Canvas)
    {
    }

    // Starts a new run unless the pen is already there (the device context goes on with its chain
    // then too).
    void MoveTo(TPoint P)
    {
        if (!points_.empty() && P == points_.back())
            return;
        Finish();
        points_.push_back(P);
    }
    void LineTo(TPoint P) { points_.push_back(P); }

    // Draws the run in progress; the pen stays at its end.
    void Finish()
    {
        if (points_.size() >= 2)
            canvas_->Polyline(points_.data(), static_cast<int>(points_.size()) - 1);
        if (!points_.empty())
            end_ = points_.back();
        points_.clear();
    }
    TPoint End() const { return end_; }

private:
    TRirCanvas* canvas_;
    std::vector<TPoint> points_;
    TPoint end_;
};

// Projects the series' pixels to the screen and batches them.
struct TBatchTarget {
    TLineBatch& Batch;
    TCanvas3D* Canvas;
    bool Is3D;
    int Z;

    TPoint Screen(int X, int Y) const { return Is3D ? Canvas->Calculate3DPosition(X, Y, Z) : TPoint(X, Y); }
    void MoveTo(int X, int Y) { Batch.MoveTo(Screen(X, Y)); }
    void LineTo(int X, int Y) { Batch.LineTo(Screen(X, Y)); }
};

} // namespace

void TFastLineSeries::CalcPosition(int ValueIndex, int& X, int& Y)
{
    X = GetHorizAxis()->CalcXPosValue(XValues()->GetValue(ValueIndex));
    Y = GetVertAxis()->CalcYPosValue(YValues()->GetValue(ValueIndex));
}

void TFastLineSeries::PrepareCanvas()
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    canvas->AssignVisiblePen(LinePen());
    canvas->Brush->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
}

void TFastLineSeries::DoMove(int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart->View3D())
        chart->Canvas->MoveTo3D(X, Y, MiddleZ);
    else
        chart->Canvas->MoveTo(X, Y);
}

template <class Target> void TFastLineSeries::DrawPointTo(int ValueIndex, Target& Out)
{
    int x = 0;
    int y = 0;
    CalcPosition(ValueIndex, x, y);
    // A point on the pixel drawn last (or, drawing only one point per column, in its column) adds
    // nothing and leaves the last drawn position alone.
    if (x == LastDrawnX && (!FDrawAllPoints || y == LastDrawnY))
        return;
    if (!FIgnoreNulls && GetValueColor(ValueIndex) == clNone) {
        // The line breaks here and resumes from the null point's own position.
        Out.MoveTo(x, y);
    } else {
        if (FStairs) {
            if (FInvertedStairs)
                Out.LineTo(LastDrawnX, y);
            else
                Out.LineTo(x, LastDrawnY);
        }
        Out.LineTo(x, y);
    }
    LastDrawnX = x;
    LastDrawnY = y;
}

void TFastLineSeries::DrawValue(int ValueIndex)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TCanvasTarget target {*this, chart->Canvas, chart->View3D()};
    DrawPointTo(ValueIndex, target);
}

namespace {

// The whole line as one reduced polyline, when the series, the view and the canvas allow it.
bool DrawReduced(TFastLineSeries& Series, TCanvas3D* Canvas, int First)
{
    TCustomAxisPanel* chart = Series.ParentChart();
    // Nulls need each point's colour, which only the point-by-point drawing looks at; stairs add
    // points between the series' own, and the 3-D view projects them.
    TSize surface;
    if (chart->View3D() || Series.Stairs() || (!Series.IgnoreNulls() && Series.MayHaveNullPoints())
        || !Canvas->MayThinLines(surface))
        return false;
    const fastline::TLineData data {
        Series.XValues(), Series.YValues(), Series.GetHorizAxis(), Series.GetVertAxis()};
    if (!fastline::LinearAxes(data))
        return false;
    std::vector<TPoint> points;
    points.reserve(4096);
    if (!fastline::AppendReducedLine(
            data, First, Series.LastVisibleIndex, Series.DrawAllPoints(), surface, points))
        return false;
    if (points.size() >= 2)
        Canvas->Polyline(points.data(), static_cast<int>(points.size()) - 1);
    const TPoint end = points.back();
    Series.LastDrawnX = end.X;
    Series.LastDrawnY = end.Y;
    Canvas->MoveTo(end.X, end.Y);
    return true;
}

} // namespace

void TFastLineSeries::DrawAllValues()
{
    TCustomAxisPanel* chart = ParentChart();
    const int first = FirstVisibleIndex;
    if (!chart || first < 0 || LastVisibleIndex < first)
        return;
    PrepareCanvas();
    TCanvas3D* canvas = chart->Canvas;
    // The line enters from the point left of the visible range.
    const int start = first > 0 ? first - 1 : first;
    if (DrawReduced(*this, canvas, start))
        return;

    TLineBatch batch(canvas);
    TBatchTarget target {batch, canvas, chart->View3D(), MiddleZ};
    CalcPosition(start, LastDrawnX, LastDrawnY);
    target.MoveTo(LastDrawnX, LastDrawnY);
    if (first > 0)
        DrawPointTo(first, target);
    for (int i = first + 1; i <= LastVisibleIndex; ++i)
        DrawPointTo(i, target);
    batch.Finish();
    // The pen stays where the line ended, as after drawing it line by line.
    const TPoint end = batch.End();
    canvas->MoveTo(end.X, end.Y);
}
