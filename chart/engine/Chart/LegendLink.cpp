// What the chart asks of its legend and of the named palettes. Every operation also answers for a
// chart whose legend is gone (while it is destroyed).

#include "chart/engine/Chart.h"

void TCustomChart::CreateLegend()
{
    FLegend = new TChartLegend(this);
}

void TCustomChart::FreeLegend()
{
    delete FLegend;
    FLegend = nullptr;
}

void TCustomChart::SetLegend(TChartLegend* Value)
{
    // Copies only when the chart still has a legend and Value is a different legend, so null and
    // the chart's own legend are ignored.
    if (FLegend && Value && Value != FLegend)
        FLegend->Assign(Value);
}

void TCustomChart::AssignLegend(TCustomChart* Source)
{
    if (FLegend && Source && Source->FLegend)
        FLegend->Assign(Source->FLegend);
}

TCustomChartLegend* TCustomChart::CustomLegend() const
{
    return FLegend;
}

bool TCustomChart::LegendShouldDraw(bool CustomPositioned)
{
    // The legend draws only in the pass whose custom-position flag matches its own, so the
    // custom-positioned pass and the laid-out pass each draw only their kind of legend.
    return FLegend && FLegend->CustomPosition() == CustomPositioned && FLegend->ShouldDraw();
}

bool TCustomChart::LegendIsVertical()
{
    return FLegend && FLegend->GetVertical();
}

void TCustomChart::DrawLegendNow()
{
    if (FLegend)
        FLegend->DrawLegend();
}

int TCustomChart::LegendClicked(bool CustomPositioned, int X, int Y)
{
    // -1 means no item was hit; it is also the answer for a hidden legend or one that belongs to
    // the other positioning pass.
    if (!FLegend || !FLegend->Visible() || FLegend->CustomPosition() != CustomPositioned)
        return -1;
    return FLegend->Clicked(X, Y);
}

bool TCustomChart::LegendMouseDown(int X, int Y, int Index)
{
    return FLegend && FLegend->DoMouseDown(X, Y, Index);
}

AnsiString TCustomChart::LegendItemText(TCustomChartLegend* ALegend, int Index, TLegendStyle& Style)
{
    // ALegend is dereferenced without a check, unlike in LegendValueText, so callers pass a live
    // legend; Style is an out parameter.
    Style = ALegend->ResolvedStyle;
    return ALegend->FormattedLegend(Index);
}

AnsiString TCustomChart::LegendValueText(TCustomChartLegend* ALegend, TChartSeries* ASeries, int ValueIndex)
{
    return ALegend ? ALegend->FormattedValue(ASeries, ValueIndex) : AnsiString();
}

void TCustomChart::ApplyNamedPalette(int Index)
{
    TColorPalettes::ApplyPalette(this, Index);
}
