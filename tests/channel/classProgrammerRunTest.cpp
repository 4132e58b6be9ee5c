// Running a program: start, stop, hold and continue, cancel, the program log and the remaining-time
// text. The stepping of a started program is not part of this system: tests set its flags.

#include "tests/channel/ProgrammerFixture.h"

namespace {

// Each test starts from one program, HEAT, with two segments ending at 50 and 30, its root item
// selected in the tree and the clock fixed, so every log line carries the same time stamp.
class ProgramRun : public ProgrammerFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the store and the window exist before anything here is set
        // on them.
        ProgrammerFixture::SetUp();
        window = ProgrammerWindow();
        // The clock is set before any program is added or started, so each protocol line reads
        // 03.07.2006 14:05:00.
        SetClock(EncodeDateTime(2006, 7, 3, 14, 5, 0, 0));
        window->edStartTemperature->SetText("20");
        program = AddProgram(window, {{"Heat", 50.0}, {"Cool", 30.0}}, "HEAT");
        // The root item is selected, not a segment. The start tests then tell the two start paths
        // apart by whether RunningProgramNode is this root or its first segment.
        window->treeTProgram->SetSelected(program->Item(0));
        // The tag selects the button handler's path. A start with a recording leaves it at 0, and
        // a stop is reached by setting it to 0 first.
        window->btnTPStartStop->SetTag(1);
    }

    // PlannedX returns the x values of series 24 in their order. The hold test compares its size
    // before and after a cancel.
    std::vector<double> PlannedX() const
    {
        std::vector<double> xs;
        for (int i = 0; i < window->ValueSeries[24]->Count(); ++i)
            xs.push_back(window->ValueSeries[24]->XValues()->GetValue(i));
        return xs;
    }

    TmdiSubWindow* window = nullptr;
    TTreeNode* program = nullptr;
};

// Without a recording, a start only marks the selected root as running. Nothing is pending, no
// ramp is active and nothing is logged, yet a second start is still refused.
TEST_F(ProgramRun, AStartWithoutARecordingOnlyMarksTheProgram)
{
    window->Recording = false;
    window->btnStartTPClick(window->btnTPStartStop);
    EXPECT_EQ(window->RunningProgramNode, program);
    EXPECT_FALSE(window->StartPending);
    EXPECT_FALSE(store->RampActive);
    EXPECT_EQ(window->memProtocol->Lines()->Count(), 0);

    ModalScript script;
    // The script answers the refusal with OK, so the modal box does not block the test.
    script.Expect("A temperature program has already been started!", IDOK);
    window->btnStartTPClick(window->btnTPStartStop);
}

TEST_F(ProgramRun, AStartWhileRecordingLocksTheEditorAndLogsTheStart)
{
    window->Recording = true;
    // The limit is set to 5 so that the start can be seen replacing it with -999.9.
    window->LowerLimit = 5.0;
    window->btnTPStartStopClick(window->btnTPStartStop);
    // With a recording, the running node is the first segment, not the root that was selected.
    EXPECT_EQ(window->RunningProgramNode, program->Item(0));
    EXPECT_TRUE(store->RampActive);
    EXPECT_TRUE(window->ProgramStarted);
    EXPECT_TRUE(window->StartPending);
    EXPECT_EQ(window->btnTPStartStop->Tag(), 0);
    EXPECT_TRUE(window->btnPauseSegment->Enabled());
    EXPECT_TRUE(window->btnCancelSegment->Enabled());
    EXPECT_FALSE(window->btnLoadTP->Enabled());
    EXPECT_FALSE(window->btnApplyValues->Enabled());
    EXPECT_FALSE(window->mnuLoadProgram->Enabled());
    EXPECT_TRUE(window->mnuPauseSegment->Enabled());
    EXPECT_EQ(window->LowerLimit, -999.9);
    EXPECT_EQ(window->UpperLimit, 999.9);
    EXPECT_EQ(LinesOf(window->memProtocol->Lines()),
        (std::vector<std::string> {"03.07.2006 14:05:00 The temperature program HEAT was started."}));

    // While the start waits for the stepping, neither another start nor a stop is taken.
    {
        ModalScript script;
        script.Expect("Load a temperature program!", IDOK);
        // While the start is pending, a second start gets the load prompt, not the already-started
        // message that a start without a recording gets.
        window->btnStartTPClick(window->btnTPStartStop);
    }
    {
        // The stop question is answered yes, yet StopPending stays false and the protocol keeps
        // its single line.
        ExpectedQuestion question(host, "Do you really want to stop the current temperature program?", true);
        window->btnTPStartStopClick(window->btnTPStartStop);
    }
    EXPECT_FALSE(window->StopPending);
    EXPECT_EQ(window->memProtocol->Lines()->Count(), 1);
}

// A program without segments is refused with its own message and nothing is marked running. With
// no program at all, the load prompt is shown instead.
TEST_F(ProgramRun, StartingRefusesAnEmptyTreeAndAProgramWithoutSegments)
{
    window->Recording = true;
    TTreeNode* empty = AddProgram(window, {});
    window->treeTProgram->SetSelected(empty);
    {
        ModalScript script;
        script.Expect("That temperature program contains no segments!", IDOK);
        window->btnStartTPClick(window->btnTPStartStop);
    }
    EXPECT_EQ(window->RunningProgramNode, nullptr);
    EXPECT_FALSE(window->StartPending);

    // Both the store and the tree are emptied, so that no program item is left to start from.
    store->DeleteAll();
    window->treeTProgram->Items()->Clear();
    ModalScript script;
    script.Expect("Load a temperature program!", IDOK);
    window->btnStartTPClick(window->btnTPStartStop);
}

// Answering no keeps the program running. Answering yes stops it, clears the automatic start (its
// program becomes "none" and its time the present clock) and logs the cancel.
TEST_F(ProgramRun, AStopLogsTheCancelAndDisarmsTheAutomaticStart)
{
    window->RunningProgramNode = program;
    window->ProgramRunning = true;
    window->AutoStartActive = true;
    window->AutoStartProgram = "heat.tp";
    window->btnTPStartStop->SetTag(0);
    {
        ExpectedQuestion question(host, "Do you really want to stop the current temperature program?", false);
        window->btnTPStartStopClick(window->btnTPStartStop);
    }
    EXPECT_TRUE(window->ProgramRunning);
    {
        ExpectedQuestion question(host, "Do you really want to stop the current temperature program?", true);
        window->btnTPStartStopClick(window->btnTPStartStop);
    }
    EXPECT_FALSE(window->ProgramRunning);
    EXPECT_TRUE(window->StopPending);
    EXPECT_FALSE(window->AutoStartActive);
    EXPECT_EQ(window->AutoStartProgram, "none");
    EXPECT_EQ(window->AutoStartTime, ClockNow());
    EXPECT_EQ(LinesOf(window->memProtocol->Lines()),
        (std::vector<std::string> {
            "03.07.2006 14:05:00 The temperature program HEAT was canceled by the user."}));
}

// The hold is checked against times, not indexes. The measured series runs from t0 to t0+9 s,
// while the plan's first point, at t0+7 s, is index 0 of its own series but index 7 of the
// measured one.
TEST_F(ProgramRun, HoldingAndCancellingDeleteOnlyThePlanBeyondThePresent)
{
    // The measured setpoint started earlier than the plan: the two series' indexes do not line up.
    TChartSeries* measured = window->ValueSeries[2];
    const double t0 = 45000.0;
    // The x values are days, so i / 86400.0 places the points one second apart.
    for (int i = 0; i < 10; ++i)
        measured->AddXY(t0 + i / 86400.0, 20.0);
    store->AddRampPointsAt(6, 1, 20.0, 26.0, t0 + 7 / 86400.0);
    store->RampActive = true;
    window->ProgramRunning = true;
    {
        ExpectedQuestion question(host, "Do you want to hold/continue this segment?", true);
        window->btnPauseSegmentClick(window->btnPauseSegment);
    }
    EXPECT_TRUE(window->SegmentHeld);
    EXPECT_FALSE(window->ProgramRunning);
    EXPECT_FALSE(store->RampActive);
    EXPECT_FALSE(window->ValueSeries[24]->Active());
    EXPECT_EQ(PlannedX().size(), 3u); // t0+7 .. t0+9 s: not after the last measured point
    // The cancel button is disabled while the segment is held, yet a direct call still sets
    // CancelPending.
    EXPECT_FALSE(window->btnCancelSegment->Enabled());

    // A plan that does not reach past the present loses nothing.
    {
        ExpectedQuestion question(host, "Do you want to cancel the segment?", true);
        window->btnCancelSegmentClick(window->btnCancelSegment);
    }
    EXPECT_EQ(PlannedX().size(), 3u);
    EXPECT_TRUE(window->CancelPending);
}

// Continuing reads the device setpoint, 24, and plans HeldRampPoints points to the segment end,
// 50. With 2 points the first is 24 + (50 − 24) / 2 = 37 and the second is 50.
TEST_F(ProgramRun, ContinuingPlansARampFromTheDeviceSetpointToTheSegmentEnd)
{
    double setpoint = 24.0;
    // The pointer to the local is cleared again before the test ends, so the shared table is left
    // with nothing that outlives this scope.
    ValuePointers[1][2] = &setpoint;
    store->CurrentSegment = program->Item(0); // ends at 50
    window->SegmentHeld = true;
    window->HeldRampPoints = 2;
    window->SetUpdateTimer(1, 5);
    {
        ExpectedQuestion question(host, "Do you want to hold/continue this segment?", true);
        window->btnPauseSegmentClick(window->btnPauseSegment);
    }
    ValuePointers[1][2] = nullptr;
    EXPECT_FALSE(window->SegmentHeld);
    EXPECT_TRUE(window->ProgramRunning);
    EXPECT_TRUE(store->RampActive);
    EXPECT_TRUE(window->btnCancelSegment->Enabled());
    ASSERT_EQ(window->ValueSeries[24]->Count(), 2);
    EXPECT_EQ(window->ValueSeries[24]->YValues()->GetValue(0), 37.0);
    EXPECT_EQ(window->ValueSeries[24]->YValues()->GetValue(1), 50.0);
    EXPECT_EQ(store->SegmentPoints, 2);
    EXPECT_EQ(store->RampStart, 24.0);
    EXPECT_EQ(store->RampEnd, 50.0);
}

// The cases show a part minute counting as a whole: 10 ticks of 5 s (50 s) show 00:01, and 718
// ticks (3590 s) show 01:00. Zero ticks with the ramp active show "<1 min", and without the ramp,
// or with negative ticks, "--:--". A held segment shows "Segment stopped" whatever the ticks, and
// the automatic start shows its time as the second text. The largest int tick count at 60 s still
// gives a positive hour count, so ticks times interval does not wrap in 32 bits.
TEST_F(ProgramRun, TheRemainingTimeTextFollowsTheTicksAndTheRunState)
{
    struct Case {
        int ticks;
        int interval;
        bool running, held, rampActive, autoStart;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {10, 5, true, false, true, false, "Remaining time: 00:01", ""},
        {718, 5, true, false, true, false, "Remaining time: 01:00", ""},
        {0, 5, true, false, true, false, "Remaining time: <1 min", ""},
        {0, 5, true, false, false, false, "Remaining time: --:--", ""},
        {0, 5, false, false, false, false, "Remaining time: --:--", ""},
        {0, 5, false, false, false, true, "Automatic start active", "03.07.2006 14:05:00"},
        {100, 5, false, true, false, false, "Segment stopped", ""},
        {-20, 5, true, false, true, false, "Remaining time: --:--", ""},
        {2147483647, 60, true, false, true, false, "Remaining time: 35791394:09", ""},
    };
    for (const Case& c : cases) {
        window->RemainingTicks = c.ticks;
        window->UpdateInterval = c.interval;
        window->ProgramRunning = c.running;
        window->SegmentHeld = c.held;
        store->RampActive = c.rampActive;
        window->AutoStartActive = c.autoStart;
        // The start time is the fixed clock, which is what the auto-start case expects as its
        // second text.
        window->AutoStartTime = ClockNow();
        AnsiString first, second;
        window->RemainingTimeText(first, second);
        EXPECT_EQ(first, c.first) << c.ticks;
        EXPECT_EQ(second, c.second) << c.ticks;
    }
}

} // namespace
