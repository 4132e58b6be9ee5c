// The paging page on a real chart: points per page with the "Page n of m" read-out and the page
// navigator, the two boxes, the page-number box only where a page-number tool class is registered,
// and a chart freed under the open page.

#include "LooksFixture.h"

#include "chart/editors/RirEdiGene.h"

namespace {

// Minimal tool class, registered and set as RirPageNumToolClass only in the page-number test.
class TPageNumTestTool : public TRirCustomTool {
    KELVANOR_CLASS(TPageNumTestTool, TRirCustomTool)
public:
    explicit TPageNumTestTool(TComponent* AOwner)
        : TRirCustomTool(AOwner)
    {
    }
};

KELVANOR_CLASS_IMPL(TPageNumTestTool)

class PagingPage : public LooksTest {
protected:
    // Each test starts with one line series of 30 points; at 10 per page that makes 3 pages.
    void SetUp() override
    {
        LooksTest::SetUp();
        auto* line = AddSeries<TLineSeries>("Line1");
        for (int i = 0; i < 30; ++i)
            line->AddY(i % 7);
    }
    // RirPageNumToolClass is global; clearing it keeps the page-number box hidden in the other
    // tests.
    void TearDown() override
    {
        RirPageNumToolClass = nullptr;
        LooksTest::TearDown();
    }
    TFormRirPage* Open() { return Embed<TFormRirPage>(static_cast<TCustomChart*>(chart)); }
};

} // namespace

TEST_F(PagingPage, ShowsThePagingAndWritesNothingWhileFilled)
{
    chart->SetMaxPointsPerPage(10);
    chart->SetScaleLastPage(false);
    chart->Legend()->SetCurrentPage(false);
    const std::string before = Stored();
    TFormRirPage* page = Open();
    EXPECT_EQ(page->Chart(), chart);
    EXPECT_EQ(page->ChartPageNavigator1->Chart(), chart);
    EXPECT_EQ(page->UDPointsPerPage->Position(), 10);
    EXPECT_FALSE(page->CBScaleLast->Checked());
    EXPECT_FALSE(page->CBPageLegend->Checked());
    EXPECT_EQ(page->LabelPages->Caption(), "Page 1 of 3");
    EXPECT_FALSE(page->CBPageNum->Visible()); // nothing registers a page-number tool
    page->Hide();
    page->Show();
    EXPECT_EQ(Stored(), before);
}

TEST_F(PagingPage, PointsPerPageAndNavigatorKeepTheReadOut)
{
    TFormRirPage* page = Open();
    // With no paging, the whole chart is one page.
    EXPECT_EQ(page->LabelPages->Caption(), "Page 1 of 1");
    struct Case {
        const char* Text;
        int PerPage;
        const char* Label;
    };
    // 30 points at 7 per page need 5 pages, the last holding 2; empty text sets 0, which turns
    // paging off.
    for (const Case& c : {Case {"10", 10, "Page 1 of 3"}, Case {"7", 7, "Page 1 of 5"},
             Case {"", 0, "Page 1 of 1"}, Case {"15", 15, "Page 1 of 2"}}) {
        Type(page->SEPointsPerPage, c.Text);
        EXPECT_EQ(chart->MaxPointsPerPage(), c.PerPage) << c.Text;
        EXPECT_EQ(page->LabelPages->Caption(), c.Label) << c.Text;
    }
    // Back to 10 per page, which gives 3 pages for the navigator.
    Type(page->SEPointsPerPage, "10");
    TChartPageNavigator* nav = page->ChartPageNavigator1;
    nav->BtnClick(nbNext);
    EXPECT_EQ(chart->Page(), 2);
    EXPECT_EQ(page->LabelPages->Caption(), "Page 2 of 3");
    // Last jumps to page 3 whatever the current page is.
    nav->BtnClick(nbLast);
    EXPECT_EQ(chart->Page(), 3);
    EXPECT_EQ(page->LabelPages->Caption(), "Page 3 of 3");
    nav->BtnClick(nbFirst);
    EXPECT_EQ(page->LabelPages->Caption(), "Page 1 of 3");
}

TEST_F(PagingPage, BoxesReachTheChartAndTheFieldOnlyWhileShowing)
{
    TFormRirPage* page = Open();
    page->CBScaleLast->SetChecked(false);
    EXPECT_FALSE(chart->ScaleLastPage());
    page->CBPageLegend->SetChecked(false);
    EXPECT_FALSE(chart->Legend()->CurrentPage());
    page->CBPageLegend->SetChecked(true);
    EXPECT_TRUE(chart->Legend()->CurrentPage());
    // While hidden, the field no longer writes, so the chart keeps 0.
    page->Hide();
    Type(page->SEPointsPerPage, "12");
    EXPECT_EQ(chart->MaxPointsPerPage(), 0);
}

// Ticking the box creates one page-number tool on the chart; unticking only switches it off.
TEST_F(PagingPage, PageNumberBoxMakesOneToolAndSwitchesIt)
{
    RegisterClassesOf<TPageNumTestTool>();
    RirPageNumToolClass = TPageNumTestTool::StaticClass();
    TFormRirPage* page = Open();
    EXPECT_TRUE(page->CBPageNum->Visible());
    EXPECT_FALSE(page->CBPageNum->Checked());
    // Before the box is ticked, no page-number tool is found.
    EXPECT_EQ(page->PageNumTool(false), nullptr);

    page->CBPageNum->SetChecked(true);
    ASSERT_EQ(chart->Tools()->Count(), 1);
    TRirCustomTool* tool = chart->Tools()->Get(0);
    EXPECT_EQ(tool->ClassType(), TPageNumTestTool::StaticClass());
    // The new tool is named ChartTool1 and owned by the fixture's owner.
    EXPECT_EQ(tool->Name(), "ChartTool1");
    EXPECT_EQ(tool->Owner(), owner.get());
    EXPECT_TRUE(tool->Active());
    // The tool stays on the chart, switched off.
    page->CBPageNum->SetChecked(false);
    EXPECT_EQ(chart->Tools()->Count(), 1);
    EXPECT_FALSE(tool->Active());

    // The tool is switched on behind the hidden page; showing the page again refills the box from
    // it.
    page->Hide();
    tool->SetActive(true);
    page->Show();
    EXPECT_TRUE(page->CBPageNum->Checked());
    // Undoes the registration made at the top.
    UnRegisterClass(TPageNumTestTool::StaticClass());
}

// After the chart is freed the page drops it, and typing, both boxes, the page-number box and the
// navigator all run with no chart.
TEST_F(PagingPage, ChartFreedUnderTheOpenPageIsDropped)
{
    TFormRirPage* page = Open();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->Chart(), nullptr);
    Type(page->SEPointsPerPage, "5");
    page->CBScaleLast->SetChecked(!page->CBScaleLast->Checked());
    page->CBPageNum->SetChecked(true);
    page->ChartPageNavigator1->BtnClick(nbNext);
    Grab(page, "paging-after-free");
    page->Hide();
    page->Show();
}
