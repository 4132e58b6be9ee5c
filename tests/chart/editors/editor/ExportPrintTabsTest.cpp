// The chart editor's "Export" and "Print" tabs: the export dialog and the print preview embedded
// for the edited chart.

#include "EditorDialogFixture.h"

namespace {

// Adds nothing of its own; each test gets the fixture's own registry folder, and the editor is
// looked at inside the modal answer.
class ExportPrintTabs : public EditorDialogTest { };

} // namespace

TEST_F(ExportPrintTabs, EmbedTheExportDialogAndThePreviewForTheChart)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(5);
    // Runs the editor twice. On the second run cetExportNative is the only hidden tab, and the
    // export form's native tab must follow that.
    for (bool native : {true, false}) {
        SCOPED_TRACE(native ? "native shown" : "native hidden");
        TChartEditor editor(owner.get());
        editor.SetChart(chart);
        if (!native)
            editor.HideTabs = TChartEditorHiddenTabs {cetExportNative};
        WithDialog([&] { editor.Execute(); },
            [&](TChartEditForm* form) {
                ClickTab(form->MainPage, form->TabExport);
                if (native)
                    Grab(form, "EditorExportTab");
                TRirExportForm* e = form->ExportForm;
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->Parent(), form->TabExport);
                EXPECT_EQ(e->ExportPanel, chart);
                EXPECT_FALSE(e->BClose->Visible());
                EXPECT_EQ(e->TabNative->TabVisible(), native);
                EXPECT_TRUE(e->BSave->Enabled());
                // Made once, prepared on every visit.
                e->CBFileSize->SetChecked(true);
                ClickTab(form->MainPage, form->TabChart);
                ClickTab(form->MainPage, form->TabExport);
                EXPECT_EQ(form->ExportForm, e);
                EXPECT_FALSE(e->CBFileSize->Checked());

                ClickTab(form->MainPage, form->TabPrint);
                TChartPreview* p = form->PreviewForm;
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->Parent(), form->TabPrint);
                EXPECT_EQ(p->PreviewPanel()->Panel(), chart);
                EXPECT_FALSE(p->GBMargins->Visible());
                EXPECT_FALSE(p->PanelMargins->Visible());
                EXPECT_FALSE(p->PanelClose->Visible());
                // What stays of the left column fits the tab.
                EXPECT_LE(
                    p->ChangeDetailGroup->Top() + p->ChangeDetailGroup->Height(), form->TabPrint->Height());
                if (native)
                    Grab(form, "EditorPrintTab");
                ClickTab(form->MainPage, form->TabChart);
                // Leaving the print tab and coming back keeps the same preview object.
                ClickTab(form->MainPage, form->TabPrint);
                EXPECT_EQ(form->PreviewForm, p);
            });
    }
}
