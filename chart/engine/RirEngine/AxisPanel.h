#pragma once

// The axis panel: a chart without titles, legend and walls. It owns the series, the axes and the
// tools, keeps the paging state, chooses colours for new series, checks data-source links and runs
// the drawing. Included through chart/engine/RirEngine.h only.

#include "platform/rtl/Classes.h"

#include <vector>

// The drawing stages the chart tells its tools, and the mouse events it passes to them.
enum TChartToolEvent {
    cteAfterDraw,
    cteBeforeDrawSeries,
    cteBeforeDraw,
    cteBeforeDrawAxes,
    cteAfterDrawSeries,
    cteMouseLeave
};
enum TChartMouseEvent { cmeDown, cmeMove, cmeUp };

// ---------------------------------------------------------------------------------------------------
// Lists

// Series in order; the list does not own them. A chart's list knows its chart; a series' list of
// dependants knows none.
class TCustomSeriesList : public TList {
    KELVANOR_CLASS(TCustomSeriesList, TList)
public:
    explicit TCustomSeriesList(TCustomAxisPanel* AOwner = nullptr)
        : FOwner(AOwner)
    {
    }

    // Index 0..Count-1, else EListError.
    TChartSeries* Get(int Index) const { return static_cast<TChartSeries*>(Items(Index)); }
    TChartSeries* operator[](int Index) const { return Get(Index); }
    void Put(int Index, TChartSeries* Series) { SetItem(Index, Series); }
    using TList::IndexOf;
    int IndexOf(const TCustomChartSeries* Series) const;
    TCustomAxisPanel* Owner() const { return FOwner; }

    // Clear on every series in order; each tells its dependants.
    void ClearValues();
    void FillSampleValues(int NumValues);

private:
    TCustomAxisPanel* FOwner;
};

// The series of a chart, with the chart's series groups.
class TChartSeriesList : public TCustomSeriesList {
    KELVANOR_CLASS(TChartSeriesList, TCustomSeriesList)
public:
    explicit TChartSeriesList(TCustomAxisPanel* AOwner);
    // Frees the groups (not the series).
    ~TChartSeriesList() override;

    TSeriesGroups* Groups() const { return FGroups; }
    TSeriesGroup* AddGroup(const AnsiString& Name);
    // True when every series is active (also for no series).
    bool GetAllActive() const;
    // Through each series' setter, so that each tells the chart's listeners.
    void SetAllActive(bool Value);

private:
    TSeriesGroups* FGroups = nullptr;
};

// Every axis of a chart in creation order: bottom, top, left, right, depth, depth-top, then the
// custom axes. The list owns them; an axis enters it in its constructor and leaves it when freed.
class TChartAxes : public TList {
    KELVANOR_CLASS(TChartAxes, TList)
public:
    explicit TChartAxes(TCustomAxisPanel* AOwner)
        : FOwner(AOwner)
    {
    }
    // Frees the axes still in the list.
    ~TChartAxes() override;

    TChartAxis* Get(int Index) const { return static_cast<TChartAxis*>(Items(Index)); }
    TChartAxis* operator[](int Index) const { return Get(Index); }
    TCustomAxisPanel* Owner() const { return FOwner; }

    TChartAxis* GetLeftAxis() const;
    TChartAxis* GetTopAxis() const;
    TChartAxis* GetRightAxis() const;
    TChartAxis* GetBottomAxis() const;
    TChartAxis* GetDepthAxis() const;
    TChartAxis* GetDepthTopAxis() const;

    // The chart's AxisBehind and AxisVisible (the setters repaint the chart).
    bool GetBehind() const;
    void SetBehind(bool Value);
    bool GetVisible() const;
    void SetVisible(bool Value);
    void Hide() { SetVisible(false); }
    // Every axis becomes automatic.
    void Reset();

    bool FastCalc() const { return FFastCalc; }
    // Makes every axis choose its value-to-pixel conversion again.
    void SetFastCalc(bool Value);

    // Frees every axis (each leaves the list as it goes), then empties the list.
    void Clear();

private:
    TCustomAxisPanel* FOwner;
    bool FFastCalc = false;
};

// The axes the user adds to a chart; streamed with the chart.
class TChartCustomAxes : public TOwnedCollection {
    KELVANOR_CLASS(TChartCustomAxes, TOwnedCollection)
public:
    explicit TChartCustomAxes(TCustomAxisPanel* AOwner);

    TChartAxis* Get(int Index) const;
    // Assigns the settings of Axis to the custom axis at Index.
    void Put(int Index, TChartAxis* Axis);
    // Every custom axis that follows Axis takes its current limits.
    void ResetScales(TChartAxis* Axis);

private:
    std::vector<TChartAxis*> FResetting;
};

// The tools of one chart in the order they were added. Freeing the list frees the tools.
class TChartTools : public TList {
    KELVANOR_CLASS(TChartTools, TList)
public:
    explicit TChartTools(TCustomAxisPanel* AOwner)
        : FOwner(AOwner)
    {
    }
    ~TChartTools() override;

    // Attaches the tool to the list's chart (which appends it) and returns it.
    TRirCustomTool* Add(TRirCustomTool* Tool);
    // Index 0..Count-1, else EListError.
    TRirCustomTool* Get(int Index) const { return static_cast<TRirCustomTool*>(Items(Index)); }
    TRirCustomTool* operator[](int Index) const { return Get(Index); }
    TCustomAxisPanel* Owner() const { return FOwner; }
    void SetActive(bool Value);
    // Frees every tool (each leaves the list as it goes), then empties the list.
    void Clear();

private:
    TCustomAxisPanel* FOwner;
};

// ---------------------------------------------------------------------------------------------------
// Tools

// The link an open chart editor puts into its chart, to be told to reload or redraw itself.
class TRirCustomDesigner : public TObject {
    KELVANOR_CLASS(TRirCustomDesigner, TObject)
public:
    virtual void Refresh() { }
    virtual void Repaint() { }
};

// A chart element that draws nothing in the series pipeline but is told of every drawing stage
// and of mouse activity, and reacts by drawing over the chart or changing it.
class TRirCustomTool : public TCustomChartElement {
    KELVANOR_CLASS(TRirCustomTool, TCustomChartElement)
public:
    explicit TRirCustomTool(TComponent* AOwner);
    // Leaves the chart's tool list.
    ~TRirCustomTool() override;

    virtual void ChartEvent(TChartToolEvent Event);
    virtual void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The tool's name in the tool gallery; it depends on the class only.
    virtual AnsiString Description() const { return AnsiString(); }
    // Description of a tool class (asked of a short-lived instance without owner).
    static AnsiString DescriptionOf(TClass ToolClass);

    // Leaves the old chart's tool list and joins the new one's.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // Keeps the tool out of the editors' tool lists.
    bool HideInEditor = false;
};

// A tool bound to one series (not owned).
class TRirCustomToolSeries : public TRirCustomTool {
    KELVANOR_CLASS(TRirCustomToolSeries, TRirCustomTool)
public:
    explicit TRirCustomToolSeries(TComponent* AOwner);

    TChartSeries* Series() const { return FSeries; }
    virtual void SetSeries(TChartSeries* Value);
    // The series' axes, or the chart's bottom and left axes without a series.
    TChartAxis* GetHorizAxis() const;
    TChartAxis* GetVertAxis() const;
    AnsiString GetEditorClass() const override { return "TSeriesToolEditor"; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TChartSeries* FSeries = nullptr;
};

// A tool bound to one axis of its chart (not owned); streamed by the axis' index as "AxisID".
class TRirCustomToolAxis : public TRirCustomTool {
    KELVANOR_CLASS(TRirCustomToolAxis, TRirCustomTool)
public:
    explicit TRirCustomToolAxis(TComponent* AOwner);

    TChartAxis* Axis() const { return FAxis; }
    // Also moves the tool to the axis' chart.
    virtual void SetAxis(TChartAxis* Value);
    void DefineProperties(TFiler* Filer) override;
    AnsiString GetEditorClass() const override { return "TAxisToolEditor"; }

protected:
    TChartAxis* FAxis = nullptr;

private:
    friend class TCustomAxisPanel;
    // A freed axis unbinds its tools.
    friend class TChartAxis;
};

// ---------------------------------------------------------------------------------------------------
// Chart events of the axis panel

// Page or MaxPointsPerPage changed.
class TChartChangePage : public TRirEvent {
    KELVANOR_CLASS(TChartChangePage, TRirEvent)
};

// A series was added, removed, swapped or changed.
class TRirSeriesEvent : public TRirEvent {
    KELVANOR_CLASS(TRirSeriesEvent, TRirEvent)
public:
    TChartSeriesEvent Event = seAdd;
    TCustomChartSeries* Series = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// The axis panel

// The chart without titles, legend and walls: the chart control (TCustomChart) fills the abstract
// operations. Series, axes, tools and mouse tests read the values of the last drawing.
class TCustomAxisPanel : public TCustomRirPanelExtended {
    KELVANOR_CLASS(TCustomAxisPanel, TCustomRirPanelExtended)
public:
    explicit TCustomAxisPanel(TComponent* AOwner);
    // Frees the series, axes, designer and tools.
    ~TCustomAxisPanel() override;

    void Assign(TPersistent* Source) override;
    // The control's children, then the series that are not the library's own.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // ---- series

    TChartSeriesList* SeriesList() const { return FSeriesList; }
    int SeriesCount() const;
    // Index 0..SeriesCount-1; out of range raises EListError.
    TChartSeries* GetSeries(int Index) const;
    TChartSeries* operator[](int Index) const { return GetSeries(Index); }
    // Attaches the series through its ParentChart.
    TChartSeries* AddSeries(TChartSeries* Series);
    // A new series of that class, owned by the chart's owner.
    TChartSeries* AddSeries(TClass SeriesClass);
    // Called by the series when its ParentChart becomes this chart; nothing when already here.
    void InternalAddSeries(TCustomChartSeries* Series);
    // Takes the series out of the list; the series object survives. Nothing for -1.
    void RemoveSeries(TCustomChartSeries* Series);
    void RemoveSeries(int Index);
    // Frees every series of the class (of any class for nullptr).
    void FreeAllSeries(TClass SeriesClass = nullptr);
    void ExchangeSeries(int A, int B);
    void ExchangeSeries(TCustomChartSeries* Series1, TCustomChartSeries* Series2);
    int CountActiveSeries() const;
    // The largest point count of the active series.
    int GetMaxValuesCount() const;
    // The ItemIndex-th series (from 0) that shows in the legend; nullptr when there are fewer.
    TChartSeries* SeriesLegend(int ItemIndex, bool OnlyActive) const;
    TChartSeries* ActiveSeriesLegend(int ItemIndex) const { return SeriesLegend(ItemIndex, true); }
    AnsiString SeriesTitleLegend(int ItemIndex, bool OnlyActive = true) const;
    // The widest line of S (split at RirLineSeparator) in the canvas font; NumLines the lines.
    int MultiLineTextWidth(const AnsiString& S, int& NumLines);
    int MaxTextWidth();
    int MaxMarkWidth();
    virtual AnsiString FormattedValueLegend(TChartSeries* Series, int ValueIndex);
    // Asks every active series, last first; true when any is under the mouse.
    bool CheckMouseSeries(int X, int Y);

    // ---- colours

    TColor GetDefaultColor(int Index) const;
    // The first palette colour no other series uses (the last entry when all are used).
    TColor GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series);
    // Series with an automatic colour take a free colour of the changed palette.
    void ColorPaletteChanged();
    virtual bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* Series) = 0;

    // ---- data sources

    // Recomputes the series from its data source, function or sample values.
    virtual void CheckDatasource(TChartSeries* Series);
    virtual bool IsValidDataSource(TChartSeries* Series, TComponent* Component);
    virtual void RemovedDataSource(TChartSeries* Series, TComponent* Component);
    // Raises ChartException when Source, or any series it takes data from, takes data from Dest.
    void CheckOtherSeries(TChartSeries* Dest, TChartSeries* Source);

    // ---- axes

    TChartAxes* Axes() const { return FAxes; }
    TChartCustomAxes* CustomAxes() const { return FCustomAxes; }
    void SetCustomAxes(TChartCustomAxes* Value);
    bool IsCustomAxesStored() const;
    TChartAxis* BottomAxis() const { return FBottomAxis; }
    TChartAxis* TopAxis() const { return FTopAxis; }
    TChartAxis* LeftAxis() const { return FLeftAxis; }
    TChartAxis* RightAxis() const { return FRightAxis; }
    TChartDepthAxis* DepthAxis() const { return FDepthAxis; }
    TChartDepthAxis* DepthTopAxis() const { return FDepthTopAxis; }
    // The setters assign the settings into the chart's own axis.
    void SetBottomAxis(TChartAxis* Value);
    void SetTopAxis(TChartAxis* Value);
    void SetLeftAxis(TChartAxis* Value);
    void SetRightAxis(TChartAxis* Value);
    void SetDepthAxis(TChartDepthAxis* Value);
    void SetDepthTopAxis(TChartDepthAxis* Value);
    bool AxisBehind() const { return FAxisBehind; }
    void SetAxisBehind(bool Value);
    bool AxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value);
    // The visibility the last drawing computed for the axis.
    bool IsAxisVisible(TChartAxis* Axis) const;

    // ---- settings

    int Chart3DPercent() const { return F3DPercent; }
    // 1..100, else Exception with RirMsg_3dPercent.
    void Set3DPercent(int Value);
    bool ClipPoints() const { return FClipPoints; }
    void SetClipPoints(bool Value);
    bool View3DWalls() const { return FView3DWalls; }
    void SetView3DWalls(bool Value);

    // ---- paging

    int MaxPointsPerPage() const { return FMaxPointsPerPage; }
    // Negative values raise ChartException with RirMsg_MaxPointsPerPage.
    void SetMaxPointsPerPage(int Value);
    int Page() const { return FPage; }
    // Clamped to 1..NumPages.
    void SetPage(int Value);
    bool ScaleLastPage() const { return FScaleLastPage; }
    void SetScaleLastPage(bool Value);
    virtual int NumPages();
    // Pages FromPage..ToPage (0: first, 0: last), one printer page each.
    void PrintPages(int FromPage = 0, int ToPage = 0);

    // ---- tools, designer, broadcasts

    TChartTools* Tools() const { return FTools; }
    TRirCustomDesigner* Designer() const { return FDesigner; }
    // The chart owns the designer: a previous one is freed.
    void SetDesigner(TRirCustomDesigner* Value);
    template <class EventClass> void BroadcastRirEventClass()
    {
        EventClass event;
        BroadcastRirEvent(&event);
    }
    void BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event);
    // ChartEvent on every active tool, in list order.
    void BroadcastToolEvent(TChartToolEvent Event);

    // ---- drawing

    // Fills walls and the chart rectangle (calls CalcSize3DWalls).
    virtual void CalcWallsRect() = 0;
    virtual int CalcWallSize(TChartAxis* Axis) = 0;
    virtual void DoOnAfterDraw();
    virtual void DoOnBeforeDrawAxes();
    virtual void DoOnBeforeDrawChart();
    virtual void DoOnBeforeDrawSeries();
    virtual void DrawTitlesAndLegend(bool BeforeSeries) = 0;
    // True when the back plane at depth Z faces away from the viewer.
    virtual bool DrawBackWallAfter(int Z);
    virtual void DrawWalls() = 0;

    void CalcInvertedRotation();
    void CalcSize3DWalls();
    bool CalcIsAxisVisible(TChartAxis* Axis);
    bool NoActiveSeries(TChartAxis* Axis) const;
    TChartSeries* GetAxisSeries(TChartAxis* Axis) const;
    TChartSeries* GetAxisSeriesMaxPoints(TChartAxis* Axis) const;
    // The automatic limit of the axis from the series (with paging: from the current page).
    double InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX);
    double MaxXValue(TChartAxis* Axis) { return InternalMinMax(Axis, false, true); }
    double MaxYValue(TChartAxis* Axis) { return InternalMinMax(Axis, false, false); }
    double MinXValue(TChartAxis* Axis) { return InternalMinMax(Axis, true, true); }
    double MinYValue(TChartAxis* Axis) { return InternalMinMax(Axis, true, false); }

    // ---- values of the last drawing (read by series, axes, tools and mouse tests)

    // The highest automatic Z order handed out (series raise it in CalcZOrder).
    int HighestZOrder = 0;
    // Pixel offsets of one series slot in 3-D.
    int SeriesDepthX = 0;
    int SeriesDepthY = 0;
    // The 3-D view is turned so far that the back is seen from the other side.
    bool InvertedRotation = false;
    // Numbers the drawing under way, 0 outside drawings: what an axis works out more than once
    // in a drawing from what the drawing does not change is kept for the drawing of that number.
    unsigned DrawingNumber() const { return FDrawingNumber; }
    // Set by the legend while it draws: the pen of legend symbols (nullptr: their own) and the
    // colour behind them (clDefault outside legend drawing).
    TChartPen* LegendSymbolPen = nullptr;
    TColor LegendBackColor = clDefault;

    // The chart's own palette; empty means the library's ColorPalette.
    TColorArray ColorPalette;

    TNotifyEvent OnPageChange;
    TNotifyEvent OnBeforeDrawChart;
    TNotifyEvent OnBeforeDrawAxes;
    TNotifyEvent OnBeforeDrawSeries;
    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;

protected:
    // The drawing pipeline, in its fixed order.
    void InternalDraw(const TRect& UserRect) override;
    // The panel's handling, then the tools are told (cteMouseLeave).
    void MouseLeave() override;

private:
    class TClipScope;
    void DrawAllAxes();
    void DrawAllSeries();
    void DrawSingleSeries(TChartSeries* Series);
    void DrawSeriesGroup(TChartSeries* Series);
    void DrawSeriesMarks(TChartSeries* Series);
    void CalcZOrders();
    void CalcAxesAndChartRect();
    void CalcSeriesMargins(TChartAxis* Axis);
    int AxisNumPages(TChartAxis* Axis) const;

    int F3DPercent = 15;
    TChartAxes* FAxes = nullptr;
    bool FAxisBehind = true;
    bool FAxisVisible = true;
    bool FClipPoints = true;
    TChartCustomAxes* FCustomAxes = nullptr;
    TChartSeriesList* FSeriesList = nullptr;
    TChartDepthAxis* FDepthAxis = nullptr;
    TChartDepthAxis* FDepthTopAxis = nullptr;
    TChartAxis* FTopAxis = nullptr;
    TChartAxis* FBottomAxis = nullptr;
    TChartAxis* FLeftAxis = nullptr;
    TChartAxis* FRightAxis = nullptr;
    bool FView3DWalls = true;
    int FPage = 1;
    int FMaxPointsPerPage = 0;
    bool FScaleLastPage = true;
    TChartTools* FTools = nullptr;
    TRirCustomDesigner* FDesigner = nullptr;
    unsigned FDrawingNumber = 0;
    unsigned FDrawingsMade = 0;
};
