// The walls around a chart's plot and how the chart draws them: the back wall behind the chart
// rectangle and, in 3-D, the left, bottom and right walls along the depth.

#include "chart/engine/Chart.h"

#include <algorithm>
#include <cstdlib>

KELVANOR_CLASS_IMPL(TCustomChartWall)

KELVANOR_PUBLISHED(TChartWall)
{
    // Color is stored through IsColorStored because each wall gets its own start colour from
    // InitColor.
    p.Property("AutoHide", &TChartWall::AutoHide, &TChartWall::SetAutoHide).Default(false);
    p.Property("Brush", &TChartWall::Brush, &TChartWall::SetBrush);
    p.IdentProperty("Color", &TChartWall::Color, &TChartWall::SetColor, &ColorIdentMap())
        .Stored(&TChartWall::IsColorStored);
    p.Property("Dark3D", &TChartWall::Dark3D, &TChartWall::SetDark3D).Default(true);
    p.Property("Gradient", &TChartWall::GetGradient, &TChartWall::SetGradient)
        .Stored(&TChartWall::IsGradientStored);
    p.Property("Pen", &TChartWall::Pen, &TChartWall::SetPen);
    p.Property("Size", &TChartWall::Size, &TChartWall::SetSize).Default(0);
    p.Property("Transparency", &TChartWall::Transparency, &TChartWall::SetTransparency).Default(0);
    p.Property("Transparent", &TChartWall::Transparent, &TChartWall::SetTransparent)
        .Stored(&TChartWall::IsTransparentStored);
    p.Property("Visible", &TChartWall::Visible, &TChartWall::SetVisible).Default(true);
}

KELVANOR_CLASS_IMPL(TChartBackWall)
KELVANOR_PUBLISHED(TChartRightWall)
{
    // The right wall starts hidden: a shown one must be stored, or it comes back hidden.
    p.Property("Visible", &TChartRightWall::Visible, &TChartRightWall::SetVisible).Default(false);
}
KELVANOR_CLASS_IMPL(TChartWalls)

// ---------------------------------------------------------------------------------------------------
// One wall

TCustomChartWall::TCustomChartWall(TCustomRirPanel* AOwner)
    : TRirCustomShape(AOwner)
{
    // Each wall starts at clDefault until its owner calls InitColor with that wall's own colour.
    InitColor(clDefault);
}

TCustomChart* TCustomChartWall::Chart() const
{
    // This is null when the parent is not a full chart, and every caller here checks for that.
    return dynamic_cast<TCustomChart*>(FParentChart);
}

// Only the wall's own fields are copied here; the look is copied by the base class.
void TCustomChartWall::Assign(TPersistent* Source)
{
    if (auto* wall = dynamic_cast<TCustomChartWall*>(Source)) {
        FAutoHide = wall->FAutoHide;
        FDark3D = wall->FDark3D;
        FSize = wall->FSize;
    }
    inherited::Assign(Source);
}

void TCustomChartWall::SetAutoHide(bool Value)
{
    // Like the other setters, this goes through the chart's SetBooleanProperty when there is a
    // chart, and otherwise writes the field directly.
    if (FParentChart)
        FParentChart->SetBooleanProperty(FAutoHide, Value);
    else
        FAutoHide = Value;
}

void TCustomChartWall::SetDark3D(bool Value)
{
    if (FParentChart)
        FParentChart->SetBooleanProperty(FDark3D, Value);
    else
        FDark3D = Value;
}

void TCustomChartWall::SetSize(int Value)
{
    if (FParentChart)
        FParentChart->SetIntegerProperty(FSize, Value);
    else
        FSize = Value;
}

// The current value and the default both take the colour, so a wall left at its start colour
// counts as unchanged.
void TCustomChartWall::InitColor(TColor AColor)
{
    FColor = AColor;
    DefaultColor = AColor;
}

bool TCustomChartWall::ApplyDark3D() const
{
    const TPicture* image = FBrush->Image();
    // Darkening is skipped for a clear brush or a brush with a picture, whatever Dark3D says.
    return FBrush->Style() != bsClear && !(image && image->Graphic()) && FDark3D;
}

bool TCustomChartWall::HasGradient() const
{
    return FGradient && FGradient->Visible();
}

bool TCustomChartWall::ShouldDraw() const
{
    const TCustomChart* chart = Chart();
    // An auto-hidden wall is never drawn by this test, even when it is visible.
    return chart && chart->View3DWalls() && FVisible && !FAutoHide;
}

// Only the underlay of a side wall is drawn here: the blend and the gradient on the quad in the
// plane x = X, from the front to the chart's depth. The caller then draws the solid and must end
// any blend returned. The result is null for a transparent wall, when there is no chart or when
// Transparency is 0.
TRirBlend* TCustomChartWall::TryDrawWall(int X, int Bottom)
{
    TCustomChart* chart = Chart();
    if (FTransparent || !chart)
        return nullptr;
    TCanvas3D* canvas = chart->Canvas;
    const int depth = chart->DepthOffsetX;
    const int top = chart->ChartRect.Top;
    const TPoint p[4] = {canvas->Calculate3DPosition(X, top, 0), canvas->Calculate3DPosition(X, top, depth),
        canvas->Calculate3DPosition(X, Bottom, depth), canvas->Calculate3DPosition(X, Bottom, 0)};
    TRirBlend* blend = nullptr;
    if (FTransparency > 0)
        blend = canvas->BeginBlending(RectFromPolygon(p, 3, 4), FTransparency);
    if (HasGradient()) {
        FGradient->Draw(canvas, p);
        // The solid that follows only outlines the gradient.
        canvas->Brush->SetStyle(bsClear);
    }
    return blend;
}

// ---------------------------------------------------------------------------------------------------
// The wall set

TChartBackWall::TChartBackWall(TCustomRirPanel* AOwner)
    : TChartWall(AOwner)
{
    // The back wall is silver and see-through unless it is changed.
    InitColor(clSilver);
    FTransparent = true;
    DefaultTransparent = true;
}

TChartWalls::TChartWalls(TCustomChart* AChart)
    : FChart(AChart)
{
    // The four walls belong to this set and are deleted in its destructor. Their colours and the
    // right wall's hidden state are their start values.
    FBack = new TChartBackWall(AChart);
    FLeft = new TChartWall(AChart);
    FLeft->InitColor(static_cast<TColor>(0x80FFFF));
    FBottom = new TChartWall(AChart);
    FBottom->InitColor(clWhite);
    FRight = new TChartRightWall(AChart);
    FRight->InitColor(clSilver);
    FRight->SetVisible(false);
}

TChartWalls::~TChartWalls()
{
    delete FRight;
    delete FBottom;
    delete FLeft;
    delete FBack;
}

void TChartWalls::Assign(TPersistent* Source)
{
    if (auto* walls = dynamic_cast<TChartWalls*>(Source)) {
        // Each wall copies its counterpart. The return keeps other sources away from the base
        // Assign.
        FBack->Assign(walls->FBack);
        FBottom->Assign(walls->FBottom);
        FLeft->Assign(walls->FLeft);
        FRight->Assign(walls->FRight);
        return;
    }
    inherited::Assign(Source);
}

void TChartWalls::SetBack(TChartBackWall* Value)
{
    // The setters copy into the owned walls and never take Value over, so the caller keeps
    // ownership of the object passed.
    FBack->Assign(Value);
}

void TChartWalls::SetBottom(TChartWall* Value)
{
    FBottom->Assign(Value);
}

void TChartWalls::SetLeft(TChartWall* Value)
{
    FLeft->Assign(Value);
}

void TChartWalls::SetRight(TChartRightWall* Value)
{
    FRight->Assign(Value);
}

bool TChartWalls::Visible() const
{
    // The set's visibility is the chart's View3DWalls flag and is not stored separately.
    return FChart && FChart->View3DWalls();
}

void TChartWalls::SetVisible(bool Value)
{
    if (FChart)
        FChart->SetView3DWalls(Value);
}

void TChartWalls::SetSize(int Value)
{
    // All four walls go through their own SetSize, so each one goes through the chart when
    // attached.
    FLeft->SetSize(Value);
    FRight->SetSize(Value);
    FBack->SetSize(Value);
    FBottom->SetSize(Value);
}

// ---------------------------------------------------------------------------------------------------
// Drawing the walls

int TCustomChart::CalcWallSize(TChartAxis* Axis)
{
    // Walls take no room in 2-D or with walls switched off. An axis that is not left, bottom or
    // right falls back to the back wall. For example, a visible left wall of size 10 gives 10, and
    // the same wall hidden gives 0.
    if (!View3D() || !View3DWalls())
        return 0;
    TCustomChartWall* wall = FWalls->Back();
    if (Axis == LeftAxis())
        wall = FWalls->Left();
    else if (Axis == BottomAxis())
        wall = FWalls->Bottom();
    else if (Axis == RightAxis())
        wall = FWalls->Right();
    return wall->Visible() ? wall->Size() : 0;
}

int TCustomChart::WallBottom()
{
    // The bottom edge of the side walls, which reaches past the chart rectangle by the floor's
    // thickness.
    return ChartRect.Bottom + CalcWallSize(BottomAxis());
}

void TCustomChart::PrepareWallCanvas(TCustomChartWall* AWall)
{
    Canvas->AssignVisiblePen(AWall->Pen());
    if (AWall->Transparent())
        Canvas->Brush->SetStyle(bsClear);
    else
        SetBrushCanvas(AWall->Color(), AWall->Brush(), AWall->Brush()->Color());
}

// Three corners of the wall plane at x = APos are projected, taking in the back wall's thickness.
// RirCull decides from their winding on screen.
bool TCustomChart::DrawWallFirst(int APos)
{
    const int bottom = WallBottom();
    const TPoint p0 = Canvas->Calculate3DPosition(APos, ChartRect.Top, 0);
    const TPoint p1 = Canvas->Calculate3DPosition(APos, bottom, 0);
    const TPoint p2 = Canvas->Calculate3DPosition(APos, bottom, FWalls->Back()->Size() + DepthOffsetX);
    return RirCull(p0, p1, p2);
}

bool TCustomChart::DrawRightWallAfter()
{
    return !DrawWallFirst(ChartRect.Right);
}

bool TCustomChart::DrawLeftWallFirst()
{
    return DrawWallFirst(ChartRect.Left);
}

void TCustomChart::DrawRightWall()
{
    TChartRightWall* wall = FWalls->Right();
    // A hidden wall, a chart without axis series, or 2-D or walls switched off means no right
    // wall.
    if (!wall->Visible() || !ActiveSeriesUseAxis() || !View3D() || !View3DWalls())
        return;
    PrepareWallCanvas(wall);
    const int bottom = WallBottom();
    TRirBlend* blend = wall->TryDrawWall(ChartRect.Right, bottom);
    // A wall without thickness is a flat plane one unit deeper than the chart depth. A thick one
    // is a cube outward from the right edge that also runs behind a visible back wall.
    if (wall->Size() < 1) {
        Canvas->RectangleZ(ChartRect.Right, ChartRect.Top, bottom, 0, DepthOffsetX + 1);
    } else {
        const int back = FWalls->Back()->Visible() ? FWalls->Back()->Size() : 0;
        Canvas->Cube(ChartRect.Right, ChartRect.Right + wall->Size(), ChartRect.Top, bottom, 0,
            DepthOffsetX + back, wall->ApplyDark3D());
    }
    if (blend)
        Canvas->EndBlending(blend);
}

void TCustomChart::DrawLeftWall()
{
    if (!View3D() || !View3DWalls())
        return;
    TChartWall* wall = FWalls->Left();
    PrepareWallCanvas(wall);
    const int bottom = WallBottom();
    TRirBlend* blend = wall->TryDrawWall(ChartRect.Left, bottom);
    // A thick left wall grows outward, to the left of the chart rectangle.
    if (wall->Size() > 0)
        Canvas->Cube(ChartRect.Left - wall->Size(), ChartRect.Left, ChartRect.Top, bottom, 0, DepthOffsetX,
            wall->ApplyDark3D());
    else
        Canvas->RectangleZ(ChartRect.Left, ChartRect.Top, bottom, 0, DepthOffsetX);
    if (blend)
        Canvas->EndBlending(blend);
}

void TCustomChart::DrawBottomWall()
{
    TChartWall* wall = FWalls->Bottom();
    PrepareWallCanvas(wall);
    const int y = ChartRect.Bottom;
    int x0 = ChartRect.Left;
    TChartWall* left = FWalls->Left();
    // The floor reaches under the left wall only where that wall is drawn.
    if (left->Visible() && (!left->AutoHide() || DrawLeftWallFirst()))
        x0 -= CalcWallSize(LeftAxis());
    const int x1 = ChartRect.Right;
    const int depth = DepthOffsetX;
    TRirBlend* blend = nullptr;
    // This is the same underlay as TryDrawWall, but for the floor's horizontal quad and its own x
    // range.
    if (!wall->Transparent()) {
        const TPoint p[4] = {Canvas->Calculate3DPosition(x0, y, 0), Canvas->Calculate3DPosition(x0, y, depth),
            Canvas->Calculate3DPosition(x1, y, depth), Canvas->Calculate3DPosition(x1, y, 0)};
        if (wall->Transparency() > 0)
            blend = Canvas->BeginBlending(RectFromPolygon(p, 3, 4), wall->Transparency());
        if (wall->HasGradient()) {
            wall->Gradient()->Draw(Canvas, p);
            Canvas->Brush->SetStyle(bsClear);
        }
    }
    if (wall->Size() > 0)
        Canvas->Cube(x0, x1, y, y + wall->Size(), 0, depth, wall->ApplyDark3D());
    else
        Canvas->RectangleY(x0, y, x1, 0, depth);
    if (blend)
        Canvas->EndBlending(blend);
}

void TCustomChart::DrawBackWall()
{
    TChartBackWall* wall = FWalls->Back();
    PrepareWallCanvas(wall);
    const int depth = DepthOffsetX;
    TRirBlend* blend = nullptr;
    // In 3-D with walls switched off, only the back image below is drawn.
    if (View3D()) {
        if (View3DWalls()) {
            // The back wall's thickness goes the same way as the depth, so with a negative depth
            // it grows toward the viewer.
            const int size = depth < 0 ? -wall->Size() : wall->Size();
            TRect r = ChartRect;
            // A thick back wall is widened to cover the left and bottom walls' thickness as well.
            if (wall->Size() > 0) {
                r.Left -= CalcWallSize(LeftAxis());
                r.Bottom += CalcWallSize(BottomAxis());
            }
            if (wall->Transparency() > 0)
                blend = Canvas->BeginBlending(Canvas->RectFromRectZ(r, depth), wall->Transparency());
            const bool fullRotation = Canvas->GetSupportsFullRotation();
            if (!wall->Transparent() && wall->HasGradient()) {
                if (View3DOptions()->Orthogonal()) {
                    wall->Gradient()->Draw(Canvas, Canvas->CalcRect3D(r, depth));
                } else {
                    const TFourPoints p = Canvas->FourPointsFromRect(r, depth);
                    wall->Gradient()->Draw(Canvas, p.data());
                }
                // Under full rotation the brush is kept after the gradient.
                if (!fullRotation)
                    Canvas->Brush->SetStyle(bsClear);
            }
            if (wall->Size() > 0)
                Canvas->Cube(r, depth, depth + size, wall->ApplyDark3D());
            else
                Canvas->RectangleWithZ(r, depth);
        }
    } else {
        // In 2-D the wall is the chart rectangle, one pixel larger on the right and bottom.
        const TRect r(ChartRect.Left, ChartRect.Top, ChartRect.Right + 1, ChartRect.Bottom + 1);
        if (wall->Transparency() > 0)
            blend = Canvas->BeginBlending(r, wall->Transparency());
        bool opaque = false;
        if (wall->Gradient() && wall->Gradient()->Visible() && !wall->Transparent()) {
            wall->Gradient()->Draw(Canvas, r);
            Canvas->Brush->SetStyle(bsClear);
            opaque = true;
        } else {
            // Without a gradient, the wall counts as opaque only with a solid brush and no bitmap.
            opaque = !wall->Transparent() && Canvas->Brush->Style() == bsSolid && !Canvas->Brush->Bitmap();
        }
        Canvas->Rectangle(r);
        // The inside of the frame, whatever its pen, is the wall's own: the panel's background
        // need not be painted there the next time.
        if (opaque && !blend) {
            // The covered inside is inset by the pen width plus one, and by at least 2. For
            // example, with a pen of 1, r (10,10,201,101) covers (12,12,199,99). A blended wall is
            // never counted as covering.
            const int frame = std::max(Canvas->Pen->Width(), 1) + 1;
            CoverBackground(TRect(r.Left + frame, r.Top + frame, r.Right - frame, r.Bottom - frame));
        }
    }
    if (HasBackImage() && GetBackImageInside()) {
        TRect r = ChartRect;
        // A visible frame pushes the image one pixel in from the top left.
        if (wall->Pen()->Visible()) {
            ++r.Left;
            ++r.Top;
        }
        DrawBitmap(r, depth);
    }
    if (blend)
        Canvas->EndBlending(blend);
}

void TCustomChart::CalcWallsRect()
{
    CalcSize3DWalls();
    // In orthogonal 3-D the depth is taken from the chart rectangle. For example, with a depth of
    // 15, a back size of 5, a visible right wall of 3 and an angle of 45, Right loses 20 and then
    // 4, and Top gains 5 plus the absolute vertical offset.
    if (View3D() && View3DOptions()->Orthogonal()) {
        const int back = ActiveSeriesUseAxis() ? FWalls->Back()->Size() : 0;
        const int d = std::abs(DepthOffsetX) + back;
        if (View3DOptions()->OrthoAngle() < 91) {
            ChartRect.Right -= d;
            if (FWalls->Right()->Visible())
                ChartRect.Right -= FWalls->Right()->Size() + 1;
        } else {
            ChartRect.Left += d;
            if (FWalls->Left()->Visible())
                ChartRect.Left += FWalls->Left()->Size() + 1;
        }
        ChartRect.Top += back + std::abs(DepthOffsetY);
    }
    ReCalcWidthHeight();
}

void TCustomChart::DrawWalls()
{
    // Without a series that uses axes, no wall is drawn.
    if (!ActiveSeriesUseAxis())
        return;
    // Each wall is drawn here only when its culling test places it behind the series.
    if (View3D() && View3DWalls() && FWalls->Right()->Visible() && !DrawRightWallAfter())
        DrawRightWall();
    // Also the 2-D chart, whose back wall is the frame of the chart rectangle.
    if (View3DWalls() && FWalls->Back()->Visible() && !DrawBackWallAfter(DepthOffsetX))
        DrawBackWall();
    if (View3D() && View3DWalls()) {
        if (FWalls->Left()->Visible() && !DrawLeftWallFirst())
            DrawLeftWall();
        if (FWalls->Bottom()->Visible())
            DrawBottomWall();
        // Seen from below, the floor would cover the axes of the pipeline: draw them now.
        if (DrawBackWallAfter(0)) {
            if (IsAxisVisible(TopAxis()))
                TopAxis()->Draw(true);
            if (IsAxisVisible(BottomAxis()))
                BottomAxis()->Draw(true);
        }
    }
}
