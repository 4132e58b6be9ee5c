/*
 * Checks the controls of the forms layer on forms that are never shown: the aligned layout of
 * panels, hint splitting and routing, font inheritance, how values read from a text stream are
 * clamped, memo and combo box lines, page control tabs, and size constraints. The tests that need
 * a parent build their own TForm on the stack and create the controls with it as owner. Expected
 * rectangles are given as left, top, right and bottom.
 */
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Streaming.h"

#include <gtest/gtest.h>

namespace {

// Sets the bounds before the parent and the alignment, so the size given here is where the layout
// starts: an aligned panel keeps its height when it is top or bottom and its width when it is left
// or right.
TPanel* AddPanel(TForm* form, TAlign align, int left, int top, int width, int height)
{
    auto* p = new TPanel(form);
    p->SetBounds(left, top, width, height);
    p->SetParent(form);
    p->SetAlign(align);
    return p;
}

} // namespace

TEST(Align, TopBottomLeftRightThenClientInThatOrder)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    // Inserted in an order unlike the layout order, to show the layout does not follow insertion.
    TPanel* client = AddPanel(&form, alClient, 0, 0, 10, 10);
    TPanel* right = AddPanel(&form, alRight, 0, 0, 50, 10);
    TPanel* left = AddPanel(&form, alLeft, 0, 0, 40, 10);
    TPanel* bottom = AddPanel(&form, alBottom, 0, 0, 10, 20);
    TPanel* top = AddPanel(&form, alTop, 0, 0, 10, 30);

    // Worked for the 400x300 form: top takes 0..30 and bottom 280..300 across the full width. Left
    // (40 wide) and right (50 wide) fill the band between them, 30..280, at 0..40 and 350..400.
    // The client gets what is left, 40..350 by 30..280.
    struct Case {
        TPanel* panel;
        TRect expected;
    } cases[] = {
        {top, Rect(0, 0, 400, 30)},
        {bottom, Rect(0, 280, 400, 300)},
        {left, Rect(0, 30, 40, 280)},
        {right, Rect(350, 30, 400, 280)},
        {client, Rect(40, 30, 350, 280)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.panel->BoundsRect(), c.expected) << c.panel->Align();

    // Resizing the parent lays the children out again.
    form.SetBounds(0, 0, 200, 100);
    // At 200x100 the right panel moves to 150..200 and the bottom one to 80..100, so the client
    // shrinks to 40..150 by 30..80. With top hidden below, it starts at 0.
    EXPECT_EQ(client->BoundsRect(), Rect(40, 30, 150, 80));
    // Hiding a control gives its room to the others.
    top->Hide();
    EXPECT_EQ(client->BoundsRect(), Rect(40, 0, 150, 80));
}

TEST(Align, ControlsOfOneSideStackByPosition)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    // Added first but placed lower (top 50), this panel still goes second: panels on one side are
    // stacked by their current Top, not by insertion, so it lands just under the 10-pixel one.
    TPanel* second = AddPanel(&form, alTop, 0, 50, 10, 20);
    TPanel* first = AddPanel(&form, alTop, 0, 0, 10, 10);
    EXPECT_EQ(first->Top(), 0);
    EXPECT_EQ(second->Top(), 10);
}

TEST(Align, NestedPanelsAlignInsideTheirBevels)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TPanel* outer = AddPanel(&form, alClient, 0, 0, 10, 10);
    outer->SetBevelOuter(bvRaised);
    outer->SetBevelInner(bvLowered);
    outer->SetBorderWidth(2);
    // The form owns the inner panel but the outer panel is its parent, so the outer panel's bevels
    // and border are the frame it aligns in.
    auto* inner = new TPanel(&form);
    inner->SetParent(outer);
    inner->SetAlign(alClient);
    // Two one-pixel bevels and a two-pixel border on each side.
    EXPECT_EQ(inner->BoundsRect(), Rect(4, 4, 296, 196));
}

TEST(Align, ParentCanChangeAtRunTime)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    // The form owns all three controls, yet ControlCount counts by parent only: moving the label
    // to b empties a's list.
    TPanel* a = AddPanel(&form, alNone, 0, 0, 100, 100);
    TPanel* b = AddPanel(&form, alNone, 100, 0, 100, 100);
    auto* label = new TLabel(&form);
    label->SetParent(a);
    EXPECT_EQ(a->ControlCount(), 1);
    label->SetParent(b);
    EXPECT_EQ(a->ControlCount(), 0);
    ASSERT_EQ(b->ControlCount(), 1);
    EXPECT_EQ(b->Controls(0), label);
}

TEST(Hints, ShortPartAtTheControlLongPartForTheStatusBar)
{
    // The part before '|' is the short hint and the part after it the long one. A hint without '|'
    // serves as both, and an empty hint gives two empty parts.
    struct Case {
        const char* hint;
        const char* shortHint;
        const char* longHint;
    } cases[] = {
        {"Open|Opens a data file", "Open", "Opens a data file"},
        {"Overview (Strg+T)", "Overview (Strg+T)", "Overview (Strg+T)"},
        {"|only long", "", "only long"},
        {"only short|", "only short", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetShortHint(c.hint), c.shortHint) << c.hint;
        EXPECT_EQ(GetLongHint(c.hint), c.longHint) << c.hint;
    }
}

TEST(Hints, ApplicationHintReachesOnHintOrTheAutoHintStatusBar)
{
    TForm form(nullptr);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    bar->SetSimplePanel(true);
    bar->SetAutoHint(true);
    // The active form's status bar, with AutoHint and a simple panel, is where the application's
    // hint goes while no OnHint handler is set. Once one is set, the handler gets the hint and the
    // bar keeps its old text.
    Screen->SetActiveForm(&form);

    Application->SetHint("Opens a data file");
    EXPECT_EQ(bar->SimpleText(), "Opens a data file");

    AnsiString seen;
    Application->OnHint = [&](TObject*) { seen = Application->Hint(); };
    Application->SetHint("Saves");
    EXPECT_EQ(seen, "Saves");
    EXPECT_EQ(bar->SimpleText(), "Opens a data file");
    // Application and Screen outlive this test, so the handler and the active form are reset for
    // the tests that follow.
    Application->OnHint = nullptr;
    Screen->SetActiveForm(nullptr);
}

TEST(Controls, FontFollowsTheParentUntilSetItself)
{
    TForm form(nullptr);
    form.Font()->SetHeight(-14);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    EXPECT_EQ(label->Font()->Height(), -14);
    // A font of its own clears the label's ParentFont. The form's next change then reaches the
    // panel, which still follows its parent, but not the label.
    label->Font()->SetHeight(-20);
    EXPECT_FALSE(label->ParentFont());
    form.Font()->SetHeight(-11);
    EXPECT_EQ(panel->Font()->Height(), -11);
    EXPECT_EQ(label->Font()->Height(), -20);
}

TEST(Controls, PositionsSizesAndFontsReadFromAStreamSaturate)
{
    struct Case {
        const char* properties;
        TRect bounds; // left, top, width and height as right and bottom
        int fontHeight;
    };
    // Positions and sizes saturate at ±16777215, with negative sizes going to 0, and font heights
    // at ±32767. An overflowing Font.Size gives the extreme height of the opposite sign, while
    // size 12 gives -16. ClientWidth beyond range also saturates the width.
    const Case cases[] = {
        {"Left = -2147483648\nTop = 2147483647\nWidth = 2147483647\nHeight = -5\nFont.Height = 2147483647",
            {-16777215, 16777215, 16777215, 0}, 32767},
        {"Left = 2147483647\nWidth = 30\nClientWidth = 2147483647\nClientHeight = -2147483648\n"
         "Font.Height = -2147483648",
            {16777215, 0, 16777215, 0}, -32767},
        {"Font.Size = 2147483647", {0, 0, 0, 0}, -32767},
        {"Font.Size = -2147483648", {0, 0, 0, 0}, 32767},
        {"Left = 3\nTop = 4\nWidth = 50\nHeight = 60\nFont.Size = 12", {3, 4, 50, 60}, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        TPanel panel(nullptr);
        // All zero, so a property missing from a case reads as 0.
        panel.SetBounds(0, 0, 0, 0);
        TextToComponent(AnsiString("object Panel1: TPanel\n") + c.properties + "\nend\n", &panel);
        EXPECT_EQ(panel.Left(), c.bounds.Left);
        EXPECT_EQ(panel.Top(), c.bounds.Top);
        EXPECT_EQ(panel.Width(), c.bounds.Right);
        EXPECT_EQ(panel.Height(), c.bounds.Bottom);
        // The expected pixel size below takes a negative height as it is (-16 gives 16) and four
        // fifths of a positive one (32767 * 4 / 5 = 26213).
        EXPECT_EQ(panel.Font()->Height(), c.fontHeight);
        // The toolkit's font of the control: a character height, not a cell height computed over.
        EXPECT_EQ(ToQFont(panel.Font()).pixelSize(), c.fontHeight < 0 ? -c.fontHeight : c.fontHeight * 4 / 5);
    }
}

TEST(Controls, ListsAndMemoLinesFollowTheWidget)
{
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->Lines()->Add("first");
    memo->Lines()->Add("second");
    // Insert at 1 puts the line between the two, and Text ends every line, the last too, with CR
    // LF.
    memo->Lines()->Insert(1, "middle");
    ASSERT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(1), "middle");
    EXPECT_EQ(memo->Text(), "first\r\nmiddle\r\nsecond\r\n");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Lines()->Strings(0), "middle");
    memo->Lines()->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);

    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csDropDownList);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->Items()->Add("relative");
    combo->Items()->Add("absolute");
    // Choosing an item from code sets the text but does not fire OnChange.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "absolute");
    EXPECT_EQ(changes, 0); // only the user's choice fires OnChange
    // Clearing the items leaves no valid choice, so ItemIndex goes back to -1.
    combo->Items()->Clear();
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(Controls, PageControlHidesTabsAndSwitchesPages)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetAlign(alClient);
    TTabSheet* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new TTabSheet(&form);
        pages[i]->SetPageControl(pc);
        pages[i]->SetCaption(AnsiString("Page ") + AnsiString(i));
    }
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    pc->SetActivePage(pages[2]);
    EXPECT_TRUE(pages[2]->Visible());
    EXPECT_FALSE(pages[0]->Visible());
    // A hidden tab takes the page out of the tab numbering, so the later page moves down to tab 1
    // but keeps its page index 2. Hiding the active page's tab below makes pages[0], the only page
    // with a tab left, active.
    pages[1]->SetTabVisible(false);
    EXPECT_EQ(pages[1]->TabIndex(), -1);
    EXPECT_EQ(pages[2]->TabIndex(), 1);
    EXPECT_EQ(pages[2]->PageIndex(), 2);
    pages[2]->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
}

TEST(Constraints, LimitSetBoundsAndTheAlignedLayout)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TPanel* bar = AddPanel(&form, alTop, 0, 0, 10, 25);
    // A minimum width above what the layout gives wins at once and keeps winning after the form
    // shrinks. Dropping it to 0 lets the top bar take the form's 300 again.
    bar->Constraints()->SetMinWidth(500);
    EXPECT_EQ(bar->Width(), 500); // taken at once
    form.SetBounds(0, 0, 300, 300);
    EXPECT_EQ(bar->Width(), 500); // the layout keeps to it
    bar->Constraints()->SetMinWidth(0);
    EXPECT_EQ(bar->Width(), 300);

    TPanel* free = AddPanel(&form, alNone, 0, 100, 50, 50);
    // Constraints set on an existing 50x50 panel clamp it at once, to 40x60. A later SetBounds to
    // 10x10 keeps the width within limits but lifts the height back to 60.
    free->Constraints()->SetMaxWidth(40);
    free->Constraints()->SetMinHeight(60);
    EXPECT_EQ(free->Width(), 40);
    EXPECT_EQ(free->Height(), 60);
    free->SetBounds(0, 100, 10, 10);
    EXPECT_EQ(free->Width(), 10);
    EXPECT_EQ(free->Height(), 60);
}
