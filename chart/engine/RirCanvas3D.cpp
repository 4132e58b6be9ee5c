/*
 * Projects chart coordinates (x, y and a depth z) onto a flat toolkit canvas and draws 3D lines,
 * faces, boxes, pyramids, rotated text, gradients and donuts there. InitWindow picks the drawing
 * surface: the control's own paint picture, a private bitmap held in FBitmap, or the canvas passed
 * in. It also sets zoom and angles. CalcTrigValues caches the sines and cosines, Projection fixes
 * the centre and perspective, and ShowImage copies the finished picture out or hands it back. The
 * 3D calls map each point through Calc3DPos or Project. Many faces then go through the shared
 * FourPoints array and PolygonFour, so a face is always projected and drawn before the next one
 * overwrites it.
 */
#include "chart/engine/RirCanvas3D.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {
// CalcPerspective multiplies the perspective option by the zoom and this scale, then divides by
// the chart width; perspective 15, zoom 1.0 and width 600 give 15 / 150 / 600 ≈ 0.000167.
constexpr double PerspectiveScale = 1.0 / 150.0;

// Cross product of the two edges meeting at b, in 64 bits (coordinates reach 67,108,863).
std::int64_t Cross(const TPoint& a, const TPoint& b, const TPoint& d)
{
    // The sign of the result tells on which side of edge b→a the point d lies, so it gives the
    // turning direction of a projected face; for a=(0,1), b=(0,0), d=(1,0) the result is 0·0 − 1·1
    // = −1.
    return (static_cast<std::int64_t>(a.X) - b.X) * (static_cast<std::int64_t>(d.Y) - b.Y)
        - (static_cast<std::int64_t>(d.X) - b.X) * (static_cast<std::int64_t>(a.Y) - b.Y);
}

// Projects the corners of one flat face, in drawing order, and fills it.
void FillFace(TRirCanvas3D& canvas, const std::array<TPoint3D, 4>& corners)
{
    // PolygonFour draws FourPoints in this order, so the corners must go round the face, not
    // across it; whatever FourPoints held before is overwritten.
    for (std::size_t i = 0; i < corners.size(); ++i)
        canvas.Calc3DTPoint3D(corners[i], canvas.FourPoints[i]);
    canvas.PolygonFour();
}
} // namespace

TRirCanvas3D::TRirCanvas3D()
{
    // Holds until InitWindow copies the value from the view options.
    FontZoom = 100.0;
}

TRirCanvas3D::~TRirCanvas3D()
{
    // DeleteBitmap first detaches the canvas when it is the bitmap's, so nothing is left pointing
    // at the freed bitmap.
    DeleteBitmap();
}

// ---------------------------------------------------------------------------------------------------
// State.

HDC TRirCanvas3D::GetHandle()
{
    // Null when no canvas is set; the getters below then return fixed defaults and the setters do
    // nothing.
    return Canvas ? Canvas->Handle() : nullptr;
}

TColor TRirCanvas3D::GetBackColor()
{
    HDC dc = GetHandle();
    return dc ? dc->BkColor() : clWhite;
}

void TRirCanvas3D::SetBackColor(TColor color)
{
    if (HDC dc = GetHandle())
        dc->SetBkColor(ColorToRGB(color));
}

TCanvasBackMode TRirCanvas3D::GetBackMode()
{
    HDC dc = GetHandle();
    // cbmNone is reported when there is no context, and SetBackMode never passes cbmNone on, so
    // setting it keeps the context's current mode.
    return dc ? static_cast<TCanvasBackMode>(dc->BkMode()) : cbmNone;
}

void TRirCanvas3D::SetBackMode(TCanvasBackMode mode)
{
    HDC dc = GetHandle();
    if (dc && mode != cbmNone)
        dc->SetBkMode(static_cast<int>(mode));
}

int TRirCanvas3D::GetTextAlign()
{
    HDC dc = GetHandle();
    return dc ? dc->TextAlign() : 0;
}

void TRirCanvas3D::SetTextAlign(int flags)
{
    if (HDC dc = GetHandle())
        dc->SetTextAlign(flags);
}

void TRirCanvas3D::SetMonochrome(bool value)
{
    // Only a real change marks the picture Dirty, so ReDrawBitmap will not reuse the old buffer,
    // and asks the view options to repaint.
    if (FMonochrome != value) {
        FMonochrome = value;
        Dirty = true;
        if (View3DOptions)
            View3DOptions->Repaint();
    }
}

void TRirCanvas3D::SetUseBuffer(bool value)
{
    if (FUseBuffer == value)
        return;
    FUseBuffer = value;
    // Switching buffering off frees the bitmap and forces a full redraw. Switching it on with a
    // bitmap still held points drawing back at that bitmap.
    if (!value) {
        if (FBitmap) {
            DeleteBitmap();
            Dirty = true;
        }
    } else if (FBitmap) {
        SetCanvas(FBitmap->Canvas());
    }
}

void TRirCanvas3D::DeleteBitmap()
{
    if (!FBitmap)
        return;
    // Never keep drawing on the canvas of a freed bitmap.
    if (Canvas == FBitmap->Canvas())
        SetCanvas(nullptr);
    FBitmap.reset();
}

TColor TRirCanvas3D::GetPixel(int x, int y)
{
    // Reads through the toolkit canvas directly, so a canvas must be set before this is called.
    return Canvas->Pixel(x, y);
}

void TRirCanvas3D::SetPixel(int x, int y, TColor color)
{
    // Unlike GetPixel, this goes through the context handle and does nothing when there is none.
    if (HDC dc = GetHandle())
        dc->SetPixel(x, y, ColorToRGB(color));
}

// ---------------------------------------------------------------------------------------------------
// Plain primitives: thin calls on the toolkit canvas, which selects changed attributes only.

void TRirCanvas3D::MoveTo(int x, int y)
{
    Canvas->MoveTo(x, y);
}
void TRirCanvas3D::LineTo(int x, int y)
{
    Canvas->LineTo(x, y);
}

void TRirCanvas3D::Line(int x0, int y0, int x1, int y1)
{
    // Leaves the canvas pen position at (x1, y1), as a following LineTo would expect.
    Canvas->MoveTo(x0, y0);
    Canvas->LineTo(x1, y1);
}

// The straight lines along an axis are the general line with one coordinate held; the calls name
// this class' own line, so that a canvas built on this one sees one call per line.
void TRirCanvas3D::DoHorizLine(int x0, int x1, int y)
{
    TRirCanvas3D::Line(x0, y, x1, y);
}

void TRirCanvas3D::DoVertLine(int x, int y0, int y1)
{
    TRirCanvas3D::Line(x, y0, x, y1);
}

void TRirCanvas3D::Rectangle(int x0, int y0, int x1, int y1)
{
    Canvas->Rectangle(x0, y0, x1, y1);
}

void TRirCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    Canvas->RoundRect(x1, y1, x2, y2, x3, y3);
}

void TRirCanvas3D::Ellipse(int x1, int y1, int x2, int y2)
{
    Canvas->Ellipse(x1, y1, x2, y2);
}

void TRirCanvas3D::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Canvas->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TRirCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Canvas->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TRirCanvas3D::Polyline(const TPoint* points, int high)
{
    // high is the index of the last point, so high + 1 points are drawn; a negative high, as for
    // an empty list, draws nothing.
    if (high >= 0)
        Canvas->Polyline(points, high + 1);
}

// Only a cosmetic one-pixel solid pen (or none) copied onto an unscaled, unrecorded surface draws
// the pixels a thinned line relies on; metafiles and printers get every line.
bool TRirCanvas3D::MayThinLines(TSize& Surface)
{
    if (DrawingToMetafile)
        return false;
    HDC dc = GetHandle();
    if (!dc || dc->Recording() || dc->MapMode() != MM_TEXT || dc->WindowOrg() != TPoint()
        || dc->ViewportOrg() != TPoint())
        return false;
    HPEN pen = dc->CurrentPen();
    if (!pen)
        return false;
    const int style = pen->Style & PS_STYLE_MASK;
    const bool onePixel = style == PS_NULL
        || (style == PS_SOLID && (pen->Style & PS_TYPE_MASK) == PS_COSMETIC && pen->Width <= 1
            && dc->ROP2() == R2_COPYPEN);
    // Surface is written only when the result is true; on false it keeps whatever the caller
    // passed in.
    if (onePixel)
        Surface = TSize(dc->SurfaceWidth(), dc->SurfaceHeight());
    return onePixel;
}

void TRirCanvas3D::Polygon(const TPoint* points, int high)
{
    // Same counting as Polyline: high is the last index.
    if (high >= 0)
        Canvas->Polygon(points, high + 1);
}

void TRirCanvas3D::PolygonFour()
{
    // Draws whatever FourPoints holds; every caller fills all four entries just before.
    Canvas->Polygon(FourPoints.data(), 4);
}

void TRirCanvas3D::FillRect(const TRect& r)
{
    // Fills through the context with the canvas brush's handle rather than through the toolkit
    // canvas; with no context nothing happens.
    if (HDC dc = GetHandle())
        dc->FillRect(r, Brush->Handle());
}

void TRirCanvas3D::EraseBackground(const TRect& r)
{
    FillRect(r);
}

void TRirCanvas3D::Draw(int x, int y, TGraphic* graphic)
{
    // Null and empty graphics are skipped; StretchDraw skips only null.
    if (graphic && !graphic->Empty())
        Canvas->Draw(x, y, graphic);
}

void TRirCanvas3D::StretchDraw(const TRect& r, TGraphic* graphic)
{
    if (graphic)
        Canvas->StretchDraw(r, graphic);
}

void TRirCanvas3D::ClipRectangle(const TRect& r)
{
    ClipCanvas(Canvas, r);
}

void TRirCanvas3D::UnClipRectangle()
{
    RirUnClipDC(GetHandle());
}

void TRirCanvas3D::Donut(
    int cx, int cy, int rx, int ry, double startAngle, double endAngle, double holePercent)
{
    // Builds one closed path and then strokes it with the current pen and fills it with the
    // current brush. The path runs along the outer arc counterclockwise from start to end, in to
    // the inner ring, back along the inner arc clockwise, and out to the start. Angles go straight
    // into cos and sin, so they are radians.
    HDC dc = GetHandle();
    if (!dc)
        return;
    // The hole is a percentage of each radius; rx = 100 with holePercent 40 gives an inner x
    // radius of 40.
    const double hx = rx * holePercent * 0.01;
    const double hy = ry * holePercent * 0.01;
    auto outer = [&](double a) {
        // y subtracts the sine because screen y grows downward, so positive angles turn upward on
        // screen.
        return TPoint(cx + RirRoundPixel(rx * std::cos(a)), cy - RirRoundPixel(ry * std::sin(a)));
    };
    auto inner = [&](double a) {
        return TPoint(cx + RirRoundPixel(hx * std::cos(a)), cy - RirRoundPixel(hy * std::sin(a)));
    };
    const TPoint outerStart = outer(startAngle), outerEnd = outer(endAngle);
    const TPoint innerStart = inner(startAngle), innerEnd = inner(endAngle);
    dc->BeginPath();
    dc->MoveTo(outerStart.X, outerStart.Y);
    dc->SetArcDirection(AD_COUNTERCLOCKWISE);
    dc->ArcTo(cx - rx, cy - ry, cx + rx, cy + ry, outerStart.X, outerStart.Y, outerEnd.X, outerEnd.Y);
    dc->LineTo(innerEnd.X, innerEnd.Y);
    // When the inner end and start round to the same pixel, as with a zero hole where both sit on
    // the centre, the inner arc is left out and the path goes straight back out.
    if (!(innerEnd == innerStart)) {
        const int ihx = RirRoundPixel(hx), ihy = RirRoundPixel(hy);
        dc->SetArcDirection(AD_CLOCKWISE);
        dc->ArcTo(cx - ihx, cy - ihy, cx + ihx, cy + ihy, innerEnd.X, innerEnd.Y, innerStart.X, innerStart.Y);
        // The counterclockwise direction is put back so that later arcs on this context are not
        // drawn the other way round.
        dc->SetArcDirection(AD_COUNTERCLOCKWISE);
    }
    dc->LineTo(outerStart.X, outerStart.Y);
    dc->EndPath();
    dc->StrokeAndFillPath();
}

// ---------------------------------------------------------------------------------------------------
// Text.

void TRirCanvas3D::TextRectangle(int x, int y, const AnsiString& text, TRect& r)
{
    const int w = TextWidth(text);
    const int h = TextHeight(text);
    // Only the horizontal alignment shapes the rectangle. Subtracting TA_BOTTOM drops that
    // vertical flag, so bottom plus right alignment is treated as right. The rectangle always runs
    // downward from y.
    int a = GetTextAlign();
    if (a >= TA_BOTTOM)
        a -= TA_BOTTOM;
    // For text 40 wide at x = 100, right alignment gives 60..100 and centre alignment gives
    // 80..120.
    if (a == TA_RIGHT)
        r = TRect(x - w, y, x, y + h);
    else if (a == TA_CENTER)
        r = TRect(x - w / 2, y, x + w / 2, y + h);
    else
        r = TRect(x, y, x + w, y + h);
}

void TRirCanvas3D::TextOut(int x, int y, const AnsiString& text)
{
    HDC dc = GetHandle();
    if (!dc)
        return;
    // The shadow is drawn first so that the text covers it. Only a shadow with a non-zero offset
    // is drawn.
    if (CurrentFont && CurrentFont->Shadow()
        && (CurrentFont->Shadow()->HorizSize() != 0 || CurrentFont->Shadow()->VertSize() != 0)) {
        TRirShadow* shadow = CurrentFont->Shadow();
        int sx = x + shadow->HorizSize();
        // A negative offset moves the text instead of the shadow. HorizSize −3 at x = 50 puts the
        // shadow at 50 and the text at 53, so the shadow still appears on the left.
        if (shadow->HorizSize() < 0) {
            sx = x;
            x -= shadow->HorizSize();
        }
        int sy = y + shadow->VertSize();
        if (shadow->VertSize() < 0) {
            sy = y;
            y -= shadow->VertSize();
        }
        TRirBlend* blend = nullptr;
        // A transparent shadow is drawn inside a blend over the rectangle its text covers.
        if (shadow->Transparency() > 0) {
            TRect r;
            TextRectangle(sx, sy, text, r);
            blend = BeginBlending(r, shadow->Transparency());
        }
        // The handle is read again after BeginBlending and after EndBlending, so each drawing call
        // goes to whatever context the canvas holds at that point.
        dc = GetHandle();
        dc->SetTextColor(ColorToRGB(shadow->Color()));
        dc->TextOut(sx, sy, text);
        if (blend)
            EndBlending(blend);
        dc = GetHandle();
    }
    dc->SetTextColor(ColorToRGB(Font->Color()));

    TChartHiddenPen* outline = CurrentFont ? CurrentFont->OutLine() : nullptr;
    TRirFontGradient* gradient = CurrentFont ? CurrentFont->Gradient() : nullptr;
    const bool useOutline = outline && outline->Visible();
    const bool useGradient = gradient && gradient->Visible();
    // Plain text needs no path; only a visible outline or gradient takes the slower path-based
    // drawing.
    if (!useOutline && !useGradient) {
        dc->TextOut(x, y, text);
        return;
    }
    DrawTextWithEffects(x, y, text);
}

void TRirCanvas3D::DrawTextWithEffects(int x, int y, const AnsiString& text)
{
    // Expects CurrentFont to be set; TextOut checks it before calling.
    TChartHiddenPen* outline = CurrentFont->OutLine();
    TRirFontGradient* gradient = CurrentFont->Gradient();
    const bool useOutline = outline && outline->Visible();
    const bool useGradient = gradient && gradient->Visible();

    // Records the glyph outlines of the text as the context's current path instead of painting
    // pixels. The pen chosen here, the outline's or a clear one, strokes that path later.
    auto buildPath = [&]() {
        if (useOutline)
            AssignVisiblePen(outline);
        else
            Pen->SetStyle(psClear);
        HDC dc = GetHandle();
        dc->SetBkMode(TRANSPARENT);
        dc->BeginPath();
        dc->TextOut(x, y, text);
        dc->EndPath();
        return dc;
    };

    // A solid brush in the font colour is what fills the path at the end.
    Brush->SetStyle(bsSolid);
    Brush->SetColor(Font->Color());
    HDC dc = buildPath();
    if (useGradient) {
        // Widening the path makes the gradient clip take in the outline's stroke as well.
        if (gradient->Outline())
            dc->WidenPath();
        RirSaveClip(dc);
        // The path becomes the clip region, ANDed with the clip already set, so the gradient
        // painted over the text rectangle only lands inside the letters.
        dc->SelectClipPath(RGN_AND);
        TRect r;
        TextRectangle(x, y, text, r);
        gradient->Draw(this, r, 0);
        UnClipRectangle();
        // Selecting the path as clip uses it up. When the outline still has to be stroked, the
        // path is built again, with a clear brush so the gradient is not painted over.
        if (gradient->Outline() || !useOutline)
            return;
        Brush->SetStyle(bsClear);
        dc = buildPath();
    }
    // A font colour of clNone gives outlined letters with no fill.
    if (CurrentFont->Color() == clNone)
        dc->StrokePath();
    else
        dc->StrokeAndFillPath();
}

void TRirCanvas3D::RotateLabel(int x, int y, const AnsiString& text, double angle)
{
    // Angles above 360 are brought into range; negative angles pass through unchanged.
    while (angle > 360)
        angle -= 360;
    Brush->SetStyle(bsClear);
    HDC dc = GetHandle();
    if (!dc)
        return;
    TLogFont lf = dc->CurrentLogFont();
    // Escapement is in tenths of a degree, so 45.5° becomes 455; Orientation matches it so each
    // glyph turns with the line.
    lf.Escapement = RirRoundPixel(angle * 10);
    lf.Orientation = lf.Escapement;
    // Asks for TrueType outline fonts, which can be drawn at any angle.
    lf.OutPrecision = OUT_TT_ONLY_PRECIS;
    if (ZoomText && ZoomFactor != 1.0)
        lf.Height = -MulDiv(std::max(1, RirRoundPixel(Font->Size() * ZoomFactor)), Font->PixelsPerInch(), 72);
    lf.Quality = RirFontAntiAlias;
    HFONT font = TGdiFont::Create(lf);
    dc->SelectFont(font);
    TextOut(x, y, text);
    // The toolkit font goes back on the context.
    if (HDC after = GetHandle())
        after->SelectFont(Font->Handle());
    // The temporary font is deleted only after the toolkit font is selected again, so it is never
    // deleted while still selected.
    DeleteGdiObject(font);
}

void TRirCanvas3D::TextOut3D(int x, int y, int z, const AnsiString& text)
{
    Calc3DPos(x, y, z);
    if (ZoomText && ZoomFactor != 1.0) {
        const int s = std::max(1, RirRoundPixel(Font->Size() * ZoomFactor));
        // When the zoomed size rounds back to the font size, as size 8 at zoom 1.05 does (8.4 →
        // 8), no temporary font is made.
        if (s != Font->Size()) {
            HDC dc = GetHandle();
            if (!dc)
                return;
            TLogFont lf = dc->CurrentLogFont();
            lf.Height = -MulDiv(s, Font->PixelsPerInch(), 72);
            HFONT font = TGdiFont::Create(lf);
            dc->SelectFont(font);
            TextOut(x, y, text);
            if (HDC after = GetHandle())
                after->SelectFont(Font->Handle());
            DeleteGdiObject(font);
            return;
        }
    }
    TextOut(x, y, text);
}

void TRirCanvas3D::RotateLabel3D(int x, int y, int z, const AnsiString& text, double angle)
{
    Calc3DPos(x, y, z);
    RotateLabel(x, y, text, angle);
}

// ---------------------------------------------------------------------------------------------------
// Gradient fill in bands.

void TRirCanvas3D::GradientFill(
    const TRect& rect, TColor startColor, TColor endColor, TGradientDirection direction, int balance)
{
    // Radial gradients are handed to a gradient object; every other direction is painted here in
    // bands.
    const TRect r = OrientRectangle(rect);
    if (direction == gdRadial) {
        TCustomRirGradient gradient;
        gradient.SetDirection(gdRadial);
        gradient.SetStartColor(startColor);
        gradient.SetEndColor(endColor);
        gradient.Draw(this, r, 0);
        return;
    }
    HDC dc = GetHandle();
    if (!dc)
        return;
    // Reversed directions swap the two colours, so the band code below only needs the four forward
    // cases.
    if (direction != gdTopBottom && direction != gdLeftRight && direction != gdDiagonalUp
        && direction != gdDiagonalDown)
        std::swap(startColor, endColor);
    const TColor c0 = ColorToRGB(startColor);
    const TColor c1 = ColorToRGB(endColor);
    const int r0 = GetRValue(c0), g0 = GetGValue(c0), b0 = GetBValue(c0);
    const int dr = GetRValue(c1) - r0, dg = GetGValue(c1) - g0, db = GetBValue(c1) - b0;

    // Step i of n; with no step to take (n = 0) the first colour stands alone.
    auto colorAt = [&](int i, int n) {
        // With balance 50 the mix is integer and truncates toward zero: dr = −200 at step 1 of 255
        // adds 0. Other balances take their fraction from BalanceFactor.
        if (n <= 0)
            return RGB(r0, g0, b0);
        if (balance == 50)
            return RGB(r0 + dr * i / n, g0 + dg * i / n, b0 + db * i / n);
        const double f = BalanceFactor(i, balance, n);
        return RGB(r0 + RirRoundPixel(dr * f), g0 + RirRoundPixel(dg * f), b0 + RirRoundPixel(db * f));
    };

    // With the DC brush available, one stock brush stays selected and only its colour changes.
    // Otherwise each new colour gets a solid brush, and the previous brush is deleted after the
    // new one is selected, so a brush in use is never deleted.
    const bool useDCBrush = RirSetDCBrushColor != nullptr;
    HBRUSH created = nullptr;
    bool first = true;
    TColor current = clNone;
    if (useDCBrush)
        dc->SelectBrush(TGdiBrush::Stock(DC_BRUSH));
    auto setColor = [&](TColor color) {
        // Repeated colours make no context call at all; first forces the very first colour through
        // even if it equals clNone.
        if (!first && color == current)
            return;
        first = false;
        current = color;
        if (useDCBrush) {
            RirSetDCBrushColor(dc, color);
        } else {
            HBRUSH brush = TGdiBrush::CreateSolid(color);
            dc->SelectBrush(brush);
            DeleteGdiObject(created);
            created = brush;
        }
    };
    auto band = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            dc->PatBlt(x, y, w, h, PATCOPY);
    };

    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    switch (direction) {
    case gdTopBottom:
    case gdBottomTop:
    case gdLeftRight:
    case gdRightLeft: {
        const bool vertical = direction == gdTopBottom || direction == gdBottomTop;
        const int length = vertical ? h : w;
        // At most 256 colour steps. A length of 0 or 1 leaves n at 0 or less, and the rectangle is
        // then left unfilled.
        const int count = std::min(length, 256);
        const int n = count - 1;
        if (n <= 0)
            break;
        // Neighbouring steps of the same colour (two close colours give a few hundred steps but
        // only a few dozen colours) are filled as one band: the same pixels in far fewer fills.
        for (int i = 0; i < count;) {
            const TColor color = colorAt(i, n);
            int next = i + 1;
            while (next < count && colorAt(next, n) == color)
                ++next;
            // Step i covers length·i/count up to length·next/count; with length 1000 and 256
            // steps, step 1 covers pixels 3 to 7. The 64-bit product keeps large rectangles from
            // overflowing.
            const int from = static_cast<int>(static_cast<std::int64_t>(length) * i / count);
            const int to = static_cast<int>(static_cast<std::int64_t>(length) * next / count);
            setColor(color);
            // Step 0 lies against the bottom edge, or against the right edge when horizontal, and
            // later steps move inward.
            if (vertical)
                band(r.Left, r.Bottom - to, w, to - from);
            else
                band(r.Right - to, r.Top, to - from, h);
            i = next;
        }
        break;
    }
    case gdFromCenter: {
        // Paints one-pixel frames from the border inward, each frame one step further along. An
        // offset stops growing once it reaches half its side. With w = 10 and h = 4 (n = 7), the
        // steps are (0,0), (1,1), (2,2), (3,2) and (4,2), giving colours 0, 2, 4, 5 and 6.
        const int hw = w / 2, hh = h / 2;
        const int n = hw + hh;
        int dx = 0, dy = 0;
        while (dy < hh || dx < hw) {
            setColor(colorAt(dx + dy, n));
            band(r.Left + dx, r.Top + dy, 1, h - 2 * dy);
            band(r.Right - dx - 1, r.Top + dy, 1, h - 2 * dy);
            band(r.Left + dx, r.Top + dy, w - 2 * dx, 1);
            band(r.Left + dx, r.Bottom - dy - 1, w - 2 * dx, 1);
            if (dy < hh)
                ++dy;
            if (dx < hw)
                ++dx;
        }
        break;
    }
    case gdFromTopLeft:
    case gdFromBottomLeft: {
        const bool fromTop = direction == gdFromTopLeft;
        const int n = w + h;
        const int y0 = fromTop ? r.Top : r.Bottom;
        int yc = y0;
        int x = 0, y = 0;
        // Each pass paints a column at x from the start edge to the running row yc, and a row of
        // width x + 1 at yc. Together they grow L-shaped bands out from the top-left or
        // bottom-left corner, coloured by x + y out of w + h.
        while (y < h || x < w) {
            setColor(colorAt(x + y, n));
            band(r.Left + x, std::min(yc, y0), 1, std::abs(yc - y0));
            if (y < h) {
                ++y;
                band(r.Left, fromTop ? yc : yc - 1, x + 1, 1);
                if (fromTop) {
                    if (yc < r.Bottom)
                        ++yc;
                } else if (yc > r.Top) {
                    --yc;
                }
            }
            if (x < w)
                ++x;
        }
        break;
    }
    case gdDiagonalUp:
    case gdDiagonalDown: {
        const bool up = direction == gdDiagonalUp;
        // The pen is copied and restored after the loop, so the caller's pen survives the thin
        // solid lines drawn here.
        TPen saved;
        saved.Assign(Pen);
        Pen->SetWidth(1);
        Pen->SetStyle(psSolid);
        Pen->SetMode(pmCopy);
        const int count = w + h;
        const int n = std::min(255, w + h - 1);
        const int cornerY = up ? r.Bottom : r.Top;
        const int farY = up ? r.Top : r.Bottom;
        // p1 walks along the corner's horizontal edge and then up or down the right edge; p2 walks
        // the left edge and then across the far edge. Each line between them is one diagonal band,
        // w + h in all.
        TPoint p1(r.Left, cornerY), p2(r.Left, cornerY);
        for (int k = 0; k < count; ++k) {
            Pen->SetColor(
                colorAt(count > 0 ? static_cast<int>(static_cast<std::int64_t>(n) * k / count) : 0, n));
            Canvas->MoveTo(p1.X, p1.Y);
            Canvas->LineTo(p2.X, p2.Y);
            if (p1.X < r.Right)
                ++p1.X;
            else
                p1.Y += up ? -1 : 1;
            if (p2.Y != farY)
                p2.Y += up ? -1 : 1;
            else
                ++p2.X;
        }
        Pen->Assign(&saved);
        break;
    }
    default: break;
    }

    // The canvas brush goes back on the context.
    dc->SelectBrush(Brush->Handle());
    DeleteGdiObject(created);
}

// ---------------------------------------------------------------------------------------------------
// Buffering and the drawing pass.

TRect TRirCanvas3D::InitWindow(
    TCanvas* canvas, TView3DOptions* options, TColor /*backColor*/, bool is3D, const TRect& rect)
{
    // Must run before Projection: it sets Is3D, the zoom and the cached angles that Projection and
    // every 3D call depend on.
    Bounds = rect;
    View3DOptions = options;
    if (options)
        FontZoom = options->FontZoom();
    Is3D = is3D;
    IsOrthogonal = false;
    ZoomFactor = 1.0;
    if (Is3D) {
        if (options) {
            IsOrthogonal = options->Orthogonal();
            if (IsOrthogonal) {
                int a = options->OrthoAngle();
                // Angles past 90 are mirrored and OrthoSign flips, so 135 behaves like 45 with
                // depth drawn to the left. OrthoRatio is sine over cosine of the folded angle, 1.0
                // at 45, and falls back to 1.0 near 90 where the cosine vanishes.
                if (a > 90) {
                    OrthoSign = -1;
                    a = 180 - a;
                } else {
                    OrthoSign = 1;
                }
                const double s = std::sin(a * RirPiStep);
                const double c = std::cos(a * RirPiStep);
                OrthoRatio = c < 0.01 ? 1.0 : s / c;
            }
            // The zoom option is a percentage; 150 gives a ZoomFactor of 1.5.
            ZoomFactor = options->Zoom() * 0.01;
            ZoomText = options->ZoomText();
        }
        CalcTrigValues();
    }
    FInPlace = nullptr;
    if (FUseBuffer && canvas) {
        // A control's canvas is an off-screen picture already, shown only when the control's paint
        // ends: a chart that covers it is drawn there directly, not on a second bitmap copied over.
        // It is drawn through the picture's own canvas, as on a bitmap of its own, so that blending
        // works on the picture's pixels directly; the control's canvas selects its objects again
        // afterwards (ShowImage).
        TBitmap* picture = canvas->PaintBuffer();
        // The picture is used in place only when the rectangle covers it exactly from the origin;
        // any other rectangle falls through to the private bitmap.
        if (picture && rect == TRect(0, 0, picture->Width(), picture->Height())) {
            DeleteBitmap();
            FInPlace = canvas;
            picture->Canvas()->Refresh();
            SetCanvas(picture->Canvas());
            return rect;
        }
    }
    if (FUseBuffer) {
        if (!FBitmap) {
            FBitmap = std::make_unique<TBitmap>();
            FBitmap->SetIgnorePalette(true);
        }
        // The bitmap is sized to the rectangle, with negative sizes taken as 0. The rectangle
        // returned starts at the origin, so the chart is drawn at 0,0 and ShowImage copies it to
        // userRect's top-left corner.
        const int w = std::max(0, rect.Right - rect.Left);
        const int h = std::max(0, rect.Bottom - rect.Top);
        if (FBitmap->Width() != w || FBitmap->Height() != h)
            FBitmap->SetSize(w, h);
        // The bitmap canvas's change handlers are cleared.
        FBitmap->Canvas()->OnChange = nullptr;
        FBitmap->Canvas()->OnChanging = nullptr;
        SetCanvas(FBitmap->Canvas());
        return TRect(0, 0, w, h);
    }
    // Without buffering the chart is drawn straight onto the given canvas, and the rectangle comes
    // back unchanged.
    SetCanvas(canvas);
    return rect;
}

void TRirCanvas3D::ShowImage(TCanvas* destCanvas, TCanvas* defaultCanvas, const TRect& userRect)
{
    if (FUseBuffer) {
        if (FInPlace) {
            // The control's canvas selects its own objects again; handing out its context asks
            // for the new picture to be shown when this drawing was not part of a paint.
            FInPlace->Refresh();
            FInPlace->Handle();
        } else
            TransferBitmap(userRect.Left, userRect.Top, destCanvas);
        // Clearing Dirty lets ReDrawBitmap reuse this picture until something marks it stale.
        Dirty = false;
    }
    // Drawing then goes back to the default canvas, so later calls no longer reach the buffer.
    SetCanvas(defaultCanvas);
}

void TRirCanvas3D::TransferBitmap(int x, int y, TCanvas* canvas)
{
    if (!FBitmap || !canvas)
        return;
    HDC source = FBitmap->Canvas()->Handle();
    // Flushes the bitmap's context so drawing queued on it reaches the bitmap before the copy. The
    // whole bitmap is then copied with its top-left corner at (x, y).
    source->Flush();
    if (HDC dest = canvas->Handle())
        dest->BitBlt(x, y, FBitmap->Width(), FBitmap->Height(), source, 0, 0, SRCCOPY);
}

TBitmap* TRirCanvas3D::DrawingBuffer() const
{
    if (!FUseBuffer || !Canvas)
        return nullptr;
    TBitmap* picture = FBitmap ? FBitmap.get() : FInPlace ? FInPlace->PaintBuffer() : nullptr;
    // Returns a picture only while the current canvas is that picture's canvas, for example
    // between InitWindow and ShowImage.
    return picture && Canvas == picture->Canvas() ? picture : nullptr;
}

TCanvas* TRirCanvas3D::PictureCanvas() const
{
    if (FBitmap)
        return FBitmap->Canvas();
    return FUseBuffer ? FInPlace : nullptr;
}

bool TRirCanvas3D::ReDrawBitmap()
{
    // A clean buffer is copied to the current canvas at the origin, and true tells the caller that
    // no redraw is needed.
    if (!Dirty && FBitmap) {
        TransferBitmap(0, 0, Canvas);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Projection.

void TRirCanvas3D::CalcTrigValues()
{
    // Orthogonal views take their slant from OrthoSign and OrthoRatio, so nothing is cached for
    // them here.
    if (IsOrthogonal)
        return;
    double e = 0, r = 0, t = 0;
    if (View3DOptions) {
        // Elevation and rotation enter with flipped signs; tilt enters as given.
        e = -View3DOptions->Elevation();
        r = -View3DOptions->Rotation();
        t = View3DOptions->Tilt();
    }
    // Perspective is switched off here, so Projection (through CalcPerspective) must follow to
    // switch it on again.
    IsPerspective = false;
    PerspectiveFactor = 0;
    SinElevation = std::sin(e * RirPiStep);
    CosElevation = std::cos(e * RirPiStep);
    SinRotation = std::sin(r * RirPiStep);
    CosRotation = std::cos(r * RirPiStep);
    SinTilt = std::sin(t * RirPiStep);
    CosTilt = std::cos(t * RirPiStep);
    HasTilt = t != 0;
    const double sE = SinElevation, cE = CosElevation, sR = SinRotation, cR = CosRotation, sT = SinTilt,
                 cT = CosTilt;
    // M1 to M6 are the terms Calculate2DPosition uses to map screen points back. M2 and M3 are its
    // divisors, so they are kept at least 0.00001 to avoid dividing by zero.
    M1 = cR * sT;
    M2 = std::max(0.00001, cR * cT);
    M3 = std::max(0.00001, sE * sR * sT + cE * cT);
    M4 = cT * sE * sR - cE * sT;
    M5 = cE * sR * sT - cT * sE;
    M6 = cE * cT * sR + sE * sT;
}

void TRirCanvas3D::CalcPerspective(const TRect& r)
{
    IsPerspective = View3DOptions && View3DOptions->Perspective() > 0;
    if (!IsPerspective)
        return;
    // A width of 600 with perspective 15 and zoom 1 gives a factor of about 0.000167; points
    // farther along the view scale down by 1 / (depth term · factor + 1).
    const int width = r.Right - r.Left;
    // A chart rectangle without width has no scale to put the perspective on.
    if (width == 0) {
        IsPerspective = false;
        PerspectiveFactor = 0;
        return;
    }
    PerspectiveFactor = View3DOptions->Perspective() * ZoomFactor * PerspectiveScale / width;
}

void TRirCanvas3D::Projection(int maxDepth, const TRect& /*bounds*/, const TRect& rect)
{
    // The sums are taken in 64 bits so that two large coordinates cannot overflow before the
    // halving.
    XCenter = static_cast<int>((static_cast<std::int64_t>(rect.Left) + rect.Right) / 2);
    YCenter = static_cast<int>((static_cast<std::int64_t>(rect.Top) + rect.Bottom) / 2);
    XCenter += RirRoundPixel(RotationCenter.X);
    YCenter += RirRoundPixel(RotationCenter.Y);
    // Rotation happens about the middle of the depth range moved by RotationCenter; a maxDepth of
    // 100 with a zero centre puts ZCenter at 50.
    ZCenter = RirRoundPixel(maxDepth * 0.5 + RotationCenter.Z);
    // The offsets move the projected picture, but not the centre it rotates about. With rect
    // 0..600 and HorizOffset 20, XCenter is 300 and every point lands 20 pixels further right.
    XCenterOffset = XCenter;
    YCenterOffset = YCenter;
    if (View3DOptions) {
        XCenterOffset += View3DOptions->HorizOffset();
        YCenterOffset += View3DOptions->VertOffset();
        CalcPerspective(rect);
    }
}

TPoint TRirCanvas3D::Project(double x, double y, int z) const
{
    // Orthogonal depth only shears: with OrthoSign 1, OrthoRatio 1 and zoom 1, the centre point at
    // z = 10 lands 10 right of and 10 above the offset centre.
    if (IsOrthogonal)
        return TPoint(RirRoundPixel((x - XCenter + z * OrthoSign) * ZoomFactor) + XCenterOffset,
            RirRoundPixel((y - YCenter - z * OrthoRatio) * ZoomFactor) + YCenterOffset);
    // Flat charts are only rounded; neither zoom nor offset applies.
    if (!Is3D)
        return TPoint(RirRoundPixel(x), RirRoundPixel(y));
    const double xp = x - XCenter;
    const double yp = y - YCenter;
    const double zp = static_cast<double>(z) - ZCenter;
    // The point turns about the vertical axis by the rotation, then by the elevation, and finally
    // by the tilt. Zoom, divided by the perspective term when perspective is on, scales the result
    // about the offset centre.
    const double t = zp * CosRotation - xp * SinRotation;
    double f = ZoomFactor;
    if (IsPerspective)
        f = ZoomFactor / ((CosElevation * t + yp * SinElevation) * PerspectiveFactor + 1);
    const double a = xp * CosRotation + zp * SinRotation;
    const double b = yp * CosElevation - SinElevation * t;
    return TPoint(RirRoundPixel((CosTilt * a - SinTilt * b) * f) + XCenterOffset,
        RirRoundPixel((CosTilt * b + SinTilt * a) * f) + YCenterOffset);
}

void TRirCanvas3D::Calc3DPos(int& x, int& y, int z) const
{
    if (IsOrthogonal) {
        x = RirRoundPixel((static_cast<double>(x) - XCenter + z * OrthoSign) * ZoomFactor) + XCenterOffset;
        y = RirRoundPixel((static_cast<double>(y) - YCenter - z * OrthoRatio) * ZoomFactor) + YCenterOffset;
        return;
    }
    // Flat charts leave x and y untouched.
    if (!Is3D)
        return;
    const double xp = static_cast<double>(x) - XCenter;
    const double yp = static_cast<double>(y) - YCenter;
    const double zp = static_cast<double>(z) - ZCenter;
    const double t = zp * CosRotation - xp * SinRotation;
    double f = ZoomFactor;
    if (IsPerspective)
        f = ZoomFactor / ((CosElevation * t + yp * SinElevation) * PerspectiveFactor + 1);
    const double a = xp * CosRotation + zp * SinRotation;
    const double b = yp * CosElevation - SinElevation * t;
    // Without tilt the cosine is 1 and the sine 0, so the short form gives the same point with
    // less work.
    if (HasTilt) {
        x = RirRoundPixel((CosTilt * a - SinTilt * b) * f) + XCenterOffset;
        y = RirRoundPixel((CosTilt * b + SinTilt * a) * f) + YCenterOffset;
    } else {
        x = RirRoundPixel(a * f) + XCenterOffset;
        y = RirRoundPixel(b * f) + YCenterOffset;
    }
}

void TRirCanvas3D::Calc3DPoint(TPoint& p, int x, int y, int z) const
{
    Calc3DPos(x, y, z);
    p = TPoint(x, y);
}

void TRirCanvas3D::Calc3DPoint(TPoint& p, double x, double y, int z) const
{
    // Goes through Project, which keeps the fractional x and y until the final rounding.
    p = Project(x, y, z);
}

void TRirCanvas3D::Calc3DTPoint(TPoint& p, int z) const
{
    Calc3DPos(p.X, p.Y, z);
}

void TRirCanvas3D::Calc3DTPoint3D(const TPoint3D& p, TPoint& result) const
{
    Calc3DPoint(result, p.X, p.Y, p.Z);
}

TPoint TRirCanvas3D::Calculate3DPosition(int x, int y, int z)
{
    Calc3DPos(x, y, z);
    return TPoint(x, y);
}

void TRirCanvas3D::Calc3DPoints(const TPoint* points, int high, TPointArray& result, int z)
{
    // The result holds high + 1 points, or none for a negative high.
    result.resize(static_cast<std::size_t>(std::max(0, high + 1)));
    for (int i = 0; i <= high; ++i)
        result[static_cast<std::size_t>(i)] = Calculate3DPosition(points[i].X, points[i].Y, z);
}

void TRirCanvas3D::Calculate2DPosition(int& x, int& y, int z)
{
    // Maps a screen point back to chart x and y at the given depth; a zero zoom leaves the point
    // unchanged.
    if (ZoomFactor == 0)
        return;
    const double k = 1.0 / ZoomFactor;
    if (IsOrthogonal) {
        // Undoes the orthogonal shear: screen (XCenterOffset + 10, YCenterOffset − 10) at z = 10
        // with zoom 1, sign 1 and ratio 1 returns to (XCenter, YCenter).
        x = RirRoundPixel((static_cast<double>(x) - XCenterOffset) * k - z * OrthoSign) + XCenter;
        y = RirRoundPixel((static_cast<double>(y) - YCenterOffset) * k + z * OrthoRatio) + YCenter;
    } else if (Is3D) {
        const double zp = static_cast<double>(z) - ZCenter;
        const int x0 = x;
        const int y0 = y;
        // The 3D inverse uses the cached M terms and zoom only, and reads x0 and y0 so that the
        // new x does not feed the y formula. Flat, non-orthogonal charts are left unchanged.
        x = RirRoundPixel(((static_cast<double>(x0) - XCenterOffset) * k - zp * M5
                              - (static_cast<double>(y0) - YCenter) * M1)
                / M3)
            + XCenter;
        y = RirRoundPixel(((static_cast<double>(y0) - YCenterOffset) * k - zp * M6
                              - (static_cast<double>(x0) - XCenter) * M4)
                / M2)
            + YCenter;
    }
}

void TRirCanvas3D::DisableRotation()
{
    // Meant to pair with EnableRotation: a second DisableRotation before Enable saves false, and
    // Enable then keeps rotation off.
    SavedIs3D = Is3D;
    Is3D = false;
}

void TRirCanvas3D::EnableRotation()
{
    Is3D = SavedIs3D;
}

// ---------------------------------------------------------------------------------------------------
// Lines, planes and boxes.

void TRirCanvas3D::MoveTo3D(int x, int y, int z)
{
    Calc3DPos(x, y, z);
    Canvas->MoveTo(x, y);
}

void TRirCanvas3D::LineTo3D(int x, int y, int z)
{
    Calc3DPos(x, y, z);
    Canvas->LineTo(x, y);
}

void TRirCanvas3D::LineWithZ(int x0, int y0, int x1, int y1, int z)
{
    MoveTo3D(x0, y0, z);
    LineTo3D(x1, y1, z);
}

void TRirCanvas3D::HorizLine3D(int left, int right, int y, int z)
{
    // Calls this class' own LineWithZ, so a derived canvas sees one call per line, as with
    // DoHorizLine.
    TRirCanvas3D::LineWithZ(left, y, right, y, z);
}

void TRirCanvas3D::VertLine3D(int x, int top, int bottom, int z)
{
    TRirCanvas3D::LineWithZ(x, top, x, bottom, z);
}

void TRirCanvas3D::ZLine3D(int x, int y, int z0, int z1)
{
    MoveTo3D(x, y, z0);
    LineTo3D(x, y, z1);
}

void TRirCanvas3D::RectangleWithZ(const TRect& r, int z)
{
    // A flat face at depth z whose corners go round the rectangle.
    FillFace(
        *this, {{{r.Left, r.Top, z}, {r.Right, r.Top, z}, {r.Right, r.Bottom, z}, {r.Left, r.Bottom, z}}});
}

void TRirCanvas3D::RectangleY(int left, int top, int right, int z0, int z1)
{
    // A horizontal face at height top, spanning left to right and z0 to z1.
    FillFace(*this, {{{left, top, z0}, {right, top, z0}, {right, top, z1}, {left, top, z1}}});
}

void TRirCanvas3D::RectangleZ(int left, int top, int bottom, int z0, int z1)
{
    // A face standing at x = left, spanning top to bottom and z0 to z1.
    FillFace(*this, {{{left, top, z0}, {left, top, z1}, {left, bottom, z1}, {left, bottom, z0}}});
}

void TRirCanvas3D::Plane3D(const TPoint& a, const TPoint& b, int z0, int z1)
{
    FillFace(*this, {{{a.X, a.Y, z0}, {b.X, b.Y, z0}, {b.X, b.Y, z1}, {a.X, a.Y, z1}}});
}

void TRirCanvas3D::PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z)
{
    FillFace(*this, {{{p1.X, p1.Y, z}, {p2.X, p2.Y, z}, {p3.X, p3.Y, z}, {p4.X, p4.Y, z}}});
}

void TRirCanvas3D::PlaneFour3D(const TPoint* points, int z0, int z1)
{
    // The first two points are projected at z0 and the last two at z1, so the caller orders them
    // to go round the face.
    FourPoints[0] = Project(points[0].X, points[0].Y, z0);
    FourPoints[1] = Project(points[1].X, points[1].Y, z0);
    FourPoints[2] = Project(points[2].X, points[2].Y, z1);
    FourPoints[3] = Project(points[3].X, points[3].Y, z1);
    PolygonFour();
}

void TRirCanvas3D::PolygonWithZ(const TPoint* points, int high, int z)
{
    // Works on a projected copy; the caller's points are not changed.
    TPointArray projected;
    Calc3DPoints(points, high, projected, z);
    Polygon(projected.data(), high);
}

void TRirCanvas3D::Polyline(const TPoint* points, int high, int z)
{
    TPointArray projected;
    Calc3DPoints(points, high, projected, z);
    Polyline(projected.data(), high);
}

void TRirCanvas3D::TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z)
{
    TPoint p[3];
    Calc3DPoint(p[0], p1.X, p1.Y, z);
    Calc3DPoint(p[1], p2.X, p2.Y, z);
    Calc3DPoint(p[2], p3.X, p3.Y, z);
    Polygon(p, 2);
}

void TRirCanvas3D::Triangle3D(const TPoint3D* points, const TColor* colors)
{
    // A clear brush keeps its style, so the triangle is drawn as an outline only.
    if (Brush->Style() != bsClear)
        Brush->SetColor(colors[0]);
    TPoint p[3];
    for (int i = 0; i < 3; ++i)
        Calc3DTPoint3D(points[i], p[i]);
    Polygon(p, 2);
}

TColor TRirCanvas3D::GetPixel3D(int x, int y, int z)
{
    Calc3DPos(x, y, z);
    return GetPixel(x, y);
}

void TRirCanvas3D::SetPixel3D(int x, int y, int z, TColor color)
{
    Calc3DPos(x, y, z);
    // A one-pixel pen sets the single pixel to the given colour. Wider pens draw a zero-length
    // line, which leaves a dot the size of the pen.
    if (Pen->Width() == 1) {
        SetPixel(x, y, color);
    } else {
        Canvas->MoveTo(x, y);
        Canvas->LineTo(x, y);
    }
}

void TRirCanvas3D::Surface3D(TRirCanvasSurfaceStyle, bool, int, int, const TRirCanvasCalcPoints&)
{
}

void TRirCanvas3D::ShadeFace(TColor base, std::uint8_t quantity)
{
    InternalDark(base, quantity);
}

void TRirCanvas3D::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides)
{
    // The faces are shaded from the brush colour when it is solid, and from the background colour
    // otherwise.
    const TColor base = Brush->Style() == bsSolid ? Brush->Color() : GetBackColor();
    const bool clear = Brush->Style() == bsClear;
    auto v = [](const TFourPoints& f) { return Cross(f[3], f[2], f[1]); };
    auto w = [](const TFourPoints& f) { return Cross(f[3], f[0], f[1]); };
    auto face = [this](TPoint a, TPoint b, TPoint c, TPoint d) { FourPoints = TFourPoints {a, b, c, d}; };
    auto p = [this](int x, int y, int z) { return Calculate3DPosition(x, y, z); };

    // Either the front face at z0 or the back face at z1 is drawn, depending on the winding of the
    // projected front face. A clear brush always takes the front face and draws every face below
    // as an outline.
    face(p(left, top, z0), p(right, top, z0), p(right, bottom, z0), p(left, bottom, z0));
    if (clear || v(FourPoints) > 0) {
        PolygonFour();
    } else {
        face(p(left, top, z1), p(right, top, z1), p(right, bottom, z1), p(left, bottom, z1));
        PolygonFour();
    }

    // The sides, then the top, then the bottom are each drawn only when their winding shows them
    // facing the viewer. Sides take the darker shade and top and bottom the dark one, when
    // darkSides is set.
    face(p(right, top, z0), p(right, top, z1), p(right, bottom, z1), p(right, bottom, z0));
    if (clear || v(FourPoints) > 0) {
        if (darkSides)
            ShadeFace(base, DarkerColorQuantity);
        PolygonFour();
    }

    face(p(left, top, z0), p(left, top, z1), p(left, bottom, z1), p(left, bottom, z0));
    if (clear || w(FourPoints) > 0) {
        if (darkSides)
            ShadeFace(base, DarkerColorQuantity);
        PolygonFour();
    }

    face(p(left, top, z0), p(right, top, z0), p(right, top, z1), p(left, top, z1));
    if (clear || Cross(FourPoints[0], FourPoints[1], FourPoints[2]) > 0) {
        if (darkSides)
            ShadeFace(base, DarkColorQuantity);
        PolygonFour();
    }

    face(p(left, bottom, z0), p(left, bottom, z1), p(right, bottom, z1), p(right, bottom, z0));
    if (clear || v(FourPoints) < 0) {
        if (darkSides)
            ShadeFace(base, DarkColorQuantity);
        PolygonFour();
    }
}

void TRirCanvas3D::Pyramid(
    bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
{
    const TColor base = Brush->Style() == bsSolid ? Brush->Color() : GetBackColor();
    auto p = [this](int x, int y, int z) { return Calculate3DPosition(x, y, z); };
    auto triangle = [this](const TPoint& a, const TPoint& b, const TPoint& c) {
        const TPoint t[3] = {a, b, c};
        Polygon(t, 2);
    };
    // A vertical pyramid has its base at bottom and its apex at top, halfway across and halfway in
    // depth. When top is below bottom the pyramid points down, and the cull tests are inverted.
    if (vertical) {
        if (top != bottom) {
            const TPoint p1 = p(left, bottom, z0), p2 = p(right, bottom, z0);
            const TPoint apex = p((left + right) / 2, top, (z0 + z1) / 2);
            const TPoint p3 = p(left, bottom, z1), p4 = p(right, bottom, z1);
            // The front triangle at z0 is always drawn; the side and back triangles only when
            // RirCull, adjusted for direction, lets them through.
            triangle(p1, apex, p2);
            bool c = RirCull(p1, apex, p3);
            if (top < bottom)
                c = !c;
            if (c)
                triangle(p1, apex, p3);
            if (darkSides)
                ShadeFace(base, DarkerColorQuantity);
            c = RirCull(p2, apex, p4);
            if (top >= bottom)
                c = !c;
            if (c)
                triangle(p2, apex, p4);
            if (top < bottom && RirCull(apex, p3, p4))
                triangle(apex, p3, p4);
        }
        // The base rectangle is drawn through RectangleY only when it faces the viewer.
        bool c = RirCull(p(left, bottom, z0), p(right, bottom, z0), p(left, bottom, z1));
        if (top >= bottom)
            c = !c;
        if (c) {
            if (darkSides)
                ShadeFace(base, DarkColorQuantity);
            RectangleY(left, bottom, right, z0, z1);
        }
    } else {
        // A horizontal pyramid has its base on the left edge and its apex at right, halfway down
        // and halfway in depth; left ≥ right flips the cull tests.
        if (left != right) {
            const TPoint p1 = p(left, top, z0), p2 = p(left, bottom, z0);
            const TPoint apex = p(right, (top + bottom) / 2, (z0 + z1) / 2);
            const TPoint p3 = p(left, top, z1), p4 = p(left, bottom, z1);
            triangle(p1, apex, p2);
            bool c = RirCull(p3, apex, p4);
            if (left < right)
                c = !c;
            if (c)
                triangle(p3, apex, p4);
            if (darkSides)
                ShadeFace(base, DarkColorQuantity);
            c = RirCull(p1, apex, p3);
            if (left < right)
                c = !c;
            if (c)
                triangle(p1, apex, p3);
            c = RirCull(p4, apex, p2);
            if (left < right)
                c = !c;
            if (c)
                triangle(p4, apex, p2);
        }
        bool c = RirCull(p(left, top, z0), p(left, bottom, z0), p(left, top, z1));
        if (left >= right)
            c = !c;
        if (c) {
            if (darkSides)
                ShadeFace(base, DarkerColorQuantity);
            RectangleZ(left, top, bottom, z0, z1);
        }
    }
}

void TRirCanvas3D::PyramidTrunc(const TRect& r, int startZ, int endZ, int truncX, int truncZ)
{
    // The top plate is centred on xm and zm, 2·truncX wide and 2·truncZ deep; a truncX of 0 gives
    // no plate and a sharp ridge.
    const int xm = (r.Left + r.Right) / 2;
    const int zm = (startZ + endZ) / 2;
    auto base = [&]() { RectangleY(r.Left, r.Bottom, r.Right, startZ, endZ); };
    auto topPlate = [&]() {
        if (truncX != 0)
            RectangleY(xm - truncX, r.Top, xm + truncX, zm - truncZ, zm + truncZ);
    };
    auto depthFace = [&](int zTop, int zBase, bool test) {
        const TPoint q[4]
            = {{xm - truncX, r.Top}, {xm + truncX, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
        const TPoint a = Calculate3DPosition(q[0].X, q[0].Y, zTop);
        const TPoint b = Calculate3DPosition(q[1].X, q[1].Y, zTop);
        const TPoint c = Calculate3DPosition(q[2].X, q[2].Y, zBase);
        const bool cull = RirCull(a, b, c);
        // A face whose top edge sits in front of its base is drawn unless culled. Otherwise it is
        // drawn when culled, or always when test is false.
        const bool draw = zTop < zBase ? !cull : (!test || cull);
        if (draw)
            PlaneFour3D(q, zTop, zBase);
    };
    auto sideFace = [&](int xBase, int xTop, bool flag) {
        Calc3DPoint(FourPoints[0], xTop, r.Top, zm - truncZ);
        Calc3DPoint(FourPoints[1], xTop, r.Top, zm + truncZ);
        Calc3DPoint(FourPoints[2], xBase, r.Bottom, endZ);
        Calc3DPoint(FourPoints[3], xBase, r.Bottom, startZ);
        if (RirCull(FourPoints[3], FourPoints[2], FourPoints[1]) == flag)
            PolygonFour();
    };

    // Drawing order puts the plate or base that faces away first and the other last, so the
    // visible end covers the sides; r.Bottom ≤ r.Top reverses the order.
    if (r.Bottom > r.Top)
        base();
    else
        topPlate();
    // With no plate and no depth the body collapses to one flat face, drawn without a cull test.
    if (truncX == 0 && startZ == endZ) {
        depthFace(zm + truncZ, endZ, false);
    } else {
        depthFace(zm + truncZ, endZ, true);
        sideFace(r.Left, xm - truncX, true);
        depthFace(zm - truncZ, startZ, true);
        sideFace(r.Right, xm + truncX, false);
    }
    if (r.Bottom > r.Top)
        topPlate();
    else
        base();
}

// ---------------------------------------------------------------------------------------------------
// Clipping to a projected box.

void TRirCanvas3D::ClipCube(const TRect& r, int z0, int z1)
{
    // Flat charts clip to the rectangle, inset by one pixel on the left, top and bottom.
    if (!Is3D) {
        ClipRectangle(TRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom - 1));
        return;
    }
    // All eight projected corners of the box go in; their convex hull is the outline the projected
    // box covers.
    TPointArray p {Calculate3DPosition(r.Left, r.Bottom, z0), Calculate3DPosition(r.Left, r.Bottom, z1),
        Calculate3DPosition(r.Left, r.Top, z1), Calculate3DPosition(r.Right, r.Top, z1),
        Calculate3DPosition(r.Right, r.Top, z0), Calculate3DPosition(r.Right, r.Bottom, z0),
        Calculate3DPosition(r.Left, r.Top, z0), Calculate3DPosition(r.Right, r.Bottom, z1)};
    // Clipping is applied only when ConvexHull reports success; otherwise the current clip stays
    // as it is.
    if (ConvexHull(p))
        ClipPolygon(p.data(), static_cast<int>(p.size()) - 1, static_cast<int>(p.size()));
}
