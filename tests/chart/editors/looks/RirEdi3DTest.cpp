// The 3-D page on a real chart: what it shows (the bars' ranges by the canvas, offsets beyond the
// bars' reach), what each control writes, the enabling rules, and a chart freed under the open page.

#include "LooksFixture.h"

#include <functional>

namespace {

// Fixture for the 3-D page; each test sets the chart's values before Open, so what the page shows
// comes from the chart.
class View3DPage : public LooksTest {
protected:
    // Binds the page to the chart seen as a TCustomChart; tests that open a page per round delete
    // it before the next Open.
    TFormRir3D* Open() { return Embed<TFormRir3D>(static_cast<TCustomChart*>(chart)); }
    // Short way to the chart's 3-D options, read again on every call.
    TView3DOptions* V() const { return chart->View3DOptions(); }
};

} // namespace

// Fills the page from a chart with each 3-D value set and checks every control, then proves that
// filling, tab switches and hide/show leave the stored chart unchanged.
TEST_F(View3DPage, ShowsTheViewAndWritesNothingWhileFilled)
{
    chart->SetView3D(true);
    chart->Set3DPercent(35);
    chart->SetClipPoints(false);
    V()->SetOrthogonal(false);
    V()->SetZoom(800); // beyond the zoom bar: shown as its end, never written back
    V()->SetRotation(300);
    V()->SetElevation(350);
    V()->SetVertOffset(-200);
    V()->SetPerspective(60);
    V()->SetOrthoAngle(135);
    V()->SetFontZoom(150);
    V()->SetZoomText(false);
    // Snapshot of the stored chart, compared at the end to prove nothing was written.
    const std::string before = Stored();

    TFormRir3D* page = Open();
    EXPECT_EQ(page->PageControl1->ActivePage(), page->TabOptions);
    EXPECT_TRUE(page->CBView3d->Checked());
    EXPECT_EQ(page->UD3D->Position(), 35);
    EXPECT_FALSE(page->CBClipPoints->Checked());
    EXPECT_FALSE(page->CBOrthogonal->Checked());
    // The zoom of 800 lies past the bar's end of 500, so the bar and its label show 500.
    EXPECT_EQ(page->SBZoom->Position(), 500);
    EXPECT_EQ(page->LZoom->Caption(), "500%");
    EXPECT_EQ(page->SBRotation->Position(), 300);
    EXPECT_EQ(page->LRotation->Caption(), "300");
    EXPECT_EQ(page->SBElevation->Position(), 350);
    EXPECT_EQ(page->SBVOffset->Position(), -200);
    EXPECT_EQ(page->LVOffset->Caption(), "-200");
    EXPECT_EQ(page->SBPerspec->Position(), 60);
    EXPECT_EQ(page->UDOrthoAngle->Position(), 135);
    EXPECT_EQ(page->UDTextSize->Position(), 150);
    EXPECT_FALSE(page->CBZoomText->Checked());
    // Once Open returns, filling is over and ChangingControls is false again.
    EXPECT_FALSE(page->ChangingControls);

    // This chart's canvas cannot rotate freely: the bars say so.
    EXPECT_EQ(page->SBRotation->Min(), 0);
    // Rotation runs from 0 to 360 with a tick every 45 degrees.
    EXPECT_EQ(page->SBRotation->Max(), 360);
    EXPECT_EQ(page->SBRotation->Frequency, 45);
    // Elevation starts at 270 and is ticked every 10.
    EXPECT_EQ(page->SBElevation->Min(), 270);
    EXPECT_EQ(page->SBElevation->Frequency, 10);
    EXPECT_EQ(page->SBZoom->PageSize(), 5);
    EXPECT_EQ(page->SBHOffset->LineSize(), 10);

    // Each tab change is followed by a direct OnChange call; neither tab visit may write to the
    // chart.
    page->PageControl1->SetActivePage(page->TabViews);
    page->PageControl1->OnChange(page->PageControl1);
    page->PageControl1->SetActivePage(page->TabOptions);
    page->PageControl1->OnChange(page->PageControl1);
    page->Hide();
    page->Show();
    EXPECT_EQ(Stored(), before);
    // The chart keeps its zoom of 800: the bar's clamped 500 was never written back.
    EXPECT_EQ(V()->Zoom(), 800);
}

// Moves each bar, types into each number field and flips each box, then reads the matching chart
// value back.
TEST_F(View3DPage, EachControlReachesTheChart)
{
    V()->SetOrthogonal(false);
    TFormRir3D* page = Open();
    // One bar: the position to set, how to read the chart value it drives, and the label with the
    // caption it must then show.
    struct Bar {
        TTrackBar* Control;
        int Position;
        std::function<int()> Read;
        TLabel* Label;
        const char* Caption;
    };
    // Offsets of -750 and 1250 lie inside the default ±1500 range, so the bars take them without
    // widening; only the zoom caption carries a percent sign.
    const Bar bars[] = {
        {page->SBZoom, 250, [&] { return V()->Zoom(); }, page->LZoom, "250%"},
        {page->SBRotation, 90, [&] { return V()->Rotation(); }, page->LRotation, "90"},
        {page->SBElevation, 300, [&] { return V()->Elevation(); }, page->LElevation, "300"},
        {page->SBHOffset, -750, [&] { return V()->HorizOffset(); }, page->LHOffset, "-750"},
        {page->SBVOffset, 1250, [&] { return V()->VertOffset(); }, page->LVOffset, "1250"},
        {page->SBPerspec, 120, [&] { return V()->Perspective(); }, page->LPerspec, "120"},
    };
    for (const Bar& b : bars) {
        b.Control->SetPosition(b.Position);
        EXPECT_EQ(b.Read(), b.Position) << b.Control->Name().c_str();
        EXPECT_EQ(b.Label->Caption(), b.Caption) << b.Control->Name().c_str();
    }
    struct Number {
        TEdit* Control;
        const char* Text;
        std::function<int()> Read;
        int Expected;
    };
    const Number numbers[] = {
        {page->SE3d, "60", [&] { return chart->Chart3DPercent(); }, 60},
        {page->EOrthoAngle, "90", [&] { return V()->OrthoAngle(); }, 90},
        {page->ETextSize, "400", [&] { return V()->FontZoom(); }, 400},
    };
    for (const Number& n : numbers) {
        Type(n.Control, n.Text);
        EXPECT_EQ(n.Read(), n.Expected) << n.Control->Name().c_str();
    }
    struct Box {
        TCheckBox* Control;
        std::function<bool()> Read;
    };
    // Each box is flipped from whatever it reads now, so the check holds whichever way the chart
    // starts.
    for (const Box& b : {Box {page->CBZoomText, [&] { return V()->ZoomText(); }},
             Box {page->CBClipPoints, [&] { return chart->ClipPoints(); }},
             Box {page->CBOrthogonal, [&] { return V()->Orthogonal(); }},
             Box {page->CBView3d, [&] { return chart->View3D(); }}}) {
        const bool was = b.Read();
        b.Control->SetChecked(!was);
        EXPECT_EQ(b.Read(), !was) << b.Control->Name().c_str();
    }
}

// Table of enabling rules: a pie as the first series forbids rotating, and rotation also needs 3-D
// and no orthogonal view.
TEST_F(View3DPage, RotationNeedsThreeDimensionsAndNoOrthogonalView)
{
    // OrthoBox is the expected enabling of the orthogonal box and both ortho-angle controls;
    // Elevation and Rotation are for their bars.
    struct Case {
        bool View3D;
        bool Orthogonal;
        bool PieFirst;
        bool OrthoBox, Elevation, Rotation;
    };
    // Row 5, for example, is 3-D, not orthogonal and pie first, so elevation stays on while
    // rotation and the orthogonal controls go off; row 2 shows that orthogonal turns elevation off
    // too.
    const Case cases[] = {
        {true, false, false, true, true, true},
        {true, true, false, true, false, false},
        {false, false, false, false, false, false},
        {false, true, false, false, false, false},
        {true, false, true, false, true, false},
        {true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Series are cleared each round, so a pie exists only in its own cases.
        chart->FreeAllSeries();
        // The pie goes in before the line so that it is the first series.
        if (c.PieFirst)
            AddSeries<TPieSeries>("Pie1")->AddY(5);
        AddSeries<TLineSeries>("Line1")->AddY(2);
        chart->SetView3D(c.View3D);
        V()->SetOrthogonal(c.Orthogonal);
        TFormRir3D* page = Open();
        const std::string what = "3D " + std::to_string(c.View3D) + " ortho " + std::to_string(c.Orthogonal)
            + " pie " + std::to_string(c.PieFirst);
        // CanRotate depends only on the pie, not on the 3-D or orthogonal settings.
        EXPECT_EQ(page->CanRotate, !c.PieFirst) << what;
        EXPECT_EQ(page->CBOrthogonal->Enabled(), c.OrthoBox) << what;
        EXPECT_EQ(page->SBElevation->Enabled(), c.Elevation) << what;
        EXPECT_EQ(page->SBRotation->Enabled(), c.Rotation) << what;
        EXPECT_EQ(page->EOrthoAngle->Enabled(), c.OrthoBox) << what;
        EXPECT_EQ(page->UDOrthoAngle->Enabled(), c.OrthoBox) << what;
        delete page;
    }
}

// Ticking boxes on an open page reruns the rules without reopening it.
TEST_F(View3DPage, SwitchingOptionsRecheckTheRules)
{
    chart->SetView3D(true);
    V()->SetOrthogonal(false);
    TFormRir3D* page = Open();
    EXPECT_TRUE(page->SBRotation->Enabled());
    page->CBOrthogonal->SetChecked(true);
    EXPECT_FALSE(page->SBRotation->Enabled());
    EXPECT_FALSE(page->SBElevation->Enabled());
    EXPECT_TRUE(page->EOrthoAngle->Enabled());
    // Leaving 3-D disables the orthogonal box and its angle even though orthogonal is still
    // ticked.
    page->CBView3d->SetChecked(false);
    EXPECT_FALSE(page->CBOrthogonal->Enabled());
    EXPECT_FALSE(page->EOrthoAngle->Enabled());
}

// An offset past the bars' default reach widens both offset bars symmetrically and keeps the
// offset itself.
TEST_F(View3DPage, OffsetsBeyondTheBarWidenIt)
{
    struct Case {
        int Offset;
        int Max;
    };
    // The widened range is one and a half times the offset's size: 3000 gives 4500 and -1501 gives
    // 2252, while 1500 and -20 fit in the default ±1500.
    for (const Case& c : {Case {3000, 4500}, Case {-1501, 2252}, Case {1500, 1500}, Case {-20, 1500}}) {
        V()->SetHorizOffset(c.Offset);
        V()->SetVertOffset(c.Offset);
        TFormRir3D* page = Open();
        for (TTrackBar* bar : {page->SBHOffset, page->SBVOffset}) {
            EXPECT_EQ(bar->Max(), c.Max) << c.Offset;
            EXPECT_EQ(bar->Min(), -c.Max) << c.Offset;
            EXPECT_EQ(bar->Position(), c.Offset) << c.Offset;
        }
        // Widening the bar neither clamps nor rewrites the chart's offset.
        EXPECT_EQ(V()->HorizOffset(), c.Offset);
        delete page;
    }
}

// Deletes the chart while the page is open; the page must drop its reference and then survive
// edits, a tab switch, a paint and hide/show.
TEST_F(View3DPage, ChartFreedUnderTheOpenPageIsDropped)
{
    TFormRir3D* page = Open();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->TheChart, nullptr);
    // None of these actions has a chart to write to; the test passes if they all run through.
    page->SBZoom->SetPosition(30);
    page->CBView3d->SetChecked(!page->CBView3d->Checked());
    Type(page->SE3d, "40");
    page->PageControl1->SetActivePage(page->TabViews);
    page->PageControl1->OnChange(page->PageControl1);
    Grab(page, "3d-after-free");
    page->Hide();
    page->Show();
}

// The views tab offers six fixed sample views; choosing one copies its view onto the chart, and
// coming back finds the matching sample.
TEST_F(View3DPage, ViewsGalleryOffersSixViewsAndCopiesTheChosenOne)
{
    InitializeRirGalleryPanel();
    AddSeries<TBarSeries>("Series1");
    // A rotation of 321 matches no sample, so no sample is selected when the tab opens.
    V()->SetRotation(321);
    const std::string before = Stored();
    TFormRir3D* page = Open();
    page->PageControl1->SetActivePage(page->TabViews);
    // The tab's change handler is called directly; after it the gallery panel must exist.
    page->PageControl1Change(page->PageControl1);
    ASSERT_NE(page->ChartGalleryPanel1, nullptr);
    // Visiting the tab writes nothing, and no sample shows this view.
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(page->ChartGalleryPanel1->SelectedChart(), nullptr);
    TChartList* samples = page->ChartGalleryPanel1->Charts();
    ASSERT_EQ(samples->Count(), 6);
    struct Case {
        const char* Name;
        bool View3D;
        bool Orthogonal;
        int Rotation; // -1: not compared
        int OrthoAngle; // -1: not compared
    };
    const Case cases[] = {
        {"2D", false, false, -1, -1},
        {"Ortho Right", true, true, -1, -1},
        {"Ortho Left", true, true, -1, 135},
        {"3D Front", true, false, 360, -1},
        {"3D Right", true, false, 300, -1},
        {"3D Left", true, false, 45, -1},
    };
    // Samples come in the table's order, and each is compared only on the fields its row does not
    // mark as -1.
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        TGalleryChart* sample = samples->GetChart(i);
        EXPECT_EQ(sample->Title()->Text()->Get(0), c.Name);
        EXPECT_EQ(sample->View3D(), c.View3D);
        if (c.View3D) {
            EXPECT_EQ(sample->View3DOptions()->Orthogonal(), c.Orthogonal);
        }
        if (c.Rotation >= 0) {
            EXPECT_EQ(sample->View3DOptions()->Rotation(), c.Rotation);
            EXPECT_EQ(sample->View3DOptions()->Elevation(), 360);
        }
        if (c.OrthoAngle >= 0) {
            EXPECT_EQ(sample->View3DOptions()->OrthoAngle(), c.OrthoAngle);
        }
        EXPECT_EQ(sample->GetSeries(0)->Count(), 0);
    }

    // Choosing a sample copies its view; the other 3-D values stay.
    V()->SetZoom(150);
    // Sample 5 is "3D Left": 3-D, not orthogonal, rotation 45, elevation 360.
    page->ChartGalleryPanel1->SelectChart(samples->GetChart(5));
    // Zoom was set to 150 just before, to show that only the view fields are copied.
    page->SetGallery3DChart(chart);
    EXPECT_TRUE(chart->View3D());
    EXPECT_FALSE(V()->Orthogonal());
    EXPECT_EQ(V()->Rotation(), 45);
    EXPECT_EQ(V()->Elevation(), 360);
    EXPECT_EQ(V()->Zoom(), 150);

    // Coming back finds the chart's view among the samples, or none.
    page->ChartGalleryPanel1->ClearSelection();
    // With rotation 45 and elevation 360, the chart matches sample 5 again.
    page->Select3DChart(chart);
    EXPECT_EQ(page->ChartGalleryPanel1->SelectedChart(), samples->GetChart(5));
    // A rotation of 123 matches no sample, so nothing is selected, and the search leaves the
    // rotation alone.
    V()->SetRotation(123);
    page->Select3DChart(chart);
    EXPECT_EQ(page->ChartGalleryPanel1->SelectedChart(), nullptr);
    EXPECT_EQ(V()->Rotation(), 123);
    delete page;
    FinalizeRirGalleryPanel();
}
