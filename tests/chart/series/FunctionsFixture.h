#pragma once

// Test fixtures of the series functions: a chart on a form with the chart units and the function
// registrations started, series of the base class filled from tables, and the points of a series.

#include "chart/ChartUnits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirConst.h"
#include "chart/series/RirFunci.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// One point of a series, compared exactly: the expected values are exact in binary.
struct FunctionPoint {
    double X;
    double Y;
    friend bool operator==(const FunctionPoint&, const FunctionPoint&) = default;
    friend std::ostream& operator<<(std::ostream& os, const FunctionPoint& p)
    {
        return os << "(" << p.X << ", " << p.Y << ")";
    }
};
using FunctionPoints = std::vector<FunctionPoint>;

inline FunctionPoints PointsOf(TChartSeries* Series)
{
    FunctionPoints points;
    for (int i = 0; i < Series->Count(); ++i)
        points.push_back({Series->XValues()->GetValue(i), Series->YValues()->GetValue(i)});
    return points;
}

class FunctionsTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirFunci");
    void SetUp() override
    {
        InitializeUnits(Units);
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
    }
    void TearDown() override
    {
        form.reset();
        FinalizeUnits(Units);
    }

    // A series of the form in the chart through (Xs[i], Ys[i]); a horizontal one has X mandatory.
    TChartSeries* NewSeries(
        const std::vector<double>& Xs = {}, const std::vector<double>& Ys = {}, bool Horizontal = false)
    {
        auto* series = new TChartSeries(form.get());
        if (Horizontal)
            series->SetHorizontal();
        chart->AddSeries(series);
        for (std::size_t i = 0; i < Xs.size(); ++i)
            series->AddXY(Xs[i], Ys[i]);
        return series;
    }
    // A source with Ys at X 0, 1, 2 ...
    TChartSeries* NewSource(const std::vector<double>& Ys)
    {
        std::vector<double> xs;
        for (std::size_t i = 0; i < Ys.size(); ++i)
            xs.push_back(static_cast<double>(i));
        return NewSeries(xs, Ys);
    }
    // A function of the form that fills a new series of the chart from the sources, in order.
    template <class F>
    F* NewFunctionSeries(const std::vector<TChartSeries*>& Sources, TChartSeries** Parent = nullptr)
    {
        TChartSeries* parent = NewSeries();
        auto* function = new F(form.get());
        parent->SetFunction(function);
        for (TChartSeries* source : Sources)
            parent->DataSources()->Add(source);
        if (Parent)
            *Parent = parent;
        return function;
    }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
};
