/*
 * Implements the drawing engine of TCustomSeries: it creates, copies and frees the series'
 * sub-objects, picks colours, and draws the series one point at a time. DrawAllValues runs the
 * base class's drawing up to three times: a shadow pass, an outline pass and the normal pass. The
 * shadow and outline passes lend the series a colour through FPassColor, which GetValueColor and
 * DrawingColor read, and they undo all their changes in destructors. DrawValue carries PrevX,
 * PrevY, PrevOriginPixel and PrevColor from one call to the next and hands each pair of points to
 * DrawPiece. DrawPiece draws a flat line or step, 3-D faces, or an area piece through
 * DrawAreaPiece, which goes on to DrawStep or DrawQuadrilateral. Those two wrap their fill in an
 * optional transparency blend that TBlendScope ends or frees.
 */
#include "chart/series/Series.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The names of the four TCustomSeriesStack values, in enum order; CustomSeriesStackNames pairs
// them with the count 4.
const char* const kStackNames[] = {"cssNone", "cssOverlap", "cssStack", "cssStack100"};

// Whether the brush fills with a picture of its own.
bool HasPicture(TChartBrush* Brush)
{
    // True only when the brush has an image whose graphic exists and is not empty; DrawAreaPiece
    // uses this to decide whether to swap the background colour.
    TPicture* image = Brush->Image();
    return image && image->Graphic() && !image->Graphic()->Empty();
}

// Ends a blend on the normal path; on failure the blend object is freed without blending.
class TBlendScope {
public:
    TBlendScope(TRirCanvas* Canvas, TRirBlend* Blend)
        : canvas_(Canvas)
        , blend_(Blend)
    {
    }
    TBlendScope(const TBlendScope&) = delete;
    TBlendScope& operator=(const TBlendScope&) = delete;
    // Deletes only a blend that End has not handed on, because End sets blend_ to null; with a
    // null Blend, both End and the destructor do nothing.
    ~TBlendScope() { delete blend_; }
    void End()
    {
        // std::exchange clears blend_ before EndBlending receives it, so the destructor cannot
        // delete it a second time.
        if (blend_)
            canvas_->EndBlending(std::exchange(blend_, nullptr));
    }

private:
    TRirCanvas* canvas_;
    TRirBlend* blend_;
};
} // namespace

const TEnumInfo CustomSeriesStackNames {kStackNames, 4};

KELVANOR_PUBLISHED(TCustomSeries)
{
    p.Event("OnGetPointerStyle", &TCustomSeries::OnGetPointerStyle);
}

TCustomSeries::TCustomSeries(TComponent* AOwner)
    : TCustomLineSeries(AOwner)
{
    // Every sub-object except the pointer gets the same notification, so a change in any of them
    // calls CanvasChanged on this series.
    const TNotifyEvent changed(this, &TCustomChartElement::CanvasChanged);
    FAreaBrush = new TChartBrush(changed);
    FAreaLinesPen = new TChartPen(changed);
    FOutLine = new TChartHiddenPen(changed);
    // The pointer is given the series itself rather than the change notification.
    FPointer = new TSeriesPointer(this);
    FShadow = new TRirShadow(changed);
    FGradient = new TRirGradient(changed);
    // The line reaches the right edge of the plot.
    IncludeEdgePoint = true;
}

TCustomSeries::~TCustomSeries()
{
    // Leave the chart while the series is whole: the chart's listeners may still look at it.
    SetParentChart(nullptr);
    // The sub-objects are freed only after the series has left the chart, in the reverse order of
    // their creation.
    delete FGradient;
    delete FShadow;
    delete FPointer;
    delete FOutLine;
    delete FAreaLinesPen;
    delete FAreaBrush;
}

void TCustomSeries::Assign(TPersistent* Source)
{
    // Only a TCustomSeries source copies these settings; sub-objects are copied into the existing
    // objects through Assign, so this series keeps owning its own pointers. The base Assign runs
    // for every source.
    if (auto* s = dynamic_cast<TCustomSeries*>(Source)) {
        ClickableLine = s->ClickableLine;
        FAreaBrush->Assign(s->FAreaBrush);
        FAreaColor = s->FAreaColor;
        FAreaLinesPen->Assign(s->FAreaLinesPen);
        FColorEachLine = s->FColorEachLine;
        FDark3D = s->FDark3D;
        FDrawArea = s->FDrawArea;
        FShowLines = s->FShowLines;
        FInvertedStairs = s->FInvertedStairs;
        FLineHeight = s->FLineHeight;
        FPointer->Assign(s->FPointer);
        FStacked = s->FStacked;
        FStairs = s->FStairs;
        FOutLine->Assign(s->FOutLine);
        FShadow->Assign(s->FShadow);
        FTransparency = s->FTransparency;
        FGradient->Assign(s->FGradient);
    }
    TCustomLineSeries::Assign(Source);
}

void TCustomSeries::SetParentChart(TCustomAxisPanel* Value)
{
    TCustomLineSeries::SetParentChart(Value);
    // The pointer follows the series to the same chart, and to null when the destructor detaches
    // the series.
    FPointer->SetParent(Value);
}

TColor TCustomSeries::GetAreaBrushColor(TColor AColor) const
{
    // With ColorEachPoint on, or with AreaColor left at clDefault, the fill takes the point's
    // colour; otherwise every point fills with AreaColor.
    return ColorEachPoint() || FAreaColor == clDefault ? AColor : FAreaColor;
}

TColor TCustomSeries::GetValueColor(int ValueIndex)
{
    // During a pass, only points without their own colour (clDefault) take the lent colour, and
    // only when ColorEachPoint is off; points with an explicit colour keep it.
    if (FPassColor != clNone && InternalColor(ValueIndex) == clDefault && !ColorEachPoint())
        return FPassColor;
    return TCustomLineSeries::GetValueColor(ValueIndex);
}

void TCustomSeries::LinePrepareCanvas(TCanvas3D* ACanvas, TColor AColor)
{
    if (ACanvas->GetMonochrome())
        AColor = clWhite;
    TCustomAxisPanel* chart = ParentChart();
    // In 3-D the line is drawn as faces, so the brush takes the colour and the pen stays as set;
    // in 2-D the brush is cleared and only the pen takes the colour.
    if (chart && chart->View3D()) {
        ACanvas->AssignBrushColor(Brush(), AColor, clNone);
        ACanvas->AssignVisiblePen(LinePen());
    } else {
        ACanvas->Brush->SetStyle(bsClear);
        ACanvas->AssignVisiblePenColor(LinePen(), AColor);
    }
}

void TCustomSeries::DrawPointer(int AX, int AY, TColor AColor, int ValueIndex)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    FPointer->PrepareCanvas(chart->Canvas, AColor);
    // When OnGetPointerStyle is assigned, it chooses the marker style for each point in place of
    // the pointer's own style.
    const TSeriesPointerStyle style
        = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
    FPointer->Draw(AX, AY, AColor, style);
}

// ---------------------------------------------------------------------------------------------------
// The three passes

void TCustomSeries::DrawAllValues()
{
    TChartAxis* horiz = GetHorizAxis();
    TChartAxis* vert = GetVertAxis();

    // The shadow pass runs only when the shadow has a non-zero size and both axes exist.
    if (FShadow->GetSize() != 0 && horiz && vert) {
        // The whole series once more, moved by the shadow's offsets and in its colour, without
        // markers. What the pass changes is put back however it ends.
        struct TShadowPass {
            TShadowPass(TCustomSeries& ASeries, TChartAxis* AHoriz, TChartAxis* AVert)
                : Series(ASeries)
                , Horiz(AHoriz)
                , Vert(AVert)
                , DX(ASeries.FShadow->HorizSize())
                , DY(ASeries.FShadow->VertSize())
                , PointerVisible(ASeries.FPointer->Visible())
            {
                Series.FPointer->SetVisible(false);
                Series.FPassColor = Series.FShadow->Color();
                // Moving both ends of each axis shifts every value-to-pixel conversion made during
                // the pass by DX and DY.
                Horiz->StartPixel += DX;
                Horiz->EndPixel += DX;
                Vert->StartPixel += DY;
                Vert->EndPixel += DY;
            }
            TShadowPass(const TShadowPass&) = delete;
            TShadowPass& operator=(const TShadowPass&) = delete;
            // Runs when the block ends, including when the base drawing throws, and puts back the
            // axes, the pass colour and the pointer's visibility.
            ~TShadowPass()
            {
                Horiz->StartPixel -= DX;
                Horiz->EndPixel -= DX;
                Vert->StartPixel -= DY;
                Vert->EndPixel -= DY;
                Series.FPassColor = clNone;
                Series.FPointer->SetVisible(PointerVisible);
            }
            TCustomSeries& Series;
            TChartAxis* Horiz;
            TChartAxis* Vert;
            const int DX;
            const int DY;
            const bool PointerVisible;
        };
        TShadowPass pass(*this, horiz, vert);
        TCustomLineSeries::DrawAllValues();
    }

    if (FOutLine->Visible()) {
        // A wider line in the outline's pen and colour under the series' own line.
        struct TOutlinePass {
            explicit TOutlinePass(TCustomSeries& ASeries)
                : Series(ASeries)
            {
                // A copy of the line pen, so the destructor can restore it after the outline pen
                // has replaced it.
                Saved.Assign(ASeries.LinePen());
            }
            TOutlinePass(const TOutlinePass&) = delete;
            TOutlinePass& operator=(const TOutlinePass&) = delete;
            ~TOutlinePass()
            {
                Series.LinePen()->Assign(&Saved);
                Series.FPassColor = clNone;
            }
            TCustomSeries& Series;
            TChartPen Saved;
        };
        TOutlinePass pass(*this);
        FPassColor = FOutLine->Color();
        LinePen()->Assign(FOutLine);
        // The outline is wider than the line on both sides. Example: a line width of 2 and an
        // outline width of 1 give 2*2+1+1 = 6, which is 2 pixels beyond each side of the line.
        LinePen()->SetWidth(pass.Saved.Width() * 2 + FOutLine->Width() + 1);
        TCustomLineSeries::DrawAllValues();
    }

    // The normal pass always runs, and it runs last, so it draws over the shadow and the outline.
    TCustomLineSeries::DrawAllValues();
}

// ---------------------------------------------------------------------------------------------------
// One point

int TCustomSeries::EdgeCrossing(int ValueIndex, int X)
{
    // The piece starts at the previous point p; a zero or non-finite X distance gives that point's
    // own pixel.
    const int p = ValueIndex - 1;
    const double x0 = XValues()->GetValue(p);
    const double x1 = XValues()->GetValue(ValueIndex);
    const double y0 = YValues()->GetValue(p);
    const double y1 = YValues()->GetValue(ValueIndex);
    const double d = x1 - x0;
    if (d == 0 || !std::isfinite(d))
        return CalcYPos(p);
    // Turns the pixel column back into an X value on the horizontal axis.
    const double x = GetHorizAxis()->CalcPosPoint(X);
    double y;
    if (GetVertAxis()->Logarithmic()) {
        // A logarithm of a value at or below zero has no meaning: the line starts at the point.
        if (y0 <= 0 || y1 <= 0)
            return CalcYPos(p);
        // On a logarithmic axis the interpolation is done in log space. Example: y0 = 1, y1 = 100,
        // halfway along gives exp(0.5 * ln 100) = 10.
        y = std::exp(std::log(y0) + (x - x0) * (std::log(y1) - std::log(y0)) / d);
    } else {
        // Straight interpolation. Example: x0 = 0, x1 = 10, y0 = 2, y1 = 6 and x = 5 give 4.
        y = y0 + (x - x0) * (y1 - y0) / d;
    }
    if (!std::isfinite(y))
        return CalcYPos(p);
    return CalcYPosValue(y);
}

void TCustomSeries::DrawValue(int ValueIndex)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D* canvas = chart->Canvas;
    const TColor c = GetValueColor(ValueIndex);
    const int x = CalcXPos(ValueIndex);
    const int y = CalcYPos(ValueIndex);
    // No piece leads out of a null point.
    if (PrevColor == clNone) {
        PrevX = x;
        PrevY = y;
    }
    // The origin is recomputed for every point, because stacking and origins can differ from point
    // to point.
    OriginPixel = GetOriginPos(ValueIndex);

    const bool forward = DrawValuesForward();
    // When drawing backwards, the walk starts at LastVisibleIndex and the previous point is
    // ValueIndex + 1.
    const int first = forward ? FirstVisibleIndex : LastVisibleIndex;
    const bool isLast = forward ? ValueIndex == LastVisibleIndex : ValueIndex == FirstVisibleIndex;
    const int prevIndex = forward ? ValueIndex - 1 : ValueIndex + 1;

    if (ValueIndex == first) {
        if (FDark3D)
            DarkSlope = chart->SeriesDepthX == 0
                ? 1.0
                : std::fabs(static_cast<double>(chart->SeriesDepthY) / chart->SeriesDepthX);
        // Only when drawing forwards and there is an earlier point to the left of the plot.
        if (first == FirstVisibleIndex && ValueIndex > 0) {
            // A point exists left of the plot: the piece from it enters the plot.
            const int p = ValueIndex - 1;
            // An area piece starts at that point itself; so does any piece of a horizontal series,
            // for which the edge crossing below (along the horizontal axis) has no meaning.
            if (FDrawArea || !YIsMandatory()) {
                PrevX = CalcXPos(p);
                PrevY = CalcYPos(p);
                PrevOriginPixel = GetOriginPos(p);
            } else {
                const TChartAxis* horiz = GetHorizAxis();
                // The piece enters at the plot's right edge when the horizontal axis is inverted,
                // and at its left edge otherwise.
                PrevX = horiz->Inverted() ? chart->ChartRect.Right : chart->ChartRect.Left;
                // A step keeps the previous point's level up to the edge, so it needs no
                // interpolation.
                PrevY = FStairs ? CalcYPos(p) : EdgeCrossing(ValueIndex, PrevX);
            }
            if (GetValueColor(p) != clNone)
                DrawPiece(x, y, c, ValueIndex, p, isLast, false);
        }
        // With a single visible point no later piece draws its marker, so it is drawn here.
        if (isLast && FPointer->Visible())
            DrawPointer(x, y, c, ValueIndex);
        if (chart->View3D() && FDrawArea && canvas->GetSupportsFullRotation())
            canvas->RectangleZ(x, y, OriginPixel, StartZ, EndZ);
    } else {
        DrawPiece(x, y, c, ValueIndex, prevIndex, isLast, true);
    }

    // Stored after drawing, so the next call sees this point as its previous one; a clNone
    // PrevColor makes that next call start from its own point instead.
    PrevX = x;
    PrevY = y;
    PrevOriginPixel = OriginPixel;
    PrevColor = c;
}

void TCustomSeries::DrawPiece(
    int X, int Y, TColor AColor, int ValueIndex, int PrevIndex, bool IsLast, bool Markers)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    const bool is3D = chart->View3D();

    // Nothing is drawn for a piece of zero length, or for a point whose colour is clNone.
    if (!(X == PrevX && Y == PrevY) && AColor != clNone) {
        if (is3D && (FDrawArea || FShowLines))
            DrawFaces3D(X, Y, AColor, IsLast);
        if (FDrawArea) {
            const TColor b = GetAreaBrushColor(AColor);
            canvas->Brush->SetColor(b);
            // An area-lines pen with the default colour, or one that is hidden, is given the
            // point's colour.
            if (FAreaLinesPen->Color() == clDefault || !FAreaLinesPen->Visible())
                canvas->AssignVisiblePenColor(FAreaLinesPen, AColor);
            else
                canvas->AssignVisiblePen(FAreaLinesPen);
            DrawAreaPiece(X, Y, b, IsLast);
        } else if (!is3D && FShowLines) {
            // Each line takes its point's colour only when both ColorEachPoint and ColorEachLine
            // are on; otherwise it takes DrawingColor, which is the lent colour during a pass.
            LinePrepareCanvas(canvas, ColorEachPoint() && FColorEachLine ? AColor : DrawingColor());
            // A normal step runs across at the previous level first; an inverted step first moves
            // to the new level at the previous X. LineTo then finishes the step at (X, Y).
            if (FStairs) {
                if (FInvertedStairs)
                    canvas->DoVertLine(PrevX, PrevY, Y);
                else
                    canvas->DoHorizLine(PrevX, X, PrevY);
                canvas->LineTo(X, Y);
            } else {
                canvas->Line(PrevX, PrevY, X, Y);
            }
        }
    }

    // Each marker comes after both of its pieces, on top of them.
    if (Markers && FPointer->Visible()) {
        // Draws the previous point's marker after this piece, and draws the last point's marker
        // only when IsLast is set.
        if (PrevColor != clNone)
            DrawPointer(PrevX, PrevY, PrevColor, PrevIndex);
        if (IsLast && AColor != clNone)
            DrawPointer(X, Y, AColor, ValueIndex);
    }
}

void TCustomSeries::DrawFaces3D(int X, int Y, TColor AColor, bool IsLast)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    const int z0 = StartZ;
    const int z1 = EndZ;
    canvas->AssignVisiblePen(LinePen());
    // Area faces and per-line colours use the fill colour of the point; otherwise the faces take
    // DrawingColor.
    const TColor b = FColorEachLine || FDrawArea ? GetAreaBrushColor(AColor) : DrawingColor();
    canvas->AssignBrushColor(Brush(), b, clNone);
    const TColor dark = ApplyDark(b, DarkColorQuantity);
    // Applies the dark colour only for the face that Draw paints, then puts back b.
    const auto darkened = [&](auto Draw) {
        if (FDark3D)
            canvas->Brush->SetColor(dark);
        Draw();
        if (FDark3D)
            canvas->Brush->SetColor(b);
    };

    if (FStairs) {
        // Each step gets two faces, a tread and a riser, and only the riser is darkened; for a
        // horizontal series the roles of the two rectangle calls are swapped.
        if (YIsMandatory()) {
            if (FInvertedStairs) {
                darkened([&] { canvas->RectangleZ(PrevX, PrevY, Y, z0, z1); });
                canvas->RectangleY(X, Y, PrevX, z0, z1);
            } else {
                canvas->RectangleY(PrevX, PrevY, X, z0, z1);
                darkened([&] { canvas->RectangleZ(X, Y, PrevY, z0, z1); });
            }
        } else if (FInvertedStairs) {
            darkened([&] { canvas->RectangleY(X, Y, PrevX, z0, z1); });
            canvas->RectangleZ(X, PrevY, Y, z0, z1);
        } else {
            canvas->RectangleZ(PrevX, PrevY, Y, z0, z1);
            darkened([&] { canvas->RectangleY(PrevX, Y, X, z0, z1); });
        }
        return;
    }

    // A band is a line of FLineHeight pixels, used only when no area is drawn.
    const bool band = FLineHeight > 0 && !FDrawArea;
    if (band) {
        const TPoint front[4] = {TPoint(X, Y), TPoint(PrevX, PrevY), TPoint(PrevX, PrevY + FLineHeight),
            TPoint(X, Y + FLineHeight)};
        // The front of the band: from this point to the previous one, extended FLineHeight pixels
        // down, drawn flat at z0.
        canvas->PlaneFour3D(front, z0, z0);
        if (IsLast)
            canvas->RectangleZ(X, Y, Y + FLineHeight, z0, z1);
    }
    // A top face that turns away from the viewer is darkened; a band then shows its bottom face.
    const bool canDark = FDark3D && !canvas->GetSupportsFullRotation();
    int y0 = Y;
    int y1 = PrevY;
    // Compares the piece's pixel slope with DarkSlope. Example: PrevY = 100, Y = 40 and X - PrevX
    // = 30 give 2, which is above 0.5, so the face is darkened. X != PrevX keeps the division from
    // dividing by zero.
    if (canDark && X != PrevX && DarkSlope != 0
        && static_cast<double>(PrevY - Y) / static_cast<double>(X - PrevX) > DarkSlope) {
        canvas->Brush->SetColor(dark);
        if (band) {
            // A band whose top face turns away shows its bottom face instead, which lies
            // FLineHeight pixels lower.
            y0 += FLineHeight;
            y1 += FLineHeight;
        }
    }
    if (canvas->GetMonochrome())
        canvas->Brush->SetColor(clWhite);
    canvas->Plane3D(TPoint(X, y0), TPoint(PrevX, y1), z0, z1);
    if (canDark)
        canvas->Brush->SetColor(b);
}

void TCustomSeries::AreaQuadrilateral(
    int QX, int QY, int QOrigin, int PX, int PY, int POrigin, TPoint* P) const
{
    const bool vertical = YIsMandatory();
    // The polygon runs from Q's origin to Q, then to P, then to P's origin, so its edges do not
    // cross; the origin is a Y pixel for vertical series and an X pixel for horizontal ones.
    P[0] = vertical ? TPoint(QX, QOrigin) : TPoint(QOrigin, QY);
    P[1] = TPoint(QX, QY);
    P[2] = TPoint(PX, PY);
    P[3] = vertical ? TPoint(PX, POrigin) : TPoint(POrigin, PY);
}

void TCustomSeries::DrawAreaPiece(int X, int Y, TColor BrushColor, bool IsLast)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    const bool is3D = chart->View3D();
    const bool fullRotation = canvas->GetSupportsFullRotation();
    const int z0 = StartZ;
    const int z1 = EndZ;

    // A clDefault area brush colour takes DrawingColor as the background.
    TColor back = FAreaBrush->Color() == clDefault ? DrawingColor() : FAreaBrush->Color();
    // Picture fills get a white background whenever the background would equal the fill colour.
    if (HasPicture(FAreaBrush) && back == BrushColor)
        back = clWhite;
    chart->SetBrushCanvas(BrushColor, FAreaBrush, back);

    if (is3D && IsLast) {
        // In 3-D, the last point closes the area with a side face down to its origin.
        if (YIsMandatory())
            canvas->RectangleZ(X, Y, OriginPixel, z0, z1);
        else
            canvas->RectangleY(X, Y, OriginPixel, z0, z1);
    }
    if (FStairs)
        DrawStep(X, Y, is3D, fullRotation, z0, z1);
    else
        DrawQuadrilateral(X, Y, is3D, fullRotation, z0, z1);
}

void TCustomSeries::DrawStep(int X, int Y, bool Is3D, bool FullRotation, int Z0, int Z1)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    const bool vertical = YIsMandatory();
    TRect r;
    if (vertical) {
        // A normal step fills from the previous X at the previous level and origin; an inverted
        // step uses this point's level and origin. The +1 includes column X.
        r = FInvertedStairs ? TRect(PrevX, OriginPixel, X + 1, Y)
                            : TRect(PrevX, PrevOriginPixel, X + 1, PrevY);
    } else {
        const int level = FInvertedStairs ? X : PrevX;
        const int origin = FInvertedStairs ? OriginPixel : PrevOriginPixel;
        r = TRect(origin, PrevY + 1, level + 1, Y);
    }
    r = OrientRectangle(r);

    const TRirTransparency transparency = GetTransparency();
    // A blend is begun only when the transparency is above 0; a null blend makes the scope do
    // nothing.
    TBlendScope blend(canvas,
        transparency > 0 ? canvas->BeginBlending(Is3D ? canvas->RectFromRectZ(r, Z0) : r, transparency)
                         : nullptr);
    TRirGradient* gradient = GetGradient();
    if (Is3D) {
        // In 3-D the front face is drawn at Z0, and the back face only with full rotation.
        canvas->RectangleWithZ(r, Z0);
        if (FullRotation)
            canvas->RectangleWithZ(r, Z1);
    } else if (gradient->Visible()) {
        gradient->Draw(canvas, r);
        // A gradient fills without a border, so a clear-brush rectangle draws the pen's outline
        // when the pen is not clear.
        if (canvas->Pen->Style() != psClear) {
            canvas->Brush->SetStyle(bsClear);
            canvas->Rectangle(r);
        }
    } else {
        canvas->Rectangle(r);
    }
    // Ends the blend before the step's lines are drawn, so the lines stay outside it.
    blend.End();

    // The step's edges are drawn in the line pen only when the area-lines pen is hidden.
    if (LinePen()->Visible() && !FAreaLinesPen->Visible()) {
        canvas->AssignVisiblePen(LinePen());
        if (vertical) {
            if (FInvertedStairs) {
                canvas->LineWithZ(PrevX, Y, X, Y, Z0);
                canvas->LineWithZ(PrevX, PrevY, PrevX, Y, Z0);
            } else {
                canvas->LineWithZ(PrevX, PrevY, X, PrevY, Z0);
                canvas->LineWithZ(X - 1, PrevY, X - 1, Y, Z0);
            }
        } else if (FInvertedStairs) {
            canvas->LineWithZ(X, PrevY, X, Y, Z0);
            canvas->LineWithZ(PrevX, PrevY, X, PrevY, Z0);
        } else {
            canvas->LineWithZ(PrevX, PrevY, PrevX, Y, Z0);
            canvas->LineWithZ(PrevX, Y, X, Y, Z0);
        }
    }
}

void TCustomSeries::DrawQuadrilateral(int X, int Y, bool Is3D, bool FullRotation, int Z0, int Z1)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    const bool vertical = YIsMandatory();
    TPoint p[4];
    AreaQuadrilateral(PrevX, PrevY, PrevOriginPixel, X, Y, OriginPixel, p);

    const TRirTransparency transparency = GetTransparency();
    TRirBlend* started = nullptr;
    if (transparency > 0) {
        const TRect bounds = RectFromPolygon(p, 3, 4);
        started = canvas->BeginBlending(Is3D ? canvas->CalcRect3D(bounds, Z0) : bounds, transparency);
    }
    TBlendScope blend(canvas, started);
    TRirGradient* gradient = GetGradient();
    if (Is3D) {
        const int rotation = chart->View3DOptions()->Rotation();
        // For a rotation strictly between 90 and 270 the face is drawn at Z1. Example: a rotation
        // of 180 uses Z1, and a rotation of 90 uses Z0.
        const int z = rotation > 90 && rotation < 270 ? Z1 : Z0;
        if (gradient->Visible())
            gradient->Draw(canvas, p, z);
        else
            canvas->PlaneWithZ(p, z);
    } else if (gradient->Visible()) {
        // One gradient over the whole value range, of which each piece shows its own part. The
        // range reaches the piece's corners too (its origins, stacked points): the whole piece is
        // filled.
        canvas->ClipPolygon(p, 3);
        TChartValueList* values = MandatoryValues();
        // The range spans the value extremes, both origins and both points. Example: value pixels
        // 20 and 300, origins 310, points 150 and 120 give a range from 20 to 310.
        const int ends[6] = {CalcPosValue(values->GetMaxValue()), CalcPosValue(values->GetMinValue()),
            PrevOriginPixel, OriginPixel, vertical ? PrevY : PrevX, vertical ? Y : X};
        const int from = *std::min_element(ends, ends + 6);
        const int to = *std::max_element(ends, ends + 6);
        const TRect range = vertical ? TRect(PrevX, from, X, to) : TRect(from, PrevY, to, Y);
        gradient->Draw(canvas, OrientRectangle(range));
        canvas->UnClipRectangle();
        canvas->Brush->SetStyle(bsClear);
        // Only the edge at the previous point, from PrevY down to its origin, is outlined.
        if (canvas->Pen->Style() != psClear) {
            if (vertical)
                canvas->DoVertLine(PrevX, PrevY, PrevOriginPixel);
            else
                canvas->DoHorizLine(PrevOriginPixel, PrevX, PrevY);
        }
    } else {
        canvas->Polygon(p, 3);
    }
    blend.End();
    // With full rotation the back face is added at Z1, after the blend has ended.
    if (FullRotation)
        canvas->PlaneWithZ(p, Z1);
    // The top line is drawn over the fill, at Z0.
    if (LinePen()->Visible()) {
        canvas->AssignVisiblePen(LinePen());
        canvas->LineWithZ(PrevX, PrevY, X, Y, Z0);
    }
}
