#include "chart/series/RirTools.h"

#include <array>

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;

// The tool classes in the order the tool gallery lists them.
std::array<TClass, 16> ToolTable()
{
    return {TCursorTool::StaticClass(), TDragMarksTool::StaticClass(), TAxisArrowTool::StaticClass(),
        TDrawLineTool::StaticClass(), TNearestTool::StaticClass(), TColorBandTool::StaticClass(),
        TColorLineTool::StaticClass(), TRotateTool::StaticClass(), TChartImageTool::StaticClass(),
        TMarksTipTool::StaticClass(), TAnnotationTool::StaticClass(), TSeriesAnimationTool::StaticClass(),
        TGridBandTool::StaticClass(), TAxisScrollTool::StaticClass(), TRectangleTool::StaticClass(),
        TClipSeriesTool::StaticClass()};
}
} // namespace

void InitializeRirTools()
{
    if (StartupCount++ > 0)
        return;
    const auto table = ToolTable();
    // Forms stream the tools by class name also where no gallery registry exists.
    for (TClass cls : table)
        RegisterClass(cls);
    RegisterRirTools(table);
}

void FinalizeRirTools()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    const auto table = ToolTable();
    UnRegisterRirTools(table);
    for (TClass cls : table)
        UnRegisterClass(cls);
}
