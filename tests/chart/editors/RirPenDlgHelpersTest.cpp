/*
 * Tests the shared editor helpers: default number formats, embedding a form in a parent control,
 * creating dialog forms, yes/no questions, moving list box items, cursor names and lists, showing
 * controls and the arrow bitmaps. Each test that needs controls builds its own host form and gives
 * it ownership of the children, so they are freed with it. The questions are answered through a
 * ModalScript, which matches the expected text of each modal request and returns the callback's
 * result as the user's answer.
 */
#include "EditorsFixture.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"

#include <vector>

namespace {
using EditorHelpers = EditorsTest;

// Copying a TStrings into a vector lets whole lists be compared with EXPECT_EQ and printed when a
// test fails.
std::vector<AnsiString> Lines(TStrings* s)
{
    std::vector<AnsiString> v;
    for (int i = 0; i < s->Count(); ++i)
        v.push_back(s->Get(i));
    return v;
}
} // namespace

TEST_F(EditorHelpers, DefaultValueFormatsInTheirStoredNotation)
{
    TStringList items;
    items.Add("kept");
    // The formats are appended after what the list already holds, so "kept" stays first.
    AddDefaultValueFormats(&items);
    const std::vector<AnsiString> expected = {"kept", "#,##0.###", "0", "0.0", "0.#", "#.#",
        "#,##0.00;(#,##0.00)", "00e-0", "#.0 \"x10\" E+0", "#.# x10E-#"};
    EXPECT_EQ(Lines(&items), expected);
}

TEST_F(EditorHelpers, EmbeddedFormSitsAtLeftFourAndAtMostFourDown)
{
    struct Case {
        int ParentHeight;
        int FormHeight;
        int Top;
    };
    // The expected Top is half the absolute height difference, rounded down and capped at four:
    // 102 against 100 gives 1, 100 against 106 gives 3, and 200 against 100 gives 4 rather than
    // 50.
    const Case cases[]
        = {{100, 100, 0}, {102, 100, 1}, {103, 100, 1}, {100, 103, 1}, {100, 106, 3}, {200, 100, 4}};
    for (const Case& c : cases) {
        // Tracing the height difference makes a failure name its case.
        SCOPED_TRACE(c.ParentHeight - c.FormHeight);
        TForm host(nullptr);
        host.SetBounds(0, 0, 400, 300);
        auto* sheet = new TPanel(&host);
        sheet->SetParent(&host);
        // With no border and no bevel, the panel's client height is exactly ParentHeight, so Top
        // depends only on the two heights in the table.
        sheet->SetBounds(0, 0, 300, c.ParentHeight);
        sheet->SetBorderWidth(0);
        sheet->SetBevelOuter(bvNone);
        // The form is declared after host, so it is destroyed first, while its parent sheet still
        // exists.
        std::unique_ptr<TForm> form(CreateForm<TRirShadowEditor>(nullptr));
        form->SetClientHeight(c.FormHeight);
        // The integer 7 is stored as the form's Tag, which is checked below.
        AddFormTo(form.get(), sheet, 7);
        EXPECT_EQ(form->Parent(), sheet);
        EXPECT_EQ(form->Left(), 4);
        EXPECT_EQ(form->Top(), c.Top);
        EXPECT_EQ(form->Tag(), 7);
        EXPECT_EQ(form->BorderStyle(), bsNone);
        EXPECT_TRUE(form->ParentColor());
        EXPECT_TRUE(form->Visible());
    }
}

TEST_F(EditorHelpers, EmbeddingLeavesAHiddenParentHiddenAndBindsTheTagObject)
{
    TForm host(nullptr);
    auto* sheet = new TPanel(&host);
    sheet->SetParent(&host);
    // Embedding must not show a parent that was hidden.
    sheet->Hide();
    TRirShadow shadow;
    auto* form = CreateForm<TRirShadowEditor>(&host);
    // Passing an object instead of an integer leaves Tag at 0 and binds the object in the tag
    // table, where RirTagObject finds it.
    AddFormTo(form, sheet, &shadow);
    EXPECT_FALSE(sheet->Visible());
    EXPECT_EQ(form->Tag(), 0);
    EXPECT_EQ(RirTagObject(form), &shadow);
    // A form created after this one may land at the same address, so a stale entry would show up
    // as a non-null tag object.
    delete form;
    // A freed form leaves nothing behind in the tag table.
    auto* other = CreateForm<TRirShadowEditor>(&host);
    EXPECT_EQ(RirTagObject(other), nullptr);
}

TEST_F(EditorHelpers, DialogFormsBelongToTheFormOfTheirOwner)
{
    TForm host(nullptr);
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    auto* button = new TButton(&host);
    button->SetParent(panel);

    // The button sits on a panel, but the dialog is owned by the form that contains the button.
    std::unique_ptr<TForm> owned(RirCreateForm<TPenDialog>(button));
    EXPECT_EQ(owned->Owner(), &host);
    EXPECT_EQ(owned->Position(), poOwnerFormCenter);
    EXPECT_EQ(owned->BorderStyle(), bsDialog);
    EXPECT_EQ(owned->Align(), alNone);

    TComponent plain(nullptr);
    // A component that is not on a form becomes the owner itself.
    std::unique_ptr<TForm> ofComponent(RirCreateForm<TPenDialog>(&plain));
    EXPECT_EQ(ofComponent->Owner(), &plain);

    // With no owner there is no form to centre on, so the dialog is centred on the screen.
    std::unique_ptr<TForm> alone(RirCreateForm<TRirGradientEditor>(nullptr));
    EXPECT_EQ(alone->Owner(), nullptr);
    EXPECT_EQ(alone->Position(), poScreenCenter);
    EXPECT_EQ(alone->Align(), alNone); // the editor's own declaration fills its parent
}

TEST_F(EditorHelpers, DeleteQuestionNamesTheObjectAndAnswersYesOnly)
{
    struct Case {
        int Answer;
        bool Result;
    };
    // Only mrYes counts as agreement, so mrNo yields false.
    for (const Case& c : {Case {mrYes, true}, Case {mrNo, false}}) {
        ModalScript script;
        // The callback also checks that the question form offers both a Yes and a No button.
        script.Expect("Delete Series1 ?", [&](const TModalRequest& r) {
            EXPECT_EQ(r.Text, "Delete Series1 ?");
            EXPECT_NE(r.Form->FindComponent("Yes"), nullptr);
            EXPECT_NE(r.Form->FindComponent("No"), nullptr);
            return c.Answer;
        });
        EXPECT_EQ(RirYesNoDelete("Series1"), c.Result);
    }
}

TEST_F(EditorHelpers, QuestionOfAnOwnerOpensBesideIt)
{
    TForm host(nullptr);
    host.SetBounds(100, 80, 300, 200);
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(10, 10, 100, 50);
    // The panel's client origin is converted to screen coordinates, which is where the question's
    // position is measured from.
    const TPoint origin = panel->ClientToScreen(TPoint(0, 0));
    ModalScript script;
    script.Expect("Sure?", [&](const TModalRequest& r) {
        EXPECT_EQ(r.Form->Left(), origin.X + 20);
        EXPECT_EQ(r.Form->Top(), origin.Y + 30);
        return static_cast<int>(mrYes);
    });
    // The busy cursor is set before asking, so the check below shows that RirYesNo puts the screen
    // cursor back to the default.
    Screen->SetCursor(crHourGlass);
    EXPECT_TRUE(RirYesNo("Sure?", panel));
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(EditorHelpers, MovingListItemsKeepsTheirObjectsAndOrder)
{
    TForm host(nullptr);
    auto* source = new TListBox(&host);
    source->SetParent(&host);
    auto* destination = new TListBox(&host);
    destination->SetParent(&host);
    source->SetMultiSelect(true);
    TObject a, b, c, d;
    source->Items()->AddObject("A", &a);
    source->Items()->AddObject("B", &b);
    source->Items()->AddObject("C", &c);
    source->Items()->AddObject("D", &d);
    destination->Items()->AddObject("Z", nullptr);
    // Only B and D are selected. MoveList appends them after the existing "Z", keeps their
    // objects, and leaves A and C in their order.
    source->SetSelected(1, true);
    source->SetSelected(3, true);

    MoveList(source, destination);
    EXPECT_EQ(Lines(source->Items()), (std::vector<AnsiString> {"A", "C"}));
    EXPECT_EQ(Lines(destination->Items()), (std::vector<AnsiString> {"Z", "B", "D"}));
    EXPECT_EQ(destination->Items()->Objects(1), &b);
    EXPECT_EQ(destination->Items()->Objects(2), &d);
    EXPECT_EQ(source->Items()->Objects(1), &c);

    // MoveListAll ignores the selection, empties the source and appends A and C after what is
    // already there.
    MoveListAll(source->Items(), destination->Items());
    EXPECT_EQ(source->Items()->Count(), 0);
    EXPECT_EQ(Lines(destination->Items()), (std::vector<AnsiString> {"Z", "B", "D", "A", "C"}));
    EXPECT_EQ(destination->Items()->Objects(3), &a);
}

TEST_F(EditorHelpers, CursorNamesFindTheHandCursorAndFallBackToTheDefault)
{
    struct Case {
        const char* Name;
        TCursor Default;
        TCursor Expected;
    };
    // An unknown or empty name returns the default that was passed in.
    const Case cases[] = {
        {"RirHand", crDefault, crRirHand},
        {"RirHand", crCross, 2020},
        {"HandPoint", crDefault, crHandPoint},
        {"Arrow", crDefault, crArrow},
        {"NoSuchCursor", crIBeam, crIBeam},
        {"", crDrag, crDrag},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RirSetCursor(c.Default, c.Name), c.Expected) << c.Name;

    AnsiString name;
    EXPECT_TRUE(RirCursorToIdent(crRirHand, name));
    EXPECT_EQ(name, "crRirHand");
    EXPECT_TRUE(RirCursorToIdent(crCross, name));
    EXPECT_EQ(name, "crCross");
    // The value 4711 is not a known cursor, so there is no identifier for it and the call returns
    // false.
    EXPECT_FALSE(RirCursorToIdent(4711, name));
}

TEST_F(EditorHelpers, CursorListShowsNamesWithoutPrefixAndSelectsTheCursor)
{
    TForm host(nullptr);
    auto* combo = new TComboFlat(&host);
    combo->SetParent(&host);
    // The list shows the names without the "cr" prefix, starting with "Default" and ending with
    // "RirHand", and selects the given cursor.
    RirFillCursors(combo, crRirHand);
    TStrings* items = combo->Items();
    EXPECT_EQ(items->Get(0), "Default");
    EXPECT_EQ(items->Get(items->Count() - 1), "RirHand");
    EXPECT_GE(items->IndexOf("HandPoint"), 0);
    EXPECT_EQ(combo->ItemIndex(), items->Count() - 1);
    RirFillCursors(combo, crCross);
    EXPECT_EQ(combo->Items()->Get(combo->ItemIndex()), "Cross");
    // A listed name fed back through RirSetCursor gives the same cursor, so the combo text
    // round-trips.
    EXPECT_EQ(RirSetCursor(crDefault, combo->Items()->Get(combo->ItemIndex())), crCross);
    RirFillCursors(combo, 4711);
    // A cursor that is not in the list leaves nothing selected.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(EditorHelpers, ShowControlsAndArrowBitmaps)
{
    TForm host(nullptr);
    auto* a = new TButton(&host);
    auto* b = new TLabel(&host);
    ShowControls(false, {a, b});
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(b->Visible());
    ShowControls(true, {a, b});
    EXPECT_TRUE(a->Visible() && b->Visible());

    TBitmap up, down;
    // Each bitmap is 24 pixels wide: two 12-pixel halves side by side.
    RirLoadArrowBitmaps(&up, &down);
    EXPECT_EQ(up.Width(), 24);
    EXPECT_EQ(up.Height(), 14);
    EXPECT_EQ(down.Width(), 24);
    // Enabled (left half) in black, disabled (right half) in gray; the arrows point their way.
    EXPECT_EQ(up.Canvas()->Pixel(5, 4), clBlack); // the tip
    // Pixel (17,4) is pixel (5,4) shifted 12 pixels into the disabled half.
    EXPECT_EQ(up.Canvas()->Pixel(17, 4), clGray);
    EXPECT_NE(up.Canvas()->Pixel(0, 4), clBlack);
    EXPECT_EQ(up.Canvas()->Pixel(0, 9), clBlack); // the base
    // The down arrow is the up arrow mirrored vertically: its wide row is 4, and its tip row is 9.
    EXPECT_EQ(down.Canvas()->Pixel(0, 4), clBlack);
    EXPECT_NE(down.Canvas()->Pixel(0, 9), clBlack);
}
