#pragma once

// The program as far as its message loop, with the chart classes the channel window's form streams,
// a clock the test sets, and a scratch folder as the current directory.

#include "channel/classPanelLight.h"
#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classchannel.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/Threads.h"
#include "services/classlanguage.h"
#include "shell/KelvanorStart.h"
#include "shell/classMainWindow.h"
#include "tests/channel/ScratchFixture.h"
#include "tests/support/ModalScript.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// What a fake link was asked, kept outside the link so that it outlives the link's deletion.
struct TLinkLog {
    std::vector<int> CloseModes;
    int Identifications = 0;
    int StoppedIdentifications = 0;
    int PollingStarts = 0;
    bool Deleted = false;
    AnsiString FrameG, FrameC;
    int LengthG = 0, LengthC = 0, AnswerLengthG = 0;
};

// A link that does what the window asks and records it, with values the test sets.
class TFakeLink : public CChannel {
public:
    explicit TFakeLink(TLinkLog& log, int slaveAddress = 1)
        : Log(log)
        , SlaveAddress(slaveAddress)
    {
    }
    ~TFakeLink() override { Log.Deleted = true; }
    bool ReadSettings(int) override { return true; }
    bool Open(int) override { return true; }
    void Close(int mode, int) override { Log.CloseModes.push_back(mode); }
    void StartIdentification(int) override { ++Log.Identifications; }
    void StopIdentification() override { ++Log.StoppedIdentifications; }
    int GetSlaveAddress() override { return SlaveAddress; }
    void StartPolling(int) override { ++Log.PollingStarts; }
    double GetUpperLimit(int) override { return 0; }
    double GetLowerLimit(int) override { return 0; }
    void AddPollRequest(char, const AnsiString&, int, int) override { }
    void ShowValueGroup(char, int, int, bool) override { }
    AnsiString GetDeviceName() override { return DeviceName; }
    AnsiString GetSerialNumber() override { return SerialText; }
    void ParseAnswer(TThread*, const AnsiString&, int) override { }
    void ConnectionResult(int, bool) override { }
    void MarkCommandPending(int) override { }
    AnsiString GetPortName() override { return PortName; }
    AnsiString GetInterfaceName() override { return InterfaceName; }
    bool SetCommandFrames(const AnsiString& frameG, int lengthG, const AnsiString& frameC, int lengthC, int,
        int answerLengthG) override
    {
        Log.FrameG = frameG;
        Log.FrameC = frameC;
        Log.LengthG = lengthG;
        Log.LengthC = lengthC;
        Log.AnswerLengthG = answerLengthG;
        return true;
    }
    int ProbeCommand(char, int, const char*, int, int, TfrmIdentification*, AnsiString*) override
    {
        return 1;
    }
    int ProbeSubCommand(const char*, int, const char*, int, int, TfrmIdentification*, AnsiString*) override
    {
        return 1;
    }

    // How long the values stay current after a request without an answer; 0: for ever.
    int StaleMs = 0;
    int StaleAfterMs() const override { return StaleMs; }

    TLinkLog& Log;
    int SlaveAddress;
    AnsiString PortName;
    AnsiString InterfaceName;
};

// The link answers one poll cycle: every value group, then the cycle's end.
inline void AnswerCycle(CChannel* link, int channel = 1)
{
    for (int group : {prG, prS1, prS2, prS3, prC, prP})
        link->NoteAnswer(channel, group);
    link->NoteCycleEnd();
}

// Runs the toolkit's events and the worker threads' hand-offs until done() holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Application->ProcessMessages();
        CheckSynchronize(5);
    }
    return true;
}

// The lines of a file written with CR LF, without their ends.
inline std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> LinesOf(const TStrings* strings)
{
    std::vector<std::string> lines;
    for (int i = 0; i < strings->Count(); ++i)
        lines.push_back(strings->Strings(i).str());
    return lines;
}

class ChannelFixture : public ScratchFixture {
protected:
    void SetUp() override
    {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        EnterScratch("channel");

        InitializeForms();
        StartProgramUnits();
        // The form streams these; registering again changes nothing.
        InitializeSeries();
        InitializeRirFunci();
        InitializeRirTools();
        CreateProgramWindows();
        main = frmMainWindow;
        main->tmrPopUp->SetEnabled(false);
        SetClock(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
    }

    void TearDown() override
    {
        RestoreClocks();
        for (TmdiSubWindow*& window : mdiSubWindow) {
            TmdiSubWindow* doomed = window;
            window = nullptr;
            delete doomed;
        }
        for (CChannel*& link : ChannelLinks)
            link = nullptr;
        // What the program's loop deletes between two events (a socket's notifiers).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DestroyProgramWindows();
        EndProgramUnits();
        LeaveScratch();
    }

    // Sprache / Language > German or English, as the user picks it.
    void SwitchLanguage(int language)
    {
        if (language == LanguageGerman)
            main->mnuGermanClick(main->mnuGerman);
        else
            main->mnuEnglishClick(main->mnuEnglish);
    }

    // File > New > Data recording: the record window of channel 1.
    TmdiSubWindow* NewRecordWindow()
    {
        main->mnuDatenaufzeichnungClick(main->mnuDatenaufzeichnung);
        return mdiSubWindow[1];
    }

    // Gives the window a fake link at channel 1, as the connect button would.
    TFakeLink* AttachFakeLink(TmdiSubWindow* window, int slaveAddress = 1)
    {
        auto* link = new TFakeLink(linkLog, slaveAddress);
        window->Links[1] = link;
        ChannelLinks[1] = link;
        return link;
    }

    // Takes the channel-1 window away without the closing questions, so that the next case makes its
    // window anew.
    void DropRecordingWindow(TmdiSubWindow* window)
    {
        mdiSubWindow[1] = nullptr;
        delete window;
        main->SetChannelUsed(1, false);
        ChannelInUse[1] = false;
        ChannelLinks[1] = nullptr;
    }

    // A record window that records as if a link had identified a device: a fake link, the
    // recording named in the scratch folder, the given plotted series and update interval. The
    // first tick has run; the timer is left to the test.
    TmdiSubWindow* RecordingWindow(std::vector<int> plotted = {0, 1, 2}, int interval = 1,
        const std::string& name = "run", bool absoluteTime = false)
    {
        TmdiSubWindow* window = IdentifiedRecordWindow(plotted, interval);
        window->cmbTimeAxisStyle->SetItemIndex(absoluteTime ? 1 : 0);
        ModalScript script;
        script.ExpectFile("TSaveDialog", Scratch(name));
        window->OnConnectionResult(1, true);
        TakeFirstRow(window);
        return window;
    }

    // A record window whose fake link has identified a device of serial number 4711, the given
    // series plotted at the given update interval: the identification's result is the test's.
    TmdiSubWindow* IdentifiedRecordWindow(const std::vector<int>& plotted, int interval)
    {
        TmdiSubWindow* window = NewRecordWindow();
        link = AttachFakeLink(window);
        window->ConnectionIdle = false;
        window->SetUpdateTimer(1, interval);
        window->SerialNumberKnown = true;
        window->SerialNumber = 4711;
        for (int series : plotted)
            window->ShowSeries(series, 1, true);
        return window;
    }

    // The timer left to the test, the device's first poll cycle after the start gives the recording
    // its first row.
    void TakeFirstRow(TmdiSubWindow* window)
    {
        window->tmrDataUpdate->SetEnabled(false);
        AnswerCycle(link);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }

    TLinkLog linkLog;
    TFakeLink* link = nullptr;
    TfrmMainWindow* main = nullptr;
};
