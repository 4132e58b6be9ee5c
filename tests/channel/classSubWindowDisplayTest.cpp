// The chart options page: applying edits, the time window's bounds, the automatic time axis, axis
// titles, the gradient switch, and the fit of the left axis to the plotted data.

#include "ChannelFixture.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/ColorBox.h"

#include <algorithm>
#include <fstream>

namespace {

// Unlike Connection, the window starts null. Each test makes its own window with NewRecordWindow,
// RecordingWindow or the main window's view-window command, and uses DiscardWindow when it needs
// another.
class DisplayTest : public ChannelFixture {
protected:
    // Points straight into series i, one per second from the recording's start.
    void AddPoints(int series, std::initializer_list<double> ys)
    {
        TFastLineSeries* s = window->ValueSeries[series];
        // Continues from the series' last x, or starts from a fixed date when the series is empty.
        // Each value is one second later, which is 1/86400 of a day.
        double x = s->Count() > 0 ? s->XValues()->Last() : EncodeDate(2024, 3, 5);
        for (double y : ys) {
            x += 1.0 / 86400.0;
            s->AddXY(x, y);
        }
    }
    void SetEdits(const char* tempMin, const char* tempMax, const char* powerMin, const char* powerMax)
    {
        window->edTempMin->SetText(tempMin);
        window->edTempMax->SetText(tempMax);
        window->edPowerMin->SetText(powerMin);
        window->edPowerMax->SetText(powerMax);
        // The time edits always span the same two hours, 09:00 to 11:00.
        window->edTimeMin->SetText("05.03.2024 09:00:00");
        window->edTimeMax->SetText("05.03.2024 11:00:00");
    }
    TChartAxis* Left() { return window->graDataGraph->LeftAxis(); }

    // What a value series shows of itself: the colour of its line, the colour the legend and the
    // colour box take, its title.
    struct SeriesLook {
        // line is the pen's colour; color is the colour the series reports for its legend and for
        // the colour box.
        TColor line, color;
        AnsiString title;
    };
    std::vector<SeriesLook> Looks() const
    {
        std::vector<SeriesLook> looks;
        // One entry per value series, in series order.
        for (TFastLineSeries* series : window->ValueSeries)
            looks.push_back({series->LinePen()->Color(), series->GetSeriesColor(), series->Title()});
        return looks;
    }
    void ExpectLooks(const std::vector<SeriesLook>& expected) const
    {
        const std::vector<SeriesLook> now = Looks();
        // The expected vector's size drives the loop, so now must be at least as long.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(now[i].line, expected[i].line) << "series " << i;
            EXPECT_EQ(now[i].color, expected[i].color) << "series " << i;
            EXPECT_EQ(now[i].title, expected[i].title) << "series " << i;
        }
    }
    // The options page as the user opens it; "Accept values" once straight away, then after
    // choosing each series of the series box in turn, touching nothing else.
    void ChooseEachSeriesAndApply()
    {
        // Makes the page active and calls its show handler, as opening it would.
        window->tabDataControl->SetActivePage(window->tabDataOptions);
        window->tabDataOptionsShow(window->tabDataOptions);
        const std::vector<SeriesLook> before = Looks();
        // Applied once before any series is chosen.
        window->cmdGraphRefreshClick(window->cmdGraphRefresh);
        ExpectLooks(before);
        TComboBox* box = window->cmbLineSeries;
        ASSERT_GT(box->Count(), 0);
        // Up to the first series that goes wrong: after it the chart is no longer as it was.
        for (int i = 0; i < std::min<int>(box->Count(), ValueSeriesCount) && !HasFailure(); ++i) {
            SCOPED_TRACE(testing::Message() << "chose series " << i);
            box->SetItemIndex(i);
            window->cmbLineSeriesChange(box);
            // The colour box must show the chosen series' line colour.
            EXPECT_EQ(window->clbLineColor->Selected(), before[static_cast<std::size_t>(i)].line);
            window->cmdGraphRefreshClick(window->cmdGraphRefresh);
            ExpectLooks(before);
        }
    }
    // A data file with a titled column for every value series and two rows.
    static std::string FileWithEverySeries()
    {
        // Three leading columns, then one column per value series. Row one holds 20+i and row two
        // holds 21+i, and the second row's first field is slightly larger.
        std::string titles = "Date|Time;Error;TimeStep;";
        std::string row1 = "45322,25;0;10;";
        std::string row2 = "45322,2501;0;10;";
        for (int i = 0; i < ValueSeriesCount; ++i) {
            titles += "Column " + std::to_string(i + 1) + ";";
            row1 += std::to_string(20 + i) + ";";
            row2 += std::to_string(21 + i) + ";";
        }
        // In order: the header line, [DATA] with titles and rows, then [PROTOCOL], [MEMO] and
        // [INFO], each followed by the same one-field line, and a closing "$" line. Every line
        // ends in CR LF.
        return "\xA7;01.02.2024;09:05:07;Probe.csv;KV1.4;TR 400;\r\n[DATA];\r\n" + titles + "\r\n" + row1
            + "\r\n" + row2 + "\r\n[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    }
    // Frees the window without its closing work, so that the next one can be made.
    void DiscardWindow()
    {
        // Dropped without the closing work, so no close question is asked.
        DropRecordingWindow(window);
        window = nullptr;
    }

    TmdiSubWindow* window = nullptr;
};

using ChartOptions = DisplayTest;
using LeftAxisFit = DisplayTest;

TEST_F(ChartOptions, TimeWindowTakesTenToSevenHundredTwentyMinutes)
{
    struct Case {
        const char* text;
        const char* message; // nullptr: accepted
        double minutes; // the time window afterwards
    };
    // 10 to 720 minutes are accepted, both ends included. Values outside that range show a range
    // warning; unreadable or empty text shows the input mask error. In both refused cases
    // TimeWindow stays at 30 minutes.
    const Case cases[] = {
        {"5", "Please enter a value between 10 and 720.", 30},
        {"721", "Please enter a value between 10 and 720.", 30},
        {"9", "Please enter a value between 10 and 720.", 30},
        {"10", nullptr, 10},
        {"720", nullptr, 720},
        {"45", nullptr, 45},
        {"abc", "Input mask error!", 30},
        {"", "Input mask error!", 30},
    };
    window = RecordingWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // TimeWindow is kept in days: 30 minutes is 1800/86400 of a day.
        window->TimeWindow = 30 * 60 / 86400.0;
        window->edTimeWindow->SetText(c.text);
        ModalScript script;
        if (c.message)
            script.Expect(c.message, IDOK);
        char key = '\r';
        // Enter in the edit applies the entry.
        window->edTimeWindowKeyPress(window->edTimeWindow, key);
        if (c.message) {
            ASSERT_EQ(script.Shown().size(), 1u);
            // Both refusals come as a message whose text contains "Warning".
            EXPECT_NE(script.Shown()[0].Pos("Warning"), 0);
        }
        // Days times 1440 gives minutes; for example, 45 accepted gives 45/1440 day, which reads
        // back as 45.
        EXPECT_NEAR(window->TimeWindow * 1440.0, c.minutes, 1e-9);
    }
}

TEST_F(ChartOptions, ApplyingOnAnEmptyChartLeavesSeriesAndSavedLimitsAlone)
{
    window = NewRecordWindow();
    double saved[6];
    // A copy of the six saved limits, so that later changes can be detected.
    std::copy(std::begin(window->SavedAxisLimits), std::end(window->SavedAxisLimits), saved);
    TFastLineSeries* first = window->ValueSeries[vsTIntern];
    const AnsiString title = first->Title();
    const TColor color = first->SeriesColor();

    SetEdits("-10", "90", "0", "100");
    window->edTimeWindow->SetText("60");
    window->edTempAxisLabel->SetText("Left");
    window->edPowerAxisLabel->SetText("Right");
    window->edTimeAxisLabel->SetText("Time");
    window->cmbLineSeries->SetItemIndex(0);
    window->clbLineColor->SetSelected(clFuchsia);
    window->edLineName->SetText("Renamed");
    window->cmdGraphRefreshClick(window->cmdGraphRefresh);

    // Applying switches the button off until the next edit.
    EXPECT_FALSE(window->cmdGraphRefresh->Enabled());
    EXPECT_DOUBLE_EQ(Left()->Minimum(), -10);
    EXPECT_DOUBLE_EQ(Left()->Maximum(), 90);
    EXPECT_DOUBLE_EQ(window->graDataGraph->RightAxis()->Maximum(), 100);
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Minimum(), EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));
    EXPECT_NEAR(window->TimeWindow * 1440.0, 60, 1e-9);
    EXPECT_EQ(Left()->Title()->Caption(), "Left");
    EXPECT_EQ(window->graDataGraph->RightAxis()->Title()->Caption(), "Right");
    EXPECT_EQ(window->graDataGraph->BottomAxis()->Title()->Caption(), "Time");
    // With no points, the chosen name and colour are not applied, and the saved limits do not
    // change.
    EXPECT_EQ(first->Title(), title);
    EXPECT_EQ(first->SeriesColor(), color);
    EXPECT_TRUE(std::equal(std::begin(saved), std::end(saved), window->SavedAxisLimits));
}

TEST_F(ChartOptions, ApplyingWithPointsColoursRenamesAndSavesTheLimits)
{
    window = RecordingWindow();
    AddPoints(vsTExtern, {1, 2, 3});
    SetEdits("-10", "90", "0", "100");
    window->cmbLineSeries->SetItemIndex(vsTExtern);
    // The change handler loads the series' colour into the colour box.
    window->cmbLineSeriesChange(window->cmbLineSeries);
    EXPECT_EQ(window->clbLineColor->Selected(), window->ValueSeries[vsTExtern]->GetSeriesColor());
    window->clbLineColor->SetSelected(clFuchsia);
    window->edLineName->SetText("Bath");
    window->cmdGraphRefreshClick(window->cmdGraphRefresh);

    TFastLineSeries* series = window->ValueSeries[vsTExtern];
    EXPECT_EQ(series->SeriesColor(), clFuchsia);
    // Each existing point takes the new colour as well.
    for (int i = 0; i < series->Count(); ++i)
        EXPECT_EQ(series->GetValueColor(i), clFuchsia) << i;
    EXPECT_EQ(series->Title(), "Bath");
    // The series box entry is renamed, and the selection stays on it.
    EXPECT_EQ(window->cmbLineSeries->Items()->Strings(vsTExtern), "Bath");
    EXPECT_EQ(window->cmbLineSeries->ItemIndex(), vsTExtern);
    // Saved in the order: time max, time min, left max, left min, right max, right min.
    const double expected[6]
        = {EncodeDateTime(2024, 3, 5, 11, 0, 0, 0), EncodeDateTime(2024, 3, 5, 9, 0, 0, 0), 90, -10, 100, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(window->SavedAxisLimits[i], expected[i]) << i;
}

TEST_F(ChartOptions, TheNameEditShowsTheWholeTitleAndApplyingKeepsIt)
{
    // "TIntern [°C]" has twelve characters: the edit shows all of them.
    window = RecordingWindow();
    const AnsiString title = window->ValueSeries[vsTIntern]->Title();
    window->cmbLineSeries->SetItemIndex(0);
    window->cmbLineSeriesChange(window->cmbLineSeries);
    // Trimmed on the right, since the edit's text may carry padding after the title.
    EXPECT_EQ(window->edLineName->Text().TrimRight(), title);
    SetEdits("-10", "90", "0", "100");
    window->cmdGraphRefreshClick(window->cmdGraphRefresh);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->Title(), title);

    // A name the user typed is taken, with Enter as well.
    window->edLineName->SetText("Inside");
    char key = '\r';
    // Enter in the name edit applies the name on its own.
    window->edLineNameKeyPress(window->edLineName, key);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->Title(), "Inside");
    EXPECT_EQ(window->cmbLineSeries->Items()->Strings(0), "Inside");
}

TEST_F(ChartOptions, AnyNewRangeReplacesTheOldOne)
{
    struct Case {
        const char *minimum, *maximum;
        double expectedMin, expectedMax;
    };
    // The axis starts at -61 .. 41 each time.
    const Case cases[] = {
        {"-300", "-100", -300, -100}, // maximum below the present minimum
        {"100", "300", 100, 300}, // minimum above the present maximum
        {"-20", "20", -20, 20}, // inside
        {"-100", "100", -100, 100}, // around
        {"12,5", "37,25", 12.5, 37.25},
    };
    window = NewRecordWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        // Reset to -61..41 for each case. In the first two cases the new range lies entirely
        // outside the old one and must still be taken whole.
        Left()->SetMinMax(-61, 41);
        // The limit edits read a comma as the decimal separator: "12,5" gives 12.5.
        SetEdits(c.minimum, c.maximum, "-110", "1000");
        window->cmdGraphRefreshClick(window->cmdGraphRefresh);
        EXPECT_DOUBLE_EQ(Left()->Minimum(), c.expectedMin);
        EXPECT_DOUBLE_EQ(Left()->Maximum(), c.expectedMax);
    }
}

TEST_F(ChartOptions, UnreadableLimitStopsTheApplyAndKeepsTheButtonOff)
{
    window = NewRecordWindow();
    SetEdits("-10", "ninety", "0", "100");
    window->edTempAxisLabel->SetText("Left");
    // "ninety" cannot be converted, so the apply throws EConvertError.
    EXPECT_THROW(window->cmdGraphRefreshClick(window->cmdGraphRefresh), EConvertError);
    EXPECT_FALSE(window->cmdGraphRefresh->Enabled());
    // The apply stopped before the axis title was taken.
    EXPECT_NE(Left()->Title()->Caption(), "Left");
    // Editing a limit switches the button on again.
    window->edTempMaxChange(window->edTempMax);
    EXPECT_TRUE(window->cmdGraphRefresh->Enabled());
}

TEST_F(ChartOptions, AutomaticTimeAxisSwitchesItsDependentControls)
{
    window = RecordingWindow();
    // Start state: Y adjustment ticked and the button off, so that the effects of unticking can be
    // seen.
    window->chkAutomaticScaleY->SetChecked(true);
    window->cmdGraphRefresh->SetEnabled(false);

    // Unticking the automatic time axis frees the time edits, locks the time window, clears and
    // disables the Y adjustment, and enables the button.
    window->chkAutomaticScale->SetChecked(false);
    EXPECT_FALSE(window->graDataGraph->BottomAxis()->AutomaticMaximum());
    EXPECT_TRUE(window->edTimeMin->Enabled());
    EXPECT_TRUE(window->edTimeMax->Enabled());
    EXPECT_FALSE(window->edTimeWindow->Enabled());
    EXPECT_FALSE(window->chkTimeWindow->Enabled());
    EXPECT_FALSE(window->chkAutomaticScaleY->Checked());
    EXPECT_FALSE(window->chkAutomaticScaleY->Enabled());
    EXPECT_TRUE(window->cmdGraphRefresh->Enabled());

    // Ticking it again reverses the enabling but leaves the Y adjustment unchecked.
    window->chkAutomaticScale->SetChecked(true);
    EXPECT_TRUE(window->graDataGraph->BottomAxis()->AutomaticMaximum());
    EXPECT_FALSE(window->edTimeMin->Enabled());
    EXPECT_TRUE(window->edTimeWindow->Enabled());
    EXPECT_TRUE(window->chkTimeWindow->Enabled());
    EXPECT_TRUE(window->chkAutomaticScaleY->Enabled());
    EXPECT_FALSE(window->chkAutomaticScaleY->Checked());
}

TEST_F(ChartOptions, BackButtonsPutTheDefaultAxisTitles)
{
    struct Case {
        int axis; // 0 left, 1 right, 2 time
        bool fileLoaded;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        {0, false, "Temperature in [°C]"},
        {1, false, "Increment in %"},
        {2, false, "Time in [hh:mm:ss]"},
        {2, true, "Time in hh:mm:ss"},
    };
    window = NewRecordWindow();
    TChart* chart = window->graDataGraph;
    TSpeedButton* buttons[] = {window->btnBackTempAxis, window->btnBackPowerAxis, window->btnBackTimeAxis};
    TEdit* edits[] = {window->edTempAxisLabel, window->edPowerAxisLabel, window->edTimeAxisLabel};
    TChartAxis* axes[] = {chart->LeftAxis(), chart->RightAxis(), chart->BottomAxis()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // FileLoaded picks the time title: in brackets for a recording, plain for a loaded file.
        window->FileLoaded = c.fileLoaded;
        // Each back button fills both its edit and its axis title.
        buttons[c.axis]->Click();
        const AnsiString expected = AnsiString::FromUtf8(c.expected);
        EXPECT_EQ(edits[c.axis]->Text(), expected);
        EXPECT_EQ(axes[c.axis]->Title()->Caption(), expected);
    }
}

TEST_F(ChartOptions, ShowingThePageFillsTheEditsFromTheChart)
{
    window = RecordingWindow();
    TChart* chart = window->graDataGraph;
    // Shown with two decimals and a comma: -12.345 gives "-12,35", 56.789 gives "56,79".
    chart->LeftAxis()->SetMinMax(-12.345, 56.789);
    chart->RightAxis()->SetMinMax(0, 250);
    chart->BottomAxis()->SetMinMax(
        EncodeDateTime(2024, 3, 5, 8, 30, 0, 0), EncodeDateTime(2024, 3, 5, 9, 15, 5, 0));
    window->cmdGraphRefresh->SetEnabled(false);
    window->tabDataControl->SetActivePage(window->tabDataOptions);
    window->tabDataOptionsShow(window->tabDataOptions);
    EXPECT_EQ(window->edTempMin->Text(), "-12,35");
    EXPECT_EQ(window->edTempMax->Text(), "56,79");
    EXPECT_EQ(window->edPowerMin->Text(), "0,00");
    EXPECT_EQ(window->edPowerMax->Text(), "250,00");
    EXPECT_EQ(window->edTimeMin->Text(), "05.03.2024 08:30:00");
    EXPECT_EQ(window->edTimeMax->Text(), "05.03.2024 09:15:05");
    EXPECT_TRUE(window->cmdGraphRefresh->Enabled());
}

TEST_F(ChartOptions, ShowingThePageOfALoadedFileGivesPlainNumbers)
{
    // The view window takes channel 1.
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    window->FileLoaded = true;
    window->tabDataOptions->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabDataOptions);
    // A loaded file's time axis holds plain numbers, shown with the fraction cut off: 12.75 gives
    // "12", 3600.5 gives "3600".
    window->graDataGraph->BottomAxis()->SetMinMax(12.75, 3600.5);
    window->tabDataOptionsShow(window->tabDataOptions);
    EXPECT_EQ(window->edTimeMin->Text(), "12");
    EXPECT_EQ(window->edTimeMax->Text(), "3600");

    // Applying reads them back as numbers.
    window->edTimeMin->SetText("100");
    window->edTimeMax->SetText("200");
    window->cmdGraphRefreshClick(window->cmdGraphRefresh);
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Minimum(), 100);
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Maximum(), 200);
}

TEST_F(ChartOptions, ViewWindowOffersSegmentLabelsOnlyWhereThereAreSome)
{
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    window->tabDataOptions->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabDataOptions);
    TFastLineSeries* setpoint = window->ValueSeries[vsSollwert];
    // Points one second apart, counted from this start.
    const double start = EncodeDate(2024, 3, 5);
    // Values and event labels are no segment labels.
    for (const char* label : {"", "23,5", "Error!", "New data recording!"}) {
        setpoint->AddXY(start + setpoint->Count() / 86400.0, 20, label);
        window->tabDataOptionsShow(window->tabDataOptions);
        EXPECT_FALSE(window->chkLabel->Visible()) << label;
    }
    // A "New segment" label makes the switch visible and enabled.
    setpoint->AddXY(start + setpoint->Count() / 86400.0, 20, "New segment");
    window->tabDataOptionsShow(window->tabDataOptions);
    EXPECT_TRUE(window->chkLabel->Visible());
    EXPECT_TRUE(window->chkLabel->Enabled());
    // And there it switches them.
    setpoint->Marks()->SetVisible(true);
    window->chkLabel->SetChecked(false);
    EXPECT_FALSE(setpoint->Marks()->Visible());
    window->chkLabel->SetChecked(true);
    EXPECT_TRUE(setpoint->Marks()->Visible());
}

TEST_F(ChartOptions, ColourBoxKeepsNamedAndCustomColours)
{
    window = NewRecordWindow();
    TColorBox* box = window->clbLineColor;
    // Named, system, none and unnamed RGB colours must all come back as set.
    for (TColor color : {clRed, clMoneyGreen, clBtnFace, clNone, RGB(0, 128, 64), RGB(1, 2, 3)}) {
        SCOPED_TRACE(color);
        box->SetSelected(color);
        EXPECT_EQ(box->Selected(), color);
    }
    // The unnamed colour set last is at index 0.
    EXPECT_EQ(box->ItemIndex(), 0);
    box->SetSelected(clRed);
    // A named colour selects its named entry.
    EXPECT_EQ(box->Items()->Strings(box->ItemIndex()), "Red");
    box->SetSelected(clMoneyGreen);
    EXPECT_EQ(box->Items()->Strings(box->ItemIndex()), "Money Green");
}

// Each series the series box offers, chosen there, shows in the colour box the colour it is drawn
// in, whatever that is: named, unnamed, or the one the chart handed the series (the red ones);
// "Accept values" with nothing else touched leaves every series as it was.
TEST_F(ChartOptions, TheColourBoxShowsEachSeriesAsDrawnAndApplyingKeepsItInARecording)
{
    window = RecordingWindow();
    ChooseEachSeriesAndApply();
}

TEST_F(ChartOptions, TheColourBoxShowsEachSeriesAsDrawnAndApplyingKeepsItInAViewWindow)
{
    // Written in binary so the file keeps its CR LF line ends.
    std::ofstream(Scratch("every-series.csv").str(), std::ios::binary) << FileWithEverySeries();
    {
        ModalScript script;
        script.ExpectFile("TOpenDialog", Scratch("every-series.csv"));
        // Opening the file through the main window's action makes the view window on channel 1.
        main->actFileOpenExecute(main->btnFileOpen);
    }
    window = mdiSubWindow[1];
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ViewWindow);
    // The series box offers one entry per value series.
    ASSERT_EQ(window->cmbLineSeries->Count(), ValueSeriesCount);
    ChooseEachSeriesAndApply();
}

TEST_F(ChartOptions, GradientSwitchIsRememberedForTheNextWindow)
{
    window = NewRecordWindow();
    ASSERT_TRUE(window->chkGradient->Checked());
    // A mouse press followed by the click's uncheck turns the gradient off.
    window->chkGradientMouseDown(window->chkGradient, mbLeft, TShiftState {}, 0, 0);
    window->chkGradient->SetChecked(false); // the click that follows the press
    EXPECT_FALSE(window->graDataGraph->Gradient()->Visible());
    EXPECT_EQ(window->lblXCoord->Color(), clBtnFace);
    EXPECT_EQ(window->txtSelection->Color(), clBtnFace);
    // The choice is stored in the main window, which is where the next window reads it.
    EXPECT_FALSE(main->WhiteBackground);

    // The edition has one channel window: the next one comes after this one is gone.
    DiscardWindow();
    window = NewRecordWindow();
    ASSERT_NE(window, nullptr);
    // The new window starts with the gradient off.
    EXPECT_FALSE(window->chkGradient->Checked());
    EXPECT_FALSE(window->graDataGraph->Gradient()->Visible());

    // Here the press alone turns the gradient back on.
    window->chkGradientMouseDown(window->chkGradient, mbLeft, TShiftState {}, 0, 0);
    EXPECT_TRUE(window->graDataGraph->Gradient()->Visible());
    EXPECT_EQ(window->lblY1Coord->Color(), clWhite);
    EXPECT_TRUE(main->WhiteBackground);
}

TEST_F(LeftAxisFit, FitsTheActiveLeftSeriesWithAFivePercentMargin)
{
    struct Case {
        const char* name;
        std::vector<double> tIntern, tExtern, ht; // ht is bound to the right axis
        bool tExternActive;
        double expectedMin, expectedMax; // NaN: the axis keeps -61 .. 41 as it was set below
    };
    // NaN marks the cases where the range set just before the fit, -300..300, must be kept.
    const double keep = std::nan("");
    // The margin is 5% of the span, rounded to a tenth. "20 to 80": span 60, margin 3, giving
    // 17..83. "second series widens": 10..80, margin 3.5, giving 6.5..83.5. 0..47: margin 2.35
    // rounds to 2.4, giving -2.4..49.4. All zero gives -61..41.
    const Case cases[] = {
        {"20 to 80", {20, 50, 80}, {}, {}, true, 17, 83},
        {"second series widens", {20, 30}, {10, 80}, {}, true, 6.5, 83.5},
        {"inactive series ignored", {20, 80}, {-500, 900}, {}, false, 17, 83},
        {"right axis ignored", {20, 80}, {}, {-500, 900}, true, 17, 83},
        {"all zero", {0, 0, 0}, {0, 0}, {}, true, -61, 41},
        {"all twenty", {20, 20, 20}, {20}, {}, true, keep, keep},
        {"margin rounds to a tenth", {0, 47}, {}, {}, true, -2.4, 49.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index goes into the run name, giving each case its own file.
        window = RecordingWindow({0, 1, 2, 3}, 1, "run" + std::to_string(&c - cases));
        for (int i = 0; i < 4; ++i)
            window->ValueSeries[i]->Clear();
        window->ValueSeries[vsTExtern]->SetActive(c.tExternActive);
        // vsHT is active but bound to the right axis, so its points must not widen the left axis.
        window->ValueSeries[vsHT]->SetActive(true);
        for (double y : c.tIntern)
            AddPoints(vsTIntern, {y});
        for (double y : c.tExtern)
            AddPoints(vsTExtern, {y});
        for (double y : c.ht)
            AddPoints(vsHT, {y});
        Left()->SetMinMax(-300, 300);
        window->RescaleValueAxes(1);
        if (std::isnan(c.expectedMin)) {
            EXPECT_DOUBLE_EQ(Left()->Minimum(), -300);
            EXPECT_DOUBLE_EQ(Left()->Maximum(), 300);
        } else {
            EXPECT_NEAR(Left()->Minimum(), c.expectedMin, 1e-9);
            EXPECT_NEAR(Left()->Maximum(), c.expectedMax, 1e-9);
        }
        // Freed so that the next case can make its own window.
        DiscardWindow();
    }
}

TEST_F(LeftAxisFit, NothingHappensBeforeTheFirstPoint)
{
    window = RecordingWindow();
    window->ValueSeries[vsTIntern]->Clear();
    Left()->SetMinMax(-5, 5);
    // With no points, the fit leaves the axis as it is.
    window->RescaleValueAxes(1);
    EXPECT_DOUBLE_EQ(Left()->Minimum(), -5);
    EXPECT_DOUBLE_EQ(Left()->Maximum(), 5);
}

TEST_F(LeftAxisFit, ViewWindowScansItsOwnSeriesWhateverWasImportedLast)
{
    // An import analysed earlier left a column count of 3 (two value columns); this window shows
    // a file with five series, and the fifth holds the highest value.
    main->ImportColumnCount = 3;
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    // SeriesInUse, not ImportColumnCount, decides how many series are scanned.
    window->SeriesInUse = 5;
    for (int i = 0; i < 5; ++i) {
        window->ValueSeries[i]->SetActive(true);
        window->ValueSeries[i]->SetVertAxis(aLeftAxis);
    }
    AddPoints(0, {10, 20});
    AddPoints(4, {10, 110});
    window->RescaleValueAxes(1);
    // The points span 10..110, so the margin is 5, giving 5..115.
    EXPECT_NEAR(Left()->Maximum(), 115, 1e-9);
    EXPECT_NEAR(Left()->Minimum(), 5, 1e-9);
}

TEST_F(LeftAxisFit, TickFitsWhileTheYAdjustmentIsTicked)
{
    window = RecordingWindow();
    // link is the fixture's fake link. Each tick reads TIntern from it.
    link->DeviceValues.TIntern = 20;
    window->chkAutomaticScaleY->SetChecked(true);
    AdvanceSeconds(1);
    window->tmrDataUpdateTimer(window->tmrDataUpdate);
    link->DeviceValues.TIntern = 80;
    AdvanceSeconds(1);
    window->tmrDataUpdateTimer(window->tmrDataUpdate);
    // The first point (value 0) came with the recording's start.
    EXPECT_NEAR(Left()->Minimum(), -4, 1e-9);
    EXPECT_NEAR(Left()->Maximum(), 84, 1e-9);

    // With the adjustment unticked, a tick leaves the range set by hand.
    window->chkAutomaticScaleY->SetChecked(false);
    Left()->SetMinMax(-1, 1);
    AdvanceSeconds(1);
    window->tmrDataUpdateTimer(window->tmrDataUpdate);
    EXPECT_DOUBLE_EQ(Left()->Maximum(), 1);
}

} // namespace
