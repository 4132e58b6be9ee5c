/*
 * Drives a channel's sub window against the scripted host of HostedChannelFixture and checks what
 * the host recorded. The tests cover the control panel's registration, the close question and
 * freed slot, the command states set on activation, the recording file chosen in the host's save
 * dialog, and the frame cover during a channel switch. Each test primes the host's Answers,
 * Questions, Calls or States, calls one window or panel handler, then compares the host's records.
 * The looped tests empty the mdiSubWindow slots, delete their windows and reset host counters at
 * the end of a case, so the next NewWindow on the same channel starts from a free slot.
 */
#include "ScriptedHost.h"

#include "tests/support/ModalScript.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using ChannelWindowHost = HostedChannelFixture;

// Needs no window: the fixture alone must leave the host's Panel pointing at the fixture's control
// panel.
TEST_F(ChannelWindowHost, TheControlPanelRegistersWithTheHost)
{
    EXPECT_EQ(host->Panel, panel);
}

TEST_F(ChannelWindowHost, ClosingAsksTheHostAndGivesTheSlotBack)
{
    // One close per case: answer is the host's reply to its question, otherWindows is added to the
    // host's window count before the close, and action is what FormClose must leave in its
    // argument.
    struct Case {
        const char* name;
        bool answer;
        int otherWindows;
        TCloseAction action;
        std::vector<std::string> closing; // what the host was told of the closed window
    };
    // Saying no keeps the window (caNone) and the channel in use; saying yes frees it, and the
    // host hears of the last window only when no other window is counted.
    const Case cases[] = {
        {"kept", false, 0, caNone, {}},
        {"the last window", true, 0, caFree, {"closed last window"}},
        {"one of two", true, 1, caFree, {"closed a window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmdiSubWindow* window = NewWindow(1, cwmRecord);
        host->Windows += c.otherWindows;
        host->LastActive = 1;
        host->Answers = {c.answer};
        host->Questions.clear();
        host->Calls.clear();
        panel->Show();

        // Starts as caFree so the kept case proves FormClose itself turns the action to caNone.
        TCloseAction action = caFree;
        window->FormClose(window, action);

        EXPECT_EQ(action, c.action);
        EXPECT_EQ(host->Questions, std::vector<std::string>({"Really close data channel 1?"}));
        // LastActive falls back to -1 even when the window stays open.
        EXPECT_EQ(host->LastActive, -1);
        EXPECT_EQ(host->IsChannelUsed(1), !c.answer);
        EXPECT_EQ(ChannelInUse[1], !c.answer);
        EXPECT_EQ(host->Calls, c.closing);
        // Only the last window hides the control panel.
        EXPECT_EQ(panel->Visible(), !c.answer || c.otherWindows > 0);

        // The slot is emptied before the delete so channel 1 is free for the next case's
        // NewWindow.
        mdiSubWindow[1] = nullptr;
        delete window;
        // Undoes the added otherWindows; without it the counts of later cases would pile up.
        host->Windows = 0;
    }
}

TEST_F(ChannelWindowHost, ActivationSetsTheHostsCommandsForTheKindOfWindow)
{
    struct Case {
        const char* name;
        TChannelWindowMode mode;
        bool connected;
        bool open, save, view;
        std::optional<bool> ramp; // nullopt: left as it is
        int image; // -2: left as it is
    };
    // The connected cases differ from the others by an enabled save command; only the view and
    // overview windows set ramp, and only the record window before connecting leaves the panel
    // image at -2.
    const Case cases[] = {
        {"record window before connecting", cwmRecord, false, false, false, false, std::nullopt, -2},
        {"record window connected", cwmRecord, true, false, true, true, std::nullopt, -1},
        {"view window", cwmView, false, true, false, true, false, -1},
        {"programmer window connected", cwmProgrammer, true, false, true, true, std::nullopt, -1},
        {"program overview", cwmOverview, false, true, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmdiSubWindow* window = NewWindow(3, c.mode);
        // An enabled connect button means the window is not yet connected, so connected is
        // modelled by disabling it.
        window->cmdEstablishConnection->SetEnabled(!c.connected);
        host->Active = window;
        host->LastActive = -1;
        host->States.clear();
        // Primed with the cases' marker for left as it is, so an expected image of -2 means
        // activation did not write it.
        host->ControlPanelImage = -2;
        panel->Show();

        window->FormActivate(window);

        EXPECT_EQ(host->LastActive, 3);
        EXPECT_EQ(host->States["open"], c.open);
        EXPECT_EQ(host->States["save"], c.save);
        EXPECT_EQ(host->States["view"], c.view);
        // This edition offers no device commands, whatever the window.
        EXPECT_FALSE(host->States.at("device"));
        EXPECT_FALSE(host->States.at("circulation"));
        EXPECT_EQ(
            host->States.count("ramp") ? std::optional<bool>(host->States["ramp"]) : std::nullopt, c.ramp);
        EXPECT_EQ(host->ControlPanelImage, c.image);

        // The same channel again changes nothing until the host forgets it.
        host->States.clear();
        window->FormActivate(window);
        EXPECT_TRUE(host->States.empty());

        mdiSubWindow[3] = nullptr;
        delete window;
    }
}

TEST_F(ChannelWindowHost, TheRecordingFileIsChosenInTheHostsDialogAndAnOverwriteAsked)
{
    // A folder per process id, so runs at the same time do not share the taken file.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvanor-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Only taken_11.csv exists, so the first name from the dialog meets an existing file and the
    // second, free, does not.
    std::ofstream((folder / "taken_11.csv").string()) << "x";

    TmdiSubWindow* window = NewWindow(1, cwmRecord);
    window->SerialNumberKnown = true;
    window->SerialNumber = 4711;
    // The single answer is no to the overwrite question, so the window opens the dialog a second
    // time and the script supplies the second name.
    host->Answers = {false};
    {
        ModalScript script;
        script.ExpectFile("TSaveDialog", AnsiString((folder / "taken").string()));
        script.ExpectFile("TSaveDialog", AnsiString((folder / "free").string()));
        window->AskRecordingFileName(1);
    }
    EXPECT_EQ(host->Questions.size(), 1u);
    EXPECT_EQ(window->RecordingPath, AnsiString((folder / "free").string()));
    EXPECT_EQ(window->FirstFileName, AnsiString((folder / "free_11.csv").string()));
    EXPECT_EQ(host->Dialog->FileName, AnsiString((folder / "free").string()));
    std::filesystem::remove_all(folder);
}

TEST_F(ChannelWindowHost, TheControlPanelCoversTheFrameWhileItSwitchesFromALargeWindow)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::string> cover;
    };
    // Only switching away from a large active window, here 1000 x 600, turns the cover on before
    // turning it off; the 850 x 503 window only gets the closing cover off.
    const Case cases[] = {
        {"large", 1000, 600, {"cover on", "cover off"}},
        {"small", 850, 503, {"cover off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmdiSubWindow* active = NewWindow(1, cwmView);
        TmdiSubWindow* other = NewWindow(2, cwmView);
        active->SetBounds(0, 0, c.width, c.height);
        host->Active = active;
        host->Calls.clear();

        panel->SelectChannel(2);

        std::vector<std::string> cover;
        // rfind from position 0 is a prefix test: it keeps calls that begin with cover and drops
        // every other call of the host.
        for (const std::string& call : host->Calls)
            if (call.rfind("cover", 0) == 0)
                cover.push_back(call);
        EXPECT_EQ(cover, c.cover);

        for (int channel : {1, 2})
            mdiSubWindow[channel] = nullptr;
        delete active;
        delete other;
        host->Windows = 0;
        host->LastActive = -1;
    }
}

} // namespace
