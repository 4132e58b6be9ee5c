#pragma once

// The units a chart benchmark needs, started once per program, on the offscreen platform unless the
// environment names another.

#include "chart/ChartUnits.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

inline void StartChartUnits()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeUnits(ChartUnitSlice("Threads", "RirTools"));
}

// Redraws of a benchmark's chart (a type with Draw() and the bitmap it draws into) with its series
// switched off by switchOff: what the chart itself costs beside its series.
template <class Chart, class SwitchOff> void RedrawChartOnly(benchmark::State& state, SwitchOff switchOff)
{
    Chart data;
    switchOff(data);
    data.Draw();
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
}
