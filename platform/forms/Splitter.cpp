/*
 * A splitter resizes one sibling. FindControl picks the nearest visible sibling aligned to the
 * same side and lying before the splitter. MoveBy changes that control's width or height, clamped
 * to MinSize, then realigns the parent so the splitter moves along. While the left button is held,
 * the mouse handlers feed MoveBy the distance from the press point.
 */
#include "platform/forms/Splitter.h"

#include <algorithm>
#include <climits>

KELVANOR_PUBLISHED(TSplitter)
{
    p.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    p.Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    // A 3-pixel bar aligned left, so it stands upright and drags sideways.
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

TControl* TSplitter::FindControl() const
{
    TWinControl* parent = Parent();
    // A splitter that is unaligned or client-aligned has no side and resizes nothing.
    if (!parent || Align() == alNone || Align() == alClient)
        return nullptr;
    // The edge of the splitter that faces the control it resizes.
    const int edge = Align() == alLeft ? Left()
        : Align() == alRight           ? Left() + Width()
        : Align() == alTop             ? Top()
                                       : Top() + Height();
    TControl* best = nullptr;
    int bestGap = INT_MAX;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        const int facing = Align() == alLeft ? c->Left() + c->Width()
            : Align() == alRight             ? c->Left()
            : Align() == alTop               ? c->Top() + c->Height()
                                             : c->Top();
        // A candidate lies before the splitter when its facing edge is at or before the splitter's
        // edge (left, top), or at or after it (right, bottom). A left-aligned splitter at Left 100
        // picks a control at Left 0, Width 100: it faces at 100, gap 0.
        const bool before = Align() == alLeft || Align() == alTop ? facing <= edge : facing >= edge;
        const int gap = std::abs(edge - facing);
        if (before && gap < bestGap) {
            best = c;
            bestGap = gap;
        }
    }
    return best;
}

void TSplitter::MoveBy(int delta)
{
    TControl* c = FindControl();
    if (!c || delta == 0)
        return;
    switch (Align()) {
    // Dragging right or down grows a left or top control and shrinks a right or bottom one. A
    // width of 35 moved by -20 with MinSize 30 ends at 30.
    case alLeft: c->SetWidth(std::max(FMinSize, c->Width() + delta)); break;
    case alRight: c->SetWidth(std::max(FMinSize, c->Width() - delta)); break;
    case alTop: c->SetHeight(std::max(FMinSize, c->Height() + delta)); break;
    case alBottom: c->SetHeight(std::max(FMinSize, c->Height() - delta)); break;
    default: return;
    }
    if (TWinControl* parent = Parent())
        parent->Realign();
    OnMoved(this);
}

void TSplitter::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, Width(), Height()));
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FDragging = true;
        // The press point along the drag axis, in the splitter's own coordinates.
        FDownPos = Vertical() ? X : Y;
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        // The splitter moves with the control, so the press point stays under the mouse.
        const int delta = (Vertical() ? X : Y) - FDownPos;
        if (delta != 0)
            MoveBy(delta);
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft)
        FDragging = false;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}
