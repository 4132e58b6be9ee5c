// The walls page on a real chart: one wall per tab, what each control writes (the number fields only
// while the page shows), the all-walls size, the rules of "Dark 3D" and "Auto Hide", and a chart
// freed under the open page.

#include "LooksFixture.h"

#include <functional>

namespace {

// Open embeds the walls page with the wall as its tag object, and ChooseTab switches walls.
class WallsPage : public LooksTest {
protected:
    TFormRirWall* Open(TChartWall* Wall) { return Embed<TFormRirWall>(Wall); }
    // Sets the tab index and then calls the tab control's OnChange handler with the tab control as
    // sender.
    void ChooseTab(TFormRirWall* Page, int Tab)
    {
        Page->TabSubWalls->SetTabIndex(Tab);
        Page->TabSubWalls->OnChange(Page->TabSubWalls);
    }
};

} // namespace

TEST_F(WallsPage, OneWallPerTabAndNothingWrittenWhileBrowsing)
{
    // Each wall gets a different setting, so the controls show which wall the current tab loaded.
    chart->LeftWall()->SetSize(4);
    chart->RightWall()->SetTransparency(30);
    chart->BottomWall()->SetDark3D(false);
    chart->BottomWall()->SetSize(2);
    chart->BackWall()->SetTransparent(true);
    chart->SetView3DWalls(false);
    const std::string before = Stored();

    TFormRirWall* page = Open(chart->BottomWall());
    // Opening on the bottom wall selects tab 2; the four tabs are left, right, bottom and back, in
    // that order.
    EXPECT_EQ(page->TabSubWalls->TabIndex(), 2);
    EXPECT_EQ(page->TabSubWalls->Tabs()->Count(), 4);
    EXPECT_FALSE(page->CBView3dWalls->Checked());
    struct Case {
        int Tab;
        TChartWall* Wall;
    };
    for (const Case& c : {Case {0, chart->LeftWall()}, Case {1, chart->RightWall()},
             Case {2, chart->BottomWall()}, Case {3, chart->BackWall()}}) {
        ChooseTab(page, c.Tab);
        EXPECT_EQ(page->TheWall, c.Wall) << c.Tab;
        EXPECT_EQ(page->UDWallSize->Position(), c.Wall->Size()) << c.Tab;
        // The all-walls size field shows the size of the wall on the current tab.
        EXPECT_EQ(page->UDAllSize->Position(), c.Wall->Size()) << c.Tab;
        EXPECT_EQ(page->UDTransp->Position(), c.Wall->Transparency()) << c.Tab;
        EXPECT_EQ(page->CBTransp->Checked(), c.Wall->Transparent()) << c.Tab;
        EXPECT_EQ(page->CBDark3D->Checked(), c.Wall->Dark3D()) << c.Tab;
        // Dark 3D is enabled only for a wall whose size is above 0: size 4 on the left wall
        // enables it, and size 0 disables it.
        EXPECT_EQ(page->CBDark3D->Enabled(), c.Wall->Size() > 0) << c.Tab;
        EXPECT_EQ(page->BWallPen->GetPen(), c.Wall->Pen()) << c.Tab;
        EXPECT_EQ(page->BWallColor->Instance, c.Wall) << c.Tab;
        // The Auto Hide box is shown on every tab except the bottom wall's.
        EXPECT_EQ(page->CBAutoHide->Visible(), c.Tab != 2) << c.Tab;
    }
    page->Hide();
    page->Show();
    EXPECT_EQ(Stored(), before);
}

TEST_F(WallsPage, EachControlReachesTheWallOfItsTab)
{
    TFormRirWall* page = Open(chart->LeftWall());
    // After switching to tab 1, typed values go to the right wall, and the left wall keeps its
    // size of 0.
    ChooseTab(page, 1);
    TChartWall* W = chart->RightWall();
    Type(page->SEWallSize, "8");
    EXPECT_EQ(W->Size(), 8);
    EXPECT_EQ(chart->LeftWall()->Size(), 0);
    // Edit1 is the transparency field: typing 45 sets the wall's transparency.
    Type(page->Edit1, "45");
    EXPECT_EQ(W->Transparency(), 45);
    struct Box {
        TCheckBox* Control;
        std::function<bool()> Read;
    };
    // Each box is flipped from its current value and read back; View 3D Walls is read from the
    // chart, not the wall.
    for (const Box& b : {Box {page->CBTransp, [&] { return W->Transparent(); }},
             Box {page->CBDark3D, [&] { return W->Dark3D(); }},
             Box {page->CBVisible, [&] { return W->Visible(); }},
             Box {page->CBAutoHide, [&] { return W->AutoHide(); }},
             Box {page->CBView3dWalls, [&] { return chart->View3DWalls(); }}}) {
        const bool was = b.Read();
        b.Control->SetChecked(!was);
        EXPECT_EQ(b.Read(), !was) << b.Control->Name().c_str();
    }
    // With the page hidden, typing 20 into either size field leaves the right wall at 8.
    page->Hide();
    Type(page->SEWallSize, "20");
    Type(page->EAllSize, "20");
    EXPECT_EQ(W->Size(), 8);
}

TEST_F(WallsPage, AllWallsSizeAndDark3D)
{
    TFormRirWall* page = Open(chart->LeftWall());
    // The all-walls field sets all four walls to 6, and the current tab's size field follows.
    Type(page->EAllSize, "6");
    // The casts give the initializer list the single element type TChartWall*.
    for (TChartWall* w :
        {static_cast<TChartWall*>(chart->LeftWall()), static_cast<TChartWall*>(chart->RightWall()),
            chart->BottomWall(), static_cast<TChartWall*>(chart->BackWall())})
        EXPECT_EQ(w->Size(), 6);
    EXPECT_EQ(page->UDWallSize->Position(), 6);
    EXPECT_TRUE(page->CBDark3D->Enabled());

    // Size 0 on all walls disables Dark 3D on every tab. The loop ends on tab 3, so the next two
    // typings go to the back wall: 1 enables the box and 0 disables it again.
    Type(page->EAllSize, "0");
    for (int tab = 0; tab < 4; ++tab) {
        ChooseTab(page, tab);
        EXPECT_FALSE(page->CBDark3D->Enabled()) << tab;
    }
    Type(page->SEWallSize, "1");
    EXPECT_TRUE(page->CBDark3D->Enabled());
    Type(page->SEWallSize, "0");
    EXPECT_FALSE(page->CBDark3D->Enabled());
}

TEST_F(WallsPage, VisibleGradientMakesTheWallOpaque)
{
    chart->BackWall()->SetTransparent(true);
    // The back wall starts transparent, with the box ticked.
    TFormRirWall* page = Open(chart->BackWall());
    EXPECT_TRUE(page->CBTransp->Checked());
    // The script answers the modal gradient editor by ticking its Visible box and returning mrOk,
    // as a user accepting the dialog would.
    ModalScript script;
    script.Expect("TRirGradientEditor", [](const TModalRequest& request) {
        if (auto* editor = FormOf<TRirGradientEditor>(request))
            editor->CBVisible->SetChecked(true);
        return int(mrOk);
    });
    page->BGradient->Click();
    // A visible gradient turns transparency off on the wall and unticks the box.
    EXPECT_TRUE(chart->BackWall()->GetGradient()->Visible());
    EXPECT_FALSE(chart->BackWall()->Transparent());
    EXPECT_FALSE(page->CBTransp->Checked());
}

TEST_F(WallsPage, ChartFreedUnderTheOpenPageIsDropped)
{
    // After the chart is deleted, the page has cleared its wall and its pen button's pen, and tab,
    // size, transparency and button clicks all run without a chart.
    TFormRirWall* page = Open(chart->LeftWall());
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->TheWall, nullptr);
    EXPECT_EQ(page->BWallPen->GetPen(), nullptr);
    ChooseTab(page, 2);
    Type(page->EAllSize, "3");
    page->CBTransp->SetChecked(!page->CBTransp->Checked());
    page->BGradient->Click();
    page->BWallBrush->Click();
    Grab(page, "walls-after-free");
    page->Hide();
    page->Show();
}
