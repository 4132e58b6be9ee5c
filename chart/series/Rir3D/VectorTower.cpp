// The vector and tower series.

#include "chart/series/Rir3D.h"

#include "chart/engine/RirProCo.h"
#include "chart/engine/RirShadow.h"
#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---------------------------------------------------------------------------------------------------
// TVector3DSeries

KELVANOR_PUBLISHED(TVector3DSeries)
{
    using S = TVector3DSeries;
    // The defaults given for the two arrow sizes match the 4 that the constructor and the field
    // initializers set; the shared series, axis and value-list properties are published after the
    // vector-specific ones.
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("ArrowHeight", &S::ArrowHeight, &S::SetArrowHeight).Default(4);
    p.Property("ArrowWidth", &S::ArrowWidth, &S::SetArrowWidth).Default(4);
    p.Property("EndArrow", &S::EndArrow, &S::SetEndArrow);
    p.Property("EndXValues", &S::EndXValues, &S::SetEndXValues);
    p.Property("EndYValues", &S::EndYValues, &S::SetEndYValues);
    p.Property("EndZValues", &S::EndZValues, &S::SetEndZValues);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("StartArrow", &S::StartArrow, &S::SetStartArrow);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    PublishSeriesValueLists(p);
}

TVector3DSeries::TVector3DSeries(TComponent* AOwner)
    : TCustom3DPaletteSeries(AOwner)
{
    CalcVisibleRange = false;
    XValues()->InitDateTime(false);
    // Each point's end coordinates live in these three lists, which run index for index beside the
    // X, Y and Z lists that hold the start point; AddVector fills both sides in one add.
    FEndXValues = new TChartValueList(this, RirMsg_ValuesArrowEndX);
    FEndYValues = new TChartValueList(this, RirMsg_ValuesArrowEndY);
    FEndZValues = new TChartValueList(this, RirMsg_ValuesVectorEndZ);
    FArrowWidth = 4;
    FArrowHeight = 4;
    // Either head pen left at clDefault makes DrawValue paint that head in the point's own colour,
    // while the shaft always uses the point's colour.
    FStartArrow = new TChartHiddenPen(TNotifyEvent(this, &TVector3DSeries::CanvasChanged));
    FStartArrow->SetColor(clDefault);
    FEndArrow = CreateChartPen();
    FEndArrow->SetColor(clDefault);
}

TVector3DSeries::~TVector3DSeries()
{
    // Only the two head pens are deleted here; the end value lists were constructed with the
    // series as their owner.
    delete FStartArrow;
    FStartArrow = nullptr;
    delete FEndArrow;
    FEndArrow = nullptr;
}

void TVector3DSeries::Assign(TPersistent* Source)
{
    // Arrow sizes and head pens are copied only from another vector series; the base Assign runs
    // for every source and copies the rest.
    if (auto* s = dynamic_cast<TVector3DSeries*>(Source)) {
        FArrowHeight = s->FArrowHeight;
        FArrowWidth = s->FArrowWidth;
        FEndArrow->Assign(s->FEndArrow);
        FStartArrow->Assign(s->FStartArrow);
    }
    TCustom3DPaletteSeries::Assign(Source);
}

int TVector3DSeries::AddVector(
    double X0, double Y0, double Z0, double X1, double Y1, double Z1, const AnsiString& Label, TColor Color)
{
    // The end coordinates are parked as pending values before AddXYZ appends the start point, so
    // that the same add can store the end at the same index; the returned index is AddXYZ's.
    FEndXValues->PendingValue = X1;
    FEndYValues->PendingValue = Y1;
    FEndZValues->PendingValue = Z1;
    return AddXYZ(X0, Y0, Z0, Label, Color);
}

void TVector3DSeries::DrawValue(int ValueIndex)
{
    // With no chart or canvas, nothing is drawn.
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return;
    const TColor color = GetValueColor(ValueIndex);
    // A null point has no arrow.
    if (color == clNone)
        return;
    TCanvas3D* canvas = chart->Canvas;
    canvas->SetBackMode(cbmTransparent);
    canvas->AssignVisiblePenColor(Pen(), color);
    // The start is the point's own X, Y and Z mapped through the series axes; the end comes from
    // the end lists mapped the same way, with depth taken directly from the chart's depth axis.
    const int x0 = CalcXPos(ValueIndex);
    const int y0 = CalcYPos(ValueIndex);
    const int z0 = CalcZPos(ValueIndex);
    canvas->MoveTo3D(x0, y0, z0);
    const int x1 = CalcXPosValue(FEndXValues->GetValue(ValueIndex));
    const int y1 = CalcYPosValue(FEndYValues->GetValue(ValueIndex));
    const int z1 = chart->DepthAxis()->CalcPosValue(FEndZValues->GetValue(ValueIndex));
    canvas->LineTo3D(x1, y1, z1);
    // The heads are drawn flat in screen space, so both ends are projected to pixels first and the
    // shaft direction is measured there.
    if (!FStartArrow->Visible() && !FEndArrow->Visible())
        return;
    const TPoint start = canvas->Calculate3DPosition(x0, y0, z0);
    const TPoint end = canvas->Calculate3DPosition(x1, y1, z1);
    // The screen angle of the shaft, y up.
    const double a = std::atan2(static_cast<double>(start.Y - end.Y), static_cast<double>(end.X - start.X));
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double w = FArrowWidth;
    const double h = FArrowHeight;
    auto head = [&](TChartPen* pen, const TPoint& p) {
        canvas->AssignVisiblePenColor(pen, pen->Color() == clDefault ? color : pen->Color());
        // Both barbs sit w pixels behind the tip along the shaft and h pixels to either side of
        // it, so both heads face the shaft's start-to-end direction. Example: a = 0 (pointing
        // right), w = h = 4: barbs at (X-4, Y-4) and (X-4, Y+4), each joined to the tip.
        canvas->MoveTo(p.X + RirRoundPixel(-w * c - h * s), p.Y + RirRoundPixel(w * s - h * c));
        canvas->LineTo(p.X, p.Y);
        canvas->LineTo(p.X + RirRoundPixel(-w * c + h * s), p.Y + RirRoundPixel(w * s + h * c));
    };
    if (FStartArrow->Visible())
        head(FStartArrow, start);
    if (FEndArrow->Visible())
        head(FEndArrow, end);
}

// The axis extent covers both the starts and the ends. With no points, the base value is returned
// unchanged rather than being combined with empty end lists.
double TVector3DSeries::MaxXValue()
{
    const double result = TCustom3DPaletteSeries::MaxXValue();
    return Count() > 0 ? std::max(result, FEndXValues->GetMaxValue()) : result;
}

double TVector3DSeries::MinXValue()
{
    const double result = TCustom3DPaletteSeries::MinXValue();
    return Count() > 0 ? std::min(result, FEndXValues->GetMinValue()) : result;
}

double TVector3DSeries::MaxYValue()
{
    const double result = TCustom3DPaletteSeries::MaxYValue();
    return Count() > 0 ? std::max(result, FEndYValues->GetMaxValue()) : result;
}

double TVector3DSeries::MinYValue()
{
    const double result = TCustom3DPaletteSeries::MinYValue();
    return Count() > 0 ? std::min(result, FEndYValues->GetMinValue()) : result;
}

double TVector3DSeries::MaxZValue()
{
    const double result = TCustom3DPaletteSeries::MaxZValue();
    return Count() > 0 ? std::max(result, FEndZValues->GetMaxValue()) : result;
}

double TVector3DSeries::MinZValue()
{
    const double result = TCustom3DPaletteSeries::MinZValue();
    return Count() > 0 ? std::min(result, FEndZValues->GetMinValue()) : result;
}

// A vector series can take data only from another vector series, and never from itself.
bool TVector3DSeries::IsValidSourceOf(TChartSeries* Value)
{
    return Value != this && dynamic_cast<TVector3DSeries*>(Value) != nullptr;
}

// The spiral makes four turns over NumValues points, since step = 8π/NumValues. Example: 250
// points give a step of about 0.1005 radians and r = 150. The second argument is ignored.
void TVector3DSeries::AddSampleValues(int NumValues, bool)
{
    // Returning here for a count of zero or less also prevents the division by zero in step.
    if (NumValues <= 0)
        return;
    const double r = 0.6 * NumValues;
    const double step = 8 * std::numbers::pi / NumValues;
    for (int t = 0; t < NumValues; ++t) {
        const double a = t * step;
        const double s = std::sin(a);
        const double c = std::cos(a);
        AddVector(s + t, t, c, 2 * s + t, t + r * s * c, (t + 1) * c, AnsiString(), clDefault);
    }
}

// ---------------------------------------------------------------------------------------------------
// TTowerSeries

namespace {
// The names must stay in TTowerStyle's order, because a style is stored by its position in this
// table.
const char* const kTowerStyleNames[]
    = {"tsCube", "tsRectangle", "tsCover", "tsCylinder", "tsArrow", "tsCone", "tsPyramid", "tsSlantCube"};
} // namespace

// The 8 is the number of names in the table above and of values in TTowerStyle.
const TEnumInfo TowerStyleNames {kTowerStyleNames, 8};

KELVANOR_PUBLISHED(TTowerSeries)
{
    using S = TTowerSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("Brush", &S::Brush, &S::SetBrush);
    p.Property("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
    // Always stored: 0 is a meaningful base.
    p.Property("Origin", &S::Origin, &S::SetOrigin).NoDefault();
    p.Property("PercentDepth", &S::PercentDepth, &S::SetPercentDepth).Default(100);
    p.Property("PercentWidth", &S::PercentWidth, &S::SetPercentWidth).Default(100);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("TowerStyle", &S::TowerStyle, &S::SetTowerStyle, &TowerStyleNames).Default(tsCube);
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    p.Property("UseOrigin", &S::UseOrigin, &S::SetUseOrigin).Default(false);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    PublishSeriesValueLists(p);
}

// These repeat the field initializers: towers fill the whole cell in width and depth, and sides
// are darkened.
TTowerSeries::TTowerSeries(TComponent* AOwner)
    : TCustom3DGridSeries(AOwner)
{
    FPercentDepth = 100;
    FPercentWidth = 100;
    FDark3D = true;
}

void TTowerSeries::Assign(TPersistent* Source)
{
    // Only another tower series supplies the tower fields; pen, brush and the grid data come
    // through the base Assign, which runs for every source.
    if (auto* s = dynamic_cast<TTowerSeries*>(Source)) {
        FDark3D = s->FDark3D;
        FOrigin = s->FOrigin;
        FPercentDepth = s->FPercentDepth;
        FPercentWidth = s->FPercentWidth;
        FTowerStyle = s->FTowerStyle;
        FTransparency = s->FTransparency;
        FUseOrigin = s->FUseOrigin;
    }
    TCustom3DGridSeries::Assign(Source);
}

void TTowerSeries::SetTowerStyle(TTowerStyle Value)
{
    // Setting the same style again skips the repaint.
    if (FTowerStyle == Value)
        return;
    FTowerStyle = Value;
    Repaint();
}

void TTowerSeries::SetTransparency(TRirTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Repaint();
}

double TTowerSeries::MaxXValue()
{
    // Grid nodes are one unit apart, so widening each end by 0.5 lets the outer towers fit.
    // Example: X from 1 to 5 at 100 % width gives an extent of 0.5 to 5.5.
    return XValues()->GetMaxValue() + 0.5;
}

double TTowerSeries::MinXValue()
{
    return XValues()->GetMinValue() - 0.5;
}

double TTowerSeries::MaxZValue()
{
    return ZValues()->GetMaxValue() + 0.5;
}

double TTowerSeries::MinZValue()
{
    return ZValues()->GetMinValue() - 0.5;
}

void TTowerSeries::CalcCell(int Index, int& Top, int& Z0, int& Z1, TRect& R, int& Bottom)
{
    // All outputs are zeroed first, so with no chart or axes, or with an out-of-range index,
    // callers get an empty box rather than stale values.
    R = TRect();
    Top = Bottom = Z0 = Z1 = 0;
    // Pixels come from the axes of the chart the series is drawn in.
    if (!ParentChart() || !ParentChart()->DepthAxis() || !GetHorizAxis() || !GetVertAxis() || Index < 0
        || Index >= Count())
        return;
    const double x = XValues()->GetValue(Index);
    // FHalfWidth and FHalfDepth must already be set from the percentages; DrawAllValues and
    // Clicked both set them before they call this.
    R.Left = CalcXPosValue(x - FHalfWidth);
    R.Right = CalcXPosValue(x + FHalfWidth);
    Top = CalcYPos(Index);
    // The base is Origin when UseOrigin is set, otherwise the lowest Y of all points, so every
    // tower starts from the same level.
    Bottom = CalcYPosValue(FUseOrigin ? FOrigin : YValues()->GetMinValue());
    R.Top = Top;
    R.Bottom = Bottom;
    // R is normalised so that Top <= Bottom, but the Top and Bottom outputs keep their order, so a
    // value below the base still yields Top below Bottom for the shapes that use them.
    if (R.Bottom < R.Top)
        std::swap(R.Top, R.Bottom);
    const double z = ZValues()->GetValue(Index);
    TChartAxis* depth = ParentChart()->DepthAxis();
    Z0 = depth->CalcPosValue(z - FHalfDepth);
    Z1 = depth->CalcPosValue(z + FHalfDepth);
}

void TTowerSeries::LidCorners(const TRect& R, int Top, int Z0, int Z1, TPoint* Corners)
{
    // The four corners lie at the value's height, Top, in the order front-left, front-right,
    // back-right, back-left, which makes a closed quadrilateral. A parent chart is required.
    TCanvas3D* canvas = ParentChart()->Canvas;
    Corners[0] = canvas->Calculate3DPosition(R.Left, Top, Z0);
    Corners[1] = canvas->Calculate3DPosition(R.Right, Top, Z0);
    Corners[2] = canvas->Calculate3DPosition(R.Right, Top, Z1);
    Corners[3] = canvas->Calculate3DPosition(R.Left, Top, Z1);
}

namespace {
// Visits the grid nodes back to front, as the towers are drawn.
template <class Visit> void ForEachNodeInDrawingOrder(TTowerSeries* S, Visit&& V)
{
    // The outer loop walks the X columns and the inner loop the Z rows, both numbered from 1.
    // DrawValuesForward reverses the X order and BackFaced reverses the Z order.
    const int numX = S->NumXValues();
    const int numZ = S->NumZValues();
    const bool backFaced = S->BackFaced();
    const bool forward = S->DrawValuesForward();
    for (int i = 1; i <= numX; ++i) {
        const int x = forward ? i : numX + 1 - i;
        for (int k = 1; k <= numZ; ++k)
            V(x, backFaced ? k : numZ + 1 - k);
    }
}
} // namespace

void TTowerSeries::DrawAllValues()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas || !chart->DepthAxis() || Count() == 0)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // The pen and brush are set once for all towers; only the brush colour changes per tower, and
    // only when the brush is solid.
    canvas->AssignVisiblePen(Pen());
    canvas->AssignBrushColor(Brush(), GetSeriesColor(), clNone);
    const bool solid = Brush()->Style() != bsClear;
    // A percentage becomes a half-size in grid units. Example: 100 % gives 0.5, so neighbouring
    // towers touch; 50 % gives 0.25.
    FHalfWidth = FPercentWidth * 0.005;
    FHalfDepth = FPercentDepth * 0.005;
    const bool fullRotation = canvas->GetSupportsFullRotation();
    // When full rotation is supported, one blend spans every tower and is ended after the loop.
    // Otherwise each tower sets its own blend rectangle and blends at once, and the blend object
    // is only deleted at the end.
    TRirBlend* blend = FTransparency > 0 ? canvas->BeginBlending(TRect(), FTransparency) : nullptr;
    ForEachNodeInDrawingOrder(this, [&](int x, int z) {
        const int index = GridIndex(x, z);
        // Nodes with no point, and points whose colour is clNone, leave a gap.
        if (index < 0)
            return;
        const TColor color = GetValueColor(index);
        if (color == clNone)
            return;
        if (solid)
            canvas->Brush->SetColor(color);
        int top = 0;
        int bottom = 0;
        int z0 = 0;
        int z1 = 0;
        TRect r;
        CalcCell(index, top, z0, z1, r, bottom);
        if (blend && !fullRotation) {
            TRect area;
            // A cover blends over the bounding box of its projected lid. Every other shape blends
            // over the union of its front and back face rectangles.
            if (FTowerStyle == tsCover) {
                TPoint lid[4];
                LidCorners(r, top, z0, z1, lid);
                area = RectFromPolygon(lid, 3, 4);
            } else {
                area = canvas->RectFromRectZ(r, z0);
                const TRect back = canvas->RectFromRectZ(r, z1);
                area = TRect(std::min(area.Left, back.Left), std::min(area.Top, back.Top),
                    std::max(area.Right, back.Right), std::max(area.Bottom, back.Bottom));
            }
            blend->SetRectangle(area);
        }
        switch (FTowerStyle) {
        case tsCube: canvas->Cube(r, z0, z1, FDark3D); break;
        case tsRectangle: canvas->RectangleWithZ(r, (z0 + z1) / 2); break;
        case tsCover: canvas->RectangleY(r.Left, top, r.Right, z0, z1); break;
        case tsCylinder: canvas->Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, z0, z1, FDark3D); break;
        case tsArrow: {
            const int mid = (r.Left + r.Right) / 2;
            const int width = r.Right - r.Left;
            canvas->Arrow(true, TPoint(mid, bottom), TPoint(mid, top), width, width / 2, (z0 + z1) / 2);
            break;
        }
        case tsCone: canvas->Cone(true, r.Left, top, r.Right, bottom, z0, z1, FDark3D, 0); break;
        case tsPyramid: canvas->Pyramid(true, r.Left, top, r.Right, bottom, z0, z1, FDark3D); break;
        case tsSlantCube: {
            // The slant cube is a four-sided cylinder drawn through the global side count, which
            // is restored at once so other cylinders keep their own side count.
            const int old = RirNumCylinderSides;
            RirNumCylinderSides = 4;
            canvas->Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, z0, z1, FDark3D);
            RirNumCylinderSides = old;
            break;
        }
        }
        if (blend && !fullRotation)
            blend->DoBlend(FTransparency);
    });
    // The blend is ended on the canvas only in full-rotation mode; otherwise each tower has
    // already blended itself.
    if (blend) {
        if (fullRotation)
            canvas->EndBlending(blend);
        else
            delete blend;
    }
}

bool TTowerSeries::TowerHolds(int X, int Y, const TRect& R, int Top, int Bottom, int Z0, int Z1)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    const TPoint p(X, Y);
    // A cover is flat, so only its lid can be hit.
    if (FTowerStyle == tsCover) {
        TPoint lid[4];
        LidCorners(R, Top, Z0, Z1, lid);
        return PointInPolygon(p, lid, 3);
    }
    // Every other shape stays inside the box of its cell: the outline of the projected box.
    TPointArray corners;
    for (int y : {Top, Bottom})
        for (int z : {Z0, Z1}) {
            corners.push_back(canvas->Calculate3DPosition(R.Left, y, z));
            corners.push_back(canvas->Calculate3DPosition(R.Right, y, z));
        }
    // When no hull can be built from the eight projected corners, the pixel counts as a miss.
    if (!TRirCanvas::ConvexHull(corners))
        return false;
    return PointInPolygon(p, corners);
}

int TTowerSeries::Clicked(int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (Count() == 0 || !chart || !chart->Canvas || !chart->DepthAxis() || !GetHorizAxis() || !GetVertAxis())
        return -1;
    // CalcCell reads the half-sizes, and a click can come before any drawing has set them.
    FHalfWidth = FPercentWidth * 0.005;
    FHalfDepth = FPercentDepth * 0.005;
    auto box = [&](int index, int& top, int& bottom, int& z0, int& z1, TRect& r) {
        CalcCell(index, top, z0, z1, r, bottom);
    };
    // Covers are searched in plain node order, and the first lid that contains the pixel wins.
    if (FTowerStyle == tsCover) {
        // The first lid in node order.
        for (int x = 1; x <= NumXValues(); ++x)
            for (int z = 1; z <= NumZValues(); ++z) {
                const int index = GridIndex(x, z);
                if (index < 0 || GetValueColor(index) == clNone)
                    continue;
                int top = 0, bottom = 0, z0 = 0, z1 = 0;
                TRect r;
                box(index, top, bottom, z0, z1, r);
                if (TowerHolds(X, Y, r, top, bottom, z0, z1))
                    return index;
            }
        return -1;
    }
    // Towers overlap on screen: the one drawn last is the one seen.
    int result = -1;
    // All other styles keep the last hit in drawing order, because a later tower is painted over
    // an earlier one.
    ForEachNodeInDrawingOrder(this, [&](int x, int z) {
        const int index = GridIndex(x, z);
        if (index < 0 || GetValueColor(index) == clNone)
            return;
        int top = 0, bottom = 0, z0 = 0, z1 = 0;
        TRect r;
        box(index, top, bottom, z0, z1, r);
        if (TowerHolds(X, Y, r, top, bottom, z0, z1))
            result = index;
    });
    return result;
}

void TTowerSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // The mark position takes the arrow length from Marks before the base draws the mark.
    Marks()->ApplyArrowLength(APosition);
    TCustom3DGridSeries::DrawMark(ValueIndex, St, APosition);
}

void TTowerSeries::PrepareForGallery(bool IsEnabled)
{
    TCustom3DGridSeries::PrepareForGallery(IsEnabled);
    // The gallery's tower keeps computing sample values when its grid size changes.
    FSampleValues = true;
    CreateValues(5, 5);
}

void TTowerSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    // The ten entries added here are matched by SetSubGallery, in the same order, with indexes 2
    // to 11.
    TCustom3DGridSeries::CreateSubGallery(AddSubChart);
    AddSubChart(RirMsg_NoBorder);
    AddSubChart(RirMsg_SingleColor);
    AddSubChart(RirMsg_Marks);
    AddSubChart(RirMsg_Hollow);
    AddSubChart(RirMsg_Rectangle);
    AddSubChart(RirMsg_Cover);
    AddSubChart(RirMsg_Circle);
    AddSubChart(RirMsg_GalleryArrow);
    AddSubChart(RirMsg_Cone);
    AddSubChart(RirMsg_Pyramid);
}

void TTowerSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    // A series that is not a tower goes entirely to the base, whatever the index.
    auto* tower = dynamic_cast<TTowerSeries*>(ASeries);
    if (!tower) {
        TCustom3DGridSeries::SetSubGallery(ASeries, Index);
        return;
    }
    // Index 2 is the first entry added in CreateSubGallery (no border) and 11 the last (pyramid);
    // indexes not listed fall to the base.
    switch (Index) {
    case 2: tower->Pen()->SetVisible(false); break;
    case 3: tower->SetUsePalette(false); break;
    case 4: tower->Marks()->SetVisible(true); break;
    case 5: tower->Brush()->SetStyle(bsClear); break;
    case 6: tower->SetTowerStyle(tsRectangle); break;
    case 7: tower->SetTowerStyle(tsCover); break;
    case 8: tower->SetTowerStyle(tsCylinder); break;
    case 9: tower->SetTowerStyle(tsArrow); break;
    case 10: tower->SetTowerStyle(tsCone); break;
    case 11: tower->SetTowerStyle(tsPyramid); break;
    default: TCustom3DGridSeries::SetSubGallery(ASeries, Index); break;
    }
}
