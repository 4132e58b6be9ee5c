// A recording whose file another recording has taken goes on beside it under a new name: from then on
// everything that names the recording's file names the new one, the written file's own header first.

#include "ChannelFixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

class SavedAside : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // A cancelled save dialog records under "default" in the home folder: the scratch folder here.
        const char* home = std::getenv("HOME");
        hadHome = home != nullptr;
        savedHome = home ? home : "";
        setenv("HOME", Scratch().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        ChannelFixture::TearDown();
    }

    // A recording started as RecordingWindow starts one, under the name given in the scratch folder,
    // or with its save dialog cancelled (nobody is asked about the default name); its device line
    // in the chart title, its first row taken.
    TmdiSubWindow* Recording(const std::string& name)
    {
        TmdiSubWindow* window = IdentifiedRecordWindow({0, 1, 2}, 1);
        window->ShowConnection("KV SIM 200 / COM 1");
        ModalScript script;
        if (name.empty())
            script.ExpectCancel("TSaveDialog");
        else
            script.ExpectFile("TSaveDialog", Scratch(name));
        window->OnConnectionResult(1, true);
        TakeFirstRow(window);
        return window;
    }

    std::filesystem::path File(const std::string& name) const
    {
        return std::filesystem::path(Scratch(name).c_str());
    }

    // The lines of a written file's [INFO] section, without their ";".
    static std::vector<std::string> InfoLines(const std::filesystem::path& file)
    {
        const std::vector<std::string> lines = FileLines(file);
        std::vector<std::string> info;
        auto line = std::find(lines.begin(), lines.end(), "[INFO];");
        if (line == lines.end())
            return info;
        for (++line; line != lines.end() && *line != "\xA7;"; ++line)
            info.push_back(line->substr(0, line->size() - 1));
        return info;
    }

    // The file name its first line gives a written file (its fourth field).
    static std::string HeaderFileName(const std::filesystem::path& file)
    {
        const std::vector<std::string> lines = FileLines(file);
        std::string rest = lines.empty() ? std::string() : lines[0];
        for (int field = 0; field < 3; ++field)
            rest = rest.substr(std::min(rest.size(), rest.find(';') + 1));
        return rest.substr(0, rest.find(';'));
    }

    bool hadHome = false;
    std::string savedHome;
};

TEST_F(SavedAside, TheMovedRecordingNamesItsNewFileEverywhere)
{
    struct Case {
        const char* name;
        const char* recording; // the recording's name in the scratch folder
        // Starts the recording whose file is taken and takes it: the recording then saves.
        std::function<TmdiSubWindow*()> takeAndSave;
    };
    const std::vector<Case> cases = {
        // Another copy of the program chose the same name and agreed to replace the file; the
        // language changed before (the title line keeps the language it was written in).
        {"another copy replaced the file", "run",
            [&] {
                TmdiSubWindow* window = Recording("run");
                main->mnuGermanClick(main->mnuGerman);
                std::filesystem::remove(File("run_11.csv"));
                std::ofstream(File("run_11.csv")) << "the other copy's recording";
                window->TicksSinceSave = AutosaveTicks - 1;
                AdvanceSeconds(1);
                window->tmrDataUpdateTimer(window->tmrDataUpdate);
                return window;
            }},
        // Two recordings one after the other that both kept the proposed name: the second one's first
        // save, right after its file was named, finds the first one's file.
        {"the second recording under the default name", "default",
            [&] {
                DropRecordingWindow(Recording(""));
                return Recording("");
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.recording;
        const std::string taken = name + "_11.csv";
        const std::string moved = name + "-2_11.csv";
        TmdiSubWindow* window = c.takeAndSave();
        ASSERT_TRUE(std::filesystem::exists(File(moved)));
        EXPECT_EQ(window->RecordingPath, Scratch(name + "-2"));
        EXPECT_EQ(window->FirstFileName, Scratch(moved));

        // The window's lines, and the moved file's header and [INFO] lines, name the new file only.
        const std::vector<std::string> info = LinesOf(window->memInfo->Lines());
        const auto label = std::find(info.begin(), info.end(), "File name:");
        ASSERT_NE(label, info.end());
        ASSERT_NE(label + 1, info.end());
        EXPECT_EQ(label[1], Scratch(moved).str());
        EXPECT_EQ(InfoLines(File(moved)), info);
        EXPECT_EQ(HeaderFileName(File(moved)), Scratch(moved).str());
        EXPECT_EQ(LinesOf(window->graDataGraph->Title()->Text()),
            std::vector<std::string>(
                {"KV SIM 200 / COM 1", "Current file name: " + moved, "Serial number: 4711"}));
        for (const std::string& line : info)
            EXPECT_EQ(line.find(taken), std::string::npos) << line;
        // The event report says where the data went.
        const std::vector<std::string> events = LinesOf(window->memSerialData->Lines());
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
            [&](const std::string& line) { return line.find(Scratch(moved).str()) != std::string::npos; }));

        // The next save goes on in the new file, under the same name.
        window->TicksSinceSave = AutosaveTicks - 1;
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        EXPECT_EQ(InfoLines(File(moved)), info);
        EXPECT_FALSE(std::filesystem::exists(File(name + "-3_11.csv")));
        DropRecordingWindow(window);
        main->mnuEnglishClick(main->mnuEnglish);
    }
}

} // namespace
