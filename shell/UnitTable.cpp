#include "shell/UnitTable.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirEdit.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/editors/RirPreview.h"
#include "chart/editors/RirPreviewPanel.h"
#include "chart/editors/RirScrollBarEditor.h"
#include "chart/editors/RirSelectList.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/engine/RirProcs.h"
#include "chart/export/GIFImage.h"
#include "chart/export/RirExport.h"
#include "chart/export/RirExportForm.h"
#include "chart/export/RirStore.h"
#include "chart/series/Rir3D.h"
#include "chart/series/RirArrow.h"
#include "chart/series/RirBSpline.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirGantt.h"
#include "chart/series/RirGridTranspose.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirShape.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "comm/Zcomm.h"
#include "comm/Zsocket.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"
#include "shell/classlanguage.h"

// The toolkit first (the chart units register cursors with the screen), then the chart library
// with its texts ahead of everything that reads them, then the components the forms stream, and
// the program's own text table last.
const UnitEntry ProgramUnits[] = {
    {"Threads", InitializeThreads, FinalizeThreads},
    {"Graphics", InitializeGraphics, FinalizeGraphics},
    {"Forms", InitializeForms, FinalizeForms},
    {"RirConst", InitializeRirConst, FinalizeRirConst},
    {"RirProcs", InitializeRirProcs, FinalizeRirProcs},
    {"RirCanvas", InitializeRirCanvas, FinalizeRirCanvas},
    {"RirPanel", RegisterRirPanelClasses, nullptr},
    {"RirEngine", InitializeRirEngine, FinalizeRirEngine},
    {"RirHtml", InitializeRirHtml, FinalizeRirHtml},
    {"RirButtons", RegisterRirButtonsClasses, nullptr},
    {"RirProCo", InitializeRirProCo, FinalizeRirProCo},
    {"Chart", InitializeChart, FinalizeChart},
    {"ChartRegistries", InitializeChartRegistries, FinalizeChartRegistries},
    {"Series", InitializeSeries, nullptr},
    {"RirTools", InitializeRirTools, FinalizeRirTools},
    {"RirFunci", InitializeRirFunci, nullptr},
    {"RirBSpline", InitializeRirBSpline, FinalizeRirBSpline},
    {"RirBubble", InitializeRirBubble, FinalizeRirBubble},
    {"RirGantt", InitializeRirGantt, FinalizeRirGantt},
    {"RirArrow", InitializeRirArrow, FinalizeRirArrow},
    {"RirShape", InitializeRirShape, FinalizeRirShape},
    {"Rir3D", InitializeRir3D, FinalizeRir3D},
    {"RirGridTranspose", InitializeRirGridTranspose, FinalizeRirGridTranspose},
    {"GIFImage", InitializeGIFImage, FinalizeGIFImage},
    {"RirExport", InitializeRirExport, FinalizeRirExport},
    {"RirStore", InitializeRirStore, FinalizeRirStore},
    {"RirPenDlg", InitializeRirPenDlg, FinalizeRirPenDlg},
    {"RirBrushDlg", InitializeRirBrushDlg, FinalizeRirBrushDlg},
    {"RirEdiShadow", InitializeRirEdiShadow, FinalizeRirEdiShadow},
    {"RirEdiGrad", InitializeRirEdiGrad, FinalizeRirEdiGrad},
    {"RirEdiFont", InitializeRirEdiFont, FinalizeRirEdiFont},
    {"RirLegendScrollBar", InitializeRirLegendScrollBar, FinalizeRirLegendScrollBar},
    {"RirNavigator", InitializeRirNavigator, FinalizeRirNavigator},
    {"RirSelectList", InitializeRirSelectList, FinalizeRirSelectList},
    {"RirFormatting", InitializeRirFormatting, FinalizeRirFormatting},
    {"RirCustomShapeEditor", InitializeRirCustomShapeEditor, FinalizeRirCustomShapeEditor},
    {"RirScrollBarEditor", InitializeRirScrollBarEditor, FinalizeRirScrollBarEditor},
    {"RirPreviewPanel", InitializeRirPreviewPanel, FinalizeRirPreviewPanel},
    {"RirPreview", InitializeRirPreview, FinalizeRirPreview},
    {"RirExportForm", InitializeRirExportForm, FinalizeRirExportForm},
    {"RirEdit", InitializeRirEdit, FinalizeRirEdit},
    {"Zsocket", InitializeZsocket, FinalizeZsocket},
    {"Zcomm", InitializeZcomm, FinalizeZcomm},
    {"classlanguage", InitializeClassLanguage, FinalizeClassLanguage},
    {nullptr, nullptr, nullptr},
};

const int ProgramUnitCount = static_cast<int>(sizeof(ProgramUnits) / sizeof(ProgramUnits[0])) - 1;
