#pragma once

// Channel windows without the main window: a host that answers the windows' questions from a script,
// names its active window and window count as the test says, and keeps every command state it is
// given, on an empty multiple-document frame that the windows live in.

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "channel/classSubWindow.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"
#include "services/classlanguage.h"
#include "shell/KelvanorStart.h"
#include "tests/channel/ScratchFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

class TScriptedHost : public TChannelHost {
public:
    TScriptedHost()
    {
        Frame = new TForm(nullptr);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 1400, 900);
        Dialog = new TSaveDialog(Frame);
        ChannelHost = this;
    }
    ~TScriptedHost() override
    {
        if (ChannelHost == this)
            ChannelHost = nullptr;
        delete Frame;
    }
    TScriptedHost(const TScriptedHost&) = delete;
    TScriptedHost& operator=(const TScriptedHost&) = delete;

    bool AskYesNo(const AnsiString& question) override
    {
        Questions.push_back(question.str());
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question.str();
            return false;
        }
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    bool IsChannelUsed(int channel) const override
    {
        return channel >= 1 && channel <= ChannelCount && Used[channel];
    }
    void SetChannelUsed(int channel, bool used) override
    {
        if (channel >= 1 && channel <= ChannelCount)
            Used[channel] = used;
    }
    TForm* ActiveChannelWindow() const override { return Active; }
    int ChannelWindowCount() const override { return Windows; }
    int GetLastActiveChannel() const override { return LastActive; }
    void SetLastActiveChannel(int channel) override { LastActive = channel; }
    void SetWhiteBackground(bool white) override { Set("white background", white); }
    void RegisterPanelForm(TForm* form) override { Panel = form; }
    TSaveDialog* SaveDialog() override { return Dialog; }
    int ToolBarHeight() const override { return 0; }
    const char* DataFileTag() const override { return "KV1.4"; }
    void CoverClientArea(bool cover) override { Set("cover", cover); }
    void SetOpenCommandEnabled(bool enabled) override { Set("open", enabled); }
    void SetSaveCommandEnabled(bool enabled) override { Set("save", enabled); }
    void SetViewCommandsEnabled(bool enabled) override { Set("view", enabled); }
    void SetDeviceCommandsEnabled(bool enabled, bool circulation) override
    {
        Set("device", enabled);
        if (circulation)
            Set("circulation", enabled);
    }
    void SetRampCommandEnabled(bool enabled) override { Set("ramp", enabled); }
    void SetControlPanelEnabled(bool enabled) override { Set("control panel", enabled); }
    void SetControlPanelImage(int image) override
    {
        Calls.push_back("control panel image " + std::to_string(image));
        ControlPanelImage = image;
    }
    void SetClosedWindowCommands(bool lastWindow) override
    {
        Calls.push_back(lastWindow ? "closed last window" : "closed a window");
    }

    // The state last set of a command ("open", "save", "view", "device", ...); absent when never set.
    std::map<std::string, bool> States;
    // Every command call in order ("open on", "cover off", "control panel image -1", ...).
    std::vector<std::string> Calls;
    std::deque<bool> Answers;
    std::vector<std::string> Questions;
    bool Used[ChannelSlots] = {};
    TForm* Active = nullptr;
    int Windows = 0;
    int LastActive = -1;
    int ControlPanelImage = -2;
    TForm* Panel = nullptr;
    TForm* Frame = nullptr;
    TSaveDialog* Dialog = nullptr;

private:
    void Set(const std::string& command, bool on)
    {
        States[command] = on;
        Calls.push_back(command + (on ? " on" : " off"));
    }
};

// The host is to ask one question that holds `text` while this lives, answered `yes`.
class ExpectedQuestion {
public:
    ExpectedQuestion(TScriptedHost* host, std::string text, bool yes)
        : host_(host)
        , text_(std::move(text))
        , asked_(host->Questions.size())
    {
        host->Answers.push_back(yes);
    }
    ~ExpectedQuestion()
    {
        if (host_->Questions.size() != asked_ + 1)
            ADD_FAILURE() << "asked " << host_->Questions.size() - asked_ << " times: " << text_;
        else
            EXPECT_NE(host_->Questions.back().find(text_), std::string::npos) << host_->Questions.back();
        host_->Answers.clear();
    }
    ExpectedQuestion(const ExpectedQuestion&) = delete;
    ExpectedQuestion& operator=(const ExpectedQuestion&) = delete;

private:
    TScriptedHost* host_;
    std::string text_;
    size_t asked_;
};

// The program's units and the scripted host, with channel windows made and entered as the frame would
// enter them, in English, a clock the test sets, and a scratch folder as the current directory.
class HostedChannelFixture : public ScratchFixture {
protected:
    void SetUp() override
    {
        EnterScratch("hosted");
        InitializeForms();
        StartProgramUnits();
        CLanguage::Instance()->SetLanguage(LanguageEnglish);
        host = new TScriptedHost;
        panel = CreateForm<TfrmPanelLight>(Application);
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
        for (bool& inUse : ChannelInUse)
            inUse = false;
        delete panel;
        delete host;
        CLanguage::FreeInstance();
        EndProgramUnits();
        LeaveScratch();
    }

    // A window of the given kind in the slot, counted among the frame's windows, with its texts.
    TmdiSubWindow* NewWindow(int channel, TChannelWindowMode mode)
    {
        auto* window = CreateForm<TmdiSubWindow>(Application);
        mdiSubWindow[channel] = window;
        window->SetTag(channel);
        window->treeTProgram->SetTag(channel);
        window->Mode = mode;
        window->SetPanelForm(panel);
        window->ApplyLanguage(LanguageEnglish, channel);
        ChannelInUse[channel] = true;
        host->SetChannelUsed(channel, true);
        ++host->Windows;
        return window;
    }

    TScriptedHost* host = nullptr;
    TfrmPanelLight* panel = nullptr;
};
