// The program store: packed slots and their records, default names, segment numbering, saved flags,
// lookups by tree item and the program name a file gives.

#include "tests/channel/ProgrammerFixture.h"

namespace {

// The fixture only takes the window; store is the base fixture's store for channel 1.
class ProgramStore : public ProgrammerFixture {
protected:
    void SetUp() override
    {
        ProgrammerFixture::SetUp();
        window = ProgrammerWindow();
    }
    TmdiSubWindow* window = nullptr;
};

// A new store belongs to channel 1, is listed in the window's Programmers, has every slot free and
// no active ramp. Creating it again returns the same pointer, not a second store.
TEST_F(ProgramStore, ANewStoreHasItsChannelTenFreeSlotsAndNoRamp)
{
    EXPECT_EQ(store->Channel, 1);
    EXPECT_EQ(window->Programmers[1], store);
    EXPECT_FALSE(store->RampActive);
    for (int slot = 0; slot < ProgramSlots; ++slot)
        EXPECT_TRUE(store->IsSlotFree(slot)) << slot;
    EXPECT_EQ(store->FirstFreeSlot(), 0);
    // Asking again hands back the same store.
    EXPECT_EQ(CreateProgramStore(*window, 1), store);
}

// Each program added without a name takes the number offered. That is why renaming slot 0 frees
// number 1 again. A full store offers an empty name and no free slot (-1).
TEST_F(ProgramStore, DefaultProgramNamesRunFromOneToTenAndReuseTheLowestFreeNumber)
{
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(store->NewProgramName(), AnsiString("Temperature program ") + AnsiString(n));
        AddProgram(window, {});
    }
    EXPECT_EQ(store->FirstFreeSlot(), -1);
    EXPECT_EQ(store->NewProgramName(), "");

    store->RenameProgram(0, "Heat");
    EXPECT_EQ(store->NewProgramName(), "Temperature program 1");
    // Letter case counts: a differently written name does not take the number.
    store->RenameProgram(0, "temperature program 1");
    EXPECT_EQ(store->NewProgramName(), "Temperature program 1");
}

// A number counts as taken when a segment name contains "New segment (n)" for some n from 1 to
// 600. "My New segment (1) copy" therefore takes 1, while "(x)", "Heating (2)", the unclosed "(2",
// and 0, -1 and 601 take nothing. The lowest number not taken is offered.
TEST_F(ProgramStore, DefaultSegmentNamesTakeTheLowestNumberNotInTheProgram)
{
    struct Case {
        std::vector<const char*> names;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "New segment (1)"},
        {{"New segment (1)", "New segment (3)"}, "New segment (2)"},
        {{"New segment (x)", "Heating (2)"}, "New segment (1)"},
        {{"New segment (1)", "New segment (600)"}, "New segment (2)"},
        {{"New segment (0)", "New segment (601)", "New segment (-1)"}, "New segment (1)"},
        {{"My New segment (1) copy", "New segment (2"}, "New segment (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The store and the tree are both cleared each case, so the case's program is always slot
        // 0 and the other program always slot 1.
        store->DeleteAll();
        window->treeTProgram->Items()->Clear();
        std::vector<TSegmentPlan> segments;
        for (const char* name : c.names)
            segments.push_back({name, 20.0});
        AddProgram(window, segments);
        // Another program's segments take no number from this one.
        AddProgram(window, {{"New segment (1)", 20.0}, {"New segment (2)", 20.0}});
        EXPECT_EQ(store->NewSegmentName(0), c.expected);
    }
}

TEST_F(ProgramStore, SixHundredTakenSegmentNumbersLeaveNoDefaultName)
{
    // All names are built before any c_str() is taken, and the vector outlives AddProgram, so the
    // pointers handed to the plans stay valid.
    std::vector<std::string> names;
    std::vector<TSegmentPlan> segments;
    names.reserve(600);
    for (int n = 1; n <= 600; ++n)
        names.push_back("New segment (" + std::to_string(n) + ")");
    for (const std::string& name : names)
        segments.push_back({name.c_str(), 20.0});
    AddProgram(window, segments);
    // All 600 numbers are taken, so there is no default name and an empty one is returned.
    EXPECT_EQ(store->NewSegmentName(0), "");
}

// Numbered(0) lists slot 0's segments as (number, name) in list order. An insertion before the
// first segment renumbers every one behind it, and a deletion closes the gap.
TEST_F(ProgramStore, InsertingAndDeletingSegmentsKeepsTheNumbersInListOrder)
{
    TTreeNode* program = AddProgram(window, {{"A", 20.0}, {"B", 30.0}, {"C", 40.0}});
    auto* items = window->treeTProgram->Items();
    TTreeNode* first = program->Item(0);

    // The tree item is added first and then handed to the store, so that the tree and the store
    // list the segments in the same order.
    TTreeNode* inserted = items->AddChildFirst(program, "N");
    store->InsertSegment(first, inserted, "N", 0);
    EXPECT_EQ(
        Numbered(0), (std::vector<std::pair<int, std::string>> {{1, "N"}, {2, "A"}, {3, "B"}, {4, "C"}}));

    store->DeleteSegment(program->Item(2)); // B
    EXPECT_EQ(Numbered(0), (std::vector<std::pair<int, std::string>> {{1, "N"}, {2, "A"}, {3, "C"}}));

    // An item that shows no segment changes nothing.
    store->InsertSegment(program, inserted, "X", 0);
    store->DeleteSegment(program);
    EXPECT_EQ(Numbered(0).size(), 3u);
    EXPECT_EQ(store->GetSegmentName(program), "");
    EXPECT_EQ(store->GetEndTemperature(program), 0.0);
    EXPECT_EQ(store->GetDuration(nullptr), 0);
}

// Every setting and the saved flag of slot 2 are read back from slot 1 after the removal. The same
// object pointer is found there, so the program is moved, not rebuilt.
TEST_F(ProgramStore, RemovingAProgramMovesTheLaterOnesDownWithTheirSettings)
{
    AddProgram(window, {{"A", 20.0}}, "P0");
    AddProgram(window, {{"B", 30.0}}, "P1");
    AddProgram(window, {{"C", 40.0}, {"D", 45.5}}, "P2");
    store->SetProgramSettings(2, 1, true, true, 33.5, 1);
    store->SetSaved(2);
    CTemperatureProgram* moved = store->Programs[1][2];

    // The tests always pair DeleteProgram with CompactSlots for the same slot, and the later
    // programs move down only then.
    store->DeleteProgram(1);
    store->CompactSlots(1);

    EXPECT_EQ(store->GetProgramName(0), "P0");
    EXPECT_EQ(store->GetProgramName(1), "P2");
    EXPECT_EQ(store->Programs[1][1], moved);
    EXPECT_EQ(store->GetRepeat(1), 1);
    EXPECT_EQ(store->GetEndOfProgram(1), 1);
    EXPECT_EQ(store->GetStartTemperature(1), 33.5);
    EXPECT_TRUE(store->GetOutput1Used(1));
    EXPECT_TRUE(store->GetContactUsed(1));
    EXPECT_TRUE(store->IsSaved(1));
    EXPECT_EQ(store->GetLastEndTemperature(1), 45.5);
    // The freed slot keeps no reference to the program that left it.
    EXPECT_TRUE(store->IsSlotFree(2));
    EXPECT_EQ(store->Programs[1][2], nullptr);
    EXPECT_EQ(store->FirstFreeSlot(), 2);
}

// The programs end at 20 + n. Removing slot 9 drops the one ending at 29. Removing slot 0 drops 20
// and moves 21 to slot 0. Slot 4 then holds the one ending at 25, and removing it leaves 26 there.
// Seven programs remain, so slot 7 is the first free one.
TEST_F(ProgramStore, RemovingFromAFullStoreFreesTheLastSlotAndDestroysEachProgramOnce)
{
    for (int n = 0; n < ProgramSlots; ++n)
        AddProgram(window, {{"S", 20.0 + n}});
    for (int slot : {9, 0, 4}) {
        store->DeleteProgram(slot);
        store->CompactSlots(slot);
    }
    EXPECT_EQ(store->FirstFreeSlot(), 7);
    for (int slot = 7; slot < ProgramSlots; ++slot)
        EXPECT_EQ(store->Programs[1][slot], nullptr) << slot;
    EXPECT_EQ(store->GetLastEndTemperature(0), 21.0);
    EXPECT_EQ(store->GetLastEndTemperature(4), 26.0);
    store->DeleteAll(); // each program once (the sanitizer reports a second delete)
    EXPECT_EQ(store->FirstFreeSlot(), 0);
}

// Edits to names, segment values, settings and the segment list clear the saved flag, while the
// output and contact flags and their clearing leave it. A root item passed as a segment changes
// nothing.
TEST_F(ProgramStore, ChangesClearTheSavedFlagOnlyWhereTheyChangeTheProgram)
{
    TTreeNode* program = AddProgram(window, {{"A", 20.0}, {"B", 30.0}});
    TTreeNode* segment = program->Item(0);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool savedAfter;
    };
    const Case cases[] = {
        {"rename program", [&] { store->RenameProgram(0, "X"); }, false},
        {"rename segment", [&] { store->RenameSegment(segment, "Y"); }, false},
        {"segment values", [&] { store->SetSegmentValues(segment, 1, 2, 3.0, 1, 1, 1); }, false},
        {"settings", [&] { store->SetProgramSettings(0, 0, false, false, 20.0, 0); }, false},
        {"append", [&] { store->AppendSegment(nullptr, "Z", 0); }, false},
        {"delete segment", [&] { store->DeleteSegment(program->Item(1)); }, false},
        {"output 1 used", [&] { store->SetOutput1Used(0); }, true},
        {"clear output 1", [&] { store->ClearOutput1(0); }, true},
        {"contact used", [&] { store->SetContactUsed(0); }, true},
        {"clear contact", [&] { store->ClearContact(0); }, true},
        {"unknown item", [&] { store->RenameSegment(program, "W"); }, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a saved program, so a result never depends on the case before.
        store->SetSaved(0);
        c.change();
        EXPECT_EQ(store->IsSaved(0), c.savedAfter) << c.what;
    }
}

// Clearing sets every segment's output to -1 and its contact to 2, whatever they held, and drops
// both used flags. Calls on a free slot must simply return.
TEST_F(ProgramStore, ClearingOutputsAndContactsMarksEverySegmentUnchanged)
{
    TTreeNode* program = AddProgram(window, {{"A", 20.0, 60, 500, 1}, {"B", 30.0, 60, 0, 0}});
    store->SetOutput1Used(0);
    store->SetContactUsed(0);
    store->ClearOutput1(0);
    store->ClearContact(0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(store->GetOutput1(program->Item(i)), -1);
        EXPECT_EQ(store->GetContact(program->Item(i)), 2);
    }
    EXPECT_FALSE(store->GetOutput1Used(0));
    EXPECT_FALSE(store->GetContactUsed(0));
    // A free slot is left alone.
    store->ClearOutput1(5);
    store->ClearContact(5);
}

// Either a program's root or one of its segments gives the program's slot and segment count;
// nullptr gives -1 and 0.
TEST_F(ProgramStore, LookupsByTreeItemFindTheProgramOfAnItem)
{
    AddProgram(window, {{"A", 20.0}});
    TTreeNode* second = AddProgram(window, {{"B", 30.0}, {"C", 35.0}, {"D", 40.0}});
    struct Case {
        TTreeNode* node;
        int slot;
        int segments;
    };
    const Case cases[] = {
        {second, 1, 3},
        {second->Item(2), 1, 3},
        {window->treeTProgram->Items()->GetFirstNode(), 0, 1},
        {nullptr, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->SlotOfNode(c.node), c.slot);
        EXPECT_EQ(store->SegmentCountOfNode(c.node), c.segments);
    }
    EXPECT_EQ(store->GetProgramNode(1), second);
    EXPECT_EQ(store->GetSegmentName(second->Item(1)), "C");
    EXPECT_EQ(store->GetEndTemperature(second->Item(2)), 40.0);
}

// Both an empty program and a free slot end at 0.0.
TEST_F(ProgramStore, AProgramWithoutSegmentsEndsAtZero)
{
    AddProgram(window, {});
    EXPECT_EQ(store->GetLastEndTemperature(0), 0.0);
    EXPECT_EQ(store->GetLastEndTemperature(3), 0.0);
}

// The name is the file name in upper case, without a final ".tp" of any case. Other extensions and
// any folder, with either separator, are left out of the name or kept as shown. A file named ".tp"
// gives an empty name.
TEST_F(ProgramStore, AFilePathGivesOneProgramNameForLoadingAndForTheCheck)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Progs\\Heat.tp", "HEAT"},
        {"/home/lab/Heat.TP", "HEAT"},
        {"/home/lab/heat.v2.tp", "HEAT.V2"},
        {"/home/lab/heat.tpx", "HEAT.TPX"},
        {"/home/lab/heat", "HEAT"},
        {"/home/my.tp/cool", "COOL"},
        {"heat.tp", "HEAT"},
        {"/home/lab/.tp", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramNameOfPath(c.path), c.name) << c.path;

    AddProgram(window, {{"A", 20.0}}, "HEAT");
    AddProgram(window, {{"A", 20.0}}, "Heat.v2");
    // Names are compared as stored. "HEAT" matches the name derived from heat.tp, but the stored
    // "Heat.v2" does not match the derived "HEAT.V2", so that name still counts as free.
    EXPECT_FALSE(store->IsProgramNameFree("C:\\Progs\\Heat.tp"));
    EXPECT_FALSE(store->IsProgramNameFree("/data/heat.tp"));
    EXPECT_TRUE(store->IsProgramNameFree("/data/heat.v2.tp"));
    EXPECT_TRUE(store->IsProgramNameFree("/data/cool.tp"));
}

// Only the file name is lower-cased, and the folder is kept as given. ".tp" is added unless the
// name already ends in it in any case, so "Heat.tpx" becomes "heat.tpx.tp".
TEST_F(ProgramStore, WritePathsLowerCaseOnlyTheFileNameAndEndInTp)
{
    struct Case {
        const char* chosen;
        const char* path;
    };
    const Case cases[] = {
        {"/Data/Heat.TP", "/Data/heat.tp"},
        {"/Data/Heat", "/Data/heat.tp"},
        {"/Data/heat.v2", "/Data/heat.v2.tp"},
        {"/Data/Heat.tpx", "/Data/heat.tpx.tp"},
        {"/My.tp/Cool", "/My.tp/cool.tp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramFileWritePath(c.chosen), c.path) << c.chosen;
}

using PlainRecordWindow = ChannelFixture;

// A plain recording window gets no program store in any channel and hides the explorer, programmer
// graph and functions pages.
TEST_F(PlainRecordWindow, HasNoStoreAndHidesTheProgrammerPages)
{
    TmdiSubWindow* recording = NewRecordWindow();
    ASSERT_NE(recording, nullptr);
    for (CProgrammer* s : recording->Programmers)
        EXPECT_EQ(s, nullptr);
    for (TTabSheet* page : {recording->tabExplorer, recording->tabProgrammerGraph, recording->tabFunctions}) {
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->TabVisible()) << page->Name();
    }
}

} // namespace
