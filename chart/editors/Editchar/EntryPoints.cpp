#include "chart/editors/Editchar.h"

#include "chart/editors/RirEdit.h"

void EditChart(TForm* AOwner, TCustomChart* AChart)
{
    EditChartPage(AOwner, AChart, cetMain);
}

void EditChartPage(TForm*, TCustomChart*, int)
{
}

void EditChartLegend(TForm* AOwner, TCustomChart* AChart)
{
    EditChartPage(AOwner, AChart, cetLegend);
}

void EditChartTitle(TForm*, TChartTitle*)
{
}

void EditChartWall(TForm*, TChartWall*)
{
}

void EditChartAxis(TForm*, TChartAxis*)
{
}

void EditChartTool(TForm*, TRirCustomTool*)
{
}

void EditSeries(TForm*, TChartSeries*)
{
}

void EditSeriesMarks(TForm*, TChartSeries*, bool)
{
}

void EditSeriesDataSource(TForm*, TChartSeries*)
{
}

void EditDSSChart(TComponent*, TCustomChart*)
{
}

void EditChartPart(TForm* AOwner, TCustomChart* AChart, TChartClickedPart& Part)
{
    switch (Part.PartStyle) {
    case cpLegend: EditChartLegend(AOwner, AChart); break;
    case cpAxis: EditChartAxis(AOwner, Part.PartAxis); break;
    case cpSeries: EditSeries(AOwner, Part.PartSeries); break;
    case cpSeriesMarks: EditSeriesMarks(AOwner, Part.PartSeries, false); break;
    case cpTitle: EditChartTitle(AOwner, AChart->Title()); break;
    case cpFoot: EditChartTitle(AOwner, AChart->Foot()); break;
    case cpSubTitle: EditChartTitle(AOwner, AChart->SubTitle()); break;
    case cpSubFoot: EditChartTitle(AOwner, AChart->SubFoot()); break;
    default: EditChart(AOwner, AChart); break;
    }
}
