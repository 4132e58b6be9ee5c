// The panel page on a real chart: what it shows, what each control writes (the number fields only
// while the page shows), the default-colour box, the back picture's controls, and a chart freed
// under the open page.

#include "LooksFixture.h"

#include "platform/graphics/Graphics.h"

#include <functional>

namespace {

// Binds the page to the chart seen as a TCustomRirPanelExtended.
class PanelPage : public LooksTest {
protected:
    TFormRirPanel* Open() { return Embed<TFormRirPanel>(static_cast<TCustomRirPanelExtended*>(chart)); }
};

} // namespace

// Fills the page from a panel with set bevels, widths, rounding and colour, checks the embedded
// gradient and shadow editors, then proves that browsing writes nothing and creates no back
// picture.
TEST_F(PanelPage, ShowsThePanelAndWritesNothingWhileFilledOrBrowsed)
{
    chart->SetBevelInner(bvLowered);
    chart->SetBevelOuter(bvNone);
    chart->SetBevelWidth(3);
    chart->SetBorderWidth(4);
    chart->SetBorderRound(12);
    chart->SetColor(clBtnFace);
    chart->Gradient(); // the page edits the panel's gradient: it exists before we compare
    const std::string before = Stored();

    TFormRirPanel* page = Open();
    EXPECT_EQ(page->PageControl1->ActivePage(), page->TabBack);
    EXPECT_EQ(page->CBInner->ItemIndex(), bvLowered);
    EXPECT_EQ(page->CBOuter->ItemIndex(), bvNone);
    EXPECT_EQ(page->UDPanelWi->Position(), 3);
    EXPECT_EQ(page->UDPanelBor->Position(), 4);
    EXPECT_EQ(page->UDRound->Position(), 12);
    EXPECT_EQ(page->BBorder->GetPen(), chart->Border());
    // The colour button edits the panel itself.
    EXPECT_EQ(page->BPanelColor->Instance, chart);
    ASSERT_NE(page->GradientEditor, nullptr);
    EXPECT_EQ(page->GradientEditor->TheGradient, chart->GradientField());
    ASSERT_NE(page->ShadowEditor, nullptr);
    EXPECT_EQ(page->ShadowEditor->TheShadow, chart->Shadow());
    // Visits every tab; no visit may write.
    for (int i = 0; i < page->PageControl1->PageCount(); ++i)
        page->PageControl1->SetActivePageIndex(i);
    page->Hide();
    page->Show();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(chart->BackImageField(), nullptr); // reading the picture settings made no picture
}

// Each number field and list writes its panel value; the picture's left, top, mode and inside
// setting are written through BackImage.
TEST_F(PanelPage, EachControlReachesThePanel)
{
    TFormRirPanel* page = Open();
    struct Number {
        TEdit* Control;
        const char* Text;
        std::function<int()> Read;
        int Expected;
    };
    const Number numbers[] = {
        {page->SEPanelWi, "6", [&] { return chart->BevelWidth(); }, 6},
        {page->SEPanelBor, "9", [&] { return chart->BorderWidth(); }, 9},
        {page->ERound, "250", [&] { return chart->BorderRound(); }, 250},
        {page->ELeft, "30", [&] { return chart->BackImage()->Left(); }, 30},
        {page->ETop, "70", [&] { return chart->BackImage()->Top(); }, 70},
    };
    for (const Number& n : numbers) {
        Type(n.Control, n.Text);
        EXPECT_EQ(n.Read(), n.Expected) << n.Control->Name().c_str();
    }
    Choose(page->CBInner, bvRaised);
    Choose(page->CBOuter, bvLowered);
    EXPECT_EQ(chart->BevelInner(), bvRaised);
    EXPECT_EQ(chart->BevelOuter(), bvLowered);
    Pick(page->RGBitmap, pbmTile);
    EXPECT_EQ(chart->BackImage()->Mode(), pbmTile);
    page->CBImageInside->SetChecked(true);
    EXPECT_TRUE(chart->BackImage()->Inside());
}

TEST_F(PanelPage, NumberFieldsWriteOnlyWhileThePageShows)
{
    TFormRirPanel* page = Open();
    page->Hide();
    Type(page->SEPanelWi, "7");
    Type(page->ERound, "40");
    // While hidden, the number fields write nothing, so the chart keeps a bevel width of 1 and
    // rounding of 0.
    EXPECT_EQ(chart->BevelWidth(), 1);
    EXPECT_EQ(chart->BorderRound(), 0);
}

TEST_F(PanelPage, DefaultColourBoxAndColourButton)
{
    chart->SetColor(clBtnFace);
    TFormRirPanel* page = Open();
    // clBtnFace counts as the default colour, so the box opens ticked and the colour button
    // disabled.
    EXPECT_TRUE(page->CBColorDef->Checked());
    EXPECT_FALSE(page->BPanelColor->Enabled());

    // Clearing it keeps the colour and frees the button.
    page->CBColorDef->SetChecked(false);
    EXPECT_EQ(chart->Color(), clBtnFace);
    EXPECT_TRUE(page->BPanelColor->Enabled());

    // colors makes the colour dialog answer clYellow when the button is clicked.
    ColorAnswers colors;
    colors.Colors.push_back(clYellow);
    page->BPanelColor->Click();
    EXPECT_EQ(chart->Color(), clYellow);
    // A picked colour leaves the default box unticked.
    EXPECT_FALSE(page->CBColorDef->Checked());
    EXPECT_TRUE(page->BPanelColor->Enabled());

    // Ticking it puts the default colour back.
    page->CBColorDef->SetChecked(true);
    EXPECT_EQ(chart->Color(), clBtnFace);
    EXPECT_FALSE(page->BPanelColor->Enabled());
}

// Without a picture the button browses and the picture controls are off; with one, it clears and
// they come on.
TEST_F(PanelPage, PictureControlsFollowTheBackPicture)
{
    TFormRirPanel* page = Open();
    EXPECT_EQ(page->BBrowseImage->Caption(), "B&rowse...");
    for (TControl* c : std::initializer_list<TControl*> {
             page->RGBitmap, page->CBImageInside, page->CBTransp, page->ELeft, page->ETop})
        EXPECT_FALSE(c->Enabled()) << c->Name().c_str();

    // A 4 by 4 bitmap is enough to count as a picture.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetWidth(4);
    bitmap->SetHeight(4);
    chart->BackImage()->SetGraphic(bitmap.get());
    // Hide and show, so the page reads the new picture.
    page->Hide();
    page->Show();
    EXPECT_EQ(page->BBrowseImage->Caption(), "Clea&r");
    EXPECT_TRUE(page->RGBitmap->Enabled());
    EXPECT_TRUE(page->CBImageInside->Enabled());
    EXPECT_TRUE(page->CBTransp->Enabled());
    EXPECT_FALSE(page->ELeft->Enabled()); // only the custom style places the picture

    // Custom turns on the left and top fields; centre turns them off again.
    Pick(page->RGBitmap, pbmCustom);
    EXPECT_TRUE(page->ELeft->Enabled());
    EXPECT_TRUE(page->UDTop->Enabled());
    Pick(page->RGBitmap, pbmCenter);
    EXPECT_FALSE(page->ETop->Enabled());

    // The transparency box writes straight to the chart.
    page->CBTransp->SetChecked(true);
    EXPECT_TRUE(chart->GetBackImageTransp());

    // With a picture the button clears it.
    page->BBrowseImage->Click();
    EXPECT_FALSE(chart->HasBackImage());
    EXPECT_EQ(page->BBrowseImage->Caption(), "B&rowse...");
    EXPECT_FALSE(page->RGBitmap->Enabled());
    EXPECT_FALSE(page->CBTransp->Enabled());
}

// After the chart is freed, the page, its border pen button and its gradient and shadow editors
// drop it; edits, the browse button and painting run with no chart.
TEST_F(PanelPage, ChartFreedUnderTheOpenPageIsDropped)
{
    TFormRirPanel* page = Open();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->ThePanel, nullptr);
    EXPECT_EQ(page->BBorder->GetPen(), nullptr);
    EXPECT_EQ(page->GradientEditor->TheGradient, nullptr);
    EXPECT_EQ(page->ShadowEditor->TheShadow, nullptr);
    Type(page->SEPanelWi, "5");
    page->CBColorDef->SetChecked(!page->CBColorDef->Checked());
    page->BBrowseImage->Click();
    // Each tab is painted in turn, so every tab must draw without a chart.
    for (int i = 0; i < page->PageControl1->PageCount(); ++i) {
        page->PageControl1->SetActivePageIndex(i);
        Grab(page, "panel-after-free");
    }
    page->Hide();
    page->Show();
}
