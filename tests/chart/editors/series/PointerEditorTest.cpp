// The point-marker editor as a series' editor form, as the modal pointer dialog and as the bubble
// series' editor.

#include "SeriesEditorsFixture.h"

#include <functional>

using PointerEditor = SeriesEditorsTest;

TEST_F(PointerEditor, ThreeDBoxesFollowTheChartAndTheStyle)
{
    struct Case {
        bool View3D;
        TSeriesPointerStyle Style;
        bool Enabled;
    };
    // Only rectangles, triangles and down triangles allow the 3-D and dark boxes, and only on a
    // 3-D chart. Stars, crosses and circles disable both.
    const Case cases[] = {
        {false, psRectangle, false},
        {true, psRectangle, true},
        {true, psTriangle, true},
        {true, psDownTriangle, true},
        {true, psStar, false},
        {true, psCross, false},
        // The chart's own canvas does not rotate freely: no 3-D circles.
        {true, psCircle, false},
    };
    auto* series = Add<TPointSeries>();
    // Draw3D is set on the series so that the dark box is not disabled by an unticked 3-D box.
    series->Pointer()->SetDraw3D(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.View3D ? "3-D " : "2-D ") + std::to_string(c.Style));
        chart->SetView3D(c.View3D);
        series->Pointer()->SetStyle(c.Style);
        // The form is reopened for every row, because the enabling is checked as each form opens.
        TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->CB3dPoint->Enabled(), c.Enabled);
        EXPECT_EQ(form->CBPoDark->Enabled(), c.Enabled);
        delete form;
    }
    // Choosing a style re-checks, and unticking 3-D disables its dark sides.
    chart->SetView3D(true);
    series->Pointer()->SetStyle(psStar);
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    // psStar had disabled the boxes. Picking psRectangle through the combo box enables both again
    // without reopening the form.
    form->CBStyle->SetItemIndex(psRectangle);
    form->CBStyle->OnChange(form->CBStyle);
    EXPECT_EQ(series->Pointer()->Style(), psRectangle);
    EXPECT_TRUE(form->CB3dPoint->Enabled());
    EXPECT_TRUE(form->CBPoDark->Enabled());
    // Unticking 3-D clears Draw3D and disables the dark box.
    form->CB3dPoint->Click();
    EXPECT_FALSE(series->Pointer()->Draw3D());
    EXPECT_FALSE(form->CBPoDark->Enabled());
}

TEST_F(PointerEditor, HiddenMarkerLeavesOnlyVisibleColourEachAndGradient)
{
    // The chart is 3-D, so the 3-D boxes start enabled along with the other marker controls.
    chart->SetView3D(true);
    auto* series = Add<TPointSeries>();
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    const std::initializer_list<TControl*> markerControls = {form->CB3dPoint, form->CBPoDark, form->CBInflate,
        form->SEPointHorizSize, form->UDPointHorizSize, form->SEPointVertSize, form->UDPointVertSize,
        form->BPointFillColor, form->CBStyle, form->BPoinPenCol, form->CBDefBrushColor};
    for (TControl* c : markerControls)
        EXPECT_TRUE(c->Enabled()) << c->Name().c_str();
    // Hiding the marker disables every marker control. Only the draw point box, colour each and
    // the gradient button stay enabled.
    form->CBDrawPoint->Click();
    EXPECT_FALSE(series->Pointer()->Visible());
    for (TControl* c : markerControls)
        EXPECT_FALSE(c->Enabled()) << c->Name().c_str();
    for (TControl* c :
        std::initializer_list<TControl*> {form->CBDrawPoint, form->CBColorEach, form->BGradient})
        EXPECT_TRUE(c->Enabled()) << c->Name().c_str();
    form->CBDrawPoint->Click();
    EXPECT_TRUE(series->Pointer()->Visible());
    EXPECT_TRUE(form->CB3dPoint->Enabled());
}

TEST_F(PointerEditor, ControlsReachTheMarker)
{
    auto* series = Add<TPointSeries>();
    TSeriesPointer* pointer = series->Pointer();
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ThePointer, pointer);
    EXPECT_EQ(form->BPoinPenCol->GetPen(), pointer->Pen());
    EXPECT_TRUE(form->CBColorEach->Visible());
    form->SEPointHorizSize->SetText("12");
    form->SEPointVertSize->SetText("9");
    EXPECT_EQ(pointer->HorizSize(), 12);
    EXPECT_EQ(pointer->VertSize(), 9);
    // The starting inflate value is read first, so the test checks a toggle and not a particular
    // default.
    const bool inflate = pointer->InflateMargins();
    form->CBInflate->Click();
    EXPECT_NE(pointer->InflateMargins(), inflate);
    form->CBColorEach->Click();
    EXPECT_TRUE(series->ColorEachPoint());
    form->CBStyle->SetItemIndex(psRightTriangle);
    form->CBStyle->OnChange(form->CBStyle);
    EXPECT_EQ(pointer->Style(), psRightTriangle);
}

TEST_F(PointerEditor, DefaultColourBox)
{
    auto* series = Add<TPointSeries>();
    TSeriesPointer* pointer = series->Pointer();
    // The fill and border colours are both clDefault, so the default-colour box opens ticked.
    pointer->SetColor(clDefault);
    pointer->Pen()->SetColor(clDefault);
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->CBDefBrushColor->Checked());
    // Cleared: a border without a colour of its own turns black; the fill keeps its default.
    form->CBDefBrushColor->Click();
    // Clearing the box turns the border black and leaves the fill at clDefault. Ticking it again
    // puts the border back to clDefault.
    EXPECT_EQ(pointer->Pen()->Color(), clBlack);
    EXPECT_EQ(pointer->GetColor(), clDefault);
    form->CBDefBrushColor->Click();
    EXPECT_EQ(pointer->Pen()->Color(), clDefault);
    EXPECT_EQ(pointer->GetColor(), clDefault);
    // A fill chosen in the pattern dialog clears the box, and only shows it: the border keeps its
    // default colour.
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest&) {
        // The handler sets the fill to red directly, standing in for a choice made in the brush
        // dialog.
        pointer->SetColor(clRed);
        return static_cast<int>(mrOk);
    });
    form->BPointFillColor->Click();
    EXPECT_FALSE(form->CBDefBrushColor->Checked());
    EXPECT_EQ(pointer->Pen()->Color(), clDefault);
}

TEST_F(PointerEditor, GradientDialogHidesTheEndColourOfSeriesMarkers)
{
    auto* series = Add<TPointSeries>();
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    ModalScript script;
    script.Expect("TRirGradientEditor", [&](const TModalRequest& r) {
        auto* d = FormOf<TRirGradientEditor>(r);
        EXPECT_EQ(d->TheGradient, series->Pointer()->Gradient());
        // For series markers, the gradient dialog opens with its end colour hidden.
        EXPECT_TRUE(d->HideEndColor);
        // Ticking visible in the dialog and confirming with OK must make the marker gradient
        // visible.
        d->CBVisible->Click();
        return static_cast<int>(mrOk);
    });
    form->BGradient->Click();
    EXPECT_TRUE(series->Pointer()->Gradient()->Visible());
}

TEST_F(PointerEditor, ModalDialogOnABareMarker)
{
    auto* series = Add<TPointSeries>();
    ModalScript script;
    // As a modal dialog the editor has the caption "Pointer", and it hides the inflate and
    // colour-each boxes.
    script.Expect("TSeriesPointerEditor", [&](const TModalRequest& r) {
        auto* d = FormOf<TSeriesPointerEditor>(r);
        EXPECT_EQ(d->Caption(), "Pointer");
        EXPECT_EQ(d->ThePointer, series->Pointer());
        EXPECT_FALSE(d->CBInflate->Visible());
        EXPECT_FALSE(d->CBColorEach->Visible());
        d->SEPointHorizSize->SetText("20");
        // The handler returns mrCancel, yet the size typed into the field has already been
        // applied.
        return static_cast<int>(mrCancel);
    });
    // The dialog is opened with no owner, on the pointer alone.
    EditSeriesPointer(nullptr, series->Pointer());
    // No Cancel: the change stays.
    EXPECT_EQ(series->Pointer()->HorizSize(), 20);
}

using BubbleEditor = SeriesEditorsTest;

TEST_F(BubbleEditor, NoSizesNoVisibleAndTransparencyReachesTheSeries)
{
    auto* series = Add<TBubbleSeries>();
    TBubbleSeriesEditor* form = Open<TBubbleSeriesEditor>(series);
    ASSERT_NE(form, nullptr);
    // The bubble editor hides the draw point box and both size fields with their labels and
    // up-downs. The style combo box stays visible.
    for (TControl* c :
        std::initializer_list<TControl*> {form->CBDrawPoint, form->Label1, form->SEPointHorizSize,
            form->UDPointHorizSize, form->Label2, form->SEPointVertSize, form->UDPointVertSize})
        EXPECT_FALSE(c->Visible()) << c->Name().c_str();
    EXPECT_TRUE(form->CBStyle->Visible());
    // The transparency up-down steps by 5, and Edit1 writes the transparency to the series.
    EXPECT_EQ(form->UDTransp->Increment(), 5);
    form->Edit1->SetText("35");
    EXPECT_EQ(series->Transparency(), 35);
    form->CBStyle->SetItemIndex(psDiamond);
    form->CBStyle->OnChange(form->CBStyle);
    EXPECT_EQ(series->Pointer()->Style(), psDiamond);
}
