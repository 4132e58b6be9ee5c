// The series editor forms drawn off screen as the user sees them on the series page. With
// KELVANOR_SCREENSHOTS set to a folder, the pictures are written there to be looked at.

#include "SeriesEditorsFixture.h"

#include "platform/forms/QtForms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace {

// Adds nothing to SeriesEditorsTest; its SetUp gives the chart, the chart units and the 420 by 260
// host.
class SeriesEditorShots : public SeriesEditorsTest {
};

} // namespace

TEST_F(SeriesEditorShots, EveryFormAndTab)
{
    // Shown first so the embedded forms are laid out and drawn as on screen before they are
    // grabbed.
    host->Show();
    // Make puts a series of the type on the chart; Tabs, when set, lists the pages to picture one
    // by one.
    struct Shot {
        const char* Name;
        std::function<TChartSeries*()> Make;
        // Pages of a form with tabs, in order; empty: the form as it is.
        std::function<std::vector<TTabSheet*>(TForm*)> Tabs;
    };
    const Shot shots[] = {
        {"LineSeriesEditor", [&] { return Add<TLineSeries>(); }, nullptr},
        {"AreaSeriesEditor", [&] { return Add<TAreaSeries>(); }, nullptr},
        {"FastLineSeriesEditor", [&] { return Add<TFastLineSeries>(); }, nullptr},
        {"SeriesPointerEditor", [&] { return Add<TPointSeries>(); }, nullptr},
        {"BubbleSeriesEditor", [&] { return Add<TBubbleSeries>(); }, nullptr},
        {"BarSeriesEditor", [&] { return Add<TBarSeries>(); },
            [](TForm* f) {
                // The cast holds because Open found the editor through the bar series' class.
                auto* e = static_cast<TBarSeriesEditor*>(f);
                return std::vector<TTabSheet*> {e->TabFormat, e->TabSize};
            }},
        {"PieSeriesEditor", [&] { return Add<TPieSeries>(); },
            [](TForm* f) {
                auto* e = static_cast<TPieSeriesEditor*>(f);
                return std::vector<TTabSheet*> {e->TabOptions, e->TabGroup, e->TabColors};
            }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.Name);
        TChartSeries* series = s.Make();
        TForm* form = Open<TForm>(series);
        ASSERT_NE(form, nullptr);
        if (!s.Tabs) {
            Grab(form, s.Name);
        } else {
            // All listed tabs must share the first one's page control; Tabs is called again below
            // for a fresh list.
            auto* pages = dynamic_cast<TPageControl*>(s.Tabs(form).front()->PageControl());
            for (TTabSheet* tab : s.Tabs(form)) {
                pages->SetActivePage(tab);
                // One picture per page, named for example BarSeriesEditor- followed by the tab
                // caption.
                Grab(form, std::string(s.Name) + "-" + tab->Caption().c_str());
            }
        }
        // The form goes before the series it is bound to, and the series goes so the next shot
        // starts on an empty chart.
        delete form;
        delete series;
    }
    // These two editors are not the ones the series classes name, so they are created directly and
    // bound with AddFormTo: a pie for the circled editor, a bar for the stack editor.
    for (bool circled : {true, false}) {
        TChartSeries* series = circled ? static_cast<TChartSeries*>(Add<TPieSeries>()) : Add<TBarSeries>();
        TForm* form = circled ? static_cast<TForm*>(CreateForm<TCircledSeriesEditor>(host.get()))
                              : static_cast<TForm*>(CreateForm<TStackBarSeriesEditor>(host.get()));
        AddFormTo(form, host.get(), series);
        Grab(form, circled ? "CircledSeriesEditor" : "StackBarSeriesEditor");
        delete form;
        delete series;
    }
}

TEST_F(SeriesEditorShots, StyleListDrawsLineMarkersWithoutABorder)
{
    host->Show();
    auto* series = Add<TPointSeries>();
    series->SetSeriesColor(clRed);
    // With the pointer colour left default and its pen hidden, the test expects each sample to
    // take the series' red; the cross is line-drawn, so it must still show with no border pen.
    series->Pointer()->SetColor(clDefault);
    series->Pointer()->Pen()->SetVisible(false);
    series->Pointer()->SetStyle(psCross);
    TSeriesPointerEditor* form = Open<TSeriesPointerEditor>(series);
    ASSERT_NE(form, nullptr);
    auto* combo = qobject_cast<QComboBox*>(form->CBStyle->Impl()->Widget.data());
    ASSERT_NE(combo, nullptr);
    form->CBStyle->SetDroppedDown(true);
    // Several passes let the opened popup show and lay out before its view is grabbed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QAbstractItemView* view = combo->view();
    QImage image = view->grab().toImage();
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/PointerStyleList.png"));
    // Red in the sample square of each row: the filled square and the line-drawn cross alike.
    auto redInSample = [&](int row) {
        const QRect rect = view->visualRect(combo->model()->index(row, 0));
        int red = 0;
        // Scans 12 rows by 11 columns at the row's left edge, counting pixels with red over 200
        // and green and blue under 60.
        for (int y = rect.top() + 2; y < rect.top() + 14; ++y)
            for (int x = rect.left() + 1; x < rect.left() + 12; ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return red;
    };
    // Rows are indexed by pen style value, so the list follows the enum order; more than two red
    // pixels counts as drawn.
    for (int row : {static_cast<int>(psRectangle), static_cast<int>(psCross), static_cast<int>(psDiagCross)})
        EXPECT_GT(redInSample(row), 2) << row;
    form->CBStyle->SetDroppedDown(false);
}
