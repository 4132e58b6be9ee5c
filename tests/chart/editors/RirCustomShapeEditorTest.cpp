// The frame editor: its tabs moved into another page control, the bevel controls, binding to
// another box, and the modal dialog's changes reaching the box.

#include "EditorsFixture.h"

#include "chart/editors/RirCustomShapeEditor.h"
#include "platform/forms/ComCtrls.h"

#include <string>
#include <vector>

namespace {

// Fixture that sets up the shape editor unit after the base fixture and gives each test a 360×260
// host form to own and parent the editors.
class FrameEditor : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeRirCustomShapeEditor();
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 360, 260);
    }
    void TearDown() override
    {
        // Tear-down runs in the reverse order of SetUp: the host and every form it owns go first,
        // then the editor unit is finalized, then the base fixture.
        host.reset();
        FinalizeRirCustomShapeEditor();
        EditorsTest::TearDown();
    }
    std::unique_ptr<TForm> host;
};

} // namespace

TEST_F(FrameEditor, InsertedTabsFollowThePagesAlreadyThereAndTheFirstBecomesActive)
{
    auto* pages = new TPageControl(host.get());
    pages->SetParent(host.get());
    pages->SetAlign(alClient);
    for (const char* caption : {"Style", "Position", "Text"}) {
        auto* tab = new TTabSheet(host.get());
        tab->SetCaption(caption);
        tab->SetPageControl(pages);
    }
    pages->SetActivePageIndex(2);
    // The four editor tabs are appended after the three existing pages (3 + 4 = 7). The active
    // page goes back to index 0 even though index 2 was active.
    TFormRirShape* form = InsertRirObjectForm(pages, chart->Legend());
    ASSERT_EQ(pages->PageCount(), 7);
    std::vector<std::string> captions;
    for (int i = 0; i < pages->PageCount(); ++i)
        captions.push_back(pages->Pages(i)->Caption().c_str());
    EXPECT_EQ(captions,
        (std::vector<std::string> {"Style", "Position", "Text", "Format", "Text", "Gradient", "Shadow"}));
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // The form behind the moved tabs stays hidden and is owned by the host, which owns the page
    // control.
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Owner(), host.get());

    // The moved tabs are still served by the form.
    form->RefreshControls(chart->Legend());
    // Transparent starts false, so the click through the moved tab must turn it true.
    chart->Legend()->SetTransparent(false);
    form->CBTransparent->Click();
    EXPECT_TRUE(chart->Legend()->Transparent());
}

TEST_F(FrameEditor, BevelNoneDisablesTheSizeAndAnyOtherBevelEnablesIt)
{
    TFormRirShape* form = TFormRirShape::CreateForm(host.get(), chart->Title(), host.get());
    struct Case {
        int Row;
        TBevelCut Bevel;
        bool SizeEnabled;
    };
    // Rows 0, 1 and 2 stand for bvNone, bvLowered and bvRaised. They are visited as 2, 0, 1 so
    // every step changes the bevel and the size controls are switched both off and back on.
    for (const Case& c : {Case {2, bvRaised, true}, Case {0, bvNone, false}, Case {1, bvLowered, true}}) {
        form->CBBevel->SetItemIndex(c.Row);
        form->CBBevel->OnChange(form->CBBevel);
        EXPECT_EQ(chart->Title()->Bevel(), c.Bevel);
        EXPECT_EQ(form->EBevWidth->Enabled(), c.SizeEnabled) << c.Row;
        EXPECT_EQ(form->UDBevW->Enabled(), c.SizeEnabled) << c.Row;
    }
    // CreateForm with a parent embeds the form: it fills the host and has no border.
    EXPECT_EQ(form->Parent(), host.get());
    EXPECT_EQ(form->Align(), alClient);
    EXPECT_EQ(form->BorderStyle(), bsNone);
}

TEST_F(FrameEditor, RefreshingWithAnotherBoxWritesNothingIntoEither)
{
    TChartTitle* title = chart->Title();
    TChartTitle* foot = chart->Foot();
    // Title and foot get different values in every field, so any write of one into the other would
    // show.
    title->SetBevel(bvRaised);
    title->SetBevelWidth(5);
    title->SetTransparency(30);
    title->SetShapeStyle(fosRoundRectangle);
    title->SetTransparent(false);
    foot->SetBevel(bvNone);
    foot->SetBevelWidth(2);
    foot->SetTransparency(0);
    foot->SetShapeStyle(fosRectangle);
    foot->SetTransparent(true);
    TFormRirShape* form = TFormRirShape::CreateForm(host.get(), title, host.get());
    EXPECT_EQ(form->UDBevW->Position(), 5);
    EXPECT_TRUE(form->CBRound->Checked());
    TakeInvalidations();
    form->RefreshControls(foot);
    // Rebinding must not ask for a repaint. The controls must show the foot: width 2, bevel row 0
    // and, because the bevel is none, the width edit disabled.
    EXPECT_EQ(TakeInvalidations(), 0);
    EXPECT_EQ(form->UDBevW->Position(), 2);
    EXPECT_EQ(form->CBBevel->ItemIndex(), 0);
    EXPECT_FALSE(form->EBevWidth->Enabled());
    EXPECT_EQ(foot->BevelWidth(), 2);
    EXPECT_EQ(foot->Transparency(), 0);
    EXPECT_EQ(foot->ShapeStyle(), fosRectangle);
    EXPECT_TRUE(foot->Transparent());
    EXPECT_EQ(title->BevelWidth(), 5);
    EXPECT_EQ(title->Transparency(), 30);
    // The embedded editors follow the new box.
    EXPECT_EQ(form->FontEditor->TheFont, foot->Font());
    EXPECT_EQ(form->ShadowEditor->TheShadow, foot->Shadow());
    EXPECT_EQ(form->GradientEditor->TheGradient, foot->GetGradient());
    // The frame button now edits the foot's own pen.
    EXPECT_EQ(form->Button4->GetPen(), foot->Frame());
}

TEST_F(FrameEditor, WithNoBoxBoundTheHandlersChangeNothing)
{
    // The form is bound to nothing. Every handler below, including the brush button and the
    // visibility box, must neither write nor open a dialog; the empty Shown() list at the end
    // proves the second.
    TFormRirShape* form = TFormRirShape::CreateForm(host.get(), nullptr, host.get());
    form->RefreshControls(nullptr);
    ModalScript script; // no dialog may open either
    form->CBRound->Click();
    form->CBTransparent->Click();
    form->CBBevel->SetItemIndex(2);
    form->CBBevel->OnChange(form->CBBevel);
    form->UDBevW->SetPosition(9);
    form->UDShadowTransp->SetPosition(50);
    form->Button6->Click();
    TCheckBox box(host.get());
    form->CBVisibleChecked(&box);
    EXPECT_EQ(script.Shown().size(), 0u);
}

TEST_F(FrameEditor, TheDialogsChangesReachTheBoxAtOnce)
{
    TChartTitle* title = chart->Title();
    title->SetBevel(bvNone);
    title->SetTransparency(0);
    title->SetTransparent(true);
    title->Brush()->SetStyle(bsSolid);
    ModalScript script;
    script.Expect("TFormRirShape", [&](const TModalRequest& r) {
        TFormRirShape* d = FormOf<TFormRirShape>(r);
        // The form opens as a dialog with the Format tab in front. The OK button is found by
        // caption among the form's components and must sit 98 pixels left of the client area's
        // right edge and 4 from the top.
        EXPECT_EQ(d->PageControl1->ActivePage(), d->TabFormat);
        EXPECT_EQ(d->BorderStyle(), bsDialog);
        TButton* ok = nullptr;
        for (int i = 0; i < d->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(d->Components(i)); b && b->Caption() == "OK")
                ok = b;
        EXPECT_NE(ok, nullptr);
        if (ok) {
            EXPECT_EQ(ok->ModalResult(), mrOk);
            EXPECT_EQ(ok->Left(), d->ClientWidth() - 98);
            EXPECT_EQ(ok->Top(), 4);
        }
        // The CBBevel row equals the TBevelCut value, so bvLowered selects row 1.
        d->CBBevel->SetItemIndex(bvLowered);
        d->CBBevel->OnChange(d->CBBevel);
        d->UDBevW->SetPosition(4);
        d->UDShadowTransp->SetPosition(40);
        d->CBTransparent->Click();
        d->CBRound->Click();
        EXPECT_EQ(title->Bevel(), bvLowered); // before the dialog closes
        // Registered before Button6 is clicked, because the brush dialog it opens is answered from
        // the script; the bsClear chosen there must reach the title's brush.
        script.Expect("TBrushDialog", [&](const TModalRequest& br) {
            auto* bd = FormOf<TBrushDialog>(br);
            bd->LStyle->SetItemIndex(bsClear);
            bd->LStyleClick(bd->LStyle);
            return static_cast<int>(mrOk);
        });
        d->Button6->Click();
        return static_cast<int>(mrOk);
    });
    // Every change must survive the dialog: Transparent flips from true to false, the round box
    // gives a round rectangle, and the bevel values stay as set.
    EditRirCustomShape(nullptr, title);
    EXPECT_EQ(title->Bevel(), bvLowered);
    EXPECT_EQ(title->BevelWidth(), 4);
    EXPECT_EQ(title->Transparency(), 40);
    EXPECT_FALSE(title->Transparent());
    EXPECT_EQ(title->ShapeStyle(), fosRoundRectangle);
    EXPECT_EQ(title->Brush()->Style(), bsClear);
}
