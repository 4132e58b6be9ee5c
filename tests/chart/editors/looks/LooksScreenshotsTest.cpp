// Every looks page and each of its tabs drawn off screen as the user sees it. With
// KELVANOR_SCREENSHOTS set to a folder the pictures are written there to be looked at.

#include "LooksFixture.h"

#include <set>

namespace {

class LooksShots : public LooksTest {
protected:
    // The picture holds more than a blank face: controls were drawn.
    void ExpectDrawn(TControl* control, const std::string& name)
    {
        const QImage image = Grab(control, name.c_str());
        std::set<QRgb> colors;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colors.insert(image.pixel(x, y));
        EXPECT_GT(colors.size(), 3u) << name;
    }
    void EachTab(TPageControl* Pages, const std::string& prefix)
    {
        for (int i = 0; i < Pages->PageCount(); ++i) {
            Pages->SetActivePageIndex(i);
            ExpectDrawn(host.get(), prefix + "-" + Pages->Pages(i)->Caption().c_str());
        }
        Pages->SetActivePageIndex(0);
    }
};

} // namespace

TEST_F(LooksShots, EveryPageAndTab)
{
    auto* line = AddSeries<TLineSeries>("Line1");
    for (int i = 0; i < 12; ++i)
        line->AddY(i % 5);
    chart->Legend()->Title()->Text()->SetText("Legend title");
    chart->Title()->Text()->SetText("Chart title");

    TFormRirLegend* legend = Embed<TFormRirLegend>(chart->Legend());
    EachTab(legend->PageControl1, "legend");
    legend->PageControl1->SetActivePage(legend->TabTitle);
    EachTab(legend->PageControl2, "legend-title");
    delete legend;

    TFormRirTitle* titles = Embed<TFormRirTitle>(static_cast<TCustomChart*>(chart), chart->Title());
    EachTab(titles->PageControlTitle, "titles");
    delete titles;

    TFormRirPanel* panel = Embed<TFormRirPanel>(static_cast<TCustomRirPanelExtended*>(chart));
    EachTab(panel->PageControl1, "panel");
    delete panel;

    chart->SetMaxPointsPerPage(5);
    TFormRirPage* paging = Embed<TFormRirPage>(static_cast<TCustomChart*>(chart));
    ExpectDrawn(host.get(), "paging");
    delete paging;

    TFormRirWall* walls = Embed<TFormRirWall>(chart->LeftWall());
    for (int tab = 0; tab < 4; ++tab) {
        walls->TabSubWalls->SetTabIndex(tab);
        walls->TabSubWalls->OnChange(walls->TabSubWalls);
        ExpectDrawn(host.get(), "walls-" + std::to_string(tab));
    }
    delete walls;

    TFormRir3D* view3D = Embed<TFormRir3D>(static_cast<TCustomChart*>(chart));
    EachTab(view3D->PageControl1, "3d");
    delete view3D;
}
