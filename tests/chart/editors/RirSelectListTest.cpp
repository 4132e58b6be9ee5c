// The two-list chooser: moves keep the items' objects and order, and the buttons offer only what
// can be done.

#include "EditorsFixture.h"

#include "chart/editors/RirSelectList.h"

#include <string>
#include <vector>

namespace {

// The fixture fills the left list with Series1 to Series4. Each item's object is a fixture-owned
// TObject, so the object pointers can be checked after moves.
class SelectList : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeRirSelectList();
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 380, 200);
        form = CreateForm<TSelectListForm>(host.get());
        // The counter records each OnChange, so every step can check how many changes the form has
        // reported.
        form->OnChange = [this](TObject*) { ++changes; };
        for (int i = 0; i < 4; ++i) {
            items.push_back(std::make_unique<TObject>());
            form->FromList->Items()->AddObject(AnsiString("Series") + AnsiString(i + 1), items.back().get());
        }
    }
    void TearDown() override
    {
        host.reset();
        FinalizeRirSelectList();
        EditorsTest::TearDown();
    }
    // As the function editor does: the form shows inside its page.
    void Embed()
    {
        host->Show();
        // The host is shown before embedding, because the tests then expect the form to set its
        // buttons and focus.
        AddFormTo(form, host.get());
    }
    static std::vector<std::string> Names(TListBox* list)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list->Items()->Count(); ++i)
            v.push_back(list->Items()->Get(i).c_str());
        return v;
    }
    // Which of the six buttons are enabled: > >> < << up down.
    std::string Enabled() const
    {
        std::string s;
        for (TControl* c : std::initializer_list<TControl*> {form->BRightOne, form->BRightAll, form->BLeftOne,
                 form->BLeftAll, form->BMoveUP, form->BMoveDown})
            s += c->Enabled() ? '1' : '0';
        return s;
    }
    std::unique_ptr<TForm> host;
    TSelectListForm* form = nullptr;
    std::vector<std::unique_ptr<TObject>> items;
    int changes = 0;
};

} // namespace

TEST_F(SelectList, MovesKeepObjectsAndOrderAndTheButtonsFollow)
{
    Embed();
    EXPECT_EQ(Enabled(), "110000");
    EXPECT_EQ(form->ActiveControl(), form->FromList);

    struct Step {
        const char* Name;
        std::function<void()> Do;
        std::vector<std::string> From, To;
        std::string Buttons; // '?': either
        int Changes; // OnChange calls so far
    };
    // Step one moves items 2 and 4, giving From {Series1, Series3} and To {Series2, Series4}.
    // Selecting Series4 and moving it up swaps it with Series2. Later moves append to the end of
    // To.
    const std::vector<Step> steps = {
        {"choose 2 and 4",
            [&] {
                form->FromList->SetSelected(1, true);
                form->FromList->SetSelected(3, true);
                form->BRightOne->Click();
            },
            {"Series1", "Series3"}, {"Series2", "Series4"}, "1111??", 1},
        {"current chosen item: the last one",
            [&] { form->ToList->SetItemIndex(1), form->ListClick(form->ToList); }, {"Series1", "Series3"},
            {"Series2", "Series4"}, "111110", 1},
        {"move it up", [&] { form->BMoveUP->Click(); }, {"Series1", "Series3"}, {"Series4", "Series2"},
            "111101", 2},
        {"double click on Series3",
            [&] {
                form->FromList->SetItemIndex(1);
                form->FromList->SetSelected(1, true);
                form->FromListDblClick(form->FromList);
            },
            {"Series1"}, {"Series4", "Series2", "Series3"}, "111110", 3},
        {"all", [&] { form->BRightAll->Click(); }, {}, {"Series4", "Series2", "Series3", "Series1"}, "0011??",
            4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Do();
        EXPECT_EQ(Names(form->FromList), s.From);
        EXPECT_EQ(Names(form->ToList), s.To);
        const std::string enabled = Enabled();
        for (size_t i = 0; i < enabled.size(); ++i)
            if (s.Buttons[i] != '?') {
                EXPECT_EQ(enabled[i], s.Buttons[i]) << "button " << i;
            }
        EXPECT_EQ(changes, s.Changes);
    }
    // The owner reads the objects back in the chosen order.
    const std::vector<TObject*> order = {items[3].get(), items[1].get(), items[2].get(), items[0].get()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->ToList->Items()->Objects(i), order[i]) << i;
}

TEST_F(SelectList, WithEverythingChosenOnlyTheWayBackIsOfferedAndTheChosenListHasTheFocus)
{
    // Everything is chosen before embedding, so only the left moves are offered and the focus goes
    // to the chosen list.
    MoveListAll(form->FromList->Items(), form->ToList->Items());
    Embed();
    EXPECT_EQ(Enabled(), "001100");
    EXPECT_EQ(form->ActiveControl(), form->ToList);
    EXPECT_EQ(form->Align(), alClient);
}

TEST_F(SelectList, UpAndDownAreNotOfferedAtTheEnds)
{
    MoveListAll(form->FromList->Items(), form->ToList->Items());
    Embed();
    struct Case {
        int Current;
        std::string UpDown;
    };
    // ItemIndex -1 means no current item, so neither up nor down is offered.
    for (const Case& c : std::vector<Case> {{0, "01"}, {1, "11"}, {3, "10"}, {-1, "00"}}) {
        form->ToList->SetItemIndex(c.Current);
        form->ListClick(form->ToList);
        EXPECT_EQ(Enabled().substr(4), c.UpDown) << c.Current;
    }
    // Moving the first up does nothing even when asked.
    form->ToList->SetItemIndex(0);
    // Calling the handler directly bypasses the disabled button. The first item must stay in place
    // and no OnChange may be raised.
    form->BMoveUPClick(form->BMoveUP);
    EXPECT_EQ(Names(form->ToList)[0], "Series1");
    EXPECT_EQ(changes, 0);
}

TEST_F(SelectList, TakingItemsBackAppendsThemToTheAvailableList)
{
    Embed();
    form->BRightAll->Click();
    form->ToList->SetSelected(0, true);
    form->ToList->SetSelected(2, true);
    form->BLeftOne->Click();
    // Series1 and Series3 go back in their list order.
    EXPECT_EQ(Names(form->FromList), (std::vector<std::string> {"Series1", "Series3"}));
    form->ToList->SetItemIndex(0);
    form->ToListDblClick(form->ToList);
    // An item taken back is appended to the available list, not put back at its original place.
    EXPECT_EQ(Names(form->FromList), (std::vector<std::string> {"Series1", "Series3", "Series2"}));
    form->BLeftAll->Click();
    EXPECT_EQ(Names(form->FromList), (std::vector<std::string> {"Series1", "Series3", "Series2", "Series4"}));
    EXPECT_EQ(form->FromList->Items()->Objects(3), items[3].get());
    // With everything available again, only the right moves are offered.
    EXPECT_EQ(Enabled(), "110000");
}
