/*
 * Tests how chart tools join and leave a chart's tool list, hear chart events, follow the series
 * or axis they are bound to, and stream their axis. Tools are created with the fixture's form as
 * owner, so form->ComponentCount shows when they are destroyed, next to the one other component
 * the form holds. The local classes only add what the tests need: two class-registered subclasses
 * for the description and editor lookups, an axis tool that reports its own destruction through
 * the Freed flag, and a tool that detaches from its chart while an event is being sent. TStageLog
 * collects the entries that stage tools record, in the form "Id.event".
 */
#include "AxisPanelFixture.h"

#include "platform/rtl/Streaming.h"

namespace {

// Has no description of its own, so DescriptionOf gives "" for it, and it is mapped to the series
// tool editor.
class TSeriesStageTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TSeriesStageTool, TRirCustomToolSeries)
public:
    explicit TSeriesStageTool(TComponent* AOwner = nullptr)
        : TRirCustomToolSeries(AOwner)
    {
    }
};

class TAxisStageTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TAxisStageTool, TRirCustomToolAxis)
public:
    explicit TAxisStageTool(TComponent* AOwner = nullptr)
        : TRirCustomToolAxis(AOwner)
    {
    }
    // Setting the flag lets a test find out that the tool was destroyed by its chart rather than
    // by the test.
    ~TAxisStageTool() override
    {
        if (Freed)
            *Freed = true;
    }
    // Stays null unless a test points it at a flag, so the destructor writes nothing.
    bool* Freed = nullptr;
};

// Frees itself when told of the first drawing stage, as a tool that removes itself would.
class TLeavingTool : public TStageTool {
public:
    using TStageTool::TStageTool;
    void ChartEvent(TChartToolEvent Event) override
    {
        // The base call records the event before the tool detaches, so the tool leaves the list
        // while the chart is still sending this event to the other tools.
        TStageTool::ChartEvent(Event);
        SetParentChart(nullptr);
    }
};

using ToolsTest = AxisPanelTest;

} // namespace

// These pair with the KELVANOR_CLASS declarations in the two classes above, which StaticClass in
// the tests below relies on.
KELVANOR_CLASS_IMPL(TSeriesStageTool)
KELVANOR_CLASS_IMPL(TAxisStageTool)

TEST_F(ToolsTest, ToolListFollowsTheToolsChart)
{
    auto* tool = new TStageTool(form.get());
    // Add returns the tool it was given and makes the list's chart the tool's parent.
    EXPECT_EQ(chart->Tools()->Add(tool), tool);
    EXPECT_EQ(tool->ParentChart(), chart);
    ASSERT_EQ(chart->Tools()->Count(), 1);
    EXPECT_EQ(chart->Tools()->Get(0), tool);

    // Attaching to the same chart again changes nothing.
    tool->SetParentChart(chart);
    EXPECT_EQ(chart->Tools()->Count(), 1);

    // Moving to another chart takes it out of the first without a repaint there.
    auto* second = new TTestAxisPanel(form.get());
    // Reset so that any repaint caused by the move would show as a nonzero count.
    chart->Invalidations = 0;
    second->Tools()->Add(tool);
    EXPECT_EQ(chart->Tools()->Count(), 0);
    EXPECT_EQ(second->Tools()->Get(0), tool);
    EXPECT_EQ(chart->Invalidations, 0);

    // Leaving for no chart repaints the chart it leaves.
    second->Invalidations = 0;
    tool->SetParentChart(nullptr);
    EXPECT_EQ(second->Tools()->Count(), 0);
    // Exactly one repaint is asked of the chart that is left.
    EXPECT_EQ(second->Invalidations, 1);
}

TEST_F(ToolsTest, FreedToolLeavesItsChart)
{
    auto* a = new TStageTool(form.get());
    auto* b = new TStageTool(form.get());
    chart->Tools()->Add(a);
    chart->Tools()->Add(b);
    // Destroying a tool removes it from its chart's list, and b moves up to index 0.
    delete a;
    ASSERT_EQ(chart->Tools()->Count(), 1);
    EXPECT_EQ(chart->Tools()->Get(0), b);
}

TEST_F(ToolsTest, ClearingTheListFreesTheTools)
{
    for (int i = 0; i < 3; ++i)
        chart->Tools()->Add(new TStageTool(form.get()));
    // Three tools plus the one component the form already holds. Clearing the list destroys the
    // tools, so the count falls back to 1.
    ASSERT_EQ(form->ComponentCount(), 4);
    chart->Tools()->Clear();
    EXPECT_EQ(chart->Tools()->Count(), 0);
    EXPECT_EQ(form->ComponentCount(), 1);
}

TEST_F(ToolsTest, SetActiveSwitchesEveryTool)
{
    auto* a = new TStageTool(form.get());
    auto* b = new TStageTool(form.get());
    chart->Tools()->Add(a);
    chart->Tools()->Add(b);
    chart->Tools()->SetActive(false);
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(b->Active());
    chart->Tools()->SetActive(true);
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(b->Active());
}

TEST_F(ToolsTest, ActiveToolsHearTheEventsInListOrder)
{
    TStageLog log;
    const char* ids[] = {"A", "B", "C"};
    for (const char* id : ids) {
        auto* tool = new TStageTool(form.get());
        tool->Id = id;
        tool->Log = &log;
        chart->Tools()->Add(tool);
    }
    // B is switched off, so it is skipped by both the broadcast and the mouse-leave event that
    // LeaveWithMouse sends.
    chart->Tools()->Get(1)->SetActive(false);
    chart->BroadcastToolEvent(cteBeforeDrawSeries);
    chart->LeaveWithMouse();
    EXPECT_EQ(log,
        (TStageLog {"A.cteBeforeDrawSeries", "C.cteBeforeDrawSeries", "A.cteMouseLeave", "C.cteMouseLeave"}));
}

TEST_F(ToolsTest, AToolLeavingDuringAnEventDoesNotDisturbTheOthers)
{
    TStageLog log;
    auto* leaving = new TLeavingTool(form.get());
    leaving->Id = "L";
    leaving->Log = &log;
    chart->Tools()->Add(leaving);
    auto* staying = new TStageTool(form.get());
    staying->Id = "S";
    staying->Log = &log;
    chart->Tools()->Add(staying);
    // L detaches while this event is being sent, which leaves S alone at index 0.
    chart->BroadcastToolEvent(cteBeforeDraw);
    EXPECT_EQ(chart->Tools()->Count(), 1);
    // The tool that moved up into the freed place is told at the next event.
    chart->BroadcastToolEvent(cteAfterDraw);
    EXPECT_EQ(log.back(), "S.cteAfterDraw");
}

TEST_F(ToolsTest, DescriptionAndEditorComeFromTheClass)
{
    EXPECT_EQ(TRirCustomTool::DescriptionOf(TStageTool::StaticClass()), "Stage");
    // The lookup is made by class: a subclass without its own description gives "", and a null
    // class also gives "".
    EXPECT_EQ(TRirCustomTool::DescriptionOf(TSeriesStageTool::StaticClass()), "");
    EXPECT_EQ(TRirCustomTool::DescriptionOf(nullptr), "");
    EXPECT_EQ(TCustomChartElement::EditorClass(TSeriesStageTool::StaticClass()), "TSeriesToolEditor");
    EXPECT_EQ(TCustomChartElement::EditorClass(TAxisStageTool::StaticClass()), "TAxisToolEditor");
    // A default stage tool is shown in the editor.
    EXPECT_FALSE(TStageTool(nullptr).HideInEditor);
}

TEST_F(ToolsTest, FreeingTheSeriesOfASeriesToolUnbindsIt)
{
    TStageSeries* series = AddSeries({1, 2});
    // The series uses the top and right axes, and the tool reports the same pair once bound to it.
    series->SetHorizAxis(aTopAxis);
    series->SetVertAxis(aRightAxis);
    auto* tool = new TSeriesStageTool(form.get());
    chart->Tools()->Add(tool);
    tool->SetSeries(series);
    EXPECT_EQ(tool->GetHorizAxis(), chart->TopAxis());
    EXPECT_EQ(tool->GetVertAxis(), chart->RightAxis());

    // Destroying the series unbinds it from the tool, which then falls back to the chart's bottom
    // and left axes.
    delete series;
    EXPECT_EQ(tool->Series(), nullptr);
    EXPECT_EQ(tool->GetHorizAxis(), chart->BottomAxis());
    EXPECT_EQ(tool->GetVertAxis(), chart->LeftAxis());

    // Without a chart there are no axes either.
    tool->SetParentChart(nullptr);
    EXPECT_EQ(tool->GetHorizAxis(), nullptr);
}

TEST_F(ToolsTest, AxisToolMovesToItsAxisChart)
{
    auto* second = new TTestAxisPanel(form.get());
    auto* tool = new TAxisStageTool(form.get());
    // Binding an axis also adds the tool to that axis's chart, without a separate Add.
    tool->SetAxis(chart->LeftAxis());
    EXPECT_EQ(tool->ParentChart(), chart);
    EXPECT_EQ(chart->Tools()->Count(), 1);

    tool->SetAxis(second->RightAxis());
    EXPECT_EQ(tool->ParentChart(), second);
    EXPECT_EQ(chart->Tools()->Count(), 0);
    EXPECT_EQ(second->Tools()->Count(), 1);

    // Clearing the axis takes the tool out of its chart as well.
    tool->SetAxis(nullptr);
    EXPECT_EQ(tool->ParentChart(), nullptr);
    EXPECT_EQ(second->Tools()->Count(), 0);
}

TEST_F(ToolsTest, AxisToolStreamsItsAxisByIndex)
{
    struct Case {
        const char* name;
        int axis; // index in the chart's axes, -1 for none
    };
    const Case cases[]
        = {{"right axis", 3}, {"depth-top axis", 5}, {"first custom axis", 6}, {"no axis", -1}};
    // One custom axis is added to each chart so that index 6 names an axis in both the source
    // chart and the target.
    new TChartAxis(chart);
    auto* target = new TTestAxisPanel(form.get());
    new TChartAxis(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tool = new TAxisStageTool(form.get());
        tool->SetName("Band");
        if (c.axis >= 0)
            tool->SetAxis(chart->Axes()->Get(c.axis));
        const AnsiString text = ComponentToText(tool);
        // AxisID is written only when an axis is set.
        const bool written = text.Pos("AxisID") > 0;
        EXPECT_EQ(written, c.axis >= 0) << text.c_str();
        if (c.axis >= 0) {
            // The axis is written as its index, so right is 3 and the first custom axis is 6.
            EXPECT_GT(text.Pos(AnsiString("AxisID = ") + IntToStr(c.axis)), 0) << text.c_str();
        }
        // Axis is never stored as a property of its own.
        EXPECT_EQ(text.Pos("Axis ="), 0) << text.c_str();

        // Outside the form: the name is the original's.
        auto* copy = new TAxisStageTool(nullptr);
        // The copy is put into the target's list before the text is read, so the index is looked
        // up among the target's axes and the copy ends up bound to the target's axis with the same
        // index.
        target->Tools()->Add(copy);
        TextToComponent(text, copy);
        EXPECT_EQ(copy->Axis(), c.axis >= 0 ? target->Axes()->Get(c.axis) : nullptr);
        EXPECT_EQ(copy->ParentChart(), target);
        delete tool;
        delete copy;
    }
}

TEST_F(ToolsTest, FreeingAChartFreesItsAxisTools)
{
    auto* other = new TTestAxisPanel(form.get());
    auto* tool = new TAxisStageTool(form.get());
    bool freed = false;
    tool->Freed = &freed;
    // Binding the bottom axis of the other chart puts the tool in that chart's list.
    tool->SetAxis(other->BottomAxis());
    ASSERT_EQ(other->Tools()->Count(), 1);
    // The axes go first; the tool must not reach its freed axis on the way out.
    delete other;
    // Deleting the chart destroys the tool as well, and the form is left with only its first
    // component.
    EXPECT_TRUE(freed);
    EXPECT_EQ(form->ComponentCount(), 1);
}
