// Dragging the margin lines, the corners or the whole image of the preview with the mouse.

#include "chart/editors/RirPreviewPanel.h"

#include <cstdlib>

namespace {
// How near to a side of the image the mouse must be to take it.
constexpr int Tolerance = 5;

// Strictly closer than Tolerance: with 5, a distance of 4 pixels counts and 5 does not.
bool Near(int A, int B)
{
    return std::abs(A - B) < Tolerance;
}

// Both ends are included.
bool Between(int Value, int Low, int High)
{
    return Low <= Value && Value <= High;
}

TCursor CursorOf(TPreviewDragMode Mode)
{
    switch (Mode) {
    case pdmLeft:
    case pdmRight: return crHSplit;
    case pdmTop:
    case pdmBottom: return crVSplit;
    case pdmMove: return crRirHand;
    case pdmTopLeft:
    case pdmBottomRight: return crSizeNWSE;
    case pdmTopRight:
    case pdmBottomLeft: return crSizeNESW;
    default: return crDefault;
    }
}
} // namespace

// Corners are tested before sides because a point near a corner is near both its sides too: X =
// r.Left + 2, Y = r.Top + 1 gives pdmTopLeft, not pdmLeft. With resizing off only a move inside
// the image is found.
TPreviewDragMode TRirPreviewPanel::WhereIsCursor(int X, int Y) const
{
    const TRect& r = FImageRect;
    if (FAllowResize) {
        if (Near(X, r.Left) && Near(Y, r.Top))
            return pdmTopLeft;
        if (Near(X, r.Left) && Near(Y, r.Bottom))
            return pdmBottomLeft;
        if (Near(X, r.Right) && Near(Y, r.Top))
            return pdmTopRight;
        if (Near(X, r.Right) && Near(Y, r.Bottom))
            return pdmBottomRight;
        if (Near(X, r.Left) && Between(Y, r.Top, r.Bottom))
            return pdmLeft;
        if (Near(X, r.Right) && Between(Y, r.Top, r.Bottom))
            return pdmRight;
        if (Near(Y, r.Top) && Between(X, r.Left, r.Right))
            return pdmTop;
        if (Near(Y, r.Bottom) && Between(X, r.Left, r.Right))
            return pdmBottom;
    }
    if (FAllowMove && PointInRect(r, X, Y))
        return pdmMove;
    return pdmNone;
}

void TRirPreviewPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomRirPanelExtended::MouseDown(Button, Shift, X, Y);
    // The margins are percentages of the sheet: a sheet without width or height has none to drag.
    if (FPaperRect.Right - FPaperRect.Left < 1 || FPaperRect.Bottom - FPaperRect.Top < 1) {
        FDragMode = pdmNone;
        return;
    }
    FDragMode = WhereIsCursor(X, Y);
    if (FDragMode == pdmMove) {
        // A move is measured from the press point against the image as it was then, so each step
        // recomputes from the start instead of adding up.
        FMoveStart = TPoint(X, Y);
        FMoveRect = FImageRect;
    }
}

void TRirPreviewPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomRirPanelExtended::MouseMove(Shift, X, Y);
    const TRect& p = FPaperRect;
    // Outside the sheet neither the cursor nor the drag changes.
    if (!PointInRect(p, X, Y))
        return;
    if (FDragMode == pdmNone) {
        SetCursor(CursorOf(WhereIsCursor(X, Y)));
        return;
    }
    if (!FDragImage)
        DrawMarginLines();
    TRect& r = FImageRect;
    // Each side may move only between the sheet's edge and the opposite side, so the image keeps
    // at least one pixel: dragging the left side to X = r.Right is refused.
    const bool left = p.Left <= X && X < r.Right;
    const bool top = p.Top <= Y && Y < r.Bottom;
    const bool right = r.Left < X && X <= p.Right;
    const bool bottom = r.Top < Y && Y <= p.Bottom;
    switch (FDragMode) {
    case pdmLeft:
        if (left)
            r.Left = X;
        break;
    case pdmTop:
        if (top)
            r.Top = Y;
        break;
    case pdmRight:
        if (right)
            r.Right = X;
        break;
    case pdmBottom:
        if (bottom)
            r.Bottom = Y;
        break;
    case pdmTopLeft:
        if (left && top) {
            r.Left = X;
            r.Top = Y;
        }
        break;
    case pdmTopRight:
        if (right && top) {
            r.Right = X;
            r.Top = Y;
        }
        break;
    case pdmBottomLeft:
        if (left && bottom) {
            r.Left = X;
            r.Bottom = Y;
        }
        break;
    case pdmBottomRight:
        if (right && bottom) {
            r.Right = X;
            r.Bottom = Y;
        }
        break;
    case pdmMove: {
        const int dx = X - FMoveStart.X;
        const int dy = Y - FMoveStart.Y;
        const TRect moved(FMoveRect.Left + dx, FMoveRect.Top + dy, FMoveRect.Right + dx, FMoveRect.Bottom + dy);
        // A move that would take any side off the sheet is dropped whole, and the image stays
        // where it last was.
        if (moved.Left >= p.Left && moved.Top >= p.Top && moved.Right <= p.Right && moved.Bottom <= p.Bottom)
            r = moved;
        break;
    }
    default: break;
    }
    // Runs on every step of a drag, even one whose change was refused.
    MarginsChanged();
    if (FDragImage)
        Repaint();
    else
        DrawMarginLines();
}

void TRirPreviewPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomRirPanelExtended::MouseUp(Button, Shift, X, Y);
    const bool dragged = FDragMode != pdmNone;
    FDragMode = pdmNone;
    // A drag that showed only lines repaints once at release to draw the image in its new place.
    if (dragged && !FDragImage)
        Repaint();
}

void TRirPreviewPanel::MarginsChanged()
{
    const TRect& p = FPaperRect;
    const TRect& r = FImageRect;
    const int w = p.Right - p.Left;
    const int h = p.Bottom - p.Top;
    // Margins are whole percents of the sheet, truncated: on a sheet 400 wide, an image 50 pixels
    // in from the left gives 5000 / 400 = 12.
    const TRect margins((r.Left - p.Left) * 100 / w, (r.Top - p.Top) * 100 / h, (p.Right - r.Right) * 100 / w,
        (p.Bottom - r.Bottom) * 100 / h);
    if (TCustomRirPanel* panel = Panel()) {
        panel->SetPrintProportional(false);
        panel->PrintMargins = margins;
    }
    if (OnChangeMargins)
        OnChangeMargins(this, true, margins);
}
