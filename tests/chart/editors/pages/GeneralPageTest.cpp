// The "General" page writes margins, zoom, scrolling and cursor into the chart; the page navigator
// follows and moves the chart's pages.

#include "PagesFixture.h"

namespace {

// Open builds the general page by hand: constructed with the host and the chart, its
// after-construction step run, embedded in the host and shown.
class GeneralPage : public PagesTest {
protected:
    TFormRirGeneral* Open()
    {
        auto* page = new TFormRirGeneral(host.get(), chart);
        // The page is made with new rather than the fixture's Embed, so its after-construction
        // step is called here.
        page->AfterConstruction();
        AddFormTo(page, host.get());
        page->Show();
        return page;
    }
};

} // namespace

TEST_F(GeneralPage, ShowingFillsFromTheChartAndWritesNothing)
{
    // Non-default margin, zoom and panning values, so the controls show they were filled from the
    // chart; the snapshot checks nothing was written back.
    chart->SetMarginTop(12);
    chart->SetMarginLeft(7);
    chart->Zoom()->SetAllow(false);
    chart->Zoom()->SetMinimumPixels(30);
    chart->SetAllowPanning(pmVertical);
    const std::string before = Stored();
    TFormRirGeneral* page = Open();
    EXPECT_EQ(page->UDTopMa->Position(), 12);
    EXPECT_EQ(page->UDLeftMa->Position(), 7);
    EXPECT_EQ(page->UDMinPix->Position(), 30);
    EXPECT_EQ(page->RGPanning->ItemIndex(), static_cast<int>(pmVertical));
    EXPECT_FALSE(page->CBAllowZoom->Checked());
    // With zoom disallowed, the controls that depend on it, such as direction and zoom pen, are
    // disabled.
    EXPECT_FALSE(page->CBDir->Enabled()) << "zoom controls follow Allow";
    EXPECT_FALSE(page->BZoomPen->Enabled());
    // Switching to the second tab and back must write nothing either.
    ClickTab(page->PageControl1, page->TabSheet2);
    ClickTab(page->PageControl1, page->TabSheet1);
    EXPECT_EQ(Stored(), before);
}

TEST_F(GeneralPage, PercentMarginsMayNotMeetTheirOpposite)
{
    // In percent units, top plus bottom must stay below 100. With bottom at 49, typing 51 is cut
    // to 50, while 50 and 45 are kept. In pixels, 51 is kept as typed.
    struct Case {
        TRirUnits units;
        int typed;
        int expectedTop;
    };
    const Case cases[] = {{muPercent, 51, 50}, {muPercent, 50, 50}, {muPercent, 45, 45}, {muPixels, 51, 51}};
    for (const Case& c : cases) {
        chart->SetMarginUnits(c.units);
        chart->SetMarginTop(50);
        chart->SetMarginBottom(49);
        TFormRirGeneral* page = Open();
        Type(page->SETopMa, IntToStr(c.typed));
        EXPECT_EQ(chart->MarginTop(), c.expectedTop) << "typed " << c.typed << " in units " << c.units;
        EXPECT_EQ(page->UDTopMa->Position(), c.expectedTop);
        EXPECT_EQ(chart->MarginBottom(), 49);
        // Each case frees its page, so the next opens on the chart with its new units.
        delete page;
    }
}

TEST_F(GeneralPage, SwitchingUnitsChangesTheMarginRanges)
{
    // In pixels each margin spans -2000 to 2000; choosing row 0 switches to percent, and all four
    // ranges become 0 to 100.
    chart->SetMarginUnits(muPixels);
    TFormRirGeneral* page = Open();
    EXPECT_EQ(page->UDLeftMa->Min(), -2000);
    EXPECT_EQ(page->UDRightMa->Max(), 2000);
    Choose(page->CBMarUnits, 0);
    EXPECT_EQ(chart->MarginUnits(), muPercent);
    for (TUpDown* ud : {page->UDTopMa, page->UDLeftMa, page->UDBotMa, page->UDRightMa}) {
        EXPECT_EQ(ud->Min(), 0);
        EXPECT_EQ(ud->Max(), 100);
    }
}

TEST_F(GeneralPage, ControlsReachTheChart)
{
    TFormRirGeneral* page = Open();
    // Disallowing zoom disables the up-left box, and allowing zoom again enables it.
    page->CBAllowZoom->SetChecked(false);
    EXPECT_FALSE(chart->Zoom()->Allow());
    EXPECT_FALSE(page->CBUpLeft->Enabled());
    page->CBAllowZoom->SetChecked(true);
    EXPECT_TRUE(page->CBUpLeft->Enabled());
    Type(page->SEAniZoomSteps, "20");
    EXPECT_EQ(chart->Zoom()->AnimatedSteps(), 20);
    // Direction row 1 is vertical, and zoom mouse row 2 is the middle button.
    Choose(page->CBDir, 1);
    EXPECT_EQ(chart->Zoom()->Direction(), tzdVertical);
    Choose(page->CBZoomMouse, 2);
    EXPECT_EQ(chart->Zoom()->MouseButton(), mbMiddle);
    ClickTab(page->PageControl1, page->TabSheet2);
    // The radio item is set in code and its click handler called directly. Panning set to none
    // also disables the scroll mouse choice.
    page->RGPanning->SetItemIndex(0);
    page->RGPanningClick(page->RGPanning);
    EXPECT_EQ(chart->AllowPanning(), pmNone);
    EXPECT_FALSE(page->CBScrollMouse->Enabled());
    // The cursor row is found by its caption. The chart's current cursor and SavedCursor both take
    // it.
    Choose(page->CBCursor, page->CBCursor->Items()->IndexOf("Cross"));
    EXPECT_EQ(chart->Cursor(), crCross);
    EXPECT_EQ(chart->SavedCursor, crCross) << "the cursor the chart returns to after zooming";
}

TEST_F(GeneralPage, AChartFreedUnderThePageIsDropped)
{
    // Once the chart is deleted, the page's Chart is cleared, and typing, unticking zoom and the
    // zoom pen button must run without it.
    TFormRirGeneral* page = Open();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->Chart, nullptr);
    Type(page->SETopMa, "20");
    page->CBAllowZoom->SetChecked(false);
    page->BZoomPen->Click();
}

namespace {

class PageNavigator : public PagesTest {
protected:
    // Nine bar points at three per page give three pages. The navigator is parented on the host
    // and bound to the chart.
    void SetUp() override
    {
        PagesTest::SetUp();
        auto* series = AddSeries<TBarSeries>("Series1");
        for (int i = 0; i < 9; ++i)
            series->Add(i + 1);
        chart->SetMaxPointsPerPage(3);
        nav = new TChartPageNavigator(host.get());
        nav->SetParent(host.get());
        nav->SetChart(chart);
    }
    // First, prior, next, last.
    std::array<bool, 4> Enabled() const
    {
        return {nav->Buttons[nbFirst]->Enabled(), nav->Buttons[nbPrior]->Enabled(),
            nav->Buttons[nbNext]->Enabled(), nav->Buttons[nbLast]->Enabled()};
    }
    TChartPageNavigator* nav = nullptr;
};

} // namespace

TEST_F(PageNavigator, ButtonsFollowAndMoveThePage)
{
    ASSERT_EQ(chart->NumPages(), 3);
    EXPECT_EQ(nav->PageCount(), 3);
    using E = std::array<bool, 4>;
    // On page 1 of 3, first and prior are disabled, and next and last are enabled.
    EXPECT_EQ(Enabled(), (E {false, false, true, true})) << "page 1 of 3";
    nav->BtnClick(nbLast);
    EXPECT_EQ(chart->Page(), 3);
    EXPECT_EQ(Enabled(), (E {true, true, false, false}));
    nav->BtnClick(nbPrior);
    EXPECT_EQ(chart->Page(), 2);
    // On page 2 of 3, all four buttons are enabled.
    EXPECT_EQ(Enabled(), (E {true, true, true, true}));
    nav->BtnClick(nbFirst);
    EXPECT_EQ(chart->Page(), 1);
    nav->BtnClick(nbPrior);
    EXPECT_EQ(chart->Page(), 1) << "nothing before the first page";
    // The page is changed on the chart itself, and the buttons follow it.
    chart->SetPage(3);
    EXPECT_EQ(Enabled(), (E {true, true, false, false})) << "a page change made elsewhere";
}

TEST_F(PageNavigator, APanelWithoutAxesGivesNoChart)
{
    // A plain panel without axes leaves the navigator with no chart and no panel, and with a page
    // count of 1.
    auto* panel = new TCustomRirPanel(host.get());
    nav->SetPanel(panel);
    EXPECT_EQ(nav->Chart(), nullptr);
    EXPECT_EQ(nav->Panel(), nullptr);
    EXPECT_EQ(nav->PageCount(), 1);
}

TEST_F(PageNavigator, AFreedChartLeavesTheNavigator)
{
    // After the chart is deleted, the navigator holds no chart, and a click on next must not reach
    // it.
    delete chart;
    chart = nullptr;
    EXPECT_EQ(nav->Chart(), nullptr);
    nav->BtnClick(nbNext);
}

TEST_F(GeneralPage, PrintPreviewShowsTheChartWithThePageNavigator)
{
    TFormRirGeneral* page = Open();
    ModalScript script;
    // The script checks that the modal preview shows this chart and carries a page navigator, then
    // cancels it.
    script.Expect("TChartPreview", [&](const TModalRequest& r) {
        auto* preview = FormOf<TChartPreview>(r);
        if (preview) {
            EXPECT_EQ(preview->PreviewPanel()->Panel(), chart);
            EXPECT_NE(dynamic_cast<TChartPageNavigator*>(preview->PageNavigator()), nullptr);
        }
        return mrCancel;
    });
    page->BPrintClick(page->BPrint);
}
