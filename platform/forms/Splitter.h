#pragma once

// A bar between two aligned controls: dragging it resizes the control on its aligned side (the
// control aligned to the same side and lying just before it).

#include "platform/forms/Controls.h"

class TSplitter : public TGraphicControl {
    KELVANOR_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);

    // The size the resized control keeps at least.
    int MinSize() const { return FMinSize; }
    void SetMinSize(int value) { FMinSize = value; }
    // The control the splitter resizes: the nearest visible control aligned to the same side before
    // it; nullptr when there is none.
    TControl* FindControl() const;
    // Moves the splitter by `delta` pixels along its axis (right or down positive), as a drag does.
    void MoveBy(int delta);

    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool Vertical() const { return Align() == alLeft || Align() == alRight; }
    int FMinSize = 30;
    bool FDragging = false;
    int FDownPos = 0;
};
