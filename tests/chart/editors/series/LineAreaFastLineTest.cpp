// The line, area and fast-line editors: their controls reach the series, the controls that belong
// to one series type only, and the colour rules.

#include "SeriesEditorsFixture.h"

#include <functional>

using LineEditor = SeriesEditorsTest;

TEST_F(LineEditor, ControlsReachTheLineSeries)
{
    struct Case {
        const char* Name;
        // The generic series editor is used for line series, and Do and Holds pair a control with
        // the series field it should reach.
        std::function<void(TCustomSeriesEditor*)> Do;
        std::function<bool(TLineSeries*)> Holds;
    };
    const Case cases[] = {
        {"colour each", [](TCustomSeriesEditor* f) { f->CBColorEach->Click(); },
            [](TLineSeries* s) { return s->ColorEachPoint(); }},
        {"colour each line", [](TCustomSeriesEditor* f) { f->CheckBox1->Click(); },
            [](TLineSeries* s) { return !s->ColorEachLine(); }},
        {"clickable", [](TCustomSeriesEditor* f) { f->CBClick->Click(); },
            [](TLineSeries* s) { return !s->ClickableLine; }},
        {"stack",
            [](TCustomSeriesEditor* f) {
                // ItemIndex is set and OnChange called by hand, as for the other combo boxes.
                f->CBStack->SetItemIndex(cssStack100);
                f->CBStack->OnChange(f->CBStack);
            },
            [](TLineSeries* s) { return s->Stacked() == cssStack100; }},
        {"dark 3D", [](TCustomSeriesEditor* f) { f->CBDark3D->Click(); },
            [](TLineSeries* s) { return !s->Dark3D(); }},
        {"height", [](TCustomSeriesEditor* f) { f->EHeight->SetText("40"); },
            [](TLineSeries* s) { return s->LineHeight() == 40; }},
        {"height beyond the range", [](TCustomSeriesEditor* f) { f->EHeight->SetText("400"); },
            [](TLineSeries* s) { return s->LineHeight() == 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* series = Add<TLineSeries>();
        TCustomSeriesEditor* form = Open<TCustomSeriesEditor>(series);
        ASSERT_NE(form, nullptr);
        // The border and outline buttons must edit the series' own pens, and the colour button
        // must edit the series itself.
        EXPECT_EQ(form->BLineBorder->GetPen(), series->LinePen());
        EXPECT_EQ(form->BOutline->GetPen(), series->OutLine());
        EXPECT_EQ(form->BLineColor->Instance, series);
        c.Do(form);
        EXPECT_TRUE(c.Holds(series));
        delete form;
        delete series;
    }
}

TEST_F(LineEditor, InvertedFollowsStairs)
{
    auto* series = Add<TLineSeries>();
    TCustomSeriesEditor* form = Open<TCustomSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    // Inverted stairs can only be changed while stairs is ticked. Unticking stairs disables it
    // again but leaves the series' inverted flag as it was.
    EXPECT_FALSE(form->CBInvStairs->Enabled());
    form->CBStairs->Click();
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(form->CBInvStairs->Enabled());
    form->CBInvStairs->Click();
    EXPECT_TRUE(series->InvertedStairs());
    form->CBStairs->Click();
    EXPECT_FALSE(series->Stairs());
    EXPECT_FALSE(form->CBInvStairs->Enabled());
}

TEST_F(LineEditor, OtherSeriesTypesKeepOnlyTheCommonControls)
{
    // A plain TCustomSeries is built directly on the fixture's owner and chart rather than through
    // Add, to see which controls the editor keeps for a type that is neither line nor area.
    auto* series = new TCustomSeries(owner.get());
    series->SetParentChart(chart);
    std::unique_ptr<TCustomSeriesEditor> form(CreateForm<TCustomSeriesEditor>(host.get()));
    AddFormTo(form.get(), host.get(), series);
    // Brush, outline, stairs, dark 3-D and height are expected hidden here.
    for (TControl* hidden : std::initializer_list<TControl*> {
             form->BBrush, form->BOutline, form->GBStair, form->CBDark3D, form->LHeight, form->EHeight})
        EXPECT_FALSE(hidden->Visible()) << hidden->Name().c_str();
    // Line colour, border, stacking, clickable and colour each stay visible and still reach the
    // series.
    for (TControl* shown : std::initializer_list<TControl*> {
             form->BLineColor, form->BLineBorder, form->CBStack, form->CBClick, form->CBColorEach})
        EXPECT_TRUE(shown->Visible()) << shown->Name().c_str();
    form->CBColorEach->Click();
    EXPECT_TRUE(series->ColorEachPoint());
}

TEST_F(LineEditor, BorderColourBecomesSeriesColourIn2DOnly)
{
    // Each pass uses a fresh blue series. The pen dialog's red must become the series colour only
    // in 2-D; in 3-D the series stays blue.
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D ? "3-D" : "2-D");
        chart->SetView3D(view3D);
        auto* series = Add<TLineSeries>();
        series->SetSeriesColor(clBlue);
        TCustomSeriesEditor* form = Open<TCustomSeriesEditor>(series);
        ASSERT_NE(form, nullptr);
        ModalScript script;
        script.Expect("TPenDialog", [&](const TModalRequest& r) {
            // The handler picks red in the pen dialog and confirms with OK.
            FormOf<TPenDialog>(r)->ThePen->SetColor(clRed);
            return static_cast<int>(mrOk);
        });
        form->BLineBorder->Click();
        EXPECT_EQ(series->LinePen()->Color(), clRed);
        EXPECT_EQ(series->SeriesColor(), view3D ? clBlue : clRed);
        delete form;
        delete series;
    }
}

TEST_F(LineEditor, ShadowDialogEditsTheSeriesShadowWithoutSmoothingOrTransparency)
{
    auto* series = Add<TLineSeries>();
    TCustomSeriesEditor* form = Open<TCustomSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    ModalScript script;
    script.Expect("TRirShadowEditor", [&](const TModalRequest& r) {
        auto* d = FormOf<TRirShadowEditor>(r);
        EXPECT_EQ(d->TheShadow, series->Shadow());
        // Smoothing and transparency are hidden in the shadow dialog when it is opened from this
        // editor.
        EXPECT_FALSE(d->CBSmooth->Visible());
        EXPECT_FALSE(d->EShadowTransp->Visible());
        EXPECT_FALSE(d->LTransp->Visible());
        // Edit1 of the shadow dialog holds the horizontal size, and 7 must reach the series
        // shadow.
        d->Edit1->SetText("7");
        return static_cast<int>(mrOk);
    });
    form->Button1->Click();
    EXPECT_EQ(series->Shadow()->HorizSize(), 7);
}

using AreaEditor = SeriesEditorsTest;

TEST_F(AreaEditor, OriginIsTypedOnlyWithUseOrigin)
{
    auto* series = Add<TAreaSeries>();
    // The origin is set before the form opens, and it must survive the use-origin box being
    // ticked.
    series->SetYOrigin(2.5);
    TAreaSeriesEditor* form = Open<TAreaSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    // The origin field and its up-down stay disabled until use origin is ticked.
    EXPECT_FALSE(form->EOrigin->Enabled());
    EXPECT_FALSE(form->UDOrigin->Enabled());
    form->CBUseOrigin->Click();
    EXPECT_TRUE(series->UseYOrigin());
    EXPECT_TRUE(form->EOrigin->Enabled());
    EXPECT_DOUBLE_EQ(series->YOrigin(), 2.5);
    form->EOrigin->SetText("-7");
    EXPECT_DOUBLE_EQ(series->YOrigin(), -7);
    // The origin is clamped: typed 90000 becomes 30000.
    form->EOrigin->SetText("90000");
    EXPECT_DOUBLE_EQ(series->YOrigin(), 30000);
}

TEST_F(AreaEditor, ControlsReachTheAreaSeries)
{
    auto* series = Add<TAreaSeries>();
    TAreaSeriesEditor* form = Open<TAreaSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->BAreaLinesPen->GetPen(), series->AreaLinesPen());
    EXPECT_EQ(form->BAreaLinePen->GetPen(), series->LinePen());
    // Choosing maStacked100 sets MultiArea and also sets the series' Stacked to cssStack100.
    form->RGMultiArea->SetItemIndex(maStacked100);
    form->RGMultiArea->OnClick(form->RGMultiArea);
    EXPECT_EQ(series->MultiArea(), maStacked100);
    EXPECT_EQ(series->Stacked(), cssStack100);
    form->ETransp->SetText("45");
    EXPECT_EQ(series->Transparency(), 45);
    // The stairs and inverted stairs boxes follow the same rule as in the line editor.
    EXPECT_FALSE(form->CBInvStairs->Enabled());
    form->CBStairs->Click();
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(form->CBInvStairs->Enabled());
    form->CBInvStairs->Click();
    EXPECT_TRUE(series->InvertedStairs());
    form->CBStairs->Click();
    EXPECT_FALSE(form->CBInvStairs->Enabled());
}

TEST_F(AreaEditor, ColourButtonShowsTheAreaColourAndYieldsToColourEach)
{
    auto* series = Add<TAreaSeries>();
    series->SetSeriesColor(clGreen);
    // The area colour is clDefault, so the button is expected to show the series colour instead.
    // The comparison is made after ColorToRGB on both sides.
    ASSERT_EQ(series->AreaColor(), clDefault);
    TAreaSeriesEditor* form = Open<TAreaSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->BAreaColor->GetRirColor(), ColorToRGB(clGreen));
    // The area colour is changed on the series alone, with no editor action, and the button is
    // expected to show it.
    series->SetAreaColor(clRed);
    EXPECT_EQ(form->BAreaColor->GetRirColor(), ColorToRGB(clRed));
    // The button sets the series colour.
    ColorAnswers colors;
    colors.Colors.push_back(clNavy);
    // ColorAnswers answers the picker with clNavy. The button sets the series colour, not the area
    // colour.
    form->BAreaColor->Click();
    EXPECT_EQ(series->SeriesColor(), clNavy);
    EXPECT_TRUE(form->BAreaColor->Enabled());
    // Once each point has its own colour, the area colour button is disabled.
    form->CBColorEach->Click();
    EXPECT_TRUE(series->ColorEachPoint());
    EXPECT_FALSE(form->BAreaColor->Enabled());
}

TEST_F(AreaEditor, PatternAndTopEditTheirOwnBrush)
{
    auto* series = Add<TAreaSeries>();
    TAreaSeriesEditor* form = Open<TAreaSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    for (TButton* button : {form->BPattern, form->Button1}) {
        SCOPED_TRACE(button->Name().c_str());
        // BPattern must open the brush dialog on the area brush, and Button1 on the series' own
        // brush.
        TChartBrush* expected = button == form->BPattern ? series->AreaChartBrush() : series->Brush();
        ModalScript script;
        script.Expect("TBrushDialog", [&](const TModalRequest& r) {
            EXPECT_EQ(FormOf<TBrushDialog>(r)->TheBrush, expected);
            // The dialog is cancelled, because only the brush it was given is checked.
            return static_cast<int>(mrCancel);
        });
        button->Click();
    }
}

using FastLineEditor = SeriesEditorsTest;

TEST_F(FastLineEditor, EditsTheLinePenAndItsColourIsTheSeriesColour)
{
    auto* series = Add<TFastLineSeries>();
    series->SetSeriesColor(clBlue);
    TFastLineSeriesEditor* form = Open<TFastLineSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    // The page edits the series line pen directly, and its OK and Cancel buttons are hidden.
    EXPECT_EQ(form->ThePen, series->LinePen());
    EXPECT_FALSE(form->BOk->Visible());
    EXPECT_FALSE(form->BCancel->Visible());
    form->SEWidth->SetText("4");
    EXPECT_EQ(series->LinePen()->Width(), 4);
    ColorAnswers colors;
    // The picked red goes to the line pen and also becomes the series colour.
    colors.Colors.push_back(clRed);
    form->BColor->Click();
    EXPECT_EQ(series->LinePen()->Color(), clRed);
    EXPECT_EQ(series->SeriesColor(), clRed);
    // Leaving keeps what was changed: the page has no Cancel.
    form->Close();
    EXPECT_EQ(series->LinePen()->Width(), 4);
    EXPECT_EQ(series->SeriesColor(), clRed);
}

TEST_F(FastLineEditor, BoxesReachTheSeries)
{
    auto* series = Add<TFastLineSeries>();
    TFastLineSeriesEditor* form = Open<TFastLineSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    // Draw all points and ignore nulls start ticked, so one click turns each of them off.
    EXPECT_TRUE(form->CBDrawAll->Checked());
    EXPECT_TRUE(form->CBNulls->Checked());
    // The stairs and inverted stairs boxes follow the same rule as in the line editor.
    EXPECT_FALSE(form->CBInvStairs->Enabled());
    form->CBDrawAll->Click();
    EXPECT_FALSE(series->DrawAllPoints());
    form->CBNulls->Click();
    EXPECT_FALSE(series->IgnoreNulls());
    form->CBStairs->Click();
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(form->CBInvStairs->Enabled());
    form->CBInvStairs->Click();
    EXPECT_TRUE(series->InvertedStairs());
    form->CBStairs->Click();
    EXPECT_FALSE(form->CBInvStairs->Enabled());
}
