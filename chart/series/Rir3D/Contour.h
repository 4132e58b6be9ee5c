#pragma once

// The contour series: a grid series drawn as lines of equal value, one set of lines per level, and
// the tracing that finds those lines cell by cell and joins them into polylines. Included through
// chart/series/Rir3D.h only.

#include "chart/series/Rir3D/Grid3D.h"

#include <cstdint>
#include <limits>
#include <vector>

class TSmoothPoints;
class TContourSeries;

// ---------------------------------------------------------------------------------------------------
// Traced lines

// A point of a traced line in data units: an X value and a Z value.
struct TLevelPoint {
    double X = 0;
    double Z = 0;
    friend bool operator==(const TLevelPoint&, const TLevelPoint&) = default;
};

// One polyline of a level, at least two points.
struct TLevelSegment {
    std::vector<TLevelPoint> Points;
};
using TLevelSegments = std::vector<TLevelSegment>;

// Joins the segments found for one level into polylines. A segment extends the earliest-created
// polyline that has an end within 0.001 (the sum of both distances) of one of its points; the end
// that grew then merges the earliest-created other polyline with an end within 0.001 on both axes.
// Line ends are found through a hash of small cells instead of a search through every line.
class TContourLevelLines {
public:
    void AddSegment(const TLevelPoint& A, const TLevelPoint& B);
    // The polylines in order of creation; the builder is empty afterwards.
    TLevelSegments Take();

    // How close two points count as one.
    static constexpr double Tolerance = 0.001;

private:
    // The points of all lines live in one pool, each linked to its neighbours in its line: a line
    // grows, loses an end, turns round and joins another without moving any point.
    struct Node {
        TLevelPoint P;
        int Next[2] = {-1, -1};
    };
    // A line runs from node First to node Last; copies of its end points and their hash keys are
    // kept with it, so that a search reads the line alone.
    struct Line {
        TLevelPoint FirstP;
        TLevelPoint LastP;
        std::uint32_t FirstKey = 0;
        std::uint32_t LastKey = 0;
        int First = -1;
        int Last = -1;
        // Its points.
        int Count = 0;
        bool Alive = true;
    };
    // The current end of a line in a slot of an open-addressing table: End is 2 * line + 1 for
    // its last point, 2 * line for its first; -1 marks an empty slot.
    struct EndEntry {
        std::uint32_t Key = 0;
        int End = -1;
    };
    // The cells of the hash around a point, and the point's own cell's key.
    struct Around {
        std::int64_t X0, X1, Z0, Z1;
        std::uint32_t Key;
    };
    static std::int64_t CellOf(double Value);
    static std::uint32_t Key(std::int64_t CX, std::int64_t CZ);
    static Around AroundOf(const TLevelPoint& P);
    static Around FarAroundOf(const TLevelPoint& P);
    int NewNode(const TLevelPoint& P);
    void Link(int A, int B);
    void Unlink(int A, int B);
    // Enters the current end of a line; Leave takes it out before the end changes.
    void Enter(int LineIndex, bool Last);
    void Leave(int LineIndex, bool Last);
    void Insert(const EndEntry& E);
    void Grow();
    // Calls Visit with every current end (2 * line + last) entered in the cells within 0.001 of
    // the point.
    template <class Visit> void ForEachEndNear(const Around& Cells, Visit&& V) const;
    // Merges into line S, whose end (Last: its last point) just grew and is not entered yet, the
    // first other line whose end among Near (the ends in the cells around the new end) meets it,
    // and enters both ends of S. False, with nothing entered, when no line meets it.
    bool JoinAfterGrowth(int S, bool Last, const std::vector<int>& Near);

    std::vector<Node> FNodes;
    std::vector<Line> FLines;
    std::vector<EndEntry> FEnds;
    // The ends found around the two points of the segment being added.
    std::vector<int> FNearA;
    std::vector<int> FNearB;
    std::size_t FEndCount = 0;
    // Slot = key >> FShift: the key's top bits address it.
    int FShift = 32;
};

// Traces the lines of each level value (in the order given) through the grid of Series: every
// cell whose four corners have points, split into four triangles around its centre. Returns one
// set of lines per level. Sets the series' grid directions to +1.
std::vector<TLevelSegments> TraceContourLines(TCustom3DGridSeries* Series, const std::vector<double>& Levels);

// ---------------------------------------------------------------------------------------------------
// Levels

// One level of a contour series: its value, its colour and optionally a pen of its own, and the
// lines traced for it at the last drawing.
class TContourLevel : public TCollectionItem {
    KELVANOR_CLASS(TContourLevel, TCollectionItem)
public:
    // Joins the collection; a level added by hand makes the series' levels custom.
    explicit TContourLevel(TCollection* Collection);
    ~TContourLevel() override;

    // Colour, value and own pen of another level.
    void Assign(TPersistent* Source) override;

    // clDefault: the chart's colour for the level's index.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    double UpToValue() const { return FUpToValue; }
    void SetUpTo(double Value);
    // The own pen, created on first use in the level's colour.
    TChartPen* Pen();
    // Null frees the own pen.
    void SetPen(TChartPen* Value);
    bool DefaultPen() const { return FPen == nullptr; }
    bool IsPenStored() const { return FPen != nullptr; }
    // The own pen, or the series' pen without one.
    TChartPen* InternalPen() const;
    TContourSeries* ParentSeries() const { return FParentSeries; }

    // Unless the series itself is working on its levels, the levels become custom.
    void CheckAuto();

    // ---- traced lines

    void ClearSegments() { FSegments.clear(); }
    int SegmentCount() const { return static_cast<int>(FSegments.size()); }
    const TLevelSegments& Segments() const { return FSegments; }
    void SetSegments(TLevelSegments Value) { FSegments = std::move(Value); }
    // Line Index in screen points: x on the series' horizontal axis, y on its Z axis.
    void GetSegmentPoints(int Index, TPointArray& Points) const;
    // Whether the screen point lies on line Segment; PointIndex: the first point of the piece hit.
    bool ClickedSegment(int X, int Y, int& PointIndex, int Segment) const;
    bool Clicked(int X, int Y, int& SegmentIndex, int& PointIndex) const;

    // Stores directly, without making the levels custom (the series' automatic levels).
    void InternalSetValue(double Value) { FUpToValue = Value; }
    void InternalSetColor(TColor Value) { FColor = Value; }

private:
    TColor FColor = clDefault;
    TChartPen* FPen = nullptr;
    double FUpToValue = 0;
    TContourSeries* FParentSeries = nullptr;
    TLevelSegments FSegments;
};

class TContourLevels : public TOwnedCollection {
    KELVANOR_CLASS(TContourLevels, TOwnedCollection)
public:
    explicit TContourLevels(TPersistent* AOwner);

    TContourLevel* Get(int Index) const { return static_cast<TContourLevel*>(Items(Index)); }
    TContourLevel* operator[](int Index) const { return Get(Index); }
    // Assigns Value into the level at Index.
    void Put(int Index, TContourLevel* Value) { SetItem(Index, Value); }
    TContourLevel* AddLevel() { return static_cast<TContourLevel*>(Add()); }
    // The first level with a line under the screen point, -1 when none.
    int Clicked(int X, int Y, int& SegmentIndex, int& PointIndex) const;
};

// ---------------------------------------------------------------------------------------------------
// Series

using TOnBeforeDrawLevelEvent = Event<void(TContourSeries* Sender, int LevelIndex)>;
using TOnGetLevelEvent = Event<void(TContourSeries* Sender, int LevelIndex, double& Value, TColor& Color)>;

// Draws a grid series as lines of equal value, flat (X across, Z up) in a 2-D chart, or at one
// height (or each level at its own height) in a 3-D chart.
class TContourSeries : public TCustom3DGridSeries {
    KELVANOR_CLASS(TContourSeries, TCustom3DGridSeries)
public:
    explicit TContourSeries(TComponent* AOwner);
    ~TContourSeries() override;

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TContourSeriesEditor"; }
    // The grid's preparation, then the automatic levels when there are none.
    void DoBeforeDrawChart() override;
    void DrawAllValues() override;
    // In a 2-D chart the vertical axis carries Z.
    double MaxYValue() override;
    double MinYValue() override;
    // The index of the first level with a line under the point (not a point index); -1 for none.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;

    // ---- legend: one item per level, the highest first

    int CountLegendItems() override;
    AnsiString LegendString(int LegendIndex, TLegendTextStyle LegendTextStyle) override;
    TColor LegendItemColor(int LegendIndex) override;

    // ---- gallery

    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;

    // ---- levels

    // NumLevels levels evenly from the lowest value, one step apart.
    void CreateAutoLevels();
    void ClearAutoLevels();
    // The depth axis in a 3-D chart, else the vertical axis.
    TChartAxis* GetZAxis() const;
    bool LevelsInWork() const { return FLevelsInWork; }

    // ---- settings

    bool AutomaticLevels() const { return FAutomaticLevels; }
    void SetAutomaticLevels(bool Value);
    // Stored number while the levels are automatic, else the number of levels.
    int NumLevels() const;
    void SetNumLevels(int Value);
    TContourLevels* Levels() const { return FLevels; }
    void SetLevels(TContourLevels* Value) { FLevels->Assign(Value); }
    bool IsLevelsStored() const { return !FAutomaticLevels; }
    TSmoothPoints* Smoothing() const { return FSmoothing; }
    void SetSmoothing(TSmoothPoints* Value);
    double YPosition() const { return FYPosition; }
    void SetYPosition(double Value) { SetDoubleProperty(FYPosition, Value); }
    bool YPositionLevel() const { return FYPositionLevel; }
    void SetYPositionLevel(bool Value) { SetBooleanProperty(FYPositionLevel, Value); }

    TOnBeforeDrawLevelEvent OnBeforeDrawLevel;
    TOnGetLevelEvent OnGetLevel;

private:
    friend class TContourLevel;
    bool FAutomaticLevels = true;
    TContourLevels* FLevels = nullptr;
    int FNumLevels = 10;
    TSmoothPoints* FSmoothing = nullptr;
    double FYPosition = 0;
    bool FYPositionLevel = false;
    bool FLevelsInWork = false;
};
