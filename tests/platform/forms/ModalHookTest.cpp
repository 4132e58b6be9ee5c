#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// Message dialogs are matched in the order the steps were added, each step by the start of its
// message. Once both steps are met, none is pending. Shown keeps a record for each window; a
// nonzero Pos means the dialog's class name occurs in the first record.
TEST(ModalScript, AnswersMessageDialogsInOrder)
{
    ModalScript script;
    script.Expect("Close ALL data channels", mrYes).Expect("Really close", mrNo);
    EXPECT_EQ(
        MessageDlg("Close ALL data channels and end the program?", mtWarning, TMsgDlgButtons {mbYes, mbNo}),
        mrYes);
    EXPECT_EQ(MessageDlg("Really close data channel 1?", mtWarning, TMsgDlgButtons {mbYes, mbNo}), mrNo);
    EXPECT_EQ(script.Pending(), 0);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_NE(script.Shown()[0].Pos("TMessageForm"), 0);
}

// A message box is matched by its caption, and the scripted answer is returned as the box's own
// ID, here IDOK.
TEST(ModalScript, MatchesMessageBoxByCaptionAndReturnsItsIds)
{
    ModalScript script;
    script.Expect("Attention", IDOK);
    EXPECT_EQ(
        Application->MessageBox("The Kelvanor program supports one data channel!", "Attention", MB_OK), IDOK);
}

// With a script that has no steps, each modal window fails the test at once and gets a refusing
// answer: IDNO for a Yes/No box, and false from an open dialog's Execute. Each script lives inside
// its checked block, so anything its end reports also falls within EXPECT_NONFATAL_FAILURE.
TEST(ModalScript, UnexpectedModalFailsAtOnceWithCancelLikeAnswer)
{
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            result = Application->MessageBox("Surprise", "Warning", MB_YESNO);
        },
        "Unexpected modal window");
    EXPECT_EQ(result, IDNO);

    bool accepted = true;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            TOpenDialog dlg(nullptr);
            accepted = dlg.Execute();
        },
        "Unexpected modal window");
    EXPECT_FALSE(accepted);
}

// With no script at all, a message dialog still returns at once, with mrCancel, and reports a
// failure that names the missing ModalScript.
TEST(ModalScript, WithoutScriptTheTestProgramStillNeverBlocks)
{
    TModalResult result = mrNone;
    EXPECT_NONFATAL_FAILURE(
        result = MessageDlg("Nobody expects this", mtError, TMsgDlgButtons {mbOK}), "no ModalScript");
    EXPECT_EQ(result, mrCancel);
}

// When the first dialog does not match the first step, that step is used up with a "was expected"
// failure. The second dialog then meets the second step.
TEST(ModalScript, WrongWindowInPlaceOfTheExpectedOneFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.Expect("Save changes", mrYes);
            script.Expect("Next one", mrOk);
            MessageDlg("Delete everything?", mtConfirmation, TMsgDlgButtons {mbYes, mbNo});
            // The script goes on with the following step.
            MessageDlg("Next one", mtInformation, TMsgDlgButtons {mbOK});
        },
        "was expected");
}

// Nothing is shown inside this block, so the "never shown" failure can only come from the script's
// end when the block closes.
TEST(ModalScript, ExpectationNeverMetFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.Expect("Never shown", mrOk);
        },
        "never shown");
}

// ExpectFile makes Execute return true with the scripted FileName. ExpectCancel makes it return
// false and leaves the name that was set before.
TEST(ModalScript, FileDialogsReturnTheScriptedName)
{
    ModalScript script;
    script.ExpectFile("TSaveDialog", "/tmp/kv/data.csv").ExpectCancel("TOpenDialog");
    TSaveDialog save(nullptr);
    save.Title = "Save data file";
    save.Filter = "Data files (*.csv)|*.csv";
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/kv/data.csv");
    TOpenDialog open(nullptr);
    open.FileName = "keep.csv";
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "keep.csv");
}

// ShowModal under a script still runs OnShow. The step's callback fills the edit through
// FindComponent, its return value becomes the modal result, and afterwards the form is hidden.
TEST(ModalScript, ModalFormGetsItsResultAndCanBeFilledIn)
{
    ModalScript script;
    TForm form(nullptr);
    form.SetCaption("Serial number");
    auto* edit = new TEdit(&form);
    edit->SetName("edSerial");
    edit->SetParent(&form);
    bool shown = false;
    form.OnShow = [&](TObject*) { shown = true; };
    script.Expect("Serial number", [](const TModalRequest& r) {
        dynamic_cast<TEdit*>(r.Form->FindComponent("edSerial"))->SetText("4711");
        return static_cast<int>(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(shown);
    EXPECT_EQ(edit->Text(), "4711");
    EXPECT_FALSE(form.Visible());
}

namespace {
// A pop-up menu "pmChart": miCopy, a line, miDisabled (disabled), miExport > miExportCsv; every click
// is logged by item name.
struct PopupFixture {
    // Members are built in the order they are declared, so the owner form exists before the menu
    // is created with it as owner.
    TForm owner {nullptr};
    TPopupMenu* menu = new TPopupMenu(&owner);
    std::vector<AnsiString> clicked;
    // Counts OnPopup calls, one per Popup, whatever item is picked.
    int popups = 0;

    PopupFixture()
    {
        menu->SetName("pmChart");
        menu->OnPopup = [this](TObject*) { ++popups; };
        Add(menu->Items(), "miCopy", "&Copy");
        Add(menu->Items(), "miLine", "-");
        // Add returns the new item, so the disabled row can be set in the same statement.
        Add(menu->Items(), "miDisabled", "Disabled")->SetEnabled(false);
        TMenuItem* exportItem = Add(menu->Items(), "miExport", "&Export");
        Add(exportItem, "miExportCsv", "As CSV");
    }
    // Each item has the form as its owner and is put into the tree under the given parent, so
    // miExportCsv becomes a child of miExport.
    TMenuItem* Add(TMenuItem* parent, const char* name, const char* caption)
    {
        auto* item = new TMenuItem(&owner);
        item->SetName(name);
        item->SetCaption(caption);
        item->OnClick
            = [this](TObject* sender) { clicked.push_back(static_cast<TComponent*>(sender)->Name()); };
        parent->Add(item);
        return item;
    }
};
} // namespace

// Three popups use three steps. The first matches the menu by its name, the second by its class
// name and picks the nested miExportCsv. The third clicks nothing, since the log holds only two
// names. OnPopup runs every time.
TEST(ModalScript, PopupMenuClicksTheScriptedItemOrNone)
{
    PopupFixture f;
    ModalScript script;
    script.ExpectMenu("pmChart", "miCopy").ExpectMenu("TPopupMenu", "miExportCsv").ExpectMenu("pmChart", "");
    f.menu->Popup(10, 20);
    f.menu->Popup(10, 20);
    f.menu->Popup(10, 20);
    EXPECT_EQ(f.popups, 3);
    EXPECT_EQ(f.clicked, (std::vector<AnsiString> {"miCopy", "miExportCsv"}));
    EXPECT_EQ(script.Pending(), 0);
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_NE(script.Shown()[0].Pos("PopupMenu"), 0);
}

// Four names the user cannot click: a disabled item, a separator, an item that has a submenu, and
// a name with no item. A handler that accepts any of them makes the menu run no OnClick.
TEST(ModalScript, PopupMenuItemTheUserCannotClickRunsNothing)
{
    // The menu itself refuses such an answer, whoever gives it ...
    struct Picks : TModalHandler {
        AnsiString name;
        TModalAnswer Answer(const TModalRequest&) override
        {
            TModalAnswer a;
            a.Accepted = true;
            a.ItemName = name;
            return a;
        }
    } picks;
    for (const char* name : {"miDisabled", "miLine", "miExport", "miNoSuchItem"}) {
        SCOPED_TRACE(name);
        PopupFixture f;
        picks.name = name;
        // SetModalHandler returns the handler it replaces, which is put back right after the
        // popup.
        TModalHandler* before = SetModalHandler(&picks);
        f.menu->Popup(0, 0);
        SetModalHandler(before);
        EXPECT_TRUE(f.clicked.empty());

        // ... and a script naming it fails the test.
        EXPECT_NONFATAL_FAILURE(
            {
                ModalScript script;
                script.ExpectMenu("pmChart", name);
                f.menu->Popup(0, 0);
            },
            "cannot be clicked");
        EXPECT_TRUE(f.clicked.empty());
    }
}

// An unscripted popup fails just as a dialog does. A menu step met by a message box fails with its
// own message.
TEST(ModalScript, UnscriptedPopupMenuFailsAtOnceWithoutBlocking)
{
    PopupFixture f;
    EXPECT_NONFATAL_FAILURE(f.menu->Popup(0, 0), "no ModalScript");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            f.menu->Popup(0, 0);
        },
        "Unexpected modal window");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.ExpectMenu("", "miCopy");
            Application->MessageBox("Not a menu", "Warning", MB_OK);
        },
        "Pop-up menu expected");
    EXPECT_TRUE(f.clicked.empty());
}

// The dialog's buttons are TButton components named "Yes" and "No". Changing a caption keeps the
// name and the modal result, so FindComponent still finds the relabelled buttons.
TEST(MessageDialog, ButtonsAreNamedComponentsThatCanBeRelabelled)
{
    std::unique_ptr<TForm> dlg(CreateMessageDialog("Question?", mtWarning, TMsgDlgButtons {mbYes, mbNo}));
    dlg->SetCaption("Warnung");
    int buttons = 0;
    for (int i = 0; i < dlg->ComponentCount(); ++i) {
        auto* b = dynamic_cast<TButton*>(dlg->Components(i));
        if (!b)
            continue;
        ++buttons;
        if (b->Caption() == "&Yes") {
            b->SetCaption("&Ja");
            EXPECT_EQ(b->ModalResult(), mrYes);
        } else if (b->Caption() == "&No") {
            b->SetCaption("&Nein");
            EXPECT_EQ(b->ModalResult(), mrNo);
        }
    }
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(dynamic_cast<TButton*>(dlg->FindComponent("Yes"))->Caption(), "&Ja");
    EXPECT_EQ(dynamic_cast<TButton*>(dlg->FindComponent("No"))->Caption(), "&Nein");

    // The script matches the caption set here, and the request carries the dialog's message as
    // Text.
    ModalScript script;
    script.Expect("Warnung", [](const TModalRequest& r) {
        EXPECT_EQ(r.Text, "Question?");
        return static_cast<int>(mrYes);
    });
    EXPECT_EQ(dlg->ShowModal(), mrYes);
}

// Each dialog kind gives its own default caption. mtCustom takes the program's title instead of a
// kind name.
TEST(MessageDialog, CaptionFollowsTheKind)
{
    struct Case {
        TMsgDlgType type;
        const char* caption;
    } cases[] = {{mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"},
        {mtConfirmation, "Confirm"}, {mtCustom, "Kelvanor"}};
    for (const Case& c : cases) {
        std::unique_ptr<TForm> dlg(CreateMessageDialog("x", c.type, TMsgDlgButtons {mbOK}));
        EXPECT_EQ(dlg->Caption(), c.caption);
    }
}
