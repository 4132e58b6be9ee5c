// ".tp" program files: the writer's exact bytes, the reader's value checks and messages, and the
// file names and paths.

#include "tests/channel/ProgrammerFixture.h"

#include <fstream>
#include <iterator>

namespace {

// Reads the file back as raw bytes, so the CR LF pairs and the section mark are compared exactly
// as written.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps CR LF from being translated, and trunc makes sure that only these bytes are in
// the file.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class ProgramFiles : public ProgrammerFixture {
protected:
    // Fixes the clock and the settings controls so the header's date and time and the [INIT] line
    // are known: repeat 0, end of program 1, start temperature 20, stirrer 0 and cmbPoko 0 are
    // written as "0;1;20;0;0;".
    void SetUp() override
    {
        ProgrammerFixture::SetUp();
        window = ProgrammerWindow();
        SetClock(EncodeDateTime(2006, 7, 3, 14, 5, 0, 0));
        window->cmbRepeat->SetItemIndex(0);
        window->cmbEndofProgram->SetItemIndex(1);
        window->edStartTemperature->SetText("20");
        window->cmbStirrer->SetItemIndex(0);
        window->cmbPoko->SetItemIndex(0);
    }

    // The file's lines as the program writes them: each ends in CR LF, "\xA7" is the section mark.
    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        return bytes;
    }

    // Scratch folder as a string; each test builds its paths by appending "/name".
    std::string Dir() const { return Scratch().str(); }

    TmdiSubWindow* window = nullptr;
};

TEST_F(ProgramFiles, ANewProgramIsWrittenExactlyAndLoadsBackUnderItsFileName)
{
    // Fields in order: name, end temperature, duration, output 1, contact, method, execution.
    TTreeNode* program = AddProgram(window, {{"New segment (1)", 20.0, 180, -1, 2, 0, 0}});
    const std::string path = Dir() + "/heat.tp";
    ASSERT_TRUE(window->WriteProgramFile(program, AnsiString(path)));
    // The header carries the date in dd.mm.yyyy form, the time, the path exactly as passed and a
    // version field. A data line is the 1-based index, name, duration, end temperature, output 1
    // and contact, then a 0, method and execution; "$;" closes the file.
    EXPECT_EQ(ReadBytes(path),
        Lines({"\xA7;03.07.2006;14:05:00;" + path + ";BN1.0.0.0;", "[INIT];", "0;1;20;0;0;", "[DATA];",
            "1;New segment (1);180;20;-1;2;0;0;0;", "\xA7;", "$;"}));
    // A finished write marks the program's slot as saved and leaves no ".tmp" file beside the
    // target.
    EXPECT_TRUE(store->IsSaved(0));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Changes the controls before reading so the checks below show that the reader puts the file's
    // settings back into them.
    window->cmbEndofProgram->SetItemIndex(0);
    window->edStartTemperature->SetText("99");
    // The read fills slot 1 and top-level item 1; the program takes the file's stem in upper case,
    // "HEAT", while LoadedFileName keeps the bare file name as given.
    ASSERT_TRUE(window->ReadProgramFile(1, 1, AnsiString(path)));
    TTreeNode* loaded = window->treeTProgram->Items()->TopLevelItem(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Text(), "HEAT");
    EXPECT_EQ(store->GetProgramName(1), "HEAT");
    EXPECT_EQ(store->GetProgramNode(1), loaded);
    EXPECT_EQ(window->LoadedFileName, "heat.tp");
    ASSERT_EQ(loaded->Count(), 1);
    TTreeNode* segment = loaded->Item(0);
    EXPECT_EQ(segment->Text(), "New segment (1)");
    EXPECT_EQ(store->GetSegmentName(segment), "New segment (1)");
    EXPECT_EQ(store->GetDuration(segment), 180);
    EXPECT_EQ(store->GetEndTemperature(segment), 20.0);
    EXPECT_EQ(store->GetOutput1(segment), -1);
    EXPECT_EQ(store->GetContact(segment), 2);
    EXPECT_EQ(store->GetMethod(segment), 0);
    EXPECT_EQ(store->GetExecution(segment), 0);
    EXPECT_EQ(store->GetRepeat(1), 0);
    EXPECT_EQ(store->GetEndOfProgram(1), 1);
    EXPECT_EQ(store->GetStartTemperature(1), 20.0);
    EXPECT_EQ(window->cmbEndofProgram->ItemIndex(), 1);
    EXPECT_EQ(window->edStartTemperature->Text(), "20");
}

TEST_F(ProgramFiles, TemperaturesAreWrittenWithTheDecimalComma)
{
    window->edStartTemperature->SetText("20,5");
    TTreeNode* program
        = AddProgram(window, {{"Warm", 20.5, 3600, 1000, 1, 1, 1}, {"Cool", -12.25, 359940, 0, 0, 0, 1}});
    const std::string path = Dir() + "/warm.tp";
    ASSERT_TRUE(window->WriteProgramFile(program, AnsiString(path)));
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "0;1;20,5;0;0;");
    EXPECT_EQ(lines[4], "1;Warm;3600;20,5;1000;1;0;1;1;");
    EXPECT_EQ(lines[5], "2;Cool;359940;-12,25;0;0;0;0;1;");
}

TEST_F(ProgramFiles, TheReaderChecksEveryValueAndKeepsTheSegmentsReadBefore)
{
    // The path inside the header does not have to match the file being read.
    const std::string header = "\xA7;03.07.2006;14:05:00;/x/heat.tp;BN1.0.0.0;";
    const std::string good = "1;A;180;20;-1;2;0;0;0;";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // Expected return value of ReadProgramFile: true only when the whole file was read.
        bool whole;
        const char* message; // nullptr: none
        // Segments expected to remain in both the tree and the store after the read, including
        // those read before a fault.
        int segments;
    };
    // 250 well-formed segments, with end temperatures i % 100. The reader keeps the first 200,
    // still reports the file as whole and shows no message.
    std::vector<std::string> many {header, "[INIT];", "0;0;20;0;0;", "[DATA];"};
    for (int i = 1; i <= 250; ++i)
        many.push_back(std::to_string(i) + ";S;60;" + std::to_string(i % 100) + ";-1;2;0;0;0;");
    many.push_back("\xA7;");
    many.push_back("$;");
    const char* faulty = "The file contains faulty data!";
    // The limits case shows the accepted ranges at both ends: end temperature -327.27 to 655.35,
    // duration 0 to 359940, output 1 from -1 to 1000 and contact 0 to 2. Either a comma or a point
    // is read as the decimal sign. A missing [INIT] or [DATA] fails without a message, while a bad
    // value, a missing end line or an empty file shows the faulty-data message.
    const Case cases[] = {
        {"250 segments", many, true, nullptr, 200},
        {"limits",
            {header, "[INIT];", "1;0;-5,5;1;1;", "[DATA];", "1;A;359940;655,35;1000;0;0;1;1;",
                "2;B;0;-327,27;-1;2;0;0;0;", "\xA7;", "$;"},
            true, nullptr, 2},
        {"a point for the comma",
            {header, "[INIT];", "0;0;20.5;0;0;", "[DATA];", "1;A;60;20.5;0;0;0;0;0;", "\xA7;"}, true, nullptr,
            1},
        {"a long first line",
            {header + std::string(1200, 'x') + ";", "[INIT];", "0;0;20;0;0;", "[DATA];", good, "\xA7;"}, true,
            nullptr, 1},
        {"no end line", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", good, good}, false, faulty, 2},
        {"empty name", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", good, "2;;180;20;-1;2;0;0;0;", "\xA7;"},
            false, faulty, 1},
        {"end above 655.35",
            {header, "[INIT];", "0;0;20;0;0;", "[DATA];", good, "2;B;180;655,36;-1;2;0;0;0;", "\xA7;"}, false,
            faulty, 1},
        {"end below -327.27",
            {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;180;-327,28;-1;2;0;0;0;", "\xA7;"}, false,
            faulty, 0},
        {"duration", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;359941;20;-1;2;0;0;0;", "\xA7;"},
            false, faulty, 0},
        {"negative duration", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;-1;20;-1;2;0;0;0;", "\xA7;"},
            false, faulty, 0},
        {"output 1", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;60;20;1001;2;0;0;0;", "\xA7;"}, false,
            faulty, 0},
        {"contact", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;60;20;0;3;0;0;0;", "\xA7;"}, false,
            faulty, 0},
        {"not a number", {header, "[INIT];", "0;0;20;0;0;", "[DATA];", "1;B;60;warm;0;0;0;0;0;", "\xA7;"},
            false, faulty, 0},
        {"settings index", {header, "[INIT];", "2;0;20;0;0;", "[DATA];", good, "\xA7;"}, false, faulty, 0},
        {"start temperature", {header, "[INIT];", "0;0;hot;0;0;", "[DATA];", good, "\xA7;"}, false, faulty,
            0},
        {"no [INIT]", {header, "[DATA];", "0;0;20;0;0;", "[DATA];", good, "\xA7;"}, false, nullptr, 0},
        {"no [DATA]", {header, "[INIT];", "0;0;20;0;0;", "[INIT];", good, "\xA7;"}, false, nullptr, 0},
        {"empty file", {}, false, faulty, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the store and the tree so every case loads into a free slot 0 and GetFirstNode
        // returns this case's program.
        store->DeleteAll();
        window->treeTProgram->Items()->Clear();
        // A separate file per case means a successful read names the program "CASE" followed by
        // the case number.
        const std::string path = Dir() + "/case" + std::to_string(++n) + ".tp";
        WriteBytes(path, Lines(c.lines));
        ModalScript script;
        // Only the failing cases expect the message box, which is answered with OK.
        if (c.message)
            script.Expect(c.message, IDOK);
        EXPECT_EQ(window->ReadProgramFile(0, 1, AnsiString(path)), c.whole);
        // The program node stays in the tree and in slot 0 even when the read fails part way.
        TTreeNode* program = window->treeTProgram->Items()->GetFirstNode();
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->Count(), c.segments);
        EXPECT_EQ(store->SegmentCountOfNode(program), c.segments);
        EXPECT_EQ(store->GetProgramNode(0), program);
        // A failed read leaves the default name "Temperature program 1" instead of the file's
        // name.
        EXPECT_EQ(store->GetProgramName(0),
            c.whole ? AnsiString("CASE") + AnsiString(n) : AnsiString("Temperature program 1"));
    }
}

TEST_F(ProgramFiles, AProgramOfTheSameNameIsNotLoadedTwice)
{
    TTreeNode* program = AddProgram(window, {{"A", 30.0}});
    const std::string path = Dir() + "/heat.tp";
    ASSERT_TRUE(window->WriteProgramFile(program, AnsiString(path)));
    ASSERT_TRUE(window->ReadProgramFile(1, 1, AnsiString(path)));
    // The same path, an upper-case variant and a path in an unrelated Windows folder are all
    // refused, because the match is on the program name HEAT taken from the file's stem.
    for (const std::string& again : {path, Dir() + "/HEAT.TP", std::string("C:\\Progs\\Heat.tp")}) {
        ModalScript script;
        script.Expect("That temperature program has already been loaded.", IDOK);
        EXPECT_FALSE(window->ReadProgramFile(2, 1, AnsiString(again)));
    }
    // The refused reads added no tree item and did not take slot 2.
    EXPECT_EQ(window->treeTProgram->Items()->TopLevelCount(), 2);
    EXPECT_TRUE(store->IsSlotFree(2));

    // A program the user named HEAT blocks the file just as well.
    store->RenameProgram(1, "Other");
    // Renaming shows the check goes by the names of the loaded programs, not by the files they
    // came from.
    store->RenameProgram(0, "HEAT");
    ModalScript script;
    script.Expect("That temperature program has already been loaded.", IDOK);
    EXPECT_FALSE(window->ReadProgramFile(2, 1, AnsiString(path)));
}

TEST_F(ProgramFiles, AFileThatCannotBeOpenedLoadsNothing)
{
    ModalScript script;
    script.Expect("The file cannot be opened!", IDOK);
    // A missing file shows the open error and adds nothing to the tree, so slot 0 stays free.
    EXPECT_FALSE(window->ReadProgramFile(0, 1, AnsiString(Dir() + "/missing.tp")));
    EXPECT_EQ(window->treeTProgram->Items()->Count(), 0);
    EXPECT_TRUE(store->IsSlotFree(0));
}

TEST_F(ProgramFiles, SavingThroughTheDialogWritesTheLowerCasedFileNameOfTheSelectedProgram)
{
    TTreeNode* program = AddProgram(window, {{"A", 30.0}, {"B", 40.0}});
    std::filesystem::create_directories(Dir() + "/Progs");
    // Selects a segment, not the program, so saving has to act on the segment's parent program.
    window->treeTProgram->SetSelected(program->Item(1));
    {
        ModalScript script;
        // The dialog answers with a mixed-case name; the file is written under the lower-cased
        // name, and its header records that lower-cased path.
        script.ExpectFile("TSaveDialog", AnsiString(Dir() + "/Progs/Heat.TP"));
        window->mnuSaveProgramClick(window->mnuSaveProgram);
    }
    // After saving, the selection has moved from the segment up to its program.
    EXPECT_EQ(window->treeTProgram->Selected(), program);
    const std::string written = Dir() + "/Progs/heat.tp";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(FileLines(written)[0], "\xA7;03.07.2006;14:05:00;" + written + ";BN1.0.0.0;");
    EXPECT_TRUE(store->IsSaved(0));
}

TEST_F(ProgramFiles, FailuresToWriteLeaveTheProgramUnsavedAndTheOldFileWhole)
{
    // A program with no segments, kept to check that saving it is refused with a message.
    TTreeNode* empty = AddProgram(window, {});
    TTreeNode* program = AddProgram(window, {{"A", 30.0}});
    {
        window->treeTProgram->SetSelected(empty);
        ModalScript script;
        script.Expect("That temperature program contains no segments!", IDOK);
        window->mnuSaveProgramClick(window->mnuSaveProgram);
    }
    // A file that cannot be made also forgets the channel's chosen file name; a failure later on
    // leaves it.
    FileNameChosen[1] = true;
    {
        ModalScript script;
        script.Expect("Error in making the file!", IDOK);
        EXPECT_FALSE(window->WriteProgramFile(program, AnsiString(Dir() + "/no/such/folder/heat.tp")));
    }
    EXPECT_FALSE(store->IsSaved(1));
    EXPECT_FALSE(FileNameChosen[1]);
    FileNameChosen[1] = true;
    // A folder stands where the file should go: the new bytes cannot take its place.
    const std::string blocked = Dir() + "/blocked.tp";
    // A non-empty folder named like the target, so the file can be created but the finished bytes
    // cannot replace it.
    std::filesystem::create_directories(blocked + "/inside");
    {
        ModalScript script;
        script.Expect("Error in saving the data!", IDOK);
        EXPECT_FALSE(window->WriteProgramFile(program, AnsiString(blocked)));
    }
    EXPECT_FALSE(store->IsSaved(1));
    EXPECT_TRUE(FileNameChosen[1]);
    // Resets the flag so it does not carry over into the fixture's later state.
    FileNameChosen[1] = false;
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
    // The failed replacement leaves the folder untouched and removes the temporary file.
    EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));

    // Over an existing file the old bytes stay until the new ones are complete.
    const std::string path = Dir() + "/heat.tp";
    // An existing file is replaced as a whole once the write succeeds.
    WriteBytes(path, "old");
    ASSERT_TRUE(window->WriteProgramFile(program, AnsiString(path)));
    EXPECT_NE(ReadBytes(path), "old");
}

TEST_F(ProgramFiles, ClosingTheOverviewOffersEachUnsavedProgramForSaving)
{
    // The window as the program overview: three unsaved programs and a saved one.
    window->Mode = cwmOverview;
    // Overview mode, not programmer mode: closing the window asks about each unsaved program.
    window->ProgrammerMode = false;
    AddProgram(window, {{"A", 30.0}}, "First");
    AddProgram(window, {{"B", 40.0}}, "Second");
    AddProgram(window, {{"C", 50.0}}, "Third");
    // Writing this program through WriteProgramFile marks it saved, so closing does not ask about
    // it.
    ASSERT_TRUE(window->WriteProgramFile(AddProgram(window, {{"D", 60.0}}, "Saved"), Scratch("saved.tp")));
    const std::string second = Dir() + "/second.tp";
    {
        // Slot by slot: the first is declined, the second saved through the dialog, the third
        // declined; the saved one is not asked about.
        host->Questions.clear();
        // Answers are used in slot order for the three unsaved programs: decline, save, decline.
        host->Answers = {false, true, false};
        ModalScript script;
        script.ExpectFile("TSaveDialog", AnsiString(second));
        // Declining some programs does not stop the window from closing.
        ASSERT_TRUE(window->CloseChannelWindow(window));
        EXPECT_EQ(host->Questions,
            std::vector<std::string>(3, "Do you want to save the selected temperature program?"));
    }
    EXPECT_TRUE(std::filesystem::exists(second));
    // Seven lines: header, [INIT], settings, [DATA], one segment, section mark and "$;".
    EXPECT_EQ(FileLines(second).size(), 7u);
    // Closing the window releases the window's Programmers entry at index 1.
    EXPECT_EQ(window->Programmers[1], nullptr) << "the store goes with the window";
    // After closing, the explorer page is the active page of its page control.
    EXPECT_EQ(window->tabExplorer->PageControl()->ActivePage(), window->tabExplorer);
}

} // namespace
