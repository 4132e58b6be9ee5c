#pragma once

// The ways into the chart editor for a whole chart or one part of it. Each opens the editor
// dialog modally on the part and frees it when it closes.

#include "chart/engine/Chart.h"
#include "platform/forms/Forms.h"

class TChartEditForm;

// A new editor dialog for the chart (owned by the application), with its remembered placement and
// its help set up; the caller shows and frees it.
TChartEditForm* CreateChartEditForm(TCustomChart* AChart);

void EditChart(TForm* AOwner, TCustomChart* AChart);
// Page: a TChartEditorTab value.
void EditChartPage(TForm* AOwner, TCustomChart* AChart, int PageIndex);
void EditChartLegend(TForm* AOwner, TCustomChart* AChart);
void EditChartTitle(TForm* AOwner, TChartTitle* ATitle);
void EditChartWall(TForm* AOwner, TChartWall* AWall);
void EditChartAxis(TForm* AOwner, TChartAxis* Axis);
void EditChartTool(TForm* AOwner, TRirCustomTool* ATool);
void EditSeries(TForm* AOwner, TChartSeries* ASeries);
void EditSeriesMarks(TForm* AOwner, TChartSeries* ASeries, bool SymbolsPage = false);
void EditSeriesDataSource(TForm* AOwner, TChartSeries* ASeries);
void EditDSSChart(TComponent* AOwner, TCustomChart* AChart);
// The editor of the part the user clicked: legend, axis, series, marks or a title; anything else
// opens the whole chart.
void EditChartPart(TForm* AOwner, TCustomChart* AChart, TChartClickedPart& Part);
