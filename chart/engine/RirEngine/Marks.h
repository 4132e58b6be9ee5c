#pragma once

// Series marks with their positions and per-point styles, the grid pen of an axis, custom axis
// items, series groups and the marks' symbol; the unit's start-up. Included through
// chart/engine/RirEngine.h only.

#include "chart/engine/RirProcs.h"

#include <memory>
#include <vector>

class TCustomSeriesList;

// ---------------------------------------------------------------------------------------------------
// The grid pen of an axis.

// A dotted gray pen with the depth of the grid plane and whether lines sit between the labels.
class TAxisGridPen : public TDottedGrayPen {
    KELVANOR_CLASS(TAxisGridPen, TDottedGrayPen)
public:
    explicit TAxisGridPen(TNotifyEvent changeHandler = nullptr);

    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    // Depth of the grid plane in percent of the chart depth.
    double ZPosition() const { return FZ; }
    void SetZ(double Value);

    // The value ZPosition is streamed against; the owning axis sets both (100 for top and right).
    double DefaultZ = 0;
    bool IsZStored() const { return FZ != DefaultZ; }

    void Assign(TPersistent* Source) override;

private:
    bool FCentered = false;
    double FZ = 0;
};

// ---------------------------------------------------------------------------------------------------
// Custom axis items.

class TAxisItems;

// A framed text at a fixed value of an axis.
class TAxisItem : public TRirCustomShape {
    KELVANOR_CLASS(TAxisItem, TRirCustomShape)
public:
    explicit TAxisItem(TCustomRirPanel* AOwner = nullptr);

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    TAxisItems* Owner() const { return FOwner; }

private:
    friend class TAxisItems;
    AnsiString FText;
    double FValue = 0;
    TAxisItems* FOwner = nullptr;
};

// The custom labels of an axis, owned by the axis, plus the common format of all its labels.
class TAxisItems {
public:
    explicit TAxisItems(TChartAxis* AAxis);
    ~TAxisItems();
    TAxisItems(const TAxisItems&) = delete;
    TAxisItems& operator=(const TAxisItems&) = delete;

    TChartAxis* Axis() const { return FAxis; }
    // Transparent by default; its Visible and Font serve as the axis' Labels and LabelsFont.
    TRirShape* Format() const { return FFormat; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError out of range.
    TAxisItem* Get(int Index) const;
    TAxisItem* operator[](int Index) const { return Get(Index); }
    TAxisItem* Add(double Value);
    TAxisItem* Add(double Value, const AnsiString& Text);
    // Frees every item and repaints the axis' chart.
    void Clear();
    // Format settings, then a copy of each item's value and text (other item settings stay default).
    void CopyFrom(TAxisItems* Source);

    // Invalidates the chart of the axis.
    void Repaint();

private:
    TChartAxis* FAxis;
    TRirShape* FFormat = nullptr;
    std::vector<TAxisItem*> FItems;
};

// ---------------------------------------------------------------------------------------------------
// Series groups.

enum TSeriesGroupActive { gaYes, gaNo, gaSome };
extern const TEnumInfo SeriesGroupActiveNames;

// Named series switched on and off together.
class TSeriesGroup : public TCollectionItem {
    KELVANOR_CLASS(TSeriesGroup, TCollectionItem)
public:
    explicit TSeriesGroup(TCollection* Collection);
    ~TSeriesGroup() override;

    void Assign(TPersistent* Source) override;

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { FName = Value; }
    TCustomSeriesList* Series() const { return FSeries; }
    // The group's list becomes a copy of the entries of Value.
    void SetSeries(TCustomSeriesList* Value);
    bool IsSeriesStored() const;

    void Add(TChartSeries* ASeries);
    // gaYes for no series or all active, gaNo for none active, gaSome otherwise.
    TSeriesGroupActive GetActive() const;
    // Nothing for gaSome or when it is already so.
    void SetActive(TSeriesGroupActive Value);
    void Show() { SetActive(gaYes); }
    void Hide() { SetActive(gaNo); }

private:
    AnsiString FName;
    TCustomSeriesList* FSeries = nullptr;
};

class TSeriesGroups : public TOwnedCollection {
    KELVANOR_CLASS(TSeriesGroups, TOwnedCollection)
public:
    explicit TSeriesGroups(TPersistent* AOwner);

    TSeriesGroup* Get(int Index) const;
    // Assigns Group's settings to the group at Index.
    void Put(int Index, TSeriesGroup* Group);
    // The index of the first group holding the series, -1 when none.
    int Contains(TChartSeries* ASeries) const;
};

// ---------------------------------------------------------------------------------------------------
// Series marks.

// Where one mark stands, in pixels.
struct TSeriesMarkPosition {
    TPoint ArrowStart;
    // A user-placed position keeps the arrow start the series computes.
    bool KeepArrowStart = false;
    TPoint ArrowTip;
    // Placed by the user: replaces the automatic place.
    bool UserPlaced = false;
    int BoxHeight = 0;
    TPoint BoxTopLeft;
    int BoxWidth = 0;

    // From BoxTopLeft, BoxWidth wide and BoxHeight high.
    TRect Bounds() const;
    void Assign(const TSeriesMarkPosition& Source) { *this = Source; }
};

// The stored mark positions by point index; entries may be empty.
class TSeriesMarksPositions {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // The entry, or null when empty, negative or beyond the end.
    TSeriesMarkPosition* Get(int Index) const;
    TSeriesMarkPosition* operator[](int Index) const { return Get(Index); }
    // Copies Position into the entry (created when empty) and marks it user-placed.
    void Put(int Index, const TSeriesMarkPosition& Position);
    // Clears UserPlaced of an existing entry.
    void Automatic(int Index);
    void Clear() { FItems.clear(); }
    bool ExistCustom() const;

private:
    friend class TSeriesMarks;
    // Pads with empty entries up to Index and creates the entry when empty.
    TSeriesMarkPosition* Ensure(int Index);
    std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
};

// The look of one point's mark.
class TMarksItem : public TRirCustomShape {
    KELVANOR_CLASS(TMarksItem, TRirCustomShape)
public:
    explicit TMarksItem(TCustomRirPanel* AOwner = nullptr);
    void InitShadow(TRirShadow* AShadow) override;
};

// The per-point looks of a series' marks by point index; entries may be empty.
class TMarksItems {
public:
    explicit TMarksItems(TSeriesMarks* AMarks)
        : FMarks(AMarks)
    {
    }
    ~TMarksItems();
    TMarksItems(const TMarksItems&) = delete;
    TMarksItems& operator=(const TMarksItems&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Pads the list and creates the entry when empty. Raises EListError for a negative index.
    TMarksItem* Get(int Index);
    TMarksItem* operator[](int Index) { return Get(Index); }
    // The entry as it is: null when empty or beyond the end.
    TMarksItem* Item(int Index) const;
    // Frees every item and repaints the marks.
    void Clear();

    TSeriesMarks* Marks() const { return FMarks; }
    // Set once a stream supplied at least one item; never cleared.
    bool ItemsLoaded = false;

private:
    TSeriesMarks* FMarks;
    std::vector<TMarksItem*> FItems;
};

// The gradient of marks: right to left, silver to white.
class TSeriesMarksGradient : public TRirGradient {
    KELVANOR_CLASS(TSeriesMarksGradient, TRirGradient)
public:
    explicit TSeriesMarksGradient(TNotifyEvent changeHandler = nullptr);
};

// The small legend symbol inside a mark.
class TSeriesMarksSymbol : public TRirCustomShape {
    KELVANOR_CLASS(TSeriesMarksSymbol, TRirCustomShape)
public:
    explicit TSeriesMarksSymbol(TCustomRirPanel* AOwner = nullptr);
    void InitShadow(TRirShadow* AShadow) override;
    // Visible and not Transparent.
    bool ShouldDraw() const { return FVisible && !FTransparent; }
};

enum TSeriesMarksStyle {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue,
    smsXY
};
extern const TEnumInfo SeriesMarksStyleNames;

// The framed texts ("marks") beside the points of a series, with their stored positions, per-point
// looks, callout line and symbol. The series decides which points get a mark and where; the marks
// draw it.
class TSeriesMarks : public TRirCustomShape {
    KELVANOR_CLASS(TSeriesMarks, TRirCustomShape)
public:
    explicit TSeriesMarks(TChartSeries* AOwner = nullptr);
    ~TSeriesMarks() override;

    void Assign(TPersistent* Source) override;
    // Adds the "Items" block of per-point looks.
    void DefineProperties(TFiler* Filer) override;
    // The box's panel, then the callout's and the symbol's.
    void SetParent(TCustomRirPanel* Value) override;
    void InitShadow(TRirShadow* AShadow) override;
    const TClassInfo* GetGradientClass() const override;

    TChartSeries* ParentSeries() const { return FParentSeries; }
    TSeriesMarksPositions& Positions() { return FPositions; }
    TMarksItems& Items() { return FItems; }
    // The depth at which the series draws its marks; set by the series.
    int MarksZ = 0;
    // Whether the owning series shows its marks from the start (bars and pies do): hidden marks
    // of such a series must be written, or they come back shown when the file is read.
    bool DefaultVisible = false;
    bool IsVisibleStored() const { return Visible() || Visible() != DefaultVisible; }

    int Angle() const { return FAngle; }
    void SetAngle(int Value);
    bool Clip() const { return FClip; }
    void SetClip(bool Value);
    int DrawEvery() const { return FDrawEvery; }
    // Values below 1 are stored as 1: the value divides point indexes.
    void SetDrawEvery(int Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value);
    TColor BackColor() const { return FColor; }
    void SetBackColor(TColor Value) { SetColor(Value); }

    // The callout as it is (null until first read) and its creating getter.
    TMarksCallout* Callout() const { return FCallout; }
    TMarksCallout* GetCallout();
    // Null frees the callout; anything else is copied into it.
    void SetCallout(TMarksCallout* Value);
    bool IsCalloutStored() const { return FCallout != nullptr; }
    int GetArrowLength();
    void SetArrowLength(int Value);
    TWhitePen* GetArrowPen();
    void SetArrowPen(TChartPen* Value);

    // The symbol as it is (null until first read) and its creating getter.
    TSeriesMarksSymbol* Symbol() const { return FSymbol; }
    TSeriesMarksSymbol* GetSymbol();
    void SetSymbol(TSeriesMarksSymbol* Value);
    bool IsSymbolStored() const { return FSymbol != nullptr; }

    // The look of a point's mark, created when empty.
    TMarksItem* GetItem(int Index) { return FItems.Get(Index); }
    // The marks themselves beyond the item list, else the point's item (created when empty).
    TRirCustomShape* MarkItem(int ValueIndex);

    // Moves a position up by the callout's length and distance, when there is a callout.
    void ApplyArrowLength(TSeriesMarkPosition* APosition);
    // Every stored position becomes automatic again.
    void ResetPositions();
    // Empties the positions, and the items unless a stream supplied them.
    void Clear();
    // The index of the point whose mark box holds the pixel, -1 for none.
    int Clicked(int X, int Y);
    // Reconciles the automatic position with the stored one (see the .cpp).
    void UsePosition(int Index, TSeriesMarkPosition*& APosition);
    // Draws the mark of point Index at the position.
    void InternalDraw(int Index, TColor AColor, const AnsiString& St, TSeriesMarkPosition* APosition);
    // Writes the lines of St centred in R.
    void DrawText(const TRect& R, const AnsiString& St);
    // Moves P by the shift the 3-D projection gives Point at depth MarksZ.
    void ConvertTo2D(const TPoint& Point, TPoint& P);
    // Moves the position vertically off the marks of points First .. ValueIndex - 1.
    void AntiOverlap(int First, int ValueIndex, TSeriesMarkPosition* APosition);
    // The width of the widest line of the point's mark text.
    int TextWidth(int ValueIndex);

    // The "Items" block: 32-bit count, then one property list per item.
    void WriteItems(TStream* Stream);
    // Raises ChartException on a block whose count or lists do not fit its bytes.
    void ReadItems(TStream* Stream);

private:
    TCanvas3D* SeriesCanvas() const;
    // The rectangle a stored mark covers on screen: box, frame and shadow.
    TRect CoveredRect(int ValueIndex, const TSeriesMarkPosition& P);
    // Moves the box of a clipped mark inside the chart rectangle, the point it tells of staying.
    void KeepInsideChart(TSeriesMarkPosition& P) const;

    TChartSeries* FParentSeries;
    TSeriesMarksPositions FPositions;
    TMarksItems FItems;
    int FAngle = 0;
    TMarksCallout* FCallout = nullptr;
    bool FClip = false;
    int FDrawEvery = 1;
    bool FMultiLine = false;
    TSeriesMarksStyle FStyle = smsLabel;
    TSeriesMarksSymbol* FSymbol = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Unit start-up of the series-and-axes unit (guarded: repeated calls count).

void InitializeRirEngine();
void FinalizeRirEngine();

// Draws the editor icon of the element's class at (X, Y).
void RirDrawBitmapEditor(TCanvas* ACanvas, TCustomChartElement* Element, int X, int Y);
