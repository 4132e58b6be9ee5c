// The legend page on a real chart: what it shows, what each control writes, the enabling rules of
// the position and symbol tabs, and a chart freed under the open page.

#include "LooksFixture.h"

#include <functional>

namespace {

// Fixture for the legend page, which binds to the chart's legend rather than to the chart.
class LegendPage : public LooksTest {
protected:
    TFormRirLegend* Open() { return Embed<TFormRirLegend>(chart->Legend()); }
    TChartLegend* legend() const { return chart->Legend(); }
};

} // namespace

// Fills the page from a legend with many values set, checks the controls and the frame editors it
// embeds, then shows that browsing every tab writes nothing and that rebinding adds no tabs.
TEST_F(LegendPage, ShowsTheLegendAndWritesNothingWhileFilledOrBrowsed)
{
    TChartLegend* L = legend();
    L->SetAlignment(laBottom);
    L->SetVertMargin(7);
    L->SetInverted(true);
    L->SetTextStyle(ltsRightPercent);
    L->SetCheckBoxes(true);
    L->SetCheckBoxesStyle(cbsRadio);
    L->SetVertSpacing(-4);
    L->Symbol()->SetSquared(true);
    L->Symbol()->SetDefaultPen(false);
    L->Title()->Text()->SetText("One\nTwo");
    L->Title()->SetTextAlignment(taRightJustify);
    // Snapshot compared after all tabs have been browsed.
    const std::string before = Stored();

    TFormRirLegend* page = Open();
    EXPECT_EQ(page->PageControl1->ActivePage(), page->TabStyle);
    EXPECT_TRUE(page->CBInverted->Checked());
    EXPECT_EQ(page->CBLegStyle->ItemIndex(), ltsRightPercent);
    // Row 2 of the box list stands for radio boxes; row 1 is check boxes and row 0 is none.
    EXPECT_EQ(page->CBCheckBoxes->ItemIndex(), 2);
    EXPECT_EQ(page->UDVertSpacing->Position(), -4);
    EXPECT_EQ(page->RGPosition->ItemIndex(), laBottom);
    EXPECT_EQ(page->UDMargin->Position(), 7); // a horizontal legend's margin is the vertical one
    // The width field is off because the symbols are squared.
    EXPECT_FALSE(page->SEColWi->Enabled());
    // The symbol pen button is on because DefaultPen is false.
    EXPECT_TRUE(page->BSymPen->Enabled());
    EXPECT_EQ(page->BDivLines->GetPen(), L->DividingLines());
    EXPECT_EQ(page->BSymPen->GetPen(), L->Symbol()->Pen());
    EXPECT_EQ(page->MemoText->Lines()->Count(), 2);
    // Row 2 is right-justified and row 1 is centred.
    EXPECT_EQ(page->CBTextAlign->ItemIndex(), 2);
    EXPECT_FALSE(page->ChangingControls);

    // The frame editors' tabs follow the page's own, the legend's and the title's.
    ASSERT_NE(page->LegendShapeForm, nullptr);
    ASSERT_NE(page->TitleShapeForm, nullptr);
    EXPECT_EQ(page->LegendShapeForm->TheShape, L);
    EXPECT_EQ(page->TitleShapeForm->TheShape, L->Title());
    // With the legend frame editor's tabs added there are eight in all, and its format tab sits at
    // index 4.
    EXPECT_EQ(page->PageControl1->PageCount(), 8);
    EXPECT_EQ(page->PageControl1->Pages(4), page->LegendShapeForm->TabFormat);
    EXPECT_EQ(page->PageControl2->Pages(1), page->TitleShapeForm->TabFormat);

    // Visits every tab of both page controls; no visit may write.
    for (int i = 0; i < page->PageControl1->PageCount(); ++i)
        page->PageControl1->SetActivePageIndex(i);
    for (int i = 0; i < page->PageControl2->PageCount(); ++i)
        page->PageControl2->SetActivePageIndex(i);
    page->Hide();
    page->Show();
    EXPECT_EQ(Stored(), before);

    // Bound again, the page replaces its frame tabs instead of adding more.
    page->SetLegend(L);
    EXPECT_EQ(page->PageControl1->PageCount(), 8);
    // The title side keeps its five tabs after rebinding.
    EXPECT_EQ(page->PageControl2->PageCount(), 5);
    EXPECT_EQ(page->LegendShapeForm->TheShape, L);
}

// Drives each box, list and number field, the position group and the title memo, reading the
// legend back after each one.
TEST_F(LegendPage, EachControlReachesTheLegend)
{
    TFormRirLegend* page = Open();
    TChartLegend* L = legend();
    struct Box {
        TCheckBox* Control;
        std::function<bool()> Read;
    };
    const Box boxes[] = {
        {page->CBShow, [&] { return L->Visible(); }},
        {page->CBInverted, [&] { return L->Inverted(); }},
        {page->CBFontColor, [&] { return L->FontSeriesColor(); }},
        {page->CBResizeChart, [&] { return L->ResizeChart(); }},
        {page->CBContinuous, [&] { return L->Symbol()->Continuous(); }},
        {page->CBVisible, [&] { return L->Symbol()->Visible(); }},
        {page->CBSquared, [&] { return L->Symbol()->Squared(); }},
        {page->CBSymPen, [&] { return L->Symbol()->DefaultPen(); }},
        {page->CBTitleVisible, [&] { return L->Title()->Visible(); }},
    };
    // Each box is flipped and then restored, so later controls see the legend as it was.
    for (const Box& b : boxes) {
        const bool was = b.Read();
        b.Control->SetChecked(!was);
        EXPECT_EQ(b.Read(), !was) << b.Control->Name().c_str();
        b.Control->SetChecked(was);
        EXPECT_EQ(b.Read(), was) << b.Control->Name().c_str();
    }

    struct List {
        TComboBox* Control;
        int Row;
        std::function<int()> Read;
        int Expected;
    };
    // Each row chosen must give the named enum value; for example, row 9 of the text style list
    // gives ltsXAndPercent.
    const List lists[] = {
        {page->CBLegendStyle, 2, [&] { return int(L->LegendStyle()); }, lsValues},
        {page->CBLegStyle, 9, [&] { return int(L->TextStyle()); }, ltsXAndPercent},
        {page->CBColWUnits, 1, [&] { return int(L->Symbol()->WidthUnits()); }, lcsPixels},
        {page->CBSymbolPos, 1, [&] { return int(L->Symbol()->Position()); }, spRight},
        {page->CBTextAlign, 1, [&] { return int(L->Title()->TextAlignment()); }, taCenter},
        {page->CBTextAlign, 2, [&] { return int(L->Title()->TextAlignment()); }, taRightJustify},
    };
    for (const List& l : lists) {
        Choose(l.Control, l.Row);
        EXPECT_EQ(l.Read(), l.Expected) << l.Control->Name().c_str() << " row " << l.Row;
    }

    struct Number {
        TEdit* Control;
        const char* Text;
        std::function<int()> Read;
        int Expected;
    };
    // Squared symbols disable the width field, and a disabled field writes nothing, so squared is
    // cleared before the width is typed.
    page->CBSquared->SetChecked(false);
    const Number numbers[] = {
        {page->EVertSpacing, "-10", [&] { return L->VertSpacing(); }, -10},
        {page->SETopPos, "35", [&] { return L->TopPos(); }, 35},
        {page->SEColWi, "40", [&] { return L->Symbol()->Width(); }, 40},
    };
    for (const Number& n : numbers) {
        Type(n.Control, n.Text);
        EXPECT_EQ(n.Read(), n.Expected) << n.Control->Name().c_str();
    }

    Pick(page->RGPosition, laTop);
    EXPECT_EQ(L->Alignment(), laTop);
    // Each memo line becomes one line of the title.
    page->MemoText->Lines()->SetText("First\nSecond\nThird");
    ASSERT_EQ(L->Title()->Text()->Count(), 3);
    EXPECT_EQ(L->Title()->Text()->Strings(2), "Third");
}

// Which margin the margin field edits depends on the alignment picked.
TEST_F(LegendPage, MarginFieldEditsTheMarginAcrossTheLegend)
{
    TFormRirLegend* page = Open();
    TChartLegend* L = legend();
    struct Case {
        TLegendAlignment Alignment;
        bool Horizontal;
    };
    // Left and right legends take the horizontal margin; top and bottom take the vertical one.
    for (const Case& c :
        {Case {laLeft, true}, Case {laTop, false}, Case {laRight, true}, Case {laBottom, false}}) {
        // Both margins start at 0 each round, so the one still at 0 proves it was not written.
        L->SetHorizMargin(0);
        L->SetVertMargin(0);
        Pick(page->RGPosition, c.Alignment);
        Type(page->SEMargin, "12");
        EXPECT_EQ(L->HorizMargin(), c.Horizontal ? 12 : 0) << c.Alignment;
        EXPECT_EQ(L->VertMargin(), c.Horizontal ? 0 : 12) << c.Alignment;
    }
    // Turning the legend shows the margin it now edits.
    L->SetVertMargin(3);
    L->SetHorizMargin(9);
    // Left shows the horizontal 9 and bottom shows the vertical 3.
    Pick(page->RGPosition, laLeft);
    EXPECT_EQ(page->UDMargin->Position(), 9);
    Pick(page->RGPosition, laBottom);
    EXPECT_EQ(page->UDMargin->Position(), 3);
}

// Custom position disables resizing, the margin and the top position, and turns on the left and
// top fields.
TEST_F(LegendPage, CustomPositionTakesOverFromResizeMarginAndOffset)
{
    chart->Draw(); // lays the legend out, so that it has a place to show
    const int left = legend()->GetLeft();
    const int top = legend()->GetTop();
    TFormRirLegend* page = Open();
    // The custom fields start disabled while the position is automatic.
    EXPECT_FALSE(page->ECustLeft->Enabled());
    EXPECT_FALSE(page->UDTop->Enabled());

    // Typing into the disabled field while the position is automatic changes nothing.
    Type(page->ECustLeft, "40");
    EXPECT_FALSE(legend()->CustomPosition());
    EXPECT_EQ(legend()->GetLeft(), left);

    // Ticking custom position also turns resizing off, both on the legend and in its box.
    page->CBCustPos->SetChecked(true);
    EXPECT_TRUE(legend()->CustomPosition());
    EXPECT_FALSE(legend()->ResizeChart());
    EXPECT_FALSE(page->CBResizeChart->Checked());
    for (TControl* c : std::initializer_list<TControl*> {
             page->CBResizeChart, page->SEMargin, page->UDMargin, page->SETopPos, page->UDTopPos})
        EXPECT_FALSE(c->Enabled()) << c->Name().c_str();
    for (TControl* c :
        std::initializer_list<TControl*> {page->ECustLeft, page->UDLeft, page->ECustTop, page->UDTop})
        EXPECT_TRUE(c->Enabled()) << c->Name().c_str();
    // The fields start where Draw placed the legend.
    EXPECT_EQ(page->UDLeft->Position(), left);
    EXPECT_EQ(page->UDTop->Position(), top);

    Type(page->ECustLeft, "45");
    Type(page->ECustTop, "25");
    EXPECT_EQ(legend()->GetLeft(), 45);
    EXPECT_EQ(legend()->GetTop(), 25);

    // Unticking gives the resize box back and disables the custom fields again.
    page->CBCustPos->SetChecked(false);
    EXPECT_FALSE(legend()->CustomPosition());
    EXPECT_TRUE(page->CBResizeChart->Enabled());
    EXPECT_FALSE(page->ECustLeft->Enabled());
}

TEST_F(LegendPage, SquaredSymbolsAndDefaultBorderDisableTheirFields)
{
    TFormRirLegend* page = Open();
    EXPECT_TRUE(page->SEColWi->Enabled());
    // Squared symbols have no width to edit.
    page->CBSquared->SetChecked(true);
    EXPECT_FALSE(page->SEColWi->Enabled());
    EXPECT_FALSE(page->UDColWi->Enabled());
    page->CBSquared->SetChecked(false);
    EXPECT_TRUE(page->UDColWi->Enabled());

    EXPECT_FALSE(page->BSymPen->Enabled()); // series draw their own border by default
    // Clearing DefaultPen lets the symbol pen button edit the legend's own pen.
    page->CBSymPen->SetChecked(false);
    EXPECT_FALSE(legend()->Symbol()->DefaultPen());
    EXPECT_TRUE(page->BSymPen->Enabled());
}

// The check-box list sets CheckBoxes and its style; row 0 turns the boxes off and keeps the last
// style.
TEST_F(LegendPage, CheckBoxListSetsBoxesAndStyleWithoutSwitchingSeriesOff)
{
    // Three active series, so that switching the boxes off could be seen to touch them.
    for (const char* name : {"Line1", "Line2", "Line3"})
        AddSeries<TLineSeries>(name)->AddY(1);
    TFormRirLegend* page = Open();
    TChartLegend* L = legend();

    Choose(page->CBCheckBoxes, 1);
    EXPECT_TRUE(L->CheckBoxes());
    EXPECT_EQ(L->CheckBoxesStyle(), cbsCheck);

    // Taking the boxes away leaves every series as it was, and the style for the next time.
    Choose(page->CBCheckBoxes, 0);
    EXPECT_FALSE(L->CheckBoxes());
    EXPECT_EQ(L->CheckBoxesStyle(), cbsCheck);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        EXPECT_TRUE(chart->GetSeries(i)->Active()) << i;

    // Row 2 gives radio boxes, and going back to row 0 keeps cbsRadio.
    Choose(page->CBCheckBoxes, 2);
    EXPECT_TRUE(L->CheckBoxes());
    EXPECT_EQ(L->CheckBoxesStyle(), cbsRadio);
    Choose(page->CBCheckBoxes, 0);
    EXPECT_FALSE(L->CheckBoxes());
    EXPECT_EQ(L->CheckBoxesStyle(), cbsRadio);
}

// Deleting the chart frees its legend; the page, its pen button and the legend frame editor must
// all let go of it.
TEST_F(LegendPage, ChartFreedUnderTheOpenPageIsDropped)
{
    TFormRirLegend* page = Open();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->TheLegend, nullptr);
    EXPECT_EQ(page->BDivLines->GetPen(), nullptr);
    EXPECT_EQ(page->LegendShapeForm->TheShape, nullptr);
    // Nothing reaches the freed legend any more: controls, repaints and showing again.
    page->CBShow->SetChecked(!page->CBShow->Checked());
    Type(page->EVertSpacing, "5");
    page->MemoText->Lines()->SetText("x");
    Grab(page, "legend-after-free");
    page->Hide();
    page->Show();
}
