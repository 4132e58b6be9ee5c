#pragma once

// What the chart targets share: the toolkit and the chart units started once (offscreen), series
// types built as the program's own series types are (points drawn as squares; horizontal bars with
// an extra value list; slices whose X values carry no meaning), each publishing what a series
// type publishes, and the byte helpers of the blocks a series streams.

#include "chart/engine/Chart.h"
#include "fuzz/support/FuzzTarget.h"

#include <memory>
#include <string>

void StartChartUnits();

// Points drawn as small squares in their colour.
class TFuzzPointSeries : public TChartSeries {
    KELVANOR_CLASS(TFuzzPointSeries, TChartSeries)
public:
    explicit TFuzzPointSeries(TComponent* AOwner = nullptr);
    void DrawValue(int ValueIndex) override;
};

// Horizontal bars: X is the mandatory list, and every point carries a bar height of its own.
class TFuzzBarSeries : public TFuzzPointSeries {
    KELVANOR_CLASS(TFuzzBarSeries, TFuzzPointSeries)
public:
    explicit TFuzzBarSeries(TComponent* AOwner = nullptr);
    TChartValueList* BarHeights() const { return FBarHeights; }
    void SetBarHeights(TChartValueList* Value) { SetChartValueList(FBarHeights, Value); }
    void DrawValue(int ValueIndex) override;

private:
    TChartValueList* FBarHeights;
};

// Slices: X values carry no meaning and are never stored; no axes.
class TFuzzSliceSeries : public TFuzzPointSeries {
    KELVANOR_CLASS(TFuzzSliceSeries, TFuzzPointSeries)
public:
    explicit TFuzzSliceSeries(TComponent* AOwner = nullptr);
    bool UseAxis() override { return false; }
};

enum class TFuzzSeriesKind { Point, Bar, Slice };
constexpr int FuzzSeriesKinds = 3;
std::unique_ptr<TChartSeries> NewFuzzSeries(TFuzzSeriesKind Kind, TComponent* Owner = nullptr);

// The bytes written so far into a memory stream.
std::string StreamBytes(TMemoryStream& Stream);
// A memory stream holding the bytes, positioned at its start.
std::unique_ptr<TMemoryStream> BytesStream(const std::string& Bytes);

// A failure that no reader of outside bytes may raise: anything that is not one of the system's
// own errors (a standard library error escaping, for one).
[[noreturn]] void FailUnexpected(const std::exception& e, const char* while_);
