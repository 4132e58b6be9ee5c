#pragma once

// Test fixtures of the series point store: a series that counts its repaints and records what it
// tells its dependants, and a test case that starts the library texts and palette it reads.

#include "chart/ChartUnits.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A series without drawing that counts repaint requests and records NotifyValue calls.
class TRecordingSeries : public TChartSeries {
    KELVANOR_CLASS(TRecordingSeries, TChartSeries)
public:
    explicit TRecordingSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
    void NotifyValue(TValueEvent e, int index) override
    {
        notified.push_back({e, index});
        TChartSeries::NotifyValue(e, index);
    }
    void CheckDataSource() override { ++dataSourceChecks; }
    void Repaint() override
    {
        ++repaints;
        TChartSeries::Repaint();
    }

    std::vector<std::pair<TValueEvent, int>> notified;
    int dataSourceChecks = 0;
    int repaints = 0;
};

// A series type with one extra value list, as bar and bubble series have.
class TExtraListSeries : public TChartSeries {
    KELVANOR_CLASS(TExtraListSeries, TChartSeries)
public:
    explicit TExtraListSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
        Radius = new TChartValueList(this, "Radius");
    }
    int AddBubble(double X, double Y, double R, const AnsiString& Label = AnsiString())
    {
        Radius->PendingValue = R;
        return AddXY(X, Y, Label);
    }
    TChartValueList* Radius;
};

class SeriesTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirProcs");
    void SetUp() override { InitializeUnits(Units); }
    void TearDown() override { FinalizeUnits(Units); }
};

inline std::vector<double> ListValues(const TChartValueList* list)
{
    std::vector<double> v;
    for (int i = 0; i < list->Count(); ++i)
        v.push_back(list->GetValue(i));
    return v;
}

inline std::vector<AnsiString> SeriesLabels(const TChartSeries& series)
{
    std::vector<AnsiString> v;
    for (int i = 0; i < series.Count(); ++i)
        v.push_back(series.GetXLabel(i));
    return v;
}
