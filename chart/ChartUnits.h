/*
 * Holds the start-up list of the chart library and the toolkit units under it as one static array,
 * and a compile-time lookup that cuts a named stretch out of it. Each entry pairs a name with a
 * start function and an end function, and entries whose end function is nullptr have nothing to
 * undo. The array is closed by an all-null entry for code that walks it until the name runs out,
 * while ChartUnitCount and ChartUnitSlice work by count and never touch that entry. A slice points
 * into this same array, so moving an entry here moves it in the full start-up and in every slice
 * that spans it, and may change which units a slice between two fixed names covers.
 */
#pragma once

// The chart library's units in start-up order, with the toolkit's units they stand on: the one list
// the program's start-up table begins with, and the one the tests and benchmarks start a stretch of.

#include "chart/editors/RirAreaEdit.h"
#include "chart/editors/RirArrowEdi.h"
#include "chart/editors/RirAxMaxMin.h"
#include "chart/editors/RirAxisIncr.h"
#include "chart/editors/RirBarEdit.h"
#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirBubbleEdit.h"
#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirCircledEdit.h"
#include "chart/editors/RirCustEdit.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdi3D.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiLege.h"
#include "chart/editors/RirEdiPage.h"
#include "chart/editors/RirEdiPane.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEdiWall.h"
#include "chart/editors/RirEdit.h"
#include "chart/editors/RirEditCha.h"
#include "chart/editors/RirEditTools.h"
#include "chart/editors/RirFLineEdi.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirGallery.h"
#include "chart/editors/RirGalleryPanel.h"
#include "chart/editors/RirGanttEdi.h"
#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/editors/RirPieEdit.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/editors/RirPreview.h"
#include "chart/editors/RirPreviewPanel.h"
#include "chart/editors/RirScrollBarEditor.h"
#include "chart/editors/RirSelectList.h"
#include "chart/editors/RirShapeEdi.h"
#include "chart/editors/RirStackBarEdit.h"
#include "chart/editors/RirToolsGallery.h"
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
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Units.h"
#include "platform/system/Threads.h"

#include <iterator>
#include <string_view>

// The toolkit first (the chart units register cursors with the screen), then the chart library
// with its texts ahead of everything that reads them, then the components the forms stream and the
// editors. The table ends at the entry without a name.
inline constexpr UnitEntry ChartUnits[] = {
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
    // The standard types lead the gallery: registered ahead of the units of the other types.
    {"StandardSeries", RegisterRirStandardSeries, nullptr},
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
    {"RirChartGrid", InitializeRirChartGrid, FinalizeRirChartGrid},
    {"RirChartListBox", InitializeRirChartListBox, FinalizeRirChartListBox},
    {"RirGalleryPanel", InitializeRirGalleryPanel, FinalizeRirGalleryPanel},
    {"RirGallery", InitializeRirGallery, FinalizeRirGallery},
    {"RirToolsGallery", InitializeRirToolsGallery, FinalizeRirToolsGallery},
    {"RirSelectList", InitializeRirSelectList, FinalizeRirSelectList},
    {"RirFormatting", InitializeRirFormatting, FinalizeRirFormatting},
    {"RirCustomShapeEditor", InitializeRirCustomShapeEditor, FinalizeRirCustomShapeEditor},
    {"RirScrollBarEditor", InitializeRirScrollBarEditor, FinalizeRirScrollBarEditor},
    {"RirPreviewPanel", InitializeRirPreviewPanel, FinalizeRirPreviewPanel},
    {"RirPreview", InitializeRirPreview, FinalizeRirPreview},
    {"RirExportForm", InitializeRirExportForm, FinalizeRirExportForm},
    {"RirAxisIncr", InitializeRirAxisIncr, FinalizeRirAxisIncr},
    {"RirAxMaxMin", InitializeRirAxMaxMin, FinalizeRirAxMaxMin},
    {"RirEdiAxis", InitializeRirEdiAxis, FinalizeRirEdiAxis},
    {"RirEdiSeri", InitializeRirEdiSeri, FinalizeRirEdiSeri},
    {"RirEdiGene", InitializeRirEdiGene, FinalizeRirEdiGene},
    {"RirEditTools", InitializeRirEditTools, FinalizeRirEditTools},
    {"RirPoEdi", InitializeRirPoEdi, FinalizeRirPoEdi},
    {"RirBubbleEdit", InitializeRirBubbleEdit, FinalizeRirBubbleEdit},
    {"RirCustEdit", InitializeRirCustEdit, FinalizeRirCustEdit},
    {"RirAreaEdit", InitializeRirAreaEdit, FinalizeRirAreaEdit},
    {"RirFLineEdi", InitializeRirFLineEdi, FinalizeRirFLineEdi},
    {"RirBarEdit", InitializeRirBarEdit, FinalizeRirBarEdit},
    {"RirStackBarEdit", InitializeRirStackBarEdit, FinalizeRirStackBarEdit},
    {"RirCircledEdit", InitializeRirCircledEdit, FinalizeRirCircledEdit},
    {"RirPieEdit", InitializeRirPieEdit, FinalizeRirPieEdit},
    {"RirEdiFunc", InitializeRirEdiFunc, FinalizeRirEdiFunc},
    {"RirArrowEdi", InitializeRirArrowEdi, FinalizeRirArrowEdi},
    {"RirGanttEdi", InitializeRirGanttEdi, FinalizeRirGanttEdi},
    {"RirShapeEdi", InitializeRirShapeEdi, FinalizeRirShapeEdi},
    {"RirEdiLege", InitializeRirEdiLege, FinalizeRirEdiLege},
    {"RirEdiTitl", InitializeRirEdiTitl, FinalizeRirEdiTitl},
    {"RirEdiPane", InitializeRirEdiPane, FinalizeRirEdiPane},
    {"RirEdiPage", InitializeRirEdiPage, FinalizeRirEdiPage},
    {"RirEdiWall", InitializeRirEdiWall, FinalizeRirEdiWall},
    {"RirEdi3D", InitializeRirEdi3D, FinalizeRirEdi3D},
    {"RirEdit", InitializeRirEdit, FinalizeRirEdit},
    {"RirEditCha", InitializeRirEditCha, FinalizeRirEditCha},
    {nullptr, nullptr, nullptr},
};

// std::size counts the closing null entry too, so one is taken off: with N named units the array
// has N + 1 entries and the count is N, which keeps every index below it on a named entry.
inline constexpr int ChartUnitCount = static_cast<int>(std::size(ChartUnits)) - 1;

// The units of ChartUnits from the one named First through the one named Last, in their order: a
// stretch the caller starts and ends as a table of its own. A name the table lacks, or a Last
// before First, does not compile.
consteval UnitSlice ChartUnitSlice(std::string_view First, std::string_view Last)
{
    // Both positions start at -1, an index no entry has, so a name that never matches leaves its
    // position negative for the check below.
    int first = -1;
    int last = -1;
    // The loop stops at ChartUnitCount, so the closing entry with its null name is never compared
    // against either string.
    for (int i = 0; i < ChartUnitCount; ++i) {
        // Names are compared as text through std::string_view, not as pointers, so the arguments
        // need not be the table's own literals. The loop does not stop at a match, so if a name
        // were listed twice the later entry would win.
        if (ChartUnits[i].name == First)
            first = i;
        // First and Last are tested independently, so when both name the same unit the two
        // positions end up equal.
        if (ChartUnits[i].name == Last)
            last = i;
    }
    // Evaluated at compile time, the throw makes any call that reaches it ill-formed. Equal
    // positions pass, so ChartUnitSlice("Chart", "Chart") yields a stretch of one unit.
    if (first < 0 || last < first)
        throw "no such stretch of the chart units";
    // The length counts both ends: from RirPenDlg to RirEdiFont the positions differ by 4
    // (RirPenDlg, RirBrushDlg, RirEdiShadow, RirEdiGrad, RirEdiFont), giving 5 units. The slice is
    // a pointer into ChartUnits plus a count, and because Last is always below ChartUnitCount the
    // closing null entry never falls inside it.
    return UnitSlice {ChartUnits + first, last - first + 1};
}
