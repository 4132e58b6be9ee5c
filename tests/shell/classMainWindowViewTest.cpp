/*
 * Drives the main window's view commands against a channel window and checks the chart axes they
 * leave behind: the left and right fits, the overview, saving the zoom limits, and showing the
 * control panel beside a maximised window. The fixture starts the program before each test, and
 * the channel windows are deleted after it. Cases are tables run in a loop. Before each case,
 * Prepare resets every value series and parks both value axes at ranges no command produces, so an
 * axis a command leaves alone matches those ranges exactly.
 */
#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/ModalScript.h"

namespace {

// One value series as a case wants it: its axis, whether it is active, and its Y values.
struct SeriesSetup {
    int index;
    TVertAxis axis;
    bool active;
    // Only Y values are given; Prepare adds them at X = 0, 1, 2 and so on, so an empty vector
    // leaves the series without points.
    std::vector<double> ys;
};

struct Range {
    double min, max;
};

// Short names that keep each row of the case tables below compact.
const TVertAxis L = aLeftAxis;
const TVertAxis R = aRightAxis;

class MainWindowViewTest : public ShellFixture {
protected:
    void SetUp() override { StartProgram(); }
    void TearDown() override
    {
        DeleteChannelWindows();
        ShellFixture::TearDown();
    }

    TmdiSubWindow* ViewWindow()
    {
        // The new window must land at index 1 of mdiSubWindow, the slot the tests read afterwards;
        // any other result fails the test, but slot 1 is still returned.
        EXPECT_EQ(main->CreateViewWindow(), 1);
        return mdiSubWindow[1];
    }

    // Every value series empty and inactive, then the given ones filled; the value axes at ranges
    // no fit produces, so that an untouched axis shows.
    static void Prepare(TmdiSubWindow* window, const std::vector<SeriesSetup>& setups)
    {
        // Every series is cleared and deactivated first, so series set up by an earlier case or
        // run do not carry into this one.
        for (TFastLineSeries* series : window->ValueSeries) {
            series->Clear();
            series->SetActive(false);
        }
        for (const SeriesSetup& s : setups) {
            TFastLineSeries* series = window->ValueSeries[s.index];
            series->SetVertAxis(s.axis);
            for (std::size_t i = 0; i < s.ys.size(); ++i)
                series->AddXY(static_cast<double>(i), s.ys[i]);
            // Activation comes after the points and may be false, which lets a case show that an
            // inactive series with points is ignored.
            series->SetActive(s.active);
        }
        // Both value axes are reset on every call, so each case starts from the same known ranges.
        SetRange(window->graDataGraph->LeftAxis(), UntouchedLeft);
        SetRange(window->graDataGraph->RightAxis(), UntouchedRight);
    }

    static void SetRange(TChartAxis* axis, Range range) { axis->SetMinMax(range.min, range.max); }

    // The tolerance of 1e-9 lets computed bounds such as 6.5 match despite floating point
    // rounding.
    static void ExpectRange(const TChartAxis* axis, Range expected)
    {
        EXPECT_NEAR(axis->Minimum(), expected.min, 1e-9);
        EXPECT_NEAR(axis->Maximum(), expected.max, 1e-9);
    }

    // No fit in these cases produces these ranges, and the two differ, so a fit that lands on the
    // wrong axis is caught as well.
    static constexpr Range UntouchedLeft {1, 2};
    static constexpr Range UntouchedRight {3, 4};
};

TEST_F(MainWindowViewTest, AxisFitsTakeTheActiveCurvesOfTheirAxisWithAMargin)
{
    struct Case {
        const char* name;
        bool right;
        std::vector<SeriesSetup> series;
        Range expected;
    };
    // Each bound is the min or max of the counted points, widened by 5% of their span: 20..80 has
    // span 60, margin 3, giving 17..83; 10..80 has span 70, margin 3.5, giving 6.5..83.5. On the
    // right axis the results come out whole: 0..47 gives 2.35 and so -2..49, and -20.2..99.6 gives
    // about 5.99 and so -26..106.
    const Case cases[] = {
        {"left: one curve 20..80 gets a margin of 3", false, {{0, L, true, {50, 20, 80}}}, {17, 83}},
        {"left: every active left curve counts, inactive and right ones do not", false,
            {{0, L, true, {20, 80}}, {4, L, true, {10, 30}}, {5, L, false, {-500, 500}},
                {3, R, true, {-900, 900}}},
            {6.5, 83.5}},
        {"left: starts from the first active left curve", false, {{0, L, false, {}}, {1, L, true, {0, 10}}},
            {-0.5, 10.5}},
        {"left: a range wholly below the present one is set minimum first", false,
            {{0, L, true, {-300, -100}}}, {-310, -90}},
        {"left: curves at exactly 0 give the default range", false, {{0, L, true, {0, 0, 0}}}, {-61, 41}},
        {"left: a first active curve without points changes nothing", false,
            {{0, L, true, {}}, {1, L, true, {5, 6}}}, UntouchedLeft},
        {"left: no active series changes nothing", false, {{0, L, false, {20, 80}}}, UntouchedLeft},
        {"right: 0..47 rounds a margin of 2.35 to 2", true, {{8, R, true, {0, 47, 20}}}, {-2, 49}},
        {"right: a margin of exactly 2.5 goes to the even 2", true, {{8, R, true, {0, 50}}}, {-2, 52}},
        {"right: several curves, whole numbers", true, {{8, R, true, {0.4, 10}}, {9, R, true, {-20.2, 99.6}}},
            {-26, 106}},
        {"right: curves at exactly 0 give the default range", true, {{8, R, true, {0, 0}}}, {-110, 1000}},
        {"right: without an active right curve series 14 decides, and it is empty", true,
            {{0, L, true, {1, 2}}, {14, R, false, {}}}, UntouchedRight},
    };
    TmdiSubWindow* window = ViewWindow();
    // Checked once before the loop, since every case clicks this button or its menu item and
    // expects the fit to run.
    ASSERT_TRUE(main->cmdSeriesShowLeft->Enabled());
    TChart* chart = window->graDataGraph;
    for (const Case& c : cases) {
        // The tool button and the menu item run the same command.
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (menu ? " (menu)" : " (button)"));
            // Prepare runs inside the inner loop, so the menu run starts from the same series and
            // axes as the button run, not from the button run's fit.
            Prepare(window, c.series);
            if (c.right)
                menu ? main->mnuSeriesShowRight->Click() : main->cmdSeriesShowRight->Click();
            else
                menu ? main->mnuSeriesShowLeft->Click() : main->cmdSeriesShowLeft->Click();
            ExpectRange(c.right ? chart->RightAxis() : chart->LeftAxis(), c.expected);
            // The other value axis must keep its untouched range, because a fit changes only the
            // axis it was asked for.
            ExpectRange(
                c.right ? chart->LeftAxis() : chart->RightAxis(), c.right ? UntouchedLeft : UntouchedRight);
        }
    }
}

TEST_F(MainWindowViewTest, FitsConsiderTheColumnsOfTheFileInTheWindow)
{
    // Series 21 (pressure, right axis) holds 0..1000: it counts only when the fit looks that far.
    struct Case {
        const char* name;
        bool viewWindow;
        bool imported; // the window holds an ".xlu" import, not a ".csv" file
        int seriesInUse;
        int importColumnCount;
        Range expected;
    };
    // 5% of the span 1000 added on each side of 0..1000.
    const Range fitted {-50, 1050};
    // Series 21 is the 22nd series, so it is fitted only when at least 22 series are looked at. A
    // .csv file uses SeriesInUse, an import uses one fewer than its column count, and with no
    // analysed import or outside a view window the 22 device series count.
    const Case cases[] = {
        {"a .csv file after an earlier import of 15 columns", true, false, 22, 15, fitted},
        {"a .csv file of 5 columns", true, false, 5, 0, UntouchedRight},
        {"an import of 15 columns: 14 value columns", true, true, 22, 15, UntouchedRight},
        {"an import of 23 columns: 22 value columns", true, true, 22, 23, fitted},
        {"no import analysed yet: the 22 device series", true, true, 5, 0, fitted},
        {"a recording: the 22 device series", false, false, 3, 15, fitted},
    };
    TmdiSubWindow* window = ViewWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These fields and ImportColumnCount are set fresh for every case, since the fit reads
        // them to decide how many series to consider.
        window->ViewWindow = c.viewWindow;
        window->FileLoaded = c.imported;
        window->SeriesInUse = c.seriesInUse;
        main->ImportColumnCount = c.importColumnCount;
        Prepare(window, {{21, R, true, {0, 1000}}});
        main->cmdSeriesShowRightClick(main);
        ExpectRange(window->graDataGraph->RightAxis(), c.expected);
    }
}

TEST_F(MainWindowViewTest, OverviewRestoresTheFullRangeOfAViewWindowThenFitsTheLeftAxis)
{
    // The time axis holds TDateTime values, whole days plus fractions; zoomedTime is a tenth of a
    // day wide within this day.
    const double day = EncodeDate(2024, 3, 5);
    const Range zoomedTime {day + 0.1, day + 0.2};
    struct Case {
        const char* name;
        bool imported;
        Range fullTime;
        Range time;
        Range right;
        Range left;
    };
    // In the last case a maximum of 1e300 is no valid date, so nothing changes: the bottom axis
    // keeps the zoom and both value axes keep their untouched ranges.
    const Case cases[] = {
        {"recorded file", false, {day, day + 0.5}, {day, day + 0.5}, {-5, 500}, {17, 83}},
        // Below the zoomed range: the pair goes minimum first.
        {"imported file counts seconds", true, {0, 3600}, {0, 3600}, {-5, 500}, {17, 83}},
        {"a time that is no date stops the command", false, {day, 1e300}, zoomedTime, UntouchedRight,
            UntouchedLeft},
    };
    TmdiSubWindow* window = ViewWindow();
    TChart* chart = window->graDataGraph;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->FileLoaded = c.imported;
        // The pairs are max before min for the bottom, left and right axes in turn, the order
        // SavedAxisLimits also uses. The left pair 900, -900 is never expected, because the
        // overview fits the left axis from its curve instead (20..80 gives 17..83).
        const double full[6] = {c.fullTime.max, c.fullTime.min, 900, -900, 500, -5};
        std::copy(std::begin(full), std::end(full), window->FullViewLimits);
        Prepare(window, {{0, L, true, {20, 80}}});
        // The chart is zoomed in first, so a restored full range shows up as a change.
        SetRange(chart->BottomAxis(), zoomedTime);
        main->mnuTotalFocus->Click();
        ExpectRange(chart->BottomAxis(), c.time);
        ExpectRange(chart->RightAxis(), c.right);
        ExpectRange(chart->LeftAxis(), c.left);
    }
}

TEST_F(MainWindowViewTest, OverviewOfARecordingPutsTheRightAxisAtItsDefaultRange)
{
    // Starting a recording opens the channel window that is read from slot 1 below.
    main->mnuDatenaufzeichnungClick(main->mnuDatenaufzeichnung);
    TmdiSubWindow* window = mdiSubWindow[1];
    ASSERT_NE(window, nullptr);
    Prepare(window, {{0, L, true, {20, 80}}, {8, R, true, {0, 47}}});
    // For a recording the right axis goes to -110..1000, the range the right fit gives for curves
    // at 0, regardless of series 8's 0..47; only the left axis is fitted to its curve.
    main->cmdTotalFocusClick(main);
    ExpectRange(window->graDataGraph->RightAxis(), {-110, 1000});
    ExpectRange(window->graDataGraph->LeftAxis(), {17, 83});
}

TEST_F(MainWindowViewTest, SetZoomLimitKeepsTheThreeAxesRanges)
{
    // Without a channel window there is nothing to keep, and nothing fails.
    main->cmdSaveZoomClick(main);

    TmdiSubWindow* window = ViewWindow();
    TChart* chart = window->graDataGraph;
    // Each axis gets distinct values, so a pair stored in the wrong slot or order is caught; the
    // expected layout is max before min for the bottom, left and right axes.
    SetRange(chart->BottomAxis(), {45000.25, 45000.75});
    SetRange(chart->LeftAxis(), {-12.5, 30});
    SetRange(chart->RightAxis(), {0, 250});
    main->mnuSaveZoom->Click();
    const double expected[6] = {45000.75, 45000.25, 30, -12.5, 250, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(window->SavedAxisLimits[i], expected[i]) << i;
}

TEST_F(MainWindowViewTest, F2TogglesTheControlPanelAndTheMenuImage)
{
    TForm* panel = RegisteredPanelForm;
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->Visible());
    // A known image index is set first, so the test can see it cleared while the panel is shown
    // and restored when the panel is hidden.
    main->mnuControlPanel->SetImageIndex(40);
    main->mnuControlPanelClick(main->mnuControlPanel);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(main->mnuControlPanel->ImageIndex(), -1);
    main->mnuControlPanelClick(main->mnuControlPanel);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(main->mnuControlPanel->ImageIndex(), 40);
}

TEST_F(MainWindowViewTest, AMaximisedWindowLeavesTheShownControlPanelItsStrip)
{
    main->Show();
    // Measuring waits for the maximised state, since the client width changes with it.
    PumpUntil([&] { return main->WindowState() == wsMaximized; });
    const int fullWidth = main->ClientWidth();
    // Taken before a channel window opens, as the screen X of the client area's right edge.
    const int areaRight = main->ClientToScreen(TPoint(fullWidth, 0)).X;
    TmdiSubWindow* window = ViewWindow();
    TForm* panel = RegisteredPanelForm;
    ASSERT_TRUE(panel->Visible());
    const int areaLeft = main->ClientToScreen(TPoint(0, 0)).X;
    const auto rightEdge = [&] { return areaLeft + window->Left() + window->Width(); };
    // The dock panel may not exist yet, so it is tested for null before Visible is read.
    const auto stripShown = [&] { return main->pnlControlDock && main->pnlControlDock->Visible(); };

    // A view window opens maximised: it ends where the panel begins.
    ASSERT_LT(panel->Left(), areaRight);
    EXPECT_TRUE(PumpUntil([&] { return rightEdge() == panel->Left(); }))
        << rightEdge() << " " << panel->Left();
    EXPECT_EQ(window->WindowState(), wsMaximized);

    // The panel hidden, the window takes the whole width; shown again, the strip comes back.
    main->mnuControlPanelClick(main->mnuControlPanel);
    EXPECT_TRUE(PumpUntil([&] { return window->Width() >= main->ClientWidth(); })) << window->Width();
    main->mnuControlPanelClick(main->mnuControlPanel);
    EXPECT_TRUE(PumpUntil([&] { return rightEdge() == panel->Left(); }));

    // Restored to its own size, the window has the whole area again: the panel stands over it, the
    // user moves either.
    window->SetWindowState(wsNormal);
    EXPECT_TRUE(PumpUntil([&] { return !stripShown(); }));
    EXPECT_EQ(window->WindowState(), wsNormal);

    // A panel the user put away from the area's edge gets no strip.
    panel->SetLeft(areaRight - fullWidth * 3 / 4);
    window->SetWindowState(wsMaximized);
    // The result is not checked here; the width and the missing strip are asserted on the next
    // lines.
    PumpUntil([&] { return window->Width() >= main->ClientWidth(); }, 500);
    EXPECT_FALSE(stripShown());
    EXPECT_GE(window->Width(), main->ClientWidth());

    // The last window closed while maximised takes the strip with it.
    panel->SetLeft(main->Width() - (panel->Width() + 25));
    window->SetWindowState(wsNormal);
    window->SetWindowState(wsMaximized);
    EXPECT_TRUE(PumpUntil(stripShown));
    // Cleared before the delete, so the fixture's array holds no pointer to the freed window when
    // teardown deletes the channel windows.
    mdiSubWindow[1] = nullptr;
    delete window;
    EXPECT_TRUE(PumpUntil([&] { return !stripShown(); }));
    EXPECT_EQ(main->MDIChildCount(), 0);
}

} // namespace
