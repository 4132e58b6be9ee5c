// The tree view: item order and navigation, selection with its veto, removal moving the selection,
// editing in place through the native editor, rows under the mouse; and the list view, date-time
// picker and splitter read from a form.

#include "platform/forms/TreeView.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListView.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a new 300 by 300 form holding a 200 by 250 tree; deleting the form in TearDown
// also frees the tree that it owns.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeForms();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 300, 300);
        tree = new TTreeView(form);
        tree->SetParent(form);
        tree->SetBounds(0, 0, 200, 250);
    }
    void TearDown() override { delete form; }

    // "A(a1,a2),B" style outline of the tree, for comparing whole structures.
    std::string Outline(TTreeNode* first)
    {
        std::string out;
        for (TTreeNode* n = first; n; n = n->getNextSibling()) {
            if (!out.empty())
                out += ",";
            out += n->Text().str();
            // Parentheses are added only for nodes with children, so leaves appear as bare text.
            if (n->HasChildren())
                out += "(" + Outline(n->getFirstChild()) + ")";
        }
        return out;
    }

    TForm* form = nullptr;
    TTreeView* tree = nullptr;
};

// Add puts the new item last among the siblings of the node given, Insert puts it before that
// node, AddChildFirst makes it the first child, and Insert with a null node appends at the top
// level.
TEST_F(TreeViewTest, AddingInsertingAndDeletingKeepOrderAndLinks)
{
    TTreeNodes* items = tree->Items();
    TTreeNode* a = items->Add(nullptr, "A");
    TTreeNode* b = items->Add(a, "B");
    TTreeNode* a2 = items->AddChild(a, "a2");
    items->Insert(a2, "a1");
    items->AddChildFirst(b, "b1");
    items->Insert(nullptr, "C");
    EXPECT_EQ(Outline(items->GetFirstNode()), "A(a1,a2),B(b1),C");
    EXPECT_EQ(items->Count(), 6);
    EXPECT_EQ(items->TopLevelCount(), 3);

    // Order of all items, index among siblings and level.
    struct Case {
        int absolute;
        const char* text;
        int index;
        int level;
    };
    // The absolute index follows depth-first order; Index counts only among siblings.
    const Case cases[]
        = {{0, "A", 0, 0}, {1, "a1", 0, 1}, {2, "a2", 1, 1}, {3, "B", 1, 0}, {4, "b1", 0, 1}, {5, "C", 2, 0}};
    for (const Case& c : cases) {
        TTreeNode* n = items->Item(c.absolute);
        ASSERT_NE(n, nullptr) << c.text;
        EXPECT_EQ(n->Text().str(), c.text);
        EXPECT_EQ(n->Index(), c.index) << c.text;
        EXPECT_EQ(n->Level(), c.level) << c.text;
        EXPECT_EQ(n->AbsoluteIndex(), c.absolute) << c.text;
    }
    // Indexes outside 0 to 5 give null instead of failing.
    EXPECT_EQ(items->Item(6), nullptr);
    EXPECT_EQ(items->Item(-1), nullptr);

    // Deleting a node removes its children with it.
    a->Delete();
    EXPECT_EQ(Outline(items->GetFirstNode()), "B(b1),C");
    items->Clear();
    EXPECT_EQ(items->Count(), 0);
    // Clear also leaves nothing selected.
    EXPECT_EQ(tree->Selected(), nullptr);
}

// A selection change asks OnChanging first; a refusal keeps the old node and skips OnChange.
// Setting b through the node follows the same path, and reselecting b fires nothing, which gives
// the five recorded events.
TEST_F(TreeViewTest, SelectionAsksFirstAndFiresChange)
{
    TTreeNode* a = tree->Items()->Add(nullptr, "A");
    TTreeNode* b = tree->Items()->Add(nullptr, "B");
    std::vector<std::string> events;
    bool allow = true;
    tree->OnChanging = TTVChangingEvent([&](TObject*, TTreeNode* node, bool& ok) {
        events.push_back("changing " + node->Text().str());
        ok = allow;
    });
    tree->OnChange = TTVChangedEvent(
        [&](TObject*, TTreeNode* node) { events.push_back("change " + node->Text().str()); });

    tree->SetSelected(a);
    EXPECT_EQ(tree->Selected(), a);
    EXPECT_TRUE(a->Selected());
    allow = false;
    tree->SetSelected(b);
    EXPECT_EQ(tree->Selected(), a) << "a refused change keeps the selection";
    allow = true;
    b->SetSelected(true);
    EXPECT_EQ(tree->Selected(), b);
    tree->SetSelected(b); // no change, no events
    EXPECT_EQ(events,
        (std::vector<std::string> {"changing A", "change A", "changing B", "changing B", "change B"}));
}

// Each deletion of the selected node fires OnChange with the new selection: s2 from SetSelected,
// then s3, s1, P, and finally null, shown as "-".
TEST_F(TreeViewTest, RemovingTheSelectedItemMovesTheSelection)
{
    // The selection goes to the next sibling, else the previous one, else the parent.
    TTreeNode* p = tree->Items()->Add(nullptr, "P");
    TTreeNode* s1 = tree->Items()->AddChild(p, "s1");
    TTreeNode* s2 = tree->Items()->AddChild(p, "s2");
    TTreeNode* s3 = tree->Items()->AddChild(p, "s3");
    std::vector<std::string> changes;
    tree->OnChange = TTVChangedEvent(
        [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text().str() : std::string("-")); });

    tree->SetSelected(s2);
    s2->Delete();
    EXPECT_EQ(tree->Selected(), s3);
    s3->Delete();
    EXPECT_EQ(tree->Selected(), s1);
    s1->Delete();
    EXPECT_EQ(tree->Selected(), p);
    p->Delete();
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(changes, (std::vector<std::string> {"s2", "s3", "s1", "P", "-"}));

    // Removing an item that holds no selection leaves it alone.
    TTreeNode* x = tree->Items()->Add(nullptr, "X");
    TTreeNode* y = tree->Items()->Add(nullptr, "Y");
    tree->SetSelected(x);
    changes.clear();
    // y holds no selection, so deleting it fires no change.
    y->Delete();
    EXPECT_EQ(tree->Selected(), x);
    EXPECT_TRUE(changes.empty());
}

// EditText opens the native line editor on the row; EndEdit(false) passes the typed text through
// OnEdited and stores the result, and EndEdit(true) drops it. The cases run in order on one node:
// "" gives back "Gamma", "Epsilon" is cut to "Epsil", and the cancelled "Zeta" keeps "Epsil".
TEST_F(TreeViewTest, EditingInPlaceGoesThroughOnEdited)
{
    TTreeNode* a = tree->Items()->Add(nullptr, "Alpha");
    form->Show();
    struct Case {
        const char* typed;
        bool cancel;
        const char* expected;
    };
    // The handler refuses an empty text by giving back the old one, and cuts long ones.
    tree->OnEdited = TTVEditedEvent([](TObject*, TTreeNode* node, AnsiString& s) {
        if (s.IsEmpty())
            s = node->Text();
        else
            s = s.SubString(1, 5);
    });
    const Case cases[] = {
        {"Gamma", false, "Gamma"},
        {"", false, "Gamma"},
        {"Epsilon", false, "Epsil"},
        {"Zeta", true, "Epsil"},
    };
    auto* view = qobject_cast<QTreeWidget*>(tree->Impl()->Widget.data());
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        ASSERT_TRUE(a->EditText()) << c.typed;
        EXPECT_TRUE(tree->IsEditing());
        // Processing events lets the editor appear before it is looked up.
        QApplication::processEvents();
        // The editor is the index widget placed on the first top-level row.
        auto* editor
            = qobject_cast<QLineEdit*>(view->indexWidget(view->indexFromItem(view->topLevelItem(0))));
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->setText(QString::fromUtf8(c.typed));
        tree->EndEdit(c.cancel);
        QApplication::processEvents();
        EXPECT_FALSE(tree->IsEditing());
        EXPECT_EQ(a->Text().str(), c.expected) << c.typed;
        EXPECT_EQ(view->topLevelItem(0)->text(0).toStdString(), c.expected) << c.typed;
    }
    // A read-only tree refuses to start editing.
    tree->SetReadOnly(true);
    EXPECT_FALSE(a->EditText());
}

TEST_F(TreeViewTest, MouseOnARowReachesOnMouseDownWithTheRowUnderIt)
{
    TTreeNode* a = tree->Items()->Add(nullptr, "A");
    TTreeNode* b = tree->Items()->Add(nullptr, "B");
    form->Show();
    QApplication::processEvents();
    const TRect rb = b->DisplayRect();
    ASSERT_GT(rb.Height(), 0);
    // Rows are laid out top to bottom, so b starts at or below a's bottom.
    EXPECT_GE(rb.Top, a->DisplayRect().Bottom);
    TTreeNode* hit = nullptr;
    TMouseButton button = mbLeft;
    tree->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton bt, TShiftState, int x, int y) {
        button = bt;
        hit = tree->GetNodeAt(x, y);
    });
    auto* view = qobject_cast<QTreeWidget*>(tree->Impl()->Widget.data());
    // DisplayRect is in the tree widget's coordinates, so the point is mapped into the viewport,
    // which is the widget that gets the mouse events.
    const QPoint at = view->viewport()->mapFrom(view, QPoint(rb.Left + 5, (rb.Top + rb.Bottom) / 2));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
        Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    EXPECT_EQ(hit, b);
    EXPECT_EQ(button, mbRight);
    // y 240 lies inside the 250-pixel tree but below both rows, so no node is found there.
    EXPECT_EQ(tree->GetNodeAt(rb.Left + 5, 240), nullptr) << "below the last row";
}

// A form as the program's forms declare these controls.
const char* const kViewForm = R"(object Form1: TForm
  Width = 400
  Height = 300
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 300
    Align = alLeft
  end
  object Splitter1: TSplitter
    Left = 120
    Top = 0
    Width = 3
    Height = 300
    Align = alLeft
    MinSize = 40
  end
  object List1: TListView
    Left = 130
    Top = 0
    Width = 260
    Height = 200
    Checkboxes = True
    Columns = <
      item
        Caption = 'One'
        Width = 80
      end
      item
        Caption = 'Two'
        Width = 90
      end>
    RowSelect = True
    ViewStyle = vsReport
  end
  object Date1: TDateTimePicker
    Left = 130
    Top = 210
    Kind = dtkDate
    DateTime = 38901.5
  end
  object Time1: TDateTimePicker
    Left = 130
    Top = 240
    Kind = dtkTime
  end
  object Tree1: TTreeView
    Left = 200
    Top = 260
    ReadOnly = True
    HideSelection = False
  end
end
)";

// The list view, pickers and splitter declared in kViewForm keep their streamed properties and
// work once read.
TEST_F(TreeViewTest, TheOtherViewsReadFromAFormAndWork)
{
    // This form is the test's own, apart from the fixture's, and is deleted at the end.
    TForm* root = new TForm(nullptr);
    ReadFormText(root, kViewForm);

    auto* list = dynamic_cast<TListView*>(root->FindComponent("List1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->Checkboxes());
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Columns()->Items(1)->Caption().str(), "Two");
    EXPECT_EQ(list->Columns()->Items(1)->Width(), 90);
    auto* tree1 = dynamic_cast<TTreeView*>(root->FindComponent("Tree1"));
    ASSERT_NE(tree1, nullptr);
    EXPECT_TRUE(tree1->ReadOnly());
    EXPECT_FALSE(tree1->HideSelection());

    // List rows: caption, cells and tick reach the native rows; a native tick reaches the item.
    TListItem* row = list->Items()->Add();
    row->SetCaption("r0");
    row->SubItems()->Add("c1");
    row->SetChecked(true);
    auto* view = qobject_cast<QTreeWidget*>(list->Impl()->Widget.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->topLevelItem(0)->text(0).toStdString(), "r0");
    EXPECT_EQ(view->topLevelItem(0)->text(1).toStdString(), "c1");
    EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
    TListItem* toggled = nullptr;
    list->OnItemChecked = TLVCheckedItemEvent([&](TObject*, TListItem* item) { toggled = item; });
    // A tick changed in the native row fires OnItemChecked with that item and updates its Checked.
    view->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(toggled, row);
    EXPECT_FALSE(row->Checked());
    // Inserting at 0 moves row to index 1, and its cell text moves with it in the native rows.
    list->Items()->Insert(0)->SetCaption("first");
    EXPECT_EQ(row->Index(), 1);
    EXPECT_EQ(view->topLevelItem(1)->text(1).toStdString(), "c1");
    list->SetItemIndex(1);
    EXPECT_EQ(list->Selected(), row);
    // Deleting the selected item leaves nothing selected.
    list->Items()->Delete(1);
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_EQ(view->topLevelItemCount(), 1);

    // Pickers: the streamed value, and the day and the time set apart.
    auto* date = dynamic_cast<TDateTimePicker*>(root->FindComponent("Date1"));
    auto* time = dynamic_cast<TDateTimePicker*>(root->FindComponent("Time1"));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->Kind(), dtkTime);
    EXPECT_DOUBLE_EQ(date->DateTime(), 38901.5);
    // SetTime replaces only the time of day and SetDate only the day; each expected string keeps
    // the part that was not set.
    date->SetTime(EncodeTime(14, 5, 0, 0));
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", date->DateTime()).str(), "03.07.2006 14:05:00");
    date->SetDate(EncodeDate(2024, 2, 29));
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", date->DateTime()).str(), "29.02.2024 14:05:00");
    int changes = 0;
    date->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    // The same native value twice counts as one change, so OnChange fires once.
    date->NativeChanged(EncodeDate(2024, 3, 1));
    date->NativeChanged(EncodeDate(2024, 3, 1));
    EXPECT_EQ(changes, 1);

    // Splitter: a drag resizes the panel before it, not below its minimum.
    auto* splitter = dynamic_cast<TSplitter*>(root->FindComponent("Splitter1"));
    auto* panel = dynamic_cast<TControl*>(root->FindComponent("Panel1"));
    ASSERT_NE(splitter, nullptr);
    // FindControl gives the control that the splitter resizes, here Panel1 just before it.
    EXPECT_EQ(splitter->FindControl(), panel);
    // 120 plus 30 makes the panel 150 wide, and the splitter moves along to x 150.
    splitter->MoveBy(30);
    EXPECT_EQ(panel->Width(), 150);
    EXPECT_EQ(splitter->Left(), 150);
    // Moving by -500 would make the width negative, so it stops at MinSize 40.
    splitter->MoveBy(-500);
    EXPECT_EQ(panel->Width(), 40);
    delete root;
}

} // namespace

// AddObject and AddChildObject set Data before the item is used, and FindData returns the item
// holding the given pointer.
TEST_F(TreeViewTest, ItemsCarryTheirDataFromTheStartAndAreFoundByIt)
{
    int a = 0, b = 0, c = 0;
    std::vector<void*> seen;
    // A handler that hears of the first selection sees the data already in place.
    tree->OnChange
        = TTVChangedEvent([&](TObject*, TTreeNode* node) { seen.push_back(node ? node->Data : nullptr); });
    TTreeNode* top = tree->Items()->AddObject(nullptr, "Top", &a);
    TTreeNode* child = tree->Items()->AddChildObject(top, "Child", &b);
    tree->Items()->AddObject(top, "Second", &c);
    EXPECT_EQ(Outline(tree->Items()->GetFirstNode()), "Top(Child),Second");
    EXPECT_EQ(child->Data, &b);
    EXPECT_EQ(tree->Items()->FindData(&b), child);
    EXPECT_EQ(tree->Items()->FindData(&c)->Text().str(), "Second");
    // No item holds a null pointer here, so the search for null finds nothing.
    EXPECT_EQ(tree->Items()->FindData(nullptr), nullptr);
    tree->SetSelected(child);
    // Only the one selection change is heard, and it already sees the child's data.
    EXPECT_EQ(seen, (std::vector<void*> {&b}));
}

// F2 on the selected item asks OnEditing, and editing starts only if it allows; a read-only tree
// refuses without asking.
TEST_F(TreeViewTest, F2EditsTheSelectedItemOnlyWhenOnEditingAllows)
{
    TTreeNode* a = tree->Items()->Add(nullptr, "Alpha");
    form->Show();
    tree->SetSelected(a);
    bool allow = false;
    int asked = 0;
    tree->OnEditing = TTVEditingEvent([&](TObject*, TTreeNode* node, bool& ok) {
        ++asked;
        EXPECT_EQ(node, a);
        ok = allow;
    });
    auto* view = qobject_cast<QTreeWidget*>(tree->Impl()->Widget.data());
    ASSERT_NE(view, nullptr);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(view, &f2);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(tree->IsEditing()) << "refused";
    allow = true;
    QApplication::sendEvent(view, &f2);
    EXPECT_TRUE(tree->IsEditing());
    // Cancelling the edit, so the text stays unchanged before the read-only check.
    tree->EndEdit(true);
    tree->SetReadOnly(true);
    EXPECT_FALSE(tree->EditSelected());
    EXPECT_EQ(asked, 2) << "a read-only tree asks nobody";
}

// With HideSelection false, the inactive palette's highlight equals the active one, so the
// selection keeps its colour when the tree loses focus.
TEST_F(TreeViewTest, ASelectionNotHiddenKeepsItsColourWithoutTheFocus)
{
    auto* view = qobject_cast<QTreeWidget*>(tree->Impl()->Widget.data());
    ASSERT_NE(view, nullptr);
    tree->SetHideSelection(false);
    EXPECT_EQ(view->palette().color(QPalette::Inactive, QPalette::Highlight),
        view->palette().color(QPalette::Active, QPalette::Highlight));
}
