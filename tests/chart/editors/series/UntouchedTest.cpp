// Opening a series editor and closing it without touching anything leaves the chart as it was,
// also where the series holds a value its control cannot show (the control shows it rounded or
// within its range; the series keeps its own).

#include "SeriesEditorsFixture.h"

#include <functional>

namespace {

// Declared ahead because UntouchedCase::Make takes the fixture by reference.
class UntouchedEditors;

// One series set up with values its editor cannot show as they are, and the text the editor is
// expected to show instead.
struct UntouchedCase {
    const char* Name;
    // Builds the series with its out-of-range values.
    std::function<TChartSeries*(UntouchedEditors&)> Make;
    // The form to open on it; null: the one its class names.
    TFormClass Direct;
    // What the form shows for those values.
    std::function<void(TForm*)> Shows;
};

// Add is made public so the case lambdas can build series through the fixture.
class UntouchedEditors : public SeriesEditorsTest {
public:
    using SeriesEditorsTest::Add;
    TForm* OpenFor(const UntouchedCase& c, TChartSeries* series)
    {
        // No direct form: the editor comes from the series class, found and bound by Open.
        if (!c.Direct)
            return Open<TForm>(series);
        // Otherwise built with the host as owner and bound as Open binds it, without Open's class
        // lookup.
        TForm* form = c.Direct(host.get());
        AddFormTo(form, host.get(), series);
        return form;
    }
};

// Fits CreateForm<F> to the form-class shape Direct holds, taking the owner and returning the form
// as TForm.
template <class F> TForm* Make(TComponent* AOwner)
{
    return CreateForm<F>(AOwner);
}

} // namespace

TEST_F(UntouchedEditors, OpeningAndClosingWritesNothingBack)
{
    const UntouchedCase cases[] = {
        {"line height 150",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TLineSeries>();
                // A height of 150 that the height edit shows as 100; stairs, inverted stairs,
                // overlap stacking and a non-clickable line are further values any write-back
                // would change.
                s->SetLineHeight(150);
                s->SetStairs(true);
                s->SetInvertedStairs(true);
                s->SetStacked(cssOverlap);
                s->ClickableLine = false;
                return s;
            },
            nullptr,
            [](TForm* f) {
                auto* e = static_cast<TCustomSeriesEditor*>(f);
                EXPECT_EQ(e->EHeight->Text(), "100");
                EXPECT_EQ(e->CBStack->ItemIndex(), cssOverlap);
                EXPECT_FALSE(e->CBClick->Checked());
            }},
        {"area origin 2.5",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TAreaSeries>();
                s->SetUseYOrigin(true);
                // 2.5 in a whole-number edit shows as 2.
                s->SetYOrigin(2.5);
                return s;
            },
            nullptr, [](TForm* f) { EXPECT_EQ(static_cast<TAreaSeriesEditor*>(f)->EOrigin->Text(), "2"); }},
        {"area origin 50000",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TAreaSeries>();
                // With UseYOrigin left off the origin edit is expected disabled; it shows 30000
                // for 50000.
                s->SetYOrigin(50000);
                s->SetTransparency(37);
                return s;
            },
            nullptr,
            [](TForm* f) {
                auto* e = static_cast<TAreaSeriesEditor*>(f);
                EXPECT_EQ(e->EOrigin->Text(), "30000");
                EXPECT_FALSE(e->EOrigin->Enabled());
            }},
        {"fast line",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TFastLineSeries>();
                // Width 3 shows as it is; stairs on and nulls not ignored are further values a
                // write-back would change.
                s->LinePen()->SetWidth(3);
                s->SetStairs(true);
                s->SetIgnoreNulls(false);
                return s;
            },
            nullptr,
            [](TForm* f) { EXPECT_EQ(static_cast<TFastLineSeriesEditor*>(f)->SEWidth->Text(), "3"); }},
        {"marker width 2000",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TPointSeries>();
                // A horizontal size of 2000 shows as 1000; the star style must be selected as it
                // is.
                s->Pointer()->SetHorizSize(2000);
                s->Pointer()->SetStyle(psStar);
                return s;
            },
            nullptr,
            [](TForm* f) {
                auto* e = static_cast<TSeriesPointerEditor*>(f);
                EXPECT_EQ(e->SEPointHorizSize->Text(), "1000");
                EXPECT_EQ(e->CBStyle->ItemIndex(), psStar);
            }},
        {"bubble transparency 37",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TBubbleSeries>();
                s->SetTransparency(37);
                return s;
            },
            nullptr, [](TForm* f) { EXPECT_EQ(static_cast<TBubbleSeriesEditor*>(f)->Edit1->Text(), "37"); }},
        {"bar sizes beyond the ranges",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TBarSeries>();
                // Bevel 300 shows 100, offset -150 shows -100 and depth 0 shows 1.
                s->SetBevelSize(300);
                s->SetOffsetPercent(-150);
                s->SetDepthPercent(0);
                s->SetBarStyle(bsBevel);
                return s;
            },
            nullptr,
            [](TForm* f) {
                auto* e = static_cast<TBarSeriesEditor*>(f);
                EXPECT_EQ(e->EBevel->Text(), "100");
                EXPECT_EQ(e->SEBarOffset->Text(), "-100");
                EXPECT_EQ(e->Edit1->Text(), "1");
            }},
        {"bar stacking, origin 2.5, group 200",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TBarSeries>();
                // Stack group 200 shows 100; origin 2.5 is expected as 2,5, with a comma as
                // decimal separator.
                s->SetMultiBar(mbStacked);
                s->SetStackGroup(200);
                s->SetYOrigin(2.5);
                return s;
            },
            Make<TStackBarSeriesEditor>,
            [](TForm* f) {
                auto* e = static_cast<TStackBarSeriesEditor*>(f);
                EXPECT_EQ(e->EYOrigin->Text(), "2,5");
                EXPECT_EQ(e->EGroup->Text(), "100");
            }},
        {"pie beyond the ranges",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TPieSeries>();
                // Angle 400 shows 360 and dark pen 300 shows 255; the other slice groups values
                // below 2.5, expected as 2,5.
                s->SetAngleSize(400);
                s->SetDarkPen(300);
                s->SetExplodeBiggest(150);
                s->OtherSlice()->SetStyle(poBelowValue);
                s->OtherSlice()->SetValue(2.5);
                return s;
            },
            nullptr,
            [](TForm* f) {
                auto* e = static_cast<TPieSeriesEditor*>(f);
                EXPECT_EQ(e->Edit1->Text(), "360");
                EXPECT_EQ(e->Edit2->Text(), "255");
                EXPECT_EQ(e->EOtherValue->Text(), "2,5");
            }},
        {"circled rotation -30, radius 3000",
            [](UntouchedEditors& t) -> TChartSeries* {
                auto* s = t.Add<TPieSeries>();
                // Rotation -30 shows 0 and radius 3000 shows 2000; the custom X radius is expected
                // to turn off automatic X only.
                s->SetRotationAngle(-30);
                s->SetCustomXRadius(3000);
                return s;
            },
            Make<TCircledSeriesEditor>,
            [](TForm* f) {
                auto* e = static_cast<TCircledSeriesEditor*>(f);
                EXPECT_EQ(e->Edit1->Text(), "0");
                EXPECT_EQ(e->Edit2->Text(), "2000");
                EXPECT_FALSE(e->CBAutoXR->Checked());
                EXPECT_TRUE(e->CBAutoYR->Checked());
            }},
    };
    for (const UntouchedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartSeries* series = c.Make(*this);
        // Taken after the series is set up, so the comparison sees only what the editor writes.
        const std::string before = Stream();
        TForm* form = OpenFor(c, series);
        // A missing form stops the test here, before the stream check.
        ASSERT_NE(form, nullptr);
        // Showing again fills the controls again.
        form->Hide();
        form->Show();
        c.Shows(form);
        // Deleted before the second stream, so anything written on closing is caught.
        delete form;
        EXPECT_EQ(Stream(), before);
        // The next case starts from an empty chart.
        delete series;
    }
}
