#pragma once

// Value lists: the columns of doubles in which a series keeps its points, the point labels beside
// them, and the small types of the point store. Included through chart/engine/RirEngine.h only.

#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/system/GrowingBlock.h"

#include <vector>

class TChartSeries;
class TChartValueList;

// How many values a value list adds to its storage at a time.
constexpr int RirDefaultCapacity = 1000;

enum TChartListOrder { loNone, loAscending, loDescending };
extern const TEnumInfo ChartListOrderNames;

enum TValueEvent { veClear, veAdd, veDelete, veRefresh, veModify };

// Which changes of a source series its dependants follow point by point (bit values 1, 2, 4, 8).
enum TSeriesRecalcOption { rOnDelete, rOnModify, rOnInsert, rOnClear };
using TSeriesRecalcOptions = TSet<TSeriesRecalcOption>;
extern const TEnumInfo SeriesRecalcOptionNames;
constexpr TSeriesRecalcOptions AllSeriesRecalcOptions {rOnDelete, rOnModify, rOnInsert, rOnClear};

// Series events of the point store. OnBeforeAdd answering false refuses the point.
using TSeriesOnBeforeAdd = Event<bool(TChartSeries* Sender)>;
using TSeriesOnAfterAdd = Event<void(TChartSeries* Sender, int ValueIndex)>;
using TSeriesOnClear = Event<void(TChartSeries* Sender)>;
// A click on point ValueIndex of the series, raised by the chart.
using TSeriesClick
    = Event<void(TChartSeries* Sender, int ValueIndex, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// The bounds of a random walk of sample points.
struct TSeriesRandomBounds {
    double FirstX = 0;
    double StepX = 0;
    double FirstY = 0;
    double MinY = 0;
    double RangeY = 0;
};

// What the "Data" block of a series holds beside the mandatory values (bit values 1, 2, 4, 8).
enum TRirFormatFlag { tfNoMandatory, tfColor, tfLabel, tfMarkPosition };
using TRirFormatFlags = TSet<TRirFormatFlag>;

// Whether the not-mandatory values of a series are anything but 0, 1, 2, ... (false without
// points or when its X values carry no meaning).
bool HasNoMandatoryValues(TChartSeries* Series);
// Whether any point has a stored colour other than automatic and the series colour.
bool HasColors(TChartSeries* Series);
// Whether any point has a label.
bool HasLabels(TChartSeries* Series);
// The content flags of the series' "Data" block.
TRirFormatFlags SeriesGuessContents(TChartSeries* Series);

// Shows a warning (while reading old chart files) in a task-modal box with a stop icon and no
// caption; returns when the user closes it.
void ShowMessageUser(const AnsiString& Text);

// The value lists of one series in creation order: 0 = X, 1 = Y, then the lists a series type adds.
// The series owns the lists; this only keeps their order.
class TChartValueLists {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TChartValueList* Get(int Index) const; // raises EListError out of range
    TChartValueList* operator[](int Index) const { return Get(Index); }
    void Add(TChartValueList* List) { items_.push_back(List); }
    void Remove(TChartValueList* List);
    int IndexOf(const TChartValueList* List) const;
    // Puts List in place of entry Index (0..Count-1).
    void Put(int Index, TChartValueList* List);

private:
    std::vector<TChartValueList*> items_;
};

// One named column of doubles of a series, kept in an order, with cached statistics.
class TChartValueList : public TPersistent {
    KELVANOR_CLASS(TChartValueList, TPersistent)
public:
    TChartValueList(TChartSeries* AOwner, const AnsiString& AName);
    ~TChartValueList() override;

    void DefineProperties(TFiler* Filer) override;
    void Assign(TPersistent* Source) override;

    // Adds the value keeping Order; returns the index at which it now stands.
    virtual int AddChartValue(double Value);
    virtual void ClearValues();
    // Inserts at Index (0..Count) whatever the Order.
    virtual void InsertChartValue(int Index, double Value);
    virtual void Delete(int Index);
    // Adds PendingValue keeping Order; series set PendingValue of every list and then call this.
    int AddChartValue();
    // Removes Quantity values from Start on.
    void Delete(int Start, int Quantity);
    // Puts Quantity values behind the last one, whatever the Order.
    void AppendValues(const double* Values, int Quantity);
    // Makes room for Quantity more values that the caller is about to add, so that adding them
    // moves nothing. Count and Capacity stay as they are.
    void Reserve(int Quantity);

    // Indexes are not checked: callers keep them within 0..Count-1.
    double GetValue(int Index) const { return values_[Index]; }
    void SetValue(int Index, double Value);
    // SetValue without telling the owner series.
    void StoreValue(int Index, double Value)
    {
        values_[Index] = Value;
        StatsStale = true;
    }
    double operator[](int Index) const { return GetValue(Index); }
    double First() const { return GetValue(0); }
    double Last() const { return GetValue(Count_ - 1); }

    int GetCount() const;
    void SetCount(int Value);
    int Count() const { return GetCount(); }
    // Length of the storage, of which the first Count entries are in use.
    int Capacity() const { return capacity_; }

    // First index in First..Last holding exactly Value; -1 when none.
    int Locate(double Value) const;
    int Locate(double Value, int FirstIndex, int LastIndex) const;

    double GetMinValue();
    double GetMaxValue();
    double GetTotal();
    double GetTotalABS();
    double Range();
    void RecalcStats();
    // Extends the cached figures with the values from Start on that they do not hold yet (from
    // scratch for Start 0).
    void RecalcStats(int Start);

    void Exchange(int A, int B);
    void FillSequence();
    // Moves the first value to the end.
    void Scroll();
    // Sorts all points of the owner series by this list (nothing for loNone).
    void Sort();
    int CompareValueIndex(int A, int B) const;
    AnsiString ToString(int Index) const;

    bool GetDateTime() const { return FDateTime; }
    void SetDateTime(bool Value);
    // Declares that the list holds date-times by default (no repaint).
    void InitDateTime(bool Value);
    const AnsiString& GetName() const { return FName; }
    // A list always has a name: an empty one would not be stored, and the list would come back
    // from a stream under its built-in name. An empty value keeps the name.
    void SetName(const AnsiString& Value)
    {
        if (!Value.IsEmpty())
            FName = Value;
    }
    TChartListOrder GetOrder() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }
    const AnsiString& GetValueSource() const { return FValueSource; }
    void SetValueSource(const AnsiString& Value);
    TChartSeries* Owner() const { return FOwner; }

    double PendingValue = 0;
    bool StatsStale = true;

private:
    bool IsDateStored() const { return FDateTime != FDefaultDateTime; }
    // Makes the storage hold Needed values at least. Writing: the caller puts values into every
    // place from Count up to Needed at once.
    void Grow(int Needed, bool Writing = false);
    void ClampCount();

    bool FDateTime = false;
    double FMaxValue = 0;
    double FMinValue = 0;
    AnsiString FName;
    TChartListOrder FOrder = loNone;
    TChartSeries* FOwner = nullptr;
    double FTotal = 0;
    // How many values the figures were last worked out over.
    int FStatsCount = 0;
    double FTotalABS = 0;
    AnsiString FValueSource;
    bool FDefaultDateTime = false;
    int Count_ = 0;
    // The storage: Capacity values, those past Count zero unless a count set back left them.
    // values_ points into storage_, or is null while nothing is stored.
    int capacity_ = 0;
    double* values_ = nullptr;
    TGrowingBlock storage_;
};

// The labels of the points of a series by point index. The list may be shorter than the series:
// a missing or empty entry is a point without label, and a series whose points never had a label
// keeps the list empty.
class TLabelsList {
public:
    struct TLabelEntry {
        int Index;
        AnsiString Text;
    };
    // Quantity points from Index on, all with the same text.
    struct TLabelRun {
        int Index;
        int Quantity;
        AnsiString Text;
    };

    explicit TLabelsList(TChartSeries* AOwner)
        : FOwner(AOwner)
    {
    }

    int Count() const { return count_; }
    // Empty beyond the list.
    AnsiString GetLabel(int Index) const;
    // Grows the list up to Index for a text; an empty text only empties an existing entry.
    // Repaints the owner series. Raises EListError for a negative index.
    void SetLabel(int Index, const AnsiString& Text);
    // SetLabel for every entry in turn, in one pass over the list and with one repaint: a file load
    // labels a day of points at once. The entries come in ascending order of index (of two with the
    // same index the later one holds); raises EListError for a negative index or entries out of
    // order, the list then unchanged.
    void SetLabels(const TLabelEntry* Entries, int Quantity);
    // The same for runs of points: each run starts at or behind the end of the one before and
    // holds one point at least; raises EListError otherwise, the list then unchanged.
    void SetLabels(const TLabelRun* Runs, int Quantity);
    // Inserts at Index (growing the list up to it); an empty text is inserted only into a list
    // that has entries. Raises EListError for a negative index.
    void InsertLabel(int Index, const AnsiString& Text);
    // Raises EListError outside 0..Count-1.
    void DeleteLabel(int Index);
    // Removes the entries Start..Start+Quantity-1 that the list holds.
    void DeleteLabels(int Start, int Quantity);
    // Exchanges two entries, growing the list first so that both exist.
    void Exchange(int A, int B);
    // First label equal to Text (ASCII case ignored unless CaseSensitive); -1 when none.
    int IndexOfLabel(const AnsiString& Text, bool CaseSensitive = true) const;
    void Assign(const TLabelsList& Other);
    void Clear()
    {
        runs_.clear();
        count_ = 0;
    }
    TChartSeries* Owner() const { return FOwner; }

private:
    // The first run that ends behind Index (the one holding Index, or the first one after it).
    std::vector<TLabelRun>::iterator RunFrom(int Index);
    std::vector<TLabelRun>::const_iterator RunFrom(int Index) const;
    // Puts Text on the points From..To-1 (an empty text takes their labels away).
    void PutRange(int From, int To, const AnsiString& Text);
    void Put(int Index, const AnsiString& Text) { PutRange(Index, Index + 1, Text); }
    // Takes the points From..To-1 out, the runs behind them moving to their place.
    void Remove(int From, int To);
    // Puts the runs, checked already, in their places (their empty texts taking labels away).
    void PutRuns(const TLabelRun* Runs, int Quantity);

    TChartSeries* FOwner;
    // A list of Count() texts, most of them empty or equal to their neighbour's (a day of points may
    // carry a label every hour, or the same error label on every point through a night): kept as
    // runs of equal texts that are not empty, in ascending order of index, none touching another of
    // the same text.
    int count_ = 0;
    std::vector<TLabelRun> runs_;
};
