#include "ChannelFixture.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include <time.h>

namespace {

class TickTest : public ChannelFixture {
protected:
    void TickAfter(double seconds)
    {
        AdvanceSeconds(seconds);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }
    std::filesystem::path File(const std::string& name) const
    {
        return std::filesystem::path(Scratch(name).c_str());
    }
    // The data rows of a written file; -1 when there is no file.
    static int RowsIn(const std::filesystem::path& file)
    {
        if (!std::filesystem::exists(file))
            return -1;
        const std::vector<std::string> lines = FileLines(file);
        const auto data = std::find(lines.begin(), lines.end(), "[DATA];");
        const auto log = std::find(lines.begin(), lines.end(), "[PROTOCOL];");
        return static_cast<int>(log - data) - 2;
    }

    TmdiSubWindow* window = nullptr;
};

using Tick = TickTest;

// A fake link's cycle and time-out span, and a wait well past it (generous: a loaded machine).
constexpr int SpanMs = 150;
constexpr int PastSpanMs = 250;

TEST_F(Tick, FirstPointOfARelativeRecordingSitsAtTodaysDate)
{
    window = RecordingWindow();
    const double today = EncodeDate(2024, 3, 5);
    ASSERT_EQ(window->ValueSeries[vsTIntern]->Count(), 1);
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsTIntern]->XValues()->Last(), today);
    EXPECT_FALSE(window->TimeAxisAbsolute);
    EXPECT_DOUBLE_EQ(window->TimeOrigin, EncodeTime(10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Minimum(), today);
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Maximum(), today);
    // Later points carry the time elapsed since the section began.
    TickAfter(90);
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsTIntern]->XValues()->Last(), today + EncodeTime(0, 1, 30, 0));
}

TEST_F(Tick, AbsoluteRecordingPlotsTheDateTimeItself)
{
    window = RecordingWindow({0, 1, 2}, 1, "run", true);
    const double now = ClockNow();
    EXPECT_TRUE(window->TimeAxisAbsolute);
    EXPECT_DOUBLE_EQ(window->TimeOrigin, 0);
    EXPECT_DOUBLE_EQ(window->SavedAxisLimits[0], now);
    EXPECT_DOUBLE_EQ(window->SavedAxisLimits[1], now);
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsTIntern]->XValues()->Last(), now);
}

TEST_F(Tick, PointsGoToTaggedSeriesOnlyWithTheLinksValues)
{
    window = RecordingWindow({vsTIntern, vsTExtern, vsSollwert, vsTC, vsV, vsDruck});
    TDeviceValues& v = link->DeviceValues;
    v.TIntern = 25.5;
    v.TExtern = 24.25;
    v.Sollwert = 30;
    v.TC = 21;
    v.V = 3;
    v.Druck = 250;
    v.HT = 80;
    // Visible but not plotted: recorded nowhere.
    window->ValueSeries[vsHT]->SetActive(true);
    TickAfter(1);

    struct Case {
        int series;
        int count;
        double last;
    };
    for (const Case& c :
        {Case {vsTIntern, 2, 25.5}, Case {vsTExtern, 2, 24.25}, Case {vsSollwert, 2, 30}, Case {vsTC, 2, 21},
            Case {vsV, 2, 3}, Case {vsDruck, 2, 250}, Case {vsHT, 0, 0}, Case {vsA, 0, 0}}) {
        SCOPED_TRACE(c.series);
        TFastLineSeries* series = window->ValueSeries[c.series];
        ASSERT_EQ(series->Count(), c.count);
        if (c.count > 0) {
            EXPECT_DOUBLE_EQ(series->YValues()->Last(), c.last);
        }
    }
    // Every element of the link that feeds a series, by name.
    struct Pointer {
        int series;
        double* value;
    };
    for (const Pointer& p : {Pointer {vsTIntern, &v.TIntern}, Pointer {vsSollwert, &v.Sollwert},
             Pointer {vsHT, &v.HT}, Pointer {vsT0, &v.T0}, Pointer {vsV, &v.V}, Pointer {vsAIF, &v.AIF},
             Pointer {vsAIF_Out, &v.AIF_Out}, Pointer {vsPoko, &v.Poko}, Pointer {vsDruck, &v.Druck}})
        EXPECT_EQ(ValuePointers[1][p.series], p.value) << p.series;
}

TEST_F(Tick, EveryTickAsksForAPollCycleAndLabelsItsPoints)
{
    window = RecordingWindow();
    TFastLineSeries* first = window->ValueSeries[vsTIntern];
    ASSERT_EQ(first->GetXLabel(0), "");
    ASSERT_EQ(window->memSerialData->Lines()->Count(), 1);
    EXPECT_EQ(window->memSerialData->Lines()->Strings(0), "05.03.2024 10:00:00 Start of new data recording!");

    struct Case {
        const char* name;
        int language;
        bool commError;
        bool firstTickAgain;
        const char* label;
    };
    for (const Case& c : {Case {"good tick", LanguageEnglish, false, false, ""},
             Case {"failed cycle", LanguageEnglish, true, false, "Error!"},
             Case {"failed cycle, German", LanguageGerman, true, false, "Fehler!"},
             Case {"first tick with points", LanguageEnglish, false, true, "New data recording!"}}) {
        SCOPED_TRACE(c.name);
        CLanguage::Instance()->SetLanguage(c.language);
        link->PollRequest = false;
        link->CommError = c.commError;
        if (c.firstTickAgain)
            window->TickCount = 0;
        TickAfter(1);
        EXPECT_TRUE(link->PollRequest);
        EXPECT_FALSE(link->CommError);
        for (int series : {vsTIntern, vsTExtern, vsSollwert}) {
            TFastLineSeries* s = window->ValueSeries[series];
            EXPECT_EQ(s->GetXLabel(s->Count() - 1), c.label) << series;
        }
    }
    EXPECT_EQ(window->memSerialData->Lines()->Strings(1), "05.03.2024 10:00:04 Start of new data recording!");
}

TEST_F(Tick, WarningComesOncePerRunOfFailedTicksAtItsLimitAndTheCountRunsOn)
{
    window = RecordingWindow();
    struct Case {
        int interval;
        int limit;
    };
    for (const Case& c : {Case {60, 3}, Case {30, 6}, Case {5, 36}, Case {1, 180}}) {
        SCOPED_TRACE(c.interval);
        window->UpdateInterval = c.interval;
        // A good tick in between starts the count again.
        TickAfter(c.interval);
        for (int i = 0; i < c.limit - 1; ++i) {
            link->CommError = true;
            TickAfter(c.interval);
        }
        TickAfter(c.interval);
        EXPECT_EQ(window->CommErrorCount, 0);
        for (int i = 0; i < c.limit - 1; ++i) {
            link->CommError = true;
            TickAfter(c.interval);
        }
        EXPECT_EQ(window->CommErrorCount, c.limit - 1);
        ModalScript script;
        script.Expect("Too many communication errors detected. Please check the data link.", IDOK);
        link->CommError = true;
        TickAfter(c.interval);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_NE(script.Shown()[0].Pos("\"Warning\""), 0);
        // A window that waits for nobody: the tick goes on while it is open.
        EXPECT_EQ(script.Shown()[0].Pos("MessageWindow"), 1);
        // The device stays silent: the count runs on, and no second box comes for this loss.
        for (int i = 0; i < c.limit + 1; ++i) {
            link->CommError = true;
            TickAfter(c.interval);
        }
        EXPECT_EQ(window->CommErrorCount, 2 * c.limit + 1);
        EXPECT_EQ(script.Shown().size(), 1u);
    }
}

TEST_F(Tick, WarningWaitsWhileTheUserIsAskedSomething)
{
    window = RecordingWindow();
    window->CommErrorCount = 179;
    ModalScript script;
    // Ticks that run while a question is open count, but show nothing above it.
    script.Expect("Keep recording?", [&](const TModalRequest&) {
        for (int i = 0; i < 3; ++i) {
            link->CommError = true;
            TickAfter(1);
        }
        return IDYES;
    });
    script.Expect("Too many communication errors detected. Please check the data link.", IDOK);
    Application->MessageBox("Keep recording?", "Question", MB_YESNO);
    EXPECT_EQ(window->CommErrorCount, 182);
    EXPECT_EQ(script.Pending(), 1);
    link->CommError = true;
    TickAfter(1);
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(window->CommErrorCount, 183);
}

TEST_F(Tick, RowIsMeasuredOnlyWhenEveryRecordedGroupIsFresh)
{
    // G and S1 recorded; S2 (HT) visible but not recorded.
    struct Case {
        const char* name;
        std::function<void()> between; // what the link hears after a fresh cycle, before the tick
        const char* label;
    };
    const auto sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    const std::vector<Case> cases = {
        {"every group answered in the cycle", [] {}, ""},
        {"a group that is not recorded goes stale",
            [&] {
                link->RequestCycle();
                sleep(PastSpanMs);
                link->NoteAnswer(1, prG);
                link->NoteAnswer(1, prS1);
            },
            ""},
        {"one recorded group answered, another not within the cycle",
            [&] {
                link->RequestCycle();
                sleep(PastSpanMs);
                link->NoteAnswer(1, prG);
            },
            "Error!"},
        {"the cycle owed longer than its span, nothing answered",
            [&] {
                link->RequestCycle();
                sleep(PastSpanMs);
            },
            "Error!"},
        {"a completed cycle waits for the next tick however long", [&] { sleep(PastSpanMs); }, ""},
        {"lost and back: a group answered before the loss no longer counts",
            [&] {
                link->NoteFailure(1, true);
                link->NoteAnswer(1, prS1);
            },
            "Error!"},
        {"lost and back: every recorded group answered anew",
            [&] {
                link->NoteFailure(1, true);
                link->NoteAnswer(1, prS1);
                link->NoteAnswer(1, prG);
            },
            ""},
    };
    window = RecordingWindow({vsTIntern, vsTExtern, vsSollwert, vsTC, vsT1, vsT0});
    window->ValueSeries[vsHT]->SetActive(true);
    link->StaleMs = SpanMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerCycle(link);
        c.between();
        link->CommError = false;
        TickAfter(1);
        TFastLineSeries* series = window->ValueSeries[vsTC];
        EXPECT_EQ(series->GetXLabel(series->Count() - 1), c.label);
        EXPECT_EQ(window->ValueSeries[vsTIntern]->GetXLabel(series->Count() - 1), c.label);
    }
}

TEST_F(Tick, ErrorTicksLastUntilEveryRecordedGroupIsHeardAgain)
{
    window = RecordingWindow({vsTIntern, vsTC});
    link->StaleMs = SpanMs;
    link->RequestCycle();
    std::this_thread::sleep_for(std::chrono::milliseconds(PastSpanMs));
    for (int i = 0; i < 3; ++i)
        TickAfter(1);
    EXPECT_EQ(window->CommErrorCount, 3);
    // The device is back with S1 first: the row would still carry the old G.
    link->NoteAnswer(1, prS1);
    TickAfter(1);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->GetXLabel(4), "Error!");
    EXPECT_EQ(window->CommErrorCount, 4);
    link->NoteAnswer(1, prG);
    TickAfter(1);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->GetXLabel(5), "");
    EXPECT_EQ(window->CommErrorCount, 0);
}

TEST_F(Tick, FirstRowWaitsForEveryRecordedGroupAfterTheStart)
{
    window = NewRecordWindow();
    link = AttachFakeLink(window);
    window->ConnectionIdle = false;
    window->SetUpdateTimer(1, 1);
    window->SerialNumberKnown = true;
    window->ShowSeries(vsTIntern, 1, true);
    window->ShowSeries(vsTC, 1, true);
    // Values read while identifying, seconds before the start.
    AnswerCycle(link);
    link->DeviceValues.TIntern = 11;
    {
        ModalScript script;
        script.ExpectFile("TSaveDialog", Scratch("first"));
        window->OnConnectionResult(1, true);
    }
    window->tmrDataUpdate->SetEnabled(false);
    TFastLineSeries* series = window->ValueSeries[vsTIntern];
    TickAfter(1);
    EXPECT_EQ(series->Count(), 0);
    // A failed cycle before any answer is an error row all the same.
    link->CommError = true;
    TickAfter(1);
    ASSERT_EQ(series->Count(), 1);
    EXPECT_EQ(series->GetXLabel(0), "Error!");
    link->DeviceValues.TIntern = 25.5;
    link->NoteAnswer(1, prG);
    // From the first row on every tick has its row: an error row while S1 has not been answered
    // since the start.
    TickAfter(1);
    ASSERT_EQ(series->Count(), 2);
    EXPECT_EQ(series->GetXLabel(1), "Error!") << "S1 has not been answered since the start";
    link->NoteAnswer(1, prS1);
    link->NoteCycleEnd();
    TickAfter(1);
    ASSERT_EQ(series->Count(), 3);
    EXPECT_EQ(series->YValues()->Last(), 25.5);
    EXPECT_EQ(series->GetXLabel(2), "");
}

TEST_F(Tick, FirstRowOfASilentDeviceIsAnErrorRowOnceTheCycleIsOverdue)
{
    window = NewRecordWindow();
    link = AttachFakeLink(window);
    link->StaleMs = SpanMs;
    window->ConnectionIdle = false;
    window->SetUpdateTimer(1, 1);
    window->SerialNumberKnown = true;
    window->ShowSeries(vsTIntern, 1, true);
    {
        ModalScript script;
        script.ExpectFile("TSaveDialog", Scratch("silent"));
        window->OnConnectionResult(1, true);
    }
    window->tmrDataUpdate->SetEnabled(false);
    TFastLineSeries* series = window->ValueSeries[vsTIntern];
    EXPECT_EQ(series->Count(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(PastSpanMs));
    TickAfter(1);
    ASSERT_EQ(series->Count(), 1);
    EXPECT_EQ(series->GetXLabel(0), "Error!");
}

// A device that has not answered since the start: once the first cycle failed, every tick writes a
// row, whether or not a failure came in since the tick before, at any update interval.
TEST_F(Tick, EveryTickFromTheFirstRowOnWritesARowWhileTheDeviceHasNeverAnswered)
{
    for (int interval : {1, 5}) {
        SCOPED_TRACE(interval);
        window = IdentifiedRecordWindow({vsTIntern}, interval);
        {
            ModalScript script;
            script.ExpectFile("TSaveDialog", Scratch("never" + std::to_string(interval)));
            window->OnConnectionResult(1, true);
        }
        window->tmrDataUpdate->SetEnabled(false);
        TFastLineSeries* series = window->ValueSeries[vsTIntern];
        TickAfter(interval);
        ASSERT_EQ(series->Count(), 0) << "the first cycle's outcome is not known yet";
        link->CommError = true;
        TickAfter(interval);
        ASSERT_EQ(series->Count(), 1);
        // Failures come in at the link's pace, not at every tick.
        for (int tick = 2; tick <= 12; ++tick) {
            if (tick % 4 == 0)
                link->CommError = true;
            TickAfter(interval);
            ASSERT_EQ(series->Count(), tick) << "a tick without a row";
            EXPECT_EQ(series->GetXLabel(tick - 1), "Error!");
        }
        // The device's first answers make the next row a measured one.
        AnswerCycle(link);
        TickAfter(interval);
        ASSERT_EQ(series->Count(), 13);
        EXPECT_EQ(series->GetXLabel(12), "");
        DropRecordingWindow(window);
    }
}

// While a box of the tick is open, the window's own timer runs a simulated minute of ticks: each
// adds its row and asks the device for a cycle, and the device's return is logged.
TEST_F(Tick, OpenBoxesOfTheTickHoldUpNoRowAndNoRequest)
{
    struct Case {
        const char* name;
        const char* text;
        std::function<void()> cause;
    };
    const std::vector<Case> cases = {
        {"too many errors", "Too many communication errors detected. Please check the data link.",
            [&] {
                window->CommErrorCount = 179;
                link->NoteFailure(1, true);
                link->CommError = true;
            }},
        {"save failed", "Error in saving the data!",
            [&] {
                window->RecordingPath = Scratch("missing/run");
                window->TicksSinceSave = AutosaveTicks;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = RecordingWindow({0, 1, 2}, 1, c.name);
        ModalScript script;
        script.Expect(c.text, IDOK);
        c.cause();
        TickAfter(1);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].Pos("MessageWindow"), 1) << script.Shown()[0].c_str();

        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        const int rowsBefore = first->Count();
        int requests = 0;
        window->tmrDataUpdate->SetInterval(2);
        window->tmrDataUpdate->SetEnabled(true);
        // The device answers every cycle it is asked for.
        EXPECT_TRUE(PumpUntil([&] {
            if (link->PollRequest) {
                ++requests;
                link->PollRequest = false;
                AnswerCycle(link);
            }
            return requests >= 60 && first->Count() - rowsBefore >= 60;
        }));
        window->tmrDataUpdate->SetEnabled(false);
        EXPECT_EQ(first->GetXLabel(first->Count() - 1), "");
        EXPECT_EQ(script.Shown().size(), 1u);
        if (c.name == std::string("too many errors")) {
            int restored = 0;
            for (const std::string& line : LinesOf(window->memSerialData->Lines()))
                restored += line.find("Connection to the device restored") != std::string::npos;
            EXPECT_EQ(restored, 1);
        }
        mdiSubWindow[1] = nullptr;
        delete window;
        ChannelLinks[1] = nullptr;
        main->SetChannelUsed(1, false);
    }
}

// A command the user gives just as a tick is due (a click or a key that waits when the timer fires)
// opens a modal window. For as long as it is open the window's own timer goes on adding rows and
// asking the device for its cycles: a recording never waits for the user.
TEST_F(Tick, RowsGoOnBelowAModalWindowTheUserOpensAsATickIsDue)
{
    struct Case {
        const char* name;
        const char* shows; // what the modal window says
        std::function<void()> command;
    };
    const std::vector<Case> cases = {
        {"save", "Data file saved successfully", [&] { main->btnFileSaveClick(main->btnFileSave); }},
        {"question", "Keep these settings?",
            [] {
                MessageDlg("Keep these settings?", mtConfirmation, TMsgDlgButtons {mbYes, mbNo});
            }},
    };
    constexpr int RowsBelow = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = RecordingWindow({0, 1, 2}, 1, c.name);
        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        int rows = 0;
        int requests = 0;
        ModalScript script;
        script.Expect(c.shows, [&](const TModalRequest&) {
            // The user reads the window; the device answers every cycle it is asked for.
            const int before = first->Count();
            PumpUntil([&] {
                if (link->PollRequest) {
                    ++requests;
                    link->PollRequest = false;
                    AnswerCycle(link);
                }
                rows = first->Count() - before;
                return rows >= RowsBelow && requests >= RowsBelow;
            });
            return IDOK;
        });
        // The command waits in the queue when the timer fires.
        bool given = false;
        window->tmrDataUpdate->OnTimer = [&, tick = window->tmrDataUpdate->OnTimer](TObject* sender) {
            if (!std::exchange(given, true))
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&] { Application->Guard(c.command); },
                    Qt::QueuedConnection);
            tick(sender);
        };
        window->tmrDataUpdate->SetInterval(2);
        window->tmrDataUpdate->SetEnabled(true);
        EXPECT_TRUE(PumpUntil([&] { return script.Pending() == 0 && ModalDepth() == 0; }, 30000));
        window->tmrDataUpdate->SetEnabled(false);
        EXPECT_GE(rows, RowsBelow) << "rows written while the window was open";
        EXPECT_GE(requests, RowsBelow) << "cycles asked for while the window was open";
        EXPECT_EQ(first->GetXLabel(first->Count() - 1), "");
        EXPECT_EQ(script.Shown().size(), 1u);
        mdiSubWindow[1] = nullptr;
        delete window;
        ChannelLinks[1] = nullptr;
        main->SetChannelUsed(1, false);
    }
}

// The clock set back or forward while recording (the end of summer time, a time sync, the user)
// stops nothing: a row at every tick, saved, without a box. The elapsed time counts what has
// really passed, so its labels never go back; clock times follow the clock, back as well, and the
// chart draws them.
TEST_F(Tick, SettingTheClockStopsNoRowAndMovesNotTheElapsedTime)
{
    struct Case {
        const char* name;
        bool clockTimes;
        std::vector<double> steps; // seconds, one a minute from the start on
    };
    const Case cases[] = {
        {"elapsed-back-an-hour", false, {-3600}},
        {"elapsed-back-half-a-minute", false, {-30}},
        {"elapsed-forward-13h-then-back-an-hour", false, {13 * 3600, -3600}},
        {"clock-back-an-hour", true, {-3600}},
        {"clock-back-half-a-minute", true, {-30}},
        {"clock-forward-13h-then-back-an-hour", true, {13 * 3600, -3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = RecordingWindow({0, 1, 2}, 1, c.name, c.clockTimes);
        // Half an hour in sight, as the program starts.
        window->chkTimeWindow->SetChecked(true);
        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        TChartAxis* time = window->graDataGraph->BottomAxis();
        const double start = first->XValues()->Last();
        ModalScript noBoxes;
        int rows = 1;
        auto minute = [&] {
            for (int s = 0; s < 60; ++s) {
                TickAfter(1);
                ++rows;
                ASSERT_EQ(first->Count(), rows) << "a tick without a row";
                // What a repaint does with the automatic maximum.
                time->AdjustMaxMin();
                if (c.clockTimes) {
                    ASSERT_DOUBLE_EQ(first->XValues()->GetValue(rows - 1), ClockNow());
                }
            }
            window->graDataGraph->Draw();
        };
        for (double step : c.steps) {
            minute();
            ASSERT_FALSE(HasFatalFailure());
            StepClock(step);
        }
        minute();
        ASSERT_FALSE(HasFatalFailure());
        if (!c.clockTimes) {
            // Two minutes and more have passed since the first row, whatever the clock says.
            const double elapsed = (rows - 1) / 86400.0;
            EXPECT_NEAR(first->XValues()->Last() - start, elapsed, 1e-9);
            EXPECT_LE(time->Minimum(), start);
            EXPECT_GE(time->Maximum(), start + elapsed - 1e-9);
        }
        EXPECT_LE(time->Minimum(), time->Maximum());
        // The points of now are in sight.
        const double latest = first->XValues()->Last();
        EXPECT_GE(latest, time->Minimum());
        EXPECT_LE(latest, time->Maximum());
        EXPECT_EQ(window->SectionNumber, 1) << "the section counts the time that has passed";
        ASSERT_TRUE(window->SaveRecording(1));
        EXPECT_EQ(RowsIn(File(std::string(c.name) + "_11.csv")), rows);
        DropRecordingWindow(window);
    }
}

// On a clock-time chart the point of the very tick that follows a step of the clock back is in sight
// at once, not a tick later: with the time window, which then ends at it, and without, where it may
// be the earliest point of all.
TEST_F(Tick, ThePointAfterTheClockWentBackIsInSightOnItsOwnTick)
{
    struct Case {
        const char* name;
        bool timeWindow;
        int minutes; // recorded before the step
    };
    const Case cases[] = {
        {"window-recording-longer-than-the-window", true, 40},
        {"window-recording-shorter-than-the-window", true, 10},
        {"no-window", false, 10},
        {"no-window-recording-longer-than-the-step", false, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = RecordingWindow({0, 1, 2}, 1, c.name, true);
        window->chkTimeWindow->SetChecked(c.timeWindow);
        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        TChartAxis* time = window->graDataGraph->BottomAxis();
        for (int minute = 0; minute < c.minutes; ++minute) {
            TickAfter(60);
            // What a repaint does with the automatic maximum.
            time->AdjustMaxMin();
        }
        StepClock(-3600);
        const int before = first->Count();
        TickAfter(5);
        time->AdjustMaxMin();
        ASSERT_EQ(first->Count(), before + 1);
        const double point = first->XValues()->Last();
        ASSERT_DOUBLE_EQ(point, ClockNow());
        EXPECT_GE(point, time->Minimum());
        EXPECT_LE(point, time->Maximum());
        if (!c.timeWindow) {
            // Without the window every point stays in sight, those from before the step too.
            EXPECT_LE(time->Minimum(), first->XValues()->GetMinValue());
            EXPECT_GE(time->Maximum(), first->XValues()->GetMaxValue());
        }
        DropRecordingWindow(window);
    }
}

TEST_F(Tick, ChartOffersMouseZoomOnceSeriesZeroHoldsMoreThanFivePoints)
{
    window = RecordingWindow();
    for (int count = 1; count <= 7; ++count) {
        ASSERT_EQ(window->ValueSeries[vsTIntern]->Count(), count);
        TickAfter(1);
        EXPECT_EQ(window->graDataGraph->GetAllowZoom(), count > 5) << count;
    }
}

TEST_F(Tick, TimeAxisSlidesWithTheNewestDataOnceItSpansTheTimeWindow)
{
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "not zoomed");
        // Each recording under a name of its own: the second would be asked before replacing the
        // first one's file.
        window = RecordingWindow({0, 1, 2}, 1, zoomed ? "zoomed" : "run");
        window->chkTimeWindow->SetChecked(true);
        window->ZoomActive = zoomed;
        TChartAxis* time = window->graDataGraph->BottomAxis();
        const double start = window->ValueSeries[vsTIntern]->XValues()->First();
        for (int minute = 1; minute <= 40; ++minute) {
            TickAfter(60);
            // What a repaint does with the automatic maximum.
            time->AdjustMaxMin();
        }
        TickAfter(60);
        if (zoomed) {
            // A zoomed chart keeps the whole recording in reach, from its start on.
            EXPECT_DOUBLE_EQ(time->Minimum(), window->TimeAxisStart);
            EXPECT_LE(time->Minimum(), start);
        } else {
            EXPECT_NEAR(time->Maximum() - time->Minimum(), window->TimeWindow, 1e-9);
            // It ends at the newest point the tick saw, forty minutes in: ten minutes from the start,
            // less a rounding error.
            EXPECT_GT(time->Minimum(), start + 9 * 60 / 86400.0);
        }
        EXPECT_FALSE(time->Automatic());
        EXPECT_TRUE(time->AutomaticMaximum());
        mdiSubWindow[1] = nullptr;
        delete window;
        ChannelLinks[1] = nullptr;
        main->SetChannelUsed(1, false);
    }
}

// Time the machine spends suspended has passed all the same: the elapsed time and the section's age
// count it as the system's boot clock does, while the monotonic clock stands still in the sleep.
TEST_F(Tick, TimeTheMachineSleptCountsInTheElapsedTimeAndTheSectionsAge)
{
    using namespace std::chrono_literals;
    struct FakeSystem {
        std::chrono::nanoseconds monotonic = 100h;
        std::chrono::nanoseconds boot = 100h;
    };
    const auto system = std::make_shared<FakeSystem>();
    SetSystemClockReaderForTesting(
        [system](int clockId) { return clockId == CLOCK_BOOTTIME ? system->boot : system->monotonic; });
    // The system's clocks under the elapsed time, not the fixture's own.
    SetElapsedClockForTesting(nullptr);
    window = RecordingWindow();
    TFastLineSeries* first = window->ValueSeries[vsTIntern];
    const double start = first->XValues()->Last();
    const auto tickAfter = [&](std::chrono::seconds awake, std::chrono::seconds asleep) {
        system->monotonic += awake;
        system->boot += awake + asleep;
        StepClock(static_cast<double>((awake + asleep).count()));
        // Setting the fixture's clock puts its elapsed time back in.
        SetElapsedClockForTesting(nullptr);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    };

    tickAfter(1s, 1h);
    EXPECT_NEAR(first->XValues()->Last() - start, 3601 / 86400.0, 1e-9);
    EXPECT_EQ(window->SectionNumber, 1);
    // Twelve hours and two seconds old, eleven hours of them asleep: the next section begins.
    tickAfter(1s, 11h);
    EXPECT_EQ(window->SectionNumber, 2);
    EXPECT_EQ(RowsIn(File("run_11.csv")), 3);
}

TEST_F(Tick, SectionIsSavedEveryTwentyFourHundredTicks)
{
    window = RecordingWindow({0, 1, 2}, 5);
    const std::filesystem::path file = File("run_11.csv");
    // The recording's first tick counts as one.
    for (int tick = 2; tick < AutosaveTicks; ++tick)
        TickAfter(5);
    // Made with its header when the name was chosen, and not written since.
    EXPECT_EQ(RowsIn(file), 0);
    EXPECT_EQ(window->TicksSinceSave, AutosaveTicks - 1);
    TickAfter(5);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(window->TicksSinceSave, 0);
    EXPECT_EQ(window->SectionNumber, 1);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->Count(), AutosaveTicks);
    const std::vector<std::string> lines = FileLines(file);
    const auto data = std::find(lines.begin(), lines.end(), "[DATA];");
    const auto log = std::find(lines.begin(), lines.end(), "[PROTOCOL];");
    EXPECT_EQ(log - data - 2, AutosaveTicks);
}

TEST_F(Tick, NewSectionStartsAtTwelveHoursWithItsOwnFile)
{
    window = RecordingWindow();
    window->ShowConnection("KV SIM 200 / COM 1");
    const double today = EncodeDate(2024, 3, 5);
    TickAfter(SectionAgeMin - 1);
    EXPECT_EQ(window->SectionNumber, 1);
    EXPECT_EQ(RowsIn(File("run_11.csv")), 0);

    TickAfter(1);
    EXPECT_EQ(RowsIn(File("run_11.csv")), 3);
    EXPECT_EQ(window->SectionNumber, 2);
    EXPECT_EQ(window->TicksSinceSave, 0);
    for (int i = 0; i < DeviceSeriesCount; ++i)
        EXPECT_EQ(window->ValueSeries[i]->Count(), 0) << i;
    EXPECT_EQ(window->memSerialData->Lines()->Count(), 0);
    const AnsiString second = Scratch("run_12.csv");
    EXPECT_EQ(LinesOf(window->memInfo->Lines()),
        std::vector<std::string>({"File name:", second.str(), "Serial number: ", "4711"}));
    EXPECT_EQ(LinesOf(window->graDataGraph->Title()->Text()),
        std::vector<std::string>(
            {"KV SIM 200 / COM 1", "Current file name: run_12.csv", "Serial number: 4711"}));
    EXPECT_TRUE(window->tmrDataUpdate->Enabled());
    // The section's time runs from its own start: 22:00:00 is its zero.
    EXPECT_DOUBLE_EQ(window->TimeOrigin, ClockNow() - today);
    window->tmrDataUpdate->SetEnabled(false);
    TickAfter(30);
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsTIntern]->XValues()->Last(), today + EncodeTime(0, 0, 30, 0));

    // The next save goes to the new section's file.
    for (int tick = 1; tick < AutosaveTicks; ++tick)
        TickAfter(1);
    EXPECT_TRUE(std::filesystem::exists(File("run_12.csv")));
}

TEST_F(Tick, SectionOlderThanADayGoesOnInTheSameFile)
{
    window = RecordingWindow();
    window->SectionElapsedStart -= (SectionAgeMax + 3600) / 86400.0;
    TickAfter(1);
    EXPECT_EQ(window->SectionNumber, 1);
    EXPECT_EQ(RowsIn(File("run_11.csv")), 0);
    window->TicksSinceSave = AutosaveTicks - 1;
    TickAfter(1);
    EXPECT_EQ(RowsIn(File("run_11.csv")), 3);
    EXPECT_EQ(window->SectionNumber, 1);
}

TEST_F(Tick, FailedSaveKeepsTheSectionWarnsOnceAndIsRetried)
{
    window = RecordingWindow();
    // The folder went away after the recording made its file.
    window->RecordingPath = Scratch("missing/run");
    {
        ModalScript script;
        script.Expect("Error in saving the data!", IDOK);
        TickAfter(SectionAgeMin);
        EXPECT_EQ(window->SectionNumber, 1);
        EXPECT_EQ(window->ValueSeries[vsTIntern]->Count(), 2);
        EXPECT_EQ(window->memSerialData->Lines()->Count(), 1);
        // The next failures are not shown again.
        TickAfter(1);
        TickAfter(1);
        EXPECT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(window->SectionNumber, 1);
        EXPECT_EQ(window->ValueSeries[vsTIntern]->Count(), 4);
    }
    std::filesystem::create_directories(File("missing"));
    TickAfter(1);
    EXPECT_TRUE(std::filesystem::exists(File("missing/run_11.csv")));
    EXPECT_EQ(window->SectionNumber, 2);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->Count(), 0);
    EXPECT_FALSE(window->SaveFailed);
}

} // namespace
