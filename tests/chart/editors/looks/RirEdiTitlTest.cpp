// The titles page on a real chart: choosing among the four title boxes, what each control writes,
// the custom position fields, and a chart freed under the open page.

#include "LooksFixture.h"

#include <functional>

namespace {

// Each test opens the titles page through Open on one of the chart's four titles and drives its
// controls directly.
class TitlesPage : public LooksTest {
protected:
    // The chart, cast to its TCustomChart base, and the title to start on are both handed to the
    // fixture's Embed.
    TFormRirTitle* Open(TChartTitle* Title)
    {
        return Embed<TFormRirTitle>(static_cast<TCustomChart*>(chart), Title);
    }
};

} // namespace

TEST_F(TitlesPage, OpensOnTheGivenTitleAndSwitchesWithoutWriting)
{
    // Each title gets different text and the subtitle gets other settings as well, so the values
    // the controls show reveal which title is loaded.
    chart->Title()->Text()->SetText("Main");
    chart->SubTitle()->Text()->SetText("Sub\nTwo lines");
    chart->SubTitle()->SetAlignment(taRightJustify);
    chart->SubTitle()->SetAdjustFrame(false);
    chart->SubTitle()->SetVisible(false);
    chart->SubFoot()->Text()->SetText("Small print");
    chart->Foot()->Text()->SetText("Footer text");
    chart->Foot()->SetAlignment(taLeftJustify);
    // A snapshot of the stored chart, compared at the end: opening the page, switching titles and
    // visiting tabs must not change it.
    const std::string before = Stored();

    // Opening on the foot puts the title combo on row 3 and shows left alignment as row 0.
    TFormRirTitle* page = Open(chart->Foot());
    EXPECT_EQ(page->CBTitles->ItemIndex(), 3);
    EXPECT_EQ(page->MText->Lines()->Strings(0), "Footer text");
    EXPECT_EQ(page->CBAlign->ItemIndex(), 0);
    EXPECT_EQ(page->PageControlTitle->ActivePage(), page->TabStyle);
    ASSERT_NE(page->TitleShapeForm, nullptr);
    EXPECT_EQ(page->TitleShapeForm->TheShape, chart->Foot());

    struct Case {
        int Row;
        TChartTitle* Title;
        const char* FirstLine;
    };
    // The rows are visited in the order 1, 2, 0, 3, so each switch starts from a different title
    // and the last one returns to the foot.
    const Case cases[] = {{1, chart->SubTitle(), "Sub"}, {2, chart->SubFoot(), "Small print"},
        {0, chart->Title(), "Main"}, {3, chart->Foot(), "Footer text"}};
    for (const Case& c : cases) {
        Choose(page->CBTitles, c.Row);
        EXPECT_EQ(page->TheTitle, c.Title) << c.Row;
        EXPECT_EQ(page->TitleShapeForm->TheShape, c.Title) << c.Row;
        // Only the first memo line is compared here; the subtitle's second line is counted after
        // the loop.
        EXPECT_EQ(page->MText->Lines()->Strings(0), c.FirstLine) << c.Row;
        EXPECT_EQ(page->CBVisible->Checked(), c.Title->Visible()) << c.Row;
        EXPECT_EQ(page->CBAdjust->Checked(), c.Title->AdjustFrame()) << c.Row;
    }
    // The subtitle was set right-justified, which shows as alignment row 2, and its text "Sub\nTwo
    // lines" fills two memo lines.
    Choose(page->CBTitles, 1);
    EXPECT_EQ(page->CBAlign->ItemIndex(), 2);
    EXPECT_EQ(page->MText->Lines()->Count(), 2);
    // Every tab of the page is made active in turn, to show that tab changes write nothing either.
    for (int i = 0; i < page->PageControlTitle->PageCount(); ++i)
        page->PageControlTitle->SetActivePageIndex(i);
    EXPECT_EQ(Stored(), before);
}

TEST_F(TitlesPage, EachControlReachesTheChosenTitle)
{
    // The page opens on the main title and then switches to row 2, so every write below must reach
    // the subfooter, not the title it opened on.
    TFormRirTitle* page = Open(chart->Title());
    Choose(page->CBTitles, 2);
    TChartTitle* T = chart->SubFoot();
    ASSERT_EQ(page->TheTitle, T);

    struct Box {
        TCheckBox* Control;
        std::function<bool()> Read;
    };
    // Each box is flipped from the title's current value and read back through the title, so the
    // check holds whatever the starting value is.
    for (const Box& b : {Box {page->CBVisible, [&] { return T->Visible(); }},
             Box {page->CBAdjust, [&] { return T->AdjustFrame(); }}}) {
        const bool was = b.Read();
        b.Control->SetChecked(!was);
        EXPECT_EQ(b.Read(), !was) << b.Control->Name().c_str();
    }
    // Alignment rows 0, 1 and 2 stand for left, centre and right.
    for (auto [row, alignment] :
        {std::pair {0, taLeftJustify}, std::pair {1, taCenter}, std::pair {2, taRightJustify}}) {
        Choose(page->CBAlign, row);
        EXPECT_EQ(T->Alignment(), alignment) << row;
    }
    // Setting the memo's lines writes them into the chosen title: two lines here, the second being
    // "Line two".
    page->MText->Lines()->SetText("Line one\nLine two");
    ASSERT_EQ(T->Text()->Count(), 2);
    EXPECT_EQ(T->Text()->Strings(1), "Line two");
    // The other titles kept their text.
    EXPECT_EQ(chart->Title()->Text()->Count(), 0);
    EXPECT_EQ(chart->Foot()->Text()->Count(), 0);
}

TEST_F(TitlesPage, FillingTheMemoSendsNoTextBack)
{
    // The title has text before the page opens, so the page fills its memo from existing lines.
    chart->Title()->Text()->SetText("Kept");
    int changes = 0;
    TFormRirTitle* page = Open(chart->Title());
    chart->Title()->Text()->SetText("Kept"); // same lines
    // OnChange is a member of TStringList, so the cast must succeed before the list can be hooked.
    auto* lines = dynamic_cast<TStringList*>(chart->Title()->Text());
    ASSERT_NE(lines, nullptr);
    const TNotifyEvent previous = lines->OnChange;
    // The hook counts each change and then calls the handler that was already there, so the chart
    // still reacts as before.
    lines->OnChange = [&](TObject* Sender) {
        ++changes;
        previous(Sender);
    };
    // Refilling the controls directly and reselecting the same row are two ways the memo is
    // refilled; neither may change the title's lines.
    page->SetTitleControls();
    Choose(page->CBTitles, 0);
    EXPECT_EQ(changes, 0);
    // The old handler goes back because the hook captures a local counter that is gone once the
    // test returns.
    lines->OnChange = previous;
}

TEST_F(TitlesPage, PositionFieldsFollowTheCustomBox)
{
    chart->Title()->Text()->SetText("Placed");
    // Drawing lays the title out, so GetLeft and GetTop give the drawn position that the fields
    // load later.
    chart->Draw();
    const int left = chart->Title()->GetLeft();
    const int top = chart->Title()->GetTop();
    TFormRirTitle* page = Open(chart->Title());
    // While custom position is off, the position fields are disabled and typing 60 changes neither
    // the flag nor the left edge.
    EXPECT_FALSE(page->ECustLeft->Enabled());
    EXPECT_FALSE(page->UDTop->Enabled());
    Type(page->ECustLeft, "60");
    EXPECT_FALSE(chart->Title()->CustomPosition());
    EXPECT_EQ(chart->Title()->GetLeft(), left);

    // Ticking the box turns custom position on, enables the fields and loads them with the drawn
    // left and top.
    page->CBCustPos->SetChecked(true);
    EXPECT_TRUE(chart->Title()->CustomPosition());
    EXPECT_TRUE(page->ECustLeft->Enabled());
    EXPECT_TRUE(page->UDTop->Enabled());
    EXPECT_EQ(page->UDLeft->Position(), left);
    EXPECT_EQ(page->UDTop->Position(), top);
    // Negative values are kept as typed: -35 becomes the left edge.
    Type(page->ECustLeft, "-35");
    Type(page->ECustTop, "20");
    EXPECT_EQ(chart->Title()->GetLeft(), -35);
    EXPECT_EQ(chart->Title()->GetTop(), 20);

    page->CBCustPos->SetChecked(false);
    EXPECT_FALSE(chart->Title()->CustomPosition());
    EXPECT_FALSE(page->ECustTop->Enabled());
}

// Deleting the chart while the page is open must clear the page's chart and title; every control
// is then used once more with nothing to write to.
TEST_F(TitlesPage, ChartFreedUnderTheOpenPageIsDropped)
{
    TFormRirTitle* page = Open(chart->Title());
    delete chart;
    // Clears the fixture's pointer, which would otherwise point at the deleted chart.
    chart = nullptr;
    EXPECT_EQ(page->TheChart, nullptr);
    EXPECT_EQ(page->TheTitle, nullptr);
    Choose(page->CBTitles, 2);
    page->CBVisible->SetChecked(!page->CBVisible->Checked());
    page->MText->Lines()->SetText("x");
    // The page is drawn and shown again after the free to run its paint and show paths without a
    // chart.
    Grab(page, "titles-after-free");
    page->Hide();
    page->Show();
}
