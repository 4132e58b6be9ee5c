// The circled-series editor and the pie editor.

#include "SeriesEditorsFixture.h"

#include "chart/editors/RirEdiLege.h"

class CircledEditor : public SeriesEditorsTest {
protected:
    // Opens the circled editor through the fixture's CreateForm and AddFormTo. The caller takes
    // ownership of the form, and every test here holds it in a unique_ptr.
    TCircledSeriesEditor* OpenCircled(TCircledSeries* series)
    {
        auto* form = CreateForm<TCircledSeriesEditor>(host.get());
        AddFormTo(form, host.get(), series);
        return form;
    }
};

TEST_F(CircledEditor, RadiusZeroIsAuto)
{
    auto* series = Add<TPieSeries>();
    // Both radii start non-zero, so neither auto box is ticked when the form opens.
    series->SetCustomXRadius(40);
    series->SetCustomYRadius(50);
    std::unique_ptr<TCircledSeriesEditor> form(OpenCircled(series));
    EXPECT_FALSE(form->CBAutoXR->Checked());
    EXPECT_FALSE(form->CBAutoYR->Checked());
    struct Case {
        TEdit* Field;
        TCheckBox* Auto;
        // This is a pointer to a member getter, so one loop body can check both the X and the Y
        // radius.
        int (TCircledSeries::*Radius)() const;
    };
    for (const Case& c : {Case {form->Edit2, form->CBAutoXR, &TCircledSeries::CustomXRadius},
             Case {form->Edit3, form->CBAutoYR, &TCircledSeries::CustomYRadius}}) {
        SCOPED_TRACE(c.Field->Name().c_str());
        // A radius of 0 means automatic. Typing "0" ticks the auto box, typing "75" unticks it,
        // and clicking the box resets the field to "0" and the radius to 0.
        c.Field->SetText("0");
        EXPECT_EQ((series->*c.Radius)(), 0);
        EXPECT_TRUE(c.Auto->Checked());
        c.Field->SetText("75");
        EXPECT_EQ((series->*c.Radius)(), 75);
        EXPECT_FALSE(c.Auto->Checked());
        c.Auto->Click();
        EXPECT_EQ(c.Field->Text(), "0");
        EXPECT_EQ((series->*c.Radius)(), 0);
    }
}

TEST_F(CircledEditor, TransparentClearsBackColourAndGradientUntilAColourIsChosen)
{
    auto* series = Add<TPieSeries>();
    series->SetCircleBackColor(clYellow);
    series->CircleGradient()->SetVisible(true);
    std::unique_ptr<TCircledSeriesEditor> form(OpenCircled(series));
    EXPECT_FALSE(form->CBTransp->Checked());
    EXPECT_TRUE(form->CBTransp->Enabled());
    EXPECT_EQ(form->BBack->Instance, series);
    // Ticking transparent sets the back colour to clDefault, hides the circle gradient and
    // disables the box itself. It stays disabled until a colour or a gradient ends the
    // transparency.
    form->CBTransp->Click();
    EXPECT_EQ(series->CircleBackColor(), clDefault);
    EXPECT_FALSE(series->CircleGradient()->Visible());
    EXPECT_FALSE(form->CBTransp->Enabled());
    // ColorAnswers supplies clAqua as the colour picker's answer when BBack opens it.
    ColorAnswers colors;
    colors.Colors.push_back(clAqua);
    form->BBack->Click();
    EXPECT_EQ(series->CircleBackColor(), clAqua);
    EXPECT_FALSE(form->CBTransp->Checked());
    EXPECT_TRUE(form->CBTransp->Enabled());
    // A visible gradient also ends the transparency.
    form->CBTransp->Click();
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        // The handler makes the gradient visible and confirms with OK.
        FormOf<TRirGradientEditor>(r)->CBVisible->Click();
        return static_cast<int>(mrOk);
    });
    form->BGradient->Click();
    EXPECT_TRUE(series->CircleGradient()->Visible());
    EXPECT_FALSE(form->CBTransp->Checked());
    EXPECT_TRUE(form->CBTransp->Enabled());
}

TEST_F(CircledEditor, CircledRotationAndTheChartsThreeD)
{
    // The chart is put into 3-D before the form opens, so the 3-D box starts ticked.
    chart->SetView3D(true);
    auto* series = Add<TPieSeries>();
    std::unique_ptr<TCircledSeriesEditor> form(OpenCircled(series));
    EXPECT_TRUE(form->CB3D->Checked());
    // The rotation up-down steps by 5 and wraps around.
    EXPECT_EQ(form->UDRot->Increment(), 5);
    EXPECT_TRUE(form->UDRot->Wrap());
    // The 3-D box edits the chart's View3D, not a field of the series.
    form->CB3D->Click();
    EXPECT_FALSE(chart->View3D());
    form->CBCircled->Click();
    EXPECT_TRUE(series->Circled());
    form->Edit1->SetText("45");
    EXPECT_EQ(series->RotationAngle(), 45);
}

using PieEditor = SeriesEditorsTest;

TEST_F(PieEditor, DarkThreeDOnlyOnA3DChart)
{
    // Each pass opens a fresh form, because the dark 3-D box is expected to be enabled exactly
    // when the chart is 3-D at the time the form opens.
    for (bool view3D : {false, true}) {
        chart->SetView3D(view3D);
        auto* series = Add<TPieSeries>();
        TPieSeriesEditor* form = Open<TPieSeriesEditor>(series);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->CBDark3d->Enabled(), view3D);
        delete form;
        delete series;
    }
}

TEST_F(PieEditor, GroupedSliceFields)
{
    auto* series = Add<TPieSeries>();
    TPieSeriesEditor* form = Open<TPieSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    TPieOtherSlice* other = series->OtherSlice();
    // With the default grouping style the value and label fields of the grouped slice start
    // disabled.
    EXPECT_FALSE(form->EOtherValue->Enabled());
    EXPECT_FALSE(form->EOtherLabel->Enabled());
    form->CBOther->SetItemIndex(poBelowPercent);
    form->CBOther->OnChange(form->CBOther);
    EXPECT_EQ(other->Style(), poBelowPercent);
    EXPECT_TRUE(form->EOtherValue->Enabled());
    EXPECT_TRUE(form->EOtherLabel->Enabled());
    // The comma is read as the decimal separator: "12,5" gives 12.5.
    form->EOtherValue->SetText("12,5");
    EXPECT_DOUBLE_EQ(other->Value(), 12.5);
    {
        // No number: the conversion error is shown, the value stays.
        ModalScript script;
        // The message that names the bad text "12,5x" is answered with OK, and the braces keep
        // this script to this one step.
        script.Expect("12,5x", mrOk);
        form->EOtherValue->SetText("12,5x");
        EXPECT_DOUBLE_EQ(other->Value(), 12.5);
    }
    // Emptied: nothing to convert, the value stays.
    form->EOtherValue->SetText("");
    EXPECT_DOUBLE_EQ(other->Value(), 12.5);
    form->EOtherLabel->SetText("Rest");
    EXPECT_EQ(other->Text(), "Rest");
    // Going back to poNone disables the value field again.
    form->CBOther->SetItemIndex(poNone);
    form->CBOther->OnChange(form->CBOther);
    EXPECT_EQ(other->Style(), poNone);
    EXPECT_FALSE(form->EOtherValue->Enabled());
}

TEST_F(PieEditor, OptionsAndColorsReachThePie)
{
    // The chart is made 3-D so that the dark 3-D box is enabled and its click reaches the series.
    chart->SetView3D(true);
    auto* series = Add<TPieSeries>();
    TPieSeriesEditor* form = Open<TPieSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->BPen->GetPen(), series->GetPiePen());
    form->CBDark3d->Click();
    EXPECT_FALSE(series->Dark3D());
    form->SEExpBig->SetText("25");
    EXPECT_EQ(series->ExplodeBiggest(), 25);
    form->CBPatterns->Click();
    EXPECT_TRUE(series->UsePatterns());
    form->Edit1->SetText("180");
    EXPECT_EQ(series->AngleSize(), 180);
    form->Edit2->SetText("40");
    EXPECT_EQ(series->DarkPen(), 40);
    form->CBMultiple->SetItemIndex(mpDisabled);
    form->CBMultiple->OnChange(form->CBMultiple);
    EXPECT_EQ(series->MultiPie(), mpDisabled);
    form->CBMarksAutoPosition->Click();
    EXPECT_FALSE(series->AutoMarkPosition());
    // A new pie colours each slice by default, and while it does the single colour button stays
    // disabled.
    ASSERT_TRUE(series->ColorEachPoint());
    EXPECT_FALSE(form->BColor->Enabled());
    form->CBColorEach->Click();
    EXPECT_FALSE(series->ColorEachPoint());
    EXPECT_TRUE(form->BColor->Enabled());
}

TEST_F(PieEditor, DialogsEditTheirOwnParts)
{
    auto* series = Add<TPieSeries>();
    TPieSeriesEditor* form = Open<TPieSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    ModalScript script;
    // Each button opens its own dialog. The shadow dialog must edit the series shadow and the
    // gradient dialog the circle gradient, with its end colour hidden.
    script.Expect("TRirShadowEditor", [&](const TModalRequest& r) {
        EXPECT_EQ(FormOf<TRirShadowEditor>(r)->TheShadow, series->Shadow());
        return static_cast<int>(mrOk);
    });
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        auto* d = FormOf<TRirGradientEditor>(r);
        EXPECT_EQ(d->TheGradient, series->CircleGradient());
        EXPECT_TRUE(d->HideEndColor);
        return static_cast<int>(mrCancel);
    });
    // The two dialogs are expected in this click order: BShadow first, then Button1.
    form->BShadow->Click();
    form->Button1->Click();
}

TEST_F(PieEditor, GroupedSliceLegendIsItsOwn)
{
    // Legend dialog support is initialised here and finalised at the end of the test, after the
    // form has been deleted.
    InitializeRirEdiLege();
    auto* series = Add<TPieSeries>();
    TPieSeriesEditor* form = Open<TPieSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    ModalScript script;
    script.Expect("TFormRirLegend", [&](const TModalRequest& r) {
        auto* d = FormOf<TFormRirLegend>(r);
        EXPECT_EQ(d->TheLegend, series->OtherSlice()->Legend());
        // The grouped slice's legend is its own object, separate from the chart's legend.
        EXPECT_NE(d->TheLegend, chart->Legend());
        return static_cast<int>(mrOk);
    });
    form->Button2->Click();
    EXPECT_NE(series->OtherSlice()->Legend(), nullptr);
    delete form;
    FinalizeRirEdiLege();
}
