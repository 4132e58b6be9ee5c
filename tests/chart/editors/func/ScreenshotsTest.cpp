// What the forms show, grabbed offscreen: each must draw something besides its background.

#include "FuncFixture.h"

namespace {

// Pixels that differ from the form's corner colour.
int Drawn(const QImage& image)
{
    // The bottom-right pixel is taken as the background, so a form counts as drawn only by its
    // pixels of another colour.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != background;
    return drawn;
}

// The screenshot tests use the function fixture unchanged: a shown host form on a real chart.
class Screenshots : public FuncTest { };

} // namespace

TEST_F(Screenshots, FunctionPageAndOptionForms)
{
    TLineSeries* a = AddSeries<TLineSeries>("A");
    a->FillSampleValues(5);
    TLineSeries* b = AddSeries<TLineSeries>("B");
    b->FillSampleValues(5);
    TLineSeries* target = AddSeries<TLineSeries>("Target");
    target->SetDataSource(a);
    // A mean with period 2 over A gives the options tab an average form with a value to draw.
    CreateNewRirFunction(target, TAverageRirFunction::StaticClass())->InternalSetPeriod(2);

    auto* page = Embed<TRirFuncEditor>(target);
    // More than 500 pixels that differ from the corner colour count as a drawn page.
    EXPECT_GT(Drawn(Grab(page, "func_source")), 500);
    page->PageControl1->SetActivePage(page->TabOptions);
    EXPECT_GT(Drawn(Grab(page, "func_average")), 500);
    delete page;

    TLineSeries* custom = AddSeries<TLineSeries>("Custom");
    CreateNewRirFunction(custom, TCustomRirFunction::StaticClass());
    page = Embed<TRirFuncEditor>(custom);
    EXPECT_GT(Drawn(Grab(page, "func_custom")), 500);
    delete page;

    // The spline unit is started before the smoothing function is created and finalized only after
    // its page is freed.
    InitializeRirBSpline();
    TLineSeries* smooth = AddSeries<TLineSeries>("Smooth");
    smooth->SetDataSource(b);
    CreateNewRirFunction(smooth, TSmoothingFunction::StaticClass());
    page = Embed<TRirFuncEditor>(smooth);
    page->PageControl1->SetActivePage(page->TabSource);
    EXPECT_GT(Drawn(Grab(page, "func_single")), 500);
    delete page;
    FinalizeRirBSpline();
}

TEST_F(Screenshots, SeriesForms)
{
    auto* arrows = AddSeries<TArrowSeries>("Arrows");
    arrows->FillSampleValues(3);
    // The series forms are never deleted here. They remain on the host form until TearDown frees
    // it.
    EXPECT_GT(Drawn(Grab(Embed<TArrowSeriesEditor>(arrows), "arrow")), 500);

    auto* tasks = AddSeries<TGanttSeries>("Tasks");
    tasks->FillSampleValues(3);
    EXPECT_GT(Drawn(Grab(Embed<TGanttSeriesEditor>(tasks), "gantt")), 500);

    auto* shape = AddSeries<TChartShape>("Shape");
    // The shape is cleared and then given its default points, so the position tab has corners to
    // show.
    shape->Clear();
    shape->AddDefaultPoints();
    shape->Text()->Add("Text");
    auto* form = Embed<TChartShapeEditor>(shape);
    EXPECT_GT(Drawn(Grab(form, "shape_style")), 500);
    form->PageControl1->SetActivePage(form->TabPosition);
    // The position and text tabs need only 300 differing pixels.
    EXPECT_GT(Drawn(Grab(form, "shape_position")), 300);
    form->PageControl1->SetActivePage(form->TabText);
    EXPECT_GT(Drawn(Grab(form, "shape_text")), 300);
}
