// Every page of the chart editor at its first-opening size and larger: each row of tabs shown on it
// fits its width, so that every tab can be reached. With KELVANOR_SCREENSHOTS set to a folder the
// pages are written there to be looked at.

#include "EditorDialogFixture.h"

#include <QApplication>
#include <QTabBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

class EveryPage : public EditorDialogTest {
protected:
    static std::vector<QTabBar*> ShownRows(TForm* Form)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        std::vector<QTabBar*> rows;
        for (QTabBar* bar : Form->Impl()->Widget->findChildren<QTabBar*>())
            if (bar->isVisibleTo(Form->Impl()->Widget) && bar->count() > 0)
                rows.push_back(bar);
        return rows;
    }
    // Each tab row shown fits its width (Fit), or else shows its scroll arrows; the rows shown on
    // each of its tabs are looked at as well.
    static void ExpectTabRowsReachable(TForm* Form, const std::string& Where, bool Fit, int Depth = 0)
    {
        for (QTabBar* bar : ShownRows(Form)) {
            const std::string row = Where + ": the row from \"" + bar->tabText(0).toStdString() + "\" to \""
                + bar->tabText(bar->count() - 1).toStdString() + "\"";
            const bool fits = bar->tabRect(bar->count() - 1).right() < bar->width();
            bool arrows = false;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                arrows = arrows || b->isVisibleTo(bar);
            if (Fit)
                EXPECT_TRUE(fits) << row;
            else
                EXPECT_TRUE(fits || arrows) << row;
            if (Depth > 0)
                continue;
            const int current = bar->currentIndex();
            for (int t = 0; t < bar->count(); ++t) {
                bar->setCurrentIndex(t);
                ExpectTabRowsReachable(Form, row + " on \"" + bar->tabText(t).toStdString() + "\"", Fit, 1);
            }
            bar->setCurrentIndex(current);
        }
    }
};

} // namespace

TEST_F(EveryPage, TabRowsFitOnEveryPageAtTheFirstOpeningSizeAndLarger)
{
    TChartSeries* line = AddSeries<TLineSeries>("Series1");
    line->SetTitle("Tjacket [\xB0"
                   "C]");
    line->FillSampleValues(10);
    AddSeries<TBarSeries>("Series2")->FillSampleValues(6);
    struct Size {
        int Width;
        int Height;
        const char* Name;
    };
    // Narrower than it opens, a row that cannot fit scrolls.
    for (const Size size : {Size {0, 0, "first"}, Size {820, 600, "large"}, Size {300, 350, "narrow"}}) {
        const bool fit = size.Width != 300;
        WithDialog([&] { EditChart(nullptr, chart); },
            [&](TChartEditForm* form) {
                if (size.Width)
                    form->SetBounds(form->Left(), form->Top(), size.Width, size.Height);
                form->Show();
                const std::string suffix = std::string("_") + size.Name;
                for (int i = 0; i < form->SubPage->PageCount(); ++i) {
                    TTabSheet* tab = form->SubPage->Pages(i);
                    if (!tab->TabVisible())
                        continue;
                    ClickTab(form->SubPage, tab);
                    const std::string name = "Editor_Chart_" + std::string(tab->Name().c_str()) + suffix;
                    ExpectTabRowsReachable(form, name, fit);
                    Grab(form, name.c_str());
                }
                for (TTabSheet* tab :
                    {form->TabSeries, form->TabData, form->TabTools, form->TabExport, form->TabPrint}) {
                    if (!tab->TabVisible())
                        continue;
                    ClickTab(form->MainPage, tab);
                    const std::string name = "Editor_" + std::string(tab->Name().c_str()) + suffix;
                    ExpectTabRowsReachable(form, name, fit);
                    Grab(form, name.c_str());
                }
                form->Hide();
            });
    }
}
