// The tab control (tabs as texts over one client area, the choice vetoable) and tab sheets lent to
// another parent and put back, keeping their page, place and tab.

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kTabForm = R"(object F: TForm
  ClientHeight = 200
  ClientWidth = 300
  object Tabs1: TTabControl
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    Align = alClient
    TabIndex = 1
    Tabs.Strings = (
      'Left'
      'Right'
      'Back')
    object Inner: TPanel
      Left = 0
      Top = 0
      Width = 50
      Height = 50
      Align = alClient
    end
  end
end
)";

QTabBar* BarOf(TWinControl* control)
{
    return control->Impl()->Widget->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

std::vector<std::string> TabTexts(QTabBar* bar)
{
    std::vector<std::string> texts;
    for (int i = 0; i < bar->count(); ++i)
        texts.push_back(bar->tabText(i).toStdString());
    return texts;
}

class TabControlTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeForms(); }
};

} // namespace

TEST_F(TabControlTest, ReadFromAFormItShowsItsTabsOverTheChildren)
{
    TForm form(nullptr);
    ReadFormText(&form, kTabForm);
    auto* tabs = FindChild<TTabControl>(&form, "Tabs1");
    auto* inner = FindChild<TPanel>(&form, "Inner");
    EXPECT_EQ(tabs->Tabs()->Count(), 3);
    EXPECT_EQ(tabs->TabIndex(), 1);
    QTabBar* bar = BarOf(tabs);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TabTexts(bar), (std::vector<std::string> {"Left", "Right", "Back"}));
    EXPECT_EQ(bar->currentIndex(), 1);
    // The children fill the area below the tabs.
    EXPECT_EQ(inner->Parent(), tabs);
    EXPECT_GE(inner->Top(), bar->sizeHint().height());
    EXPECT_EQ(inner->Top() + inner->Height(), tabs->Height() - 2);

    // Tabs follow the list; an index past the end is ignored; removing the chosen tab moves back.
    tabs->Tabs()->Add("Fourth");
    EXPECT_EQ(bar->count(), 4);
    tabs->SetTabIndex(7);
    EXPECT_EQ(tabs->TabIndex(), 1);
    tabs->SetTabIndex(3);
    tabs->Tabs()->Delete(3);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(bar->currentIndex(), 2);
    tabs->SetTabIndex(-1);
    EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(TabControlTest, ChoosingATabAsksFirstThenTellsOnce)
{
    TForm form(nullptr);
    ReadFormText(&form, kTabForm);
    auto* tabs = FindChild<TTabControl>(&form, "Tabs1");
    std::vector<std::string> events;
    bool allow = true;
    tabs->OnChanging = Event<void(TObject*, bool&)>([&](TObject*, bool& ok) {
        events.push_back("changing from " + std::to_string(tabs->TabIndex()));
        ok = allow;
    });
    tabs->OnChange
        = TNotifyEvent([&](TObject*) { events.push_back("change to " + std::to_string(tabs->TabIndex())); });
    QTabBar* bar = BarOf(tabs);

    bar->setCurrentIndex(2); // the user's click
    EXPECT_EQ(tabs->TabIndex(), 2);
    allow = false;
    bar->setCurrentIndex(0);
    EXPECT_EQ(tabs->TabIndex(), 2) << "refused";
    EXPECT_EQ(bar->currentIndex(), 2) << "the bar shows the kept tab";
    tabs->SetTabIndex(0); // the program's choice fires nothing
    EXPECT_EQ(events, (std::vector<std::string> {"changing from 1", "change to 2", "changing from 2"}));
}

TEST_F(TabControlTest, ATabSheetLentToAnotherParentKeepsItsPlace)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetAlign(alClient);
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"One", "Two", "Three"}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    pages->SetActivePage(sheets[0]);

    // Lent out: the page keeps its index and tab; it shows in the panel whichever page is active.
    sheets[1]->SetParent(panel);
    EXPECT_TRUE(sheets[1]->IsLent());
    EXPECT_EQ(sheets[1]->PageControl(), pages);
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(TabTexts(BarOf(pages)), (std::vector<std::string> {"One", "Two", "Three"}));
    EXPECT_TRUE(sheets[1]->Visible());
    pages->SetActivePage(sheets[1]);
    pages->SetActivePage(sheets[2]);
    EXPECT_TRUE(sheets[1]->Visible()) << "the page control leaves a lent page alone";
    EXPECT_EQ(sheets[1]->Parent(), panel);

    // No parent at all: still a page.
    sheets[1]->SetParent(nullptr);
    EXPECT_EQ(sheets[1]->PageIndex(), 1);

    // Home again, at its place, shown only when it is the active page.
    sheets[1]->SetParent(pages);
    EXPECT_FALSE(sheets[1]->IsLent());
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(sheets[1]->Align(), alClient);
    pages->SetActivePage(sheets[1]);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_FALSE(sheets[2]->Visible());

    // Another page control as parent moves the page there for good.
    auto* other = new TPageControl(&form);
    other->SetParent(&form);
    sheets[0]->SetParent(other);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(sheets[0]->PageControl(), other);
    EXPECT_FALSE(sheets[0]->IsLent());

    // A lent sheet that is freed leaves its page control.
    sheets[2]->SetParent(panel);
    delete sheets[2];
    EXPECT_EQ(pages->PageCount(), 1);
}
