// The pages as the user sees them: grabbed offscreen (written to KELVANOR_SCREENSHOTS when set)
// and checked to have drawn something besides the background.

#include "PagesFixture.h"

namespace {

// More than one colour: the page drew its controls.
bool DrewSomething(const QImage& image)
{
    // A null image, where the grab failed, counts as nothing drawn.
    if (image.isNull())
        return false;
    // Any pixel that differs from the top-left one means the image holds more than one colour.
    const QRgb first = image.pixel(0, 0);
    // Only every third row and column is sampled, about a ninth of the pixels.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST_F(PagesTest, PagesDrawTheirControls)
{
    // Two series, a legend scroll bar and a cursor tool give the series combo and the tools page
    // rows to draw.
    auto* series = AddSeries<TLineSeries>("Series1");
    series->FillSampleValues(6);
    AddSeries<TBarSeries>("Series2")->FillSampleValues(4);
    auto* bar = new TLegendScrollBar(owner.get());
    bar->SetName("ScrollBar1");
    bar->SetParentChart(chart);
    auto* cursor = new TCursorTool(owner.get());
    cursor->SetName("Cursor1");
    cursor->SetParentChart(chart);

    // The general page is built as in GeneralPageTest, grabbed on both of its tabs, and freed
    // before the next page is made.
    auto* general = new TFormRirGeneral(host.get(), chart);
    general->AfterConstruction();
    AddFormTo(general, host.get());
    general->Show();
    EXPECT_TRUE(DrewSomething(Grab(general, "general_zoom")));
    ClickTab(general->PageControl1, general->TabSheet2);
    EXPECT_TRUE(DrewSomething(Grab(general, "general_scroll")));
    delete general;

    TFormRirTools* tools = Embed<TFormRirTools>(chart);
    tools->Show();
    EXPECT_TRUE(DrewSomething(Grab(tools, "tools")));
    delete tools;

    // The series page is filled the same way as SeriesPage::Open does, from the chart's series.
    TFormRirSeries* page = Embed<TFormRirSeries>();
    for (int i = 0; i < chart->SeriesCount(); ++i)
        page->CBSeries->Items()->AddObject(chart->GetSeries(i)->Name(), chart->GetSeries(i));
    page->Show();
    page->TheSeries = series;
    page->SetCBSeries();
    const std::pair<TTabSheet*, const char*> tabs[] = {{page->TabGeneral, "series_general"},
        {page->TabMarks, "series_marks"}, {page->TabDataSource, "series_data"}};
    for (const auto& [tab, name] : tabs) {
        ClickTab(page->PageSeries, tab);
        EXPECT_TRUE(DrewSomething(Grab(page, name))) << name;
    }
    // These last grabs are saved but not checked. Row 1 of the data-source style on the second
    // series shows the random-sample controls.
    ClickTab(page->PageControlMarks, page->TabSheet2);
    Grab(page, "series_marks_arrows");
    Choose(page->CBSeries, 1);
    page->CBDataSourcestyle->SetItemIndex(1);
    page->CBDataSourcestyleChange(page->CBDataSourcestyle);
    Grab(page, "series_data_random");
}
