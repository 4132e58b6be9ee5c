/*
 * Checks how a record window gets its series and axis titles. ReadLabelsFile parses Labels.txt
 * from the current directory into 6 axis labels and 50 series names. SetSeriesTitles fills the
 * series titles, axis captions, their edit boxes, the series chooser and the control panel tile,
 * taking the text from that file or from built-in titles in the current language. A language
 * switch rebuilds these titles but keeps the ones the user typed. Each test writes or removes
 * Labels.txt before the window reads it, so the file's presence selects the case, and a last test
 * checks the address and checksum that BuildCommandFrame puts into a device command.
 */
#include "ChannelFixture.h"

#include <fstream>

namespace {

// A labels file: the axis section with labels "axisN", the series section with names "nameN".
std::string LabelsFile(const std::string& axesHeader = "[AXES LABELS]",
    const std::string& seriesHeader = "[VALUE SERIES]", int names = 50, const std::string& eol = "\r\n")
{
    // The comment line comes before any header, so the reader must skip text outside a section; an
    // empty header argument drops that whole section, entries included.
    std::string text = "; comment line before the sections" + eol;
    if (!axesHeader.empty()) {
        text += axesHeader + eol;
        for (int i = 0; i < 6; ++i)
            text += "axis" + std::to_string(i) + eol;
    }
    if (!seriesHeader.empty()) {
        text += seriesHeader + eol;
        for (int i = 0; i < names; ++i)
            text += "name" + std::to_string(i) + eol;
    }
    return text;
}

// Each test gets a fresh record window, created only after the base fixture's setup has run.
class SeriesTitles : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        window = NewRecordWindow();
    }
    // Binary mode writes the chosen line endings unchanged; in text mode a platform that
    // translates newlines would turn "\r\n" into "\r\r\n".
    static void WriteLabels(const std::string& text)
    {
        std::ofstream out("Labels.txt", std::ios::binary);
        out << text;
    }
    // Keeps main->LanguageIndex and the CLanguage singleton on the same language; the tests then
    // call SetSeriesTitles to rebuild the titles in it.
    void UseLanguage(int language)
    {
        main->LanguageIndex = language;
        CLanguage::Instance()->SetLanguage(language);
    }

    TmdiSubWindow* window = nullptr;
};

TEST_F(SeriesTitles, LabelsFileIsReadBySectionsFromTheCurrentDirectory)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::string axis1;
        const char* name1;
        const char* name49;
    };
    // For the 600-character line the expected axes[1] holds the remaining 102 characters, so each
    // read takes at most 498 characters and the rest becomes the next label, pushing "B" one slot
    // on.
    std::string longLine(600, 'x');
    // Validity follows the axis section alone: without a recognised [AXES LABELS] header the
    // result is false, yet the series names are still read. Header matching ignores case and
    // surrounding spaces, and a file ending after 20 names stays valid with the later names empty.
    const Case cases[] = {
        {"complete", LabelsFile(), true, "axis1", "name1", "name49"},
        {"headers in lower case", LabelsFile("[axes labels]", "  [value series] "), true, "axis1", "name1",
            "name49"},
        {"line feeds only", LabelsFile("[AXES LABELS]", "[VALUE SERIES]", 50, "\n"), true, "axis1", "name1",
            "name49"},
        {"file ends inside the series", LabelsFile("[AXES LABELS]", "[VALUE SERIES]", 20), true, "axis1",
            "name1", ""},
        {"only the series section", LabelsFile("", "[VALUE SERIES]"), false, "", "name1", "name49"},
        {"header marked as a comment", LabelsFile("# [AXES LABELS]"), false, "", "name1", "name49"},
        {"no file", std::string(), false, "", "", ""},
        // A line longer than one read goes on as the next line.
        {"long line",
            "[AXES LABELS]\r\n" + longLine + "\r\nB\r\n\r\n\r\n\r\n\r\n[VALUE SERIES]\r\nn0\r\nn1\r\n", true,
            std::string(600 - 498, 'x'), "n1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps an earlier case's file from being read in the "no file"
        // case.
        std::filesystem::remove("Labels.txt");
        if (!c.text.empty())
            WriteLabels(c.text);
        // The arrays start empty for each case, so an expected "" means no label reached that
        // slot.
        AnsiString axes[6];
        AnsiString names[50];
        EXPECT_EQ(TmdiSubWindow::ReadLabelsFile(axes, names), c.valid);
        EXPECT_EQ(axes[1], AnsiString(c.axis1));
        EXPECT_EQ(names[1], c.name1);
        EXPECT_EQ(names[49], c.name49);
    }
}

TEST_F(SeriesTitles, BuiltInTitlesFollowTheLanguage)
{
    struct Case {
        int language;
        std::vector<std::pair<int, const char*>> titles;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {LanguageEnglish,
            {{vsTIntern, "Tjacket [°C]"}, {vsTExtern, "Tprocess [°C]"}, {vsSollwert, "Setpoint [°C]"},
                {vsHeizung, "Heating [%]"}, {vsI, "I"}, {vsAIF_Out, "AIF_Out"}, {vsDrehzahl, "Speed"},
                {vsDruck, "Pressure [mbar]"}, {vsB, "B"}},
            "Temperature in [°C]", "Increment in %"},
        {LanguageGerman,
            {{vsTIntern, "TIntern [°C]"}, {vsTExtern, "TProzess [°C]"}, {vsHeizung, "Heizung [%]"},
                {vsDrehzahl, "Drehzahl"}, {vsDruck, "Druck [mbar]"}, {vsTC, "TC [°C]"}},
            "Temperatur in [°C]", "Angabe in %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        // The device name and slot index are not checked here; only the language decides these
        // titles.
        window->SetSeriesTitles("KV SIM 200", 1);
        for (const auto& [series, title] : c.titles)
            EXPECT_EQ(window->ValueSeries[series]->Title(), AnsiString::FromUtf8(title)) << series;
        EXPECT_EQ(window->graDataGraph->LeftAxis()->Title()->Caption(), AnsiString::FromUtf8(c.left));
        EXPECT_EQ(window->edTempAxisLabel->Text(), AnsiString::FromUtf8(c.left));
        EXPECT_EQ(window->graDataGraph->RightAxis()->Title()->Caption(), AnsiString::FromUtf8(c.right));
        EXPECT_EQ(window->edPowerAxisLabel->Text(), AnsiString::FromUtf8(c.right));
        // The series chooser offers the 22 value series under the same titles.
        ASSERT_EQ(window->cmbLineSeries->Count(), 22);
        for (int i = 0; i < 22; ++i)
            EXPECT_EQ(window->cmbLineSeries->Items()->Strings(i), window->ValueSeries[i]->Title()) << i;
        // Filling the chooser leaves the first series selected.
        EXPECT_EQ(window->cmbLineSeries->ItemIndex(), 0);
    }
}

TEST_F(SeriesTitles, LabelsFileNamesTheSeriesInTheLanguageOfItsColumn)
{
    // Written once, so both language cases read the same labels.
    WriteLabels(LabelsFile());
    struct Case {
        int language;
        int firstName;
        const char* left;
        const char* right;
    };
    // German takes names from name1 and axes 1 and 2, English takes names from name24 and axes 4
    // and 5. Each language reads its own block of the file, 23 names and 3 axis lines further on.
    for (const Case& c :
        {Case {LanguageGerman, 1, "axis1", "axis2"}, Case {LanguageEnglish, 24, "axis4", "axis5"}}) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        window->SetSeriesTitles("KV SIM 200", 1);
        for (int i = 0; i < 22; ++i) {
            // For example, English series 3 expects "name27".
            const AnsiString expected = "name" + AnsiString(c.firstName + i);
            EXPECT_EQ(window->ValueSeries[i]->Title(), expected) << i;
            EXPECT_EQ(window->cmbLineSeries->Items()->Strings(i), expected) << i;
        }
        EXPECT_EQ(window->graDataGraph->LeftAxis()->Title()->Caption(), c.left);
        EXPECT_EQ(window->edTempAxisLabel->Text(), c.left);
        EXPECT_EQ(window->graDataGraph->RightAxis()->Title()->Caption(), c.right);
        EXPECT_EQ(window->edPowerAxisLabel->Text(), c.right);
    }
}

TEST_F(SeriesTitles, DeviceNameGoesToTheWindowAndTheControlPanelTile)
{
    window->SetSeriesTitles("KV SIM 200", 1);
    EXPECT_EQ(window->DeviceName, "KV SIM 200");
    EXPECT_EQ(frmPanelLight->edChannelLabel->Text(), "KV SIM 200");
    EXPECT_EQ(frmPanelLight->pnlChannelTiles[1]->Caption(), "KV SIM 200");
    // The tile at index 1, the index passed to SetSeriesTitles, carries Tag 2.
    EXPECT_EQ(frmPanelLight->pnlChannelTiles[1]->Tag(), 2);
}

// A recording whose device was identified, in the language the user switches away from and back.
class TitlesAcrossASwitch : public ChannelFixture { };

TEST_F(TitlesAcrossASwitch, ProgramTitlesFollowBothWaysAndTheUsersOwnStay)
{
    struct Titles {
        const char* tintern; // UTF-8
        const char* speed;
        const char* left;
    };
    struct Case {
        const char* name;
        bool labelsFile;
        Titles german;
        Titles english;
    };
    // The labels-file titles use the same per-language offsets as the earlier test, so vsDrehzahl
    // reads name21 in German and name44 in English.
    const Case cases[] = {
        {"built-in", false, {"TIntern [°C]", "Drehzahl", "Temperatur in [°C]"},
            {"Tjacket [°C]", "Speed", "Temperature in [°C]"}},
        {"labels file", true, {"name1", "name21", "axis1"}, {"name24", "name44", "axis4"}},
    };
    // Numbering the runs gives each of the four recording windows its own name.
    int run = 0;
    for (const Case& c : cases) {
        for (int first : {LanguageGerman, LanguageEnglish}) {
            SCOPED_TRACE(std::string(c.name) + (first == LanguageGerman ? " from German" : " from English"));
            // Removed before every run so the built-in case never sees the file written for a
            // labels-file run.
            std::filesystem::remove("Labels.txt");
            if (c.labelsFile)
                std::ofstream("Labels.txt", std::ios::binary) << LabelsFile();
            SwitchLanguage(first);
            TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, "run" + std::to_string(++run));
            window->SetSeriesTitles("KV SIM 200", 1);
            // The user names the process series in the options page, and the right axis in the
            // chart's editor.
            window->cmbLineSeries->SetItemIndex(vsTExtern);
            // Setting ItemIndex from code does not run the change handler, so it is called
            // directly, as a selection in the list would.
            window->cmbLineSeriesChange(window->cmbLineSeries);
            window->edLineName->SetText("Reactor");
            // VCL key handlers take the key by reference, so it needs a variable; '\r' is Enter,
            // which stores the typed name as the series title.
            char enter = '\r';
            window->edLineNameKeyPress(window->edLineName, enter);
            window->graDataGraph->RightAxis()->Title()->SetCaption("Pump power");
            // Confirms the rename before any switch, so a later failure points at the switch
            // itself.
            ASSERT_EQ(window->ValueSeries[vsTExtern]->Title(), "Reactor");

            const int second = first == LanguageGerman ? LanguageEnglish : LanguageGerman;
            // Switching away and then back tests both directions from one setup.
            for (int language : {second, first}) {
                SCOPED_TRACE(language == LanguageGerman ? "to German" : "to English");
                SwitchLanguage(language);
                const Titles& want = language == LanguageGerman ? c.german : c.english;
                const AnsiString tintern = AnsiString::FromUtf8(want.tintern);
                EXPECT_EQ(window->ValueSeries[vsTIntern]->Title(), tintern);
                EXPECT_EQ(window->ValueSeries[vsDrehzahl]->Title(), AnsiString::FromUtf8(want.speed));
                EXPECT_EQ(window->ValueSeries[vsTExtern]->Title(), "Reactor");
                // What is built from the titles: the legend's entries and the series list.
                EXPECT_EQ(window->graDataGraph->FormattedLegend(0).Pos(tintern + ":"), 1);
                EXPECT_EQ(window->graDataGraph->FormattedLegend(1).Pos("Reactor:"), 1);
                EXPECT_EQ(window->cmbLineSeries->Items()->Strings(vsTIntern), tintern);
                EXPECT_EQ(window->cmbLineSeries->Items()->Strings(vsTExtern), "Reactor");
                // After the switch the name box shows the title of vsTIntern, not the renamed
                // series that was last selected.
                EXPECT_EQ(window->edLineName->Text(), tintern);
                const AnsiString left = AnsiString::FromUtf8(want.left);
                EXPECT_EQ(window->graDataGraph->LeftAxis()->Title()->Caption(), left);
                EXPECT_EQ(window->edTempAxisLabel->Text(), left);
                // The caption typed into the chart survives, while the left axis, which the user
                // never edited, follows the language.
                EXPECT_EQ(window->graDataGraph->RightAxis()->Title()->Caption(), "Pump power");
            }
            DropRecordingWindow(window);
        }
    }
}

TEST(CommandFrames, AddressHasTwoDigitsAndTheChecksumFollows)
{
    struct Case {
        int slave;
        const char* text;
        const char* frame;
    };
    // The expected checksums are the byte sum of the addressed text modulo 256, in hex. For
    // example, "[M01G0D******" sums to 704, and 704 mod 256 = 192 = C0. The "[M09" frame is 8
    // higher at C8.
    const Case cases[] = {
        {1, "[M1G0DO*****", "[M01G0DO*****E5\r"},
        {1, "[M1C14*************", "[M01C14*************D3\r"},
        {1, "[M1G0D******", "[M01G0D******C0\r"},
        {9, "[M9G0D******", "[M09G0D******C8\r"},
        {12, "[M12G0D******", "[M12G0D******C2\r"},
        // The link's address decides, not the one in the text.
        {12, "[M1G0D******", "[M1G0D******90\r"},
    };
    TLinkLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TFakeLink link(log, c.slave);
        // BuildCommandFrame finds the link by channel index. Slot 4 points at the local link only
        // while it exists and is cleared before the link is destroyed at the end of the iteration.
        ChannelLinks[4] = &link;
        EXPECT_EQ(TmdiSubWindow::BuildCommandFrame(c.text, 4), c.frame);
        ChannelLinks[4] = nullptr;
    }
}

} // namespace
