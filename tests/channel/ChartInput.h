#pragma once

#include "chart/engine/Chart.h"

// The chart's mouse input as the toolkit delivers it: press, move, release and wheel, called on a
// chart as (chart->*TChartInput::Down)(...).
struct TChartInput : TChart {
    using TChart::DoMouseWheel;
    using TChart::MouseDown;
    using TChart::MouseMove;
    using TChart::MouseUp;
    static constexpr auto Down = &TChartInput::MouseDown;
    static constexpr auto Move = &TChartInput::MouseMove;
    static constexpr auto Up = &TChartInput::MouseUp;
    static constexpr auto Wheel = &TChartInput::DoMouseWheel;
};
