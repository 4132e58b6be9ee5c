#pragma once

// Setting both limits of an axis so that any new range replaces any old one. Included by the
// display files of channel/classSubWindow/ only.

#include "chart/engine/Chart.h"

// Maximum first, then minimum; when the axis refuses one of them (a maximum below its present
// minimum or the reverse), minimum first, then maximum. The values are asked for in each order, so
// a limit that cannot be read is read again in the second order; what fails there leaves the caller.
template <class GetMinimum, class GetMaximum>
void SetAxisRangeFrom(TChartAxis* axis, GetMinimum minimum, GetMaximum maximum)
{
    try {
        axis->SetMaximum(maximum());
        axis->SetMinimum(minimum());
    } catch (const Exception&) {
        axis->SetMinimum(minimum());
        axis->SetMaximum(maximum());
    }
}

inline void SetAxisRange(TChartAxis* axis, double minimum, double maximum)
{
    SetAxisRangeFrom(
        axis, [=] { return minimum; }, [=] { return maximum; });
}
