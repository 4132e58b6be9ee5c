// The "Tools" page: the chart's tools listed, added, deleted, switched and moved, and the editor form
// of the selected tool's type embedded beside the list.

#include "PagesFixture.h"

namespace {

// An editor form that reads its tool while it goes, as editor forms that save on closing do, and
// that can refuse to close.
class TToolsTestEditor : public TForm {
    KELVANOR_CLASS(TToolsTestEditor, TForm)
public:
    explicit TToolsTestEditor(TComponent* Owner)
        : TForm(Owner)
    {
        // The close query reads the static Refuse at each attempt to close, so a test can turn
        // refusal on after the form exists. SetUp sets it back to false, so one test's refusal
        // does not carry into the next.
        OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = !Refuse; };
    }
    ~TToolsTestEditor() override
    {
        // The tool is found through the form's tag object and read here, in the destructor.
        // LastActive therefore shows whether the form was destroyed while its tool still lived,
        // which TheEditorFormGoesBeforeItsTool checks.
        if (auto* tool = dynamic_cast<TRirCustomTool*>(RirTagObject(this)))
            LastActive = tool->Active();
    }
    static inline bool Refuse = false;
    static inline bool LastActive = false;
};

class TToolsTestTool : public TRirCustomTool {
    KELVANOR_CLASS(TToolsTestTool, TRirCustomTool)
public:
    explicit TToolsTestTool(TComponent* AOwner)
        : TRirCustomTool(AOwner)
    {
    }
    // The page is expected to find this tool's editor form by this class name, which SetUp
    // registers. The cursor tool's editor is not registered, so selecting a cursor tool leaves the
    // page with no editor form.
    AnsiString GetEditorClass() const override { return "TToolsTestEditor"; }
    AnsiString Description() const override { return "Test tool"; }
};

class ToolsPage : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Both classes are registered before any page opens, because the page creates tools and
        // editor forms from these registered classes.
        RegisterClassesOf<TToolsTestEditor, TToolsTestTool>();
        TToolsTestEditor::Refuse = false;
    }
    void TearDown() override
    {
        // Both classes are unregistered before the base fixture tears down, so a later test cannot
        // find them by name.
        UnRegisterClass(TToolsTestTool::StaticClass());
        UnRegisterClass(TToolsTestEditor::StaticClass());
        PagesTest::TearDown();
    }
    template <class T> T* AddTool(const char* Name, TComponent* ToolOwner = nullptr)
    {
        // Without an explicit owner the tool belongs to the fixture's owner, not the chart.
        // AddedToolsAreNamedOwnedAndSelected depends on that difference.
        auto* tool = new T(ToolOwner ? ToolOwner : owner.get());
        tool->SetName(Name);
        // Setting the parent chart puts the tool into chart->Tools(), which ChartTools reads back
        // in the order the tools were added.
        tool->SetParentChart(chart);
        return tool;
    }
    TFormRirTools* Open()
    {
        TFormRirTools* page = Embed<TFormRirTools>(chart);
        page->Show();
        return page;
    }
    static std::vector<AnsiString> Rows(TFormRirTools* Page)
    {
        std::vector<AnsiString> rows;
        for (int i = 0; i < Page->LBTools->Items()->Count(); ++i)
            rows.push_back(static_cast<TRirCustomTool*>(Page->LBTools->Items()->Objects(i))->Name());
        return rows;
    }
    static void Select(TFormRirTools* Page, int Row)
    {
        Page->LBTools->SetItemIndex(Row);
        // After setting the index, Select calls LBToolsClick, so the page switches its editor form
        // as it would on a user's click.
        Page->LBToolsClick(Page->LBTools);
    }
    std::vector<AnsiString> ChartTools() const
    {
        std::vector<AnsiString> names;
        // Unlike Rows, ChartTools includes tools hidden in the editor, so comparing the two shows
        // where the hidden ones sit.
        for (int i = 0; i < chart->Tools()->Count(); ++i)
            names.push_back(chart->Tools()->Get(i)->Name());
        return names;
    }
};

} // namespace

KELVANOR_CLASS_IMPL(TToolsTestEditor)
KELVANOR_CLASS_IMPL(TToolsTestTool)

TEST_F(ToolsPage, ListsTheChartsToolsAndEmbedsTheEditorOfTheSelectedOne)
{
    AddTool<TToolsTestTool>("T1");
    auto* hidden = AddTool<TCursorTool>("Hidden");
    // The hidden tool is left out of the list: the chart holds three tools but only T1 and T2
    // appear as rows 0 and 1.
    hidden->HideInEditor = true;
    AddTool<TCursorTool>("T2");
    // The stored state is taken before the page opens and compared again after rows are visited
    // and the page reloads.
    const std::string before = Stored();
    TFormRirTools* page = Open();
    EXPECT_EQ(Rows(page), (std::vector<AnsiString> {"T1", "T2"}));
    EXPECT_EQ(page->LBTools->Items()->Get(0), "Test tool") << "rows show the tool's description";
    EXPECT_EQ(page->LBTools->ItemIndex(), 0);
    ASSERT_NE(page->ToolEditorForm(), nullptr);
    EXPECT_EQ(page->ToolEditorForm()->Parent(), page->PanelToolEditor);
    EXPECT_EQ(RirTagObject(page->ToolEditorForm()), chart->Tools()->Get(0));
    // On the first row only moving down is possible; after row 1 (the last) is selected, the two
    // buttons swap states.
    EXPECT_FALSE(page->BMoveUp->Enabled());
    EXPECT_TRUE(page->BMoveDown->Enabled());

    Select(page, 1);
    EXPECT_EQ(page->ToolEditorForm(), nullptr) << "the cursor tool's editor is not registered";
    EXPECT_TRUE(page->BMoveUp->Enabled());
    EXPECT_FALSE(page->BMoveDown->Enabled());
    page->Reload();
    EXPECT_EQ(page->LBTools->ItemIndex(), 1) << "a visit of the tab keeps the row";
    EXPECT_EQ(Stored(), before) << "filling and visiting rows write nothing";
    AddTool<TToolsTestTool>("T3");
    page->Reload();
    EXPECT_EQ(Rows(page), (std::vector<AnsiString> {"T1", "T2", "T3"})) << "a tool added elsewhere";
    // Row 1 is T2, but in the chart it is tool 2, because Hidden sits at index 1. So the Active
    // box below must change chart tool 2.
    Select(page, 1);

    page->CBActive->SetChecked(false);
    EXPECT_FALSE(chart->Tools()->Get(2)->Active()) << "the box works without an editor form";
}

TEST_F(ToolsPage, DeletingSelectsTheRowBeforeOrTheLast)
{
    struct Case {
        int tools;
        int deleted;
        const char* selected;
    };
    // Each case gives the tool count, the row deleted and the name expected to be selected. With
    // {3, 0, "T3"}, deleting T1 leaves T2 and T3 and selects the last, T3. With {4, 2, "T2"},
    // deleting T3 selects the row before it, T2. With {1, 0, nullptr}, nothing is left and the
    // Delete button is disabled.
    const Case cases[] = {{3, 0, "T3"}, {4, 2, "T2"}, {2, 1, "T1"}, {1, 0, nullptr}};
    for (const Case& c : cases) {
        // The chart is cleared at the start of each case and the page is deleted at the end, so no
        // case sees another's tools or page.
        chart->Tools()->Clear();
        for (int i = 1; i <= c.tools; ++i)
            AddTool<TToolsTestTool>(("T" + std::to_string(i)).c_str());
        TFormRirTools* page = Open();
        std::vector<TObject*> deleted;
        page->OnToolDeleted = [&](TObject* Sender) { deleted.push_back(Sender); };
        Select(page, c.deleted);
        TRirCustomTool* victim = page->CurrentTool();
        ModalScript script;
        // The confirmation titled "Delete" is answered Yes; AnsweringNoDeletesNothing answers No.
        script.Expect("Delete", mrYes);
        page->BDeleteClick(page->BDelete);
        EXPECT_EQ(deleted, std::vector<TObject*> {victim});
        EXPECT_EQ(chart->Tools()->Count(), c.tools - 1);
        if (c.selected) {
            ASSERT_NE(page->CurrentTool(), nullptr);
            EXPECT_EQ(page->CurrentTool()->Name(), c.selected)
                << c.tools << " tools, deleted row " << c.deleted;
            EXPECT_EQ(RirTagObject(page->ToolEditorForm()), page->CurrentTool());
        } else {
            EXPECT_EQ(page->CurrentTool(), nullptr);
            EXPECT_FALSE(page->BDelete->Enabled());
        }
        delete page;
    }
}

TEST_F(ToolsPage, TheEditorFormGoesBeforeItsTool)
{
    auto* tool = AddTool<TToolsTestTool>("T1");
    tool->SetActive(false);
    TFormRirTools* page = Open();
    ASSERT_NE(page->ToolEditorForm(), nullptr);
    // LastActive is first set to true, so only a read of the still-living, inactive tool can make
    // it false.
    TToolsTestEditor::LastActive = true;
    ModalScript script;
    script.Expect("Delete", mrYes);
    page->BDeleteClick(page->BDelete);
    EXPECT_FALSE(TToolsTestEditor::LastActive) << "the form read its tool while the tool still lived";
    EXPECT_EQ(chart->Tools()->Count(), 0);
}

TEST_F(ToolsPage, AnsweringNoDeletesNothing)
{
    AddTool<TToolsTestTool>("T1");
    TFormRirTools* page = Open();
    ModalScript script;
    script.Expect("Delete", mrNo);
    page->BDeleteClick(page->BDelete);
    EXPECT_EQ(chart->Tools()->Count(), 1);
    EXPECT_NE(page->ToolEditorForm(), nullptr);
}

TEST_F(ToolsPage, AddedToolsAreNamedOwnedAndSelected)
{
    TFormRirTools* page = Open();
    std::vector<TObject*> added;
    page->OnToolAdded = [&](TObject* Sender) { added.push_back(Sender); };
    TRirCustomTool* first = page->AddTool(TToolsTestTool::StaticClass());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "ChartTool1");
    // No tool is owned by the chart yet, so the new tool goes to the chart's owner.
    EXPECT_EQ(first->Owner(), owner.get()) << "no tool of the chart: the chart's owner";
    EXPECT_EQ(first->ParentChart(), chart);
    EXPECT_EQ(page->CurrentTool(), first);
    EXPECT_NE(page->ToolEditorForm(), nullptr);

    // Once a tool is owned by the chart, new tools are too.
    AddTool<TCursorTool>("OwnTool", chart);
    TRirCustomTool* third = page->AddTool(TToolsTestTool::StaticClass());
    EXPECT_EQ(third->Owner(), chart);
    // The name is checked within the chart, its new owner, so ChartTool1 is free again even though
    // the first tool, held by the fixture's owner, already has that name.
    EXPECT_EQ(third->Name(), "ChartTool1") << "names are unique within the new owner";
    EXPECT_EQ(page->CurrentTool(), third);
    EXPECT_EQ(added, (std::vector<TObject*> {first, third}));
    EXPECT_EQ(page->AddTool(TButton::StaticClass()), nullptr);
    // The TButton class yields nullptr and adds nothing, so the count stays at three: the first
    // tool, OwnTool and the third.
    EXPECT_EQ(chart->Tools()->Count(), 3);
}

TEST_F(ToolsPage, MovingExchangesTheRowsToolsInTheChart)
{
    AddTool<TToolsTestTool>("T1");
    auto* hidden = AddTool<TCursorTool>("Hidden");
    hidden->HideInEditor = true;
    AddTool<TToolsTestTool>("T2");
    AddTool<TToolsTestTool>("T3");
    TFormRirTools* page = Open();
    Select(page, 0);
    // Moving T1 down exchanges it with T2, the next listed tool. Hidden keeps index 1 in the chart
    // while T1 and T2 swap around it.
    page->BMoveDownClick(page->BMoveDown);
    EXPECT_EQ(Rows(page), (std::vector<AnsiString> {"T2", "T1", "T3"}));
    EXPECT_EQ(ChartTools(), (std::vector<AnsiString> {"T2", "Hidden", "T1", "T3"}))
        << "the listed tools change places around the one left out";
    EXPECT_EQ(page->CurrentTool()->Name(), "T1");
    EXPECT_LT(chart->Tools()->Get(0)->ComponentIndex(), chart->Tools()->Get(2)->ComponentIndex())
        << "the owner's order follows";
    page->BMoveDownClick(page->BMoveDown);
    EXPECT_EQ(ChartTools(), (std::vector<AnsiString> {"T2", "Hidden", "T3", "T1"}));
    EXPECT_FALSE(page->BMoveDown->Enabled());
    page->BMoveUpClick(page->BMoveUp);
    page->BMoveUpClick(page->BMoveUp);
    EXPECT_EQ(Rows(page), (std::vector<AnsiString> {"T1", "T2", "T3"}));
    EXPECT_EQ(ChartTools(), (std::vector<AnsiString> {"T1", "Hidden", "T2", "T3"}));
}

TEST_F(ToolsPage, ARefusedCloseReturnsToTheRowOfTheFormsTool)
{
    AddTool<TToolsTestTool>("T1");
    AddTool<TToolsTestTool>("T2");
    AddTool<TToolsTestTool>("T3");
    TFormRirTools* page = Open();
    Select(page, 2);
    TForm* form = page->ToolEditorForm();
    // The rows moved since the form was made: the way back goes by the tool, not the old row.
    page->BMoveUpClick(page->BMoveUp);
    TToolsTestEditor::Refuse = true;
    Select(page, 0);
    EXPECT_EQ(page->ToolEditorForm(), form);
    EXPECT_EQ(page->CurrentTool()->Name(), "T3");
    EXPECT_EQ(page->LBTools->ItemIndex(), 1);
    // Refusal is turned off so the form can close when the page is torn down.
    TToolsTestEditor::Refuse = false;
}

TEST_F(ToolsPage, ToolsAndChartsFreedUnderThePageAreDropped)
{
    AddTool<TToolsTestTool>("T1");
    AddTool<TToolsTestTool>("T2");
    TFormRirTools* page = Open();
    // The tool is freed behind the page's back. The page drops its row and its editor form without
    // being told.
    delete chart->Tools()->Get(0);
    EXPECT_EQ(page->ToolEditorForm(), nullptr);
    EXPECT_EQ(Rows(page), (std::vector<AnsiString> {"T2"}));
    Select(page, 0);
    ASSERT_NE(page->ToolEditorForm(), nullptr);
    delete chart;
    // The fixture's pointer is cleared, because the chart is already freed.
    chart = nullptr;
    EXPECT_EQ(page->Chart, nullptr);
    EXPECT_EQ(page->ToolEditorForm(), nullptr);
    EXPECT_EQ(page->LBTools->Items()->Count(), 0);
    // With no chart left, moving and reloading have nothing to act on and must simply return.
    page->BMoveUpClick(page->BMoveUp);
    page->Reload();
}

TEST_F(ToolsPage, TheScrollBarToolsEditorSizeReachesTheTool)
{
    auto* bar = AddTool<TLegendScrollBar>("Bar");
    TFormRirTools* page = Open();
    auto* editor = dynamic_cast<TScrollbarEditor*>(page->ToolEditorForm());
    ASSERT_NE(editor, nullptr) << "found by the name the scroll bar gives";
    editor->Show();
    EXPECT_EQ(editor->Label2->Caption(), "&Size:");
    // Typing a size into the embedded scroll bar editor reaches the tool's Size at once, without
    // any form closing.
    Type(editor->Edit1, "20");
    EXPECT_EQ(bar->Size(), 20);
}
