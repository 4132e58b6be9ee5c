#pragma once

#include "channel/classSubWindow.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/system/Threads.h"
#include "shell/KelvanorStart.h"
#include "shell/classMainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Answers modal windows from a script; anything the script did not expect fails the test.
class ScriptedModals : public TModalHandler {
public:
    using Step = std::function<TModalAnswer(const TModalRequest&)>;

    ScriptedModals() { previous_ = SetModalHandler(this); }
    ~ScriptedModals() override
    {
        SetModalHandler(previous_);
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected modal window(s) never appeared";
    }

    void Expect(Step step) { steps_.push_back(std::move(step)); }
    // A form answered with this modal result.
    void ExpectFormResult(int result)
    {
        Expect([result](const TModalRequest&) {
            TModalAnswer a;
            a.Result = result;
            return a;
        });
    }

    TModalAnswer Answer(const TModalRequest& request) override
    {
        seen_.push_back(request.Caption);
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected " << ModalKindName(request.Kind) << " \"" << request.Caption
                          << "\": \"" << request.Text << "\"";
            return TModalAnswer();
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        return step(request);
    }

    const std::vector<AnsiString>& Seen() const { return seen_; }

private:
    TModalHandler* previous_ = nullptr;
    std::deque<Step> steps_;
    std::vector<AnsiString> seen_;
};

// Runs the toolkit's events and the worker threads' hand-offs until done() holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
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

// The program as far as the start of its message loop, in the language of the given locale.
class ShellFixture : public ::testing::Test {
protected:
    static void SetLocale(const char* locale)
    {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", locale, 1);
    }

    void StartProgram(const char* locale = "en_US.UTF-8")
    {
        SetLocale(locale);
        InitializeForms();
        StartProgramUnits();
        // The channel window's form streams these; registering again changes nothing.
        InitializeSeries();
        InitializeRirFunci();
        InitializeRirTools();
        CreateProgramWindows();
        main = frmMainWindow;
        ASSERT_NE(main, nullptr);
        // The test drives the title display itself.
        main->tmrPopUp->SetEnabled(false);
    }

    // The channel windows a test left open, gone before the program's own windows.
    static void DeleteChannelWindows()
    {
        for (TmdiSubWindow*& window : mdiSubWindow) {
            TmdiSubWindow* doomed = window;
            window = nullptr;
            delete doomed;
        }
    }

    void TearDown() override
    {
        DestroyProgramWindows();
        for (auto& w : mdiSubWindow)
            w = nullptr;
        EndProgramUnits();
    }

    TfrmMainWindow* main = nullptr;
};
