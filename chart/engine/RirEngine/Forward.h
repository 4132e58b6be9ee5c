#pragma once

// Classes of the series-and-axes unit that the declarations name before they are declared.

class TChartAxis;
class TChartAxes;
class TChartAxisTitle;
class TChartSeries;
class TChartSeriesList;
class TChartValueList;
class TCustomAxisPanel;
class TCustomChartElement;
class TCustomChartSeries;
class TRirCustomTool;
class TRirFunction;
class TSeriesMarks;
class TSeriesPointer;
class TCallout;
class TMarksCallout;
class TCustomSeriesList;
class TDataSourcesList;
class TRirSeriesSource;
struct TSeriesMarkPosition;
class TCustomChartLegend;
class TChartDepthAxis;
class TChartCustomAxes;
class TChartTools;
class TRirCustomDesigner;
class TSeriesGroup;
class TSeriesGroups;
