// The bar editor and the stacking editor of bar series.

#include "SeriesEditorsFixture.h"

#include <functional>

using BarEditor = SeriesEditorsTest;

// The table gives each bar style's expected state: the gradient button is enabled for bsRectangle
// and bsRectGradient, and the bevel controls only for bsBevel. bsPyramid and bsInvCone disable
// both.
TEST_F(BarEditor, StyleEnablesGradientAndBevel)
{
    struct Case {
        TBarStyle Style;
        bool Gradient;
        bool Bevel;
    };
    const Case cases[] = {
        {bsRectangle, true, false},
        {bsRectGradient, true, false},
        {bsBevel, false, true},
        {bsPyramid, false, false},
        {bsInvCone, false, false},
    };
    // One series and one form are kept for every row, so each row's style change starts from the
    // state the row before it left.
    auto* series = Add<TBarSeries>();
    TBarSeriesEditor* form = Open<TBarSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Style);
        // Setting ItemIndex does not fire the handler here, so OnChange is called by hand.
        form->CBBarStyle->SetItemIndex(c.Style);
        form->CBBarStyle->OnChange(form->CBBarStyle);
        EXPECT_EQ(series->BarStyle(), c.Style);
        EXPECT_EQ(form->BGradient->Enabled(), c.Gradient);
        EXPECT_EQ(form->EBevel->Enabled(), c.Bevel);
        EXPECT_EQ(form->UDBevel->Enabled(), c.Bevel);
        EXPECT_EQ(form->LBevel->Enabled(), c.Bevel);
    }
}

TEST_F(BarEditor, GradientSwitchesToTheGradientStyleFirst)
{
    // The series starts on bsPyramid, a style whose row above disables the gradient button. This
    // tests that clicking the button still works and changes the style.
    auto* series = Add<TBarSeries>();
    series->SetBarStyle(bsPyramid);
    TBarSeriesEditor* form = Open<TBarSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        auto* d = FormOf<TRirGradientEditor>(r);
        // This check runs inside the handler while the dialog is shown. It passes only if the
        // style is switched to bsRectGradient before the gradient dialog opens.
        EXPECT_EQ(series->BarStyle(), bsRectGradient);
        EXPECT_EQ(d->TheGradient, series->Gradient());
        EXPECT_FALSE(d->BEnd->Visible());
        EXPECT_FALSE(d->CBVisible->Visible());
        // The dialog is cancelled, yet the style switch made before it opened must stay.
        return static_cast<int>(mrCancel);
    });
    form->BGradient->Click();
    EXPECT_EQ(series->BarStyle(), bsRectGradient);
    // The style combo box is expected to show the new style as well.
    EXPECT_EQ(form->CBBarStyle->ItemIndex(), bsRectGradient);
    EXPECT_TRUE(form->BGradient->Enabled());
}

TEST_F(BarEditor, ControlsReachTheBarSeries)
{
    struct Case {
        const char* Name;
        // Do changes one control and Holds checks the series field that control should reach. For
        // the tick boxes, Holds checks the negation of a default the series starts with ticked.
        std::function<void(TBarSeriesEditor*)> Do;
        std::function<bool(TBarSeries*)> Holds;
    };
    const Case cases[] = {
        {"width", [](TBarSeriesEditor* f) { f->SEBarwidth->SetText("45"); },
            [](TBarSeries* s) { return s->BarWidthPercent() == 45; }},
        {"offset", [](TBarSeriesEditor* f) { f->SEBarOffset->SetText("-20"); },
            [](TBarSeries* s) { return s->OffsetPercent() == -20; }},
        {"depth", [](TBarSeriesEditor* f) { f->Edit1->SetText("60"); },
            [](TBarSeries* s) { return s->DepthPercent() == 60; }},
        {"bevel", [](TBarSeriesEditor* f) { f->EBevel->SetText("6"); },
            [](TBarSeries* s) { return s->BevelSize() == 6; }},
        {"dark sides", [](TBarSeriesEditor* f) { f->CBDarkBar->Click(); },
            [](TBarSeries* s) { return !s->Dark3D(); }},
        {"side margins", [](TBarSeriesEditor* f) { f->CBBarSideMargins->Click(); },
            [](TBarSeries* s) { return !s->SideMargins(); }},
        {"auto mark position", [](TBarSeriesEditor* f) { f->CBMarksAutoPosition->Click(); },
            [](TBarSeries* s) { return !s->AutoMarkPosition(); }},
        {"colour each",
            [](TBarSeriesEditor* f) {
                // The bar colour button is expected to be disabled once each point has its own
                // colour.
                EXPECT_TRUE(f->BBarColor->Enabled());
                f->CBColorEach->Click();
                EXPECT_FALSE(f->BBarColor->Enabled());
            },
            [](TBarSeries* s) { return s->ColorEachPoint(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh series and form, so no change from an earlier case can satisfy a
        // later one.
        auto* series = Add<TBarSeries>();
        TBarSeriesEditor* form = Open<TBarSeriesEditor>(series);
        ASSERT_NE(form, nullptr);
        // The editor is expected to open on the format page.
        EXPECT_EQ(form->PageControl1->ActivePage(), form->TabFormat);
        // The pen buttons must edit the series' own pen objects, which the test checks by pointer
        // equality.
        EXPECT_EQ(form->BBarPen->GetPen(), series->GetBarPen());
        EXPECT_EQ(form->BTickLines->GetPen(), series->TickLines());
        c.Do(form);
        EXPECT_TRUE(c.Holds(series));
        delete form;
        delete series;
    }
}

using StackBarEditor = SeriesEditorsTest;

TEST_F(StackBarEditor, OriginKeepsTextThatIsNoNumber)
{
    auto* series = Add<TBarSeries>();
    series->SetYOrigin(4);
    // The stacking editor is created and attached through the fixture rather than opened with
    // Open, and the unique_ptr owns it.
    std::unique_ptr<TStackBarSeriesEditor> form(CreateForm<TStackBarSeriesEditor>(host.get()));
    AddFormTo(form.get(), host.get(), series);
    EXPECT_TRUE(form->EYOrigin->Enabled());
    struct Case {
        const char* Typed;
        double Origin;
    };
    // Text that is not a number leaves the origin unchanged, and so does emptied text. Traced:
    // "abc" keeps the 4 set above, "-2,5" is read with a comma decimal separator as -2.5, "" keeps
    // -2.5, and "12" gives 12.
    for (const Case& c : {Case {"abc", 4}, Case {"-2,5", -2.5}, Case {"", -2.5}, Case {"12", 12}}) {
        SCOPED_TRACE(c.Typed);
        form->EYOrigin->SetText(c.Typed);
        EXPECT_DOUBLE_EQ(series->YOrigin(), c.Origin);
    }
    // The use-origin box toggles the series flag and enables or disables the origin field along
    // with it.
    form->CBYOrigin->Click();
    EXPECT_FALSE(series->UseYOrigin());
    EXPECT_FALSE(form->EYOrigin->Enabled());
    form->CBYOrigin->Click();
    EXPECT_TRUE(series->UseYOrigin());
    EXPECT_TRUE(form->EYOrigin->Enabled());
}

TEST_F(StackBarEditor, StackGroupOnlyForTheStackedKinds)
{
    auto* series = Add<TBarSeries>();
    std::unique_ptr<TStackBarSeriesEditor> form(CreateForm<TStackBarSeriesEditor>(host.get()));
    AddFormTo(form.get(), host.get(), series);
    // This walks every multi-bar kind from mbNone to mbSelfStack. Only mbStacked and mbStacked100
    // enable the stack group field and its up-down.
    for (int row = mbNone; row <= mbSelfStack; ++row) {
        SCOPED_TRACE(row);
        form->RGMultiBar->SetItemIndex(row);
        form->RGMultiBar->OnClick(form->RGMultiBar);
        EXPECT_EQ(series->MultiBar(), row);
        const bool stacked = row == mbStacked || row == mbStacked100;
        EXPECT_EQ(form->EGroup->Enabled(), stacked);
        EXPECT_EQ(form->UDGroup->Enabled(), stacked);
    }
    // The loop ended on mbSelfStack, so the group field is disabled at this point, yet typing into
    // it still reaches the series.
    form->EGroup->SetText("3");
    EXPECT_EQ(series->StackGroup(), 3);
}
