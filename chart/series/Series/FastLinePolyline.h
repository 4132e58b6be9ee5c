#pragma once

// Inside the series unit only: the reduced polyline of a fast line (FastLinePolyline.cpp).

#include "chart/engine/RirEngine.h"

#include <vector>

namespace fastline {

// Where a fast line's points come from: its value lists and the axes that turn them into pixels.
struct TLineData {
    const TChartValueList* X = nullptr;
    const TChartValueList* Y = nullptr;
    const TChartAxis* HorizAxis = nullptr;
    const TChartAxis* VertAxis = nullptr;
};

// Whether the axes convert values to pixels linearly (each conversion is monotonic), which the reduced
// polyline relies on.
bool LinearAxes(const TLineData& Data);

// Appends to Out the pixels of the line from point First through point Last as the painter draws
// them when each point is drawn on its own (points on the pixel drawn last, or with DrawAllPoints off
// in its column, left out), but with each pixel column's run of points reduced to a handful that set
// the same pixels. Columns with points off the Surface, or undefined values, keep all their points.
// False, with Out unchanged, when the X values are not kept in ascending order.
bool AppendReducedLine(
    const TLineData& Data, int First, int Last, bool DrawAllPoints, TSize Surface, std::vector<TPoint>& Out);

} // namespace fastline
