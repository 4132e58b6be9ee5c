/*
 * TTestPanel overrides InternalDraw to record the bounds, chart rectangle and printing, metafile
 * and buffering flags each drawing ran under. It then may throw, paints the background, runs Extra
 * and fills ChartRect, in that order. Invalidate is counted before it is passed on.
 * TRecordingListener collects the sender of every event and, for mouse events, the kind and
 * position, and can mark the sender's mouse handling cancelled. RectText formats rectangles for
 * failure messages.
 */
#pragma once

// A chart panel whose drawing is small and known: the background (extended panel), then ChartRect
// filled in ChartColor. It records what each drawing saw and opens the protected mouse and paint
// entry points to the tests.

#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirProcs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class TTestPanel : public TCustomRirPanelExtended {
    KELVANOR_CLASS(TTestPanel, TCustomRirPanelExtended)
public:
    explicit TTestPanel(TComponent* AOwner = nullptr)
        : TCustomRirPanelExtended(AOwner)
    {
    }

    using TCustomRirPanel::DblClick;
    using TCustomRirPanel::MouseDown;
    using TCustomRirPanel::MouseLeave;
    using TCustomRirPanel::MouseMove;
    using TCustomRirPanel::MouseUp;

    void InternalDraw(const TRect& UserRect) override
    {
        ++Draws;
        SeenBounds = UserRect;
        SeenChartRect = ChartRect;
        SeenPrinting = Printing;
        SeenMetafiling = Canvas->DrawingToMetafile;
        SeenBuffered = BufferedDisplay();
        // The Seen fields are written before this throw, so after a failed drawing tests can still
        // see the state it ran under, and nothing has been painted.
        if (Throw)
            throw ChartException("drawing failed");
        if (DrawBackground)
            PanelPaint(UserRect);
        // Extra draws over the background but under the chart fill, so its marks show only outside
        // ChartRect or when FillChart is off.
        if (Extra)
            Extra(this);
        if (FillChart) {
            Canvas->Brush->SetStyle(bsSolid);
            Canvas->Brush->SetColor(ChartColor);
            Canvas->Pen->SetStyle(psClear);
            Canvas->FillRect(ChartRect);
        }
    }

    void Invalidate() override
    {
        ++Invalidates;
        TCustomRirPanelExtended::Invalidate();
    }

    // Requires Canvas to be a TRirCanvas3D, since the cast is not checked.
    bool CanvasDirty() const { return static_cast<TRirCanvas3D*>(Canvas)->Dirty; }

    int Draws = 0;
    int Invalidates = 0;
    TRect SeenBounds;
    TRect SeenChartRect;
    bool SeenPrinting = false;
    bool SeenMetafiling = false;
    bool SeenBuffered = false;
    bool Throw = false;
    bool DrawBackground = true;
    bool FillChart = true;
    TColor ChartColor = clRed;
    std::function<void(TTestPanel*)> Extra;
};

// A listener that keeps what it was told and may take hold of mouse events.
class TRecordingListener : public IRirEventListener {
public:
    void RirEvent(TRirEvent* Event) override
    {
        Senders.push_back(Event->Sender);
        if (auto* mouse = dynamic_cast<TRirMouseEvent*>(Event)) {
            Kinds.push_back(mouse->Event);
            LastX = mouse->X;
            LastY = mouse->Y;
            // With CancelMouse on, every mouse event this listener receives marks its sender's
            // MouseCancelled.
            if (CancelMouse)
                mouse->Sender->MouseCancelled = true;
        } else if (dynamic_cast<TRirView3DEvent*>(Event)) {
            ++View3DEvents;
        }
    }
    std::vector<TCustomRirPanel*> Senders;
    std::vector<TRirMouseEventKind> Kinds;
    int View3DEvents = 0;
    // Stays -1 until a mouse event arrives.
    int LastX = -1;
    int LastY = -1;
    bool CancelMouse = false;
};

inline std::string RectText(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + ","
        + std::to_string(r.Bottom) + ")";
}
