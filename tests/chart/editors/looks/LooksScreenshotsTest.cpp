// Every looks page and each of its tabs drawn off screen as the user sees it: the tab chosen is the
// one shown, its controls lie inside the picture, colour buttons show their object's colour and the
// edits show their texts. With KELVANOR_SCREENSHOTS set to a folder the pictures are written there
// to be looked at.

#include "LooksFixture.h"

#include <string>
#include <vector>

namespace {

// Fixture whose helpers each take a picture of the whole host form and check where the embedded
// page's controls fall within it; the name given to each helper labels that picture and prefixes
// every failure message, so a failure points at one page and tab.
class LooksShots : public LooksTest {
protected:
    // Grabs the host form rather than one page, so every later position check uses coordinates
    // relative to host.
    QImage Shot(const std::string& name) { return Grab(host.get(), name); }

    // The chosen tab of Pages is shown whole within the picture, and no other.
    void ExpectOnlyTabShown(const QImage& image, TPageControl* Pages, const std::string& name)
    {
        // Each tab is compared against whether it is the active index, so the check fails both
        // when the active tab is hidden and when any inactive tab shows through.
        for (int i = 0; i < Pages->PageCount(); ++i)
            EXPECT_EQ(ShownIn(image, host.get(), Pages->Pages(i)), i == Pages->ActivePageIndex())
                << name << ": tab " << Pages->Pages(i)->Caption().c_str();
    }
    // The controls are shown whole within the picture.
    void ExpectShown(const QImage& image, std::initializer_list<TControl*> controls, const std::string& name)
    {
        for (TControl* control : controls) {
            // A null control ends only this helper, through the gtest assert, and the remaining
            // controls in the list go unchecked.
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(ShownIn(image, host.get(), control)) << name << ": " << control->Name().c_str();
        }
    }
    // The edit or list shows a text.
    void ExpectShowsText(const QImage& image, TControl* edit, const std::string& name)
    {
        ASSERT_NE(edit, nullptr) << name;
        // The amount Ink measures inside the control must exceed 10, so an edit drawn blank fails.
        EXPECT_GT(Ink(image, host.get(), edit), 10)
            << name << ": " << edit->Name().c_str() << " shows no text";
    }
    // A frame editor moved onto the page's tabs shows the colour of its box.
    void ExpectShapeColour(TFormRirShape* shape, TPageControl* Pages, TColor colour, const std::string& name)
    {
        // The frame editor's format tab must be one of Pages' own tabs, because the check that
        // follows judges visibility against Pages.
        ClickTab(Pages, shape->TabFormat);
        const QImage image = Shot(name + "-format-colour");
        ExpectOnlyTabShown(image, Pages, name);
        EXPECT_EQ(SampleOf(image, host.get(), shape->BBackColor), ToQColor(colour)) << name;
    }
    // Each tab of Pages in turn, chosen as a click chooses it: it alone is shown; Check looks at
    // what it holds.
    void EachTab(TPageControl* Pages, const std::string& prefix,
        const std::function<void(TTabSheet*, const QImage&, const std::string&)>& Check = nullptr)
    {
        // Check may be null, in which case only the one-tab-shown rule is tested for each tab.
        for (int i = 0; i < Pages->PageCount(); ++i) {
            ClickTab(Pages, Pages->Pages(i));
            const std::string name = prefix + "-" + Pages->Pages(i)->Caption().c_str();
            const QImage image = Shot(name);
            ExpectOnlyTabShown(image, Pages, name);
            if (Check)
                Check(Pages->Pages(i), image, name);
        }
        // Returning to the first tab leaves the control as it was found, so the next helper or
        // EachTab call starts from tab 0.
        ClickTab(Pages, Pages->Pages(0));
    }
};

} // namespace

// The pages are embedded one at a time and deleted before the next, so the host holds only the
// page being photographed.
TEST_F(LooksShots, EveryPageAndTab)
{
    // Twelve points cycling 0 to 4 give the legend entries to list and, further on, more points
    // than the five per page that paging sets.
    auto* line = AddSeries<TLineSeries>("Line1");
    for (int i = 0; i < 12; ++i)
        line->AddY(i % 5);
    // Each object gets a different colour (yellow legend, aqua legend title, lime chart title,
    // cream chart), so a colour button showing the wrong object's colour cannot pass.
    chart->Legend()->Title()->Text()->SetText("Legend title");
    chart->Legend()->SetColor(clYellow);
    chart->Legend()->Title()->SetColor(clAqua);
    chart->Title()->Text()->SetText("Chart title");
    chart->Title()->SetColor(clLime);
    chart->SetColor(clCream);

    TFormRirLegend* legend = Embed<TFormRirLegend>(chart->Legend());
    EachTab(
        legend->PageControl1, "legend", [&](TTabSheet* tab, const QImage& image, const std::string& name) {
            if (tab == legend->TabStyle) {
                ExpectShown(image,
                    {legend->CBShow, legend->CBLegendStyle, legend->CBLegStyle, legend->BDivLines}, name);
                ExpectShowsText(image, legend->CBLegendStyle, name);
            } else if (tab == legend->TabPosition) {
                ExpectShown(image, {legend->RGPosition, legend->SEMargin, legend->CBCustPos}, name);
                ExpectShowsText(image, legend->SEMargin, name);
            } else if (tab == legend->TabSymbol) {
                ExpectShown(image, {legend->SEColWi, legend->CBSymbolPos, legend->BSymPen}, name);
                ExpectShowsText(image, legend->SEColWi, name);
            }
        });
    ExpectShapeColour(legend->LegendShapeForm, legend->PageControl1, clYellow, "legend");
    // The inner PageControl2 lies on TabTitle, so that outer tab must be chosen first or none of
    // its inner tabs could be shown.
    ClickTab(legend->PageControl1, legend->TabTitle);
    EachTab(legend->PageControl2, "legend-title",
        [&](TTabSheet* tab, const QImage& image, const std::string& name) {
            if (tab == legend->TabTitleOptions) {
                ExpectShown(image, {legend->MemoText, legend->CBTextAlign, legend->CBTitleVisible}, name);
                ExpectShowsText(image, legend->MemoText, name);
            }
        });
    ExpectShapeColour(legend->TitleShapeForm, legend->PageControl2, clAqua, "legend-title");
    delete legend;

    // The title page takes the chart and the title it starts on, and its title picker is checked
    // on every tab.
    TFormRirTitle* titles = Embed<TFormRirTitle>(static_cast<TCustomChart*>(chart), chart->Title());
    EachTab(titles->PageControlTitle, "titles",
        [&](TTabSheet* tab, const QImage& image, const std::string& name) {
            ExpectShown(image, {titles->CBTitles}, name);
            ExpectShowsText(image, titles->CBTitles, name);
            if (tab == titles->TabStyle) {
                ExpectShown(image, {titles->MText, titles->CBVisible, titles->CBAlign}, name);
                ExpectShowsText(image, titles->MText, name);
            } else if (tab == titles->TabPosition) {
                ExpectShown(image, {titles->CBCustPos, titles->ECustLeft, titles->ECustTop}, name);
            }
        });
    ExpectShapeColour(titles->TitleShapeForm, titles->PageControlTitle, clLime, "titles");
    delete titles;

    TFormRirPanel* panel = Embed<TFormRirPanel>(static_cast<TCustomRirPanelExtended*>(chart));
    EachTab(panel->PageControl1, "panel", [&](TTabSheet* tab, const QImage& image, const std::string& name) {
        if (tab == panel->TabBack) {
            // The panel's colour button must show the cream given to the chart.
            EXPECT_EQ(SampleOf(image, host.get(), panel->BPanelColor), ToQColor(clCream)) << name;
            ExpectShown(image, {panel->RGBitmap, panel->BBrowseImage}, name);
        } else if (tab == panel->TabBorders) {
            ExpectShown(image, {panel->SEPanelWi, panel->SEPanelBor, panel->CBInner, panel->CBOuter}, name);
            ExpectShowsText(image, panel->SEPanelBor, name);
        } else if (tab == panel->TabGradient) {
            // An assert inside the lambda ends only that tab's check, and EachTab still goes on to
            // the remaining tabs.
            ASSERT_NE(panel->GradientEditor, nullptr);
            ExpectShown(image, {panel->GradientEditor->CBDirection}, name);
        } else if (tab == panel->TabShadow) {
            ASSERT_NE(panel->ShadowEditor, nullptr);
            ExpectShown(image, {panel->ShadowEditor->Edit1}, name);
        }
    });
    delete panel;

    // The page count is set before the paging page is made, so the spin edit must read it back as
    // "5".
    chart->SetMaxPointsPerPage(5);
    TFormRirPage* paging = Embed<TFormRirPage>(static_cast<TCustomChart*>(chart));
    // The paging page has no tabs, so one picture covers it.
    const QImage pages = Shot("paging");
    ExpectShown(pages, {paging->SEPointsPerPage, paging->ChartPageNavigator1, paging->CBScaleLast}, "paging");
    EXPECT_EQ(paging->SEPointsPerPage->Text(), "5");
    ExpectShowsText(pages, paging->SEPointsPerPage, "paging");
    delete paging;

    // The walls are listed in the order of the sub-wall tabs 0 to 3, so walls[tab] is the pair
    // each tab is expected to show.
    const std::pair<TChartWall*, TColor> walls[] = {{chart->LeftWall(), clMaroon},
        {chart->RightWall(), clOlive}, {chart->BottomWall(), clNavy}, {chart->BackWall(), clPurple}};
    for (const auto& [wall, colour] : walls)
        wall->SetColor(colour);
    TFormRirWall* wallPage = Embed<TFormRirWall>(chart->LeftWall());
    for (int tab = 0; tab < 4; ++tab) {
        // OnChange is run by hand after the index is set, as a click would run it, so the page
        // switches TheWall and refreshes its controls.
        wallPage->TabSubWalls->SetTabIndex(tab);
        wallPage->TabSubWalls->OnChange(wallPage->TabSubWalls);
        const std::string name = "walls-" + std::to_string(tab);
        const QImage image = Shot(name);
        // Each tab shows its own wall's colour.
        EXPECT_EQ(wallPage->TheWall, walls[tab].first) << name;
        // The sampled colour matches only if the handler loaded the newly chosen wall, since all
        // four colours differ.
        EXPECT_EQ(SampleOf(image, host.get(), wallPage->BWallColor), ToQColor(walls[tab].second)) << name;
        ExpectShown(image, {wallPage->BWallPen, wallPage->CBVisible, wallPage->SEWallSize}, name);
    }
    delete wallPage;

    // The 3-D page is given the chart itself, and its views tab must show the gallery panel.
    TFormRir3D* view3D = Embed<TFormRir3D>(static_cast<TCustomChart*>(chart));
    EachTab(view3D->PageControl1, "3d", [&](TTabSheet* tab, const QImage& image, const std::string& name) {
        if (tab == view3D->TabOptions) {
            ExpectShown(image, {view3D->CBView3d, view3D->SE3d, view3D->SBZoom, view3D->SBRotation}, name);
            ExpectShowsText(image, view3D->SE3d, name);
        } else if (tab == view3D->TabViews) {
            ExpectShown(image, {view3D->ChartGalleryPanel1}, name);
        }
    });
    delete view3D;
}
