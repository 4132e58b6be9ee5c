#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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

TEST(ModalScript, MatchesMessageBoxByCaptionAndReturnsItsIds)
{
    ModalScript script;
    script.Expect("Attention", IDOK);
    EXPECT_EQ(
        Application->MessageBox("The Kelvanor program supports one data channel!", "Attention", MB_OK), IDOK);
}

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

TEST(ModalScript, WithoutScriptTheTestProgramStillNeverBlocks)
{
    TModalResult result = mrNone;
    EXPECT_NONFATAL_FAILURE(
        result = MessageDlg("Nobody expects this", mtError, TMsgDlgButtons {mbOK}), "no ModalScript");
    EXPECT_EQ(result, mrCancel);
}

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

TEST(ModalScript, ExpectationNeverMetFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.Expect("Never shown", mrOk);
        },
        "never shown");
}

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

    ModalScript script;
    script.Expect("Warnung", [](const TModalRequest& r) {
        EXPECT_EQ(r.Text, "Question?");
        return static_cast<int>(mrYes);
    });
    EXPECT_EQ(dlg->ShowModal(), mrYes);
}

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
