/*
 * Checks the 3-D grid transpose tool, which swaps each point's X and Z values in one chosen grid
 * series while Y stays put. The fixture registers the button classes, the chart registries and the
 * transpose unit before each test, and finalizes them in reverse order after it. Points and Tool
 * build a series and a tool on the fixture's chart, and Values reads back every point as an (X, Y,
 * Z) triple in index order, so results compare as plain vectors. Later tests cover the grid's X
 * and Z counts, a freed series, the registration texts and the editor form.
 */
#include "Rir3DFixture.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirGridTranspose.h"
#include "platform/forms/StdCtrls.h"

#include <array>
#include <memory>

namespace {

using Triple = std::array<double, 3>;

class GridTransposeTest : public Rir3DTest {
protected:
    void SetUp() override
    {
        Rir3DTest::SetUp();
        RegisterRirButtonsClasses();
        InitializeChartRegistries();
        InitializeRirGridTranspose();
    }
    void TearDown() override
    {
        FinalizeRirGridTranspose();
        FinalizeChartRegistries();
        Rir3DTest::TearDown();
    }

    // Defaults to a surface series, and the template argument lets the editor test add a tower
    // series too. The series is owned by the form, added to the chart, then fed the triples in
    // order as X, Y and Z.
    template <class S = TSurfaceSeries> S* Points(const std::vector<Triple>& Values)
    {
        auto* s = new S(form.get());
        chart->AddSeries(s);
        for (const Triple& v : Values)
            s->AddXYZ(v[0], v[1], v[2]);
        return s;
    }
    // Index order is kept, so two results compare equal only if both the points and their order
    // match.
    static std::vector<Triple> Values(TCustom3DSeries* S)
    {
        std::vector<Triple> result;
        for (int i = 0; i < S->Count(); ++i)
            result.push_back({S->XValues()->GetValue(i), S->YValues()->GetValue(i), S->GetZValue(i)});
        return result;
    }
    // The tool is owned by the form, and a test may still delete it itself. A null series is
    // allowed and gives a tool with nothing to transpose.
    TGridTransposeTool* Tool(TCustom3DGridSeries* Series)
    {
        auto* tool = new TGridTransposeTool(form.get());
        tool->SetParentChart(chart);
        tool->SetSeries(Series);
        return tool;
    }
};

TEST_F(GridTransposeTest, ExchangesXAndZ)
{
    struct Case {
        const char* name;
        bool active;
        bool withSeries;
        std::vector<Triple> expected;
    };
    // Swapping X and Z turns (1, 5, 2) into (2, 5, 1) and (3, 6, 4) into (4, 6, 3); the Y values 5
    // and 6 stay.
    const Case cases[] = {
        {"active", true, true, {{2, 5, 1}, {4, 6, 3}}},
        {"inactive changes nothing", false, true, {{1, 5, 2}, {3, 6, 4}}},
        {"without series changes nothing", true, false, {{1, 5, 2}, {3, 6, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty chart so that only its own series is there.
        chart->FreeAllSeries();
        auto* s = Points({{1, 5, 2}, {3, 6, 4}});
        auto* tool = Tool(c.withSeries ? s : nullptr);
        tool->SetActive(c.active);
        tool->Transpose();
        EXPECT_EQ(Values(s), c.expected);
        delete tool;
    }
}

TEST_F(GridTransposeTest, GridFollowsTheTransposedValuesAndTwiceGivesThemBack)
{
    // A grid 5 wide in X and 2 deep in Z, each node valued 10 * x + z, so a value spells out where
    // it stood.
    auto* s = Grid<TSurfaceSeries>(5, 2, [](int x, int z) { return 10.0 * x + z; });
    const std::vector<Triple> before = Values(s);
    auto* tool = Tool(s);
    tool->Transpose();
    // The grid counts swap as well: 5 by 2 becomes 2 by 5.
    EXPECT_EQ(s->NumXValues(), 2);
    EXPECT_EQ(s->NumZValues(), 5);
    // Node (2, 4) now holds what stood at X 4, Z 2.
    EXPECT_EQ(s->GetValue(2, 4), 42);
    // A second transpose restores both the points and the X count.
    tool->Transpose();
    EXPECT_EQ(Values(s), before);
    EXPECT_EQ(s->NumXValues(), 5);
}

TEST_F(GridTransposeTest, FreedSeriesLeavesTheTool)
{
    auto* s = Points({{1, 5, 2}});
    auto* tool = Tool(s);
    // Deleting the series must clear the tool's link to it; the Transpose call after that runs
    // with no series.
    delete s;
    EXPECT_EQ(tool->Series(), nullptr);
    tool->Transpose();
}

TEST_F(GridTransposeTest, RegisteredToolAndTexts)
{
    EXPECT_NE(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TGridTransposeTool::StaticClass())), -1);
    EXPECT_EQ(TRirCustomTool::DescriptionOf(TGridTransposeTool::StaticClass()), "3D Grid Transpose");
    EXPECT_EQ(TCustomChartElement::EditorClass(TGridTransposeTool::StaticClass()), "TGridTransposeToolEdit");
    EXPECT_EQ(GetClass("TGridTransposeToolEdit"), TGridTransposeToolEdit::StaticClass());
    // Finalizing removes the tool class from the list. It is initialized again because TearDown
    // finalizes once more.
    FinalizeRirGridTranspose();
    EXPECT_EQ(RirToolTypes->IndexOf(const_cast<TClassInfo*>(TGridTransposeTool::StaticClass())), -1);
    InitializeRirGridTranspose();
}

TEST_F(GridTransposeTest, EditorListsTheGridSeriesAndTransposes)
{
    // A fast line series is not a grid series and must stay out of the editor's list.
    auto* line = new TFastLineSeries(form.get());
    chart->AddSeries(line);
    auto* first = Points({{1, 5, 2}});
    first->SetTitle("First");
    auto* second = Points<TTowerSeries>({{3, 6, 4}});
    second->SetTitle("Second");
    auto* tool = Tool(nullptr);

    std::unique_ptr<TGridTransposeToolEdit> editor(CreateForm<TGridTransposeToolEdit>(nullptr));
    editor->Tool = tool;
    editor->FormShow(editor.get());
    // Only the surface and tower series are listed, in chart order. With no series on the tool
    // nothing is selected and the button is off.
    ASSERT_EQ(editor->CBSeries->Items()->Count(), 2);
    EXPECT_EQ(editor->CBSeries->Items()->Strings(0), "First");
    EXPECT_EQ(editor->CBSeries->Items()->Strings(1), "Second");
    EXPECT_EQ(editor->CBSeries->ItemIndex(), -1);
    EXPECT_FALSE(editor->BTranspose->Enabled());

    editor->CBSeries->SetItemIndex(1);
    editor->CBSeriesChange(editor->CBSeries);
    EXPECT_EQ(tool->Series(), second);
    EXPECT_TRUE(editor->BTranspose->Enabled());
    // Transposing moves only the selected tower series; the surface series keeps (1, 5, 2).
    editor->BTransposeClick(editor->BTranspose);
    EXPECT_EQ(Values(second), (std::vector<Triple> {{4, 6, 3}}));
    EXPECT_EQ(Values(first), (std::vector<Triple> {{1, 5, 2}}));

    // Shown again, the tool's series is selected.
    editor->FormShow(editor.get());
    EXPECT_EQ(editor->CBSeries->ItemIndex(), 1);
    EXPECT_TRUE(editor->BTranspose->Enabled());
}

TEST_F(GridTransposeTest, EditorWithoutGridSeries)
{
    auto* line = new TFastLineSeries(form.get());
    chart->AddSeries(line);
    auto* tool = Tool(nullptr);
    std::unique_ptr<TGridTransposeToolEdit> editor(CreateForm<TGridTransposeToolEdit>(nullptr));
    editor->Tool = tool;
    editor->FormShow(editor.get());
    // With no grid series the list is empty and the button stays off. The remaining checks pin the
    // form's client size and its two captions.
    EXPECT_EQ(editor->CBSeries->Items()->Count(), 0);
    EXPECT_FALSE(editor->BTranspose->Enabled());
    EXPECT_EQ(editor->ClientWidth(), 183);
    EXPECT_EQ(editor->ClientHeight(), 158);
    EXPECT_EQ(editor->Label1->Caption(), "&Grid 3D Series:");
    EXPECT_EQ(editor->BTranspose->Caption(), "&Transpose now");
}

} // namespace
