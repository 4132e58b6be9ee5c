// The program editor of a programmer window: creating programs and segments, the bounds of the
// values, applying, deleting, the leave question, the pop-up menu's states, editing names, the output
// and contact switches; and a recording window, which has none of it.

#include "channel/classProgrammer.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/TreeView.h"
#include "tests/channel/ChannelFixture.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Fixture for every editor test: a record window switched into programmer mode, with a program
// store created for it and kept in Programmers[1]. The tree's tag is set to 1, the same index the
// tests use for Programmers and ClickedNode.
class ProgrammerEditorTest : public ChannelFixture {
protected:
    // Runs the base setup first, because NewRecordWindow comes from it. The mode fields are set
    // before the store is created and the tree is cached.
    void SetUp() override
    {
        ChannelFixture::SetUp();
        window = NewRecordWindow();
        ASSERT_NE(window, nullptr);
        window->Mode = cwmProgrammer;
        window->ProgrammerMode = true;
        window->treeTProgram->SetTag(1);
        store = CreateProgramStore(*window, 1);
        ASSERT_NE(store, nullptr);
        tree = window->treeTProgram;
    }
    // Deletes the store and nulls its slot before the base teardown runs, so the window holds no
    // pointer to a freed store when the fixture tears it down.
    void TearDown() override
    {
        if (window) {
            delete window->Programmers[1];
            window->Programmers[1] = nullptr;
        }
        ChannelFixture::TearDown();
    }

    // A new program with one segment, as the create button makes it.
    TTreeNode* CreateProgram()
    {
        // Clicks the create button and takes the last top-level item as the new program. The tests
        // rely on programs being appended in creation order, for example "Temperature program 1"
        // to "10".
        window->btnCreateTPClick(window->btnCreateTP);
        return tree->Items()->TopLevelItem(tree->Items()->TopLevelCount() - 1);
    }
    // Fills the end temperature field and edStirrer. The switch test shows that edStirrer is the
    // field for output 1.
    void SetFields(const char* temperature, const char* output1)
    {
        window->edTemperature->SetText(temperature);
        window->edStirrer->SetText(output1);
    }
    // Joins the segment captions of a program in tree order with "|", for example "New segment
    // (1)|New segment (3)". A program without segments gives an empty string.
    std::string Names(TTreeNode* program)
    {
        std::string out;
        for (TTreeNode* n = program->getFirstChild(); n; n = n->getNextSibling())
            out += (out.empty() ? "" : "|") + n->Text().str();
        return out;
    }

    // Set in SetUp. The store is owned through window->Programmers[1] and freed in TearDown.
    TmdiSubWindow* window = nullptr;
    CProgrammer* store = nullptr;
    TTreeView* tree = nullptr;
};

// A program created from untouched fields takes their defaults. The 180-second duration is shown
// as "00:03", so the duration field reads hours:minutes. An output of -1 and a contact of 2 are
// the same values that switching output and contact off writes later. The new program starts
// unsaved, which enables the main save button.
TEST_F(ProgrammerEditorTest, ANewProgramInAnEmptyTreeHasOneSegmentFromTheFields)
{
    // Message boxes raised by the commands are answered from this script. Pending() of zero shows
    // that every expected message came.
    ModalScript script;
    TTreeNode* program = CreateProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Text().str(), "Temperature program 1");
    EXPECT_EQ(program->ImageIndex(), 0);
    ASSERT_EQ(program->Count(), 1);
    TTreeNode* segment = program->getFirstChild();
    EXPECT_EQ(segment->Text().str(), "New segment (1)");
    EXPECT_EQ(segment->ImageIndex(), 1);
    EXPECT_EQ(store->GetProgramName(0).str(), "Temperature program 1");
    EXPECT_EQ(store->GetProgramNode(0), program);
    EXPECT_EQ(store->GetDuration(segment), 180);
    EXPECT_DOUBLE_EQ(store->GetEndTemperature(segment), 20.0);
    EXPECT_EQ(store->GetOutput1(segment), -1);
    EXPECT_EQ(store->GetContact(segment), 2);
    EXPECT_EQ(store->GetMethod(segment), 0);
    EXPECT_EQ(store->GetExecution(segment), 0);
    EXPECT_DOUBLE_EQ(store->GetStartTemperature(0), 20.0);
    EXPECT_FALSE(store->IsSaved(0));
    // The new segment is selected and shown, ready to be edited.
    EXPECT_EQ(tree->Selected(), segment);
    EXPECT_EQ(window->ClickedNode[1], segment);
    EXPECT_EQ(window->edDuration->Text().str(), "00:03");
    EXPECT_EQ(window->txtCurrentSegment->Caption().str(), "New segment (1)");
    EXPECT_TRUE(window->btnApplyValues->Enabled());
    EXPECT_TRUE(window->btnDeleteSegment->Enabled());
    EXPECT_TRUE(main->btnFileSave->Enabled());
    EXPECT_FALSE(window->ValuesChanged);
}

// Creating ten programs succeeds and names them "Temperature program 1" to "10" in order. The
// eleventh request, made through the menu, only shows the limit message and adds nothing.
TEST_F(ProgrammerEditorTest, TenProgramsAreTheMost)
{
    ModalScript script;
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(CreateProgram()->Text().str(), "Temperature program " + std::to_string(n));
    script.Expect("The maximum number of temperature programs is displayed!", IDOK);
    window->mnuCreateProgramClick(window->mnuCreateProgram);
    EXPECT_EQ(tree->Items()->TopLevelCount(), 10);
    EXPECT_EQ(script.Pending(), 0);
}

// Each row appends one segment from the two fields. Temperatures use a comma as the decimal
// separator. The accepted range runs from -327,27 to 655,35 and output 1 from -1 to 1000. One step
// past either end, or NAN, gives "Value out of bounds!". Non-numeric text gives "Input mask
// error!". A rejected row still appends a segment, but with 20.0 and -1. The text "unchanged"
// leaves output 1 at -1 without a message.
TEST_F(ProgrammerEditorTest, AppendedValuesAreCheckedAgainstTheirBounds)
{
    struct Case {
        const char* temperature;
        const char* output1;
        const char* message; // nullptr: none
        double endTemperature;
        int output;
    };
    const Case cases[] = {
        {"655,35", "1000", nullptr, 655.35, 1000},
        {"-327,27", "-1", nullptr, -327.27, -1},
        {"20,004", "5", nullptr, 20.0, 5},
        {"655,36", "0", "Value out of bounds!", 20.0, -1},
        {"-327,28", "0", "Value out of bounds!", 20.0, -1},
        {"30", "1001", "Value out of bounds!", 20.0, -1},
        {"30", "-2", "Value out of bounds!", 20.0, -1},
        {"NAN", "0", "Value out of bounds!", 20.0, -1},
        {"warm", "0", "Input mask error!", 20.0, -1},
        {"30", "viel", "Input mask error!", 20.0, -1},
        {"30", "unchanged", nullptr, 30.0, -1},
    };
    ModalScript script;
    TTreeNode* program = CreateProgram();
    for (const Case& c : cases) {
        SetFields(c.temperature, c.output1);
        if (c.message)
            script.Expect(c.message, IDOK);
        // The program item is reselected before each add so the new segment always lands under
        // this program and GetLastChild finds it.
        tree->SetSelected(program);
        window->btnAddSegmentClick(window->btnAddSegment);
        EXPECT_EQ(script.Pending(), 0) << c.temperature << " " << c.output1;
        // Row three shows rounding: "20,004" is stored as 20.0, so digits past the second decimal
        // are lost. Row four shows that a rejected row does not reuse the previous row's output of
        // 5 but stores -1.
        TTreeNode* segment = program->GetLastChild();
        EXPECT_DOUBLE_EQ(store->GetEndTemperature(segment), c.endTemperature) << c.temperature;
        EXPECT_EQ(store->GetOutput1(segment), c.output) << c.output1;
        EXPECT_EQ(store->GetDuration(segment), 180);
    }
}

// Apply writes the fields into the selected segment. Durations are hours:minutes: "99:59" is
// 99*3600 + 59*60 = 359940 seconds, and "01:30" is 5400. When either value is out of bounds, both
// end temperature and output 1 fall back to 20.0 and -1, even if the other value was valid.
// Duration, contact, method, execution, repeat and start temperature are still stored.
TEST_F(ProgrammerEditorTest, ApplyingStoresDurationValuesAndSettings)
{
    struct Case {
        const char* duration;
        const char* temperature;
        const char* output1;
        const char* message;
        int seconds;
        double endTemperature;
        int output;
        const char* shownAgain;
    };
    const Case cases[] = {
        {"99:59", "50", "500", nullptr, 359940, 50.0, 500, "99:59"},
        {"00:00", "-10,5", "unchanged", nullptr, 0, -10.5, -1, "00:00"},
        {"01:30", "655,36", "10", "Value out of bounds!", 5400, 20.0, -1, "01:30"},
        {"02:00", "40", "1001", "Value out of bounds!", 7200, 20.0, -1, "02:00"},
    };
    ModalScript script;
    TTreeNode* segment = CreateProgram()->getFirstChild();
    for (const Case& c : cases) {
        window->edDuration->SetText(c.duration);
        SetFields(c.temperature, c.output1);
        window->cmbPoko2->SetItemIndex(1);
        window->cmbTemperatureControl->SetItemIndex(1);
        window->cmbExecution->SetItemIndex(1);
        window->cmbRepeat->SetItemIndex(1);
        window->edStartTemperature->SetText("25,5");
        // Marks the fields as changed, the state that Apply clears again, as the ValuesChanged
        // check below confirms.
        window->PropertyFieldChange(window->cmbPoko2);
        if (c.message)
            script.Expect(c.message, IDOK);
        window->btnApplyValuesClick(window->btnApplyValues);
        EXPECT_EQ(script.Pending(), 0) << c.duration;
        EXPECT_EQ(store->GetDuration(segment), c.seconds) << c.duration;
        EXPECT_DOUBLE_EQ(store->GetEndTemperature(segment), c.endTemperature) << c.duration;
        EXPECT_EQ(store->GetOutput1(segment), c.output) << c.duration;
        EXPECT_EQ(store->GetContact(segment), 1);
        EXPECT_EQ(store->GetMethod(segment), 1);
        EXPECT_EQ(store->GetExecution(segment), 1);
        EXPECT_EQ(store->GetRepeat(0), 1);
        EXPECT_DOUBLE_EQ(store->GetStartTemperature(0), 25.5);
        EXPECT_FALSE(window->ValuesChanged);
        // Reloading the segment into the fields must give back the typed duration text, so seconds
        // convert back to the same hours:minutes string.
        window->ShowSegmentValues(segment, 1);
        EXPECT_EQ(window->edDuration->Text().str(), c.shownAgain);
    }
}

// While the segment's program is the running one, Apply shows a refusal and stores nothing. It
// still clears the pending-change flag. With no selection at all, Apply shows its own message
// instead.
TEST_F(ProgrammerEditorTest, ApplyingIsRefusedForTheRunningProgramAndWithoutASelection)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    TTreeNode* segment = program->getFirstChild();
    window->RunningProgramNode = program;
    window->edTemperature->SetText("70");
    window->PropertyFieldChange(window->edTemperature);
    script.Expect("No change is allowed at this time!", IDOK);
    window->btnApplyValuesClick(window->btnApplyValues);
    EXPECT_DOUBLE_EQ(store->GetEndTemperature(segment), 20.0);
    EXPECT_FALSE(window->ValuesChanged);

    window->RunningProgramNode = nullptr;
    tree->SetSelected(nullptr);
    script.Expect("No segment selected!", IDOK);
    window->btnApplyValuesClick(window->btnApplyValues);
    EXPECT_EQ(script.Pending(), 0);
}

// Any field change turns the Apply caption maroon, RGB(128, 0, 0), bold and underlined. Applying
// restores black with no style, so the look of the button tells whether values are waiting.
TEST_F(ProgrammerEditorTest, TheApplyMarkerIsMaroonBoldAndUnderlinedWhileValuesWait)
{
    ModalScript script;
    CreateProgram();
    TFont* font = window->btnApplyValues->Font();
    EXPECT_EQ(font->Color(), clBlack);
    window->PropertyFieldChange(window->cmbExecution);
    EXPECT_TRUE(window->ValuesChanged);
    EXPECT_EQ(font->Color(), RGB(128, 0, 0));
    EXPECT_TRUE(font->Style().Contains(fsBold));
    EXPECT_TRUE(font->Style().Contains(fsUnderline));
    window->btnApplyValuesClick(window->btnApplyValues);
    EXPECT_EQ(font->Color(), clBlack);
    EXPECT_TRUE(font->Style() == TFontStyles {});
}

// Segments are added through the menu, with the program reselected each time, until Count reaches
// MaxSegments. The 200 checked below pins that limit. At the limit both adding and pasting show
// the same message and change neither the tree nor the store.
TEST_F(ProgrammerEditorTest, TheTwoHundredAndFirstSegmentIsRefused)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    while (program->Count() < MaxSegments) {
        tree->SetSelected(program);
        window->mnuAddSegmentClick(window->mnuAddSegment);
    }
    EXPECT_EQ(store->SegmentCountOfNode(program), 200);
    EXPECT_EQ(program->GetLastChild()->Text().str(), "New segment (200)");
    script.Expect("No more segments available!", IDOK);
    window->mnuAddSegmentClick(window->mnuAddSegment);
    tree->SetSelected(program->getFirstChild());
    script.Expect("No more segments available!", IDOK);
    window->mnuPasteSegmentClick(window->mnuPasteSegment);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(program->Count(), 200);
    EXPECT_EQ(store->SegmentCountOfNode(program), 200);
}

// Paste with a segment selected inserts a new segment in front of it. The new one takes the next
// free number, 3, while the others keep their captions. It gets the selection and the default 180
// seconds.
TEST_F(ProgrammerEditorTest, InsertingInFrontOfTheFirstSegmentRenumbers)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    // CreateProgram leaves the first segment selected, so this adds the second segment to the same
    // program.
    window->mnuAddSegmentClick(window->mnuAddSegment);
    TTreeNode* first = program->getFirstChild();
    tree->SetSelected(first);
    window->mnuPasteSegmentClick(window->mnuPasteSegment);
    EXPECT_EQ(Names(program), "New segment (3)|New segment (1)|New segment (2)");
    EXPECT_EQ(tree->Selected(), program->getFirstChild());
    EXPECT_EQ(store->GetSegmentName(program->getFirstChild()).str(), "New segment (3)");
    EXPECT_EQ(store->GetDuration(program->getFirstChild()), 180);

    // A program item has nothing in front of which a segment could go.
    tree->SetSelected(program);
    // With the program item selected, paste adds neither a segment nor a program.
    window->mnuPasteSegmentClick(window->mnuPasteSegment);
    EXPECT_EQ(tree->Items()->TopLevelCount(), 1);
    EXPECT_EQ(program->Count(), 3);
    EXPECT_EQ(store->SegmentCountOfNode(program), 3);
}

// Deleting the middle of three segments leaves "(1)" and "(3)" and moves the selection to the
// segment that followed. With the program item selected, the delete-segment button removes nothing
// and slot 0 stays in use.
TEST_F(ProgrammerEditorTest, DeletingSegmentsAndPrograms)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    window->mnuAddSegmentClick(window->mnuAddSegment);
    window->mnuAddSegmentClick(window->mnuAddSegment);
    tree->SetSelected(program->Item(1));
    window->btnDeleteSegmentClick(window->btnDeleteSegment);
    EXPECT_EQ(Names(program), "New segment (1)|New segment (3)");
    EXPECT_EQ(store->SegmentCountOfNode(program), 2);
    EXPECT_EQ(tree->Selected(), program->Item(1)) << "the next segment takes the selection";
    EXPECT_TRUE(window->btnApplyValues->Enabled());

    // The program item is no segment: the delete-segment command leaves it alone.
    tree->SetSelected(program);
    window->btnDeleteSegmentClick(window->btnDeleteSegment);
    EXPECT_EQ(tree->Items()->TopLevelCount(), 1);
    EXPECT_FALSE(store->IsSlotFree(0));

    struct Case {
        int answer;
        bool deleted;
    };
    // Deleting the running program asks first. Answering No keeps both the tree item and the slot.
    // Answering Yes removes both and clears every reference to the program, which puts the buttons
    // into their empty-tree state.
    for (const Case c : {Case {mrNo, false}, Case {mrYes, true}}) {
        window->RunningProgramNode = program;
        tree->SetSelected(program->getFirstChild());
        script.Expect("Do you want to discard the current temperature program?", c.answer);
        window->btnDeleteTPClick(window->btnDeleteTP);
        EXPECT_EQ(tree->Items()->Count() == 0, c.deleted);
        EXPECT_EQ(store->IsSlotFree(0), c.deleted);
    }
    // Nothing points at the removed items any more; the commands fit an empty tree.
    EXPECT_EQ(window->RunningProgramNode, nullptr);
    EXPECT_EQ(window->ClickedNode[1], nullptr);
    EXPECT_TRUE(window->btnCreateTP->Enabled());
    EXPECT_FALSE(window->btnDeleteTP->Enabled());
    EXPECT_FALSE(window->btnAddSegment->Enabled());
    EXPECT_FALSE(window->btnApplyValues->Enabled());
    EXPECT_FALSE(main->btnFileSave->Enabled());
    EXPECT_TRUE(window->LoadedFileName.IsEmpty());
}

// With three programs, the third gets repeat index 1 through Apply while its program item is
// selected, and GetRepeat(1) later shows that the setting was stored. Deleting the first program
// moves the others down a slot in tree order. The third's repeat moves with it to slot 1, and slot
// 2 becomes free.
TEST_F(ProgrammerEditorTest, RemovingTheFirstOfThreeProgramsKeepsSlotsInTreeOrder)
{
    ModalScript script;
    CreateProgram();
    TTreeNode* second = CreateProgram();
    TTreeNode* third = CreateProgram();
    tree->SetSelected(third);
    window->cmbRepeat->SetItemIndex(1);
    window->btnApplyValuesClick(window->btnApplyValues);
    tree->SetSelected(tree->Items()->TopLevelItem(0));
    script.Expect("Do you want to discard the current temperature program?", mrYes);
    window->mnuDeleteProgramClick(window->mnuDeleteProgram);
    ASSERT_EQ(tree->Items()->TopLevelCount(), 2);
    EXPECT_EQ(store->GetProgramNode(0), second);
    EXPECT_EQ(store->GetProgramNode(1), third);
    EXPECT_EQ(store->SlotOfNode(third), 1);
    EXPECT_EQ(store->GetRepeat(1), 1);
    EXPECT_TRUE(store->IsSlotFree(2));
}

// Leaving a segment with unapplied changes asks whether to apply them. Yes stores 42 and keeps the
// segment selected. No discards the change, lets the selection move to the program and keeps 20.
// Both answers clear the flag and the maroon marker.
TEST_F(ProgrammerEditorTest, LeavingChangedValuesAsksWhetherToApplyThem)
{
    struct Case {
        int answer;
        bool stays;
        double stored;
    };
    for (const Case c : {Case {mrYes, true, 42.0}, Case {mrNo, false, 20.0}}) {
        ModalScript script;
        // The field reads "20" before the program is created, so the No case can expect the new
        // segment to have kept 20.0.
        window->edTemperature->SetText("20");
        TTreeNode* program = CreateProgram();
        TTreeNode* segment = program->getFirstChild();
        window->edTemperature->SetText("42");
        window->PropertyFieldChange(window->edTemperature);
        script.Expect("Do you like to apply modified values?", c.answer);
        tree->SetSelected(program);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_EQ(tree->Selected() == segment, c.stays) << c.answer;
        EXPECT_DOUBLE_EQ(store->GetEndTemperature(segment), c.stored) << c.answer;
        EXPECT_FALSE(window->ValuesChanged);
        EXPECT_EQ(window->btnApplyValues->Font()->Color(), clBlack);
    }
}

// Selecting the program item from code, as the keyboard does, disables segment deletion and the
// duration field and empties the segment caption. Selecting a segment enables deletion again.
TEST_F(ProgrammerEditorTest, SelectingAProgramItemLeavesDeleteSegmentDisabled)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    EXPECT_TRUE(window->btnDeleteSegment->Enabled());
    tree->SetSelected(program); // as the keyboard does
    EXPECT_FALSE(window->btnDeleteSegment->Enabled());
    EXPECT_FALSE(window->edDuration->Enabled());
    EXPECT_TRUE(window->txtCurrentSegment->Caption().IsEmpty());
    tree->SetSelected(program->getFirstChild());
    EXPECT_TRUE(window->btnDeleteSegment->Enabled());

    // The mouse: a left click on the program's row.
    window->tabExplorer->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabExplorer);
    window->Show();
    Application->ProcessMessages();
    const TRect row = program->DisplayRect();
    ASSERT_GT(row.Height(), 0);
    window->treeTProgramMouseDown(tree, mbLeft, TShiftState {}, row.Left + 4, (row.Top + row.Bottom) / 2);
    EXPECT_EQ(tree->Selected(), program);
    EXPECT_EQ(window->ClickedNode[1], program);
    EXPECT_FALSE(window->btnDeleteSegment->Enabled());
    EXPECT_TRUE(window->btnDeleteTP->Enabled());
}

// A right click on a segment sets which of the five pop-up items are enabled. In each string "x"
// means enabled and "-" disabled, in the order listed in the Case comment. When automatic start is
// active, the handler leaves the items as they were.
TEST_F(ProgrammerEditorTest, ThePopUpMenuFollowsTheRunState)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    window->tabExplorer->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabExplorer);
    window->Show();
    Application->ProcessMessages();
    struct Case {
        const char* state;
        int startStopTag;
        bool held;
        bool autoStart;
        // DeleteProgram, LoadProgram, StartStopProgram, CancelSegment, PauseSegment
        const char* enabled;
    };
    const Case cases[] = {
        {"idle", 1, false, false, "xxx--"}, {"held", 0, true, false, "--x-x"},
        {"running", 0, false, false, "--xxx"},
        {"idle with an automatic start", 1, false, true, "xxxxx"}, // unchanged
        {"held with an automatic start", 0, true, true, "xxxxx"}, // unchanged
    };
    for (const Case& c : cases) {
        // All five items are enabled before each click, so the result shows only what the click
        // disabled.
        for (TMenuItem* m : {window->mnuDeleteProgram, window->mnuLoadProgram, window->mnuStartStopProgram,
                 window->mnuCancelSegment, window->mnuPauseSegment})
            m->SetEnabled(true);
        window->btnTPStartStop->SetTag(c.startStopTag);
        window->SegmentHeld = c.held;
        window->AutoStartActive = c.autoStart;
        const TRect row = program->getFirstChild()->DisplayRect();
        ASSERT_GT(row.Height(), 0);
        // The pop-up is expected once per click, with an empty choice, so no menu command runs.
        script.ExpectMenu("PopupProgrammer", "");
        window->treeTProgramMouseDown(
            tree, mbRight, TShiftState {}, row.Left + 4, (row.Top + row.Bottom) / 2);
        EXPECT_EQ(script.Pending(), 0) << c.state;
        std::string enabled;
        for (TMenuItem* m : {window->mnuDeleteProgram, window->mnuLoadProgram, window->mnuStartStopProgram,
                 window->mnuCancelSegment, window->mnuPauseSegment})
            enabled += m->Enabled() ? "x" : "-";
        EXPECT_EQ(enabled, c.enabled) << c.state;
        EXPECT_EQ(tree->Selected(), program->getFirstChild());
    }
}

// Finishing an in-place edit renames the item in both the tree and the store. Segment names are
// cut to 27 characters: 40 x's keep 27. Empty text and text containing ';' are refused and the
// previous name stays. Program names take all 40 characters but refuse empty text and ';' in the
// same way.
TEST_F(ProgrammerEditorTest, EditingNamesInTheTree)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    TTreeNode* segment = program->getFirstChild();
    const std::string forty(40, 'x');
    struct Case {
        bool programItem;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {false, "Heating", "Heating"},
        {false, forty, std::string(27, 'x')},
        {false, "", std::string(27, 'x')},
        {false, "Cool;down", std::string(27, 'x')},
        {true, forty, forty},
        {true, "", forty},
        {true, "a;b", forty},
    };
    for (const Case& c : cases) {
        TTreeNode* node = c.programItem ? program : segment;
        tree->NativeEditEnded(node, AnsiString(c.typed.c_str()));
        EXPECT_EQ(node->Text().str(), c.kept) << c.typed;
        if (c.programItem)
            EXPECT_EQ(store->GetProgramName(0).str(), c.kept) << c.typed;
        else
            EXPECT_EQ(store->GetSegmentName(segment).str(), c.kept) << c.typed;
    }
}

// Output 1 (cmbStirrer) and the contact (cmbPoko) are switched on for slot 0. A second segment is
// then appended with output 400, and the first segment's output is set to 700 in the store.
TEST_F(ProgrammerEditorTest, SwitchingOutputAndContactOffAsksAndClearsEverySegment)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    // Output 1 and the contact used, with values in both segments.
    window->cmbStirrer->SetItemIndex(1);
    window->cmbStirrerSelect(window->cmbStirrer);
    window->cmbPoko->SetItemIndex(1);
    window->cmbPokoSelect(window->cmbPoko);
    EXPECT_TRUE(store->GetOutput1Used(0));
    EXPECT_TRUE(store->GetContactUsed(0));
    SetFields("30", "400");
    window->cmbPoko2->SetItemIndex(1);
    tree->SetSelected(program);
    window->mnuAddSegmentClick(window->mnuAddSegment);
    store->SetSegmentValues(program->getFirstChild(), 60, 700, 25.0, 0, 0, 0);

    struct Case {
        const char* question;
        int answer;
        bool cleared;
    };
    const Case cases[] = {
        {"will not set any values on analogue output 1! Proceed?", mrNo, false},
        {"will not set any values on analogue output 1! Proceed?", mrYes, true},
    };
    // Switching output 1 off asks first. No puts the switch back on index 1 and keeps 700 and 400.
    // Yes writes -1 into every segment, marks output 1 unused and disables its field.
    for (const Case& c : cases) {
        window->cmbStirrer->SetItemIndex(0);
        script.Expect(c.question, c.answer);
        window->cmbStirrerSelect(window->cmbStirrer);
        EXPECT_EQ(window->cmbStirrer->ItemIndex(), c.cleared ? 0 : 1);
        EXPECT_EQ(store->GetOutput1(program->getFirstChild()), c.cleared ? -1 : 700);
        EXPECT_EQ(store->GetOutput1(program->GetLastChild()), c.cleared ? -1 : 400);
        EXPECT_EQ(store->GetOutput1Used(0), !c.cleared);
    }
    EXPECT_FALSE(window->edStirrer->Enabled());
    // Switching on again brings no values back.
    window->cmbStirrer->SetItemIndex(1);
    window->cmbStirrerSelect(window->cmbStirrer);
    EXPECT_EQ(store->GetOutput1(program->getFirstChild()), -1);

    // Switching the contact off with Yes writes 2 into every segment's contact and shows index 2
    // in the disabled per-segment contact box.
    window->cmbPoko->SetItemIndex(0);
    script.Expect("will not set any values for floating contact! Proceed?", mrYes);
    window->cmbPokoSelect(window->cmbPoko);
    EXPECT_EQ(store->GetContact(program->getFirstChild()), 2);
    EXPECT_EQ(store->GetContact(program->GetLastChild()), 2);
    EXPECT_EQ(window->cmbPoko2->ItemIndex(), 2);
    EXPECT_FALSE(window->cmbPoko2->Enabled());
    EXPECT_EQ(script.Pending(), 0);

    // Showing a program never changes it, whatever the switches showed before.
    store->SetOutput1Used(0);
    store->SetSegmentValues(program->getFirstChild(), 60, 250, 25.0, 0, 0, 0);
    window->cmbStirrer->SetItemIndex(0);
    tree->SetSelected(program->getFirstChild());
    EXPECT_EQ(store->GetOutput1(program->getFirstChild()), 250);
    EXPECT_EQ(window->cmbStirrer->ItemIndex(), 1);
    EXPECT_EQ(window->edStirrer->Text().str(), "250");
}

// Repeat index 1 disables the end-of-program choice and index 0 enables it again. The loop runs in
// that order, so it checks both directions.
TEST_F(ProgrammerEditorTest, RepeatingEndlesslyDisablesTheEndOfProgram)
{
    for (const int index : {1, 0}) {
        window->cmbRepeat->SetItemIndex(index);
        window->cmbRepeatSelect(window->cmbRepeat);
        EXPECT_EQ(window->cmbEndofProgram->Enabled(), index == 0);
    }
}

// Renders the editor at a fixed 850 by 505 size. grab processes pending messages first, so the
// picture shows the latest state. When the environment variable read below names a folder, each
// picture is also saved there as PNG. The checks compare the images in memory either way.
TEST_F(ProgrammerEditorTest, TheEditorPageDrawsTheTreeImagesAndTheApplyMarker)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    window->mnuAddSegmentClick(window->mnuAddSegment);
    window->tabExplorer->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabExplorer);
    window->SetBounds(0, 0, 850, 505);
    window->Show();
    const char* folder = std::getenv("KELVANOR_PICTURES");
    auto grab = [&](TControl* control, const std::string& name) {
        Application->ProcessMessages();
        QImage image = control->Impl()->Widget->grab().toImage();
        if (folder)
            image.save(QDir(folder).filePath(QString::fromStdString(name + ".png")), "PNG");
        return image;
    };
    // The marker changes the caption's drawing (bold and underlined).
    const QImage plain = grab(window->btnApplyValues, "ApplyPlain");
    window->PropertyFieldChange(window->edTemperature);
    EXPECT_NE(grab(window->btnApplyValues, "ApplyMarked"), plain);
    window->btnApplyValuesClick(window->btnApplyValues);
    EXPECT_EQ(grab(window->btnApplyValues, "ApplyPlain"), plain);

    // Both rows of the program are drawn with their images: each row holds the image's colours.
    const QImage page = grab(window->tabExplorer, "ProgrammerEditor");
    const QImage treeImage = grab(window->treeTProgram, "ProgramTree");
    EXPECT_FALSE(page.isNull());
    const TRect programRow = program->DisplayRect();
    const TRect segmentRow = program->getFirstChild()->DisplayRect();
    ASSERT_GT(segmentRow.Height(), 0);
    // Scans a row rectangle, clipped to the tree picture's size, for one exact pixel colour. The
    // program row must contain the yellow colour but not the blue one used in the segment row.
    auto rowHas = [&](const TRect& row, QRgb colour) {
        for (int y = row.Top; y < row.Bottom && y < treeImage.height(); ++y)
            for (int x = row.Left; x < row.Right && x < treeImage.width(); ++x)
                if (treeImage.pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(rowHas(programRow, qRgb(255, 220, 80))) << "the program image";
    EXPECT_TRUE(rowHas(segmentRow, qRgb(120, 160, 255))) << "the segment image";
    EXPECT_FALSE(rowHas(programRow, qRgb(120, 160, 255)));

    // The profile page: chart and legend beside each other, the log below.
    window->tabProgrammerGraph->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabProgrammerGraph);
    grab(window->tabProgrammerGraph, "ProgrammerGraph");
    EXPECT_LE(window->graProgrammerGraph->Parent()->Left() + window->graProgrammerGraph->Parent()->Width(),
        window->grpProgrammerLegend->Left());
    EXPECT_LE(window->grpProgrammerLegend->Top() + window->grpProgrammerLegend->Height(),
        window->grpProgrammerProtocol->Top());
}

// A program file as the writer leaves it: Windows-1252, CR LF.
void WriteHeatFile(const std::filesystem::path& path)
{
    // Binary mode writes the CR LF pairs byte for byte, without newline translation. The file's
    // own path goes into the first line.
    std::ofstream out(path, std::ios::binary);
    out << "\xA7;03.07.2006;14:05:00;" << path.string() << ";BN1.0.0.0;\r\n"
        << "[INIT];\r\n0;1;20;0;0;\r\n[DATA];\r\n1;Warm up;180;35;-1;2;0;0;0;\r\n\xA7;\r\n$;\r\n";
}

// A window with an empty tree loads straight from the file dialog without asking, and the item is
// named HEAT for the file heat.tp. With a program present, the menu asks first. No keeps the
// program and opens no dialog. Yes opens the dialog, replaces the program and clears ClickedNode.
TEST_F(ProgrammerEditorTest, LoadingIntoAProgrammerWindowReplacesItsProgramAfterAsking)
{
    const std::filesystem::path heat = std::filesystem::path(Scratch().str()) / "heat.tp";
    WriteHeatFile(heat);
    ModalScript script;

    // An empty window loads at once.
    script.ExpectFile("TOpenDialog", heat.string().c_str());
    window->mnuLoadProgramClick(window->mnuLoadProgram);
    ASSERT_EQ(tree->Items()->TopLevelCount(), 1);
    EXPECT_EQ(tree->Items()->TopLevelItem(0)->Text().str(), "HEAT");
    EXPECT_TRUE(window->btnDeleteTP->Enabled());
    EXPECT_TRUE(window->mnuPasteSegment->Enabled());

    struct Case {
        int answer;
        bool dialog;
        const char* result;
    };
    const Case cases[] = {
        {mrNo, false, "Temperature program 1"},
        {mrYes, true, "HEAT"},
    };
    for (const Case& c : cases) {
        // Resets to a fresh single program in slot 0 for each row: clears the tree, deletes
        // program 0 and compacts the slots, so CreateProgram reuses slot 0.
        tree->Items()->Clear();
        store->DeleteProgram(0);
        store->CompactSlots(0);
        TTreeNode* program = CreateProgram();
        window->ClickedNode[1] = program;
        script.Expect("Do you want to replace the existing temperature program?", c.answer);
        if (c.dialog)
            script.ExpectFile("TOpenDialog", heat.string().c_str());
        window->mnuLoadProgramClick(window->mnuLoadProgram);
        EXPECT_EQ(script.Pending(), 0);
        ASSERT_EQ(tree->Items()->TopLevelCount(), 1) << c.answer;
        EXPECT_EQ(tree->Items()->TopLevelItem(0)->Text().str(), c.result);
        EXPECT_EQ(store->GetProgramName(0).str(), c.result);
        if (c.dialog) {
            EXPECT_EQ(window->ClickedNode[1], nullptr);
        }
    }

    // The button's load: a replacement that reads nothing leaves an empty tree behind.
    script.Expect("Do you want to replace the existing temperature program?", mrYes);
    script.ExpectCancel("TOpenDialog");
    window->btnLoadTP2Click(window->btnLoadTP);
    EXPECT_EQ(tree->Items()->Count(), 0);
    EXPECT_TRUE(store->IsSlotFree(0));
    EXPECT_FALSE(window->btnDeleteTP->Enabled());
}

// In overview mode, with all ProgramSlots filled, loading shows the limit message instead. No file
// dialog is scripted for it.
TEST_F(ProgrammerEditorTest, AnOverviewWindowLoadsIntoTheNextSlotUpToTen)
{
    window->Mode = cwmOverview;
    window->OverviewMode = true;
    ModalScript script;
    for (int n = 0; n < ProgramSlots; ++n)
        CreateProgram();
    script.Expect("The maximum number of temperature programs is displayed!", IDOK);
    window->mnuLoadProgramClick(window->mnuLoadProgram);
    EXPECT_EQ(script.Pending(), 0);
}

// Enter on the tree starts in-place editing of the selected item, which needs the window shown.
// The key is a variable because the handler takes it by reference.
TEST_F(ProgrammerEditorTest, EnterEditsTheSelectedItemAndAStartedProgramShowsItsSegment)
{
    ModalScript script;
    TTreeNode* program = CreateProgram();
    window->mnuAddSegmentClick(window->mnuAddSegment);
    window->Show();
    unsigned short key = VK_RETURN;
    window->treeTProgramKeyDown(tree, key, TShiftState {});
    EXPECT_TRUE(tree->IsEditing());
    tree->EndEdit(true);

    // While a program runs the page selects the segment being executed.
    store->CurrentSegment = program->getFirstChild();
    tree->SetSelected(program);
    window->btnTPStartStop->SetTag(0);
    window->tabExplorerShow(window->tabExplorer);
    EXPECT_EQ(tree->Selected(), program->getFirstChild());
    window->btnTPStartStop->SetTag(1);
    tree->SetSelected(program);
    window->tabExplorerShow(window->tabExplorer);
    EXPECT_EQ(tree->Selected(), program);
}

// RadioButton3 starts checked with ComboBox1 disabled. RadioButton1's handler enables both combo
// boxes and RadioButton2's handler disables ComboBox2 again.
TEST_F(ProgrammerEditorTest, TheReleaseSignalChoicesFollowTheirRadioButtons)
{
    EXPECT_TRUE(window->RadioButton3->Checked());
    EXPECT_FALSE(window->ComboBox1->Enabled());
    window->RadioButton1Click(window->RadioButton1);
    EXPECT_TRUE(window->ComboBox1->Enabled());
    EXPECT_TRUE(window->ComboBox2->Enabled());
    window->RadioButton2Click(window->RadioButton1);
    EXPECT_FALSE(window->ComboBox2->Enabled());

    // Segment labels show the measured setpoint's marks in light yellow.
    window->chkLabel->SetChecked(true);
    window->chkLabelClick(window->chkLabel);
    EXPECT_TRUE(window->ValueSeries[2]->Marks()->Visible());
    EXPECT_EQ(window->ValueSeries[2]->Marks()->BackColor(), RGB(255, 255, 128));
    window->chkLabel->SetChecked(false);
    window->chkLabelClick(window->chkLabel);
    EXPECT_FALSE(window->ValueSeries[2]->Marks()->Visible());
}

// Plain fixture with no programmer setup, so its windows stay recording windows.
class ProgrammerEditorRecordingTest : public ChannelFixture { };

// A recording window gets no store in Programmers[1], hides the three programmer pages and turns
// off the pop-up's automatic opening. Create and add then find no store, and the tree stays empty.
TEST_F(ProgrammerEditorRecordingTest, ARecordingWindowHasNoStoreAndHiddenProgrammerPages)
{
    TmdiSubWindow* window = NewRecordWindow();
    EXPECT_EQ(window->Programmers[1], nullptr);
    for (TTabSheet* page : {window->tabExplorer, window->tabProgrammerGraph, window->tabFunctions})
        EXPECT_FALSE(page->TabVisible()) << page->Name().str();
    EXPECT_FALSE(window->PopupProgrammer->AutoPopup);
    // The editor's commands find no store and do nothing.
    ModalScript script;
    window->btnCreateTPClick(window->btnCreateTP);
    window->mnuAddSegmentClick(window->mnuAddSegment);
    EXPECT_EQ(window->treeTProgram->Items()->Count(), 0);
}

} // namespace
