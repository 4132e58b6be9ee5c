#pragma once

// TChartSeries: the base class of every series type. Included through chart/engine/RirEngine.h only.

#include "chart/engine/RirConst.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSeriesMarks;

// ---- types of the axis binding, data sources and texts of a series

// Which axes a series is drawn against.
enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
extern const TEnumInfo HorizAxisNames;
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
extern const TEnumInfo VertAxisNames;

// What a legend line shows of a point.
enum TLegendTextStyle {
    ltsPlain,
    ltsLeftValue,
    ltsRightValue,
    ltsLeftPercent,
    ltsRightPercent,
    ltsXValue,
    ltsValue,
    ltsPercent,
    ltsXAndValue,
    ltsXAndPercent
};

// Separates the lines of a multi-line chart text, and the columns of a legend line.
inline constexpr char RirLineSeparator = '\r';
inline constexpr char RirColumnSeparator = '\x06';

// Allows random sample points outside design mode.
extern bool RirRandomAtRunTime;
// Palette indexes of the first and of the other gallery series.
inline constexpr int clRirGallery1 = 0;
inline constexpr int clRirGallery2 = 3;

using TSeriesOnGetMarkText = Event<void(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)>;
using TSeriesOnMarkWanted = Event<bool(TChartSeries* Sender, int ValueIndex)>;
using TChartSubGalleryProc = std::function<void(const AnsiString& Name)>;

// The published settings of Instance (and of the objects it holds) as bytes: equal bytes, equal
// settings.
std::string PropertiesKey(TPersistent* Instance);
// Adds the bytes of a plain value to such a key.
template <class T> void AppendKeyBytes(std::string& Key, const T& Value)
{
    Key.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

// ---- end of the types of the axis binding, data sources and texts

// The base class of every series type: points column-wise in value lists (0 X, 1 Y, 2 and up per
// series type) with optional labels and colours, and everything that places and draws them. The
// program and the data sources fill it; the chart asks it for its extents, margins and legend
// entries and has it draw itself; the series editors and tools work on it.
class TChartSeries : public TCustomChartSeries {
    KELVANOR_CLASS(TChartSeries, TCustomChartSeries)
public:
    // ---- points, labels, colours, data stream

    explicit TChartSeries(TComponent* AOwner);
    ~TChartSeries() override;

    // A series source: settings, then (unless the points come from a data source) its points.
    void Assign(TPersistent* Source) override;
    // "DataSources", "CustomHorizAxis", "CustomVertAxis" and the "Data" block.
    void DefineProperties(TFiler* Filer) override;
    // Leaves the old chart's series list and enters the new one's.
    void SetParentChart(TCustomAxisPanel* Value) override;
    void Added() override;
    void Removed() override;

    // Value lists. X is list 0, Y list 1; one of them is mandatory (Y unless horizontal).
    TChartValueLists& ValueLists() { return FValuesList; }
    const TChartValueLists& ValueLists() const { return FValuesList; }
    TChartValueLists& ValuesList() { return FValuesList; }
    const TChartValueLists& ValuesList() const { return FValuesList; }
    TChartValueList* XValues() const { return FXValues; }
    TChartValueList* YValues() const { return FYValues; }
    TChartValueList* MandatoryValues() const { return FYIsMandatory ? FYValues : FXValues; }
    TChartValueList* NotMandatoryValues() const { return FYIsMandatory ? FXValues : FYValues; }
    bool YIsMandatory() const { return FYIsMandatory; }
    // Makes X the mandatory list (horizontal bars and lines).
    void SetHorizontal();
    int Count() const { return FXValues->Count(); }

    // Point values; ChartException for an index outside 0..Count-1.
    virtual double GetxValue(int ValueIndex);
    virtual double GetyValue(int ValueIndex);
    // Overwrite and repaint, without telling dependants.
    void SetXValue(int Index, double Value);
    void SetYValue(int Index, double Value);
    // Take over another list's settings and repaint.
    void SetXValues(TChartValueList* Value) { SetChartValueList(FXValues, Value); }
    void SetYValues(TChartValueList* Value) { SetChartValueList(FYValues, Value); }
    void SetChartValueList(TChartValueList* Own, TChartValueList* Source);
    // The extra list (2 and up) of that name, case ignored; the Y list when none matches.
    virtual TChartValueList* GetYValueList(const AnsiString& AListName);
    // New takes Old's name, place and role; Old is freed.
    void ReplaceList(TChartValueList* Old, TChartValueList* New);

    // Labels.
    TLabelsList& PointLabels() { return FLabels; }
    const TLabelsList& PointLabels() const { return FLabels; }
    AnsiString GetXLabel(int ValueIndex) const { return FLabels.GetLabel(ValueIndex); }
    void SetXLabel(int ValueIndex, const AnsiString& Value) { FLabels.SetLabel(ValueIndex, Value); }

    // Colours. clDefault (0x20000000) is automatic; a point coloured clNone is null.
    TColor SeriesColor() const { return FColor; }
    // SeriesColor, or the colour the chart gave the series while SeriesColor is automatic.
    TColor GetSeriesColor() const { return FColor == clDefault ? FPaletteColor : FColor; }
    virtual void SetSeriesColor(TColor AColor);
    // Sets the colour the chart gives the series, then SetSeriesColor with it.
    void ChangeInternalColor(TColor AColor);
    void NotifyColorChanged();
    bool IsColorStored() const { return FColor != clDefault; }
    bool ColorEachPoint() const { return FColorEachPoint; }
    virtual void SetColorEachPoint(bool Value);
    // The point colours, null while no point ever had one.
    const std::vector<TColor>* PointColors() const { return FColors.get(); }
    // The stored colour of a point; automatic without a colour list or beyond it.
    TColor InternalColor(int ValueIndex) const;
    virtual TColor GetValueColor(int ValueIndex);
    // ChartException for an index outside 0..Count-1.
    void SetValueColor(int ValueIndex, TColor AColor);
    // Colours every point that is not null and whose value in List lies in [FromValue, ToValue].
    void ColorRange(TChartValueList* List, double FromValue, double ToValue, TColor AColor);
    bool IsNull(int ValueIndex) { return GetValueColor(ValueIndex) == clNone; }
    void SetNull(int ValueIndex, bool Null = true) { SetValueColor(ValueIndex, Null ? clNone : clDefault); }

    // Adding points: each returns the index the point got, -1 when OnBeforeAdd refused it.
    virtual int AddXY(
        double AXValue, double AYValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault);
    virtual int Add(double AValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault);
    int AddX(double AXValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault);
    int AddY(double AYValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault);
    int AddNull(double Value) { return Add(Value, AnsiString(), clNone); }
    virtual int AddNull(const AnsiString& ALabel);
    virtual int AddNullXY(double X, double Y, const AnsiString& ALabel = AnsiString());
    // Adds every value inside one update; returns how many.
    int AddArray(const std::vector<double>& Values);
    // Adds Quantity points without label in the default colour, as that many AddXY calls would. A
    // plain series whose X values keep no order takes them in one piece and tells the chart once
    // (a file load adds a day of points this way); any other goes point by point through AddXY.
    void AppendXY(const double* XValues, const double* YValues, int Quantity);

    // Removing points.
    virtual void Clear();
    virtual void ClearLists();
    // ChartException outside 0..Count-1; the series is then unchanged.
    virtual void Delete(int ValueIndex);
    // Removes Quantity points from Start on; RemoveGap renumbers the not-mandatory values.
    virtual void Delete(int Start, int Quantity, bool RemoveGap = false);
    virtual void DeletedValue(TChartSeries* Source, int ValueIndex);

    // Exchanging and sorting.
    virtual void SwapValueIndex(int A, int B);
    virtual void CheckOrder();
    void SortByLabels(TChartListOrder Order = loAscending);
    int CompareLabelIndex(int A, int B) const;

    // Copying points between series.
    virtual int AddChartValue(TChartSeries* Source, int ValueIndex);
    virtual void AddedValue(TChartSeries* Source, int ValueIndex);
    virtual void AddValues(TChartSeries* Source);
    void AssignValues(TChartSeries* Source) { AddValues(Source); }
    // Copies the settings of a series, not its points.
    void AssignFormat(TChartSeries* Source);

    // Updating and notifying. Inside BeginUpdate/EndUpdate nobody is told of single points;
    // the last EndUpdate refreshes the dependants once.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void RefreshSeries();
    virtual void NotifyNewValue(TChartSeries* Sender, int ValueIndex);
    // The points First .. First + Quantity - 1 were added at the end: one repaint when nobody
    // follows the points one by one (no OnAfterAdd, no dependants), else NotifyNewValue for each.
    virtual void NotifyNewValues(int First, int Quantity);
    // Tells the dependent series (LinkedSeries) what happened, filtered by their RecalcOptions.
    virtual void NotifyValue(TValueEvent ValueEvent, int ValueIndex);
    TSeriesRecalcOptions RecalcOptions() const { return FRecalcOptions; }
    void SetRecalcOptions(TSeriesRecalcOptions Value) { FRecalcOptions = Value; }

    // Sample points.
    virtual int NumSampleValues() { return 25; }
    // A random integer 0..Limit-1; 0 for a Limit below 1.
    static int RandomValue(int Limit);
    TSeriesRandomBounds RandomBounds(int NumValues);
    virtual void AddSampleValues(int NumValues, bool OnlyMandatory = false);
    // NumValues 0: SampleCount, or NumSampleValues. ChartException for a negative count.
    virtual void FillSampleValues(int NumValues = 0);
    // Sample points the user chose in the series editor; 0: the series type's default.
    int SampleCount = 0;

    // The "Data" block. Reading raises ChartException for a block shorter than it says, or
    // one that cannot hold the points it announces.
    virtual void WriteData(TStream* Stream);
    void ReadData(TStream* Stream);
    // The names of the data sources; read names are resolved when loading ends.
    void WriteDataSources(TWriter* Writer);
    void ReadDataSources(TReader* Reader);
    // The custom axes by their index in the chart's custom axes; an index the chart does not
    // have binds nothing.
    void WriteCustomHorizAxis(TWriter* Writer);
    void WriteCustomVertAxis(TWriter* Writer);
    void ReadCustomHorizAxis(TReader* Reader);
    void ReadCustomVertAxis(TReader* Reader);

    TSeriesMarks* Marks() const { return FMarks; }

    TSeriesOnBeforeAdd OnBeforeAdd;
    TSeriesOnAfterAdd OnAfterAdd;
    TSeriesOnClear OnClearValues;
    TSeriesClick OnClick;
    TSeriesClick OnDblClick;

    // The points were read from a "Data" block or entered by hand (not computed).
    bool ManualData = false;
    // Set by the chart-file writer for one save: store the points whatever, or never.
    bool AlwaysStoreData = false;
    bool NeverStoreData = false;
    // The series has one colour of its own that editors offer to change (pie series: off).
    bool UseSeriesColor = true;
    // X values carry meaning and are saved (pie series: off).
    bool HasXValues = true;
    // The series carries Z values of its own (3-D grid series).
    bool HasZValues = false;

    // ---- extents, visible range, axis binding, data sources, functions, texts

    // Axis binding. HorizAxis/VertAxis say which axes the series asks for; GetHorizAxis/GetVertAxis
    // are the axes of the chart it is bound to (none without a chart).
    THorizAxis HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value);
    TVertAxis VertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value);
    TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
    void SetCustomHorizAxis(TChartAxis* Axis);
    TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
    void SetCustomVertAxis(TChartAxis* Axis);
    // A series that left its chart keeps no link to the chart's axes.
    TChartAxis* GetHorizAxis() const { return FParentChart ? FGetHorizAxis : nullptr; }
    TChartAxis* GetVertAxis() const { return FParentChart ? FGetVertAxis : nullptr; }
    void RecalcGetAxis();
    virtual bool UseAxis() { return true; }
    virtual bool AssociatedToAxis(TChartAxis* Axis);
    virtual TChartValueList* ValueListOfAxis(TChartAxis* Axis);
    // The axis of the mandatory values: vertical for a series with Y mandatory.
    TChartAxis* MandatoryAxis() const { return YIsMandatory() ? GetVertAxis() : GetHorizAxis(); }

    // Values and pixels through the axes in use; only while the series is in a chart.
    virtual int CalcXPos(int ValueIndex);
    virtual int CalcYPos(int ValueIndex);
    int CalcXPosValue(double Value);
    int CalcYPosValue(double Value);
    int CalcPosValue(double Value);
    int CalcXSizeValue(double Value);
    int CalcYSizeValue(double Value);
    double XScreenToValue(int ScreenPos);
    double YScreenToValue(int ScreenPos);
    AnsiString XValueToText(double Value);
    AnsiString YValueToText(double Value);
    void GetCursorValues(double& X, double& Y);
    int GetCursorValueIndex();
    // The index of the point at the pixel, -1 for none; series types that can be hit override it.
    virtual int Clicked(int /*X*/, int /*Y*/) { return -1; }
    int Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }

    // Extents for the automatic axis scaling. Null points count like any other.
    virtual double MaxXValue();
    virtual double MinXValue();
    virtual double MaxYValue();
    virtual double MinYValue();
    virtual double MaxZValue();
    virtual double MinZValue();
    virtual double GetOriginValue(int ValueIndex);
    // The mandatory value of a point; ChartException for an index outside 0..Count-1.
    virtual double GetMarkValue(int ValueIndex);

    // Visible range and drawing order.
    virtual void CalcFirstLastVisibleIndex();
    int VisibleCount() const { return LastVisibleIndex - FirstVisibleIndex + 1; }
    virtual bool DrawValuesForward();
    virtual bool DrawSeriesForward(int ValueIndex);
    int FirstDisplayedIndex();
    virtual void DrawAllValues();
    // Draws one point; the base draws nothing.
    virtual void DrawValue(int /*ValueIndex*/) { }
    virtual void DoBeforeDrawValues();
    virtual void DoAfterDrawValues();
    // The point range of the chart's current page.
    void CalcFirstLastPage(int& First, int& Last);

    // Depth in 3-D.
    int ZOrder() const { return FZOrder; }
    void SetZOrder(int Value);
    int GetZOrder() const { return FZOrder == -1 ? AutoZOrder : FZOrder; }
    virtual void CalcZOrder();
    virtual void CalcDepthPositions();
    int Depth() const { return FDepth; }
    void SetDepth(int Value);
    virtual bool MoreSameZOrder();
    bool FirstInZOrder();

    // Mouse.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    // Hit test on mouse moves: sets the chart's cursor and fires the enter and leave events.
    bool CheckMouse(int X, int Y);

    // Gallery.
    bool CanAddRandomPoints();
    virtual void PrepareForGallery(bool IsEnabled);
    virtual void CreateSubGallery(const TChartSubGalleryProc& AddSubChart);
    virtual void SetSubGallery(TChartSeries* /*ASeries*/, int /*Index*/) { }

    // Data sources: series or source components whose points fill this series.
    TDataSourcesList* DataSources();
    TComponent* GetDataSource();
    void SetDataSource(TComponent* Value);
    void InternalSetDataSource(TComponent* Value, bool ClearIt);
    int InternalAddDataSource(TComponent* Value);
    void InternalRemoveDataSource(TComponent* Value);
    void RemoveDataSource(TComponent* Value);
    // Asks the chart to recompute the series from its data source; nothing without a chart.
    virtual void CheckDataSource();
    // Lets the chart refuse a source that would feed this series from itself.
    void CheckOtherSeries(TChartSeries* Source);
    virtual bool IsValidSourceOf(TChartSeries* Value) { return Value != this; }
    virtual bool IsValidSeriesSource(TChartSeries* Value);
    // The series that use this one as a data source.
    TCustomSeriesList* LinkedSeries();
    void AddLinkedSeries(TChartSeries* ASeries);
    void RemoveLinkedSeries(TChartSeries* ASeries);
    void RemoveAllLinkedSeries();
    // A data-source name read from a stream; Loaded resolves the names.
    void AddDataSourceNameRead(const AnsiString& Name);
    const AnsiString& ColorSource() const { return FColorSource; }
    void SetColorSource(const AnsiString& Value);
    const AnsiString& XLabelsSource() const { return FLabelsSource; }
    void SetLabelsSource(const AnsiString& Value);

    // The function that computes the points from the data sources. Owned by the series' owner,
    // freed by the series.
    TRirFunction* SeriesFunction() const { return FFunction; }
    virtual void SetFunction(TRirFunction* Value);

    // The function is streamed inside the series.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Loaded() override;

    // Number texts.
    const AnsiString& ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const AnsiString& Value);
    const AnsiString& PercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const AnsiString& Value);
    bool IsValueFormatStored() const { return FValueFormat != RirMsg_DefValueFormat; }
    bool IsPercentFormatStored() const { return FPercentFormat != RirMsg_DefPercentFormat; }
    // The share of the point in the total of absolute values; with AddTotal "<share> of <total>".
    AnsiString MarkPercent(int ValueIndex, bool AddTotal = false);

    // Mark texts and drawing.
    AnsiString GetMarkText(int ValueIndex);
    // The mark text of a point is its label.
    void SetMarkText(int ValueIndex, const AnsiString& Value) { SetXLabel(ValueIndex, Value); }
    void SetMarks(TSeriesMarks* Value);
    void DrawMarks();
    virtual void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition);
    int MaxMarkWidth();

    // Legend.
    virtual int CountLegendItems() { return Count(); }
    virtual int LegendToValueIndex(int LegendIndex) { return LegendIndex; }
    virtual TColor LegendItemColor(int LegendIndex) { return GetValueColor(LegendIndex); }
    virtual AnsiString LegendString(int LegendIndex, TLegendTextStyle LegendTextStyle);
    virtual void PrepareLegendCanvas(int /*ValueIndex*/, TColor& /*BackColor*/, TBrushStyle& /*BrushStyle*/)
    {
    }
    // The legend symbol of a point, or of the whole series for ValueIndex -1.
    virtual void DrawLegend(int ValueIndex, const TRect& Rect);
    virtual void DrawLegendShape(int ValueIndex, const TRect& Rect);
    // What the legend symbol of the whole series (with its check box) is drawn from: two series of
    // the same key draw the same symbol. Empty for a series that cannot tell.
    virtual std::string LegendSymbolKey() { return std::string(); }

    // The range of point indexes to draw; -1 when there is none.
    int FirstVisibleIndex = -1;
    int LastVisibleIndex = -1;
    // Compute the range from the ordered X values (off for series whose X values are not ordered).
    bool CalcVisibleRange = true;
    // Keep the first point beyond the right end of the range, so a line reaches the plot's edge.
    bool IncludeEdgePoint = false;
    // A function's result is a point (true) or a level line across the source's X range.
    bool FunctionResultAsPoint = true;
    // The Z order the chart gave the series, and its depths in pixels of the last drawing.
    int AutoZOrder = 0;
    int StartZ = 0;
    int MiddleZ = 0;
    int EndZ = 0;
    // The legend drawing this series' rows when it is not the chart's own legend.
    TCustomChartLegend* DrawingLegend = nullptr;

    TSeriesOnGetMarkText OnGetMarkText;
    // Asked, when assigned, before a point's mark is drawn: false when the point gets no mark
    // whatever its text, so that its text is not made. Whoever sets OnGetMarkText to throw most
    // texts away may answer it (a day of points of which a handful carry marks); it is not
    // streamed and must agree with OnGetMarkText.
    TSeriesOnMarkWanted OnMarkWanted;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent AfterDrawValues;
    TNotifyEvent BeforeDrawValues;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // ---- points, labels, colours, data stream (private)
private:
    friend class TChartValueList;
    void ValueListDestroyed(TChartValueList* List);
    // Creates the colour list with one automatic entry per point.
    void GrowColors();
    void CheckValueIndex(int ValueIndex) const;
    // Removes points Start..Start+Quantity-1 from labels, colours and marks.
    void DeleteExtras(int Start, int Quantity);
    void TellDependants(TValueEvent ValueEvent, int ValueIndex);

    TChartValueLists FValuesList;
    TChartValueList* FXValues = nullptr;
    TChartValueList* FYValues = nullptr;
    bool FYIsMandatory = true;
    TLabelsList FLabels {this};
    std::unique_ptr<std::vector<TColor>> FColors;
    TColor FColor = clDefault;
    TColor FPaletteColor = clDefault;
    bool FColorEachPoint = false;
    TSeriesMarks* FMarks = nullptr;
    int FUpdateCount = 0;
    TSeriesRecalcOptions FRecalcOptions = AllSeriesRecalcOptions;
    TChartListOrder FLabelOrder = loNone;
    bool FNotifying = false;

    // ---- extents, visible range, axis binding, data sources, functions, texts (private)
    friend class TDataSourcesList;
    friend class TRirFunction;
    // Frees the function and detaches data sources and dependants; the destructor calls it first.
    void FreeSourceLinks();
    AnsiString XLabelText(double Value);

    THorizAxis FHorizAxis = aBottomAxis;
    TVertAxis FVertAxis = aLeftAxis;
    TChartAxis* FCustomHorizAxis = nullptr;
    TChartAxis* FCustomVertAxis = nullptr;
    TChartAxis* FGetHorizAxis = nullptr;
    TChartAxis* FGetVertAxis = nullptr;
    int FZOrder = -1;
    int FDepth = -1;
    TCursor FCursor = 0;
    bool FMouseInside = false;
    AnsiString FColorSource;
    AnsiString FLabelsSource;
    AnsiString FValueFormat = RirMsg_DefValueFormat;
    AnsiString FPercentFormat = RirMsg_DefPercentFormat;
    TRirFunction* FFunction = nullptr;
    std::unique_ptr<TDataSourcesList> FDataSources;
    std::unique_ptr<TCustomSeriesList> FLinkedSeries;
    std::unique_ptr<TStringList> FDataSourceNames;
    bool FFreeingLinks = false;
};

// ---- data sources, functions and series names

// The data sources of a series in order: series or source components; the first one is the
// series' DataSource. Removing an entry detaches it from the series.
class TDataSourcesList {
public:
    explicit TDataSourcesList(TChartSeries* AOwner)
        : FOwner(AOwner)
    {
    }
    TDataSourcesList(const TDataSourcesList&) = delete;
    TDataSourcesList& operator=(const TDataSourcesList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError out of range.
    TComponent* Get(int Index) const;
    TComponent* operator[](int Index) const { return Get(Index); }
    int IndexOf(TComponent* Item) const;
    TChartSeries* Owner() const { return FOwner; }

    // Adds a source to the owner series without dropping the others; its index, -1 for none.
    int Add(TComponent* Value);
    // The plain append and clear, without the owner's checks and notifications.
    int InheritedAdd(TComponent* Value);
    void InheritedClear() { FItems.clear(); }
    // Detaches every source; a series whose points are not its own loses them too.
    void Clear();
    // Removes the entry and detaches it from the owner; its former index, -1 when absent.
    int Remove(TComponent* Value);
    void Delete(int Index);

private:
    friend class TChartSeries;
    // Takes the entry out without telling the owner.
    void Extract(TComponent* Value);

    TChartSeries* FOwner;
    std::vector<TComponent*> FItems;
};

// The base of components that fill a series from elsewhere. Inactive until opened; loads its
// series each time it becomes active, and empties it when closed.
class TRirSeriesSource : public TComponent {
    KELVANOR_CLASS(TRirSeriesSource, TComponent)
public:
    explicit TRirSeriesSource(TComponent* AOwner);
    ~TRirSeriesSource() override;

    bool Active() const { return FActive; }
    virtual void SetActive(bool Value);
    TChartSeries* Series() const { return FSeries; }
    // Binds the source to the series and makes itself the series' data source.
    void SetSeries(TChartSeries* Value);

    void Open() { SetActive(true); }
    void Close();
    void Refresh();
    // Fills Series; descendants load their data here.
    virtual void Load() { }

    // What the source's class tells the chart and its editors.
    virtual bool Available(const TClassInfo* /*ChartClass*/, TCustomAxisPanel* /*Chart*/) { return true; }
    virtual AnsiString Description() { return AnsiString(); }
    // The editor form class; none for a source without one.
    virtual const TClassInfo* Editor() { return nullptr; }
    virtual bool HasNew() { return false; }
    // Whether the series' data source is of this source's class.
    virtual bool HasSeries(TChartSeries* ASeries);

    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TChartSeries;
    bool FActive = false;
    TChartSeries* FSeries = nullptr;
};

// The registered source classes, which the chart editors list; empty until a unit adds one.
std::vector<const TClassInfo*>& RirSources();

// How a function cuts its source into groups: by a number of points, or by a range of X.
enum TFunctionPeriodStyle { psNumPoints, psRange };
extern const TEnumInfo FunctionPeriodStyleNames;
// Which X the result of a group gets: the group's first, middle or last X.
enum TFunctionPeriodAlign { paFirst, paCenter, paLast };
extern const TEnumInfo FunctionPeriodAlignNames;

// The base of series functions: computes its parent series' points from the parent's data
// sources, one result per group of source points. Owned by the series' owner; the parent series
// frees it. Concrete functions supply Calculate and CalculateMany, or replace AddPoints.
class TRirFunction : public TComponent {
    KELVANOR_CLASS(TRirFunction, TComponent)
public:
    explicit TRirFunction(TComponent* AOwner);
    ~TRirFunction() override;

    // From another function: period, style and alignment; anything else is ignored.
    void Assign(TPersistent* Source) override;

    // 0: one result from all points; otherwise the group size in points or in X units.
    double Period() const { return FPeriod; }
    // ChartException for a negative period (or one that is not a number); the old value stays.
    void SetPeriod(double Value);
    // Stores without checking or recalculating.
    void InternalSetPeriod(double Value) { FPeriod = Value; }
    TFunctionPeriodStyle PeriodStyle() const { return FPeriodStyle; }
    void SetPeriodStyle(TFunctionPeriodStyle Value);
    TFunctionPeriodAlign PeriodAlign() const { return FPeriodAlign; }
    void SetPeriodAlign(TFunctionPeriodAlign Value);

    TChartSeries* ParentSeries() const { return FParentSeries; }
    // Moves the function to Value, which then keeps the link and frees the function.
    void SetParentSeries(TChartSeries* Value);

    // Changes between the two recalculate the parent series once, at EndUpdate.
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();
    bool Updating() const { return FUpdating; }
    // Asks the parent series to recompute from its data sources.
    void ReCalculate();

    // The list of Source the function reads: the one the parent's mandatory list names as its
    // value source, else Source's mandatory list.
    TChartValueList* ValueList(TChartSeries* Source);
    // Adds a result to the parent series, X and Y exchanged for a horizontal source.
    void AddFunctionXY(bool YMandatorySource, double X, double Y);

    // Adds the result of Source's points FirstIndex..LastIndex at X.
    virtual void CalculatePeriod(TChartSeries* Source, double X, int FirstIndex, int LastIndex);
    // One result from all points: a level line across the X range, or one point in its middle.
    virtual void CalculateAllPoints(TChartSeries* Source, TChartValueList* NotMandatory);
    // One result per group of Period points or per range of Period X units.
    virtual void CalculateByPeriod(TChartSeries* Source, TChartValueList* NotMandatory);
    virtual void DoCalculation(TChartSeries* Source, TChartValueList* NotMandatory);
    // The class name of the editor form; the answer depends on the class only.
    virtual AnsiString GetEditorClass() const { return "TRirFunctionEditor"; }
    // Prepares the gallery's sample chart for a function of this class.
    virtual void PrepareForGallery(TCustomAxisPanel* Chart);
    // One value from Source's points FirstIndex..LastIndex; -1, -1 means all points.
    virtual double Calculate(TChartSeries* /*Source*/, int /*FirstIndex*/, int /*LastIndex*/) { return 0; }
    // One value from point ValueIndex of every series among the sources.
    virtual double CalculateMany(TDataSourcesList* /*SourceSeriesList*/, int /*ValueIndex*/) { return 0; }

    virtual void Clear() { }
    virtual bool IsValidSource(TChartSeries* /*Value*/) { return true; }
    // Fills the parent series from Source (from all its sources when it has several).
    virtual void AddPoints(TChartSeries* Source);
    // Whether AddPoints can work the points out now (a formula needs its handler).
    virtual bool CanAddPoints() const { return true; }

    // A function is streamed as a child of its series.
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

    // What the chart and the function editor ask of a function class: it computes points without
    // any data source; it takes one source only; it offers no choice of the source's value list.
    bool WorksWithoutSource = false;
    bool SingleSource = false;
    bool NoValueListChoice = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TChartSeries;
    // One result per point index over all the parent's sources, along the longest source.
    void CalculateManySources(TChartSeries* Source);
    // The X at which a group from X1 to X2 places its result.
    double AlignedX(double X1, double X2) const;

    double FPeriod = 0;
    TFunctionPeriodStyle FPeriodStyle = psNumPoints;
    TFunctionPeriodAlign FPeriodAlign = paCenter;
    TChartSeries* FParentSeries = nullptr;
    bool FUpdating = false;
};

// The series' Title; else its component name; else "Series" and its 1-based place in its chart.
AnsiString SeriesTitleOrName(TCustomChartSeries* ASeries);
// Appends one entry per series of the list (titles or component names, the series as object),
// leaving out the library's internal series. The list is not cleared first.
void FillSeriesItems(TStrings* AItems, TCustomSeriesList* AList, bool UseTitles = true);
