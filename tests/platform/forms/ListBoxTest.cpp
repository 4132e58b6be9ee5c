// List boxes: rows by position, the mouse reaching the program after the view selected, texts that
// change in place keeping the selection, the current row apart from the selection; the check list
// box's states; and the input box.

#include "platform/forms/CheckLst.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a shown 240x240 form with a 200x200 owner-drawn list box whose rows are 20 pixels
// high and hold "a" to "d".
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitializeForms runs before any form is created.
        InitializeForms();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 240, 240);
        list = new TListBox(form);
        list->SetParent(form);
        list->SetBounds(0, 0, 200, 200);
        list->SetStyle(lbOwnerDrawVariable);
        list->SetItemHeight(20);
        for (const char* s : {"a", "b", "c", "d"})
            list->Items()->Add(s);
        form->Show();
        // Lets the pending show and layout events run before the tests measure rows or send mouse
        // events.
        QApplication::processEvents();
    }
    // Only the form is deleted here; the list box was created with the form as its owner.
    void TearDown() override { delete form; }

    // A press on the view's rows, as the window system sends it.
    void Press(TListBox* box, TPoint p, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // Mouse events are sent to the QListWidget's viewport, where the view takes them.
        auto* view = qobject_cast<QListWidget*>(box->Impl()->Widget.data())->viewport();
        // The point is given in the list widget's coordinates, as ItemRect returns them, and is
        // mapped into the viewport's coordinates.
        const QPoint local = view->mapFrom(box->Impl()->Widget.data(), QPoint(p.X, p.Y));
        // The first event has the left button held and is a press or, when asked, a double click.
        QMouseEvent e(type, QPointF(local), view->mapToGlobal(QPointF(local)), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(view, &e);
        // A release with no button held always follows, so one call makes one complete click.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), view->mapToGlobal(QPointF(local)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &up);
    }

    TForm* form = nullptr;
    TListBox* list = nullptr;
};

// Both the top and the bottom edge of each row map back to its index. Below the last row,
// ItemAtPos returns -1 when asked for an existing row and otherwise the row count, 4. A point left
// of the box gives -1.
TEST_F(ListBoxTest, ItemAtPosAgreesWithItemRect)
{
    for (int i = 0; i < 4; ++i) {
        const TRect r = list->ItemRect(i);
        EXPECT_EQ(r.Bottom - r.Top, 20);
        EXPECT_EQ(list->ItemAtPos(TPoint(r.Left + 5, r.Top + 1), true), i);
        EXPECT_EQ(list->ItemAtPos(TPoint(r.Left + 5, r.Bottom - 1), false), i);
    }
    const TPoint below(10, list->ItemRect(3).Bottom + 5);
    EXPECT_EQ(list->ItemAtPos(below, true), -1);
    EXPECT_EQ(list->ItemAtPos(below, false), 4);
    EXPECT_EQ(list->ItemAtPos(TPoint(-5, 5), true), -1);
}

// OnMouseDown reads ItemIndex while the press is handled. Reading 2 after starting from row 0
// shows that the view had already made the pressed row current. One press and release makes
// exactly one OnClick.
TEST_F(ListBoxTest, MouseHandlersSeeTheRowTheViewJustMadeCurrent)
{
    std::vector<int> seenAtPress;
    int clicks = 0, doubles = 0;
    list->OnMouseDown
        = [&](TObject*, TMouseButton, TShiftState, int, int) { seenAtPress.push_back(list->ItemIndex()); };
    list->OnClick = [&](TObject*) { ++clicks; };
    list->OnDblClick = [&](TObject*) { ++doubles; };
    list->SetItemIndex(0);
    const TRect third = list->ItemRect(2);
    Press(list, TPoint(third.Left + 10, third.Top + 10));
    ASSERT_EQ(seenAtPress.size(), 1u);
    EXPECT_EQ(seenAtPress[0], 2);
    EXPECT_EQ(clicks, 1);
    // A double-click event followed by its release makes one OnDblClick.
    Press(list, TPoint(third.Left + 10, third.Top + 10), QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubles, 1);
}

// Put changes the text of row 1 and leaves rows 1 and 3 selected. SetCurrentRow moves ItemIndex
// without selecting that row, so SelCount stays 2. A current row of -1 leaves ItemIndex at -1.
TEST_F(ListBoxTest, ChangedTextsKeepTheSelectionAndCurrentRowMovesAlone)
{
    list->SetMultiSelect(true);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->Items()->Put(1, "B");
    EXPECT_EQ(list->Items()->Get(1), "B");
    EXPECT_TRUE(list->Selected(1));
    EXPECT_TRUE(list->Selected(3));
    EXPECT_EQ(list->SelCount(), 2);

    list->SetCurrentRow(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_FALSE(list->Selected(2));
    EXPECT_EQ(list->SelCount(), 2);
    list->SetCurrentRow(-1);
    EXPECT_EQ(list->ItemIndex(), -1);

    // Another row count rebuilds the rows.
    list->Items()->Delete(0);
    EXPECT_EQ(list->Count(), 3);
    // After "a" is deleted, three rows remain, and ItemAtPos maps a point in the last row to index
    // 2.
    EXPECT_EQ(list->ItemAtPos(TPoint(5, list->ItemRect(2).Top + 2), true), 2);
}

// Without AllowGrayed, unchecked and checked swap, and grayed goes to checked. With AllowGrayed,
// the cycle runs unchecked, grayed, checked, unchecked. Each toggle raises OnClickCheck once and
// makes row 1 current; row 0 is left unchecked.
TEST(CheckListBox, TogglingFollowsTheStatesAndTellsTheProgram)
{
    InitializeForms();
    TCheckListBox box(nullptr);
    for (const char* s : {"one", "two"})
        box.Items()->Add(s);
    int clicks = 0;
    box.OnClickCheck = [&](TObject*) { ++clicks; };
    struct Case {
        bool AllowGrayed;
        TCheckBoxState From, To;
    };
    for (const Case& c : {Case {false, cbUnchecked, cbChecked}, Case {false, cbChecked, cbUnchecked},
             Case {false, cbGrayed, cbChecked}, Case {true, cbUnchecked, cbGrayed},
             Case {true, cbGrayed, cbChecked}, Case {true, cbChecked, cbUnchecked}}) {
        box.SetAllowGrayed(c.AllowGrayed);
        box.SetState(1, c.From);
        const int before = clicks;
        box.ToggleCheck(1);
        EXPECT_EQ(box.State(1), c.To) << c.AllowGrayed << " from " << c.From;
        EXPECT_EQ(clicks, before + 1);
        EXPECT_EQ(box.ItemIndex(), 1);
    }
    EXPECT_EQ(box.State(0), cbUnchecked);

    // A disabled row keeps its box.
    box.SetState(0, cbChecked);
    box.SetItemEnabled(0, false);
    const int before = clicks;
    // A disabled row keeps its state and raises no OnClickCheck.
    box.ToggleCheck(0);
    EXPECT_TRUE(box.Checked(0));
    EXPECT_EQ(clicks, before);
    // Setting a row past the end throws EListError, while reading row 7 just returns false.
    EXPECT_THROW(box.SetChecked(2, true), EListError);
    EXPECT_FALSE(box.Checked(7));
}

TEST(CheckListBox, TheViewsBoxGoesThroughOurOrderAndRowsKeepTheirStates)
{
    InitializeForms();
    TCheckListBox box(nullptr);
    for (const char* s : {"one", "two"})
        box.Items()->Add(s);
    box.SetAllowGrayed(true);
    int clicks = 0;
    box.OnClickCheck = [&](TObject*) { ++clicks; };
    auto* view = qobject_cast<QListWidget*>(box.Impl()->Widget.data());
    ASSERT_NE(view, nullptr);
    // The user ticks the box of row 0: the view would go straight to checked, ours goes grey.
    view->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(box.State(0), cbGrayed);
    EXPECT_EQ(view->item(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(clicks, 1);

    // A check set by code raises no OnClickCheck, so the count stays 1. Adding a row keeps the
    // states of the rows already there, and the new row starts unchecked.
    box.SetChecked(1, true);
    box.Items()->Add("three");
    EXPECT_EQ(box.State(0), cbGrayed);
    EXPECT_TRUE(box.Checked(1));
    EXPECT_FALSE(box.Checked(2));
    EXPECT_EQ(view->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(clicks, 1);
}

TEST(InputQuery, OkTakesTheEditedTextCancelKeepsTheValue)
{
    InitializeForms();
    ModalScript script;
    // The first step checks the caption, the "Prompt" label and the "Value" edit, which holds the
    // current value, then types a new value and confirms.
    script.Expect("TInputQueryForm", [](const TModalRequest& r) {
        EXPECT_EQ(r.Caption, "Change Name");
        auto* prompt = dynamic_cast<TLabel*>(r.Form->FindComponent("Prompt"));
        auto* edit = dynamic_cast<TEdit*>(r.Form->FindComponent("Value"));
        EXPECT_NE(prompt, nullptr);
        EXPECT_NE(edit, nullptr);
        if (prompt) {
            EXPECT_EQ(prompt->Caption(), "New name:");
        }
        if (edit) {
            EXPECT_EQ(edit->Text(), "old");
            edit->SetText("new");
        }
        return mrOk;
    });
    // The second step edits the field but cancels, so InputQuery returns false and leaves the
    // value at "new".
    script.Expect("TInputQueryForm", [](const TModalRequest& r) {
        if (auto* edit = dynamic_cast<TEdit*>(r.Form->FindComponent("Value")))
            edit->SetText("thrown away");
        return mrCancel;
    });
    AnsiString value = "old";
    EXPECT_TRUE(InputQuery("Change Name", "New name:", value));
    EXPECT_EQ(value, "new");
    EXPECT_FALSE(InputQuery("Change Name", "New name:", value));
    EXPECT_EQ(value, "new");
}

} // namespace
