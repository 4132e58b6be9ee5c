// The step between value labels: 1-2-5 steps, logarithmic powers, date-time steps.

#include "AxisFixture.h"

#include "platform/rtl/DateUtils.h"

TEST_F(AxisTest, NextLabelStepClimbsTheOneTwoFiveLadder)
{
    struct Case {
        double In, Out;
    } cases[] = {
        {0.3, 0.5},
        {7, 10},
        {20, 50},
        {1, 2},
        {2, 5},
        {5, 10},
        {10, 20},
        {100.0 / 11, 10},
        {0.2, 0.5},
        {0.1, 0.2},
        {1e-7, 2e-7},
        {4e15, 5e15},
        {1.9999999, 2},
    };
    for (const Case& c : cases) {
        const double next = TChartAxis::NextLabelStep(c.In);
        EXPECT_NEAR(next, c.Out, c.Out * 1e-12) << c.In;
        EXPECT_GT(next, c.In) << c.In;
    }
    // Denormal and non-finite steps neither hang nor shrink.
    EXPECT_GT(TChartAxis::NextLabelStep(1e-320), 1e-320);
    EXPECT_TRUE(std::isinf(TChartAxis::NextLabelStep(INFINITY)));
}

TEST_F(AxisTest, LabelStepIsTheSmallestRegularStepThatFits)
{
    struct Case {
        const char* Name;
        double Min, Max;
        int Room;
        double Increment;
        int Separation;
        bool Logarithmic;
        double LogBase;
        double Step;
    } cases[] = {
        {"0..100 room for 10", 0, 100, 10, 0, 10, false, 10, 10},
        {"0..100 room for 3", 0, 100, 3, 0, 10, false, 10, 50},
        {"0..1 room for 4", 0, 1, 4, 0, 10, false, 10, 0.5},
        {"fixed increment grows when labels overlap", 0, 100, 10, 5, 10, false, 10, 10},
        {"fixed increment stays without separation", 0, 100, 10, 5, 0, false, 10, 5},
        {"no separation keeps the start step", 0, 100, 10, 0, 0, false, 10, 100.0 / 11},
        {"zero range", 5, 5, 10, 0, 10, false, 10, 1},
        {"no room", 0, 100, 0, 0, 10, false, 10, MinAxisIncrement},
        {"log 1..1e6 room for 3", 1, 1e6, 3, 0, 10, true, 10, 1e6},
        {"log 1..1e6 room for 10", 1, 1e6, 10, 0, 10, true, 10, 1e5},
        // A base below 1 grows by its inverse instead of shrinking for ever.
        {"log base 0.5", 1, 1000, 3, 0, 10, true, 0.5, 512},
        {"log base 1e6", 2, 9, 5, 0, 10, true, 1e6, 1e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartAxis axis(static_cast<TCollection*>(nullptr));
        axis.SetHorizontal(true);
        axis.SetLabelsSeparation(c.Separation);
        axis.SetDesiredIncrement(c.Increment);
        axis.SetLogarithmicBase(c.LogBase);
        if (c.Logarithmic)
            axis.SetLogarithmic(true);
        Span(axis, c.Min, c.Max, 0, 500);
        axis.ScaleMinimum = c.Min;
        axis.ScaleMaximum = c.Max;
        axis.InternalCalcRange();
        // The range itself is the step once: the sum of the day and the range rounds it a little.
        EXPECT_NEAR(axis.CalcLabelsIncrement(c.Room), c.Step, c.Step * 1e-7);
    }
}

TEST_F(AxisTest, PointIndexesAreNeverSplitByTheStep)
{
    AddSeries({0, 1, 2, 3, 4}, {5, 3, 8, 1, 2});
    TChartAxis* bottom = chart->BottomAxis();
    Span(*bottom, 0, 4, 0, 400);
    EXPECT_EQ(bottom->CalcLabelsIncrement(20), 1);
    // The vertical axis shows mandatory values: its step may be a fraction.
    TChartAxis* left = chart->LeftAxis();
    Span(*left, 0, 4, 0, 400);
    EXPECT_NEAR(left->CalcLabelsIncrement(20), 0.2, 1e-12);
    // More points than labels fit: the rule does not apply.
    EXPECT_NEAR(bottom->CalcLabelsIncrement(4), 1, 1e-12);
    EXPECT_NEAR(bottom->CalcLabelsIncrement(3), 2, 1e-12);
}

TEST_F(AxisTest, DateTimeStepWalksTheStepTable)
{
    struct Case {
        const char* Name;
        double Range;
        int Room;
        double Increment;
        double Step;
    } cases[] = {
        {"two days", 2, 10, 0, 0.25},
        {"one hour", 1.0 / 24, 6, 0, 10.0 / 1440},
        {"one minute", 1.0 / 1440, 4, 0, 15.0 / 86400},
        {"half a second: 1-2-5 days below one second", 0.5 / 86400, 5, 0, 2e-6},
        {"three years", 3 * 365.0, 4, 0, 365},
        {"forty years doubles the year", 40 * 365.0, 5, 0, 8 * 365},
        {"increment is the start", 2, 100, 1, 1},
        {"no room", 2, 0, 0, DateTimeStep[dtOneMicroSecond]},
        // Round steps between those of the table: labels every two minutes where every minute
        // is too many and every five leaves one or none.
        {"two and a half minutes in room for one", 150.0 / 86400, 1, 1.0 / 86400, 120.0 / 86400},
        {"almost three minutes in room for two", 170.0 / 86400, 2, 1.0 / 86400, 120.0 / 86400},
        {"eight minutes in room for five", 480.0 / 86400, 5, 1.0 / 86400, 120.0 / 86400},
        {"nine and a third minutes in room for four", 560.0 / 86400, 4, 1.0 / 86400, 180.0 / 86400},
        {"fifty seconds in room for two", 50.0 / 86400, 2, 1.0 / 86400, 20.0 / 86400},
        {"seven and a half hours in room for three", 7.5 / 24, 3, 1.0 / 86400, 3.0 / 24},
        {"sixteen hours in room for four", 16.0 / 24, 4, 1.0 / 86400, 4.0 / 24},
        // Only where every step within the range gives more labels than fit, and the next one
        // none, the range is the step: one label.
        {"fifty seconds in room for one", 50.0 / 86400, 1, 1.0 / 86400, 50.0 / 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartAxis axis(static_cast<TCollection*>(nullptr));
        axis.IsDateTimeAxis = true;
        axis.SetDesiredIncrement(c.Increment);
        Span(axis, 45000, 45000 + c.Range, 0, 500);
        // The range itself is the step once: the sum of the day and the range rounds it a little.
        EXPECT_NEAR(axis.CalcLabelsIncrement(c.Room), c.Step, c.Step * 1e-7);
    }
}

TEST_F(AxisTest, TimeLabelsKeepTheirSizeAndSeparationApart)
{
    // Labels 43 pixels wide with half their width between them, on axes of 150 to 1000 pixels
    // over 10 s to two days: the step is the smallest round step at which neighbours stand the
    // label and its separation apart. Counted in whole labels, 22 s on 228 pixels took steps of
    // 5 s, labels 52 pixels apart where 65 were asked.
    const int label = 43;
    const int pitch = label + 22;
    std::string faults;
    for (const int room : {150, 228, 294, 400, 657, 1000}) {
        for (double seconds = 10; seconds < 2 * 86400; seconds *= 1.07) {
            TChartAxis axis(static_cast<TCollection*>(nullptr));
            axis.IsDateTimeAxis = true;
            axis.SetLabelsSeparation(50);
            axis.SetDesiredIncrement(1.0 / 86400);
            const double range = seconds / 86400;
            Span(axis, 45000, 45000 + range, 0, room);
            const double step = axis.CalcXYIncrement(label);
            // The round step below it would bring the labels closer.
            double below = 1.0 / 86400;
            for (double next = TChartAxis::NextTimeLabelStep(below); next < step * (1 - 1e-9);
                 next = TChartAxis::NextTimeLabelStep(next))
                below = next;
            const bool apart = room * step >= pitch * range * (1 - 1e-9);
            const bool smallest = !(below < step * (1 - 1e-9)) || room * below < pitch * range;
            if (!apart || !smallest)
                faults += std::to_string(room) + " px, " + std::to_string(std::lround(seconds)) + " s: step "
                    + std::to_string(std::lround(step * 86400)) + " s"
                    + (apart ? " not the smallest\n" : " too close\n");
        }
    }
    EXPECT_EQ(faults, "");
}

TEST_F(AxisTest, StepFromTheLabelSizeAndAlternateRows)
{
    TChartAxis* bottom = chart->BottomAxis();
    DrawOn(600, 100);
    Span(*bottom, 0, 100, 0, 500);
    bottom->SetLabelsSeparation(0);
    const int w = bottom->LabelWidth(100);
    ASSERT_GT(w, 0);
    // As many labels as fit in 500 pixels.
    const double step = bottom->CalcIncrement();
    EXPECT_EQ(step, bottom->CalcLabelsIncrement(RirRoundPixel(500.0 / w)));
    bottom->SetLabelsAlternate(true);
    EXPECT_EQ(bottom->CalcIncrement(), step * 0.5);
    bottom->SetLogarithmic(true);
    Span(*bottom, 1, 1000, 0, 500);
    const double logStep = bottom->CalcXYIncrement(bottom->LabelWidth(1000));
    EXPECT_EQ(bottom->CalcIncrement(), logStep / 10);

    // A label size below one pixel counts as room for one label.
    EXPECT_EQ(bottom->CalcXYIncrement(0), bottom->CalcLabelsIncrement(1));
}

// Across a vertical axis an upright label takes a font height per line; a line break at its end
// starts no line.
TEST_F(AxisTest, StepAcrossFromTheLinesOfTheEndLabels)
{
    TChartAxis* left = chart->LeftAxis();
    TextRecordingCanvas& canvas = DrawOn(600, 400);
    Span(*left, 0, 100, 0, 300);
    left->SetLabelsSeparation(0);
    left->SetLabelsMultiLine(true);
    canvas.AssignFont(left->LabelsFont());
    const int h = canvas.GetFontHeight();
    ASSERT_GT(h, 0);
    const struct {
        const char* Text;
        int Lines;
    } cases[] = {{"12", 1}, {"12 C", 2}, {"12 deg C", 3}, {"12 ", 1}, {"12  C", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        chart->OnGetAxisLabel = [&c](TChartAxis*, TChartSeries*, int, AnsiString& text) { text = c.Text; };
        EXPECT_EQ(left->CalcIncrement(), left->CalcXYIncrement(h * c.Lines));
    }
    // No label: no height.
    chart->OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, AnsiString& text) { text = ""; };
    EXPECT_EQ(left->CalcIncrement(), left->CalcXYIncrement(0));
}

TEST_F(AxisTest, DateStepsAreCalendarExactFromHalfAMonthOn)
{
    TChartAxis axis(static_cast<TCollection*>(nullptr));
    axis.IsDateTimeAxis = true;
    struct Case {
        const char* Name;
        bool Up;
        TDateTimeStep Kind;
        TDateTime From;
        TDateTime To;
    } cases[] = {
        {"month up", true, dtOneMonth, EncodeDate(2024, 1, 20), EncodeDate(2024, 2, 1)},
        {"month down over the year", false, dtOneMonth, EncodeDate(2024, 1, 20), EncodeDate(2023, 12, 1)},
        {"half month down", false, dtHalfMonth, EncodeDate(2024, 3, 20), EncodeDate(2024, 3, 15)},
        {"year", true, dtOneYear, EncodeDate(2024, 3, 5), EncodeDate(2025, 3, 5)},
        {"one day adds", true, dtOneDay, EncodeDate(2024, 1, 20) + 0.5, EncodeDate(2024, 1, 21) + 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        double v = c.From;
        axis.IncDecDateTime(c.Up, v, DateTimeStep[c.Kind], c.Kind);
        EXPECT_DOUBLE_EQ(v, c.To);
    }
    // Not on a date-time axis, or with ExactDateTime off, the step is added plainly.
    double v = EncodeDate(2024, 1, 20);
    axis.SetExactDateTime(false);
    axis.IncDecDateTime(true, v, 30, dtOneMonth);
    EXPECT_DOUBLE_EQ(v, EncodeDate(2024, 2, 19));
}
