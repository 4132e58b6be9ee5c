/*
 * Draws a grid of points as a shaded 3-D surface, with optional wire frame, dot frame, side faces,
 * transparency and water-fall curtains, and finds the cell under a clicked pixel. DrawAllValues
 * picks one of two paths. A canvas with full rotation draws the whole surface through Surface3D,
 * which calls FastCalcPoints once per segment. Any other canvas draws the first pass of sides,
 * then DrawCells, which orders cells through CellsOrientation and draws each with DrawCell, then
 * the second pass of sides. PrepareCalcPos must run before CalcPointPos, FourGridIndex or
 * FastCalcPoints, since they use the axes it stores. FourGridIndex fills FCornerIndex and
 * CornerPoints, which DrawCell and Clicked then read.
 */
#include "chart/series/Rir3D.h"

#include "chart/engine/RirProCo.h"
#include "chart/engine/RirShadow.h"

#include <algorithm>
#include <vector>

// SideBrush and SideLines are objects and carry no default.
KELVANOR_PUBLISHED(TSurfaceSeries)
{
    using S = TSurfaceSeries;
    p.Property("DotFrame", &S::DotFrame, &S::SetDotFrame).Default(false);
    p.Property("FastBrush", &S::FastBrush, &S::SetFastBrush).Default(false);
    p.Property("SideBrush", &S::SideBrush, &S::SetSideBrush);
    p.Property("SideLines", &S::SideLines, &S::SetSideLines);
    p.Property("SmoothPalette", &S::SmoothPalette, &S::SetSmoothPalette).Default(false);
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    p.Property("WireFrame", &S::WireFrame, &S::SetWireFrame).Default(false);
}

TSurfaceSeries::TSurfaceSeries(TComponent* AOwner)
    : TCustom3DGridSeries(AOwner)
{
    // CellsOrientation overwrites both directions whenever the cells are drawn or clicked.
    FXDirection = -1;
    FZDirection = -1;
    // The series owns the three drawing objects and deletes them in the destructor. Any change to
    // them reaches CanvasChanged. The side brush starts clear, so the sides draw only when it is
    // given a style or the side lines are shown.
    const TNotifyEvent changed = [this](TObject* Sender) { CanvasChanged(Sender); };
    FSideBrush = new TChartBrush(changed);
    FSideBrush->SetStyle(bsClear);
    FSideLines = new TChartHiddenPen(changed);
    FWaterLines = new TChartPen(changed);
}

TSurfaceSeries::~TSurfaceSeries()
{
    delete FSideLines;
    delete FSideBrush;
    delete FWaterLines;
}

void TSurfaceSeries::Assign(TPersistent* Source)
{
    // A source that is not a surface only goes to the grid's Assign. Water-fall mode is switched
    // off rather than copied.
    if (auto* s = dynamic_cast<TSurfaceSeries*>(Source)) {
        FDotFrame = s->FDotFrame;
        FSideBrush->Assign(s->FSideBrush);
        FSideLines->Assign(s->FSideLines);
        FSmoothPalette = s->FSmoothPalette;
        FTransparency = s->FTransparency;
        FWaterLines->Assign(s->FWaterLines);
        FWireFrame = s->FWireFrame;
        FWaterFall = false;
    }
    TCustom3DGridSeries::Assign(Source);
}

// ---------------------------------------------------------------------------------------------------
// Positions

void TSurfaceSeries::PrepareCalcPos()
{
    // Kept so each point's position does not look up the axes again.
    FHorizAxisCalc = GetHorizAxis();
    FVertAxisCalc = GetVertAxis();
}

void TSurfaceSeries::CalcPointPos(int ValueIndex, TPoint& P) const
{
    P.X = FHorizAxisCalc->CalcPosValue(XValues()->GetValue(ValueIndex));
    P.Y = FVertAxisCalc->CalcPosValue(YValues()->GetValue(ValueIndex));
}

// CornerPoints are screen positions before the depth projection. Inside DrawCells they come from
// the cache, which is indexed by point, so it holds only while Count is unchanged since
// BuildPositionCache.
bool TSurfaceSeries::FourGridIndex(int X, int Z)
{
    if (!ExistFourGridIndex(X, Z))
        return false;
    if (FCacheValid)
        for (std::size_t c = 0; c < 4; ++c)
            CornerPoints[c] = FPosCache[static_cast<std::size_t>(FCornerIndex[c])];
    else
        for (std::size_t c = 0; c < 4; ++c)
            CalcPointPos(FCornerIndex[c], CornerPoints[c]);
    return true;
}

// Each point gets its screen position, its depth and its projection at that depth. The canvas is
// kept so DrawCell can project corners whose depth differs onto the same canvas.
void TSurfaceSeries::BuildPositionCache(TRirCanvas3D* Canvas)
{
    const auto n = static_cast<std::size_t>(Count());
    FPosCache.resize(n);
    FDepthCache.resize(n);
    FProjCache.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int index = static_cast<int>(i);
        CalcPointPos(index, FPosCache[i]);
        FDepthCache[i] = CalcZPos(index);
        FProjCache[i] = Canvas->Calculate3DPosition(FPosCache[i].X, FPosCache[i].Y, FDepthCache[i]);
    }
    FCacheCanvas = Canvas;
    FCacheValid = true;
}

// Corners 0 and 1 share the cell's first row and go to Z0; corners 2 and 3 lie on row z + dz and
// go to Z1.
void TSurfaceSeries::PointsTo2D(int Z0, int Z1, TFourPoints& Points)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    Points[0] = canvas->Calculate3DPosition(CornerPoints[0], Z0);
    Points[1] = canvas->Calculate3DPosition(CornerPoints[1], Z0);
    Points[2] = canvas->Calculate3DPosition(CornerPoints[2], Z1);
    Points[3] = canvas->Calculate3DPosition(CornerPoints[3], Z1);
}

// The segment runs from node (X - 1, Z) to node (X, Z). False tells the canvas that a node has no
// point. The colours are left as they are when one brush serves every cell.
bool TSurfaceSeries::FastCalcPoints(int X, int Z, TPoint3D& P0, TPoint3D& P1, TColor& Color0, TColor& Color1)
{
    const int a = GridIndex(X - 1, Z);
    const int b = GridIndex(X, Z);
    if (a == -1 || b == -1)
        return false;
    P0 = {FHorizAxisCalc->CalcPosValue(XValues()->GetValue(a)),
        FVertAxisCalc->CalcPosValue(YValues()->GetValue(a)), CalcZPos(a)};
    P1 = {FHorizAxisCalc->CalcPosValue(XValues()->GetValue(b)),
        FVertAxisCalc->CalcPosValue(YValues()->GetValue(b)), CalcZPos(b)};
    if (!FSingleBrush) {
        Color0 = GetValueColor(a);
        Color1 = GetValueColor(b);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TSurfaceSeries::CellsOrientation(TCellLoops& Loops)
{
    // In water-fall mode o is 0, so the Z loop covers one more row: a curtain needs only its own
    // row, while a cell also needs the next one. With NumZ = 10 seen from the back, cells use z
    // 1..9 and curtains use z 1..10; seen from the front, cells use z 10..2 and curtains z 10..1.
    const int o = FWaterFall ? 0 : 1;
    if (BackFaced()) {
        FZDirection = 1;
        Loops.ZStart = 1;
        Loops.ZEnd = FNumZValues - o + 1;
        Loops.ZStep = 1;
    } else {
        FZDirection = -1;
        Loops.ZStart = FNumZValues;
        Loops.ZEnd = o;
        Loops.ZStep = -1;
    }
    // Both orders cover NumX - 1 columns. With NumX = 10, forward is x 2..10 with dx = -1, and
    // backward is x 9..1 with dx = +1, so the same node pairs are met.
    if (DrawValuesForward()) {
        FXDirection = -1;
        Loops.XStart = 2;
        Loops.XEnd = FNumXValues + 1;
        Loops.XStep = 1;
    } else {
        FXDirection = 1;
        Loops.XStart = FNumXValues - 1;
        Loops.XEnd = 0;
        Loops.XStep = -1;
    }
}

void TSurfaceSeries::DrawAllValues()
{
    // An empty series draws nothing, sides included.
    if (Count() == 0)
        return;
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    // Wire and dot frames draw with the series pen, so it is used even when its own Visible is
    // off.
    if (Pen()->Visible() || FWireFrame || FDotFrame)
        canvas->AssignVisiblePen(Pen());
    else
        canvas->Pen->SetStyle(psClear);
    canvas->AssignBrushColor(Brush(), GetSeriesColor(), GetSeriesColor());
    TPicture* image = Brush()->Image();
    // With neither a colour range nor a palette, or with an image brush, every cell keeps the
    // brush set here, and the per-cell colouring is skipped.
    FSingleBrush = (!FUseColorRange && !FUsePalette) || (image && image->Graphic());
    if (FWireFrame || FDotFrame)
        canvas->Brush->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);

    PrepareCalcPos();
    // Worked out once and used for both passes of the sides.
    const bool sides = FSideBrush->Style() != bsClear || FSideLines->Visible();
    if (canvas->GetSupportsFullRotation()) {
        // Wire wins over dot, and a clear brush also gives wire.
        const TRirCanvasSurfaceStyle style = FWireFrame || Brush()->Style() == bsClear ? tcsWire
            : FDotFrame                                                                ? tcsDot
                                                                                       : tcsSolid;
        // Here one blend wraps the whole surface. The other path keeps FBlend, which DrawCell uses
        // once per cell.
        TRirBlend* blend = FTransparency > 0 ? canvas->BeginBlending(TRect(), FTransparency) : nullptr;
        canvas->Surface3D(style, FSingleBrush, FNumXValues, FNumZValues,
            [this](int X, int Z, TPoint3D& P0, TPoint3D& P1, TColor& C0, TColor& C1) {
                return FastCalcPoints(X, Z, P0, P1, C0, C1);
            });
        if (blend)
            canvas->EndBlending(blend);
    } else {
        // First pass: the sides that lie behind the cells.
        if (sides)
            DrawSides(false);
        // The sides changed pen and brush: the cells start again from the series' own.
        if (sides) {
            if (Pen()->Visible() || FWireFrame || FDotFrame)
                canvas->AssignVisiblePen(Pen());
            else
                canvas->Pen->SetStyle(psClear);
            canvas->AssignBrushColor(Brush(), GetSeriesColor(), GetSeriesColor());
            if (FWireFrame || FDotFrame)
                canvas->Brush->SetStyle(bsClear);
        }
        if (FTransparency > 0)
            FBlend = canvas->BeginBlending(TRect(), FTransparency);
        // The fast brush selects the stock DC_BRUSH once, and each cell then only changes that
        // brush's colour. It falls back to the normal brush when the canvas has no handle.
        FFastBrushInUse = FFastBrush && !FWireFrame && Brush()->Style() == bsSolid && RirSetDCBrushColor;
        if (FFastBrushInUse) {
            FDC = canvas->GetHandle();
            if (FDC)
                FDC->SelectBrush(TGdiBrush::Stock(DC_BRUSH));
            else
                FFastBrushInUse = false;
        }
        // The cache serves the plain cells; curtains and blended cells are projected as they go.
        auto* rirCanvas = dynamic_cast<TRirCanvas3D*>(canvas);
        if (rirCanvas && !FWaterFall && FTransparency == 0)
            BuildPositionCache(rirCanvas);
        DrawCells();
        // Reset after drawing, so FourGridIndex and DepthOf outside a drawing, as in Clicked,
        // compute positions afresh instead of reading a cache that may no longer match the points.
        FCacheValid = false;
        FCacheCanvas = nullptr;
        FFastBrushInUse = false;
        FDC = nullptr;
        delete FBlend;
        FBlend = nullptr;
    }
    if (sides)
        DrawSides(true);
}

void TSurfaceSeries::DrawCells()
{
    TCellLoops loops;
    CellsOrientation(loops);
    std::vector<int> columns;
    // Columns in loop order; there are none when NumXValues is below 2.
    for (int x = loops.XStart; loops.XStep > 0 ? x < loops.XEnd : x > loops.XEnd; x += loops.XStep)
        columns.push_back(x);
    if (columns.empty())
        return;
    TCustomAxisPanel* chart = ParentChart();
    TView3DOptions* view = chart->View3DOptions();
    // The remainder keeps the sign of the rotation, hence the check for -180 as well as 180.
    const int rotation = view->Rotation() % 360;
    if (!chart->Canvas->GetSupportsFullRotation() && view->Perspective() > 0
        && (rotation == 0 || rotation == 180 || rotation == -180)) {
        // In a perspective seen straight on, the middle columns are nearest: draw from both ends in.
        std::vector<int> alternate;
        alternate.reserve(columns.size());
        // Example: columns [2,3,4,5,6] become [2,6,3,5,4]. The break at hi == 0 keeps the unsigned
        // hi from wrapping below zero when only one column is left.
        std::size_t lo = 0;
        std::size_t hi = columns.size() - 1;
        while (lo <= hi) {
            alternate.push_back(columns[lo]);
            if (hi != lo)
                alternate.push_back(columns[hi]);
            ++lo;
            if (hi == 0)
                break;
            --hi;
        }
        columns.swap(alternate);
    }
    // Each column draws all its rows in the Z order chosen by CellsOrientation.
    for (int x : columns)
        for (int z = loops.ZStart; loops.ZStep > 0 ? z < loops.ZEnd : z > loops.ZEnd; z += loops.ZStep)
            DrawCell(x, z);
}

void TSurfaceSeries::DrawCell(int X, int Z)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    // Curtain from node (X, Z) to the next node along X in the current direction, with no row
    // beyond.
    if (FWaterFall) {
        // A curtain has two corners only: corners 2 and 3 are never read in this mode.
        const int a = GridIndex(X, Z);
        const int b = GridIndex(X + FXDirection, Z);
        if (a == -1 || b == -1)
            return;
        FCornerIndex[0] = a;
        FCornerIndex[1] = b;
        CalcPointPos(a, CornerPoints[0]);
        CalcPointPos(b, CornerPoints[1]);
    } else if (!FourGridIndex(X, Z)) {
        return;
    }

    // The node with the lower X and the higher Z of the cell gives its colour.
    std::size_t colorCorner;
    // Example: with dx = -1 and dz = +1 the corners are (x,z), (x-1,z), (x-1,z+1) and (x,z+1), so
    // the lower X and higher Z is corner 2. In a curtain, corner 0 is the lower X when dx = +1,
    // and corner 1 when dx = -1.
    if (FWaterFall)
        colorCorner = FXDirection == 1 ? 0 : 1;
    else if (FXDirection == 1)
        colorCorner = FZDirection == 1 ? 3 : 0;
    else
        colorCorner = FZDirection == 1 ? 2 : 1;
    TColor color = GetValueColor(FCornerIndex[colorCorner]);
    // A colour of clNone leaves the cell undrawn.
    if (color == clNone)
        return;

    const int z0 = DepthOf(FCornerIndex[0]);
    if (!FSingleBrush) {
        // Averages the Y values of the corners and passes the mean to the palette. Example: corner
        // values 1, 2, 3 and 6 colour the cell as 3.0.
        if (FSmoothPalette) {
            const TChartValueList* ys = YValues();
            color = FWaterFall
                ? GetValueColorValue(0.5 * (ys->GetValue(FCornerIndex[0]) + ys->GetValue(FCornerIndex[1])))
                : GetValueColorValue(0.25
                    * (ys->GetValue(FCornerIndex[0]) + ys->GetValue(FCornerIndex[1])
                        + ys->GetValue(FCornerIndex[2]) + ys->GetValue(FCornerIndex[3])));
        }
        if (FWireFrame) {
            // An earlier curtain may have left the water-lines pen selected, so the series pen is
            // set again before it is recoloured.
            if (FWaterFall)
                canvas->AssignVisiblePen(Pen());
            canvas->Pen->SetColor(color);
        } else if (FFastBrushInUse) {
            RirSetDCBrushColor(FDC, ColorToRGB(color));
        } else if (canvas->Brush->Style() != bsClear) {
            canvas->Brush->SetColor(color);
        }
    }

    if (FWaterFall) {
        // A curtain hangs from the edge p0–p1 down to the vertical axis' end pixel, all at the
        // depth of corner 0.
        const int floor = GetVertAxis()->EndPixel;
        const TPoint p0 = CornerPoints[0];
        const TPoint p1 = CornerPoints[1];
        const TPoint f1(p1.X, floor);
        const TPoint f0(p0.X, floor);
        if (!FWireFrame) {
            canvas->Pen->SetStyle(psClear);
            // The bounding rectangle goes to the blender before the polygon is drawn, then the
            // blend is applied over it.
            if (FTransparency > 0 && FBlend) {
                const TPoint pts[4]
                    = {canvas->Calculate3DPosition(p0, z0), canvas->Calculate3DPosition(p1, z0),
                        canvas->Calculate3DPosition(f1, z0), canvas->Calculate3DPosition(f0, z0)};
                FBlend->SetRectangle(RectFromPolygon(pts, 3, 4));
                canvas->Polygon(pts, 3);
                FBlend->DoBlend(FTransparency);
            } else {
                canvas->PlaneWithZ(p0, p1, f1, f0, z0);
            }
            canvas->AssignVisiblePen(Pen());
        }
        // The top edge is drawn with the series pen in both the filled and the wire mode.
        canvas->LineWithZ(p0.X, p0.Y, p1.X, p1.Y, z0);
        if (FWaterLines->Visible()) {
            canvas->AssignVisiblePen(FWaterLines);
            canvas->VertLine3D(p0.X, p0.Y, floor, z0);
            canvas->VertLine3D(p1.X, p1.Y, floor, z0);
        }
        return;
    }

    // Each corner pixel takes its own point's colour. Nodes shared by neighbouring cells are set
    // again by each of them.
    if (FDotFrame) {
        const int z2 = DepthOf(FCornerIndex[2]);
        canvas->SetPixel3D(CornerPoints[0].X, CornerPoints[0].Y, z0, GetValueColor(FCornerIndex[0]));
        canvas->SetPixel3D(CornerPoints[1].X, CornerPoints[1].Y, z0, GetValueColor(FCornerIndex[1]));
        canvas->SetPixel3D(CornerPoints[2].X, CornerPoints[2].Y, z2, GetValueColor(FCornerIndex[2]));
        canvas->SetPixel3D(CornerPoints[3].X, CornerPoints[3].Y, z2, GetValueColor(FCornerIndex[3]));
        return;
    }

    const int z2 = DepthOf(FCornerIndex[2]);
    if (FCacheValid) {
        // Corners 0 and 1 lie at depth z0, 2 and 3 at z2: a corner whose own depth differs (two Z
        // values rounded onto one node row) is projected at the cell's depth instead.
        const int depths[4] = {z0, z0, z2, z2};
        // Example: if a point's cached depth is 40 while the cell's first row is at 42, that
        // corner is projected at 42 and not taken from FProjCache.
        for (std::size_t c = 0; c < 4; ++c) {
            const auto i = static_cast<std::size_t>(FCornerIndex[c]);
            FCacheCanvas->FourPoints[c] = FDepthCache[i] == depths[c]
                ? FProjCache[i]
                : FCacheCanvas->Calculate3DPosition(CornerPoints[c].X, CornerPoints[c].Y, depths[c]);
        }
        FCacheCanvas->PolygonFour();
        return;
    }
    if (FTransparency > 0 && FBlend) {
        TFourPoints pts;
        PointsTo2D(z0, z2, pts);
        FBlend->SetRectangle(RectFromPolygon(pts.data(), 3, 4));
        canvas->Polygon(pts.data(), 3);
        FBlend->DoBlend(FTransparency);
    } else {
        canvas->PlaneFour3D(CornerPoints.data(), z0, z2);
    }
}

void TSurfaceSeries::DrawSides(bool SecondPass)
{
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (!chart)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // A canvas with full rotation gets only the second pass, after its Surface3D call.
    if (!SecondPass && canvas->GetSupportsFullRotation())
        return;
    TChartAxis* vert = GetVertAxis();
    TChartAxis* horiz = GetHorizAxis();
    // The bottom of the side faces: the pixel of the least Y, or of the greatest when the vertical
    // axis is inverted.
    const int floor
        = vert->CalcPosValue(vert->Inverted() ? YValues()->GetMaxValue() : YValues()->GetMinValue());

    canvas->AssignBrushColor(FSideBrush, FSideBrush->Color(), FSideBrush->Color());
    canvas->AssignVisiblePen(FSideLines);

    // A face needs a point on both its nodes: an empty node has no edge to hang it from.
    const auto face = [&](int xa, int za, int xb, int zb) {
        const int a = GridIndex(xa, za);
        const int b = GridIndex(xb, zb);
        if (a == -1 || b == -1)
            return;
        TPoint ta;
        TPoint tb;
        CalcPointPos(a, ta);
        CalcPointPos(b, tb);
        const TPoint pts[4] = {ta, TPoint(ta.X, floor), TPoint(tb.X, floor), tb};
        canvas->PlaneFour3D(pts, CalcZPos(a), CalcZPos(b));
    };
    // Faces between neighbouring rows of column x, from row NumZValues down to row 2.
    const auto sideAtX = [&](int x) {
        for (int z = FNumZValues; z >= 2; --z)
            face(x, z, x, z - 1);
    };

    // Each wall is drawn in the pass that the chart's wall order asks for. Horizontal inversion
    // swaps which column is the left one.
    if (chart->DrawLeftWallFirst() == SecondPass)
        sideAtX(horiz->Inverted() ? FNumXValues : 1);
    if (chart->DrawRightWallAfter() == SecondPass)
        sideAtX(horiz->Inverted() ? 1 : FNumXValues);

    const TRect& r = chart->ChartRect;
    const int wall = chart->CalcWallSize(chart->BottomAxis());
    // A triangle over the chart rectangle at depth 0. Culling it tells whether the front is seen,
    // and the front faces go to the second pass only in that case.
    const TPoint tri[3] = {canvas->Calculate3DPosition(r.Right, r.Top, 0),
        canvas->Calculate3DPosition(r.Right, r.Bottom + wall, 0),
        canvas->Calculate3DPosition(r.Left, r.Bottom + wall, 0)};
    const bool frontFacing = !RirCull(tri[0], tri[1], tri[2]);
    if (frontFacing != SecondPass) {
        // The front row is row 1, or the last row when the depth axis is inverted.
        const int z = chart->DepthAxis()->Inverted() ? FNumZValues : 1;
        for (int x = 2; x <= FNumXValues; ++x)
            face(x, z, x - 1, z);
        // A solid vertical edge closes the front face at its last node.
        canvas->Pen->SetStyle(psSolid);
        const int last = GridIndex(FNumXValues, z);
        if (last != -1) {
            TPoint top;
            CalcPointPos(last, top);
            canvas->VertLine3D(top.X, top.Y, floor, CalcZPos(last));
        }
    }
}

int TSurfaceSeries::Clicked(int X, int Y)
{
    // With no chart or no points nothing can be hit.
    if (Count() == 0 || !ParentChart())
        return -1;
    PrepareCalcPos();
    TCellLoops loops;
    CellsOrientation(loops);
    // Front rows first: the same cells as drawn, rows in the opposite order.
    FZDirection = -FZDirection;
    const TPoint p(X, Y);
    int result = -1;
    for (int z = loops.ZEnd; loops.ZStep > 0 ? z > loops.ZStart : z < loops.ZStart; z -= loops.ZStep) {
        for (int x = loops.XStart; loops.XStep > 0 ? x < loops.XEnd : x > loops.XEnd; x += loops.XStep) {
            if (!FourGridIndex(x, z))
                continue;
            TFourPoints pts;
            // CornerPoints come from FourGridIndex without the cache, because FCacheValid is false
            // outside a drawing.
            PointsTo2D(CalcZPos(FCornerIndex[0]), CalcZPos(FCornerIndex[2]), pts);
            // The first hit wins. Its corner 0 is node (x, z) of this loop.
            if (PointInPolygon(p, pts.data(), 3)) {
                result = FCornerIndex[0];
                break;
            }
        }
        if (result != -1)
            break;
    }
    FZDirection = -FZDirection;
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Gallery and settings

void TSurfaceSeries::PrepareForGallery(bool IsEnabled)
{
    TCustom3DGridSeries::PrepareForGallery(IsEnabled);
    // The flag is restored both after a normal return and after an exception.
    const bool old = FSampleValues;
    FSampleValues = true;
    try {
        CreateValues(10, 10);
    } catch (...) {
        FSampleValues = old;
        throw;
    }
    FSampleValues = old;
}

void TSurfaceSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustom3DGridSeries::CreateSubGallery(AddSubChart);
    // Without a callback only the base's entries are offered.
    if (!AddSubChart)
        return;
    AddSubChart(RirMsg_WireFrame);
    AddSubChart(RirMsg_DotFrame);
    AddSubChart(RirMsg_Sides);
    AddSubChart(RirMsg_NoBorder);
}

void TSurfaceSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* s = dynamic_cast<TSurfaceSeries*>(ASeries);
    // Indexes 2 to 5 match the entries added in CreateSubGallery: wire frame, dot frame, sides and
    // no border. Any other index, or a series that is not a surface, goes to the base.
    if (!s || Index < 2 || Index > 5) {
        TCustom3DGridSeries::SetSubGallery(ASeries, Index);
        return;
    }
    switch (Index) {
    case 2: s->SetWireFrame(true); break;
    case 3: s->SetDotFrame(true); break;
    case 4: s->SideBrush()->SetStyle(bsSolid); break;
    default: s->Pen()->SetVisible(false); break;
    }
}

void TSurfaceSeries::SetDotFrame(bool Value)
{
    // Dot and wire frames exclude each other, and both draw with the pen, so turning one on shows
    // the pen and clears the other.
    if (Value) {
        Pen()->SetVisible(true);
        FWireFrame = false;
    }
    SetBooleanProperty(FDotFrame, Value);
}

void TSurfaceSeries::SetWireFrame(bool Value)
{
    if (Value) {
        Pen()->SetVisible(true);
        FDotFrame = false;
    }
    SetBooleanProperty(FWireFrame, Value);
}

void TSurfaceSeries::SetFastBrush(bool Value)
{
    // Without the device context's own brush colour there is nothing faster to switch to.
    if (!RirSetDCBrushColor)
        return;
    // Reached only when RirSetDCBrushColor exists. Without it FFastBrush keeps its value, whatever
    // is passed.
    FFastBrush = Value;
}

void TSurfaceSeries::SetTransparency(TRirTransparency Value)
{
    // An unchanged value causes no repaint.
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Repaint();
}
