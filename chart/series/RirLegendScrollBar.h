#pragma once

// Scroll bars drawn inside a chart, in the chart's own canvas after everything else: the base bar
// tool and the legend scroll bar that scrolls the legend's items or the chart's pages. Callers
// include this header only; the code is spread over chart/series/RirLegendScrollBar/ by concept.

#include "chart/engine/Chart.h"
#include "platform/forms/ExtCtrls.h"

#include <algorithm>
#include <array>
#include <cstdint>

// When the legend scroll bar shows: always, or only while the legend cannot show every item.
enum TRirScrollBarDrawStyle : std::uint8_t { dsAlways, dsWhenNeeded };
extern const TEnumInfo RirScrollBarDrawStyleNames;

class TRirScrollBar;
using TSetPositionEvent = Event<void(TRirScrollBar* Sender, int Value)>;

// A track with a decrease and an increase button and a thumb whose size and place show which part
// of a list is on view. It handles its own clicks and drags and repeats a held click on a timer.
// What it scrolls comes from the virtual counting operations; the base class counts nothing, so a
// bare scroll bar is never drawn.
class TRirScrollBar : public TRirCustomTool {
    KELVANOR_CLASS(TRirScrollBar, TRirCustomTool)
public:
    explicit TRirScrollBar(TComponent* AOwner);
    ~TRirScrollBar() override;

    AnsiString GetEditorClass() const override { return "TScrollBarEditor"; }
    AnsiString Description() const override { return "Scrollbar"; }
    // Joins the chart, then repaints it.
    void SetParentChart(TCustomAxisPanel* Value) override;
    // Draws after the chart has drawn everything else.
    void ChartEvent(TChartToolEvent Event) override;
    // Down, move and up whatever the button and keys.
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // ---- what is scrolled

    // A mouse distance along the bar in items; 0 while the track has no length.
    virtual double CalcDelta(int NewPos, int OldPos);
    // Items on view.
    virtual int CurrentCount() { return FCurrentCount; }
    // The step of a click on the track: a page, the items on view (one at least).
    virtual int DeltaMain() { return std::max(1, CurrentCount()); }
    // The first item on view.
    virtual int GetPosition() { return FPosition; }
    // Stores the position (repaints on a change), then fires OnSetPosition.
    virtual void SetPosition(int Value);
    // Whether the bar shows; may lay the bar against another rectangle by changing R.
    virtual bool ShouldDraw(TRect& R);
    // All items.
    virtual int TotalCount() { return FTotalCount; }

    // ---- geometry (of the placement rectangle and the thumb of the last drawing)

    TRect MainRectangle() const;
    TRect ScrollRectangle() const;
    TRect ThumbRectangle() const;
    TRect DecRectangle() const;
    TRect IncRectangle() const;
    // Edges included.
    bool ClickedThumb(const TPoint& P) const { return PointInRect(ThumbRectangle(), P); }
    bool ClickedInc(const TPoint& P) const { return PointInRect(IncRectangle(), P); }
    bool ClickedDec(const TPoint& P) const { return PointInRect(DecRectangle(), P); }

    // ---- drawing and the mouse

    void Draw();
    // A press at P: on an arrow a step, on the track a page, on the thumb the start of a drag.
    void ProcessClick(const TPoint& P);
    // Drags the thumb by whole items; smaller moves add up against the last applied point.
    void MouseMove(int X, int Y);
    // Ends a press or a drag and stops the repeat.
    void MouseUp();
    // Moves by Delta items within 0..TotalCount-CurrentCount; Timer arms the repeat.
    void ApplyScroll(double Delta, bool Timer);
    void DoScroll();
    // The repeat timer's tick: the last press again, then the short repeat interval.
    void DoTimer(TObject* Sender);

    // ---- settings

    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool Value);
    TChartBrush* ArrowBrush() const { return FArrowBrush; }
    void SetArrowBrush(TChartBrush* Value) { FArrowBrush->Assign(Value); }
    TChartBrush* ThumbBrush() const { return FThumbBrush; }
    void SetThumbBrush(TChartBrush* Value) { FThumbBrush->Assign(Value); }
    TRirGradient* Gradient() const { return FGradient; }
    void SetGradient(TRirGradient* Value) { FGradient->Assign(Value); }
    TBevelCut Bevel() const { return FBevel; }
    void SetBevel(TBevelCut Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    int Size() const { return FSize; }
    // Repaints and fires OnChangeSize when the size changes.
    void SetSize(int Value);
    int MinThumbSize() const { return FMinThumbSize; }
    void SetMinThumbSize(int Value);

    TRirScrollBarDrawStyle DrawStyle = dsAlways;
    // Milliseconds before a held click repeats.
    int InitialDelay = 250;
    bool AutoRepeat = true;
    TNotifyEvent OnChangeSize;
    TNotifyEvent OnScrolled;
    TSetPositionEvent OnSetPosition;

    // ---- state (read by the editors and the tests)

    // Null until the first repeat is armed.
    TTimer* RepeatTimer() const { return FTimer; }
    // The rectangle the bar was last laid against.
    const TRect& PlacementRect() const { return FPlacement; }
    int ThumbStart() const { return FThumbStart; }
    int ThumbSize() const { return FThumbSize; }
    int ThumbEnd() const { return FThumbEnd; }
    const std::array<TPoint, 3>& DecArrow() const { return FDecArrow; }
    const std::array<TPoint, 3>& IncArrow() const { return FIncArrow; }
    bool DraggingThumb() const { return FDraggingThumb; }
    bool DecPressed() const { return FDecPressed; }
    bool IncPressed() const { return FIncPressed; }

    // The repeat after the first: every 50 ms.
    static constexpr unsigned RepeatInterval = 50;

protected:
    int FTotalCount = 0;
    int FCurrentCount = 0;
    int FPosition = 0;
    TRect FPlacement;

private:
    // The pixel along the bar: X of a horizontal bar, Y of a vertical one.
    int AlongBar(const TPoint& P) const { return FHorizontal ? P.X : P.Y; }
    void ArmRepeat();

    std::array<TPoint, 3> FDecArrow {};
    std::array<TPoint, 3> FIncArrow {};
    int FThumbStart = 0;
    int FThumbSize = 0;
    int FThumbEnd = 0;
    TTimer* FTimer = nullptr;
    bool FDraggingThumb = false;
    bool FDecPressed = false;
    bool FIncPressed = false;
    TPoint FLastPoint;
    bool FHorizontal = false;
    TChartBrush* FThumbBrush = nullptr;
    TBevelCut FBevel = bvRaised;
    int FSize = 18;
    TChartBrush* FArrowBrush = nullptr;
    TColor FBackColor = clScrollBar;
    TRirGradient* FGradient = nullptr;
    int FMinThumbSize = 4;
};

// Scrolls the items of its chart's legend (the legend's FirstValue) or, on a paged chart, the
// chart's pages. It lies along the legend box, which it widens by its own thickness through the
// legend's size hook.
class TLegendScrollBar : public TRirScrollBar {
    KELVANOR_CLASS(TLegendScrollBar, TRirScrollBar)
public:
    explicit TLegendScrollBar(TComponent* AOwner);
    // Leaves the chart here, where this class's SetParentChart still runs and frees the hook.
    ~TLegendScrollBar() override;

    AnsiString Description() const override { return "Legend Scrollbar"; }
    // Moves the size hook from the old chart's legend to the new one's.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // Legend: all items, the items of the last layout and its first item, each counted in the
    // legend's steps (rows of a legend in rows of several columns); setting the position sets
    // FirstValue. Paged chart: the pages, one page, the page from 0.
    int TotalCount() override;
    int CurrentCount() override;
    int DeltaMain() override;
    int GetPosition() override;
    void SetPosition(int Value) override;
    // A visible legend whose last layout showed an item (and, with dsWhenNeeded, left items out);
    // lays the bar against the legend box, across the legend's direction.
    bool ShouldDraw(TRect& R) override;

    // The legend's size hook: the room the bar takes when it shows.
    void LegendCalcSize(TCustomChartLegend* Sender, int& ASize);

    // The chart's legend, null without a chart that has one. Read anew each time: the legend
    // belongs to the chart and may go before this tool.
    TCustomChartLegend* Legend() const;

private:
    bool Paged() const;
    // The items of one step of the legend's last layout.
    int ItemsPerStep() const;
    // Empties the hook of the chart's legend when it holds this tool, and only then: a tool that
    // took the hook since keeps it.
    void ReleaseHook(TCustomAxisPanel* Chart);
};

// Unit start-up: the legend scroll bar enters the tool registry (and the class registry, for
// streams); shut-down takes it out of the tool registry again. Runs once however many callers ask;
// needs the chart registries started.
void InitializeRirLegendScrollBar();
void FinalizeRirLegendScrollBar();
