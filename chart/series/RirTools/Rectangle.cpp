/*
 * Implements a box the user moves and resizes with the mouse, and copies the chart picture under
 * it into a bitmap. A left press records which edge was grabbed, or whether the inside was,
 * together with the pointer's offset from that edge. Moves then shift the whole box at its size,
 * move one edge within a minimum size, or only set the cursor; a release ends both. The geometry
 * lives in the shape's ShapeBounds, changed through the left and top setters and by direct writes
 * to right and bottom.
 */
#include "chart/series/RirTools.h"

#include "chart/engine/RirCanvas3D.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

KELVANOR_PUBLISHED(TRectangleTool)
{
    using T = TRectangleTool;
    p.Event("OnDragging", &T::OnDragging);
    p.Event("OnResizing", &T::OnResizing);
}

namespace {
// A - B within the pixel range: box edges may come from streams as they are.
int Difference(int A, int B)
{
    return RirTruncPixel(static_cast<double>(A) - B);
}
} // namespace

TRectangleTool::TRectangleTool(TComponent* AOwner)
    : TAnnotationTool(AOwner)
{
    // The box starts at pixel bounds (10,10)-(59,59), 75 percent transparent with no shadow,
    // placed by its own bounds.
    SetAutoSize(false);
    Shape()->SetCustomPosition(true);
    Shape()->SetShadowSize(0);
    Shape()->SetTransparency(75);
    Shape()->ShapeBounds = TRect(10, 10, 59, 59);
    SetPositionUnits(muPixels);
    SetCursor(crHandPoint);
}

int TRectangleTool::ClickedEdge(int X, int Y)
{
    if (!Clicked(X, Y))
        return -1;
    const TRect& r = Shape()->ShapeBounds;
    // Left is tested before top, so a corner resizes sideways: a press at (11, 11) on bounds
    // (10,10)-(59,59) gives 0.
    if (std::abs(Difference(X, r.Left)) < 4)
        return 0;
    if (std::abs(Difference(Y, r.Top)) < 4)
        return 1;
    if (std::abs(Difference(X, r.Right)) < 4)
        return 2;
    if (std::abs(Difference(Y, r.Bottom)) < 4)
        return 3;
    return -1;
}

bool TRectangleTool::SetCursorAt(int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    const int edge = ClickedEdge(X, Y);
    if (edge == 0 || edge == 2) {
        chart->SetCursor(crSizeWE);
        return true;
    }
    if (edge == 1 || edge == 3) {
        chart->SetCursor(crSizeNS);
        return true;
    }
    // Inside the box the tool's cursor shows only when it is not the default one; otherwise the
    // move is left to the chart.
    if (Cursor() != crDefault && Clicked(X, Y)) {
        chart->SetCursor(Cursor());
        return true;
    }
    return false;
}

void TRectangleTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TAnnotationTool::ChartMouseEvent(Event, Button, Shift, X, Y);
    TCustomAxisPanel* chart = ParentChart();
    // Inactive or without a chart, the box does nothing beyond the annotation's handling.
    if (!Active() || !chart)
        return;
    TRirShapePosition* shape = Shape();
    TRect& r = shape->ShapeBounds;
    switch (Event) {
    case cmeDown:
        if (Button != mbLeft)
            return;
        FEdge = ClickedEdge(X, Y);
        if (FEdge != -1) {
            // The offset is taken from the edge being moved, so that edge follows the pointer
            // without jumping: grabbing the right edge 59 at x 61 gives 2, and a move to 80 sets
            // Right to 78.
            FGrabX = Difference(X, FEdge == 2 ? r.Right : r.Left);
            FGrabY = Difference(Y, FEdge == 3 ? r.Bottom : r.Top);
            chart->MouseCancelled = true;
        } else if (Clicked(X, Y)) {
            FGrabX = Difference(X, r.Left);
            FGrabY = Difference(Y, r.Top);
            FDragging = true;
            chart->MouseCancelled = true;
        }
        return;
    case cmeUp:
        FDragging = false;
        FEdge = -1;
        return;
    case cmeMove:
        if (FDragging) {
            // The size is read before left and top move, and then right and bottom are put back at
            // it: Right = Left + width - 1, so Left 10 with width 50 gives Right 59.
            const int width = GetWidth();
            const int height = GetHeight();
            shape->SetLeft(Difference(X, FGrabX));
            shape->SetTop(Difference(Y, FGrabY));
            r.Right = Difference(r.Left, 1 - width);
            r.Bottom = Difference(r.Top, 1 - height);
            if (OnDragging)
                OnDragging(this);
        } else if (FEdge != -1) {
            // The box never becomes narrower or lower than 4 pixels.
            switch (FEdge) {
            // Example: with Right at 59 the left edge stops at 56 however far right the pointer
            // goes.
            case 0: shape->SetLeft(std::min(Difference(X, FGrabX), Difference(r.Right, 3))); break;
            case 1: shape->SetTop(std::min(Difference(Y, FGrabY), Difference(r.Bottom, 3))); break;
            case 2: r.Right = std::max(Difference(X, FGrabX), Difference(r.Left, -3)); break;
            default: r.Bottom = std::max(Difference(Y, FGrabY), Difference(r.Top, -3)); break;
            }
            Repaint();
            if (OnResizing)
                OnResizing(this);
        } else {
            // Elsewhere a move only sets the cursor, and the chart skips its own handling only
            // when the box took the move.
            chart->MouseCancelled = SetCursorAt(X, Y);
        }
        return;
    }
}

TBitmap* TRectangleTool::Bitmap(bool ChartOnly)
{
    // Held until returned, so a throw while drawing frees it; a box with negative extent gives a 0
    // by 0 bitmap.
    auto result = std::make_unique<TBitmap>();
    const int width = std::max(0, GetWidth());
    const int height = std::max(0, GetHeight());
    result->SetSize(width, height);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return result.release();
    std::unique_ptr<TBitmap> picture;
    TCanvas* source = nullptr;
    if (ChartOnly) {
        // The chart without this box; Active comes back also when the drawing fails.
        struct TRestoreActive {
            bool& Field;
            bool Saved;
            ~TRestoreActive() { Field = Saved; }
        } restore {FActive, FActive};
        FActive = false;
        // The picture is owned here and freed on return; restore puts FActive back when this scope
        // ends.
        picture.reset(chart->RirCreateBitmap(chart->Color(), chart->GetRectangle(), pfDevice));
        source = picture ? picture->Canvas() : nullptr;
    } else if (auto* canvas = dynamic_cast<TRirCanvas3D*>(chart->Canvas)) {
        // The chart's last picture, drawn first when there is none yet.
        if (!canvas->PictureCanvas())
            chart->Draw();
        source = canvas->PictureCanvas();
    }
    if (source)
        result->Canvas()->CopyRect(TRect(0, 0, width - 1, height - 1), source, Shape()->ShapeBounds);
    return result.release();
}
