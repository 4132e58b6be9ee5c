/*
 * Edits a chart's paging: FormShow fills the controls under FFilling, and each handler writes one
 * setting back to the chart. Only the points-per-page handler goes through CanWrite, which also
 * needs the page to be showing; the other handlers check just the chart and FFilling. The "Page n
 * of m" label is refreshed after every navigator click and every points-per-page change. The
 * page-number box finds, or creates on first use, a tool of the registered class in the chart's
 * tools.
 */
#include "chart/editors/RirEdiPage.h"

#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirConst.h"

KELVANOR_PUBLISHED(TFormRirPage)
{
    p.Method("FormShow", &TFormRirPage::FormShow);
    p.Method("SEPointsPerPageChange", &TFormRirPage::SEPointsPerPageChange);
    p.Method("CBScaleLastClick", &TFormRirPage::CBScaleLastClick);
    p.Method("CBPageLegendClick", &TFormRirPage::CBPageLegendClick);
    p.Method("CBPageNumClick", &TFormRirPage::CBPageNumClick);
}

TFormRirPage::TFormRirPage(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Setup();
}

TFormRirPage::TFormRirPage(TComponent* Owner, TCustomChart* AChart)
    : TFormRirPage(Owner)
{
    // The page's own chart link is set before the navigator is given the same chart.
    RelinkFreeNotified<TCustomChart>(this, FChart, AChart);
    ChartPageNavigator1->SetChart(AChart);
}

TFormRirPage::~TFormRirPage()
{
    RelinkFreeNotified<TCustomChart>(this, FChart, nullptr);
}

void TFormRirPage::Setup()
{
    Label1 = FindChild<TLabel>(this, "Label1");
    SEPointsPerPage = FindChild<TEdit>(this, "SEPointsPerPage");
    UDPointsPerPage = FindChild<TUpDown>(this, "UDPointsPerPage");
    CBScaleLast = FindChild<TCheckBox>(this, "CBScaleLast");
    CBPageLegend = FindChild<TCheckBox>(this, "CBPageLegend");
    LabelPages = FindChild<TLabel>(this, "LabelPages");
    CBPageNum = FindChild<TCheckBox>(this, "CBPageNum");
    // Made in code rather than by the resource, owned by the page, at fixed bounds; its clicks
    // refresh the label.
    ChartPageNavigator1 = new TChartPageNavigator(this);
    ChartPageNavigator1->SetName("ChartPageNavigator1");
    ChartPageNavigator1->SetParent(this);
    ChartPageNavigator1->SetBounds(8, 120, 200, 25);
    ChartPageNavigator1->OnButtonClicked
        = TNotifyButtonClickedEvent(this, &TFormRirPage::ChartPageNavigator1ButtonClicked);
}

void TFormRirPage::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FChart)
        FChart = nullptr;
}

void TFormRirPage::FormShow(TObject*)
{
    if (!FChart)
        return;
    // Keeps the handlers from writing while the controls are filled.
    FFilling = true;
    UDPointsPerPage->SetPosition(FChart->MaxPointsPerPage());
    CBScaleLast->SetChecked(FChart->ScaleLastPage());
    CBPageLegend->SetChecked(FChart->Legend()->CurrentPage());
    RefreshLabel();
    // The box is offered only where a page-number tool class has been registered.
    CBPageNum->SetVisible(RirPageNumToolClass != nullptr);
    if (RirPageNumToolClass) {
        TRirCustomTool* tool = PageNumTool(false);
        // Ticked only when a tool exists and is active.
        CBPageNum->SetChecked(tool && tool->Active());
    }
    FFilling = false;
}

void TFormRirPage::RefreshLabel()
{
    if (FChart)
        LabelPages->SetCaption(Format(RirMsg_PageOfPages, FChart->Page(), FChart->NumPages()));
}

void TFormRirPage::ChartPageNavigator1ButtonClicked(TRirNavigateBtn)
{
    RefreshLabel();
}

void TFormRirPage::SEPointsPerPageChange(TObject*)
{
    if (!CanWrite())
        return;
    // An empty field sets 0 points per page; any other text writes the up-down's position, so
    // clearing the field gives SetMaxPointsPerPage(0).
    FChart->SetMaxPointsPerPage(SEPointsPerPage->GetText().IsEmpty() ? 0 : UDPointsPerPage->Position());
    // The navigator follows the chart's page events; the label is ours to refresh.
    RefreshLabel();
}

void TFormRirPage::CBScaleLastClick(TObject*)
{
    if (FChart && !FFilling)
        FChart->SetScaleLastPage(CBScaleLast->Checked());
}

void TFormRirPage::CBPageLegendClick(TObject*)
{
    if (FChart && !FFilling)
        FChart->Legend()->SetCurrentPage(CBPageLegend->Checked());
}

TRirCustomTool* TFormRirPage::PageNumTool(bool Create)
{
    if (!FChart || !RirPageNumToolClass)
        return nullptr;
    TChartTools* tools = FChart->Tools();
    // The first tool of exactly that class is returned; subclasses do not match.
    for (int i = 0; i < tools->Count(); ++i)
        if (tools->Get(i)->ClassType() == RirPageNumToolClass)
            return tools->Get(i);
    if (!Create)
        return nullptr;
    // The new tool belongs to the chart's owner when it has one, else to the chart, and its name
    // is made unique within that owner.
    TComponent* owner = FChart->Owner() ? FChart->Owner() : FChart;
    auto* tool = dynamic_cast<TRirCustomTool*>(RirPageNumToolClass->Create(owner));
    // A class whose instance is not a TRirCustomTool yields null and nothing is added to the
    // tools.
    if (!tool)
        return nullptr;
    tool->SetName(RirGetUniqueName(owner, "ChartTool"));
    tools->Add(tool);
    return tool;
}

void TFormRirPage::CBPageNumClick(TObject*)
{
    if (!FChart || FFilling)
        return;
    // Clicking always asks for a tool to be created, so even unticking with no tool adds an
    // inactive one.
    if (TRirCustomTool* tool = PageNumTool(true))
        tool->SetActive(CBPageNum->Checked());
}

void InitializeRirEdiPage()
{
    // Registers the page class so it can be found by its class name.
    RegisterClassesOf<TFormRirPage>();
}

void FinalizeRirEdiPage()
{
    // Removes the registration made by InitializeRirEdiPage.
    UnRegisterClass(TFormRirPage::StaticClass());
}
