/*
 * Tests how the tools unit registers its sixteen tool classes in the chart gallery registry: their
 * order, descriptions, editor class names and lookup by class name. The fixture finalizes the unit
 * and starts the registries afresh, so each test begins with an empty gallery, and TearDown undoes
 * this in reverse order for the rest of the suite. Start-ups and finalizations pair up: the tools
 * stay registered until there have been as many finalizations as start-ups.
 */
#include "ChartSeriesFixture.h"

#include <string>
#include <vector>

namespace {

// The fixture starts the tools unit without a gallery registry; these tests start it again with one.
class ToolRegistrationTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        // The tools are finalized before the registries restart, so the registries are initialized
        // while no tools are registered.
        FinalizeRirTools();
        InitializeChartRegistries();
    }
    void TearDown() override
    {
        FinalizeChartRegistries();
        InitializeRirTools();
        ChartSeriesTest::TearDown();
    }
    // Reads the registered classes in gallery order, so order and count are compared together.
    static std::vector<TClass> Registered()
    {
        std::vector<TClass> result;
        for (int i = 0; i < RirToolTypes->Count(); ++i)
            result.push_back(RirToolTypes->Get(i));
        return result;
    }

    struct Entry {
        TClass Class;
        const char* Description;
        const char* Editor;
    };
    // Expected gallery order, with each tool's description and editor class name.
    const std::vector<Entry> table = {
        {TCursorTool::StaticClass(), "Cursor", "TCursorToolEditor"},
        {TDragMarksTool::StaticClass(), "Drag Marks", "TDragMarksToolEditor"},
        {TAxisArrowTool::StaticClass(), "Axis Arrows", "TAxisArrowToolEditor"},
        {TDrawLineTool::StaticClass(), "Draw Line", "TDrawLineEdit"},
        {TNearestTool::StaticClass(), "Nearest Point", "TNearestToolEdit"},
        {TColorBandTool::StaticClass(), "Color Band", "TColorBandToolEditor"},
        {TColorLineTool::StaticClass(), "Color Line", "TColorLineToolEditor"},
        {TRotateTool::StaticClass(), "Rotate", "TRotateToolEditor"},
        {TChartImageTool::StaticClass(), "Image", "TChartImageToolEditor"},
        {TMarksTipTool::StaticClass(), "Mark Tips", "TMarksTipToolEdit"},
        {TAnnotationTool::StaticClass(), "Annotation", "TAnnotationToolEdit"},
        {TSeriesAnimationTool::StaticClass(), "Series Animation", "TSeriesAnimToolEditor"},
        {TGridBandTool::StaticClass(), "Grid Band", "TGridBandToolEdit"},
        {TAxisScrollTool::StaticClass(), "Axis Scroll", "TAxisToolEditor"},
        {TRectangleTool::StaticClass(), "Rectangle", "TAnnotationToolEdit"},
        {TClipSeriesTool::StaticClass(), "Clip Series", "TSeriesToolEditor"},
    };
};

TEST_F(ToolRegistrationTest, StartUpRegistersTheSixteenToolsInGalleryOrderOnce)
{
    InitializeRirTools();
    std::vector<TClass> expected;
    for (const Entry& e : table)
        expected.push_back(e.Class);
    EXPECT_EQ(Registered(), expected);
    for (const Entry& e : table) {
        EXPECT_EQ(TRirCustomTool::DescriptionOf(e.Class), e.Description) << e.Class->ClassName();
        EXPECT_EQ(TCustomChartElement::EditorClass(e.Class), e.Editor) << e.Class->ClassName();
        // Each class is also found by its class name.
        EXPECT_EQ(GetClass(e.Class->ClassName()), e.Class);
    }
    // A second start-up changes nothing; only the last finalization removes the tools.
    InitializeRirTools();
    EXPECT_EQ(Registered(), expected);
    FinalizeRirTools();
    EXPECT_EQ(Registered(), expected);
    FinalizeRirTools();
    EXPECT_TRUE(Registered().empty());
    // After the last finalization the class can no longer be found by name.
    EXPECT_EQ(GetClass("TColorBandTool"), nullptr);
}

TEST_F(ToolRegistrationTest, TheGalleryNamesFollowTheLibraryTexts)
{
    InitializeRirTools();
    const AnsiString saved = RirMsg_ClipSeries;
    RirMsg_ClipSeries = "Serie beschneiden";
    // Index 15 is the Clip Series tool; its description reads the library text at call time, so
    // changing the text changes the description.
    EXPECT_EQ(TRirCustomTool::DescriptionOf(RirToolTypes->Get(15)), "Serie beschneiden");
    // The shared text is put back so later tests see the usual name.
    RirMsg_ClipSeries = saved;
    FinalizeRirTools();
}

} // namespace
