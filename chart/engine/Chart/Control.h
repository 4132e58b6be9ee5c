#pragma once

// The chart control: TCustomChart and its published form TChart, with the four text boxes
// (title, subtitle, foot, subfoot), the walls around the plot, zooming and scrolling with the
// mouse and the wheel, the part of a chart under a point, and the saved axis scales that undo a
// zoom. Included through chart/engine/Chart.h only.

#include <functional>
#include <vector>

class TCustomChart;
class TCustomChartLegend;
class TChartLegend;
class TChartTitle;

// What the legend lists; declared with the legend (its underlying type fixed so that the chart's
// legend-text event can name it before the legend is declared).
enum TLegendStyle : int;

// Receives names one at a time (value-list names offered to the editors).
using TGetStrProc = std::function<void(const AnsiString& S)>;

// ---------------------------------------------------------------------------------------------------
// Titles

// A text box above (title) or below (foot) the chart rectangle. Unless placed by hand it is laid
// out against the chart rectangle and takes its height from it.
class TChartTitle : public TRirCustomShapePosition {
    KELVANOR_CLASS(TChartTitle, TRirCustomShapePosition)
public:
    explicit TChartTitle(TCustomRirPanel* AOwner = nullptr);
    ~TChartTitle() override;

    // Copies AdjustFrame, Alignment and the text, then the positioned box.
    void Assign(TPersistent* Source) override;

    bool AdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStrings* Text() const { return FText; }
    // Copies the lines.
    void SetText(TStrings* Value);
    // The words of the text on one line: its lines that are not blank, trimmed, joined by spaces.
    AnsiString Words() const;
    bool AtTop() const { return FAtTop; }

    // The first line, empty without lines.
    AnsiString GetCaption() const;
    // An empty text leaves no line (and so hides the title).
    void SetCaption(const AnsiString& Value);
    TRect GetShapeBounds() const { return ShapeBounds; }

    // Visible and the point inside the box, edges included.
    bool Clicked(int X, int Y) const;
    bool Clicked(const TPoint& P) const { return Clicked(P.X, P.Y); }
    // Lays the box out (shrinking the chart rectangle unless placed by hand) and draws it.
    void DrawTitle();
    // What is kept of the title's drawing on the panel's own canvas, and under which key.
    const TKeptDrawing& Kept() const { return FKept; }

protected:
    bool FAtTop = true;

private:
    void TextChanged(TObject* Sender);
    // Width of the frame that the layout leaves around the text.
    int FrameWidth();
    // What the title draws at this drawing into Area (its lines with a margin), as bytes: its
    // settings and texts, where they lie, and the panel's background under them. Empty where the
    // drawing cannot be kept: a box that is drawn, text that reaches beyond the chart's room or
    // meets what else lies there, other canvases than the panel's own, handlers that draw first.
    std::string DrawingKey(const TRect& Area, const std::vector<int>& LineX);

    bool FAdjustFrame = true;
    TAlignment FAlignment = taCenter;
    TStringList* FText = nullptr;
    // A live chart is drawn again every second, mostly with the same titles.
    TKeptDrawing FKept;
};

// A text box below the chart rectangle; its lines stack upward from its bottom edge.
class TChartFootTitle : public TChartTitle {
    KELVANOR_CLASS(TChartFootTitle, TChartTitle)
public:
    explicit TChartFootTitle(TCustomRirPanel* AOwner = nullptr);
};

// ---------------------------------------------------------------------------------------------------
// Walls

// A framed, filled plane beside the plot with an optional thickness.
class TCustomChartWall : public TRirCustomShape {
    KELVANOR_CLASS(TCustomChartWall, TRirCustomShape)
public:
    explicit TCustomChartWall(TCustomRirPanel* AOwner = nullptr);

    // Copies AutoHide, Dark3D and Size, then the box.
    void Assign(TPersistent* Source) override;

    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value);
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    int Size() const { return FSize; }
    void SetSize(int Value);
    TChartPen* GetPen() const { return Pen(); }
    // The colour against which Color is streamed.
    TColor DefaultColor = clDefault;
    bool IsColorStored() const { return FColor != DefaultColor; }
    // Sets Color and DefaultColor.
    void InitColor(TColor AColor);

    // The dark-sides argument of every wall solid: a solid, plain brush with Dark3D.
    bool ApplyDark3D() const;
    bool HasGradient() const;
    // The chart shows 3-D walls, the wall is visible and does not hide itself.
    bool ShouldDraw() const;
    // Fills the plane of a side wall standing at X (blending and gradient); returns the blend that
    // the caller ends after drawing the wall, or null.
    TRirBlend* TryDrawWall(int X, int Bottom);

protected:
    TCustomChart* Chart() const;

    bool FAutoHide = false;
    bool FDark3D = true;
    int FSize = 0;
};

// The left and bottom walls.
class TChartWall : public TCustomChartWall {
    KELVANOR_CLASS(TChartWall, TCustomChartWall)
public:
    explicit TChartWall(TCustomRirPanel* AOwner = nullptr)
        : TCustomChartWall(AOwner)
    {
    }
};

// Behind the chart rectangle; in 2-D the framed background of the chart rectangle itself.
class TChartBackWall : public TChartWall {
    KELVANOR_CLASS(TChartBackWall, TChartWall)
public:
    explicit TChartBackWall(TCustomRirPanel* AOwner = nullptr);
};

class TChartRightWall : public TChartWall {
    KELVANOR_CLASS(TChartRightWall, TChartWall)
public:
    explicit TChartRightWall(TCustomRirPanel* AOwner = nullptr)
        : TChartWall(AOwner)
    {
    }
};

// The four walls of a chart.
class TChartWalls : public TPersistent {
    KELVANOR_CLASS(TChartWalls, TPersistent)
public:
    explicit TChartWalls(TCustomChart* AChart = nullptr);
    ~TChartWalls() override;

    // From another wall set: back, bottom, left, right.
    void Assign(TPersistent* Source) override;

    TChartBackWall* Back() const { return FBack; }
    TChartWall* Bottom() const { return FBottom; }
    TChartWall* Left() const { return FLeft; }
    TChartRightWall* Right() const { return FRight; }
    TCustomChart* Chart() const { return FChart; }
    // Copy into the owned walls.
    void SetBack(TChartBackWall* Value);
    void SetBottom(TChartWall* Value);
    void SetLeft(TChartWall* Value);
    void SetRight(TChartRightWall* Value);
    // The chart's View3DWalls.
    bool Visible() const;
    void SetVisible(bool Value);
    // Sets the size of the left, right, back and bottom wall.
    void SetSize(int Value);

private:
    TChartBackWall* FBack = nullptr;
    TChartWall* FBottom = nullptr;
    TCustomChart* FChart = nullptr;
    TChartWall* FLeft = nullptr;
    TChartRightWall* FRight = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Clicked parts, saved scales, events

enum TChartClickedPartStyle {
    cpNone,
    cpLegend,
    cpAxis,
    cpSeries,
    cpTitle,
    cpFoot,
    cpChartRect,
    cpSeriesMarks,
    cpSubTitle,
    cpSubFoot
};

// The part of a chart under a point.
struct TChartClickedPart {
    TChartClickedPartStyle PartStyle = cpNone;
    int ValueIndex = -1;
    TChartSeries* PartSeries = nullptr;
    TChartAxis* PartAxis = nullptr;
};

// Carries a chart part while it is dragged.
class TRirDragObject {
public:
    explicit TRirDragObject(const TChartClickedPart& APart)
        : Part(APart)
    {
    }
    // The library's hand over a place that accepts the part, else the no-drop cursor.
    TCursor GetDragCursor(bool Accepted, int X, int Y) const;
    void Finished(TObject* /*Target*/, int /*X*/, int /*Y*/, bool /*Accepted*/) { }

    TChartClickedPart Part;
};

// The scale of one axis, as it was before the first zoom or scroll.
struct TAxisSavedScales {
    bool Automatic = false;
    bool AutomaticMinimum = false;
    bool AutomaticMaximum = false;
    double Minimum = 0;
    double Maximum = 0;
};
// Indexed like the chart's axis list.
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

using TChartAllowScrollEvent = Event<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;
using TChartClickAxis = Event<void(
    TCustomChart* Sender, TChartAxis* Axis, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClick = Event<void(TCustomChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickSeries = Event<void(TCustomChart* Sender, TChartSeries* Series, int ValueIndex,
    TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickTitle = Event<void(
    TCustomChart* Sender, TChartTitle* ATitle, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TOnGetLegendPos = Event<void(TCustomChart* Sender, int Index, int& X, int& Y, int& XColor)>;
using TOnGetLegendRect = Event<void(TCustomChart* Sender, TRect& Rect)>;
using TOnGetLegendText
    = Event<void(TCustomAxisPanel* Sender, TLegendStyle LegendStyle, int Index, AnsiString& LegendText)>;

// ---------------------------------------------------------------------------------------------------
// Globals of the chart control

using TRirNewChartHook = void (*)(TCustomChart* Chart);
using TRirThemeSelectorProc = void (*)(TCustomChart* Chart);

// Called for a chart created at design time; nothing here sets it.
extern TRirNewChartHook RirNewChartHook;
// Not called by the chart library.
extern TRirThemeSelectorProc RirThemeSelectorHook;
// Read by the chart editor.
extern TClass RirPageNumToolClass;
// Gap in pixels below a title and above a foot.
extern int RirTitleFootDistance;
// Each step of an animated zoom closes this fraction (1 / factor) of the remaining gap.
extern double AnimatedZoomFactor;
// Keys that must be held to scroll with the scroll button.
extern TShiftState RirScrollKeyShift;
// The wheel scrolls the vertical axes.
extern bool RirUseMouseWheel;

// ---------------------------------------------------------------------------------------------------
// The chart control

class TCustomChart : public TCustomAxisPanel {
    KELVANOR_CLASS(TCustomChart, TCustomAxisPanel)
public:
    explicit TCustomChart(TComponent* AOwner);
    ~TCustomChart() override;

    // From another chart: palette index, titles, legend, scroll button, walls; then the axis panel.
    void Assign(TPersistent* Source) override;
    // "BackColor" (read only) and "ColorPaletteIndex".
    void DefineProperties(TFiler* Filer) override;
    // The axis panel's children, then the tools.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // What lies under a part of the drawing kept on the panel's own canvas (the legend, a title),
    // appended as bytes: the chart's bounds and its background's colour, gradient and shadow.
    void AppendBackgroundKey(std::string& Key) const;

    // ---- parts (setting one copies the given object's settings)

    TChartTitle* Title() const { return FTitle; }
    void SetTitle(TChartTitle* Value);
    TChartTitle* SubTitle() const { return FSubTitle; }
    void SetSubTitle(TChartTitle* Value);
    TChartFootTitle* Foot() const { return FFoot; }
    void SetFoot(TChartFootTitle* Value);
    TChartFootTitle* SubFoot() const { return FSubFoot; }
    void SetSubFoot(TChartFootTitle* Value);
    // Null until the legend unit provides it.
    TChartLegend* Legend() const { return FLegend; }
    void SetLegend(TChartLegend* Value);
    TChartWalls* Walls() const { return FWalls; }
    void SetWalls(TChartWalls* Value);
    TChartBackWall* BackWall() const { return FWalls->Back(); }
    TChartBackWall* GetBackWall() const { return FWalls->Back(); }
    TChartWall* BottomWall() const { return FWalls->Bottom(); }
    TChartWall* LeftWall() const { return FWalls->Left(); }
    TChartRightWall* RightWall() const { return FWalls->Right(); }
    void SetBackWall(TChartBackWall* Value) { FWalls->SetBack(Value); }
    void SetBottomWall(TChartWall* Value) { FWalls->SetBottom(Value); }
    void SetLeftWall(TChartWall* Value) { FWalls->SetLeft(Value); }
    void SetRightWall(TChartRightWall* Value) { FWalls->SetRight(Value); }
    // The back wall's pen.
    TChartPen* Frame() const { return FWalls->Back()->Pen(); }
    void SetFrame(TChartPen* Value) { FWalls->Back()->SetPen(Value); }

    TMouseButton ScrollMouseButton() const { return FScrollMouseButton; }
    // Stored without repaint.
    void SetScrollMouseButton(TMouseButton Value) { FScrollMouseButton = Value; }
    int ColorPaletteIndex() const { return FColorPaletteIndex; }
    // The named palette applied last (1 and up); 0: none.
    void SetColorPaletteIndex(int Value) { FColorPaletteIndex = Value; }

    // The back wall's colour, or the panel colour behind a transparent back wall.
    TColor GetBackColor() override;
    // The back wall's colour (streams of older versions).
    void SetBackColor(TColor Value);

    // ---- series and pages

    // The first active series, or null.
    TChartSeries* GetASeries();
    // True without active series, else whether one of them is drawn against axes.
    bool ActiveSeriesUseAxis();
    void SeriesUp(TChartSeries* ASeries);
    void SeriesDown(TChartSeries* ASeries);
    void NextPage();
    void PreviousPage();
    // Takes every series out of the chart (the series objects stay).
    void RemoveAllSeries();
    // The axis title, or the library's name of the axis.
    AnsiString AxisTitleOrName(TChartAxis* Axis);
    virtual void FillSeriesSourceItems(TChartSeries* ASeries, const TGetStrProc& Proc);
    virtual void FillValueSourceItems(TChartValueList* ValueList, const TGetStrProc& Proc);

    // ---- legend texts

    AnsiString FormattedLegend(int Index);
    AnsiString InternalFormattedLegend(TCustomChartLegend* ALegend, int Index);
    AnsiString FormattedValueLegend(TChartSeries* ASeries, int ValueIndex) override;
    bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* Series) override;

    // ---- layout and drawing of walls, titles and legend

    void CalcWallsRect() override;
    int CalcWallSize(TChartAxis* Axis) override;
    void DrawWalls() override;
    void DrawTitlesAndLegend(bool BeforeSeries) override;
    void PrepareWallCanvas(TCustomChartWall* AWall);
    void DrawLeftWall();
    void DrawRightWall();
    void DrawBackWall();
    void DrawBottomWall();
    // Whether the side plane at X faces away from the viewer (drawn before the series).
    bool DrawWallFirst(int APos);
    bool DrawRightWallAfter();
    bool DrawLeftWallFirst();
    // The chart rectangle's bottom plus the bottom wall's thickness.
    int WallBottom();

    // ---- saved scales

    void SaveScales(TAllAxisSavedScales& Scales);
    // Puts the scales back (axes beyond the saved ones stay) and empties the array.
    void RestoreScales(TAllAxisSavedScales& Scales);

    // ---- mouse, wheel, zoom

    // Tells the active tools in list order; stops when one sets MouseCancelled.
    void BroadcastMouseEvent(TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y);
    using TCustomRirPanel::BroadcastMouseEvent;
    // Moves every vertical axis by 3 % of its range: up lowers the limits.
    void ScrollVerticalAxes(bool Up);
    void DoZoom(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
        double LeftMax, double RightMin, double RightMax);
    void ZoomRect(const TRect& Rect);
    // 110 takes 10 % of the range off each end; 100 keeps it.
    void ZoomPercent(double PercentZoom);
    virtual void CalcZoomPoints();
    // Restores the scales saved before the first zoom or scroll, then the panel's undo.
    void UndoZoom() override;
    void CalcClickedPart(const TPoint& Pos, TChartClickedPart& Part);
    // With Needed, only series that react to clicks take part.
    void CalcNeedClickedPart(const TPoint& Pos, bool Needed, TChartClickedPart& Part);
    virtual bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos);

    TAllAxisSavedScales SavedScales;
    // No scales saved since construction or the last undo.
    bool NeedSaveScales = true;

    TChartAllowScrollEvent OnAllowScroll;
    TChartClickAxis OnClickAxis;
    TChartClick OnClickBackground;
    TChartClick OnClickLegend;
    TChartClickSeries OnClickSeries;
    TChartClickTitle OnClickTitle;
    TOnGetLegendPos OnGetLegendPos;
    TOnGetLegendRect OnGetLegendRect;
    TOnGetLegendText OnGetLegendText;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Turns wheel notches into DoMouseWheelDown / DoMouseWheelUp.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;

private:
    // Starts a zoom rectangle or a scroll at (X, Y) when the button and keys ask for one.
    bool StartZoomOrScroll(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The chart's background click event; true when it took the click.
    bool BackgroundClick(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Scrolls the axes of one direction from pixel A to pixel B; true when any moved.
    bool ScrollAxes(bool Horizontal, int A, int B);
    void DrawTitles(bool Custom);
    // Draws an axis again after a wall in front of it.
    void RedrawAxis(TChartAxis* Axis);

    // What the chart asks of its legend and its palettes (LegendLink.cpp); each accepts a chart
    // without legend.
    void CreateLegend();
    void FreeLegend();
    void AssignLegend(TCustomChart* Source);
    TCustomChartLegend* CustomLegend() const;
    // The legend is to be drawn, placed by hand (CustomPositioned) or at its side.
    bool LegendShouldDraw(bool CustomPositioned);
    bool LegendIsVertical();
    void DrawLegendNow();
    // The legend item at the point when the legend is visible and placed as asked; -1 for none.
    int LegendClicked(bool CustomPositioned, int X, int Y);
    // A click on the item's check box; true when it switched series.
    bool LegendMouseDown(int X, int Y, int Index);
    // The legend's own text of an item and the style it lists by.
    AnsiString LegendItemText(TCustomChartLegend* ALegend, int Index, TLegendStyle& Style);
    AnsiString LegendValueText(TCustomChartLegend* ALegend, TChartSeries* ASeries, int ValueIndex);
    // Applies the named palette of that index (1 and up) to the series.
    void ApplyNamedPalette(int Index);
    void ReadBackColor(TReader* Reader);
    void ReadColorPaletteIndex(TReader* Reader);
    void WriteColorPaletteIndex(TWriter* Writer);

    TChartFootTitle* FFoot = nullptr;
    TChartLegend* FLegend = nullptr;
    TMouseButton FScrollMouseButton = mbRight;
    TChartFootTitle* FSubFoot = nullptr;
    TChartTitle* FSubTitle = nullptr;
    TChartTitle* FTitle = nullptr;
    TChartWalls* FWalls = nullptr;
    int FColorPaletteIndex = 0;
    // Wheel turns below one notch, kept for the next turn.
    int FWheelRest = 0;

public:
    // added for channel display: the wheel events of the control; a handler that sets Handled
    // keeps the chart from scrolling its axes.
    using TMouseWheelEvent
        = Event<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
    using TMouseWheelUpDownEvent
        = Event<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
};

// The chart as forms declare it: publishes the properties.
class TChart : public TCustomChart {
    KELVANOR_CLASS(TChart, TCustomChart)
public:
    explicit TChart(TComponent* AOwner)
        : TCustomChart(AOwner)
    {
    }

    // The background gradient is written only once it exists.
    bool IsGradientStored() const { return GradientField() != nullptr; }
};

// Unit start-up: registers the chart classes with the streaming system. Shut-down unregisters them
// and puts the unit's globals back to their start values.
void InitializeChart();
void FinalizeChart();
