/*
 * Draws the marker shape of a series point and keeps its published settings. Setters check sizes
 * and call Repaint only when a value changes. DrawPointer draws the outline for the chosen style.
 * It then fills the shape with the gradient, clipped to it, and wraps both in a blending region
 * when there is transparency. Depths come from the parent series, and the canvas comes from the
 * panel that SetParent gives the pointer.
 */
#include "chart/engine/RirEngine.h"

#include <algorithm>

namespace {
const char* const kPointerStyleNames[]
    = {"psRectangle", "psCircle", "psTriangle", "psDownTriangle", "psCross", "psDiagCross", "psStar",
        "psDiamond", "psSmallDot", "psNothing", "psLeftTriangle", "psRightTriangle"};

// Sets the gradient's end colour without telling its owner: the pointer follows the point colour
// while drawing, which must not ask for another drawing.
void SetEndColorQuietly(TRirGradient* Gradient, TColor Color)
{
    TNotifyEvent saved = Gradient->OnChange;
    Gradient->OnChange = nullptr;
    Gradient->SetEndColor(Color);
    Gradient->OnChange = saved;
}

// The chart a series belongs to, as the panel its pointer draws on.
TCustomRirPanel* SeriesPanel(TChartSeries* Series)
{
    return Series->ParentChart();
}
} // namespace

// The count given here is 12, the length of kPointerStyleNames.
const TEnumInfo SeriesPointerStyleNames {kPointerStyleNames, 12};

KELVANOR_PUBLISHED(TSeriesPointer)
{
    using P = TSeriesPointer;
    p.Property("Brush", &P::Brush, &P::SetBrush);
    p.Property("Dark3D", &P::Dark3D, &P::SetDark3D).Default(true);
    p.Property("Draw3D", &P::Draw3D, &P::SetDraw3D).Default(true);
    p.Property("Gradient", &P::Gradient, &P::SetGradient);
    p.Property("HorizSize", &P::HorizSize, &P::SetHorizSize).Default(4);
    p.Property("InflateMargins", &P::InflateMargins, &P::SetInflate).Default(true);
    p.Property("Pen", &P::Pen, &P::SetPen);
    p.Property("Style", &P::Style, &P::SetStyle, &SeriesPointerStyleNames).Default(psRectangle);
    p.Property("Transparency", &P::Transparency, &P::SetTransparency).Default(0);
    p.Property("VertSize", &P::VertSize, &P::SetVertSize).Default(4);
    p.Property("Visible", &P::Visible, &P::SetVisible).Stored(&P::IsVisibleStored);
}

TSeriesPointer::TSeriesPointer(TChartSeries* AOwner)
    : FParentSeries(AOwner)
{
    if (AOwner)
        SetParent(SeriesPanel(AOwner));
    // The pointer owns this gradient, frees it in the destructor and hears its changes through
    // CanvasChanged. A null owner leaves the parent unset, and the Z getters then give 0.
    FGradient = new TRirGradient(TNotifyEvent(this, &TSeriesPointer::CanvasChanged));
}

TSeriesPointer::~TSeriesPointer()
{
    delete FGradient;
}

void TSeriesPointer::Assign(TPersistent* Source)
{
    // The fields below are copied only from another TSeriesPointer; inherited Assign runs for any
    // source.
    if (auto* s = dynamic_cast<TSeriesPointer*>(Source)) {
        FDark3D = s->FDark3D;
        FDraw3D = s->FDraw3D;
        FGradient->Assign(s->FGradient);
        FHorizSize = s->FHorizSize;
        FInflateMargins = s->FInflateMargins;
        FStyle = s->FStyle;
        FTransparency = s->FTransparency;
        FVertSize = s->FVertSize;
    }
    inherited::Assign(Source);
}

void TSeriesPointer::SetDark3D(bool Value)
{
    if (FDark3D != Value) {
        FDark3D = Value;
        Repaint();
    }
}

void TSeriesPointer::SetDraw3D(bool Value)
{
    if (FDraw3D != Value) {
        FDraw3D = Value;
        Repaint();
    }
}

void TSeriesPointer::SetGradient(TRirGradient* Value)
{
    // Copies the settings; the pointer keeps its own gradient object.
    FGradient->Assign(Value);
}

void TSeriesPointer::SetHorizSize(int Value)
{
    // Sizes below 1 throw before anything changes, so SetSize(0) leaves both sizes as they were.
    if (Value < 1)
        throw ChartException(RirMsg_CheckPointerSize);
    if (FHorizSize != Value) {
        FHorizSize = Value;
        Repaint();
    }
}

void TSeriesPointer::SetVertSize(int Value)
{
    if (Value < 1)
        throw ChartException(RirMsg_CheckPointerSize);
    if (FVertSize != Value) {
        FVertSize = Value;
        Repaint();
    }
}

void TSeriesPointer::SetSize(int Value)
{
    SetHorizSize(Value);
    SetVertSize(Value);
}

void TSeriesPointer::SetInflate(bool Value)
{
    if (FInflateMargins != Value) {
        FInflateMargins = Value;
        Repaint();
    }
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle Value)
{
    if (FStyle != Value) {
        FStyle = Value;
        Repaint();
    }
}

void TSeriesPointer::SetTransparency(TRirTransparency Value)
{
    if (FTransparency != Value) {
        FTransparency = Value;
        Repaint();
    }
}

TColor TSeriesPointer::GetColor() const
{
    return FBrush->Color();
}

void TSeriesPointer::SetColor(TColor Value)
{
    FBrush->SetColor(Value);
}

int TSeriesPointer::GetStartZ() const
{
    return FParentSeries ? FParentSeries->StartZ : 0;
}

int TSeriesPointer::GetMiddleZ() const
{
    return FParentSeries ? FParentSeries->MiddleZ : 0;
}

int TSeriesPointer::GetEndZ() const
{
    return FParentSeries ? FParentSeries->EndZ : 0;
}

void TSeriesPointer::CalcHorizMargins(int& Left, int& Right)
{
    if (FVisible && FInflateMargins) {
        // Example: HorizSize 4 raises both margins to at least 5; larger margins already asked for
        // stay.
        Left = std::max(Left, FHorizSize + 1);
        Right = std::max(Right, FHorizSize + 1);
    }
}

void TSeriesPointer::CalcVerticalMargins(int& Top, int& Bottom)
{
    if (FVisible && FInflateMargins) {
        Top = std::max(Top, FVertSize + 1);
        Bottom = std::max(Bottom, FVertSize + 1);
    }
}

TCanvas3D* TSeriesPointer::ChartCanvas() const
{
    return ParentCanvas();
}

bool TSeriesPointer::ChartView3D() const
{
    return ParentView3D();
}

void TSeriesPointer::PrepareCanvas(TCanvas3D* ACanvas, TColor AColor)
{
    // A hidden pen clears the canvas pen, and a clDefault pen colour takes the point colour
    // AColor.
    if (!FPen->Visible())
        ACanvas->Pen->SetStyle(psClear);
    else if (FPen->Color() == clDefault)
        ACanvas->AssignVisiblePenColor(FPen, AColor);
    else
        ACanvas->AssignVisiblePen(FPen);

    TColor brushColor = FBrush->Color();
    if (brushColor == clDefault)
        brushColor = FBrush->Style() == bsSolid ? AColor : clBlack;
    ACanvas->AssignBrushColor(FBrush, brushColor, AColor);
}

void TSeriesPointer::Prepare()
{
    if (TCanvas3D* canvas = ChartCanvas())
        PrepareCanvas(canvas, GetColor());
}

void TSeriesPointer::Draw(int X, int Y)
{
    // Uses the brush colour and the published style.
    Draw(X, Y, FBrush->Color(), FStyle);
}

void TSeriesPointer::Draw(int X, int Y, TColor AColor, TSeriesPointerStyle AStyle)
{
    if (TCanvas3D* canvas = ChartCanvas())
        DrawPointer(canvas, ChartView3D(), X, Y, FHorizSize, FVertSize, AColor, AStyle);
}

void TSeriesPointer::DrawPointer(TCanvas3D* ACanvas, bool Is3D, int X, int Y, int HalfWidth, int HalfHeight,
    TColor AColor, TSeriesPointerStyle AStyle)
{
    // Sizes are half extents: HorizSize 4 at X 100 spans 96 to 104. Right and bottom are passed as
    // +1 where the canvas call takes an end just past the shape.
    const int left = X - HalfWidth;
    const int right = X + HalfWidth;
    const int top = Y - HalfHeight;
    const int bottom = Y + HalfHeight;
    const int z0 = GetStartZ();
    const int zm = GetMiddleZ();
    const int z1 = GetEndZ();
    // The solid shapes (cube, sphere, pyramid) need both a 3D view and Draw3D.
    const bool solid = Is3D && FDraw3D;
    const bool orthogonal = ACanvas->View3DOptions && ACanvas->View3DOptions->Orthogonal();

    TRirBlend* blend = nullptr;
    if (FTransparency > 0) {
        TRect area(left, top, right + 1, bottom + 1);
        // A cube reaches back by the depth: its top and right faces must blend as well.
        if (AStyle == psRectangle && solid && orthogonal) {
            area.Right += z1 - z0;
            area.Top -= z1 - z0;
        }
        // The blend covers the pointer at the front depth and ends only after the gradient, so the
        // outline and the fill blend together.
        blend = ACanvas->BeginBlending(ACanvas->RectFromRectZ(area, z0), FTransparency);
    }

    // A polygon of three or four corners, flat or at the front depth.
    const auto polygon = [&](std::initializer_list<TPoint> corners) {
        // The canvas calls take the index of the last corner, hence the size minus one.
        const std::vector<TPoint> p(corners);
        if (Is3D)
            ACanvas->PolygonWithZ(p.data(), static_cast<int>(p.size()) - 1, z0);
        else
            ACanvas->Polygon(p.data(), static_cast<int>(p.size()) - 1);
    };
    const auto cross = [&] {
        if (Is3D) {
            ACanvas->VertLine3D(X, top, bottom + 1, z0);
            ACanvas->HorizLine3D(left, right + 1, Y, z0);
        } else {
            ACanvas->DoVertLine(X, top, bottom + 1);
            ACanvas->DoHorizLine(left, right + 1, Y);
        }
    };
    const auto diagCross = [&] {
        if (Is3D) {
            ACanvas->LineWithZ(left, top, right + 1, bottom + 1, z0);
            ACanvas->LineWithZ(right, top, left - 1, bottom + 1, z0);
        } else {
            ACanvas->Line(left, top, right + 1, bottom + 1);
            ACanvas->Line(right, top, left - 1, bottom + 1);
        }
    };

    switch (AStyle) {
    case psRectangle:
        if (solid)
            ACanvas->Cube(left, right, top, bottom, z0, z1, FDark3D);
        else if (Is3D)
            ACanvas->RectangleWithZ(TRect(left, top, right + 1, bottom + 1), z0);
        else
            ACanvas->Rectangle(left, top, right + 1, bottom + 1);
        break;
    case psCircle:
        // A sphere needs a canvas with full rotation; otherwise an ellipse is drawn, at depth z0
        // in 3D.
        if (solid && ACanvas->GetSupportsFullRotation())
            ACanvas->Sphere(X, Y, zm, HalfWidth);
        else if (Is3D)
            ACanvas->EllipseWithZ(left, top, right, bottom, z0);
        else
            ACanvas->Ellipse(left, top, right, bottom);
        break;
    case psTriangle:
    case psDownTriangle: {
        // A positive h puts the base at Y + h and the apex at Y - h, so the triangle points up on
        // screen; psDownTriangle flips it.
        const int h = AStyle == psTriangle ? HalfHeight : -HalfHeight;
        if (solid)
            ACanvas->Pyramid(true, left, Y - h, right, Y + h, z0, z1, FDark3D);
        else
            polygon({TPoint(left, Y + h), TPoint(right, Y + h), TPoint(X, Y - h)});
        break;
    }
    case psCross: cross(); break;
    case psDiagCross: diagCross(); break;
    case psStar:
        cross();
        diagCross();
        break;
    case psDiamond: polygon({TPoint(left, Y), TPoint(X, top), TPoint(right, Y), TPoint(X, bottom)}); break;
    case psSmallDot:
        // The dot takes the canvas's current brush colour, not AColor.
        if (Is3D)
            ACanvas->SetPixel3D(X, Y, zm, ACanvas->Brush->Color());
        else
            ACanvas->SetPixel(X, Y, ACanvas->Brush->Color());
        break;
    case psNothing: break;
    case psLeftTriangle: polygon({TPoint(left, Y), TPoint(right, bottom), TPoint(right, top)}); break;
    case psRightTriangle: polygon({TPoint(right, Y), TPoint(left, bottom), TPoint(left, top)}); break;
    }

    if (FGradient->Visible()) {
        // Unless FixedGradientColors is set, the gradient ends in the point colour.
        if (!FixedGradientColors)
            SetEndColorQuietly(FGradient, AColor);
        const int penWidth = FPen->Width();
        // The fill rectangle starts one pen width inside the shape at left and top.
        TRect area(left + penWidth, top + penWidth, right, bottom);
        const auto project = [&](const TPoint& p) { return Is3D ? ACanvas->Calculate3DPosition(p, z0) : p; };
        // ClipPolygon takes the last index, 2, of the three corners; the gradient fills the
        // triangle's bounding rectangle and the clip trims it to the triangle.
        const auto fillTriangle = [&](const TPoint& a, const TPoint& b, const TPoint& c) {
            const TPoint t[3] = {project(a), project(b), project(c)};
            ACanvas->ClipPolygon(t, 2);
            FGradient->Draw(ACanvas, RectFromPolygon(t, 2, 3));
            ACanvas->UnClipRectangle();
        };
        // A rectangle in a non-orthogonal 3D view is filled through its four projected corners,
        // after a further pen-width inset at right and bottom. Every other case uses a flat
        // rectangle, projected to z0 in 3D.
        if (AStyle == psRectangle && Is3D && !orthogonal) {
            area.Right -= penWidth;
            area.Bottom -= penWidth;
            const TFourPoints p = ACanvas->FourPointsFromRect(area, z0);
            FGradient->Draw(static_cast<TRirCanvas*>(ACanvas), p.data());
        } else {
            if (Is3D)
                area = ACanvas->CalcRect3D(area, z0);
            switch (AStyle) {
            case psRectangle:
                ACanvas->ClipRectangle(area);
                FGradient->Draw(ACanvas, area);
                ACanvas->UnClipRectangle();
                break;
            case psCircle:
                ACanvas->ClipEllipse(area);
                FGradient->Draw(ACanvas, area);
                ACanvas->UnClipRectangle();
                break;
            case psDiamond: {
                const TPoint p[4] = {project(TPoint(left, Y)), project(TPoint(X, top)),
                    project(TPoint(right, Y)), project(TPoint(X, bottom))};
                FGradient->Draw(static_cast<TRirCanvas*>(ACanvas), p);
                break;
            }
            case psLeftTriangle:
                fillTriangle(TPoint(left, Y), TPoint(right, bottom), TPoint(right, top));
                break;
            case psRightTriangle:
                fillTriangle(TPoint(right, Y), TPoint(left, bottom), TPoint(left, top));
                break;
            case psTriangle:
            case psDownTriangle:
                // A pyramid keeps its shaded faces.
                if (!FDraw3D) {
                    const int h = AStyle == psTriangle ? HalfHeight : -HalfHeight;
                    fillTriangle(TPoint(left, Y + h), TPoint(right, Y + h), TPoint(X, Y - h));
                }
                break;
            // psCross, psDiagCross, psStar, psSmallDot and psNothing get no gradient fill.
            default: break;
            }
        }
    }

    if (blend)
        ACanvas->EndBlending(blend);
}
