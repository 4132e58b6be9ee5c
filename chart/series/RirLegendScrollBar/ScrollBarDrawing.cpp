// Drawing the scroll bar: track, buttons with their arrows, and the thumb.

#include "chart/series/RirLegendScrollBar.h"

#include <algorithm>

namespace {
// Arrows of buttons that cannot scroll further, and of a held button.
constexpr TColor kDisabledArrow = 0x808080;
} // namespace

// Draws the track first, then both buttons and their arrows, and last the thumb, whose
// FThumbStart, FThumbEnd and FThumbSize are kept for later use. With no items, the thumb step is
// skipped.
void TRirScrollBar::Draw()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas || !ShouldDraw(FPlacement))
        return;
    TCanvas3D* canvas = chart->Canvas;
    const TRect& b = FPlacement;
    const int s = FSize;

    canvas->AssignBrushColor(Brush(), FBackColor, Brush()->Color());
    canvas->AssignVisiblePen(Pen());
    const TRect main = MainRectangle();
    // The gradient fills the track first. The brush is then cleared so the outline drawn next
    // leaves the gradient visible.
    if (FGradient->Visible()) {
        FGradient->Draw(canvas, main, 0);
        canvas->Brush->SetStyle(bsClear);
    }
    canvas->Rectangle(main);
    // Restores the solid back brush, which the gradient step may have cleared, before the two
    // buttons are drawn.
    canvas->AssignBrushColor(Brush(), FBackColor, Brush()->Color());
    const TRect dec = DecRectangle();
    const TRect inc = IncRectangle();
    canvas->Rectangle(dec);
    canvas->Rectangle(inc);

    // The arrows are drawn without an outline.
    canvas->Pen->SetStyle(psClear);
    // The arrows are inset d from the button edges, with the apex at half the size. With s = 18: d
    // = 3, h = 9, and the horizontal decrease arrow is (Left+3, Top+9), (Left+15, Top+3),
    // (Left+15, Bottom-3).
    const int d = s / 6;
    const int h = s / 2;
    const int position = GetPosition();
    // The decrease arrow turns grey while held or at position 0.
    const bool decDisabled = FDecPressed || position == 0;
    canvas->AssignBrushColor(FArrowBrush, decDisabled ? kDisabledArrow : FArrowBrush->Color(), FBackColor);
    if (FHorizontal)
        FDecArrow = {TPoint(dec.Left + d, dec.Top + h), TPoint(dec.Left + s - d, dec.Top + d),
            TPoint(dec.Left + s - d, dec.Bottom - d)};
    else
        FDecArrow = {TPoint(dec.Left + d, dec.Top + s - 2 * d), TPoint(dec.Left + h, dec.Top + d),
            TPoint(dec.Left + s - d, dec.Top + s - 2 * d)};
    canvas->Polygon(FDecArrow.data(), 2);

    // The increase arrow turns grey while held or once the last items show. With 10 in total and 4
    // shown, that is at position 6.
    const bool incDisabled = FIncPressed || TotalCount() - CurrentCount() == position;
    if (incDisabled) {
        canvas->AssignBrushColor(FArrowBrush, kDisabledArrow, FBackColor);
        canvas->Brush->SetStyle(bsSolid);
        canvas->Brush->SetColor(kDisabledArrow);
    } else {
        canvas->AssignBrushColor(FArrowBrush, FArrowBrush->Color(), FBackColor);
    }
    if (FHorizontal)
        FIncArrow = {TPoint(inc.Right - d, inc.Top + h), TPoint(inc.Right - s + d, inc.Top + d),
            TPoint(inc.Right - s + d, inc.Bottom - d)};
    else
        FIncArrow = {TPoint(FDecArrow[0].X, b.Bottom - s + 2 * d), TPoint(FDecArrow[1].X, b.Bottom - d),
            TPoint(FDecArrow[2].X, b.Bottom - s + 2 * d)};
    canvas->Polygon(FIncArrow.data(), 2);

    canvas->AssignBrushColor(FThumbBrush, FThumbBrush->Color(), FBackColor);
    const int total = TotalCount();
    // Returning here also keeps k below from dividing by zero.
    if (total <= 0)
        return;
    // The track length excludes the two buttons, each s pixels long.
    const int length = FHorizontal ? b.Right - b.Left - 2 * s : b.Bottom - b.Top - 2 * s;
    // k is pixels per item. With a length of 200 and 50 items, k = 4, so 10 shown items give a
    // 40-pixel thumb (never less than FMinThumbSize), and position 5 starts it 20 pixels past the
    // first button.
    const double k = static_cast<double>(length) / total;
    FThumbSize = std::max(RirRoundPixel(CurrentCount() * k), FMinThumbSize);
    FThumbStart = (FHorizontal ? b.Left : b.Top) + RirRoundPixel(position * k) + s;
    FThumbEnd = FThumbStart + FThumbSize + 1;

    TRect thumb = ThumbRectangle();
    canvas->Rectangle(thumb);
    if (FBevel != bvNone) {
        // The right edge is pulled in one pixel before the bevel is drawn.
        --thumb.Right;
        DrawBevel(canvas, FBevel, thumb, 1, 0);
    }
}
