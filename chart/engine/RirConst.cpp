/*
 * Holds the program's user-visible message and caption texts as global AnsiString variables and
 * fills them with English text on demand. InitializeRirConst first sets the file extension text
 * and then calls RirSetConstants, which assigns the texts, several of them built from that
 * extension. RirConstTexts pairs each text's identifier with its address, so the whole set can be
 * walked as one array; FinalizeRirConst uses it to reset the entries to empty. The counter
 * initCount makes initialize and finalize reference-counted: only the first initialize and the
 * last matching finalize do any work.
 */
#include "chart/engine/RirConst.h"

// File extension text shared by several derived texts. It is kept outside RirConstTexts, so
// InitializeRirConst sets it and FinalizeRirConst clears it by hand. It must be assigned before
// RirSetConstants runs, because that function reads it while building other texts.
AnsiString RirMsg_RirExtension;

// Language selector. It starts equal to RirEnglishLanguage, since both are 0. Nothing in this file
// reads it, and RirSetConstants has no branch on it, so it assigns the English texts whatever this
// value is.
std::int32_t RirLanguage = 0;
const std::int32_t RirEnglishLanguage = 0;
// Language option flags that are only defined and given starting values here; no code in this file
// reads or changes them.
bool RirLanguageHotKeyAtEnd = false;
bool RirLanguageCanUpper = true;

// First of the texts registered in RirConstTexts. Each text declared from here on needs two
// further pieces: an entry in that table, or FinalizeRirConst will not reset it, and an assignment
// in RirSetConstants, or it stays empty after initialization.
AnsiString RirMsg_Test;
AnsiString RirMsg_LegendFirstValue;
AnsiString RirMsg_LegendColorWidth;
AnsiString RirMsg_SeriesSetDataSource;
AnsiString RirMsg_SeriesInvDataSource;
AnsiString RirMsg_FillSample;
AnsiString RirMsg_AxisLogDateTime;
AnsiString RirMsg_AxisLogNotPositive;
AnsiString RirMsg_AxisLabelSep;
AnsiString RirMsg_AxisIncrementNeg;
AnsiString RirMsg_AxisMinMax;
AnsiString RirMsg_AxisMaxMin;
AnsiString RirMsg_AxisLogBase;
AnsiString RirMsg_MaxPointsPerPage;
AnsiString RirMsg_3dPercent;
AnsiString RirMsg_CircularSeries;
AnsiString RirMsg_WarningHiColor;
// This text and the next take two %s arguments in the same order; they differ only by the carriage
// return in the second one, which splits the text into two lines.
AnsiString RirMsg_DefaultPercentOf;
AnsiString RirMsg_DefaultPercentOf2;
AnsiString RirMsg_DefPercentFormat;
AnsiString RirMsg_DefValueFormat;
AnsiString RirMsg_DefLogValueFormat;
AnsiString RirMsg_AxisTitle;
AnsiString RirMsg_AxisLabels;
AnsiString RirMsg_RefreshInterval;
AnsiString RirMsg_SeriesParentNoSelf;
// Gallery caption texts. Several of the assignments below embed a carriage return so the caption
// is stored as two lines.
AnsiString RirMsg_GalleryLine;
AnsiString RirMsg_GalleryPoint;
AnsiString RirMsg_GalleryArea;
AnsiString RirMsg_GalleryBar;
AnsiString RirMsg_GalleryHorizBar;
AnsiString RirMsg_Stack;
AnsiString RirMsg_GalleryPie;
AnsiString RirMsg_GalleryCircled;
AnsiString RirMsg_GalleryFastLine;
AnsiString RirMsg_GalleryHorizLine;
// The eight PieSample texts, numbered 1 to 8, are plain nouns that RirSetConstants assigns one per
// variable.
AnsiString RirMsg_PieSample1;
AnsiString RirMsg_PieSample2;
AnsiString RirMsg_PieSample3;
AnsiString RirMsg_PieSample4;
AnsiString RirMsg_PieSample5;
AnsiString RirMsg_PieSample6;
AnsiString RirMsg_PieSample7;
AnsiString RirMsg_PieSample8;
AnsiString RirMsg_GalleryLogoFont;
AnsiString RirMsg_Editing;
AnsiString RirMsg_GalleryStandard;
AnsiString RirMsg_GalleryExtended;
AnsiString RirMsg_GalleryFunctions;
AnsiString RirMsg_EditChart;
AnsiString RirMsg_PrintPreview;
AnsiString RirMsg_ExportChart;
AnsiString RirMsg_CustomAxes;
AnsiString RirMsg_InvalidEditorClass;
AnsiString RirMsg_MissingEditorClass;
AnsiString RirMsg_GalleryArrow;
AnsiString RirMsg_ExpFinish;
AnsiString RirMsg_ExpNext;
// Ten GanttSample texts follow, numbered 1 to 10, assigned in the same way as the pie samples.
AnsiString RirMsg_GalleryGantt;
AnsiString RirMsg_GanttSample1;
AnsiString RirMsg_GanttSample2;
AnsiString RirMsg_GanttSample3;
AnsiString RirMsg_GanttSample4;
AnsiString RirMsg_GanttSample5;
AnsiString RirMsg_GanttSample6;
AnsiString RirMsg_GanttSample7;
AnsiString RirMsg_GanttSample8;
AnsiString RirMsg_GanttSample9;
AnsiString RirMsg_GanttSample10;
AnsiString RirMsg_ChangeSeriesTitle;
AnsiString RirMsg_NewSeriesTitle;
AnsiString RirMsg_DateTime;
AnsiString RirMsg_TopAxis;
AnsiString RirMsg_BottomAxis;
AnsiString RirMsg_LeftAxis;
AnsiString RirMsg_RightAxis;
AnsiString RirMsg_SureToDelete;
AnsiString RirMsg_DateTimeFormat;
AnsiString RirMsg_Default;
AnsiString RirMsg_ValuesFormat;
AnsiString RirMsg_Maximum;
AnsiString RirMsg_Minimum;
AnsiString RirMsg_DesiredIncrement;
AnsiString RirMsg_IncorrectMaxMinValue;
AnsiString RirMsg_EnterDateTime;
AnsiString RirMsg_SureToApply;
AnsiString RirMsg_SelectedSeries;
AnsiString RirMsg_RefreshData;
// These three hold digits as text so they can sit in the same string table and be reset like the
// rest; any code that uses them has to convert the text itself.
AnsiString RirMsg_DefaultFontSize;
AnsiString RirMsg_DefaultEditorSize;
AnsiString RirMsg_DefaultEditorHeight;
AnsiString RirMsg_FunctionAdd;
AnsiString RirMsg_FunctionSubtract;
AnsiString RirMsg_FunctionMultiply;
AnsiString RirMsg_FunctionDivide;
AnsiString RirMsg_FunctionHigh;
AnsiString RirMsg_FunctionLow;
AnsiString RirMsg_FunctionAverage;
AnsiString RirMsg_GalleryShape;
AnsiString RirMsg_GalleryBubble;
// Despite its name, RirSetConstants gives this variable the text "Copy"; the text "(none)" belongs
// to RirMsg_None on the next line.
AnsiString RirMsg_FunctionNone;
AnsiString RirMsg_None;
AnsiString RirMsg_PrivateDeclarations;
AnsiString RirMsg_PublicDeclarations;
AnsiString RirMsg_DefaultFontName;
AnsiString RirMsg_CheckPointerSize;
AnsiString RirMsg_About;
// These three lack the RirMsg_ prefix but are registered in RirConstTexts and assigned in
// RirSetConstants like the others.
AnsiString tcAdditional;
AnsiString tcDControls;
AnsiString tcQReport;
AnsiString RirMsg_DataSet;
AnsiString RirMsg_AskDataSet;
AnsiString RirMsg_SingleRecord;
AnsiString RirMsg_AskDataSource;
AnsiString RirMsg_Summary;
AnsiString RirMsg_FunctionPeriod;
AnsiString RirMsg_WizardTab;
AnsiString RirMsg_ZedUdoruWizard;
AnsiString RirMsg_ClearImage;
AnsiString RirMsg_BrowseImage;
AnsiString RirMsg_WizardSureToClose;
AnsiString RirMsg_FieldNotFound;
AnsiString RirMsg_DepthAxis;
AnsiString RirMsg_PieOther;
AnsiString RirMsg_ShapeGallery1;
AnsiString RirMsg_ShapeGallery2;
AnsiString RirMsg_ValuesX;
AnsiString RirMsg_ValuesY;
AnsiString RirMsg_ValuesPie;
AnsiString RirMsg_ValuesBar;
AnsiString RirMsg_ValuesAngle;
AnsiString RirMsg_ValuesGanttStart;
AnsiString RirMsg_ValuesGanttEnd;
AnsiString RirMsg_ValuesGanttNextTask;
AnsiString RirMsg_ValuesBubbleRadius;
AnsiString RirMsg_ValuesArrowEndX;
AnsiString RirMsg_ValuesArrowEndY;
AnsiString RirMsg_Legend;
AnsiString RirMsg_Title;
AnsiString RirMsg_Foot;
AnsiString RirMsg_Period;
AnsiString RirMsg_PeriodRange;
AnsiString RirMsg_CalcPeriod;
AnsiString RirMsg_SmallDotsPen;
// The texts from here to RirMsg_EmptyRirFile are built by concatenating RirMsg_RirExtension at the
// moment they are assigned.
AnsiString RirMsg_InvalidRirFile;
AnsiString RirMsg_WrongRirFileFormat;
AnsiString RirMsg_EmptyRirFile;
AnsiString RirMsg_ChartAxesCategoryName;
AnsiString RirMsg_ChartAxesCategoryDesc;
AnsiString RirMsg_ChartWallsCategoryName;
AnsiString RirMsg_ChartWallsCategoryDesc;
AnsiString RirMsg_ChartTitlesCategoryName;
AnsiString RirMsg_ChartTitlesCategoryDesc;
AnsiString RirMsg_Chart3DCategoryName;
AnsiString RirMsg_Chart3DCategoryDesc;
AnsiString RirMsg_CustomAxesEditor;
AnsiString RirMsg_Series;
AnsiString RirMsg_SeriesList;
AnsiString RirMsg_PageOfPages;
AnsiString RirMsg_FileSize;
AnsiString RirMsg_First;
AnsiString RirMsg_Prior;
AnsiString RirMsg_Next;
AnsiString RirMsg_Last;
AnsiString RirMsg_Insert;
AnsiString RirMsg_Delete;
AnsiString RirMsg_Edit;
AnsiString RirMsg_Post;
AnsiString RirMsg_Cancel;
AnsiString RirMsg_All;
AnsiString RirMsg_Index;
AnsiString RirMsg_Text;
// Export texts come in pairs: an As caption with an & hotkey marker, followed by a Filter string
// of description|pattern fields.
AnsiString RirMsg_AsBMP;
AnsiString RirMsg_BMPFilter;
AnsiString RirMsg_AsEMF;
AnsiString RirMsg_EMFFilter;
AnsiString RirMsg_ExportPanelNotSet;
AnsiString RirMsg_Normal;
AnsiString RirMsg_NoBorder;
AnsiString RirMsg_Dotted;
AnsiString RirMsg_Colors;
AnsiString RirMsg_Filled;
AnsiString RirMsg_Marks;
AnsiString RirMsg_Stairs;
AnsiString RirMsg_Points;
AnsiString RirMsg_Height;
AnsiString RirMsg_Hollow;
AnsiString RirMsg_Point2D;
AnsiString RirMsg_Triangle;
AnsiString RirMsg_Star;
AnsiString RirMsg_Circle;
AnsiString RirMsg_DownTri;
AnsiString RirMsg_Cross;
AnsiString RirMsg_Diamond;
AnsiString RirMsg_NoLines;
AnsiString RirMsg_Stack100;
AnsiString RirMsg_Pyramid;
AnsiString RirMsg_Ellipse;
AnsiString RirMsg_InvPyramid;
AnsiString RirMsg_Sides;
AnsiString RirMsg_SideAll;
AnsiString RirMsg_Patterns;
AnsiString RirMsg_Exploded;
AnsiString RirMsg_Shadow;
AnsiString RirMsg_SemiPie;
AnsiString RirMsg_Rectangle;
AnsiString RirMsg_VertLine;
AnsiString RirMsg_HorizLine;
AnsiString RirMsg_Line;
AnsiString RirMsg_Cube;
AnsiString RirMsg_DiagCross;
AnsiString RirMsg_CanNotFindTempPath;
AnsiString RirMsg_CanNotCreateTempChart;
AnsiString RirMsg_CanNotEmailChart;
AnsiString RirMsg_SeriesDelete;
AnsiString RirMsg_NoSeriesSelected;
AnsiString RirMsg_CannotLoadChartFromURL;
AnsiString RirMsg_CannotLoadSeriesDataFromURL;
AnsiString RirMsg_AsJPEG;
AnsiString RirMsg_JPEGFilter;
AnsiString RirMsg_AsGIF;
AnsiString RirMsg_GIFFilter;
AnsiString RirMsg_AsPNG;
AnsiString RirMsg_PNGFilter;
AnsiString RirMsg_AsPCX;
AnsiString RirMsg_PCXFilter;
AnsiString RirMsg_AsVML;
AnsiString RirMsg_VMLFilter;
AnsiString RirMsg_AskLanguage;
AnsiString RirMsg_Gradient;
AnsiString RirMsg_WantToSave;
// Derived from RirDefaultFilterExtension, so it depends on RirMsg_RirExtension being set before
// RirSetConstants runs.
AnsiString RirMsg_NativeFilter;
AnsiString RirMsg_Property;
AnsiString RirMsg_Value;
AnsiString RirMsg_Yes;
AnsiString RirMsg_No;
AnsiString RirMsg_Image;
AnsiString RirMsg_FunctionCustom;
AnsiString RirMsg_AsPDF;
AnsiString RirMsg_PDFFilter;
AnsiString RirMsg_AsPS;
AnsiString RirMsg_PSFilter;
AnsiString RirMsg_GalleryHorizArea;
AnsiString RirMsg_SelfStack;
AnsiString RirMsg_DarkPen;
AnsiString RirMsg_SelectFolder;
AnsiString RirMsg_BDEAlias;
AnsiString RirMsg_ADOConnection;
AnsiString RirMsg_Apply;
AnsiString RirMsg_AddNewGroup;
AnsiString RirMsg_ChangeGroupName;
AnsiString RirMsg_GroupName;
AnsiString RirMsg_FunctionMedian;
AnsiString RirMsg_FunctionMode;
AnsiString RirMsg_Options;
AnsiString RirMsg_DepthTopAxis;
AnsiString RirMsg_View2D;
// Last registered text. Its table entry is also the last in RirConstTexts, and its assignment ends
// RirSetConstants.
AnsiString RirMsg_Outline;

// Maps each text's identifier string to the address of its variable, so the texts can be reached
// through one array. The array is const, but the stored pointers are not, so a loop over it can
// overwrite every listed variable, as FinalizeRirConst does. The number of initializers must equal
// RirConstTextCount. More initializers fail to compile. Fewer leave trailing entries
// zero-initialized with a null Text pointer, and the clearing loop would dereference it.
// RirMsg_RirExtension is deliberately absent from the table.
const TRirTextVariable RirConstTexts[RirConstTextCount] = {
    {"RirMsg_Test", &RirMsg_Test},
    {"RirMsg_LegendFirstValue", &RirMsg_LegendFirstValue},
    {"RirMsg_LegendColorWidth", &RirMsg_LegendColorWidth},
    {"RirMsg_SeriesSetDataSource", &RirMsg_SeriesSetDataSource},
    {"RirMsg_SeriesInvDataSource", &RirMsg_SeriesInvDataSource},
    {"RirMsg_FillSample", &RirMsg_FillSample},
    {"RirMsg_AxisLogDateTime", &RirMsg_AxisLogDateTime},
    {"RirMsg_AxisLogNotPositive", &RirMsg_AxisLogNotPositive},
    {"RirMsg_AxisLabelSep", &RirMsg_AxisLabelSep},
    {"RirMsg_AxisIncrementNeg", &RirMsg_AxisIncrementNeg},
    {"RirMsg_AxisMinMax", &RirMsg_AxisMinMax},
    {"RirMsg_AxisMaxMin", &RirMsg_AxisMaxMin},
    {"RirMsg_AxisLogBase", &RirMsg_AxisLogBase},
    {"RirMsg_MaxPointsPerPage", &RirMsg_MaxPointsPerPage},
    {"RirMsg_3dPercent", &RirMsg_3dPercent},
    {"RirMsg_CircularSeries", &RirMsg_CircularSeries},
    {"RirMsg_WarningHiColor", &RirMsg_WarningHiColor},
    {"RirMsg_DefaultPercentOf", &RirMsg_DefaultPercentOf},
    {"RirMsg_DefaultPercentOf2", &RirMsg_DefaultPercentOf2},
    {"RirMsg_DefPercentFormat", &RirMsg_DefPercentFormat},
    {"RirMsg_DefValueFormat", &RirMsg_DefValueFormat},
    {"RirMsg_DefLogValueFormat", &RirMsg_DefLogValueFormat},
    {"RirMsg_AxisTitle", &RirMsg_AxisTitle},
    {"RirMsg_AxisLabels", &RirMsg_AxisLabels},
    {"RirMsg_RefreshInterval", &RirMsg_RefreshInterval},
    {"RirMsg_SeriesParentNoSelf", &RirMsg_SeriesParentNoSelf},
    {"RirMsg_GalleryLine", &RirMsg_GalleryLine},
    {"RirMsg_GalleryPoint", &RirMsg_GalleryPoint},
    {"RirMsg_GalleryArea", &RirMsg_GalleryArea},
    {"RirMsg_GalleryBar", &RirMsg_GalleryBar},
    {"RirMsg_GalleryHorizBar", &RirMsg_GalleryHorizBar},
    {"RirMsg_Stack", &RirMsg_Stack},
    {"RirMsg_GalleryPie", &RirMsg_GalleryPie},
    {"RirMsg_GalleryCircled", &RirMsg_GalleryCircled},
    {"RirMsg_GalleryFastLine", &RirMsg_GalleryFastLine},
    {"RirMsg_GalleryHorizLine", &RirMsg_GalleryHorizLine},
    {"RirMsg_PieSample1", &RirMsg_PieSample1},
    {"RirMsg_PieSample2", &RirMsg_PieSample2},
    {"RirMsg_PieSample3", &RirMsg_PieSample3},
    {"RirMsg_PieSample4", &RirMsg_PieSample4},
    {"RirMsg_PieSample5", &RirMsg_PieSample5},
    {"RirMsg_PieSample6", &RirMsg_PieSample6},
    {"RirMsg_PieSample7", &RirMsg_PieSample7},
    {"RirMsg_PieSample8", &RirMsg_PieSample8},
    {"RirMsg_GalleryLogoFont", &RirMsg_GalleryLogoFont},
    {"RirMsg_Editing", &RirMsg_Editing},
    {"RirMsg_GalleryStandard", &RirMsg_GalleryStandard},
    {"RirMsg_GalleryExtended", &RirMsg_GalleryExtended},
    {"RirMsg_GalleryFunctions", &RirMsg_GalleryFunctions},
    {"RirMsg_EditChart", &RirMsg_EditChart},
    {"RirMsg_PrintPreview", &RirMsg_PrintPreview},
    {"RirMsg_ExportChart", &RirMsg_ExportChart},
    {"RirMsg_CustomAxes", &RirMsg_CustomAxes},
    {"RirMsg_InvalidEditorClass", &RirMsg_InvalidEditorClass},
    {"RirMsg_MissingEditorClass", &RirMsg_MissingEditorClass},
    {"RirMsg_GalleryArrow", &RirMsg_GalleryArrow},
    {"RirMsg_ExpFinish", &RirMsg_ExpFinish},
    {"RirMsg_ExpNext", &RirMsg_ExpNext},
    {"RirMsg_GalleryGantt", &RirMsg_GalleryGantt},
    {"RirMsg_GanttSample1", &RirMsg_GanttSample1},
    {"RirMsg_GanttSample2", &RirMsg_GanttSample2},
    {"RirMsg_GanttSample3", &RirMsg_GanttSample3},
    {"RirMsg_GanttSample4", &RirMsg_GanttSample4},
    {"RirMsg_GanttSample5", &RirMsg_GanttSample5},
    {"RirMsg_GanttSample6", &RirMsg_GanttSample6},
    {"RirMsg_GanttSample7", &RirMsg_GanttSample7},
    {"RirMsg_GanttSample8", &RirMsg_GanttSample8},
    {"RirMsg_GanttSample9", &RirMsg_GanttSample9},
    {"RirMsg_GanttSample10", &RirMsg_GanttSample10},
    {"RirMsg_ChangeSeriesTitle", &RirMsg_ChangeSeriesTitle},
    {"RirMsg_NewSeriesTitle", &RirMsg_NewSeriesTitle},
    {"RirMsg_DateTime", &RirMsg_DateTime},
    {"RirMsg_TopAxis", &RirMsg_TopAxis},
    {"RirMsg_BottomAxis", &RirMsg_BottomAxis},
    {"RirMsg_LeftAxis", &RirMsg_LeftAxis},
    {"RirMsg_RightAxis", &RirMsg_RightAxis},
    {"RirMsg_SureToDelete", &RirMsg_SureToDelete},
    {"RirMsg_DateTimeFormat", &RirMsg_DateTimeFormat},
    {"RirMsg_Default", &RirMsg_Default},
    {"RirMsg_ValuesFormat", &RirMsg_ValuesFormat},
    {"RirMsg_Maximum", &RirMsg_Maximum},
    {"RirMsg_Minimum", &RirMsg_Minimum},
    {"RirMsg_DesiredIncrement", &RirMsg_DesiredIncrement},
    {"RirMsg_IncorrectMaxMinValue", &RirMsg_IncorrectMaxMinValue},
    {"RirMsg_EnterDateTime", &RirMsg_EnterDateTime},
    {"RirMsg_SureToApply", &RirMsg_SureToApply},
    {"RirMsg_SelectedSeries", &RirMsg_SelectedSeries},
    {"RirMsg_RefreshData", &RirMsg_RefreshData},
    {"RirMsg_DefaultFontSize", &RirMsg_DefaultFontSize},
    {"RirMsg_DefaultEditorSize", &RirMsg_DefaultEditorSize},
    {"RirMsg_DefaultEditorHeight", &RirMsg_DefaultEditorHeight},
    {"RirMsg_FunctionAdd", &RirMsg_FunctionAdd},
    {"RirMsg_FunctionSubtract", &RirMsg_FunctionSubtract},
    {"RirMsg_FunctionMultiply", &RirMsg_FunctionMultiply},
    {"RirMsg_FunctionDivide", &RirMsg_FunctionDivide},
    {"RirMsg_FunctionHigh", &RirMsg_FunctionHigh},
    {"RirMsg_FunctionLow", &RirMsg_FunctionLow},
    {"RirMsg_FunctionAverage", &RirMsg_FunctionAverage},
    {"RirMsg_GalleryShape", &RirMsg_GalleryShape},
    {"RirMsg_GalleryBubble", &RirMsg_GalleryBubble},
    {"RirMsg_FunctionNone", &RirMsg_FunctionNone},
    {"RirMsg_None", &RirMsg_None},
    {"RirMsg_PrivateDeclarations", &RirMsg_PrivateDeclarations},
    {"RirMsg_PublicDeclarations", &RirMsg_PublicDeclarations},
    {"RirMsg_DefaultFontName", &RirMsg_DefaultFontName},
    {"RirMsg_CheckPointerSize", &RirMsg_CheckPointerSize},
    {"RirMsg_About", &RirMsg_About},
    {"tcAdditional", &tcAdditional},
    {"tcDControls", &tcDControls},
    {"tcQReport", &tcQReport},
    {"RirMsg_DataSet", &RirMsg_DataSet},
    {"RirMsg_AskDataSet", &RirMsg_AskDataSet},
    {"RirMsg_SingleRecord", &RirMsg_SingleRecord},
    {"RirMsg_AskDataSource", &RirMsg_AskDataSource},
    {"RirMsg_Summary", &RirMsg_Summary},
    {"RirMsg_FunctionPeriod", &RirMsg_FunctionPeriod},
    {"RirMsg_WizardTab", &RirMsg_WizardTab},
    {"RirMsg_ZedUdoruWizard", &RirMsg_ZedUdoruWizard},
    {"RirMsg_ClearImage", &RirMsg_ClearImage},
    {"RirMsg_BrowseImage", &RirMsg_BrowseImage},
    {"RirMsg_WizardSureToClose", &RirMsg_WizardSureToClose},
    {"RirMsg_FieldNotFound", &RirMsg_FieldNotFound},
    {"RirMsg_DepthAxis", &RirMsg_DepthAxis},
    {"RirMsg_PieOther", &RirMsg_PieOther},
    {"RirMsg_ShapeGallery1", &RirMsg_ShapeGallery1},
    {"RirMsg_ShapeGallery2", &RirMsg_ShapeGallery2},
    {"RirMsg_ValuesX", &RirMsg_ValuesX},
    {"RirMsg_ValuesY", &RirMsg_ValuesY},
    {"RirMsg_ValuesPie", &RirMsg_ValuesPie},
    {"RirMsg_ValuesBar", &RirMsg_ValuesBar},
    {"RirMsg_ValuesAngle", &RirMsg_ValuesAngle},
    {"RirMsg_ValuesGanttStart", &RirMsg_ValuesGanttStart},
    {"RirMsg_ValuesGanttEnd", &RirMsg_ValuesGanttEnd},
    {"RirMsg_ValuesGanttNextTask", &RirMsg_ValuesGanttNextTask},
    {"RirMsg_ValuesBubbleRadius", &RirMsg_ValuesBubbleRadius},
    {"RirMsg_ValuesArrowEndX", &RirMsg_ValuesArrowEndX},
    {"RirMsg_ValuesArrowEndY", &RirMsg_ValuesArrowEndY},
    {"RirMsg_Legend", &RirMsg_Legend},
    {"RirMsg_Title", &RirMsg_Title},
    {"RirMsg_Foot", &RirMsg_Foot},
    {"RirMsg_Period", &RirMsg_Period},
    {"RirMsg_PeriodRange", &RirMsg_PeriodRange},
    {"RirMsg_CalcPeriod", &RirMsg_CalcPeriod},
    {"RirMsg_SmallDotsPen", &RirMsg_SmallDotsPen},
    {"RirMsg_InvalidRirFile", &RirMsg_InvalidRirFile},
    {"RirMsg_WrongRirFileFormat", &RirMsg_WrongRirFileFormat},
    {"RirMsg_EmptyRirFile", &RirMsg_EmptyRirFile},
    {"RirMsg_ChartAxesCategoryName", &RirMsg_ChartAxesCategoryName},
    {"RirMsg_ChartAxesCategoryDesc", &RirMsg_ChartAxesCategoryDesc},
    {"RirMsg_ChartWallsCategoryName", &RirMsg_ChartWallsCategoryName},
    {"RirMsg_ChartWallsCategoryDesc", &RirMsg_ChartWallsCategoryDesc},
    {"RirMsg_ChartTitlesCategoryName", &RirMsg_ChartTitlesCategoryName},
    {"RirMsg_ChartTitlesCategoryDesc", &RirMsg_ChartTitlesCategoryDesc},
    {"RirMsg_Chart3DCategoryName", &RirMsg_Chart3DCategoryName},
    {"RirMsg_Chart3DCategoryDesc", &RirMsg_Chart3DCategoryDesc},
    {"RirMsg_CustomAxesEditor", &RirMsg_CustomAxesEditor},
    {"RirMsg_Series", &RirMsg_Series},
    {"RirMsg_SeriesList", &RirMsg_SeriesList},
    {"RirMsg_PageOfPages", &RirMsg_PageOfPages},
    {"RirMsg_FileSize", &RirMsg_FileSize},
    {"RirMsg_First", &RirMsg_First},
    {"RirMsg_Prior", &RirMsg_Prior},
    {"RirMsg_Next", &RirMsg_Next},
    {"RirMsg_Last", &RirMsg_Last},
    {"RirMsg_Insert", &RirMsg_Insert},
    {"RirMsg_Delete", &RirMsg_Delete},
    {"RirMsg_Edit", &RirMsg_Edit},
    {"RirMsg_Post", &RirMsg_Post},
    {"RirMsg_Cancel", &RirMsg_Cancel},
    {"RirMsg_All", &RirMsg_All},
    {"RirMsg_Index", &RirMsg_Index},
    {"RirMsg_Text", &RirMsg_Text},
    {"RirMsg_AsBMP", &RirMsg_AsBMP},
    {"RirMsg_BMPFilter", &RirMsg_BMPFilter},
    {"RirMsg_AsEMF", &RirMsg_AsEMF},
    {"RirMsg_EMFFilter", &RirMsg_EMFFilter},
    {"RirMsg_ExportPanelNotSet", &RirMsg_ExportPanelNotSet},
    {"RirMsg_Normal", &RirMsg_Normal},
    {"RirMsg_NoBorder", &RirMsg_NoBorder},
    {"RirMsg_Dotted", &RirMsg_Dotted},
    {"RirMsg_Colors", &RirMsg_Colors},
    {"RirMsg_Filled", &RirMsg_Filled},
    {"RirMsg_Marks", &RirMsg_Marks},
    {"RirMsg_Stairs", &RirMsg_Stairs},
    {"RirMsg_Points", &RirMsg_Points},
    {"RirMsg_Height", &RirMsg_Height},
    {"RirMsg_Hollow", &RirMsg_Hollow},
    {"RirMsg_Point2D", &RirMsg_Point2D},
    {"RirMsg_Triangle", &RirMsg_Triangle},
    {"RirMsg_Star", &RirMsg_Star},
    {"RirMsg_Circle", &RirMsg_Circle},
    {"RirMsg_DownTri", &RirMsg_DownTri},
    {"RirMsg_Cross", &RirMsg_Cross},
    {"RirMsg_Diamond", &RirMsg_Diamond},
    {"RirMsg_NoLines", &RirMsg_NoLines},
    {"RirMsg_Stack100", &RirMsg_Stack100},
    {"RirMsg_Pyramid", &RirMsg_Pyramid},
    {"RirMsg_Ellipse", &RirMsg_Ellipse},
    {"RirMsg_InvPyramid", &RirMsg_InvPyramid},
    {"RirMsg_Sides", &RirMsg_Sides},
    {"RirMsg_SideAll", &RirMsg_SideAll},
    {"RirMsg_Patterns", &RirMsg_Patterns},
    {"RirMsg_Exploded", &RirMsg_Exploded},
    {"RirMsg_Shadow", &RirMsg_Shadow},
    {"RirMsg_SemiPie", &RirMsg_SemiPie},
    {"RirMsg_Rectangle", &RirMsg_Rectangle},
    {"RirMsg_VertLine", &RirMsg_VertLine},
    {"RirMsg_HorizLine", &RirMsg_HorizLine},
    {"RirMsg_Line", &RirMsg_Line},
    {"RirMsg_Cube", &RirMsg_Cube},
    {"RirMsg_DiagCross", &RirMsg_DiagCross},
    {"RirMsg_CanNotFindTempPath", &RirMsg_CanNotFindTempPath},
    {"RirMsg_CanNotCreateTempChart", &RirMsg_CanNotCreateTempChart},
    {"RirMsg_CanNotEmailChart", &RirMsg_CanNotEmailChart},
    {"RirMsg_SeriesDelete", &RirMsg_SeriesDelete},
    {"RirMsg_NoSeriesSelected", &RirMsg_NoSeriesSelected},
    {"RirMsg_CannotLoadChartFromURL", &RirMsg_CannotLoadChartFromURL},
    {"RirMsg_CannotLoadSeriesDataFromURL", &RirMsg_CannotLoadSeriesDataFromURL},
    {"RirMsg_AsJPEG", &RirMsg_AsJPEG},
    {"RirMsg_JPEGFilter", &RirMsg_JPEGFilter},
    {"RirMsg_AsGIF", &RirMsg_AsGIF},
    {"RirMsg_GIFFilter", &RirMsg_GIFFilter},
    {"RirMsg_AsPNG", &RirMsg_AsPNG},
    {"RirMsg_PNGFilter", &RirMsg_PNGFilter},
    {"RirMsg_AsPCX", &RirMsg_AsPCX},
    {"RirMsg_PCXFilter", &RirMsg_PCXFilter},
    {"RirMsg_AsVML", &RirMsg_AsVML},
    {"RirMsg_VMLFilter", &RirMsg_VMLFilter},
    {"RirMsg_AskLanguage", &RirMsg_AskLanguage},
    {"RirMsg_Gradient", &RirMsg_Gradient},
    {"RirMsg_WantToSave", &RirMsg_WantToSave},
    {"RirMsg_NativeFilter", &RirMsg_NativeFilter},
    {"RirMsg_Property", &RirMsg_Property},
    {"RirMsg_Value", &RirMsg_Value},
    {"RirMsg_Yes", &RirMsg_Yes},
    {"RirMsg_No", &RirMsg_No},
    {"RirMsg_Image", &RirMsg_Image},
    {"RirMsg_FunctionCustom", &RirMsg_FunctionCustom},
    {"RirMsg_AsPDF", &RirMsg_AsPDF},
    {"RirMsg_PDFFilter", &RirMsg_PDFFilter},
    {"RirMsg_AsPS", &RirMsg_AsPS},
    {"RirMsg_PSFilter", &RirMsg_PSFilter},
    {"RirMsg_GalleryHorizArea", &RirMsg_GalleryHorizArea},
    {"RirMsg_SelfStack", &RirMsg_SelfStack},
    {"RirMsg_DarkPen", &RirMsg_DarkPen},
    {"RirMsg_SelectFolder", &RirMsg_SelectFolder},
    {"RirMsg_BDEAlias", &RirMsg_BDEAlias},
    {"RirMsg_ADOConnection", &RirMsg_ADOConnection},
    {"RirMsg_Apply", &RirMsg_Apply},
    {"RirMsg_AddNewGroup", &RirMsg_AddNewGroup},
    {"RirMsg_ChangeGroupName", &RirMsg_ChangeGroupName},
    {"RirMsg_GroupName", &RirMsg_GroupName},
    {"RirMsg_FunctionMedian", &RirMsg_FunctionMedian},
    {"RirMsg_FunctionMode", &RirMsg_FunctionMode},
    {"RirMsg_Options", &RirMsg_Options},
    {"RirMsg_DepthTopAxis", &RirMsg_DepthTopAxis},
    {"RirMsg_View2D", &RirMsg_View2D},
    {"RirMsg_Outline", &RirMsg_Outline},
};

namespace {
// Nesting depth of InitializeRirConst calls that are not yet matched by FinalizeRirConst. It has
// internal linkage, so only this file can change it. At 0 the texts are uninitialized, or have
// been reset.
int initCount = 0;
}

// Builds a description|pattern filter pair from the current extension. It reads
// RirMsg_RirExtension at call time, so calling it before InitializeRirConst, or after the final
// FinalizeRirConst, uses the extension's value at that moment.
AnsiString RirDefaultFilterExtension()
{
    // Worked example: with the extension "rir", this returns "(*.rir)|*.rir". The part before the
    // bar is the visible description and the part after it is the match pattern.
    return AnsiString("(*.") + RirMsg_RirExtension + ")|*." + RirMsg_RirExtension;
}

// Assigns the English text to each registered variable in one fixed sequence, with no branching on
// RirLanguage. It does not set RirMsg_RirExtension but reads it, both directly and through
// RirDefaultFilterExtension, so InitializeRirConst sets the extension first. Called on its own, it
// overwrites whatever texts are currently stored.
void RirSetConstants()
{
    RirMsg_Test = "Test...";
    RirMsg_LegendFirstValue = "First Legend Value must be > 0";
    RirMsg_LegendColorWidth = "Legend Color Width must be > 0%";
    RirMsg_SeriesSetDataSource = "No ParentChart to validate DataSource";
    // Format text with a %s argument. A replacement must keep the same placeholders in the same
    // order, because callers supply the arguments to match.
    RirMsg_SeriesInvDataSource = "No valid DataSource: %s";
    RirMsg_FillSample = "FillSampleValues NumValues must be > 0";
    RirMsg_AxisLogDateTime = "DateTime Axis cannot be Logarithmic";
    RirMsg_AxisLogNotPositive = "Logarithmic Axis Min and Max values should be >= 0";
    RirMsg_AxisLabelSep = "Labels Separation % must be greater than 0";
    RirMsg_AxisIncrementNeg = "Axis increment must be >= 0";
    RirMsg_AxisMinMax = "Axis Minimum Value must be <= Maximum";
    RirMsg_AxisMaxMin = "Axis Maximum Value must be >= Minimum";
    RirMsg_AxisLogBase = "Axis Logarithmic Base should be <> 1 and > 0";
    RirMsg_MaxPointsPerPage = "MaxPointsPerPage must be >= 0";
    // Takes two %d arguments, the lower bound followed by the upper bound, in that order.
    RirMsg_3dPercent = "3D effect percent must be between %d and %d";
    RirMsg_CircularSeries = "Circular Series dependences are not allowed";
    RirMsg_WarningHiColor = "16k Color or greater required to get better look";
    // Takes two %s arguments. The same placeholder order holds for RirMsg_DefaultPercentOf2.
    RirMsg_DefaultPercentOf = "%s of %s";
    RirMsg_DefaultPercentOf2 = "%s\rof %s";
    // A number pattern rather than a message with %s or %d arguments. Changing it changes how
    // values are laid out wherever it is applied, not just the wording.
    RirMsg_DefPercentFormat = "##0.## %";
    RirMsg_DefValueFormat = "#,##0.###";
    // The backslash escapes put literal double-quote characters into the stored text around x10,
    // inside the number pattern.
    RirMsg_DefLogValueFormat = "#.0 \"x10\" E+0";
    RirMsg_AxisTitle = "Axis Title";
    RirMsg_AxisLabels = "Axis Labels";
    RirMsg_RefreshInterval = "Refresh Interval must be between 0 and 60";
    RirMsg_SeriesParentNoSelf = "Series.ParentChart is not myself!";
    RirMsg_GalleryLine = "Line";
    RirMsg_GalleryPoint = "Point";
    RirMsg_GalleryArea = "Area";
    RirMsg_GalleryBar = "Bar";
    // The \r splits the caption into two stored lines. RirMsg_GalleryHorizLine and
    // RirMsg_GalleryHorizArea use the same form.
    RirMsg_GalleryHorizBar = "Horizontal\rBar";
    RirMsg_Stack = "Stack";
    RirMsg_GalleryPie = "Pie";
    RirMsg_GalleryCircled = "Circled";
    RirMsg_GalleryFastLine = "Fast Line";
    RirMsg_GalleryHorizLine = "Horizontal\rLine";
    RirMsg_PieSample1 = "Cars";
    RirMsg_PieSample2 = "Phones";
    RirMsg_PieSample3 = "Tables";
    RirMsg_PieSample4 = "Monitors";
    RirMsg_PieSample5 = "Lamps";
    RirMsg_PieSample6 = "Keyboards";
    RirMsg_PieSample7 = "Bikes";
    RirMsg_PieSample8 = "Chairs";
    // Unlike most entries, this one and RirMsg_DefaultFontName hold font family names, not
    // wording.
    RirMsg_GalleryLogoFont = "Courier New";
    RirMsg_Editing = "Editing %s";
    RirMsg_GalleryStandard = "Standard";
    RirMsg_GalleryExtended = "Extended";
    RirMsg_GalleryFunctions = "Functions";
    // The & marks the following character as the menu hotkey. Moving or dropping it changes which
    // key selects the item.
    RirMsg_EditChart = "E&dit Chart...";
    RirMsg_PrintPreview = "&Print Preview...";
    RirMsg_ExportChart = "E&xport Chart...";
    RirMsg_CustomAxes = "Custom Axes...";
    RirMsg_InvalidEditorClass = "%s: Invalid Editor Class: %s";
    RirMsg_MissingEditorClass = "%s: has no Editor Dialog";
    RirMsg_GalleryArrow = "Arrow";
    RirMsg_ExpFinish = "&Finish";
    RirMsg_ExpNext = "&Next >";
    RirMsg_GalleryGantt = "Gantt";
    RirMsg_GanttSample1 = "Design";
    RirMsg_GanttSample2 = "Prototyping";
    RirMsg_GanttSample3 = "Development";
    RirMsg_GanttSample4 = "Sales";
    RirMsg_GanttSample5 = "Marketing";
    RirMsg_GanttSample6 = "Testing";
    RirMsg_GanttSample7 = "Manufac.";
    RirMsg_GanttSample8 = "Debugging";
    RirMsg_GanttSample9 = "New Version";
    RirMsg_GanttSample10 = "Banking";
    RirMsg_ChangeSeriesTitle = "Change Series Title";
    RirMsg_NewSeriesTitle = "New Series Title:";
    RirMsg_DateTime = "DateTime";
    RirMsg_TopAxis = "Top Axis";
    RirMsg_BottomAxis = "Bottom Axis";
    RirMsg_LeftAxis = "Left Axis";
    RirMsg_RightAxis = "Right Axis";
    RirMsg_SureToDelete = "Delete %s ?";
    RirMsg_DateTimeFormat = "DateTime For&mat:";
    RirMsg_Default = "Default";
    RirMsg_ValuesFormat = "Values For&mat:";
    RirMsg_Maximum = "Maximum";
    RirMsg_Minimum = "Minimum";
    RirMsg_DesiredIncrement = "Desired %s Increment";
    RirMsg_IncorrectMaxMinValue = "Incorrect value. Reason: %s";
    RirMsg_EnterDateTime = "Enter [Number of Days] [hh:nn:ss]";
    RirMsg_SureToApply = "Apply Changes ?";
    RirMsg_SelectedSeries = "(Selected Series)";
    RirMsg_RefreshData = "&Refresh Data";
    // Digits kept as text; see the three declarations this assignment shares with
    // RirMsg_DefaultEditorSize and RirMsg_DefaultEditorHeight.
    RirMsg_DefaultFontSize = "8";
    RirMsg_DefaultEditorSize = "414";
    RirMsg_DefaultEditorHeight = "347";
    RirMsg_FunctionAdd = "Add";
    RirMsg_FunctionSubtract = "Subtract";
    RirMsg_FunctionMultiply = "Multiply";
    RirMsg_FunctionDivide = "Divide";
    RirMsg_FunctionHigh = "High";
    RirMsg_FunctionLow = "Low";
    RirMsg_FunctionAverage = "Average";
    RirMsg_GalleryShape = "Shape";
    RirMsg_GalleryBubble = "Bubble";
    // The variable is named FunctionNone, but its text is "Copy".
    RirMsg_FunctionNone = "Copy";
    RirMsg_None = "(none)";
    RirMsg_PrivateDeclarations = "{ Private declarations }";
    RirMsg_PublicDeclarations = "{ Public declarations }";
    RirMsg_DefaultFontName = "Arial";
    RirMsg_CheckPointerSize = "Pointer size must be greater than zero";
    RirMsg_About = "Abo&ut ZedUdoru...";
    tcAdditional = "Additional";
    tcDControls = "Data Controls";
    tcQReport = "QReport";
    RirMsg_DataSet = "Dataset";
    RirMsg_AskDataSet = "&Dataset:";
    RirMsg_SingleRecord = "Single Record";
    RirMsg_AskDataSource = "&DataSource:";
    RirMsg_Summary = "Summary";
    RirMsg_FunctionPeriod = "Function Period should be >= 0";
    RirMsg_WizardTab = "Business";
    RirMsg_ZedUdoruWizard = "ZedUdoru Wizard";
    RirMsg_ClearImage = "Clea&r";
    RirMsg_BrowseImage = "B&rowse...";
    RirMsg_WizardSureToClose = "Are you sure that you want to close the ZedUdoru Wizard ?";
    RirMsg_FieldNotFound = "Field %s does not exist";
    RirMsg_DepthAxis = "Depth Right";
    RirMsg_PieOther = "Other";
    RirMsg_ShapeGallery1 = "abc";
    RirMsg_ShapeGallery2 = "123";
    RirMsg_ValuesX = "X";
    RirMsg_ValuesY = "Y";
    RirMsg_ValuesPie = "Pie";
    RirMsg_ValuesBar = "Bar";
    RirMsg_ValuesAngle = "Angle";
    RirMsg_ValuesGanttStart = "Start";
    RirMsg_ValuesGanttEnd = "End";
    RirMsg_ValuesGanttNextTask = "NextTask";
    RirMsg_ValuesBubbleRadius = "Radius";
    RirMsg_ValuesArrowEndX = "EndX";
    RirMsg_ValuesArrowEndY = "EndY";
    RirMsg_Legend = "Legend";
    RirMsg_Title = "Title";
    RirMsg_Foot = "Footer";
    RirMsg_Period = "Period";
    RirMsg_PeriodRange = "Period range";
    RirMsg_CalcPeriod = "Calculate %s every:";
    RirMsg_SmallDotsPen = "Small Dots";
    // RirMsg_RirExtension is read here, so with "rir" this becomes "Invalid Chart in *.rir file".
    // A later change to the extension is not reflected unless RirSetConstants runs again. The next
    // two lines follow the same rule.
    RirMsg_InvalidRirFile = AnsiString("Invalid Chart in *.") + RirMsg_RirExtension + " file";
    RirMsg_WrongRirFileFormat = AnsiString("Wrong *.") + RirMsg_RirExtension + " file format";
    RirMsg_EmptyRirFile = AnsiString("Empty *.") + RirMsg_RirExtension + " file";
    RirMsg_ChartAxesCategoryName = "Chart Axes";
    RirMsg_ChartAxesCategoryDesc = "Chart Axes properties and events";
    RirMsg_ChartWallsCategoryName = "Chart Walls";
    RirMsg_ChartWallsCategoryDesc = "Chart Walls properties and events";
    RirMsg_ChartTitlesCategoryName = "Chart Titles";
    RirMsg_ChartTitlesCategoryDesc = "Chart Titles properties and events";
    RirMsg_Chart3DCategoryName = "Chart 3D";
    RirMsg_Chart3DCategoryDesc = "Chart 3D properties and events";
    // The text keeps its trailing space so that text appended after it reads as separate words.
    RirMsg_CustomAxesEditor = "Custom ";
    RirMsg_Series = "Series";
    RirMsg_SeriesList = "Series List";
    RirMsg_PageOfPages = "Page %d of %d";
    // Takes one %d argument, a byte count; for example, an argument of 2048 gives "2048 bytes".
    RirMsg_FileSize = "%d bytes";
    RirMsg_First = "First";
    RirMsg_Prior = "Prior";
    RirMsg_Next = "Next";
    RirMsg_Last = "Last";
    RirMsg_Insert = "Insert";
    RirMsg_Delete = "Delete";
    RirMsg_Edit = "Edit";
    RirMsg_Post = "Post";
    RirMsg_Cancel = "Cancel";
    RirMsg_All = "(all)";
    RirMsg_Index = "Index";
    RirMsg_Text = "Text";
    RirMsg_AsBMP = "as &Bitmap";
    RirMsg_BMPFilter = "Bitmaps (*.bmp)|*.bmp";
    RirMsg_AsEMF = "as &Metafile";
    // Holds two description|pattern pairs joined by a further bar, which makes four bar-separated
    // fields in all.
    RirMsg_EMFFilter = "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
    RirMsg_ExportPanelNotSet = "Panel property is not set in Export format";
    RirMsg_Normal = "Normal";
    RirMsg_NoBorder = "No Border";
    RirMsg_Dotted = "Dotted";
    RirMsg_Colors = "Colors";
    RirMsg_Filled = "Filled";
    RirMsg_Marks = "Marks";
    RirMsg_Stairs = "Stairs";
    RirMsg_Points = "Points";
    RirMsg_Height = "Height";
    RirMsg_Hollow = "Hollow";
    RirMsg_Point2D = "Point 2D";
    RirMsg_Triangle = "Triangle";
    RirMsg_Star = "Star";
    RirMsg_Circle = "Circle";
    RirMsg_DownTri = "Down Tri.";
    RirMsg_Cross = "Cross";
    RirMsg_Diamond = "Diamond";
    RirMsg_NoLines = "No Lines";
    RirMsg_Stack100 = "Stack 100%";
    RirMsg_Pyramid = "Pyramid";
    RirMsg_Ellipse = "Ellipse";
    RirMsg_InvPyramid = "Inv. Pyramid";
    RirMsg_Sides = "Sides";
    RirMsg_SideAll = "Side All";
    RirMsg_Patterns = "Patterns";
    RirMsg_Exploded = "Exploded";
    RirMsg_Shadow = "Shadow";
    RirMsg_SemiPie = "Semi Pie";
    RirMsg_Rectangle = "Rectangle";
    RirMsg_VertLine = "Vert.Line";
    RirMsg_HorizLine = "Horiz.Line";
    RirMsg_Line = "Line";
    RirMsg_Cube = "Cube";
    RirMsg_DiagCross = "Diag.Cross";
    RirMsg_CanNotFindTempPath = "Can not find Temp folder";
    RirMsg_CanNotCreateTempChart = "Can not create Temp file";
    // Takes one %d argument, an error number inserted after the colon.
    RirMsg_CanNotEmailChart = "Can not email ZedUdoru. Mapi Error: %d";
    // Takes two %d arguments in order: the rejected index, then the highest valid index. With 7
    // and 4, the text reads "ValueIndex 7 out of bounds (0 to 4)."
    RirMsg_SeriesDelete = "Series Delete: ValueIndex %d out of bounds (0 to %d).";
    RirMsg_NoSeriesSelected = "No Series selected";
    // Takes the %d error code first and the %s URL second. The next line uses the same order, so a
    // reworded text must not swap them.
    RirMsg_CannotLoadChartFromURL = "Error code: %d downloading Chart from URL: %s";
    RirMsg_CannotLoadSeriesDataFromURL = "Error code: %d downloading Series data from URL: %s";
    RirMsg_AsJPEG = "as &JPEG";
    RirMsg_JPEGFilter = "JPEG files (*.jpg)|*.jpg";
    RirMsg_AsGIF = "as &GIF";
    RirMsg_GIFFilter = "GIF files (*.gif)|*.gif";
    RirMsg_AsPNG = "as &PNG";
    RirMsg_PNGFilter = "PNG files (*.png)|*.png";
    RirMsg_AsPCX = "as PC&X";
    RirMsg_PCXFilter = "PCX files (*.pcx)|*.pcx";
    RirMsg_AsVML = "as &VML (HTM)";
    RirMsg_VMLFilter = "VML files (*.htm)|*.htm";
    RirMsg_AskLanguage = "&Language...";
    RirMsg_Gradient = "Gradient";
    RirMsg_WantToSave = "Do you want to save %s?";
    // Calls RirDefaultFilterExtension, which reads the extension now; with "rir" the caption is
    // followed by "(*.rir)|*.rir".
    RirMsg_NativeFilter = AnsiString("ZedUdoru files ") + RirDefaultFilterExtension();
    RirMsg_Property = "Property";
    RirMsg_Value = "Value";
    RirMsg_Yes = "Yes";
    RirMsg_No = "No";
    RirMsg_Image = "(image)";
    RirMsg_FunctionCustom = "y = f(x)";
    RirMsg_AsPDF = "as &PDF";
    RirMsg_PDFFilter = "PDF files (*.pdf)|*.pdf";
    RirMsg_AsPS = "as PostScript";
    // Even though the label says PostScript, the match pattern stored here is *.eps.
    RirMsg_PSFilter = "PostScript files (*.eps)|*.eps";
    RirMsg_GalleryHorizArea = "Horizontal\rArea";
    RirMsg_SelfStack = "Self Stacked";
    RirMsg_DarkPen = "Dark Border";
    RirMsg_SelectFolder = "Select folder";
    RirMsg_BDEAlias = "&Alias:";
    RirMsg_ADOConnection = "&Connection:";
    RirMsg_Apply = "&Apply";
    RirMsg_AddNewGroup = "Add new group";
    RirMsg_ChangeGroupName = "Change group name";
    RirMsg_GroupName = "Group name:";
    RirMsg_FunctionMedian = "Median";
    RirMsg_FunctionMode = "Mode";
    RirMsg_Options = "Options";
    RirMsg_DepthTopAxis = "Depth Top";
    RirMsg_View2D = "2D";
    // Last assignment. It matches the last entry of RirConstTexts, which keeps the declarations,
    // the table and this function in the same order.
    RirMsg_Outline = "Outline";
}

// Reference-counted setup. Each call must be balanced by one FinalizeRirConst. Only the call that
// finds the counter at 0 fills the texts; nested calls return at once and leave the current
// values, including any that were changed after setup, untouched.
void InitializeRirConst()
{
    // Post-increment compares the old value. The first call sees 0, raises the counter to 1 and
    // continues. A second call sees 1, raises it to 2 and returns without reassigning.
    if (initCount++ != 0)
        return;
    // Must come before RirSetConstants, because the derived texts are built from this value when
    // they are assigned.
    RirMsg_RirExtension = "rir";
    // Fills the registered texts. Because RirMsg_RirExtension is already "rir",
    // RirMsg_EmptyRirFile, for example, becomes "Empty *.rir file".
    RirSetConstants();
}

// Reference-counted teardown, the counterpart of InitializeRirConst. Only the call that brings the
// counter from 1 to 0 resets the texts. A call made when the counter is already 0 does nothing, so
// an extra finalize cannot push it below zero.
void FinalizeRirConst()
{
    // Traces: with the counter at 0 it returns before decrementing. At 2 it drops to 1 and
    // returns. At 1 it drops to 0 and falls through to clear the texts. A later InitializeRirConst
    // then finds 0 again and rebuilds everything.
    if (initCount == 0 || --initCount != 0)
        return;
    // Walks RirConstTexts and assigns an empty AnsiString through each stored pointer, resetting
    // each registered text. It relies on every entry holding a non-null address.
    for (const TRirTextVariable& v : RirConstTexts)
        *v.Text = AnsiString();
    // Cleared separately because the extension is not in RirConstTexts; without this line it would
    // keep "rir" after the final finalize.
    RirMsg_RirExtension = AnsiString();
}
