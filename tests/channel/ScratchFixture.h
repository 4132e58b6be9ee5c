#pragma once

// What every channel-window fixture starts from: a scratch folder of its own as the current
// directory, and a clock that only the test moves.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchFixture : public ::testing::Test {
protected:
    // Makes the scratch folder (named after the kind of fixture) and goes into it.
    void EnterScratch(const std::string& kind)
    {
        previousDir_ = std::filesystem::current_path();
        scratch_ = std::filesystem::temp_directory_path()
            / ("kelvanor-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        std::filesystem::create_directories(scratch_);
        std::filesystem::current_path(scratch_);
    }
    // Goes back where the test started and removes the scratch folder.
    void LeaveScratch()
    {
        std::filesystem::current_path(previousDir_);
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    // Sets the time of day, as the clock shows it; the time that has passed stays where it is.
    void SetClock(TDateTime now)
    {
        clock_ = now;
        SetClockForTesting([this] { return clock_; });
        SetElapsedClockForTesting([this] { return elapsed_; });
    }
    // Time passes: the clock and the time that has passed move together.
    void AdvanceSeconds(double seconds)
    {
        elapsed_ += seconds / 86400.0;
        SetClock(clock_ + seconds / 86400.0);
    }
    // The clock is set (a time sync, the end of summer time): no time passes.
    void StepClock(double seconds) { SetClock(clock_ + seconds / 86400.0); }
    TDateTime ClockNow() const { return clock_; }
    static void RestoreClocks()
    {
        SetClockForTesting(nullptr);
        SetElapsedClockForTesting(nullptr);
        SetSystemClockReaderForTesting(nullptr);
    }

    AnsiString Scratch(const std::string& name = std::string()) const
    {
        return AnsiString((name.empty() ? scratch_ : scratch_ / name).string());
    }

private:
    TDateTime clock_ = 0;
    double elapsed_ = 1000;
    std::filesystem::path scratch_;
    std::filesystem::path previousDir_;
    static inline int counter_ = 0;
};
