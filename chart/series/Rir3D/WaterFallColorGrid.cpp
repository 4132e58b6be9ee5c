/*
 * A waterfall variant of the surface series, a colour-grid series that paints grid data as an
 * image, and B-spline smoothing of a point list. The waterfall series forces its WaterFall flag on
 * and links the gallery's 3-D switch to the chart view. The colour grid builds a bitmap with one
 * pixel per visible cell, stretches it over CellsRect at the middle depth, and then draws grid
 * lines and a frame on top of it; it can also load a bitmap as one point per pixel. Cell extents
 * come from CalcMinValue and CalcMaxValue, which depend on CenteredPoints and IrregularGrid and
 * are shared by the extents, drawing and hit testing. TSmoothPoints samples a spline through a
 * polyline at a density set by its factor.
 */
#include "chart/series/Rir3D.h"

#include "chart/engine/RirProCo.h"
#include "chart/series/RirBSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------
// TWaterFallSeries

KELVANOR_PUBLISHED(TWaterFallSeries)
{
    using S = TWaterFallSeries;
    p.Property("WaterFall", &S::WaterFall, &S::SetWaterFall).Default(true);
    p.Property("WaterLines", &S::WaterLines, &S::SetWaterLines);
}

TWaterFallSeries::TWaterFallSeries(TComponent* AOwner)
    : TSurfaceSeries(AOwner)
{
    FWaterFall = true;
}

void TWaterFallSeries::Assign(TPersistent* Source)
{
    TSurfaceSeries::Assign(Source);
    // Whatever the source, the copy ends with WaterFall switched on.
    FWaterFall = true;
}

void TWaterFallSeries::GalleryChanged3D(bool Is3D)
{
    TSurfaceSeries::GalleryChanged3D(Is3D);
    // Turning the gallery's 3-D mode on or off also switches the chart's own 3-D view.
    if (TCustomAxisPanel* chart = ParentChart())
        chart->SetView3D(Is3D);
}

void TWaterFallSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TSurfaceSeries::CreateSubGallery(AddSubChart);
    if (AddSubChart)
        AddSubChart(RirMsg_NoLines);
}

void TWaterFallSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    // Index 6 is the entry that hides the water lines; any surface series accepts it, and the base
    // is not consulted.
    if (Index == 6) {
        if (auto* s = dynamic_cast<TSurfaceSeries*>(ASeries))
            s->WaterLines()->SetVisible(false);
        return;
    }
    TSurfaceSeries::SetSubGallery(ASeries, Index);
}

// ---------------------------------------------------------------------------------------------------
// TColorGridSeries

KELVANOR_PUBLISHED(TColorGridSeries)
{
    using S = TColorGridSeries;
    p.Property("CenteredPoints", &S::CenteredPoints, &S::SetCenteredPoints).Default(false);
    p.Property("Frame", &S::Frame, &S::SetFrame);
    p.Property("SmoothBitmap", &S::SmoothBitmap, &S::SetSmoothBitmap).Default(false);
    p.Property("XGridEvery", &S::XGridEvery, &S::SetXGridEvery).Default(1);
    p.Property("ZGridEvery", &S::ZGridEvery, &S::SetZGridEvery).Default(1);
}

TColorGridSeries::TColorGridSeries(TComponent* AOwner)
    : TCustom3DGridSeries(AOwner)
    , FBitmap(std::make_unique<TBitmap>())
{
    // A 24-bit format gives 3 bytes per pixel in each scan line; white is the key colour used for
    // transparency.
    FBitmap->SetPixelFormat(pf24bit);
    FBitmap->SetTransparentColor(clWhite);
    Marks()->SetArrowLength(0);
    // Changes to the frame pen repaint through CanvasChanged, as the other pens do.
    FFrame = new TChartHiddenPen([this](TObject* Sender) { CanvasChanged(Sender); });
    FXGridEvery = 1;
    FZGridEvery = 1;
}

TColorGridSeries::~TColorGridSeries()
{
    delete FFrame;
}

void TColorGridSeries::Assign(TPersistent* Source)
{
    // Only another colour grid supplies CenteredPoints, SmoothBitmap and the frame; everything
    // else comes from the base Assign.
    if (auto* s = dynamic_cast<TColorGridSeries*>(Source)) {
        FCenteredPoints = s->FCenteredPoints;
        FSmoothBitmap = s->FSmoothBitmap;
        FFrame->Assign(s->FFrame);
    }
    TCustom3DGridSeries::Assign(Source);
}

double TColorGridSeries::CalcMinValue(double V) const
{
    // With centred points a node is the middle of its cell, so the cell starts half a unit lower.
    return FCenteredPoints ? V - 0.5 : V;
}

double TColorGridSeries::CalcMaxValue(double V) const
{
    // Centred cells end half a unit above the node. Otherwise the node is the cell's lower edge: a
    // regular cell is one unit wide, while on an irregular grid the last node value is itself the
    // outer edge. Example: regular X from 1 to 8 gives 1 to 9, or 0.5 to 8.5 when centred.
    if (FCenteredPoints)
        return V + 0.5;
    return FIrregularGrid ? V : V + 1;
}

double TColorGridSeries::MinXValue()
{
    return CalcMinValue(XValues()->GetMinValue());
}

double TColorGridSeries::MaxXValue()
{
    return CalcMaxValue(XValues()->GetMaxValue());
}

double TColorGridSeries::MinZValue()
{
    return CalcMinValue(FZValues->GetMinValue());
}

double TColorGridSeries::MaxZValue()
{
    return CalcMaxValue(FZValues->GetMaxValue());
}

double TColorGridSeries::MinYValue()
{
    // The grid is drawn as a flat map with Z on the vertical axis, so the Y extents repeat the Z
    // extents.
    return MinZValue();
}

double TColorGridSeries::MaxYValue()
{
    return MaxZValue();
}

void TColorGridSeries::SetBitmap(TBitmap* Value)
{
    // The picture is forced to 24 bits so that the byte arithmetic below holds. All existing
    // points are then replaced by one point per pixel: X = column + 1, Z = row + 1, and the colour
    // used both as the Y value and as the point colour. Example: a 2×3 bitmap gives 6 points on a
    // 2 by 3 grid.
    FBitmap->Assign(Value);
    FBitmap->SetPixelFormat(pf24bit);
    BeginUpdate();
    try {
        Clear();
        FCenteredPoints = true;
        SetNumXValues(FBitmap->Width());
        SetNumZValues(FBitmap->Height());
        const int w = FBitmap->Width();
        const int h = FBitmap->Height();
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < h; ++z) {
                const std::uint8_t* px = FBitmap->ScanLine(z) + 3 * x;
                const TColor c = RGB(px[2], px[1], px[0]);
                AddXYZ(x + 1, c, z + 1, AnsiString(), c);
            }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {
// The value of a grid row or column: that of any point on it.
double NodeValue(TCustom3DGridSeries* s, bool alongX, int node, bool& found)
{
    // Returns the X (or Z) value of the first point found on that node, searching across the other
    // dimension, and reports found = false with a value of 0 when none is found.
    const int other = alongX ? s->GridColumns() : s->GridRows();
    for (int k = 1; k < other; ++k) {
        const int i = alongX ? s->GridIndex(node, k) : s->GridIndex(k, node);
        if (i != -1) {
            found = true;
            return alongX ? s->XValues()->GetValue(i) : s->ZValues()->GetValue(i);
        }
    }
    found = false;
    return 0;
}
} // namespace

void TColorGridSeries::DrawAllValues()
{
    if (Count() == 0)
        return;
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    // s is 1 on an irregular grid without centring: n nodes then bound n-1 cells, and cell k runs
    // from node k to node k+1. Otherwise every node owns its own cell. At least one cell is needed
    // in each direction.
    const int s = !FCenteredPoints && FIrregularGrid ? 1 : 0;
    const int numX = FNumXValues;
    const int numZ = FNumZValues;
    if (numX - s < 1 || numZ - s < 1)
        return;

    // Node values along each axis, and the cell each node covers.
    struct Axis {
        std::vector<double> value;
        std::vector<bool> has;
    };
    auto nodes = [&](bool alongX, int n) {
        Axis a;
        // The arrays are indexed from 1, like the grid nodes, with spare slots at each end.
        a.value.assign(static_cast<std::size_t>(n) + 2, 0.0);
        a.has.assign(static_cast<std::size_t>(n) + 2, false);
        for (int k = 1; k <= n; ++k) {
            bool found = false;
            const double val = NodeValue(this, alongX, k, found);
            a.value[static_cast<std::size_t>(k)] = val;
            a.has[static_cast<std::size_t>(k)] = found;
        }
        // An empty row or column takes its place between its neighbours on a regular grid.
        for (int k = 1; k <= n; ++k)
            if (!a.has[static_cast<std::size_t>(k)]) {
                // A gap takes the last known value plus its distance from that node, or its own
                // index when no value precedes it. Example: values 2.0, none, none, 7.0 give 2, 3,
                // 4, 7.
                int j = k - 1;
                while (j >= 1 && !a.has[static_cast<std::size_t>(j)])
                    --j;
                a.value[static_cast<std::size_t>(k)]
                    = j >= 1 ? a.value[static_cast<std::size_t>(j)] + (k - j) : k;
            }
        return a;
    };
    const Axis ax = nodes(true, numX);
    const Axis az = nodes(false, numZ);
    const auto cellStart
        = [&](const Axis& a, int k) { return CalcMinValue(a.value[static_cast<std::size_t>(k)]); };
    const auto cellEnd = [&](const Axis& a, int k, int n) {
        if (s == 1)
            return k < n ? a.value[static_cast<std::size_t>(k) + 1] : a.value[static_cast<std::size_t>(k)];
        return CalcMaxValue(a.value[static_cast<std::size_t>(k)]);
    };

    // The node range the axes show.
    const auto range = [&](TChartAxis* axis, const Axis& a, int n, int& first, int& last) {
        // The axis's pixel ends are turned back into values, and first and last become the
        // outermost cells overlapping that span; first stays 0 when none does, and then nothing is
        // drawn.
        double lo = axis->CalcPosPoint(axis->StartPixel);
        double hi = axis->CalcPosPoint(axis->EndPixel);
        if (lo > hi)
            std::swap(lo, hi);
        first = 0;
        last = -1;
        for (int k = 1; k <= n - s; ++k) {
            if (cellEnd(a, k, n) > lo && cellStart(a, k) < hi) {
                if (first == 0)
                    first = k;
                last = k;
            }
        }
    };
    int left = 0, right = -1, top = 0, bottom = -1;
    range(h, ax, numX, left, right);
    range(v, az, numZ, top, bottom);
    if (left == 0 || top == 0)
        return;

    // The pixel rectangle of the cells, inside the series' extents.
    const double minX = MinXValue(), maxX = MaxXValue(), minZ = MinZValue(), maxZ = MaxZValue();
    // Clamping to the series extents keeps the image inside the cells' own span when the axes show
    // more.
    const int xa = h->CalcPosValue(std::clamp(cellStart(ax, left), minX, maxX));
    const int xb = h->CalcPosValue(std::clamp(cellEnd(ax, right, numX), minX, maxX));
    const int ya = v->CalcPosValue(std::clamp(cellStart(az, top), minZ, maxZ));
    const int yb = v->CalcPosValue(std::clamp(cellEnd(az, bottom, numZ), minZ, maxZ));
    CellsRect = OrientRectangle(TRect(xa, ya, xb, yb));

    // One pixel per cell, row 0 at the top of the screen.
    const int w = right - left + 1;
    const int hgt = bottom - top + 1;
    FBitmap->SetTransparent(false);
    FBitmap->SetPixelFormat(pf24bit);
    // Each visible cell becomes one pixel; the stretch below scales the image to CellsRect.
    FBitmap->SetSize(w, hgt);
    bool transparent = Brush()->Style() == bsClear;
    const bool flipX = xa > xb;
    // Lower values lower on screen (the usual case): the last row is at the top.
    const bool flipZ = ya > yb;
    for (int j = 0; j < hgt; ++j) {
        std::uint8_t* line = FBitmap->ScanLine(j);
        // The rows and columns follow the screen direction of each axis. Example: on a normal
        // vertical axis ya > yb, so pixel row 0 takes node bottom, the highest visible Z.
        const int z = flipZ ? bottom - j : top + j;
        for (int i = 0; i < w; ++i) {
            const int x = flipX ? right - i : left + i;
            TColor c = clWhite;
            // A clear brush leaves every pixel white and makes the image transparent; a cell with
            // no point or a clNone colour becomes a white, transparent pixel.
            if (Brush()->Style() != bsClear) {
                const int index = GridIndex(x, z);
                c = index == -1 ? clNone : GetValueColor(index);
                if (c == clNone) {
                    c = clWhite;
                    transparent = true;
                }
            }
            const TColor rgb = ColorToRGB(c);
            // 24-bit scan lines store blue, green, red in that order.
            line[3 * i] = static_cast<std::uint8_t>(GetBValue(rgb));
            line[3 * i + 1] = static_cast<std::uint8_t>(GetGValue(rgb));
            line[3 * i + 2] = static_cast<std::uint8_t>(GetRValue(rgb));
        }
    }
    if (transparent) {
        FBitmap->SetTransparentColor(clWhite);
        FBitmap->SetTransparent(true);
    }

    TBitmap* picture = FBitmap.get();
    std::unique_ptr<TBitmap> smooth;
    const TRect& r = CellsRect;
    // Smoothing needs at least 2×2 cells and resamples the image to CellsRect's pixel size.
    if (FSmoothBitmap && w > 1 && hgt > 1) {
        smooth = std::make_unique<TBitmap>();
        smooth->SetPixelFormat(pf24bit);
        smooth->SetSize(std::abs(r.Right - r.Left + 1), std::abs(r.Bottom - r.Top + 1));
        SmoothStretch(FBitmap.get(), smooth.get());
        if (transparent) {
            smooth->SetTransparentColor(clWhite);
            smooth->SetTransparent(true);
        }
        picture = smooth.get();
    }
    // In perspective 3-D the canvas stretches into the rectangle at depth MiddleZ; otherwise the
    // rectangle is projected first and then drawn flat.
    if (chart->View3D() && !chart->View3DOptions()->Orthogonal())
        canvas->StretchDraw(r, picture, MiddleZ);
    else
        canvas->StretchDraw(canvas->CalcRect3D(r, MiddleZ), picture);

    const bool is3D = chart->View3D();
    if (Pen()->Visible()) {
        canvas->SetBackMode(cbmTransparent);
        canvas->AssignVisiblePen(Pen());
        // With centred points a line sits half a unit below its node, on the cell edge.
        const double o = FCenteredPoints ? 0.5 : 0;
        // A step below 1 draws no lines.
        if (FZGridEvery >= 1)
            for (int k = 1; k <= (numZ - s - 1) / FZGridEvery; ++k) {
                const int node = k * FZGridEvery + 1;
                if (!az.has[static_cast<std::size_t>(node)])
                    continue;
                const int y = v->CalcPosValue(az.value[static_cast<std::size_t>(node)] - o);
                if (is3D)
                    canvas->HorizLine3D(r.Left, r.Right, y, MiddleZ);
                else
                    canvas->DoHorizLine(r.Left, r.Right, y);
            }
        if (FXGridEvery >= 1)
            for (int k = 1; k <= (numX - s - 1) / FXGridEvery; ++k) {
                const int node = k * FXGridEvery + 1;
                if (!ax.has[static_cast<std::size_t>(node)])
                    continue;
                const int x = h->CalcPosValue(ax.value[static_cast<std::size_t>(node)] - o);
                if (is3D)
                    canvas->VertLine3D(x, r.Top, r.Bottom, MiddleZ);
                else
                    canvas->DoVertLine(x, r.Top, r.Bottom);
            }
    }
    // The frame outlines CellsRect at the same middle depth as the image.
    if (FFrame->Visible()) {
        canvas->SetBackMode(cbmTransparent);
        canvas->AssignVisiblePen(FFrame);
        canvas->Brush->SetStyle(bsClear);
        canvas->RectangleWithZ(r, MiddleZ);
    }
}

void TColorGridSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // The mark box is centred on the cell: a regular cell that is not centred spans V to V+1, so
    // its middle is V+0.5, while centred or irregular nodes are used as they stand.
    const double o = !FIrregularGrid && !FCenteredPoints ? 0.5 : 0;
    APosition->BoxTopLeft.X
        = GetHorizAxis()->CalcPosValue(XValues()->GetValue(ValueIndex) + o) - APosition->BoxWidth / 2;
    APosition->BoxTopLeft.Y
        = GetVertAxis()->CalcPosValue(FZValues->GetValue(ValueIndex) + o) - APosition->BoxHeight / 2;
    TCustom3DGridSeries::DrawMark(ValueIndex, St, APosition);
}

int TColorGridSeries::Clicked(int X, int Y)
{
    if (Count() == 0 || !ParentChart())
        return -1;
    // Pixels become axis values, X from the horizontal axis and Z from the vertical one.
    const double xv = GetHorizAxis()->CalcPosPoint(X);
    const double zv = GetVertAxis()->CalcPosPoint(Y);
    const double o = FCenteredPoints ? 0.5 : 0;
    const int count = Count();
    if (FIrregularGrid) {
        // The points lie column by column: a column's rows are NumZValues consecutive points. Every
        // read stays inside the points, whatever the grid size says.
        const int numZ = FNumZValues;
        if (numZ < 1)
            return -1;
        int row = -1;
        // The row is the first z whose Z value is at or below the click while the next one is
        // above it, read from the first column's points.
        for (int z = 0; z + 1 < numZ && z + 1 < count; ++z)
            if (FZValues->GetValue(z) <= zv && FZValues->GetValue(z + 1) > zv) {
                row = z;
                break;
            }
        if (row == -1)
            return -1;
        int column = -1;
        // Each column's first point lies at x*numZ; 64-bit products keep that index from
        // overflowing before it is compared with count.
        for (long long x = 0; (x + 1) * numZ < count; ++x)
            if (XValues()->GetValue(static_cast<int>(x * numZ)) <= xv
                && XValues()->GetValue(static_cast<int>((x + 1) * numZ)) > xv) {
                column = static_cast<int>(x);
                break;
            }
        if (column == -1)
            return -1;
        const long long result = row + static_cast<long long>(column) * numZ;
        return result < count ? static_cast<int>(result) : -1;
    }
    const double rowValue = zv + o - FZValues->GetMinValue();
    const double columnValue = xv + o - XValues()->GetMinValue();
    // The negated tests also reject NaN. Example: centred points, minimum X 1, click at 2.7: 2.7 +
    // 0.5 - 1 = 2.2, which is column 3 of the grid.
    if (!(rowValue >= 0) || !(columnValue >= 0) || rowValue >= FNumZValues || columnValue >= FNumXValues)
        return -1;
    return GridIndex(static_cast<int>(columnValue) + 1, static_cast<int>(rowValue) + 1);
}

void TColorGridSeries::GalleryChanged3D(bool Is3D)
{
    TCustom3DGridSeries::GalleryChanged3D(Is3D);
    if (TCustomAxisPanel* chart = ParentChart()) {
        chart->SetView3D(Is3D);
        // Along with the 3-D switch, the chart clips its points to the plot area.
        chart->SetClipPoints(true);
    }
}

void TColorGridSeries::PrepareForGallery(bool IsEnabled)
{
    TCustom3DGridSeries::PrepareForGallery(IsEnabled);
    // FSampleValues is restored on both paths, so the gallery setup leaves the flag as it was.
    const bool old = FSampleValues;
    FSampleValues = true;
    try {
        CreateValues(8, 4);
    } catch (...) {
        FSampleValues = old;
        throw;
    }
    FSampleValues = old;
    // Half steps along the cells would crowd the miniature's labels into one another: whole
    // numbers, as under the other grids.
    if (TChartAxis* axis = GetHorizAxis())
        axis->SetIncrement(1);
}

void TColorGridSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustom3DGridSeries::CreateSubGallery(AddSubChart);
    if (AddSubChart)
        AddSubChart(RirMsg_NoGrid);
}

void TColorGridSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    // Index 2, the no-grid entry, hides the pen, which is what draws the grid lines.
    if (Index == 2) {
        if (ASeries)
            ASeries->Pen()->SetVisible(false);
        return;
    }
    TCustom3DGridSeries::SetSubGallery(ASeries, Index);
}

// ---------------------------------------------------------------------------------------------------
// TSmoothPoints

KELVANOR_PUBLISHED(TSmoothPoints)
{
    using S = TSmoothPoints;
    p.Property("Active", &S::Active, &S::SetActive).Default(false);
    p.Property("Interpolate", &S::Interpolate, &S::SetInterpolate).Default(false);
}

TSmoothPoints::TSmoothPoints(TChartSeries* AOwner)
    : FSeries(AOwner)
{
}

void TSmoothPoints::Assign(TPersistent* Source)
{
    // Only Active is copied from another TSmoothPoints; any other source goes to
    // TPersistent::Assign.
    if (auto* s = dynamic_cast<TSmoothPoints*>(Source))
        SetActive(s->FActive);
    else
        TPersistent::Assign(Source);
}

void TSmoothPoints::SetActive(bool Value)
{
    // Inside a series the change goes through the series' property setter; a free-standing
    // instance just stores the value.
    if (FSeries)
        FSeries->SetBooleanProperty(FActive, Value);
    else
        FActive = Value;
}

void TSmoothPoints::SetInterpolate(bool Value)
{
    if (FSeries)
        FSeries->SetBooleanProperty(FInterpolate, Value);
    else
        FInterpolate = Value;
}

void TSmoothPoints::Calculate(const TPoint* Points, int LastIndex, TPointArray& Result)
{
    Result.clear();
    if (!Points || LastIndex < 0)
        return;
    TBSpline spline;
    for (int t = 0; t <= LastIndex; ++t)
        spline.AddPoint(Points[t].X, Points[t].Y);
    spline.FSetInterpolated(FInterpolate);
    // The fragments are the factor times the point count, computed in 64 bits and kept between 1
    // and MaxFragments. Example: 10 points with a factor of 4 give 40 fragments and 41 output
    // points, evenly spaced over the spline's parameter from 0 to 1.
    const long long wanted = static_cast<long long>(FFactor) * (LastIndex + 1);
    const int fragments = static_cast<int>(std::clamp<long long>(wanted, 1, TBSpline::MaxFragments));
    spline.FSetFragments(fragments);
    Result.reserve(static_cast<std::size_t>(fragments) + 1);
    for (int i = 0; i <= fragments; ++i) {
        const TVertex p = spline.Value(static_cast<double>(i) / fragments);
        Result.emplace_back(RirRoundPixel(p.x), RirRoundPixel(p.y));
    }
}
