#include "ChannelFixture.h"

#include "platform/system/EndSignals.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>

namespace {

using ChannelWindowCreation = ChannelFixture;
using ChannelWindowClosing = ChannelFixture;

TEST_F(ChannelWindowCreation, NewDataRecordingOpensTheRecordWindowOfChannelOne)
{
    TmdiSubWindow* window = NewRecordWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), "Data record / Channel 1");
    EXPECT_EQ(window->Name(), "mdiSubWindow");
    EXPECT_EQ(window->Tag(), 1);
    EXPECT_EQ(window->tmrDataUpdate->Tag(), 1);
    EXPECT_EQ(window->graDataGraph->Tag(), 1);
    EXPECT_EQ(window->Mode, cwmRecord);
    EXPECT_EQ(window->SeriesInUse, 22);
    EXPECT_EQ(window->SectionNumber, 1);
    EXPECT_EQ(window->CommErrorCount, 0);
    EXPECT_EQ(window->AutoStartProgram, "none");
    EXPECT_TRUE(main->IsChannelUsed(1));
    EXPECT_TRUE(ChannelInUse[1]);
    EXPECT_EQ(main->MDIChildCount(), 1);

    // The cascade's size, at the top left of the client area, narrower only where the control
    // panel at the area's bottom right leaves less room.
    EXPECT_EQ(window->Width(), std::min(850, main->ClientWidth() - (frmPanelLight->Width() + 25)));
    EXPECT_EQ(window->Height(), 503);
    EXPECT_EQ(window->Left(), 0);
    EXPECT_EQ(window->Top(), 0);

    // Only the connection page until a device is identified.
    EXPECT_EQ(window->tabDataControl->ActivePage(), window->tabDataConnection);
    EXPECT_TRUE(window->tabDataConnection->TabVisible());
    for (TTabSheet* sheet : {window->tabDataGraph, window->tabDataOptions, window->tabDataInfo,
             window->tabDataStatus, window->tabExplorer, window->tabProgrammerGraph, window->tabFunctions})
        EXPECT_FALSE(sheet->TabVisible()) << sheet->Name();
    EXPECT_FALSE(window->cmbSlave->Enabled());
    EXPECT_FALSE(window->chkLogFile->Visible());
    EXPECT_TRUE(window->ConnectionIdle);

    // Every series starts unplotted and inactive.
    for (int i = 0; i < ValueSeriesCount; ++i) {
        EXPECT_EQ(window->ValueSeries[i]->Tag(), 0) << i;
        EXPECT_FALSE(window->ValueSeries[i]->Active()) << i;
    }

    // The control panel: the tile names the window's kind, the panel sits at the frame's bottom
    // right.
    TPanel* tile = frmPanelLight->pnlChannelTiles[1];
    EXPECT_EQ(tile->Caption(), "Record data");
    EXPECT_EQ(tile->Tag(), 1);
    EXPECT_TRUE(frmPanelLight->Visible());
    EXPECT_EQ(frmPanelLight->Left(), main->Width() - (frmPanelLight->Width() + 25));
    EXPECT_EQ(frmPanelLight->Top(), main->Height() - (frmPanelLight->Height() + 25));
    EXPECT_TRUE(main->mnuControlPanel->Enabled());
}

TEST_F(ChannelWindowCreation, DefaultAxesSpanTheFirstMinuteOfTodayAndTheDeviceRanges)
{
    TmdiSubWindow* window = NewRecordWindow();
    const double today = EncodeDate(2024, 3, 5);
    const double expected[6] = {today + EncodeTime(0, 1, 0, 0), today, 41, -61, 1000, -110};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(window->SavedAxisLimits[i], expected[i]) << i;
    TChart* chart = window->graDataGraph;
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), today);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), today + EncodeTime(0, 1, 0, 0));
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), -61);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 41);
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Minimum(), -110);
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Maximum(), 1000);
}

TEST_F(ChannelWindowCreation, SecondWindowIsRefusedWithTheOneChannelMessage)
{
    for (bool viewFirst : {false, true}) {
        SCOPED_TRACE(viewFirst ? "view window open" : "record window open");
        if (viewFirst)
            ASSERT_EQ(main->CreateViewWindow(), 1);
        else
            NewRecordWindow();
        const bool openEnabled = main->mnuOpenFile->Enabled();
        {
            ModalScript script;
            script.Expect("The Kelvanor program supports one data channel!", IDOK);
            main->mnuDatenaufzeichnungClick(main->mnuDatenaufzeichnung);
            script.Expect("The Kelvanor program supports one data channel!", IDOK);
            EXPECT_EQ(main->CreateViewWindow(), -1);
            ASSERT_EQ(script.Shown().size(), 2u);
            EXPECT_EQ(script.Shown()[0],
                "MessageBox MessageBox: \"Attention\": \"The Kelvanor program supports one data channel!\"");
        }
        EXPECT_EQ(main->MDIChildCount(), 1);
        EXPECT_EQ(mdiSubWindow[2], nullptr);
        EXPECT_FALSE(main->IsChannelUsed(2));
        EXPECT_EQ(main->mnuOpenFile->Enabled(), openEnabled);

        TmdiSubWindow* window = mdiSubWindow[1];
        mdiSubWindow[1] = nullptr;
        delete window;
        main->SetChannelUsed(1, false);
    }
}

TEST_F(ChannelWindowCreation, ViewWindowStartsMaximisedOnItsGraph)
{
    ASSERT_EQ(main->CreateViewWindow(), 1);
    TmdiSubWindow* window = mdiSubWindow[1];
    EXPECT_EQ(window->Caption(), "View / Channel 1");
    EXPECT_EQ(window->Mode, cwmView);
    EXPECT_TRUE(window->ViewWindow);
    EXPECT_EQ(window->WindowState(), wsMaximized);
    EXPECT_EQ(window->tabDataControl->ActivePage(), window->tabDataGraph);
    EXPECT_FALSE(window->tabDataConnection->TabVisible());
    ASSERT_GT(window->graDataGraph->Title()->Text()->Count(), 0);
    EXPECT_EQ(window->graDataGraph->Title()->Text()->Strings(0), "View / Channel 1");
    for (int i = 0; i < window->SeriesInUse; ++i) {
        EXPECT_EQ(window->ValueSeries[i]->Active(), i < 3) << i;
        EXPECT_FALSE(window->ValueSeries[i]->Marks()->Visible()) << i;
        EXPECT_TRUE(window->ValueSeries[i]->XValues()->GetDateTime()) << i;
    }
    EXPECT_EQ(window->ValueSeries[vsHT]->VertAxis(), aRightAxis);
    EXPECT_EQ(window->ValueSeries[vsTC]->VertAxis(), aLeftAxis);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(window->FullViewLimits[i], window->SavedAxisLimits[i]) << i;
    EXPECT_EQ(frmPanelLight->pnlChannelTiles[1]->Caption(), "View");
}

TEST_F(ChannelWindowClosing, TheQuestionNamesTheChannelAndNoKeepsTheWindow)
{
    TmdiSubWindow* window = NewRecordWindow();
    main->LastActiveChannel = 1;
    {
        ModalScript script;
        script.Expect("Really close data channel 1?", mrNo);
        TCloseAction action = caFree;
        window->FormClose(window, action);
        EXPECT_EQ(action, caNone);
    }
    EXPECT_EQ(main->LastActiveChannel, -1);
    EXPECT_TRUE(main->IsChannelUsed(1));
    EXPECT_TRUE(ChannelInUse[1]);
    EXPECT_EQ(frmPanelLight->pnlChannelTiles[1]->Tag(), 1);
}

TEST_F(ChannelWindowClosing, NeverConnectedWindowFreesItsSlotWithoutSavingOrLinkWork)
{
    TmdiSubWindow* window = NewRecordWindow();
    ModalScript script;
    script.Expect("Really close data channel 1?", mrYes);
    TCloseAction action = caHide;
    action = caFree;
    window->FormClose(window, action);
    EXPECT_EQ(action, caFree);
    EXPECT_FALSE(main->IsChannelUsed(1));
    EXPECT_FALSE(ChannelInUse[1]);
    TPanel* tile = frmPanelLight->pnlChannelTiles[1];
    EXPECT_EQ(tile->Caption(), "Channel 1");
    EXPECT_EQ(tile->Color(), static_cast<TColor>(0xC0C0C0));
    EXPECT_EQ(tile->Tag(), 0);
    // The last window: New and Open come back, Save and the view commands go.
    EXPECT_TRUE(main->mnuDatenaufzeichnung->Enabled());
    EXPECT_TRUE(main->mnuOpenFile->Enabled());
    EXPECT_TRUE(main->btnFileOpen->Enabled());
    EXPECT_FALSE(main->mnuFileSaveItem->Enabled());
    EXPECT_FALSE(main->mnuTotalFocus->Enabled());
    EXPECT_FALSE(main->mnuControlPanel->Enabled());
    EXPECT_EQ(main->mnuControlPanel->ImageIndex(), 40);
    EXPECT_FALSE(frmPanelLight->Visible());
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(Scratch().c_str())));
}

TEST_F(ChannelWindowClosing, LinksAreClosedByTheStateTheyAreIn)
{
    struct Case {
        const char* state;
        bool failed;
        std::vector<int> modes;
        int stoppedIdentifications;
    };
    // A failed link goes with mode 2; a link still identifying is stopped first, then goes the way
    // of a failed one.
    for (const Case& c : {Case {"failed", true, {2}, 0}, Case {"identifying", false, {1, 2}, 1}}) {
        SCOPED_TRACE(c.state);
        linkLog = TLinkLog();
        TmdiSubWindow* window = NewRecordWindow();
        AttachFakeLink(window);
        window->FailedLinkPending = c.failed;
        window->ConnectionIdle = c.failed;
        ASSERT_TRUE(window->CloseChannelWindow(window));
        EXPECT_EQ(linkLog.CloseModes, c.modes);
        EXPECT_EQ(linkLog.StoppedIdentifications, c.stoppedIdentifications);
        EXPECT_TRUE(linkLog.Deleted);
        EXPECT_EQ(window->Links[1], nullptr);
        EXPECT_EQ(ChannelLinks[1], nullptr);
        EXPECT_FALSE(window->FailedLinkPending);
        EXPECT_FALSE(main->IsChannelUsed(1));
        mdiSubWindow[1] = nullptr;
        delete window;
    }
}

TEST_F(ChannelWindowClosing, RecordingWindowSavesItsSectionOnceBeforeTheLinkCloses)
{
    TmdiSubWindow* window = RecordingWindow();
    AdvanceSeconds(1);
    window->tmrDataUpdateTimer(window->tmrDataUpdate);
    // The file is there from the moment its name was chosen, with no row yet.
    const std::filesystem::path file(Scratch("run_11.csv").c_str());
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        const std::vector<std::string> lines = FileLines(file);
        const auto data = std::find(lines.begin(), lines.end(), "[DATA];");
        const auto log = std::find(lines.begin(), lines.end(), "[PROTOCOL];");
        ASSERT_NE(data, lines.end());
        ASSERT_NE(log, lines.end());
        EXPECT_EQ(log - data - 2, 0);
    }
    {
        ModalScript script;
        script.Expect("Really close data channel 1?", mrYes);
        TCloseAction action = caFree;
        window->FormClose(window, action);
        EXPECT_EQ(action, caFree);
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(linkLog.CloseModes, std::vector<int>({3}));
    EXPECT_TRUE(linkLog.Deleted);
    EXPECT_FALSE(window->tmrDataUpdate->Enabled());
    EXPECT_FALSE(ChannelInUse[1]);
    EXPECT_EQ(window->AutoStartProgram, "none");
    // The saved section holds both points of the recording: the rows between the title line and
    // the event log.
    const std::vector<std::string> lines = FileLines(file);
    const auto data = std::find(lines.begin(), lines.end(), "[DATA];");
    const auto log = std::find(lines.begin(), lines.end(), "[PROTOCOL];");
    ASSERT_NE(data, lines.end());
    ASSERT_NE(log, lines.end());
    EXPECT_EQ(log - data - 2, 2);
}

TEST_F(ChannelWindowClosing, FailedLastSaveAsksBeforeTheRecordingIsDiscarded)
{
    for (bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "kept");
        linkLog = TLinkLog();
        const std::string folder = discard ? "gone" : "missing";
        // The folder goes away while the recording runs.
        std::filesystem::create_directories(std::filesystem::path(Scratch(folder).c_str()));
        TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, folder + "/run");
        // Running, as a recording's timer does.
        window->tmrDataUpdate->SetEnabled(true);
        std::filesystem::remove_all(std::filesystem::path(Scratch(folder).c_str()));
        {
            ModalScript script;
            script.Expect("Really close data channel 1?", mrYes);
            script.Expect("Close the data channel anyway?", discard ? mrYes : mrNo);
            TCloseAction action = caFree;
            window->FormClose(window, action);
            EXPECT_EQ(action, discard ? caFree : caNone);
        }
        if (!discard) {
            // Nothing of the closing happened: the recording goes on, its timer never stopped.
            EXPECT_TRUE(window->tmrDataUpdate->Enabled());
            EXPECT_TRUE(linkLog.CloseModes.empty());
            EXPECT_EQ(window->Links[1], link);
            EXPECT_TRUE(ChannelInUse[1]);
            EXPECT_TRUE(main->IsChannelUsed(1));
            // Once the folder is there, the close saves and goes through.
            std::filesystem::create_directories(std::filesystem::path(Scratch(folder).c_str()));
            ModalScript script;
            script.Expect("Really close data channel 1?", mrYes);
            TCloseAction action = caFree;
            window->FormClose(window, action);
            EXPECT_EQ(action, caFree);
            EXPECT_TRUE(
                std::filesystem::exists(std::filesystem::path(Scratch("missing/run_11.csv").c_str())));
        }
        EXPECT_EQ(linkLog.CloseModes, std::vector<int>({3}));
        EXPECT_FALSE(main->IsChannelUsed(1));
        mdiSubWindow[1] = nullptr;
        delete window;
    }
}

// The time column of a written file's rows, in days.
std::vector<double> RowTimes(const std::filesystem::path& file)
{
    const std::vector<std::string> lines = FileLines(file);
    auto row = std::find(lines.begin(), lines.end(), "[DATA];");
    const auto log = std::find(lines.begin(), lines.end(), "[PROTOCOL];");
    std::vector<double> times;
    if (row == lines.end() || log == lines.end())
        return times;
    for (row += 2; row < log; ++row) {
        std::string x = row->substr(0, row->find(';'));
        std::replace(x.begin(), x.end(), ',', '.');
        times.push_back(std::stod(x));
    }
    return times;
}

// The recording's folder cannot be written when the user closes the channel, through its own close or
// through File > Exit. While the question whether to close anyway is open (half a minute), the
// window's own timer goes on adding rows and asking the device for its cycles, as under every other
// box; the folder comes back and the section's end falls due meanwhile, and still no tick saves or
// starts a new section under the question. "No": the recording goes on, and its file holds every
// second of that half minute. "Yes": the recording is closed without a save, as before.
TEST_F(ChannelWindowClosing, RecordingGoesOnWhileTheQuestionAfterAFailedSaveIsOpen)
{
    struct Case {
        const char* name;
        bool exit; // File > Exit of the main window, else the channel window's own close
        bool close; // the answer
    };
    constexpr int SecondsAsked = 30;
    const Case cases[] = {
        {"window closed, kept", false, false},
        {"window closed, discarded", false, true},
        {"program ended, kept", true, false},
        {"program ended, discarded", true, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linkLog = TLinkLog();
        const std::string folder = "share" + std::to_string(++number);
        const std::filesystem::path share(Scratch(folder).c_str());
        std::filesystem::create_directories(share);
        TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, folder + "/run");
        // The share goes away.
        std::filesystem::remove_all(share);
        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        // The section's end falls due while the question is open, once the share is back.
        // (The section is made older than it is; its points keep their places on the time axis.)
        const double older = (SectionAgeMin - 20) / 86400.0;
        window->SectionElapsedStart -= older;
        window->TimeOrigin += older;

        // Each tick of the window's own timer is a second of the recording; the device answers every
        // cycle it is asked for.
        int ticksInFirstSection = 0;
        int ticks = 0;
        int requests = 0;
        window->tmrDataUpdate->OnTimer = [&, tick = window->tmrDataUpdate->OnTimer](TObject* sender) {
            AdvanceSeconds(1);
            ++ticks;
            ticksInFirstSection += window->SectionNumber == 1;
            tick(sender);
        };
        window->tmrDataUpdate->SetInterval(2);
        // Running, as a recording's timer does.
        window->tmrDataUpdate->SetEnabled(true);
        const auto answerCycles = [&] {
            if (link->PollRequest) {
                ++requests;
                link->PollRequest = false;
                AnswerCycle(link);
            }
        };

        int rowsAsked = 0;
        int requestsAsked = 0;
        int sectionAsked = 0;
        bool savedAsked = true;
        ModalScript script;
        script.Expect(c.exit ? "Close ALL data channels" : "Really close data channel 1?", mrYes);
        script.Expect("Close the data channel anyway?", [&](const TModalRequest&) {
            const TDateTime opened = ClockNow();
            const int rowsBefore = first->Count();
            const int ticksBefore = ticks;
            const int requestsBefore = requests;
            PumpUntil(
                [&] {
                    answerCycles();
                    return ticks - ticksBefore >= SecondsAsked / 2;
                },
                3000);
            // The share is back.
            std::filesystem::create_directories(share);
            PumpUntil(
                [&] {
                    answerCycles();
                    return ticks - ticksBefore >= SecondsAsked;
                },
                3000);
            // The user read the question for half a minute, whatever happened meanwhile.
            if (ClockNow() < opened + SecondsAsked / 86400.0)
                AdvanceSeconds((opened - ClockNow()) * 86400.0 + SecondsAsked);
            rowsAsked = first->Count() - rowsBefore;
            requestsAsked = requests - requestsBefore;
            sectionAsked = window->SectionNumber;
            savedAsked = !std::filesystem::is_empty(share);
            return c.close ? mrYes : mrNo;
        });
        bool closed = false;
        if (c.exit) {
            closed = main->CloseQuery();
        } else {
            TCloseAction action = caFree;
            window->FormClose(window, action);
            closed = action == caFree;
        }
        EXPECT_EQ(closed, c.close);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_GE(rowsAsked, SecondsAsked) << "rows added while the question was open";
        EXPECT_GE(requestsAsked, SecondsAsked) << "cycles asked for while the question was open";
        EXPECT_EQ(sectionAsked, 1) << "a section started under the question";
        EXPECT_FALSE(savedAsked) << "a save under the question";

        if (c.close) {
            // Closed as before: the link is closed, nothing is saved, no tick comes any more.
            EXPECT_EQ(linkLog.CloseModes, std::vector<int>({3}));
            EXPECT_TRUE(linkLog.Deleted);
            EXPECT_FALSE(window->tmrDataUpdate->Enabled());
            EXPECT_FALSE(ChannelInUse[1]);
            EXPECT_FALSE(main->IsChannelUsed(1));
            EXPECT_TRUE(std::filesystem::is_empty(share));
            if (c.exit) {
                // The main window has released it.
                EXPECT_EQ(mdiSubWindow[1], nullptr);
                EXPECT_TRUE(PumpUntil([&] { return main->MDIChildCount() == 0; }));
            } else {
                mdiSubWindow[1] = nullptr;
                delete window;
            }
            continue;
        }
        // Kept: the recording goes on, and the first tick that can saves the whole section and starts
        // the next one.
        EXPECT_TRUE(linkLog.CloseModes.empty());
        EXPECT_EQ(mdiSubWindow[1], window);
        EXPECT_TRUE(window->tmrDataUpdate->Enabled());
        EXPECT_TRUE(PumpUntil([&] {
            answerCycles();
            return window->SectionNumber == 2;
        }));
        window->tmrDataUpdate->SetEnabled(false);
        // A row for every second of the section, the half minute of the question among them.
        const std::vector<double> times = RowTimes(share / "run_11.csv");
        EXPECT_EQ(static_cast<int>(times.size()), 1 + ticksInFirstSection);
        ASSERT_FALSE(times.empty());
        EXPECT_GE((times.back() - times.front()) * 86400.0, SecondsAsked - 0.001);
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR((times[i] - times[i - 1]) * 86400.0, 1.0, 0.001) << "row " << i;
        DropRecordingWindow(window);
    }
}

// The closing save failed, and while the question whether to close anyway is open the folder can be
// written again and the display goes away (the X server stopped, the session ended): the program will
// never come back to the question. The save on the way out writes every row of the recording, the
// question notwithstanding, and reports nothing.
TEST_F(ChannelWindowClosing, TheSaveAtAnUnaskedEndUnderTheQuestionAfterAFailedSaveWritesEveryRow)
{
    int n = 0;
    for (bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "File > Exit" : "the window's own close");
        linkLog = TLinkLog();
        const std::string folder = "display" + std::to_string(++n);
        const std::filesystem::path share(Scratch(folder).c_str());
        std::filesystem::create_directories(share);
        TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, folder + "/run");
        for (int tick = 1; tick < 20; ++tick) {
            AdvanceSeconds(1);
            window->tmrDataUpdateTimer(window->tmrDataUpdate);
        }
        const std::filesystem::path file = share / "run_11.csv";
        ASSERT_EQ(RowTimes(file).size(), 0u);
        std::filesystem::remove_all(share);

        bool saved = false;
        std::string reported;
        int rowsAtEnd = 0;
        ModalScript script;
        script.Expect(exit ? "Close ALL data channels" : "Really close data channel 1?", mrYes);
        script.Expect("Close the data channel anyway?", [&](const TModalRequest&) {
            // Rows go on being taken under the question; then the folder is back and the display goes.
            for (int tick = 0; tick < 5; ++tick) {
                AdvanceSeconds(1);
                window->tmrDataUpdateTimer(window->tmrDataUpdate);
            }
            std::filesystem::create_directories(share);
            rowsAtEnd = window->ValueSeries[vsTIntern]->Count();
            testing::internal::CaptureStderr();
            saved = window->SaveAtUnaskedEnd();
            reported = testing::internal::GetCapturedStderr();
            return mrNo;
        });
        if (exit) {
            EXPECT_FALSE(main->CloseQuery());
        } else {
            TCloseAction action = caFree;
            window->FormClose(window, action);
            EXPECT_EQ(action, caNone);
        }
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(saved);
        EXPECT_EQ(reported.find("could not be saved"), std::string::npos) << reported;
        EXPECT_EQ(rowsAtEnd, 25);
        EXPECT_EQ(static_cast<int>(RowTimes(file).size()), rowsAtEnd);
        window->tmrDataUpdate->SetEnabled(false);
        DropRecordingWindow(window);
    }
}

// The program is asked to end from outside: a shutdown or a logout (SIGTERM), its terminal closed
// (SIGHUP), Ctrl+C where it was started (SIGINT). The message loop ends, and the recording makes its
// closing save as File > Exit answered "Yes" would, asking nothing, with every row since the last
// save; a save that fails then is reported on stderr, and the window closes all the same.
TEST_F(ChannelWindowClosing, AnEndRequestedBySignalSavesEveryRowAndAsksNothing)
{
    struct Case {
        const char* name;
        int signal;
        bool folderGone;
    };
    int n = 0;
    for (const Case& c : {Case {"SIGTERM", SIGTERM, false}, Case {"SIGHUP", SIGHUP, false},
             Case {"SIGINT", SIGINT, false}, Case {"SIGTERM, folder gone", SIGTERM, true}}) {
        SCOPED_TRACE(c.name);
        linkLog = TLinkLog();
        const std::string folder = "signal" + std::to_string(++n);
        std::filesystem::create_directories(std::filesystem::path(Scratch(folder).c_str()));
        TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, folder + "/run");
        window->tmrDataUpdate->SetEnabled(true);
        // Thirty rows, of which the file holds none yet: the last save was the start's.
        for (int tick = 1; tick < 30; ++tick) {
            AdvanceSeconds(1);
            window->tmrDataUpdateTimer(window->tmrDataUpdate);
        }
        const std::filesystem::path file(Scratch(folder + "/run_11.csv").c_str());
        ASSERT_EQ(RowTimes(file).size(), 0u);
        if (c.folderGone)
            std::filesystem::remove_all(std::filesystem::path(Scratch(folder).c_str()));

        WatchProgramEndSignals();
        std::raise(c.signal);
        ASSERT_TRUE(PumpUntil([] { return Application->Terminated(); }));
        EXPECT_TRUE(ProgramEndRequested());
        // No question may come: the script expects none.
        ModalScript script;
        testing::internal::CaptureStderr();
        const bool closed = EndRecordingsLeftOpen();
        const std::string reported = testing::internal::GetCapturedStderr();
        StopWatchingEndSignals();
        Application->ClearTerminatedForTesting();

        EXPECT_TRUE(closed);
        EXPECT_EQ(reported.find("could not be saved") != std::string::npos, c.folderGone) << reported;
        if (!c.folderGone) {
            EXPECT_EQ(RowTimes(file).size(), 30u);
        }
        EXPECT_EQ(linkLog.CloseModes, std::vector<int>({3}));
        EXPECT_TRUE(linkLog.Deleted);
        EXPECT_EQ(mdiSubWindow[1], nullptr);
        EXPECT_FALSE(main->IsChannelUsed(1));
        // The window has gone already, before the main window that is to go next.
        bool gone = true;
        for (int i = 0; i < Screen->FormCount(); ++i)
            gone = gone && Screen->Forms(i) != window;
        EXPECT_TRUE(gone);
    }
}

TEST_F(ChannelWindowClosing, CloseAllClosesWithoutTheQuestion)
{
    TmdiSubWindow* window = NewRecordWindow();
    TCloseAction action = caHide;
    window->FormClose(main, action);
    EXPECT_EQ(action, caFree);
    EXPECT_FALSE(main->IsChannelUsed(1));
}

TEST_F(ChannelWindowClosing, NextWindowAfterAClosedOneTakesSlotOneAgain)
{
    TmdiSubWindow* window = NewRecordWindow();
    TCloseAction action = caHide;
    window->FormClose(main, action);
    ASSERT_EQ(action, caFree);
    mdiSubWindow[1] = nullptr;
    delete window;
    ASSERT_EQ(main->MDIChildCount(), 0);
    TmdiSubWindow* next = NewRecordWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Tag(), 1);
    EXPECT_EQ(next->Name(), "mdiSubWindow");
}

} // namespace
