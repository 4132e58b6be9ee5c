#pragma once

// The rectangle tool: a movable, resizable, semi-transparent box on the chart that can hand out
// the picture under it. Included through chart/series/RirTools.h only.

#include "chart/series/RirTools/Annotation.h"

// An annotation at a place of its own that the user drags with the left button and resizes by its
// edges, with sizing cursors over the edges.
class TRectangleTool : public TAnnotationTool {
    KELVANOR_CLASS(TRectangleTool, TAnnotationTool)
public:
    explicit TRectangleTool(TComponent* AOwner);

    AnsiString Description() const override { return RirMsg_RectangleTool; }
    // The annotation's handling, then (while Active) dragging and resizing.
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // -1 outside the box; else 0 left, 1 top, 2 right, 3 bottom for a point within 3 pixels of that
    // edge (tested in that order), -1 inside.
    int ClickedEdge(int X, int Y);
    // A new bitmap of the box's size with the chart picture under the box; the caller frees it.
    // ChartOnly: the chart drawn afresh without this box.
    TBitmap* Bitmap(bool ChartOnly);

    bool Dragging() const { return FDragging; }
    int GrabbedEdge() const { return FEdge; }

    TNotifyEvent OnDragging;
    TNotifyEvent OnResizing;

private:
    // Sets the panel's cursor for the mouse at (X, Y); true when the box took the move.
    bool SetCursorAt(int X, int Y);

    int FGrabX = 0;
    int FGrabY = 0;
    bool FDragging = false;
    int FEdge = -1;
};
