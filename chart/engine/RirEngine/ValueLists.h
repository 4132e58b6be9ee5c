#pragma once

// Value lists: the columns of doubles in which a series keeps its points. Included through
// chart/engine/RirEngine.h only.

#include "platform/rtl/Classes.h"

#include <vector>

class TChartSeries;
class TChartValueList;

// How many values a value list adds to its storage at a time.
constexpr int RirDefaultCapacity = 1000;

enum TChartListOrder { loNone, loAscending, loDescending };
extern const TEnumInfo ChartListOrderNames;

enum TValueEvent { veClear, veAdd, veDelete, veRefresh, veModify };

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

    // Indexes are not checked: callers keep them within 0..Count-1.
    double GetValue(int Index) const { return values_[static_cast<std::size_t>(Index)]; }
    void SetValue(int Index, double Value);
    double operator[](int Index) const { return GetValue(Index); }
    double First() const { return GetValue(0); }
    double Last() const { return GetValue(Count_ - 1); }

    int GetCount() const;
    void SetCount(int Value);
    int Count() const { return GetCount(); }
    // Length of the storage, of which the first Count entries are in use.
    int Capacity() const { return static_cast<int>(values_.size()); }

    // First index in First..Last holding exactly Value; -1 when none.
    int Locate(double Value) const;
    int Locate(double Value, int FirstIndex, int LastIndex) const;

    double GetMinValue();
    double GetMaxValue();
    double GetTotal();
    double GetTotalABS();
    double Range();
    void RecalcStats();
    // Extends the cached figures with the values from Start on (from scratch for Start 0).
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
    void SetName(const AnsiString& Value) { FName = Value; }
    TChartListOrder GetOrder() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }
    const AnsiString& GetValueSource() const { return FValueSource; }
    void SetValueSource(const AnsiString& Value);
    TChartSeries* Owner() const { return FOwner; }

    double PendingValue = 0;
    bool StatsStale = true;

private:
    bool IsDateStored() const { return FDateTime != FDefaultDateTime; }
    void Grow(int Needed);
    void ClampCount();

    bool FDateTime = false;
    double FMaxValue = 0;
    double FMinValue = 0;
    AnsiString FName;
    TChartListOrder FOrder = loNone;
    TChartSeries* FOwner = nullptr;
    double FTotal = 0;
    double FTotalABS = 0;
    AnsiString FValueSource;
    bool FDefaultDateTime = false;
    int Count_ = 0;
    std::vector<double> values_;
};

