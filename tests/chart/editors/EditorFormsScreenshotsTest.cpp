// The frame, value-format, select-list and scroll-bar editors and the navigator drawn off screen as
// the user would see them. With KELVANOR_SCREENSHOTS set to a folder, the pictures are written there
// to be looked at.

#include "EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirScrollBarEditor.h"
#include "chart/editors/RirSelectList.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>

namespace {

class EditorFormShots : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirScrollBarEditor");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
    }
    void TearDown() override
    {
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }
};

} // namespace

TEST_F(EditorFormShots, FormatEditor)
{
    std::unique_ptr<TFormatEditor> d(CreateForm<TFormatEditor>(nullptr));
    d->FFormat = "#,##0.00";
    d->Show();
    EXPECT_EQ(d->UpDown1->Position(), 2);
    Grab(d.get(), "FormatEditor");
}

TEST_F(EditorFormShots, SelectList)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 360, 190);
    TSelectListForm* form = CreateForm<TSelectListForm>(&host);
    for (const char* s : {"Series1", "Series2", "Series3"})
        form->FromList->Items()->Add(s);
    form->ToList->Items()->Add("Series4");
    form->ToList->Items()->Add("Series5");
    form->ToList->SetItemIndex(1);
    host.Show();
    AddFormTo(form, &host);
    const QImage image = Grab(&host, "SelectList");
    // Both lists and every button fit in the host, the lists holding their names.
    EXPECT_EQ(form->Parent(), &host);
    for (TControl* c : std::initializer_list<TControl*> {form->FromList, form->ToList, form->BRightOne,
             form->BRightAll, form->BLeftOne, form->BLeftAll, form->BMoveUP, form->BMoveDown})
        EXPECT_TRUE(ShownIn(image, &host, c)) << c->Name().c_str();
    EXPECT_EQ(form->FromList->Items()->Count(), 3);
    EXPECT_EQ(form->ToList->Items()->Strings(1), "Series5");
    EXPECT_EQ(form->ToList->ItemIndex(), 1);
}

TEST_F(EditorFormShots, FrameEditor)
{
    chart->Title()->SetBevel(bvRaised);
    std::unique_ptr<TFormRirShape> d(TFormRirShape::CreateForm(nullptr, chart->Title()));
    d->Show();
    // Each page shows the frame's own settings and the editor embedded for it.
    const QImage format = Grab(d.get(), "FrameEditorFormat");
    EXPECT_TRUE(ShownIn(format, d.get(), d->TabFormat));
    EXPECT_EQ(d->CBBevel->ItemIndex(), static_cast<int>(bvRaised));
    EXPECT_EQ(SampleOf(format, d.get(), d->BBackColor), ToQColor(chart->Title()->Color()));
    d->PageControl1->SetActivePage(d->TabGradient);
    const QImage gradient = Grab(d.get(), "FrameEditorGradient");
    EXPECT_FALSE(ShownIn(gradient, d.get(), d->TabFormat));
    ASSERT_NE(d->GradientEditor, nullptr);
    EXPECT_TRUE(ShownIn(gradient, d.get(), d->GradientEditor->CBDirection));
    d->PageControl1->SetActivePage(d->TabShadow);
    const QImage shadow = Grab(d.get(), "FrameEditorShadow");
    ASSERT_NE(d->ShadowEditor, nullptr);
    EXPECT_TRUE(ShownIn(shadow, d.get(), d->ShadowEditor->Edit1));
    EXPECT_FALSE(ShownIn(shadow, d.get(), d->GradientEditor->CBDirection));
}

TEST_F(EditorFormShots, Navigator)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 260, 60);
    auto* nav = new TCustomRirNavigator(&host);
    nav->SetParent(&host);
    for (TRirNavButton* b : nav->Buttons)
        b->Show();
    nav->SetBounds(8, 8, 9 * 24, 25);
    for (TRirNavigateBtn b : {nbNext, nbLast, nbInsert, nbEdit})
        nav->Buttons[b]->SetEnabled(true);
    host.Show();
    const QImage image = Grab(&host, "Navigator");
    // An enabled glyph is drawn in black, a disabled one in grey.
    int black = 0;
    TRirNavButton* next = nav->Buttons[nbNext];
    for (int y = next->Top(); y < next->Top() + next->Height(); ++y)
        for (int x = next->Left(); x < next->Left() + next->Width(); ++x)
            black += QColor(image.pixel(8 + x, 8 + y)) == QColor(Qt::black);
    EXPECT_GT(black, 10);
}

TEST_F(EditorFormShots, ScrollBarEditor)
{
    auto* tool = new TLegendScrollBar(owner.get());
    tool->SetParentChart(chart);
    TForm host(nullptr);
    host.SetBounds(0, 0, 245, 235);
    auto* form = CreateForm<TScrollbarEditor>(&host);
    host.Show();
    AddFormTo(form, &host, tool);
    const QImage image = Grab(&host, "ScrollBarEditor");
    // Bound to the tool, showing its settings, every control inside the host.
    EXPECT_EQ(RirTagObject(form), tool);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), static_cast<int>(tool->Bevel()));
    EXPECT_EQ(form->Edit1->Text(), IntToStr(tool->Size()));
    EXPECT_EQ(form->CBAuto->Checked(), tool->AutoRepeat);
    EXPECT_EQ(SampleOf(image, &host, form->ButtonColor1), ToQColor(tool->BackColor()));
    for (TControl* c : std::initializer_list<TControl*> {
             form->ComboBox1, form->Edit1, form->Edit2, form->CBAuto, form->ButtonColor1, form->ButtonPen1})
        EXPECT_TRUE(ShownIn(image, &host, c)) << c->Name().c_str();
}
