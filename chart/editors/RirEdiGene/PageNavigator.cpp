/*
 * Drives page navigation and printing for a chart in the print preview. The navigator's panel is
 * the chart, GetChart reads it back, and only axis panels are accepted. Pages run from 1 to
 * NumPages: EnableButtons enables First and Prior above page 1 and Next and Last below the last
 * page. BtnClick moves the chart's page and refreshes the buttons, and DoRirEvent refreshes them
 * on page-change and data-changed events. Print sends the single page or the dialog's range to the
 * chart, and ChartPreview opens the preview with this navigator class.
 */
#include "chart/editors/RirEdiGene.h"

#include "chart/editors/RirPreview.h"
#include "platform/forms/Dialogs.h"

KELVANOR_CLASS_IMPL(TChartPageNavigator)

TChartPageNavigator::TChartPageNavigator(TComponent* AOwner)
    : TCustomRirNavigator(AOwner)
{
}

TCustomChart* TChartPageNavigator::GetChart() const
{
    // Null when no panel is set or the panel is not a chart.
    return dynamic_cast<TCustomChart*>(Panel());
}

void TChartPageNavigator::SetChart(TCustomChart* Value)
{
    SetPanel(Value);
}

// Any other kind of panel clears the navigator's panel instead of being kept.
void TChartPageNavigator::SetPanel(TCustomRirPanel* Value)
{
    // Only a chart with axes has pages.
    TCustomRirNavigator::SetPanel(dynamic_cast<TCustomAxisPanel*>(Value) ? Value : nullptr);
}

int TChartPageNavigator::PageCount()
{
    TCustomChart* chart = GetChart();
    // Without a chart there is one page.
    return chart ? chart->NumPages() : 1;
}

void TChartPageNavigator::EnableButtons()
{
    // The base sets the buttons first; with a chart, the page buttons are then set from its page.
    // For example, page 2 of 3 enables all four, and page 3 of 3 enables only First and Prior.
    TCustomRirNavigator::EnableButtons();
    TCustomChart* chart = GetChart();
    if (!chart)
        return;
    const int page = chart->Page();
    const int pages = chart->NumPages();
    Buttons[nbFirst]->SetEnabled(page > 1);
    Buttons[nbPrior]->SetEnabled(page > 1);
    Buttons[nbNext]->SetEnabled(pages > page);
    Buttons[nbLast]->SetEnabled(pages > page);
}

void TChartPageNavigator::BtnClick(TRirNavigateBtn Index)
{
    if (TCustomChart* chart = GetChart()) {
        const int page = chart->Page();
        const int pages = chart->NumPages();
        switch (Index) {
        case nbFirst:
            // Each move is checked against the bounds, so a click at the first or last page
            // changes nothing.
            if (page > 1)
                chart->SetPage(1);
            break;
        case nbPrior:
            if (page > 1)
                chart->SetPage(page - 1);
            break;
        case nbNext:
            if (pages > page)
                chart->SetPage(page + 1);
            break;
        case nbLast:
            if (pages > page)
                chart->SetPage(pages);
            break;
        default: break;
        }
        EnableButtons();
    }
    // The base handler runs for every button, with or without a chart.
    TCustomRirNavigator::BtnClick(Index);
}

void TChartPageNavigator::DoRirEvent(TRirEvent* Event)
{
    TCustomRirNavigator::DoRirEvent(Event);
    if (dynamic_cast<TChartChangePage*>(Event))
        EnableButtons();
    else if (auto* e = dynamic_cast<TRirSeriesEvent*>(Event); e && e->Event == seDataChanged)
        EnableButtons();
}

namespace {
// The pages the user chooses in the print dialog; false when cancelled. The platform's print
// dialog offers no page range yet: confirming it prints every page.
bool AskPageRange(TComponent* AOwner, int Pages, int& FromPage, int& ToPage)
{
    TPrintDialog dialog(AOwner);
    if (!dialog.Execute())
        return false;
    FromPage = 1;
    ToPage = Pages;
    return true;
}
} // namespace

void TChartPageNavigator::Print()
{
    TCustomChart* chart = GetChart();
    if (!chart)
        return;
    const int pages = chart->NumPages();
    // A single page prints at once, without the dialog.
    if (pages <= 1) {
        chart->PrintPages(1, 1);
        return;
    }
    int fromPage = 1;
    int toPage = pages;
    // Cancelling the dialog prints nothing.
    if (AskPageRange(this, pages, fromPage, toPage))
        chart->PrintPages(fromPage, toPage);
}

void ChartPreview(TComponent* AOwner, TCustomRirPanel* APanel)
{
    RirPreview(AOwner, APanel, TChartPageNavigator::StaticClass());
}

void InitializeRirEdiGene()
{
    RegisterClassesOf<TFormRirGeneral, TChartPageNavigator>();
}

void FinalizeRirEdiGene()
{
    // Unregisters in the reverse of the registration order.
    UnRegisterClass(TChartPageNavigator::StaticClass());
    UnRegisterClass(TFormRirGeneral::StaticClass());
}
