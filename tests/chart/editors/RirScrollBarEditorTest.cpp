// The scroll-bar tool's editor: found by the name the tools give, loaded from the tool, and each
// control reaching the tool (the property dialogs with Cancel leaving it as it was).

#include "EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirScrollBarEditor.h"

#include <functional>
#include <string>

namespace {

// Each test gets a scroll bar tool placed on the fixture's chart and a fresh host form for the
// editor.
class ScrollBarEditor : public EditorsTest {
protected:
    // The chart units past the editors fixture's through the scroll bar's editor, started in order
    // and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirScrollBarEditor");
    void SetUp() override
    {
        EditorsTest::SetUp();
        // The units are started after the base fixture's units and finished before them.
        InitializeUnits(Units);
        tool = new TLegendScrollBar(owner.get());
        tool->SetParentChart(chart);
        host = std::make_unique<TForm>(nullptr);
    }
    void TearDown() override
    {
        // The host, and the editor embedded in it, are freed before their units are finalised.
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }
    // The editor as the chart editor makes it: found by name, the tool as its tag object, embedded.
    TScrollbarEditor* Open()
    {
        // The editor class is looked up by the name that TCustomChartElement::EditorClass gives
        // for the tool class, and it is created with the host as its owner.
        const TClassInfo* cls = GetClass(TCustomChartElement::EditorClass(TLegendScrollBar::StaticClass()));
        EXPECT_NE(cls, nullptr);
        auto* form = dynamic_cast<TScrollbarEditor*>(cls ? cls->Create(host.get()) : nullptr);
        EXPECT_NE(form, nullptr);
        if (form) {
            form->AfterConstruction();
            // The tool becomes the form's tag object, which is how the editor finds what it edits.
            AddFormTo(form, host.get(), tool);
        }
        return form;
    }
    TLegendScrollBar* tool = nullptr;
    std::unique_ptr<TForm> host;
};

} // namespace

TEST_F(ScrollBarEditor, FoundByTheToolsEditorNameAndLoadedFromTheTool)
{
    // The test expects the capital-B name to resolve to TScrollbarEditor.
    EXPECT_EQ(GetClass("TScrollBarEditor"), TScrollbarEditor::StaticClass());
    // Values that differ from the defaults make it visible that the editor loaded them from the
    // tool.
    tool->SetBevel(bvLowered);
    tool->SetSize(12);
    tool->InitialDelay = 500;
    tool->AutoRepeat = false;
    TScrollbarEditor* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "ScrollbarEditor");
    EXPECT_EQ(form->ClientWidth(), 233);
    EXPECT_EQ(form->ClientHeight(), 225);
    // The rows of the bevel combo follow the bevel values, so bvLowered is also its index.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), bvLowered);
    EXPECT_EQ(form->UpDown1->Position(), 12);
    EXPECT_EQ(form->UpDown2->Position(), 500);
    EXPECT_FALSE(form->CBAuto->Checked());
    EXPECT_EQ(form->ButtonPen1->GetPen(), tool->Pen());
    EXPECT_EQ(form->ButtonColor1->Instance, tool);
    // Loading changed nothing.
    EXPECT_EQ(tool->Size(), 12);
    EXPECT_EQ(tool->InitialDelay, 500);
}

TEST_F(ScrollBarEditor, ControlsReachTheTool)
{
    TScrollbarEditor* form = Open();
    ASSERT_NE(form, nullptr);
    form->ComboBox1->SetItemIndex(bvNone);
    form->ComboBox1->OnChange(form->ComboBox1);
    EXPECT_EQ(tool->Bevel(), bvNone);
    int sizeChanges = 0;
    // The counter shows that a size typed into the editor goes through the tool's setter, which
    // raises OnChangeSize once.
    tool->OnChangeSize = [&](TObject*) { ++sizeChanges; };
    form->UpDown1->SetPosition(30);
    EXPECT_EQ(tool->Size(), 30);
    EXPECT_EQ(sizeChanges, 1); // through the setter
    form->UpDown2->SetPosition(1000);
    EXPECT_EQ(tool->InitialDelay, 1000);
    form->CBAuto->Click();
    EXPECT_FALSE(tool->AutoRepeat);
}

TEST_F(ScrollBarEditor, PropertyDialogsEditTheirOwnAttributeAndCancelLeavesIt)
{
    struct Case {
        const char* Name;
        std::function<void(TScrollbarEditor*)> Press;
        const char* Dialog;
        // A null Brush marks the gradient case, which is checked through Gradient()->Visible()
        // instead of a brush style.
        std::function<TChartBrush*()> Brush; // the brush that must change; null: the gradient
    };
    const Case cases[] = {
        {"&Thumb...", [](TScrollbarEditor* f) { f->Button1->Click(); }, "TBrushDialog",
            [&] { return tool->ThumbBrush(); }},
        {"B&ack...", [](TScrollbarEditor* f) { f->Button2->Click(); }, "TBrushDialog",
            [&] { return tool->Brush(); }},
        {"A&rrows...", [](TScrollbarEditor* f) { f->Button3->Click(); }, "TBrushDialog",
            [&] { return tool->ArrowBrush(); }},
        {"&Gradient...", [](TScrollbarEditor* f) { f->Button4->Click(); }, "TRirGradientEditor", nullptr},
    };
    TScrollbarEditor* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Button1->Caption(), "&Thumb...");
    for (const Case& c : cases)
        for (int result : {static_cast<int>(mrCancel), static_cast<int>(mrOk)}) {
            SCOPED_TRACE(std::string(c.Name) + (result == mrOk ? " OK" : " Cancel"));
            const TBrushStyle thumb = tool->ThumbBrush()->Style();
            const TBrushStyle back = tool->Brush()->Style();
            const TBrushStyle arrows = tool->ArrowBrush()->Style();
            // The gradient starts hidden, so toggling it in the dialog makes it visible.
            tool->Gradient()->SetVisible(false);
            ModalScript script;
            script.Expect(c.Dialog, [&](const TModalRequest& r) {
                if (auto* bd = dynamic_cast<TBrushDialog*>(r.Form)) {
                    EXPECT_EQ(bd->TheBrush, c.Brush());
                    bd->LStyle->SetItemIndex(bsDiagCross);
                    bd->LStyleClick(bd->LStyle);
                    // In the brush dialog, the test clicks Button3 to cancel.
                    if (result == mrCancel)
                        bd->Button3->Click();
                } else if (auto* gd = dynamic_cast<TRirGradientEditor*>(r.Form)) {
                    gd->CBVisible->Click();
                    EXPECT_TRUE(tool->Gradient()->Visible());
                    if (result == mrCancel)
                        gd->BCancel->Click();
                }
                return result;
            });
            c.Press(form);
            const bool ok = result == mrOk;
            if (c.Brush) {
                // Only the brush that the button targets may change, and only on OK. The other two
                // must keep the styles recorded before the press.
                for (TChartBrush* b : {tool->ThumbBrush(), tool->Brush(), tool->ArrowBrush()}) {
                    const TBrushStyle before = b == tool->ThumbBrush() ? thumb
                        : b == tool->Brush()                           ? back
                                                                       : arrows;
                    EXPECT_EQ(b->Style(), ok && b == c.Brush() ? bsDiagCross : before);
                }
            } else {
                EXPECT_EQ(tool->Gradient()->Visible(), ok);
            }
            // Put the brushes back for the next case.
            for (TChartBrush* b : {tool->ThumbBrush(), tool->Brush(), tool->ArrowBrush()})
                b->SetStyle(bsSolid);
        }
}
