/*
 * Holds the English wording of the chart's extended user-interface texts: one global string per
 * text, a table pairing each text's name with its variable, and the calls that fill and empty
 * them. Every string is empty until RirSetExtendedConstants assigns it, which happens on the first
 * InitializeRirProCo call or whenever RirSetEnglish runs. InitializeRirProCo and FinalizeRirProCo
 * are counted, so nested start-ups share one fill and only the last balanced shut-down clears the
 * texts. FinalizeRirProCo reaches the strings only through the table, so a text left out of the
 * table keeps its wording after shut-down.
 */
#include "chart/engine/RirProCo.h"

namespace RirProCo {
// These two texts sit in the RirProCo namespace, so the table and RirSetExtendedConstants name
// them as RirProCo::RirMsg_Edit and RirProCo::RirMsg_PeriodRange. Their table keys are written
// without the namespace, as "RirMsg_Edit" and "RirMsg_PeriodRange", so the key alone does not show
// which variable is meant.
AnsiString RirMsg_Edit;
AnsiString RirMsg_PeriodRange;
} // namespace RirProCo

// Each text below is default-constructed empty at static initialisation and gets its wording only
// from RirSetExtendedConstants. Reading one before InitializeRirProCo or RirSetEnglish has run
// gives an empty string, and so does reading it after the last FinalizeRirProCo.
AnsiString RirMsg_GalleryPolar;
AnsiString RirMsg_GalleryCandle;
AnsiString RirMsg_GalleryVolume;
AnsiString RirMsg_GallerySurface;
AnsiString RirMsg_GalleryContour;
AnsiString RirMsg_GalleryBezier;
AnsiString RirMsg_GalleryPoint3D;
AnsiString RirMsg_GalleryRadar;
AnsiString RirMsg_GalleryDonut;
AnsiString RirMsg_GalleryCursor;
AnsiString RirMsg_GalleryBar3D;
AnsiString RirMsg_GalleryBigCandle;
AnsiString RirMsg_GalleryLinePoint;
AnsiString RirMsg_GalleryHistogram;
AnsiString RirMsg_GalleryWaterFall;
AnsiString RirMsg_GalleryWindRose;
AnsiString RirMsg_GalleryClock;
AnsiString RirMsg_GalleryColorGrid;
AnsiString RirMsg_GalleryBoxPlot;
AnsiString RirMsg_GalleryHorizBoxPlot;
AnsiString RirMsg_GalleryBarJoin;
AnsiString RirMsg_GallerySmith;
AnsiString RirMsg_GalleryPyramid;
AnsiString RirMsg_GalleryMap;
// From here to RirMsg_ExpAverageWeight, including RirProCo::RirMsg_PeriodRange, the texts are
// error messages. The limits written inside them are literal words, so they do not follow any
// change to the values they describe.
AnsiString RirMsg_PolyDegreeRange;
AnsiString RirMsg_AnswerVectorIndex;
AnsiString RirMsg_FittingError;
AnsiString RirMsg_ExpAverageWeight;
AnsiString RirMsg_GalleryErrorBar;
AnsiString RirMsg_GalleryError;
AnsiString RirMsg_GalleryHighLow;
AnsiString RirMsg_FunctionMomentum;
AnsiString RirMsg_FunctionMomentumDiv;
AnsiString RirMsg_FunctionExpAverage;
AnsiString RirMsg_FunctionMovingAverage;
AnsiString RirMsg_FunctionExpMovAve;
AnsiString RirMsg_FunctionRSI;
AnsiString RirMsg_FunctionCurveFitting;
AnsiString RirMsg_FunctionTrend;
AnsiString RirMsg_FunctionExpTrend;
AnsiString RirMsg_FunctionLogTrend;
AnsiString RirMsg_FunctionCumulative;
AnsiString RirMsg_FunctionStdDeviation;
AnsiString RirMsg_FunctionBollinger;
AnsiString RirMsg_FunctionRMS;
AnsiString RirMsg_FunctionMACD;
AnsiString RirMsg_FunctionStochastic;
AnsiString RirMsg_FunctionADX;
AnsiString RirMsg_FunctionCount;
AnsiString RirMsg_LoadChart;
AnsiString RirMsg_SaveChart;
AnsiString RirMsg_RirFiles;
AnsiString RirMsg_GallerySamples;
AnsiString RirMsg_GalleryStats;
AnsiString RirMsg_CannotFindEditor;
// RirMsg_ValuesDate through RirMsg_ValuesStdError are short labels for named value lists (date,
// open, high, low, close, offset, standard error) rather than sentences.
AnsiString RirMsg_ValuesDate;
AnsiString RirMsg_ValuesOpen;
AnsiString RirMsg_ValuesHigh;
AnsiString RirMsg_ValuesLow;
AnsiString RirMsg_ValuesClose;
AnsiString RirMsg_ValuesOffset;
AnsiString RirMsg_ValuesStdError;
AnsiString RirMsg_Grid3D;
AnsiString RirMsg_LowBezierPoints;
// The RirCommanMsg texts form a group of their own. Several are format patterns whose %d, %s and
// %% markers must match, in number and type, the arguments passed when they are formatted.
AnsiString RirCommanMsg_Normal;
AnsiString RirCommanMsg_Edit;
AnsiString RirCommanMsg_Print;
AnsiString RirCommanMsg_Copy;
AnsiString RirCommanMsg_Save;
AnsiString RirCommanMsg_3D;
AnsiString RirCommanMsg_Rotating;
AnsiString RirCommanMsg_Rotate;
AnsiString RirCommanMsg_Moving;
AnsiString RirCommanMsg_Move;
AnsiString RirCommanMsg_Zooming;
AnsiString RirCommanMsg_Zoom;
AnsiString RirCommanMsg_Depthing;
AnsiString RirCommanMsg_Depth;
AnsiString RirCommanMsg_Chart;
AnsiString RirCommanMsg_Panel;
AnsiString RirCommanMsg_RotateLabel;
AnsiString RirCommanMsg_MoveLabel;
AnsiString RirCommanMsg_ZoomLabel;
AnsiString RirCommanMsg_DepthLabel;
AnsiString RirCommanMsg_NormalLabel;
AnsiString RirCommanMsg_NormalPieLabel;
AnsiString RirCommanMsg_PieExploding;
// Three error texts for a triangulated surface: too few points, all points on one line, and points
// too alike to build triangles from.
AnsiString RirMsg_TriSurfaceLess;
AnsiString RirMsg_TriSurfaceAllColinear;
AnsiString RirMsg_TriSurfaceSimilar;
AnsiString RirMsg_GalleryTriSurface;
AnsiString RirMsg_AllSeries;
AnsiString RirMsg_GalleryFinancial;
// Tool names follow, one text per tool, from the cursor tool down to the annotation tool.
AnsiString RirMsg_CursorTool;
AnsiString RirMsg_DragMarksTool;
AnsiString RirMsg_AxisArrowTool;
AnsiString RirMsg_DrawLineTool;
AnsiString RirMsg_NearestTool;
AnsiString RirMsg_ColorBandTool;
AnsiString RirMsg_ColorLineTool;
AnsiString RirMsg_RotateTool;
AnsiString RirMsg_ImageTool;
AnsiString RirMsg_MarksTipTool;
AnsiString RirMsg_AnnotationTool;
AnsiString RirMsg_CantDeleteAncestor;
AnsiString RirMsg_Load;
// The action texts come as a caption, with an & before its accelerator character, and a longer
// hint for the same action.
AnsiString RirMsg_CategoryChartActions;
AnsiString RirMsg_CategorySeriesActions;
AnsiString RirMsg_Action3D;
AnsiString RirMsg_Action3DHint;
AnsiString RirMsg_ActionSeriesActive;
AnsiString RirMsg_ActionSeriesActiveHint;
AnsiString RirMsg_ActionEditHint;
AnsiString RirMsg_ActionEdit;
AnsiString RirMsg_ActionCopyHint;
AnsiString RirMsg_ActionCopy;
AnsiString RirMsg_ActionPrintHint;
AnsiString RirMsg_ActionPrint;
AnsiString RirMsg_ActionAxesHint;
AnsiString RirMsg_ActionAxes;
AnsiString RirMsg_ActionGridsHint;
AnsiString RirMsg_ActionGrids;
AnsiString RirMsg_ActionLegendHint;
AnsiString RirMsg_ActionLegend;
AnsiString RirMsg_ActionSeriesEditHint;
AnsiString RirMsg_ActionSeriesMarksHint;
AnsiString RirMsg_ActionSeriesMarks;
AnsiString RirMsg_ActionSaveHint;
AnsiString RirMsg_ActionSave;
AnsiString RirMsg_CandleBar;
AnsiString RirMsg_CandleNoOpen;
AnsiString RirMsg_CandleNoClose;
AnsiString RirMsg_NoHigh;
AnsiString RirMsg_NoLow;
AnsiString RirMsg_ColorRange;
AnsiString RirMsg_WireFrame;
AnsiString RirMsg_DotFrame;
AnsiString RirMsg_Positions;
AnsiString RirMsg_NoGrid;
AnsiString RirMsg_NoPoint;
AnsiString RirMsg_NoLine;
AnsiString RirMsg_Labels;
AnsiString RirMsg_NoCircle;
AnsiString RirMsg_Lines;
AnsiString RirMsg_Border;
AnsiString RirMsg_SmithResistance;
AnsiString RirMsg_SmithReactance;
AnsiString RirMsg_Column;
AnsiString RirMsg_Separator;
// The funnel texts keep their edge spaces, as in "Segment " and " within quota". Those spaces are
// part of the wording and separate it from whatever it is joined to.
AnsiString RirMsg_FunnelSegment;
AnsiString RirMsg_FunnelSeries;
AnsiString RirMsg_FunnelPercent;
AnsiString RirMsg_FunnelExceed;
AnsiString RirMsg_FunnelWithin;
AnsiString RirMsg_FunnelBelow;
AnsiString RirMsg_CalendarSeries;
AnsiString RirMsg_DeltaPointSeries;
AnsiString RirMsg_ImagePointSeries;
AnsiString RirMsg_ImageBarSeries;
AnsiString RirMsg_SeriesTextFieldZero;
AnsiString RirMsg_Origin;
AnsiString RirMsg_Transparency;
AnsiString RirMsg_Box;
AnsiString RirMsg_ExtrOut;
AnsiString RirMsg_MildOut;
AnsiString RirMsg_PageNumber;
AnsiString RirMsg_TextFile;
AnsiString RirMsg_DragPoint;
AnsiString RirMsg_OpportunityValues;
AnsiString RirMsg_QuoteValues;
AnsiString RirMsg_FunctionSmooth;
AnsiString RirMsg_FunctionCross;
AnsiString RirMsg_GridTranspose;
AnsiString RirMsg_FunctionCompress;
AnsiString RirMsg_ExtraLegendTool;
AnsiString RirMsg_FunctionCLV;
AnsiString RirMsg_FunctionOBV;
AnsiString RirMsg_FunctionCCI;
AnsiString RirMsg_FunctionPVO;
AnsiString RirMsg_SeriesAnimTool;
AnsiString RirMsg_GalleryPointFigure;
AnsiString RirMsg_Up;
AnsiString RirMsg_Down;
AnsiString RirMsg_GanttTool;
AnsiString RirMsg_XMLFile;
AnsiString RirMsg_GridBandTool;
AnsiString RirMsg_FunctionPerf;
AnsiString RirMsg_GalleryGauge;
AnsiString RirMsg_GalleryGauges;
AnsiString RirMsg_ValuesVectorEndZ;
AnsiString RirMsg_GalleryVector3D;
AnsiString RirMsg_Gallery3D;
AnsiString RirMsg_GalleryTower;
AnsiString RirMsg_SingleColor;
AnsiString RirMsg_Cover;
AnsiString RirMsg_Cone;
AnsiString RirMsg_PieTool;
AnsiString RirMsg_Stop;
AnsiString RirMsg_Execute;
AnsiString RirMsg_Themes;
AnsiString RirMsg_LightTool;
AnsiString RirMsg_Current;
AnsiString RirMsg_FunctionCorrelation;
AnsiString RirMsg_FunctionVariance;
AnsiString RirMsg_GalleryBubble3D;
AnsiString RirMsg_GalleryHorizHistogram;
AnsiString RirMsg_FunctionPerimeter;
AnsiString RirMsg_SurfaceNearestTool;
AnsiString RirMsg_AxisScrollTool;
AnsiString RirMsg_RectangleTool;
AnsiString RirMsg_GalleryPolarBar;
AnsiString RirMsg_AsWapBitmap;
AnsiString RirMsg_WapBMPFilter;
AnsiString RirMsg_ClipSeries;
AnsiString RirMsg_SeriesBandTool;
AnsiString RirMsg_ThemeFacts;
AnsiString RirMsg_FunctionDownSampling;

// Pairs each text's name, spelt as in the source, with the address of its variable. The bound
// RirProCoTextCount comes from the header and must equal the number of entries. FinalizeRirProCo
// writes through the Text pointer of every element, and a text that is declared above but not
// listed here is not emptied at shut-down.
const TRirTextVariable RirProCoTexts[RirProCoTextCount] = {
    {"RirMsg_GalleryPolar", &RirMsg_GalleryPolar},
    {"RirMsg_GalleryCandle", &RirMsg_GalleryCandle},
    {"RirMsg_GalleryVolume", &RirMsg_GalleryVolume},
    {"RirMsg_GallerySurface", &RirMsg_GallerySurface},
    {"RirMsg_GalleryContour", &RirMsg_GalleryContour},
    {"RirMsg_GalleryBezier", &RirMsg_GalleryBezier},
    {"RirMsg_GalleryPoint3D", &RirMsg_GalleryPoint3D},
    {"RirMsg_GalleryRadar", &RirMsg_GalleryRadar},
    {"RirMsg_GalleryDonut", &RirMsg_GalleryDonut},
    {"RirMsg_GalleryCursor", &RirMsg_GalleryCursor},
    {"RirMsg_GalleryBar3D", &RirMsg_GalleryBar3D},
    {"RirMsg_GalleryBigCandle", &RirMsg_GalleryBigCandle},
    {"RirMsg_GalleryLinePoint", &RirMsg_GalleryLinePoint},
    {"RirMsg_GalleryHistogram", &RirMsg_GalleryHistogram},
    {"RirMsg_GalleryWaterFall", &RirMsg_GalleryWaterFall},
    {"RirMsg_GalleryWindRose", &RirMsg_GalleryWindRose},
    {"RirMsg_GalleryClock", &RirMsg_GalleryClock},
    {"RirMsg_GalleryColorGrid", &RirMsg_GalleryColorGrid},
    {"RirMsg_GalleryBoxPlot", &RirMsg_GalleryBoxPlot},
    {"RirMsg_GalleryHorizBoxPlot", &RirMsg_GalleryHorizBoxPlot},
    {"RirMsg_GalleryBarJoin", &RirMsg_GalleryBarJoin},
    {"RirMsg_GallerySmith", &RirMsg_GallerySmith},
    {"RirMsg_GalleryPyramid", &RirMsg_GalleryPyramid},
    {"RirMsg_GalleryMap", &RirMsg_GalleryMap},
    {"RirMsg_PolyDegreeRange", &RirMsg_PolyDegreeRange},
    {"RirMsg_AnswerVectorIndex", &RirMsg_AnswerVectorIndex},
    {"RirMsg_FittingError", &RirMsg_FittingError},
    {"RirMsg_PeriodRange", &RirProCo::RirMsg_PeriodRange},
    {"RirMsg_ExpAverageWeight", &RirMsg_ExpAverageWeight},
    {"RirMsg_GalleryErrorBar", &RirMsg_GalleryErrorBar},
    {"RirMsg_GalleryError", &RirMsg_GalleryError},
    {"RirMsg_GalleryHighLow", &RirMsg_GalleryHighLow},
    {"RirMsg_FunctionMomentum", &RirMsg_FunctionMomentum},
    {"RirMsg_FunctionMomentumDiv", &RirMsg_FunctionMomentumDiv},
    {"RirMsg_FunctionExpAverage", &RirMsg_FunctionExpAverage},
    {"RirMsg_FunctionMovingAverage", &RirMsg_FunctionMovingAverage},
    {"RirMsg_FunctionExpMovAve", &RirMsg_FunctionExpMovAve},
    {"RirMsg_FunctionRSI", &RirMsg_FunctionRSI},
    {"RirMsg_FunctionCurveFitting", &RirMsg_FunctionCurveFitting},
    {"RirMsg_FunctionTrend", &RirMsg_FunctionTrend},
    {"RirMsg_FunctionExpTrend", &RirMsg_FunctionExpTrend},
    {"RirMsg_FunctionLogTrend", &RirMsg_FunctionLogTrend},
    {"RirMsg_FunctionCumulative", &RirMsg_FunctionCumulative},
    {"RirMsg_FunctionStdDeviation", &RirMsg_FunctionStdDeviation},
    {"RirMsg_FunctionBollinger", &RirMsg_FunctionBollinger},
    {"RirMsg_FunctionRMS", &RirMsg_FunctionRMS},
    {"RirMsg_FunctionMACD", &RirMsg_FunctionMACD},
    {"RirMsg_FunctionStochastic", &RirMsg_FunctionStochastic},
    {"RirMsg_FunctionADX", &RirMsg_FunctionADX},
    {"RirMsg_FunctionCount", &RirMsg_FunctionCount},
    {"RirMsg_LoadChart", &RirMsg_LoadChart},
    {"RirMsg_SaveChart", &RirMsg_SaveChart},
    {"RirMsg_RirFiles", &RirMsg_RirFiles},
    {"RirMsg_GallerySamples", &RirMsg_GallerySamples},
    {"RirMsg_GalleryStats", &RirMsg_GalleryStats},
    {"RirMsg_CannotFindEditor", &RirMsg_CannotFindEditor},
    {"RirMsg_ValuesDate", &RirMsg_ValuesDate},
    {"RirMsg_ValuesOpen", &RirMsg_ValuesOpen},
    {"RirMsg_ValuesHigh", &RirMsg_ValuesHigh},
    {"RirMsg_ValuesLow", &RirMsg_ValuesLow},
    {"RirMsg_ValuesClose", &RirMsg_ValuesClose},
    {"RirMsg_ValuesOffset", &RirMsg_ValuesOffset},
    {"RirMsg_ValuesStdError", &RirMsg_ValuesStdError},
    {"RirMsg_Grid3D", &RirMsg_Grid3D},
    {"RirMsg_LowBezierPoints", &RirMsg_LowBezierPoints},
    {"RirCommanMsg_Normal", &RirCommanMsg_Normal},
    {"RirCommanMsg_Edit", &RirCommanMsg_Edit},
    {"RirCommanMsg_Print", &RirCommanMsg_Print},
    {"RirCommanMsg_Copy", &RirCommanMsg_Copy},
    {"RirCommanMsg_Save", &RirCommanMsg_Save},
    {"RirCommanMsg_3D", &RirCommanMsg_3D},
    {"RirCommanMsg_Rotating", &RirCommanMsg_Rotating},
    {"RirCommanMsg_Rotate", &RirCommanMsg_Rotate},
    {"RirCommanMsg_Moving", &RirCommanMsg_Moving},
    {"RirCommanMsg_Move", &RirCommanMsg_Move},
    {"RirCommanMsg_Zooming", &RirCommanMsg_Zooming},
    {"RirCommanMsg_Zoom", &RirCommanMsg_Zoom},
    {"RirCommanMsg_Depthing", &RirCommanMsg_Depthing},
    {"RirCommanMsg_Depth", &RirCommanMsg_Depth},
    {"RirCommanMsg_Chart", &RirCommanMsg_Chart},
    {"RirCommanMsg_Panel", &RirCommanMsg_Panel},
    {"RirCommanMsg_RotateLabel", &RirCommanMsg_RotateLabel},
    {"RirCommanMsg_MoveLabel", &RirCommanMsg_MoveLabel},
    {"RirCommanMsg_ZoomLabel", &RirCommanMsg_ZoomLabel},
    {"RirCommanMsg_DepthLabel", &RirCommanMsg_DepthLabel},
    {"RirCommanMsg_NormalLabel", &RirCommanMsg_NormalLabel},
    {"RirCommanMsg_NormalPieLabel", &RirCommanMsg_NormalPieLabel},
    {"RirCommanMsg_PieExploding", &RirCommanMsg_PieExploding},
    {"RirMsg_TriSurfaceLess", &RirMsg_TriSurfaceLess},
    {"RirMsg_TriSurfaceAllColinear", &RirMsg_TriSurfaceAllColinear},
    {"RirMsg_TriSurfaceSimilar", &RirMsg_TriSurfaceSimilar},
    {"RirMsg_GalleryTriSurface", &RirMsg_GalleryTriSurface},
    {"RirMsg_AllSeries", &RirMsg_AllSeries},
    {"RirMsg_Edit", &RirProCo::RirMsg_Edit},
    {"RirMsg_GalleryFinancial", &RirMsg_GalleryFinancial},
    {"RirMsg_CursorTool", &RirMsg_CursorTool},
    {"RirMsg_DragMarksTool", &RirMsg_DragMarksTool},
    {"RirMsg_AxisArrowTool", &RirMsg_AxisArrowTool},
    {"RirMsg_DrawLineTool", &RirMsg_DrawLineTool},
    {"RirMsg_NearestTool", &RirMsg_NearestTool},
    {"RirMsg_ColorBandTool", &RirMsg_ColorBandTool},
    {"RirMsg_ColorLineTool", &RirMsg_ColorLineTool},
    {"RirMsg_RotateTool", &RirMsg_RotateTool},
    {"RirMsg_ImageTool", &RirMsg_ImageTool},
    {"RirMsg_MarksTipTool", &RirMsg_MarksTipTool},
    {"RirMsg_AnnotationTool", &RirMsg_AnnotationTool},
    {"RirMsg_CantDeleteAncestor", &RirMsg_CantDeleteAncestor},
    {"RirMsg_Load", &RirMsg_Load},
    {"RirMsg_CategoryChartActions", &RirMsg_CategoryChartActions},
    {"RirMsg_CategorySeriesActions", &RirMsg_CategorySeriesActions},
    {"RirMsg_Action3D", &RirMsg_Action3D},
    {"RirMsg_Action3DHint", &RirMsg_Action3DHint},
    {"RirMsg_ActionSeriesActive", &RirMsg_ActionSeriesActive},
    {"RirMsg_ActionSeriesActiveHint", &RirMsg_ActionSeriesActiveHint},
    {"RirMsg_ActionEditHint", &RirMsg_ActionEditHint},
    {"RirMsg_ActionEdit", &RirMsg_ActionEdit},
    {"RirMsg_ActionCopyHint", &RirMsg_ActionCopyHint},
    {"RirMsg_ActionCopy", &RirMsg_ActionCopy},
    {"RirMsg_ActionPrintHint", &RirMsg_ActionPrintHint},
    {"RirMsg_ActionPrint", &RirMsg_ActionPrint},
    {"RirMsg_ActionAxesHint", &RirMsg_ActionAxesHint},
    {"RirMsg_ActionAxes", &RirMsg_ActionAxes},
    {"RirMsg_ActionGridsHint", &RirMsg_ActionGridsHint},
    {"RirMsg_ActionGrids", &RirMsg_ActionGrids},
    {"RirMsg_ActionLegendHint", &RirMsg_ActionLegendHint},
    {"RirMsg_ActionLegend", &RirMsg_ActionLegend},
    {"RirMsg_ActionSeriesEditHint", &RirMsg_ActionSeriesEditHint},
    {"RirMsg_ActionSeriesMarksHint", &RirMsg_ActionSeriesMarksHint},
    {"RirMsg_ActionSeriesMarks", &RirMsg_ActionSeriesMarks},
    {"RirMsg_ActionSaveHint", &RirMsg_ActionSaveHint},
    {"RirMsg_ActionSave", &RirMsg_ActionSave},
    {"RirMsg_CandleBar", &RirMsg_CandleBar},
    {"RirMsg_CandleNoOpen", &RirMsg_CandleNoOpen},
    {"RirMsg_CandleNoClose", &RirMsg_CandleNoClose},
    {"RirMsg_NoHigh", &RirMsg_NoHigh},
    {"RirMsg_NoLow", &RirMsg_NoLow},
    {"RirMsg_ColorRange", &RirMsg_ColorRange},
    {"RirMsg_WireFrame", &RirMsg_WireFrame},
    {"RirMsg_DotFrame", &RirMsg_DotFrame},
    {"RirMsg_Positions", &RirMsg_Positions},
    {"RirMsg_NoGrid", &RirMsg_NoGrid},
    {"RirMsg_NoPoint", &RirMsg_NoPoint},
    {"RirMsg_NoLine", &RirMsg_NoLine},
    {"RirMsg_Labels", &RirMsg_Labels},
    {"RirMsg_NoCircle", &RirMsg_NoCircle},
    {"RirMsg_Lines", &RirMsg_Lines},
    {"RirMsg_Border", &RirMsg_Border},
    {"RirMsg_SmithResistance", &RirMsg_SmithResistance},
    {"RirMsg_SmithReactance", &RirMsg_SmithReactance},
    {"RirMsg_Column", &RirMsg_Column},
    {"RirMsg_Separator", &RirMsg_Separator},
    {"RirMsg_FunnelSegment", &RirMsg_FunnelSegment},
    {"RirMsg_FunnelSeries", &RirMsg_FunnelSeries},
    {"RirMsg_FunnelPercent", &RirMsg_FunnelPercent},
    {"RirMsg_FunnelExceed", &RirMsg_FunnelExceed},
    {"RirMsg_FunnelWithin", &RirMsg_FunnelWithin},
    {"RirMsg_FunnelBelow", &RirMsg_FunnelBelow},
    {"RirMsg_CalendarSeries", &RirMsg_CalendarSeries},
    {"RirMsg_DeltaPointSeries", &RirMsg_DeltaPointSeries},
    {"RirMsg_ImagePointSeries", &RirMsg_ImagePointSeries},
    {"RirMsg_ImageBarSeries", &RirMsg_ImageBarSeries},
    {"RirMsg_SeriesTextFieldZero", &RirMsg_SeriesTextFieldZero},
    {"RirMsg_Origin", &RirMsg_Origin},
    {"RirMsg_Transparency", &RirMsg_Transparency},
    {"RirMsg_Box", &RirMsg_Box},
    {"RirMsg_ExtrOut", &RirMsg_ExtrOut},
    {"RirMsg_MildOut", &RirMsg_MildOut},
    {"RirMsg_PageNumber", &RirMsg_PageNumber},
    {"RirMsg_TextFile", &RirMsg_TextFile},
    {"RirMsg_DragPoint", &RirMsg_DragPoint},
    {"RirMsg_OpportunityValues", &RirMsg_OpportunityValues},
    {"RirMsg_QuoteValues", &RirMsg_QuoteValues},
    {"RirMsg_FunctionSmooth", &RirMsg_FunctionSmooth},
    {"RirMsg_FunctionCross", &RirMsg_FunctionCross},
    {"RirMsg_GridTranspose", &RirMsg_GridTranspose},
    {"RirMsg_FunctionCompress", &RirMsg_FunctionCompress},
    {"RirMsg_ExtraLegendTool", &RirMsg_ExtraLegendTool},
    {"RirMsg_FunctionCLV", &RirMsg_FunctionCLV},
    {"RirMsg_FunctionOBV", &RirMsg_FunctionOBV},
    {"RirMsg_FunctionCCI", &RirMsg_FunctionCCI},
    {"RirMsg_FunctionPVO", &RirMsg_FunctionPVO},
    {"RirMsg_SeriesAnimTool", &RirMsg_SeriesAnimTool},
    {"RirMsg_GalleryPointFigure", &RirMsg_GalleryPointFigure},
    {"RirMsg_Up", &RirMsg_Up},
    {"RirMsg_Down", &RirMsg_Down},
    {"RirMsg_GanttTool", &RirMsg_GanttTool},
    {"RirMsg_XMLFile", &RirMsg_XMLFile},
    {"RirMsg_GridBandTool", &RirMsg_GridBandTool},
    {"RirMsg_FunctionPerf", &RirMsg_FunctionPerf},
    {"RirMsg_GalleryGauge", &RirMsg_GalleryGauge},
    {"RirMsg_GalleryGauges", &RirMsg_GalleryGauges},
    {"RirMsg_ValuesVectorEndZ", &RirMsg_ValuesVectorEndZ},
    {"RirMsg_GalleryVector3D", &RirMsg_GalleryVector3D},
    {"RirMsg_Gallery3D", &RirMsg_Gallery3D},
    {"RirMsg_GalleryTower", &RirMsg_GalleryTower},
    {"RirMsg_SingleColor", &RirMsg_SingleColor},
    {"RirMsg_Cover", &RirMsg_Cover},
    {"RirMsg_Cone", &RirMsg_Cone},
    {"RirMsg_PieTool", &RirMsg_PieTool},
    {"RirMsg_Stop", &RirMsg_Stop},
    {"RirMsg_Execute", &RirMsg_Execute},
    {"RirMsg_Themes", &RirMsg_Themes},
    {"RirMsg_LightTool", &RirMsg_LightTool},
    {"RirMsg_Current", &RirMsg_Current},
    {"RirMsg_FunctionCorrelation", &RirMsg_FunctionCorrelation},
    {"RirMsg_FunctionVariance", &RirMsg_FunctionVariance},
    {"RirMsg_GalleryBubble3D", &RirMsg_GalleryBubble3D},
    {"RirMsg_GalleryHorizHistogram", &RirMsg_GalleryHorizHistogram},
    {"RirMsg_FunctionPerimeter", &RirMsg_FunctionPerimeter},
    {"RirMsg_SurfaceNearestTool", &RirMsg_SurfaceNearestTool},
    {"RirMsg_AxisScrollTool", &RirMsg_AxisScrollTool},
    {"RirMsg_RectangleTool", &RirMsg_RectangleTool},
    {"RirMsg_GalleryPolarBar", &RirMsg_GalleryPolarBar},
    {"RirMsg_AsWapBitmap", &RirMsg_AsWapBitmap},
    {"RirMsg_WapBMPFilter", &RirMsg_WapBMPFilter},
    {"RirMsg_ClipSeries", &RirMsg_ClipSeries},
    {"RirMsg_SeriesBandTool", &RirMsg_SeriesBandTool},
    {"RirMsg_ThemeFacts", &RirMsg_ThemeFacts},
    {"RirMsg_FunctionDownSampling", &RirMsg_FunctionDownSampling},
};

namespace {
// Number of InitializeRirProCo calls not yet matched by a FinalizeRirProCo. The texts are filled
// while it is above zero.
int initCount = 0;
}

// Assigns the English wording to every text declared above, including the two in the RirProCo
// namespace. It only overwrites strings, so running it again, as RirSetEnglish does, leaves the
// same values in place and does not depend on the start-up count.
void RirSetExtendedConstants()
{
    RirMsg_GalleryPolar = "Polar";
    RirMsg_GalleryCandle = "Candle";
    RirMsg_GalleryVolume = "Volume";
    RirMsg_GallerySurface = "Surface";
    RirMsg_GalleryContour = "Contour";
    RirMsg_GalleryBezier = "Bezier";
    RirMsg_GalleryPoint3D = "Point 3D";
    RirMsg_GalleryRadar = "Radar";
    RirMsg_GalleryDonut = "Donut";
    RirMsg_GalleryCursor = "Cursor";
    RirMsg_GalleryBar3D = "Bar 3D";
    RirMsg_GalleryBigCandle = "Big Candle";
    RirMsg_GalleryLinePoint = "Line Point";
    RirMsg_GalleryHistogram = "Histogram";
    RirMsg_GalleryWaterFall = "Water Fall";
    RirMsg_GalleryWindRose = "Wind Rose";
    RirMsg_GalleryClock = "Clock";
    RirMsg_GalleryColorGrid = "Color Grid";
    RirMsg_GalleryBoxPlot = "BoxPlot";
    // A \r inside a text puts a carriage return between its parts, so "Horizontal\rBoxPlot" holds
    // two lines of text. The same holds for every other text below that contains \r.
    RirMsg_GalleryHorizBoxPlot = "Horizontal\rBoxPlot";
    RirMsg_GalleryBarJoin = "Bar Join";
    RirMsg_GallerySmith = "Smith";
    RirMsg_GalleryPyramid = "Pyramid";
    RirMsg_GalleryMap = "Map";
    RirMsg_PolyDegreeRange = "Polynomial degree must be between 1 and 20";
    // The %d is filled in when the message is formatted. With 5 it reads "Answer Vector index must
    // be between 1 and 5", so callers must pass an int.
    RirMsg_AnswerVectorIndex = "Answer Vector index must be between 1 and %d";
    RirMsg_FittingError = "Cannot process fitting";
    RirProCo::RirMsg_PeriodRange = "Period must be >= 0";
    RirMsg_ExpAverageWeight = "ExpAverage Weight must be between 0 and 1";
    RirMsg_GalleryErrorBar = "Error Bar";
    RirMsg_GalleryError = "Error";
    RirMsg_GalleryHighLow = "High-Low";
    RirMsg_FunctionMomentum = "Momentum";
    RirMsg_FunctionMomentumDiv = "Momentum\rDivision";
    RirMsg_FunctionExpAverage = "Exponential\rAverage";
    RirMsg_FunctionMovingAverage = "Moving\rAverage";
    RirMsg_FunctionExpMovAve = "Exp.Moving\rAverage";
    RirMsg_FunctionRSI = "R.S.I.";
    RirMsg_FunctionCurveFitting = "Curve Fitting";
    RirMsg_FunctionTrend = "Trend";
    RirMsg_FunctionExpTrend = "Exponential\rTrend";
    RirMsg_FunctionLogTrend = "Logarithmic\rTrend";
    RirMsg_FunctionCumulative = "Cumulative";
    RirMsg_FunctionStdDeviation = "Standard\rDeviation";
    RirMsg_FunctionBollinger = "Bollinger\rbands";
    RirMsg_FunctionRMS = "Root Mean\rSquare";
    RirMsg_FunctionMACD = "MACD";
    RirMsg_FunctionStochastic = "Stochastic";
    RirMsg_FunctionADX = "ADX";
    RirMsg_FunctionCount = "Count";
    // The open and save captions carry the product name and end in "..." like the other captions
    // that open a dialog.
    RirMsg_LoadChart = "Open ZedUdoru...";
    RirMsg_SaveChart = "Save ZedUdoru...";
    RirMsg_RirFiles = "ZedUdoru Pro files";
    RirMsg_GallerySamples = "Other";
    RirMsg_GalleryStats = "Stats";
    // %s takes a text. Formatting this message with a number instead of a string breaks it.
    RirMsg_CannotFindEditor = "Cannot find Series editor Form: %s";
    RirMsg_ValuesDate = "Date";
    RirMsg_ValuesOpen = "Open";
    RirMsg_ValuesHigh = "High";
    RirMsg_ValuesLow = "Low";
    RirMsg_ValuesClose = "Close";
    RirMsg_ValuesOffset = "Offset";
    RirMsg_ValuesStdError = "StdError";
    RirMsg_Grid3D = "Grid 3D";
    RirMsg_LowBezierPoints = "Number of Bezier points should be > 1";
    RirCommanMsg_Normal = "Normal";
    RirCommanMsg_Edit = "Edit";
    RirCommanMsg_Print = "Print";
    RirCommanMsg_Copy = "Copy";
    RirCommanMsg_Save = "Save";
    RirCommanMsg_3D = "3D";
    // The degree sign is the only non-ASCII character among these texts, so this literal alone
    // goes through AnsiString::FromUtf8 instead of being assigned as raw bytes. Two %d values fill
    // it, rotation first and elevation second.
    RirCommanMsg_Rotating = AnsiString::FromUtf8("Rotation: %d° Elevation: %d°");
    RirCommanMsg_Rotate = "Rotate";
    // Two %d values: horizontal offset first, then vertical offset.
    RirCommanMsg_Moving = "Horiz.Offset: %d Vert.Offset: %d";
    RirCommanMsg_Move = "Move";
    // %% leaves one literal percent sign after formatting, so formatting with 150 gives "Zoom: 150
    // %". A single % here would be read as the start of another placeholder.
    RirCommanMsg_Zooming = "Zoom: %d %%";
    RirCommanMsg_Zoom = "Zoom";
    RirCommanMsg_Depthing = "3D: %d %%";
    RirCommanMsg_Depth = "Depth";
    RirCommanMsg_Chart = "Chart";
    RirCommanMsg_Panel = "Panel";
    // The %s in the four drag labels is filled with a text; for example "Left button" gives "Drag
    // Left button to Rotate".
    RirCommanMsg_RotateLabel = "Drag %s to Rotate";
    RirCommanMsg_MoveLabel = "Drag %s to Move";
    RirCommanMsg_ZoomLabel = "Drag %s to Zoom";
    RirCommanMsg_DepthLabel = "Drag %s to resize 3D";
    RirCommanMsg_NormalLabel = "Drag Left button to Zoom, Right button to Scroll";
    RirCommanMsg_NormalPieLabel = "Drag a Pie Slice to Explode it";
    // Slice index first, then the explode amount. Formatting with 2 and 30 gives "Slice: 2
    // Exploded: 30 %".
    RirCommanMsg_PieExploding = "Slice: %d Exploded: %d %%";
    RirMsg_TriSurfaceLess = "Number of points must be >= 4";
    RirMsg_TriSurfaceAllColinear = "All colinear data points";
    RirMsg_TriSurfaceSimilar = "Similar XYZ points. Cannot calculate triangles.";
    RirMsg_GalleryTriSurface = "Triangle Surf.";
    RirMsg_AllSeries = "All Series";
    // Has the same wording as RirCommanMsg_Edit but is a separate variable, so changing one does
    // not change the other.
    RirProCo::RirMsg_Edit = "Edit";
    RirMsg_GalleryFinancial = "Financial";
    RirMsg_CursorTool = "Cursor";
    RirMsg_DragMarksTool = "Drag Marks";
    RirMsg_AxisArrowTool = "Axis Arrows";
    RirMsg_DrawLineTool = "Draw Line";
    RirMsg_NearestTool = "Nearest Point";
    RirMsg_ColorBandTool = "Color Band";
    RirMsg_ColorLineTool = "Color Line";
    RirMsg_RotateTool = "Rotate";
    RirMsg_ImageTool = "Image";
    RirMsg_MarksTipTool = "Mark Tips";
    RirMsg_AnnotationTool = "Annotation";
    RirMsg_CantDeleteAncestor = "Can not delete ancestor";
    RirMsg_Load = "Load...";
    RirMsg_CategoryChartActions = "Chart";
    RirMsg_CategorySeriesActions = "Chart Series";
    // As in menu captions, & marks the next character as the accelerator, so "&3D" offers 3 and
    // "&Save..." offers S.
    RirMsg_Action3D = "&3D";
    RirMsg_Action3DHint = "Switch 2D / 3D";
    RirMsg_ActionSeriesActive = "&Active";
    RirMsg_ActionSeriesActiveHint = "Show / Hide Series";
    RirMsg_ActionEditHint = "Edit Chart";
    RirMsg_ActionEdit = "&Edit...";
    RirMsg_ActionCopyHint = "Copy to Clipboard";
    RirMsg_ActionCopy = "&Copy";
    RirMsg_ActionPrintHint = "Print preview Chart";
    RirMsg_ActionPrint = "&Print...";
    RirMsg_ActionAxesHint = "Show / Hide Axes";
    RirMsg_ActionAxes = "&Axes";
    RirMsg_ActionGridsHint = "Show / Hide Grids";
    RirMsg_ActionGrids = "&Grids";
    RirMsg_ActionLegendHint = "Show / Hide Legend";
    RirMsg_ActionLegend = "&Legend";
    RirMsg_ActionSeriesEditHint = "Edit Series";
    RirMsg_ActionSeriesMarksHint = "Show / Hide Series Marks";
    RirMsg_ActionSeriesMarks = "&Marks";
    RirMsg_ActionSaveHint = "Save Chart";
    RirMsg_ActionSave = "&Save...";
    RirMsg_CandleBar = "Bar";
    RirMsg_CandleNoOpen = "No Open";
    RirMsg_CandleNoClose = "No Close";
    RirMsg_NoHigh = "No High";
    RirMsg_NoLow = "No Low";
    RirMsg_ColorRange = "Color Range";
    RirMsg_WireFrame = "Wireframe";
    RirMsg_DotFrame = "Dot Frame";
    RirMsg_Positions = "Positions";
    RirMsg_NoGrid = "No Grid";
    RirMsg_NoPoint = "No Point";
    RirMsg_NoLine = "No Line";
    RirMsg_Labels = "Labels";
    RirMsg_NoCircle = "No Circle";
    RirMsg_Lines = "Lines";
    RirMsg_Border = "Border";
    RirMsg_SmithResistance = "Resistance";
    RirMsg_SmithReactance = "Reactance";
    RirMsg_Column = "Column";
    RirMsg_Separator = "Separator";
    RirMsg_FunnelSegment = "Segment ";
    RirMsg_FunnelSeries = "Funnel";
    RirMsg_FunnelPercent = "0.00 %";
    RirMsg_FunnelExceed = "Exceeds quota";
    RirMsg_FunnelWithin = " within quota";
    RirMsg_FunnelBelow = " or more below quota";
    RirMsg_CalendarSeries = "Calendar";
    RirMsg_DeltaPointSeries = "DeltaPoint";
    RirMsg_ImagePointSeries = "Image Point";
    RirMsg_ImageBarSeries = "Image Bar";
    RirMsg_SeriesTextFieldZero = "SeriesText: Field index should be greater than zero.";
    RirMsg_Origin = "Origin";
    RirMsg_Transparency = "Transparency";
    RirMsg_Box = "Box";
    RirMsg_ExtrOut = "ExtrOut";
    RirMsg_MildOut = "MildOut";
    RirMsg_PageNumber = "Page Number";
    RirMsg_TextFile = "Text File";
    RirMsg_DragPoint = "Drag Point";
    RirMsg_OpportunityValues = "OpportunityValues";
    RirMsg_QuoteValues = "QuoteValues";
    RirMsg_FunctionSmooth = "Smoothing";
    RirMsg_FunctionCross = "Cross Points";
    RirMsg_GridTranspose = "3D Grid Transpose";
    RirMsg_FunctionCompress = "Compression";
    RirMsg_ExtraLegendTool = "Extra Legend";
    RirMsg_FunctionCLV = "Close Location\rValue";
    RirMsg_FunctionOBV = "On Balance\rVolume";
    RirMsg_FunctionCCI = "Commodity\rChannel Index";
    RirMsg_FunctionPVO = "Volume\rOscillator";
    RirMsg_SeriesAnimTool = "Series Animation";
    RirMsg_GalleryPointFigure = "Point & Figure";
    RirMsg_Up = "Up";
    RirMsg_Down = "Down";
    RirMsg_GanttTool = "Gantt Drag";
    RirMsg_XMLFile = "XML file";
    RirMsg_GridBandTool = "Grid Band";
    RirMsg_FunctionPerf = "Performance";
    RirMsg_GalleryGauge = "Gauge";
    RirMsg_GalleryGauges = "Gauges";
    RirMsg_ValuesVectorEndZ = "EndZ";
    RirMsg_GalleryVector3D = "Vector 3D";
    RirMsg_Gallery3D = "3D";
    RirMsg_GalleryTower = "Tower";
    RirMsg_SingleColor = "Single Color";
    RirMsg_Cover = "Cover";
    RirMsg_Cone = "Cone";
    RirMsg_PieTool = "Pie Slices";
    RirMsg_Stop = "Stop";
    RirMsg_Execute = "Execute";
    RirMsg_Themes = "Themes";
    RirMsg_LightTool = "2D Lighting";
    RirMsg_Current = "Current";
    RirMsg_FunctionCorrelation = "Correlation";
    RirMsg_FunctionVariance = "Variance";
    RirMsg_GalleryBubble3D = "Bubble 3D";
    RirMsg_GalleryHorizHistogram = "Horizontal\rHistogram";
    RirMsg_FunctionPerimeter = "Perimeter";
    RirMsg_SurfaceNearestTool = "Surface Nearest";
    RirMsg_AxisScrollTool = "Axis Scroll";
    RirMsg_RectangleTool = "Rectangle";
    RirMsg_GalleryPolarBar = "Polar Bar";
    RirMsg_AsWapBitmap = "Wap Bitmap";
    // A file-dialog filter: the part before "|" is the shown description and the part after it is
    // the file pattern.
    RirMsg_WapBMPFilter = "Wap Bitmaps (*.wbmp)|*.wbmp";
    RirMsg_ClipSeries = "Clip Series";
    RirMsg_SeriesBandTool = "Series Band";
    RirMsg_ThemeFacts = "Facts";
    RirMsg_FunctionDownSampling = "Downsampling";
}

// Switches the texts to English. It records the language, lets RirSetConstants fill the base texts
// and then fills this file's own, and only afterwards sets the two language flags. It ignores
// initCount, so it also refills the texts after the last FinalizeRirProCo.
void RirSetEnglish()
{
    RirLanguage = RirEnglishLanguage;
    RirSetConstants();
    RirSetExtendedConstants();
    RirLanguageHotKeyAtEnd = false;
    RirLanguageCanUpper = true;
}

// Counted start-up. Only the call that raises the count from zero fills the texts; later calls
// just count, and each one needs a matching FinalizeRirProCo.
void InitializeRirProCo()
{
    // The post-increment tests the old value, which is 0 only on the first call, so the fill runs
    // once however many units start up.
    if (initCount++ != 0)
        return;
    RirSetExtendedConstants();
}

// Counted shut-down. A call with the count already at zero returns without changing anything, and
// only the call that brings the count back to zero empties the texts.
void FinalizeRirProCo()
{
    // With initCount at 0 the || stops before the decrement, so an extra call cannot drive the
    // count negative. A negative count would make the next InitializeRirProCo skip the fill.
    if (initCount == 0 || --initCount != 0)
        return;
    // Walks the table, not the declarations, and writes an empty string through each stored
    // address. After two InitializeRirProCo calls, for example, the first FinalizeRirProCo leaves
    // the texts filled and the second empties them.
    for (const TRirTextVariable& v : RirProCoTexts)
        *v.Text = AnsiString();
}
