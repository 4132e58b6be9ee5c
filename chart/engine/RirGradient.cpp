/*
 * Holds the settings of one gradient fill and paints it. Every setter stores its value and calls
 * OnChange with the gradient only when the value really changes, so an owner can repaint on that
 * event. Draw on a rectangle picks one of three paths: radial rings through DrawRadial, a single
 * canvas GradientFill, or two half fills meeting at the middle colour. The polygon overloads clip
 * to the polygon, fill its bounding rectangle through that same Draw and remove the clip. The
 * published blocks register the streamed properties and their defaults; TRirGradient adds the end
 * colour and radial offset, and TRirFontGradient adds the outline flag.
 */
#include "chart/engine/RirGradient.h"

#include <algorithm>
#include <cmath>

// Direction has no fixed default: IsDirectionStored writes it only when it differs from what
// InitDirection recorded. MidColor goes through GetMidColor and SetMidColor, so clNone streams as
// the middle colour being off.
KELVANOR_PUBLISHED(TCustomRirGradient)
{
    using G = TCustomRirGradient;
    p.Property("Balance", &G::Balance, &G::SetBalance).Default(50);
    p.Property("Direction", &G::Direction, &G::SetDirection, &GradientDirectionNames)
        .NoDefault()
        .Stored(&G::IsDirectionStored);
    p.Property("MidColor", &G::GetMidColor, &G::SetMidColor).Default(clNone);
    p.Property("StartColor", &G::StartColor, &G::SetStartColor).Default(clWhite);
    p.Property("Visible", &G::Visible, &G::SetVisible).Default(false);
}

KELVANOR_PUBLISHED(TRirGradient)
{
    using G = TRirGradient;
    p.Property("EndColor", &G::EndColor, &G::SetEndColor).Default(clYellow);
    p.Property("RadialX", &G::RadialX, &G::SetRadialX).Default(0);
    p.Property("RadialY", &G::RadialY, &G::SetRadialY).Default(0);
}

KELVANOR_PUBLISHED(TRirFontGradient)
{
    p.Property("Outline", &TRirFontGradient::Outline, &TRirFontGradient::SetOutline).Default(false);
}

double BalanceFactor(int i, int balance, int n)
{
    // Step n always gives 1. Balance 50 gives exponent 1.25, balance 0 gives 0.5 and balance 100
    // gives 2; for i = 4 and n = 9 these give about 0.42, 0.71 and 0.25.
    return std::pow((1.0 + i) / (1.0 + n), balance * 0.015 + 0.5);
}

TCustomRirGradient::TCustomRirGradient(TNotifyEvent changeHandler)
    : OnChange(changeHandler)
{
}

void TCustomRirGradient::DoChanged()
{
    if (OnChange)
        OnChange(this);
}

void TCustomRirGradient::SetIntegerProperty(int& field, int value)
{
    // Assigning the value a field already holds raises no change event.
    if (field != value) {
        field = value;
        DoChanged();
    }
}

void TCustomRirGradient::SetColorProperty(TColor& field, TColor value)
{
    if (field != value) {
        field = value;
        DoChanged();
    }
}

void TCustomRirGradient::SetBooleanProperty(bool& field, bool value)
{
    if (field != value) {
        field = value;
        DoChanged();
    }
}

void TCustomRirGradient::SetBalance(int value)
{
    SetIntegerProperty(FBalance, value);
}
void TCustomRirGradient::SetRadialX(int value)
{
    SetIntegerProperty(FRadialX, value);
}
void TCustomRirGradient::SetRadialY(int value)
{
    SetIntegerProperty(FRadialY, value);
}
void TCustomRirGradient::SetStartColor(TColor value)
{
    SetColorProperty(FStartColor, value);
}
void TCustomRirGradient::SetEndColor(TColor value)
{
    SetColorProperty(FEndColor, value);
}
void TCustomRirGradient::SetVisible(bool value)
{
    SetBooleanProperty(FVisible, value);
}

void TCustomRirGradient::SetDirection(TGradientDirection value)
{
    if (FDirection != value) {
        FDirection = value;
        DoChanged();
    }
}

void TCustomRirGradient::InitDirection(TGradientDirection value)
{
    // The default is recorded before the direction is set, so IsDirectionStored compares against
    // it. SetDirection still fires OnChange if the direction differs.
    FDefaultDirection = value;
    SetDirection(value);
}

TColor TCustomRirGradient::GetMidColor() const
{
    return FUseMiddle ? FMidColor : clNone;
}

void TCustomRirGradient::SetMidColor(TColor value)
{
    // Switching off keeps FMidColor, so MidColor still returns it and UseMiddleColor can switch
    // the same colour back on. Switching on always notifies, even if FMidColor already held the
    // value; clNone while off does nothing.
    if (FUseMiddle) {
        if (value != clNone) {
            SetColorProperty(FMidColor, value);
        } else {
            FUseMiddle = false;
            DoChanged();
        }
    } else if (value != clNone) {
        FUseMiddle = true;
        FMidColor = value;
        DoChanged();
    }
}

void TCustomRirGradient::UseMiddleColor()
{
    if (!FUseMiddle) {
        FUseMiddle = true;
        DoChanged();
    }
}

void TCustomRirGradient::Assign(TPersistent* source)
{
    // Any other source goes to the base class. The fields are written directly, so no OnChange
    // fires, and FDefaultDirection and OnChange stay the target's own.
    auto* g = dynamic_cast<TCustomRirGradient*>(source);
    if (!g) {
        TPersistent::Assign(source);
        return;
    }
    FBalance = g->FBalance;
    FDirection = g->FDirection;
    FEndColor = g->FEndColor;
    FMidColor = g->FMidColor;
    FRadialX = g->FRadialX;
    FRadialY = g->FRadialY;
    FStartColor = g->FStartColor;
    FVisible = g->FVisible;
    FUseMiddle = g->FUseMiddle;
}

void TRirFontGradient::SetOutline(bool value)
{
    SetBooleanProperty(FOutline, value);
}

void TRirFontGradient::Assign(TPersistent* source)
{
    // Outline is copied only when the source is a font gradient too; otherwise the target keeps
    // its own.
    TRirGradient::Assign(source);
    if (auto* g = dynamic_cast<TRirFontGradient*>(source))
        FOutline = g->FOutline;
}

namespace {
// Monochrome canvases draw every colour as its plain gray.
TColor FilterColor(TRirCanvas* canvas, TColor color)
{
    // clNone passes through so an unused middle colour stays recognisable. For example, RGB(200,
    // 100, 0) averages to gray 100.
    if (!canvas->GetMonochrome() || color == clNone)
        return color;
    const TColor c = ColorToRGB(color);
    const int gray = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
    return RGB(gray, gray, gray);
}
} // namespace

void TCustomRirGradient::Draw(TRirCanvas* canvas, const TRect& rect, int roundSize)
{
    const TColor mid = FilterColor(canvas, GetMidColor());
    const TColor start = FilterColor(canvas, FStartColor);
    const TColor end = FilterColor(canvas, FEndColor);
    // A positive roundSize clips the whole fill to a rectangle with rounded corners, and the clip
    // is removed at the end.
    if (roundSize > 0)
        canvas->ClipRectangle(rect, roundSize);

    if (FDirection == gdRadial) {
        DrawRadial(canvas, rect);
    } else if (!FUseMiddle || FDirection == gdDiagonalUp || FDirection == gdDiagonalDown) {
        canvas->GradientFill(rect, start, end, FDirection, FBalance);
    } else {
        // The rectangle is cut at its midpoint, and each half is filled at balance 50 with the
        // start–mid or mid–end pair; the halves swap pairs between a direction and its opposite.
        // For example, Top 10 and Bottom 31 give middle 20, so the halves are 10–20 and 20–31.
        TRect first = rect;
        TRect second = rect;
        switch (FDirection) {
        case gdTopBottom:
        case gdBottomTop: {
            const int middle = (rect.Top + rect.Bottom) / 2;
            first.Bottom = middle;
            second.Top = middle;
            if (FDirection == gdTopBottom) {
                canvas->GradientFill(first, mid, end, gdTopBottom, 50);
                canvas->GradientFill(second, start, mid, gdTopBottom, 50);
            } else {
                canvas->GradientFill(first, start, mid, gdBottomTop, 50);
                canvas->GradientFill(second, mid, end, gdBottomTop, 50);
            }
            break;
        }
        case gdLeftRight:
        case gdRightLeft: {
            const int middle = (rect.Left + rect.Right) / 2;
            first.Right = middle;
            second.Left = middle;
            if (FDirection == gdLeftRight) {
                canvas->GradientFill(first, mid, end, gdLeftRight, 50);
                canvas->GradientFill(second, start, mid, gdLeftRight, 50);
            } else {
                canvas->GradientFill(first, start, mid, gdRightLeft, 50);
                canvas->GradientFill(second, mid, end, gdRightLeft, 50);
            }
            break;
        }
        default: canvas->GradientFill(rect, start, end, FDirection, 50); break;
        }
    }

    if (roundSize > 0)
        canvas->UnClipRectangle();
}

void TCustomRirGradient::DrawRadial(TRirCanvas* canvas, const TRect& rect)
{
    // The rings are clipped to the oriented rectangle. The pen is cleared so the ellipses have no
    // outline, and the pen style and brush colour are put back at the end.
    const TRect r = OrientRectangle(rect);
    canvas->ClipRectangle(r);
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    // There is one ring per pixel of the longer side, at most 255. The end colour fills the
    // rectangle first, so the corners outside the largest ellipse show it.
    int n = std::min(255, std::max(w, h));

    TPen* pen = canvas->Pen;
    TBrush* brush = canvas->Brush;
    const TPenStyle savedStyle = pen->Style();
    const TColor savedColor = brush->Color();
    pen->SetStyle(psClear);
    brush->SetColor(FEndColor);
    canvas->FillRect(r);

    // An empty rectangle has no rings: the one colour above is all there is (and no step size).
    if (n > 0) {
        const double inv = 1.0 / n;
        const double sx = w * 0.5 * inv;
        const double sy = h * 0.5 * inv;
        const int r0 = FStartColor & 0xFF, g0 = (FStartColor >> 8) & 0xFF, b0 = (FStartColor >> 16) & 0xFF;
        const int r1 = FEndColor & 0xFF, g1 = (FEndColor >> 8) & 0xFF, b1 = (FEndColor >> 16) & 0xFF;
        double dr = r1 - r0, dg = g1 - g0, db = b1 - b0;
        // At balance 50 the colour difference is split into n equal steps, and ring i gets start
        // plus i steps: ring 0 at the centre is the start colour. For example, red going from 0 to
        // 255 over n = 100 gives 2.55 per step, so ring 40 gets 102.
        if (FBalance == 50) {
            dr *= inv;
            dg *= inv;
            db *= inv;
        }
        // An odd side drops the outermost ring. Ring sizes and the balance-50 colours still use
        // the step taken from the full n.
        if (w % 2 != 0 || h % 2 != 0)
            --n;
        const double cx = FRadialX + 1 + (r.Left + r.Right) * 0.5;
        const double cy = FRadialY + 1 + (r.Top + r.Bottom) * 0.5;

        HDC dc = canvas->GetHandle();
        // With DC brush support and a device handle, each ring only recolours the stock DC brush
        // through RirSetDCBrushColor. The canvas brush's own handle is selected back after the
        // loop.
        const bool useDCBrush = RirSetDCBrushColor != nullptr && dc != nullptr;
        if (useDCBrush)
            dc->SelectBrush(TGdiBrush::Stock(DC_BRUSH));
        // Rings run from the largest down, so each smaller ring paints over the last one.
        for (int i = n; i >= 0; --i) {
            TColor color;
            if (FBalance == 50) {
                color = RGB((RirRoundPixel(i * dr) + r0) & 0xFF, (RirRoundPixel(i * dg) + g0) & 0xFF,
                    (RirRoundPixel(i * db) + b0) & 0xFF);
            } else {
                // Any other balance scales the whole difference by BalanceFactor, which is 1 at
                // the first ring drawn, so the edge gets the end colour.
                const double f = BalanceFactor(i, FBalance, n);
                color
                    = RGB(RirRoundPixel(f * dr) + r0, RirRoundPixel(f * dg) + g0, RirRoundPixel(f * db) + b0);
            }
            if (useDCBrush)
                RirSetDCBrushColor(dc, color);
            else
                brush->SetColor(color);
            // Ring i's half width is i * w / (2n), so ring n reaches the rectangle's edges. For
            // example, w = 200 and h = 100 give n = 200, and ring 100 spans 50 by 25 either side
            // of the centre.
            const double ox = i * sx;
            const double oy = i * sy;
            canvas->Ellipse(RirRoundPixel(cx - ox), RirRoundPixel(cy - oy), RirRoundPixel(cx + ox),
                RirRoundPixel(cy + oy));
        }
        if (useDCBrush)
            dc->SelectBrush(brush->Handle());
    }

    brush->SetColor(savedColor);
    pen->SetStyle(savedStyle);
    canvas->UnClipRectangle();
}

void TCustomRirGradient::Draw(TRirCanvas* canvas, const TPoint* points)
{
    // points must hold four corners. The fill covers their bounding rectangle, and the polygon
    // clip trims it to the shape.
    canvas->ClipPolygon(points, 3, 4);
    Draw(canvas, RectFromPolygon(points, 3, 4), 0);
    canvas->UnClipRectangle();
}

void TCustomRirGradient::Draw(TCanvas3D* canvas, const TPoint* points, int z)
{
    // Each corner is projected at depth z first, then drawn as a flat four-point polygon.
    TPoint projected[4];
    for (int i = 0; i < 4; ++i)
        projected[i] = canvas->Calculate3DPosition(points[i], z);
    Draw(static_cast<TRirCanvas*>(canvas), projected);
}

void TCustomRirGradient::Draw(TCanvas3D* canvas, TPointArray& points, bool is3D, int z)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    TRect r;
    // An empty array draws nothing. In 3D the clip uses the projected points, while the rectangle
    // comes from CalcRect3D on the unprojected bounds at depth z; in 2D both use the points as
    // given.
    if (is3D) {
        TPointArray projected(points.size());
        for (int i = 0; i < n; ++i)
            projected[static_cast<std::size_t>(i)]
                = canvas->Calculate3DPosition(points[static_cast<std::size_t>(i)], z);
        canvas->ClipPolygon(projected.data(), n - 1, n);
        r = canvas->CalcRect3D(PolygonBounds(points.data(), n - 1), z);
    } else {
        canvas->ClipPolygon(points.data(), n - 1, n);
        r = PolygonBounds(points.data(), n - 1);
    }
    Draw(static_cast<TRirCanvas*>(canvas), r, 0);
    canvas->UnClipRectangle();
}
