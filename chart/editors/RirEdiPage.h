#pragma once

// The paging page of the chart editor: points per page, scaling of the last page, legend of the
// current page, with a page navigator and a "Page n of m" read-out. The number field writes only
// while the page is showing.

#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPenDlg.h"
#include "platform/forms/StdCtrls.h"

class TCustomChart;
class TChartPageNavigator;
class TRirCustomTool;

class TFormRirPage : public TForm {
    KELVANOR_CLASS(TFormRirPage, TForm)
public:
    explicit TFormRirPage(TComponent* Owner);
    TFormRirPage(TComponent* Owner, TCustomChart* AChart);
    ~TFormRirPage() override;

    TLabel* Label1 = nullptr;
    TEdit* SEPointsPerPage = nullptr;
    TUpDown* UDPointsPerPage = nullptr;
    TCheckBox* CBScaleLast = nullptr;
    TCheckBox* CBPageLegend = nullptr;
    // Created by the page and bound to the chart.
    TChartPageNavigator* ChartPageNavigator1 = nullptr;
    TLabel* LabelPages = nullptr;
    TCheckBox* CBPageNum = nullptr;

    // The navigator's chart; null once it is gone.
    TCustomChart* Chart() const { return FChart; }

    void FormShow(TObject* Sender);
    void SEPointsPerPageChange(TObject* Sender);
    void CBScaleLastClick(TObject* Sender);
    void CBPageLegendClick(TObject* Sender);
    void CBPageNumClick(TObject* Sender);
    void ChartPageNavigator1ButtonClicked(TRirNavigateBtn Index);

    // The first tool of the chart of the registered page-number class; with Create and none found,
    // a new one named "ChartTool<n>" added to the chart's tools.
    TRirCustomTool* PageNumTool(bool Create);

    // The chart is being freed: the page lets go of it.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Setup();
    void RefreshLabel();
    bool CanWrite() const { return FChart && !FFilling && Showing(); }
    TCustomChart* FChart = nullptr;
    // While FormShow fills the controls.
    bool FFilling = false;
};

void InitializeRirEdiPage();
void FinalizeRirEdiPage();
