// The legend scroll bar: counts and position from the legend's last layout or the chart's pages,
// and the legend's size hook.

#include "chart/series/RirLegendScrollBar.h"

#include <algorithm>

namespace {
TCustomChartLegend* LegendOf(TCustomAxisPanel* Chart)
{
    // A chart that is being destroyed is no TCustomChart any more once its legend is gone.
    auto* chart = dynamic_cast<TCustomChart*>(Chart);
    return chart ? chart->Legend() : nullptr;
}
} // namespace

KELVANOR_CLASS_IMPL(TLegendScrollBar)

TLegendScrollBar::TLegendScrollBar(TComponent* AOwner)
    : TRirScrollBar(AOwner)
{
}

TLegendScrollBar::~TLegendScrollBar()
{
    SetParentChart(nullptr);
}

TCustomChartLegend* TLegendScrollBar::Legend() const
{
    return LegendOf(ParentChart());
}

bool TLegendScrollBar::Paged() const
{
    // A chart showing a limited number of points per page is scrolled by pages instead of legend
    // items.
    return ParentChart() && ParentChart()->MaxPointsPerPage() > 0;
}

void TLegendScrollBar::ReleaseHook(TCustomAxisPanel* Chart)
{
    TCustomChartLegend* legend = LegendOf(Chart);
    // The hook's method data is compared with this tool, so a hook set by another tool is left
    // alone.
    if (legend && legend->CalcSizeHook && legend->CalcSizeHook.Method().Data == static_cast<void*>(this))
        legend->CalcSizeHook = nullptr;
}

void TLegendScrollBar::SetParentChart(TCustomAxisPanel* Value)
{
    // The hook is released from the old chart before leaving it, then installed on the new chart's
    // legend, replacing any hook there.
    if (ParentChart())
        ReleaseHook(ParentChart());
    TRirScrollBar::SetParentChart(Value);
    if (TCustomChartLegend* legend = LegendOf(Value))
        legend->CalcSizeHook = TLegendCalcSize(this, &TLegendScrollBar::LegendCalcSize);
}

void TLegendScrollBar::LegendCalcSize(TCustomChartLegend*, int& ASize)
{
    // ShouldDraw also stores the legend box in FPlacement, so sizing the legend refreshes the
    // bar's placement. The extra 1 adds a pixel beyond the bar's size.
    if (Active() && ShouldDraw(FPlacement))
        ASize += Size() + 1;
}

int TLegendScrollBar::ItemsPerStep() const
{
    TCustomChartLegend* legend = Legend();
    return legend ? std::max(1, legend->ItemsPerStep) : 1;
}

int TLegendScrollBar::TotalCount()
{
    if (Paged())
        return ParentChart()->NumPages();
    TCustomChartLegend* legend = Legend();
    if (!legend)
        return 0;
    const int step = ItemsPerStep();
    // Rounds up to whole steps. For example, 7 shown, 3 before them and step 2 give (7+3+1)/2 = 5.
    return (legend->ShownItemCount + legend->FirstShownValue + step - 1) / step;
}

int TLegendScrollBar::CurrentCount()
{
    if (Paged())
        return 1;
    TCustomChartLegend* legend = Legend();
    if (!legend)
        return 0;
    const int step = ItemsPerStep();
    // Items 4 to 9 with step 2 give (9-4+2)/2 = 3 rows. A last value below the first counts as 0.
    return std::max(0, legend->LastShownValue - legend->FirstShownValue + step) / step;
}

int TLegendScrollBar::DeltaMain()
{
    return Paged() ? 1 : TRirScrollBar::DeltaMain();
}

int TLegendScrollBar::GetPosition()
{
    if (Paged())
        return ParentChart()->Page() - 1;
    TCustomChartLegend* legend = Legend();
    return legend ? legend->FirstShownValue / ItemsPerStep() : 0;
}

void TLegendScrollBar::SetPosition(int Value)
{
    if (Paged())
        ParentChart()->SetPage(Value + 1);
    else if (TCustomChartLegend* legend = Legend())
        legend->SetFirstValue(Value * ItemsPerStep());
}

bool TLegendScrollBar::ShouldDraw(TRect& R)
{
    TCustomChartLegend* legend = Legend();
    if (!legend || !legend->Visible() || legend->LastShownValue < 0)
        return false;
    // Needed while there is somewhere to scroll to: items (or pages) before the first on view, or
    // after the last one.
    if (DrawStyle == dsWhenNeeded) {
        const int position = GetPosition();
        // Not needed at the first position when the items on view reach the end. For example,
        // position 0, 5 on view and 5 in total returns false.
        if (position <= 0 && CurrentCount() >= TotalCount() - position)
            return false;
    }
    // A vertical legend gets a vertical bar along its right edge; any other legend gets a
    // horizontal bar under it.
    SetHorizontal(!legend->GetVertical());
    R = legend->GetRectLegend();
    return true;
}
