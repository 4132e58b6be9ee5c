// Axis scaling: value/pixel conversions, limits and their checks, margins, placement, scrolling.

#include "AxisFixture.h"

#include "chart/engine/RirConst.h"

#include <cmath>
#include <functional>

namespace {

// One row of the forward mapping table: the axis shape (direction, inversion, log scale, value
// limits, pixel span) and the pixel that Value must land on.
struct MapCase {
    const char* Name;
    bool Horizontal;
    bool Inverted;
    bool Logarithmic;
    double Min, Max;
    int Start, End;
    double Value;
    int Pixel;
};

// Puts the axis into the direction, scale and pixel span that a case of the mapping tables gives.
template <class Case> void ShapeAxis(TChartAxis& axis, const Case& c)
{
    axis.SetHorizontal(c.Horizontal);
    axis.SetInverted(c.Inverted);
    if (c.Logarithmic)
        axis.SetLogarithmic(true);
    axis.ScaleMinimum = c.Min;
    axis.ScaleMaximum = c.Max;
    axis.StartPixel = c.Start;
    axis.EndPixel = c.End;
    // Called last, after the limits and both pixel ends are written directly, so whatever it
    // derives from them sees the final values of this case.
    axis.RecalcSizeCenter();
}

} // namespace

TEST_F(AxisTest, ValuesMapToPixelsForEveryKindOfAxis)
{
    // Traces: 0..100 over pixels 50..450 gives 4 px per unit, so 25 becomes 50+100=150, or
    // 450-100=350 when inverted. A vertical axis puts its maximum at the start pixel: 10 gives 20
    // and 0 gives 220. Over 0..5 pixels, 10 and 30 give 0.5 and 1.5, which round to even: 0 and 2.
    // Log 1..100 over 200 px puts 10 halfway, at 100. Zero or negative log values go to the
    // minimum's end. Equal limits put every value at the centre, (50+450)/2=250.
    const MapCase cases[] = {
        {"horizontal", true, false, false, 0, 100, 50, 450, 25, 150},
        {"horizontal inverted", true, true, false, 0, 100, 50, 450, 25, 350},
        {"horizontal below range", true, false, false, 0, 100, 50, 450, -25, -50},
        {"vertical top", false, false, false, 0, 10, 20, 220, 10, 20},
        {"vertical bottom", false, false, false, 0, 10, 20, 220, 0, 220},
        {"vertical inverted", false, true, false, 0, 10, 20, 220, 10, 220},
        {"half pixel rounds to even", true, false, false, 0, 100, 0, 5, 10, 0},
        {"half pixel rounds to even above", true, false, false, 0, 100, 0, 5, 30, 2},
        {"log", true, false, true, 1, 100, 0, 200, 10, 100},
        {"log zero", true, false, true, 1, 100, 0, 200, 0, 0},
        {"log negative", true, false, true, 1, 100, 0, 200, -5, 0},
        {"log inverted", true, true, true, 1, 100, 0, 200, 100, 0},
        {"log inverted zero", true, true, true, 1, 100, 0, 200, 0, 200},
        {"log vertical", false, false, true, 1, 100, 0, 200, 10, 100},
        {"log vertical zero", false, false, true, 1, 100, 0, 200, 0, 200},
        {"zero range", true, false, false, 5, 5, 50, 450, 123, 250},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh axis with no collection for each row, so no setting carries over from the row
        // before.
        TChartAxis axis(static_cast<TCollection*>(nullptr));
        ShapeAxis(axis, c);
        EXPECT_EQ(axis.CalcPosValue(c.Value), c.Pixel);
    }
}

TEST_F(AxisTest, FarValuesAreClampedToThePixelLimitUnlessFastCalc)
{
    struct Case {
        int Limit;
        double Value;
        int Horizontal;
        int Vertical;
    } cases[] = {
        {67108863, 1e12, 67108863, -67108863},
        {67108863, -1e12, -67108863, 67108863},
        {32767, 1e12, 32767, -32767},
        {32767, -1e12, -32767, 32767},
        {32767, 300, 300, 700},
    };
    // The pixel limit is a global, so it is saved here and put back after the loop. The loop uses
    // EXPECT_EQ, which does not stop the test, so the restore is reached even when a row fails.
    const int saved = RirAxisPixelLimit;
    for (const Case& c : cases) {
        RirAxisPixelLimit = c.Limit;
        TChartAxis axis(static_cast<TCollection*>(nullptr));
        axis.SetHorizontal(true);
        // Over 0..1000 on both scales, a value in range maps 1:1 horizontally and mirrored
        // vertically: 300 gives 300 and 1000-300=700. So 1e12 ends far past +limit horizontally
        // and far below -limit vertically, and both clamp to the limit with that sign.
        Span(axis, 0, 1000, 0, 1000);
        EXPECT_EQ(axis.CalcXPosValue(c.Value), c.Horizontal) << c.Limit << " " << c.Value;
        EXPECT_EQ(axis.CalcYPosValue(c.Value), c.Vertical) << c.Limit << " " << c.Value;
    }
    RirAxisPixelLimit = saved;

    // The fast conversion of FastCalc charts does not clamp, and saturates instead of wrapping.
    TChartAxis* bottom = chart->BottomAxis();
    chart->Axes()->SetFastCalc(true);
    Span(*bottom, 0, 1000, 0, 1000);
    // With FastCalc, 1e8 comes back as 100000000 though it lies far beyond the default limit.
    // Values past the int range, such as ±1e30, stop at INT32_MAX and INT32_MIN.
    EXPECT_EQ(bottom->CalcPosValue(1e8), 100000000);
    EXPECT_EQ(bottom->CalcPosValue(1e30), INT32_MAX);
    EXPECT_EQ(bottom->CalcPosValue(-1e30), INT32_MIN);
    chart->Axes()->SetFastCalc(false);
    // The same value with FastCalc off is clamped to the restored global limit.
    EXPECT_EQ(bottom->CalcPosValue(1e8), RirAxisPixelLimit);
}

TEST_F(AxisTest, PixelsMapBackToValues)
{
    // Row of the reverse table: the pixel to convert and the value it must give back.
    struct Case {
        const char* Name;
        bool Horizontal, Inverted, Logarithmic;
        double Min, Max;
        int Start, End;
        int Pixel;
        double Value;
    } cases[] = {
        {"horizontal", true, false, false, 0, 100, 50, 450, 150, 25},
        {"horizontal inverted", true, true, false, 0, 100, 50, 450, 350, 25},
        {"vertical", false, false, false, 0, 10, 20, 220, 20, 10},
        {"vertical inverted", false, true, false, 0, 10, 20, 220, 20, 0},
        {"size zero", true, false, false, 0, 100, 50, 50, 50, 0},
        {"log middle", true, false, true, 1, 100, 0, 200, 100, 10},
        {"log start", true, false, true, 1, 100, 0, 200, 0, 1},
        {"log end", true, false, true, 1, 100, 0, 200, 200, 100},
        {"log vertical start is the maximum", false, false, true, 1, 100, 0, 200, 0, 100},
        {"log vertical inverted start is the minimum", false, true, true, 1, 100, 0, 200, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartAxis axis(static_cast<TCollection*>(nullptr));
        ShapeAxis(axis, c);
        // A tolerance, not exact equality, because the log rows go through powers and logarithms
        // in floating point.
        EXPECT_NEAR(axis.CalcPosPoint(c.Pixel), c.Value, 1e-9);
    }
}

TEST_F(AxisTest, SpansBecomePixelLengths)
{
    TChartAxis axis(static_cast<TCollection*>(nullptr));
    axis.SetHorizontal(true);
    Span(axis, 0, 100, 50, 450);
    // 25 units at 400 px per 100 units give 100 px. Zero and negative sizes both give 0.
    EXPECT_EQ(axis.CalcSizeValue(25), 100);
    EXPECT_EQ(axis.CalcSizeValue(0), 0);
    EXPECT_EQ(axis.CalcSizeValue(-3), 0);
    axis.SetLogarithmic(true);
    Span(axis, 1, 100, 0, 200);
    // On log 1..100 over 200 px, 10 is one decade of two, so 100 px.
    EXPECT_EQ(axis.CalcSizeValue(10), 100);
    axis.ScaleMaximum = 1;
    // The range is recomputed after ScaleMaximum is written directly. With both limits at 1 the
    // log range is zero, and the size comes out as 0.
    axis.InternalCalcRange();
    EXPECT_EQ(axis.CalcSizeValue(10), 0);
}

TEST_F(AxisTest, SetMinMaxOrdersTheLimitsAndSwitchesAutomaticOff)
{
    TChartAxis* axis = chart->LeftAxis();
    // Limits given in the wrong order are swapped, not refused, and setting them turns off all
    // three automatic flags.
    axis->SetMinMax(5, 3);
    EXPECT_EQ(axis->Minimum(), 3);
    EXPECT_EQ(axis->Maximum(), 5);
    EXPECT_FALSE(axis->Automatic());
    EXPECT_FALSE(axis->AutomaticMinimum());
    EXPECT_FALSE(axis->AutomaticMaximum());

    axis->SetMinMax(2, 2);
    EXPECT_EQ(axis->Minimum(), 2);
    // Equal limits are widened by MinAxisRange, so the maximum never equals the minimum.
    EXPECT_EQ(axis->Maximum(), 2 + MinAxisRange);

    // A custom axis that follows the left axis takes its limits.
    auto* custom = new TChartAxis(chart.get());
    custom->FollowAxis = axis;
    axis->SetMinMax(-4, 8);
    EXPECT_EQ(custom->Minimum(), -4);
    EXPECT_EQ(custom->Maximum(), 8);
    // Two custom axes that follow each other do not pass the limits round for ever.
    auto* other = new TChartAxis(chart.get());
    other->FollowAxis = custom;
    custom->FollowAxis = other;
    // The two axes follow each other in a cycle. Finishing this call with both holding 1..2 shows
    // the limits are passed on once, not round forever.
    custom->SetMinMax(1, 2);
    EXPECT_EQ(other->Minimum(), 1);
    EXPECT_EQ(other->Maximum(), 2);
    // A freed axis leaves no axis following it.
    delete custom;
    // Deleting the followed axis clears FollowAxis on the axis that pointed to it.
    EXPECT_EQ(other->FollowAxis, nullptr);
}

TEST_F(AxisTest, RefusedSettingsRaiseTheirTextAndKeepTheOldValue)
{
    TChartAxis* axis = chart->BottomAxis();
    // Limits 0..3, so 5 is above the maximum and -1 is below the minimum. Increment 0, base 10 and
    // separation 10 are the values the rows expect to survive.
    axis->SetMinMax(0, 3);
    struct Case {
        const char* Text;
        std::function<void()> Set;
        std::function<bool()> Unchanged;
    } cases[] = {
        {"Axis Minimum Value must be <= Maximum", [&] { axis->SetMinimum(5); },
            [&] { return axis->Minimum() == 0; }},
        {"Axis Maximum Value must be >= Minimum", [&] { axis->SetMaximum(-1); },
            [&] { return axis->Maximum() == 3; }},
        {"Axis increment must be >= 0", [&] { axis->SetDesiredIncrement(-1); },
            [&] { return axis->Increment() == 0; }},
        {"Axis Logarithmic Base should be <> 1 and > 0", [&] { axis->SetLogarithmicBase(1); },
            [&] { return axis->LogarithmicBase() == 10; }},
        {"Axis Logarithmic Base should be <> 1 and > 0", [&] { axis->SetLogarithmicBase(0); },
            [&] { return axis->LogarithmicBase() == 10; }},
        {"Axis Logarithmic Base should be <> 1 and > 0", [&] { axis->SetLogarithmicBase(-2); },
            [&] { return axis->LogarithmicBase() == 10; }},
        {"Axis Logarithmic Base should be <> 1 and > 0", [&] { axis->SetLogarithmicBase(std::nan("")); },
            [&] { return axis->LogarithmicBase() == 10; }},
        {"Labels Separation % must be greater than 0", [&] { axis->SetLabelsSeparation(-1); },
            [&] { return axis->LabelsSeparation() == 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            c.Set();
            // ADD_FAILURE does not stop the test, so the unchanged check below still runs when no
            // exception was thrown.
            ADD_FAILURE() << "no exception";
        } catch (const AxisException& e) {
            EXPECT_STREQ(e.Message.c_str(), c.Text);
        }
        EXPECT_TRUE(c.Unchanged());
    }

    // Accepted edge values.
    axis->SetLogarithmicBase(0.5);
    EXPECT_EQ(axis->LogarithmicBase(), 0.5);
    axis->SetLabelsSeparation(0);
    EXPECT_EQ(axis->LabelsSeparation(), 0);
    axis->SetMinimum(3);
    EXPECT_EQ(axis->Minimum(), 3);
}

TEST_F(AxisTest, LimitsLoadInEitherOrderWhileTheChartIsRead)
{
    TChartAxis* axis = chart->BottomAxis();
    axis->SetMinMax(0, 3);
    // While csReading is set, minimum 5 is taken though it lies above the old maximum 3. Read
    // limits can arrive in either order, and the pair is only consistent once both are in.
    chart->SetComponentStateBits({csReading}, {});
    axis->SetMinimum(5);
    axis->SetMaximum(8);
    chart->SetComponentStateBits({}, {csReading});
    EXPECT_EQ(axis->Minimum(), 5);
    EXPECT_EQ(axis->Maximum(), 8);
}

TEST_F(AxisTest, LogarithmicScaleIsRefusedForDatesAndNegativeLimits)
{
    // The y values include -5, so the left axis's limits go below zero.
    TChartSeries* s = AddSeries({1, 2, 3}, {-5, 4, 9});
    TChartAxis* left = chart->LeftAxis();
    try {
        left->SetLogarithmic(true);
        ADD_FAILURE() << "negative limits accepted";
    } catch (const AxisException& e) {
        EXPECT_STREQ(e.Message.c_str(), "Logarithmic Axis Min and Max values should be >= 0");
    }
    // After the refusal the axis is still linear.
    EXPECT_FALSE(left->Logarithmic());

    // Date-time x values make the bottom axis a date-time axis, and that alone is enough for the
    // refusal.
    s->XValues()->SetDateTime(true);
    try {
        chart->BottomAxis()->SetLogarithmic(true);
        ADD_FAILURE() << "date-time axis accepted";
    } catch (const AxisException& e) {
        EXPECT_STREQ(e.Message.c_str(), "DateTime Axis cannot be Logarithmic");
    }
    EXPECT_FALSE(chart->BottomAxis()->Logarithmic());
    // Switching off always works.
    chart->BottomAxis()->SetLogarithmic(false);
}

TEST_F(AxisTest, AutomaticFlagsFollowEachOther)
{
    TChartAxis* axis = chart->LeftAxis();
    // Automatic holds only while both ends are automatic. Clearing one end clears it and leaves
    // the other end alone.
    axis->SetAutomaticMinimum(false);
    EXPECT_FALSE(axis->Automatic());
    EXPECT_TRUE(axis->AutomaticMaximum());
    axis->SetAutomaticMinimum(true);
    EXPECT_TRUE(axis->Automatic());
    // Switching Automatic off switches both ends off.
    axis->SetAutomatic(false);
    EXPECT_FALSE(axis->AutomaticMinimum());
    EXPECT_FALSE(axis->AutomaticMaximum());
    // While the chart loads, Automatic alone is restored and the two ends keep theirs.
    chart->SetComponentStateBits({csLoading}, {});
    // During csLoading, setting Automatic leaves the stored end flags as they are, so
    // AutomaticMinimum stays false.
    axis->SetAutomatic(true);
    chart->SetComponentStateBits({}, {csLoading});
    EXPECT_TRUE(axis->Automatic());
    EXPECT_FALSE(axis->AutomaticMinimum());
}

TEST_F(AxisTest, AutomaticLimitsComeFromTheSeriesAndMarginsNarrowThem)
{
    AddSeries({0, 50, 100}, {10, 30, 20});
    SetChartRect(TRect(0, 0, 100, 200));
    TChartAxis* bottom = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();
    for (TChartAxis* a : {bottom, left}) {
        // Limits are adjusted from the series first, then the pixel positions are computed from
        // the 100x200 chart rectangle.
        a->AdjustMaxMin();
        a->InternalCalcPositions();
    }
    EXPECT_EQ(bottom->ScaleMinimum, 0);
    EXPECT_EQ(bottom->ScaleMaximum, 100);
    EXPECT_EQ(left->ScaleMinimum, 10);
    EXPECT_EQ(left->ScaleMaximum, 30);

    // 10 pixels kept free at either end: the old limits now lie 10 pixels inside.
    bottom->AdjustMaxMinRect(TRect(10, 0, 10, 0));
    EXPECT_EQ(bottom->StartPixel, 0);
    EXPECT_EQ(bottom->EndPixel, 100);
    EXPECT_DOUBLE_EQ(bottom->ScaleMinimum, -12.5);
    EXPECT_DOUBLE_EQ(bottom->ScaleMaximum, 112.5);
    EXPECT_EQ(bottom->CalcPosValue(0), 10);
    EXPECT_EQ(bottom->CalcPosValue(100), 90);

    // A top margin of 20 and a bottom margin of 40 on the 200 px height put the maximum 30 at
    // pixel 20 and the minimum 10 at 200-40=160.
    left->AdjustMaxMinRect(TRect(0, 20, 0, 40));
    EXPECT_LT(left->ScaleMinimum, left->ScaleMaximum);
    EXPECT_EQ(left->CalcPosValue(30), 20);
    EXPECT_EQ(left->CalcPosValue(10), 160);
}

TEST_F(AxisTest, PositionsFollowTheChartRectangle)
{
    SetChartRect(TRect(40, 10, 440, 210));
    TChartAxis* bottom = chart->BottomAxis();
    // Start and end positions are percentages of the rectangle's 400 px width: 40+100=140 and
    // 40+300=340, so the size is 200 and the centre 240.
    bottom->SetStartPosition(25);
    bottom->SetEndPosition(75);
    bottom->InternalCalcPositions();
    EXPECT_EQ(bottom->StartPixel, 140);
    EXPECT_EQ(bottom->EndPixel, 340);
    EXPECT_EQ(bottom->AxisSize, 200);
    EXPECT_EQ(bottom->CenterPixel, 240);

    TChartAxis* left = chart->LeftAxis();
    left->InternalCalcPositions();
    EXPECT_EQ(left->StartPixel, 10);
    EXPECT_EQ(left->EndPixel, 210);

    // PositionPercent moves an axis into the chart area: 10 % of the width or the height.
    const TRect r = chart->ChartRect;
    struct Case {
        TChartAxis* Axis;
        double Percent;
        TRirUnits Units;
        int Expected;
    } cases[] = {
        {left, 10, muPercent, 80},
        {chart->RightAxis(), 10, muPercent, 400},
        {bottom, 10, muPercent, 190},
        {chart->TopAxis(), 10, muPercent, 30},
        {left, 7, muPixels, 47},
        {bottom, 0, muPercent, 210},
    };
    for (const Case& c : cases) {
        c.Axis->SetPositionPercent(c.Percent);
        c.Axis->SetPosUnits(c.Units);
        EXPECT_EQ(c.Axis->ApplyPosition(c.Axis->GetRectangleEdge(r), r), c.Expected)
            << c.Axis->Horizontal() << c.Axis->OtherSide() << " " << c.Percent;
    }
}

TEST_F(AxisTest, ScrollMovesBothLimitsOnlyTowardsHiddenValuesWhenChecked)
{
    AddSeries({0, 5, 10}, {1, 2, 3});
    TChartAxis* bottom = chart->BottomAxis();
    bottom->SetMinMax(0, 10);
    // Checked scrolling moves the limits only when a series point lies beyond them in the scroll
    // direction. The last x is 10 and Maximum is 10, so nothing moves.
    bottom->Scroll(5, true); // the series reach exactly Maximum: nothing hidden beyond it
    EXPECT_EQ(bottom->Minimum(), 0);
    EXPECT_EQ(bottom->Maximum(), 10);
    bottom->Scroll(-2, true); // nor below Minimum
    EXPECT_EQ(bottom->Minimum(), 0);

    bottom->SetMinMax(0, 8);
    // With Maximum 8, x=10 is hidden, so both limits shift by 2: 0..8 becomes 2..10.
    bottom->Scroll(2, true);
    EXPECT_EQ(bottom->Minimum(), 2);
    EXPECT_EQ(bottom->Maximum(), 10);

    bottom->SetAutomatic(true);
    // Unchecked scrolling moves the stored limits 2..10 by -1.5, giving 0.5..8.5. It also turns
    // automatic off, so the limits are not recomputed from the series.
    bottom->Scroll(-1.5, false);
    EXPECT_FALSE(bottom->Automatic());
    EXPECT_FALSE(bottom->AutomaticMinimum());
    EXPECT_EQ(bottom->Minimum(), 0.5);
    EXPECT_EQ(bottom->Maximum(), 8.5);
}

TEST_F(AxisTest, StandardAxesStayOutsideTheCustomCollection)
{
    // The chart's six axes are all in Axes, while the custom collection starts empty and the
    // bottom axis belongs to no collection.
    EXPECT_EQ(chart->Axes()->Count(), 6);
    EXPECT_EQ(chart->CustomAxes()->Count(), 0);
    EXPECT_EQ(chart->BottomAxis()->Collection(), nullptr);
    EXPECT_TRUE(chart->DepthAxis()->IsDepthAxis);
    EXPECT_FALSE(chart->DepthAxis()->Visible());

    auto* custom = new TChartAxis(chart.get());
    EXPECT_EQ(custom->Collection(), chart->CustomAxes());
    EXPECT_EQ(chart->Axes()->Count(), 7);
    // A new custom axis is appended after the six, at index 6.
    EXPECT_EQ(chart->Axes()->Get(6), custom);

    // A series bound to the custom axis goes back to the left axis when the axis is freed.
    TChartSeries* s = AddSeries({1}, {1});
    s->SetCustomVertAxis(custom);
    EXPECT_EQ(s->GetVertAxis(), custom);
    delete custom;
    EXPECT_EQ(chart->Axes()->Count(), 6);
    // Freeing the custom axis puts the series back on the left axis, both as its stored setting
    // and as the axis it resolves to.
    EXPECT_EQ(s->VertAxis(), aLeftAxis);
    EXPECT_EQ(s->GetVertAxis(), chart->LeftAxis());
}

TEST_F(AxisTest, InvertingOneDepthAxisInvertsTheOther)
{
    chart->DepthAxis()->SetInverted(true);
    EXPECT_TRUE(chart->DepthTopAxis()->Inverted());
    chart->DepthTopAxis()->SetInverted(false);
    EXPECT_FALSE(chart->DepthAxis()->Inverted());
}

TEST_F(AxisTest, AnglesAndDepthAreStoredInRange)
{
    TChartAxis* axis = chart->LeftAxis();
    struct Case {
        int In, Out;
    } cases[] = {{0, 0}, {90, 90}, {360, 0}, {450, 90}, {-90, 270}};
    for (const Case& c : cases) {
        axis->SetLabelsAngle(c.In);
        EXPECT_EQ(axis->LabelsAngle(), c.Out) << c.In;
        axis->Title()->SetAngle(c.In);
        EXPECT_EQ(axis->Title()->Angle(), c.Out) << c.In;
    }
    axis->SetZPosition(0);
    // Zero is not stored as 0: it becomes 0.01, while 40 is kept as given.
    EXPECT_EQ(axis->ZPosition(), 0.01);
    axis->SetZPosition(40);
    EXPECT_EQ(axis->ZPosition(), 40);
}

TEST_F(AxisTest, AssignCopiesTheSettings)
{
    TChartAxis* from = chart->LeftAxis();
    from->SetMinMax(-3, 7);
    from->SetLabelsAngle(90);
    from->SetIncrement(2.5);
    from->SetLogarithmicBase(2);
    from->Title()->SetCaption("Temperature");
    from->Grid()->SetColor(clRed);
    from->SetLabels(false);
    // A standalone axis with no collection is the copy target, so the values checked can only come
    // from Assign.
    TChartAxis to(static_cast<TCollection*>(nullptr));
    to.Assign(from);
    EXPECT_EQ(to.Minimum(), -3);
    EXPECT_EQ(to.Maximum(), 7);
    EXPECT_FALSE(to.Automatic());
    EXPECT_EQ(to.LabelsAngle(), 90);
    EXPECT_EQ(to.Increment(), 2.5);
    EXPECT_EQ(to.LogarithmicBase(), 2);
    EXPECT_STREQ(to.Title()->Caption().c_str(), "Temperature");
    EXPECT_EQ(to.Grid()->Color(), clRed);
    EXPECT_FALSE(to.Labels());
}

TEST_F(AxisTest, StreamingWritesOnlyWhatDiffersFromTheDefaults)
{
    TChartAxis* left = chart->LeftAxis();
    // Properties at their defaults are not written.
    EXPECT_FALSE(WritesProperty(left, "Maximum"));
    EXPECT_FALSE(WritesProperty(left, "AxisValuesFormat"));
    EXPECT_FALSE(WritesProperty(left, "LogarithmicBase"));
    EXPECT_FALSE(WritesProperty(left, "Horizontal"));
    left->SetMinMax(0, 5);
    left->SetAxisValuesFormat("0.00");
    left->SetLogarithmicBase(2);
    EXPECT_TRUE(WritesProperty(left, "Maximum"));
    EXPECT_TRUE(WritesProperty(left, "Minimum"));
    EXPECT_TRUE(WritesProperty(left, "AxisValuesFormat"));
    EXPECT_TRUE(WritesProperty(left, "LogarithmicBase"));

    // Z positions: never for a depth axis, for the right axis when not 100.
    EXPECT_FALSE(WritesProperty(chart->RightAxis(), "ZPosition"));
    chart->RightAxis()->SetZPosition(50);
    EXPECT_TRUE(WritesProperty(chart->RightAxis(), "ZPosition"));
    chart->DepthAxis()->SetZPosition(50);
    EXPECT_FALSE(WritesProperty(chart->DepthAxis(), "ZPosition"));
}

TEST_F(AxisTest, ClicksHitTheAxisLineAndItsLabelBand)
{
    TChartAxis* bottom = chart->BottomAxis();
    bottom->StartPixel = 50;
    bottom->EndPixel = 450;
    bottom->AxisPixel = 250;
    bottom->LabelsPixel = 258;
    // The bottom rectangle reaches 3 px past AxisPixel on the side away from the labels
    // (250-3=247) and down to LabelsPixel 258. The left one runs from LabelsPixel 40 to
    // AxisPixel+3=53.
    EXPECT_EQ(bottom->AxisRect(), TRect(50, 247, 450, 258));
    TChartAxis* left = chart->LeftAxis();
    left->StartPixel = 20;
    left->EndPixel = 250;
    left->AxisPixel = 50;
    left->LabelsPixel = 40;
    EXPECT_EQ(left->AxisRect(), TRect(40, 20, 53, 250));

    struct Case {
        int X, Y;
        bool Hit;
    } cases[] = {{100, 247, true}, {100, 246, false}, {100, 258, true}, {100, 259, false}, {450, 250, true},
        {451, 250, false}, {49, 250, false}};
    bottom->IsVisible = true;
    for (const Case& c : cases)
        EXPECT_EQ(bottom->Clicked(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
    // An axis the last layout found invisible is never hit.
    bottom->IsVisible = false;
    EXPECT_FALSE(bottom->Clicked(100, 250));
}
