// The program's profile on the programmer chart, the planned ramps on the data chart and the
// program setpoint read back from them.

#include "tests/channel/ProgrammerFixture.h"

namespace {

// Colours as GetValueColor reports them for the profile's points.
constexpr TColor Yellow = RGB(255, 255, 0);
constexpr TColor Blue = RGB(0, 0, 255);

class ProgramProfile : public ProgrammerFixture {
protected:
    void SetUp() override
    {
        ProgrammerFixture::SetUp();
        window = ProgrammerWindow();
        // planned is the series that AddRampPoints and AddRampPointsAt append to, and that
        // CurrentSetpoint reads; profile is the first series of the programmer chart.
        planned = window->ValueSeries[24];
        profile = window->graProgrammerGraph->GetSeries(0);
    }

    // Collects the series' points as (x, y) pairs so a whole series can be compared at once.
    std::vector<std::pair<double, double>> Points(TChartSeries* series) const
    {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < series->Count(); ++i)
            points.emplace_back(series->XValues()->GetValue(i), series->YValues()->GetValue(i));
        return points;
    }

    TmdiSubWindow* window = nullptr;
    TChartSeries* planned = nullptr;
    TChartSeries* profile = nullptr;
};

TEST_F(ProgramProfile, TheProfileShowsTheStartAndEverySegmentEndWithALegendAndRoomOnTheAxis)
{
    AddProgram(window, {{"Heat", 50.0}, {"Hold", 80.0}, {"Cool", 30.0}});
    TChartAxis* axis = window->graProgrammerGraph->LeftAxis();
    // Starts once from an axis of 0 to 100 and once from 100 to 200, above the new range; both
    // must end at the same bounds.
    for (double previousMinimum : {0.0, 100.0}) {
        SCOPED_TRACE(previousMinimum);
        // An axis that lies wholly above the new range still ends at the new one.
        axis->SetMaximum(previousMinimum + 100.0);
        axis->SetMinimum(previousMinimum);
        store->DrawProgram(0, 20.0);
        // X counts from 1: the start temperature first, then each segment's end temperature.
        EXPECT_EQ(Points(profile),
            (std::vector<std::pair<double, double>> {{1, 20.0}, {2, 50.0}, {3, 80.0}, {4, 30.0}}));
        // The legend names the segments below two empty lines.
        EXPECT_EQ(LinesOf(window->Memo3->Lines()),
            (std::vector<std::string> {"", "", "1 - Heat", "2 - Hold", "3 - Cool"}));
        // Values run from 20 to 80; each bound is moved out by 2, giving 18 and 82, and automatic
        // scaling is turned off.
        EXPECT_EQ(axis->Minimum(), 18.0);
        EXPECT_EQ(axis->Maximum(), 82.0);
        EXPECT_FALSE(axis->Automatic());
        for (int i = 0; i < profile->Count(); ++i)
            EXPECT_EQ(profile->GetValueColor(i), Blue) << i;
        // DrawProgram leaves DrawPosition at 1.
        EXPECT_EQ(store->DrawPosition, 1);
    }
}

TEST_F(ProgramProfile, ARunningProgramShowsItsStartAndFirstSegmentInYellow)
{
    AddProgram(window, {{"Heat", 50.0}, {"Cool", 10.0}});
    // While a program runs, the start point and the first segment's end are drawn in yellow and
    // the rest in blue.
    window->ProgramRunning = true;
    store->DrawProgram(0, 20.0);
    ASSERT_EQ(profile->Count(), 3);
    EXPECT_EQ(profile->GetValueColor(0), Yellow);
    EXPECT_EQ(profile->GetValueColor(1), Yellow);
    EXPECT_EQ(profile->GetValueColor(2), Blue);
    // The lowest value is 10, so the minimum is 10 - 2 = 8.
    EXPECT_EQ(window->graProgrammerGraph->LeftAxis()->Minimum(), 8.0);
}

TEST_F(ProgramProfile, RampsStepEvenlyToTheEndTemperatureAndNeverPastIt)
{
    struct Case {
        int n;
        double start, end;
        std::vector<double> values;
    };
    const Case cases[] = {
        {4, 20.0, 30.0, {22.5, 25.0, 27.5, 30.0}},
        {4, 30.0, 20.0, {27.5, 25.0, 22.5, 20.0}},
        {3, 25.0, 25.0, {25.0, 25.0, 25.0}},
        {1, 20.0, 21.0, {21.0}},
        {0, 20.0, 30.0, {}},
    };
    // Point i is start + (i + 1) * (end - start) / n, so with n = 4 from 20 to 30 the step is 2.5
    // and the last point lands exactly on 30. Points are spaced 5 seconds apart as fractions of a
    // day, and n = 0 adds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        planned->Clear();
        store->RampPoints = 0;
        const TDateTime x0 = EncodeDateTime(2024, 3, 5, 10, 0, 0, 0);
        store->AddRampPointsAt(c.n, 5, c.start, c.end, x0);
        EXPECT_EQ(store->RampPoints, c.n);
        ASSERT_EQ(planned->Count(), static_cast<int>(c.values.size()));
        for (int i = 0; i < planned->Count(); ++i) {
            EXPECT_DOUBLE_EQ(planned->YValues()->GetValue(i), c.values[i]) << i;
            EXPECT_DOUBLE_EQ(planned->XValues()->GetValue(i), x0 + i * 5 / 86400.0) << i;
        }
    }
    // Points asked for past the last one stay at the end temperature.
    store->RampPoints = 4;
    EXPECT_EQ(store->RampValue(6, 30.0, 20.0), 30.0);
    EXPECT_EQ(store->RampValue(6, 20.0, 30.0), 20.0);
    store->RampPoints = 0;
    EXPECT_EQ(store->RampValue(1, 30.0, 20.0), 30.0);
}

TEST_F(ProgramProfile, ARampContinuesOneStepAfterThePlanOrStartsToday)
{
    // With no earlier plan, the first point sits at midnight of the current day.
    store->AddRampPoints(2, 10, 20.0, 30.0);
    ASSERT_EQ(planned->Count(), 2);
    EXPECT_EQ(planned->XValues()->GetValue(0), DateOf(ClockNow()));
    const double last = planned->XValues()->Last();
    // The next ramp starts one step, 10 seconds, after the last planned point.
    store->AddRampPoints(2, 10, 30.0, 40.0);
    ASSERT_EQ(planned->Count(), 4);
    EXPECT_DOUBLE_EQ(planned->XValues()->GetValue(2), last + 10 / 86400.0);
    EXPECT_EQ(planned->YValues()->GetValue(3), 40.0);
}

TEST_F(ProgramProfile, TheSetpointIsReadBackFromThePlanOrFromTheCurrentSegment)
{
    TTreeNode* program = AddProgram(window, {{"Heat", 50.0}, {"Cool", 30.0}});
    store->CurrentSegment = program->Item(1);
    store->AddRampPointsAt(4, 5, 20.0, 30.0, EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
    struct Case {
        bool rampActive;
        int back;
        double expected;
    };
    // With the ramp active, back counts from the last of the four points 22.5, 25, 27.5 and 30:
    // back 2 gives 25. Reaching before the first point, a negative back or an inactive ramp gives
    // the current segment's end temperature, 30.
    const Case cases[] = {
        {true, 0, 30.0},
        {true, 2, 25.0},
        {true, 3, 22.5},
        {true, 4, 30.0}, // past the first planned point: the segment's end
        {true, -1, 30.0},
        {false, 2, 30.0},
    };
    for (const Case& c : cases) {
        store->RampActive = c.rampActive;
        EXPECT_EQ(store->CurrentSetpoint(c.back), c.expected) << c.back;
    }
    store->RampActive = true;
    planned->Clear();
    EXPECT_EQ(store->CurrentSetpoint(0), 30.0);
    store->CurrentSegment = nullptr;
    // With no current segment and no planned points, the setpoint is 0.
    EXPECT_EQ(store->CurrentSetpoint(0), 0.0);
}

TEST_F(ProgramProfile, ShowingThePageDrawsTheSelectedProgram)
{
    AddProgram(window, {{"A", 40.0}});
    TTreeNode* second = AddProgram(window, {{"B", 60.0}, {"C", 70.0}});
    window->tabProgrammerGraph->SetTabVisible(true);
    // The parent of the selected segment is drawn, starting from the start temperature rounded to
    // two decimals: "21,456" gives 21.46.
    window->treeTProgram->SetSelected(second->Item(0));
    window->edStartTemperature->SetText("21,456");
    window->tabProgrammerGraphShow(window->tabProgrammerGraph);
    EXPECT_EQ(Points(profile), (std::vector<std::pair<double, double>> {{1, 21.46}, {2, 60.0}, {3, 70.0}}));

    window->edStartTemperature->SetText("warm");
    {
        ModalScript script;
        script.Expect("Input mask error!", IDOK);
        // Text that is not a number shows the input error, and the drawing starts at 20.
        window->tabProgrammerGraphShow(window->tabProgrammerGraph);
    }
    EXPECT_EQ(profile->YValues()->GetValue(0), 20.0);
}

} // namespace
