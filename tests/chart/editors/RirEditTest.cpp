// The editor and preview components: their defaults, how they follow their chart and series, and
// what their Execute does around the dialog.

#include "editor/EditorDialogFixture.h"

#include "chart/editors/Editchar.h"
#include "chart/editors/RirEdit.h"
#include "chart/editors/RirPreview.h"
#include "chart/series/Series.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The editor dialog's units are started too: the components open the real dialog.
class EditorComponents : public EditorDialogTest {
protected:
    // Creates a line series owned by the fixture's owner rather than by the chart, attached to the
    // given chart; passing nullptr gives a series with no parent chart, which the series-following
    // test uses as its loose case.
    TChartSeries* NewSeries(TCustomChart* on)
    {
        auto* s = new TLineSeries(owner.get());
        s->SetParentChart(on);
        return s;
    }
};

// Stands in for the editor dialog so that the steps around it can be watched.
class TWatchedEditor : public TChartEditor {
public:
    using TChartEditor::TChartEditor;
    // Points at a vector the test owns; CreateEditorForm writes to it without a check, so it must
    // be set before Execute can reach form creation.
    std::vector<std::string>* Log = nullptr;

protected:
    // Replaces the real editor dialog with a plain form whose caption is what ModalScript matches
    // on; logging "create" lets a test check that creation comes before show, the modal run and
    // close.
    TForm* CreateEditorForm() override
    {
        Log->push_back("create");
        auto* form = new TForm(nullptr);
        form->SetCaption("Chart editor stand-in");
        return form;
    }
};

class TWatchedPreviewer : public TChartPreviewer {
public:
    using TChartPreviewer::TChartPreviewer;

protected:
    TForm* CreatePreviewForm() override
    {
        auto* form = new TForm(nullptr);
        form->SetCaption("Preview stand-in");
        return form;
    }
};

} // namespace

// Checks all three components' defaults in one table, so a failing row names itself through its
// What text.
TEST_F(EditorComponents, DefaultsAreThoseTheFormsRelyOn)
{
    TChartEditor editor(owner.get());
    TChartPreviewer previewer(owner.get());
    TChartEditorPanel panel(owner.get());
    // Values are widened to long long so that masks, booleans, enums and sizes share one
    // comparison type.
    struct Case {
        const char* What;
        long long Value;
        long long Expected;
    };
    const Case cases[] = {
        {"editor options", static_cast<long long>(editor.Options.Mask()), 383},
        {"hidden tabs", static_cast<long long>(editor.HideTabs.Mask()), 0},
        {"default tab", editor.DefaultTab, cetMain},
        {"auto repaint", editor.AutoRepaint, 1},
        {"highlight tabs", editor.HighLightTabs, 0},
        {"remember position", editor.RememberPosition, 0},
        {"tree view", editor.TreeView, 0},
        {"preview options", static_cast<long long>(previewer.Options.Mask()), 255},
        {"paper colour", previewer.PaperColor, 16777215},
        {"window state", previewer.WindowState, wsNormal},
        {"panel width", panel.Width(), 409},
        {"panel height", panel.Height(), 291},
        {"panel bevel", panel.BevelOuter(), bvLowered},
    };
    // Streaming What gives each failure its row name, since the loop gives no other context.
    for (const Case& c : cases)
        EXPECT_EQ(c.Value, c.Expected) << c.What;
    EXPECT_EQ(editor.Title(), "");
    EXPECT_EQ(editor.Chart(), nullptr);
    EXPECT_EQ(editor.Series(), nullptr);
    // The panel carries an editor that keeps no placement and shows no bottom buttons.
    auto* embedded = dynamic_cast<TChartEditForm*>(panel.EditorForm());
    // dynamic_cast yields nullptr if the panel's form is not a TChartEditForm; ASSERT stops the
    // test before that pointer is used.
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->Parent(), &panel);
    EXPECT_FALSE(embedded->RememberPosition);
    EXPECT_FALSE(embedded->RememberSize);
    EXPECT_FALSE(embedded->PanBottom->Visible());
    // No preview panel exists until Execute has the dialog running.
    EXPECT_EQ(previewer.GetPreview(), nullptr);
    // Forms name the components by class.
    EXPECT_EQ(GetClass("TChartEditor"), TChartEditor::StaticClass());
    EXPECT_EQ(GetClass("TChartPreviewer"), TChartPreviewer::StaticClass());
    EXPECT_EQ(GetClass("TChartEditorPanel"), TChartEditorPanel::StaticClass());
}

// Pins the byte size and the ordinals of the tab enum and the names the name tables give, so any
// reordering of the enumerations shows up here.
TEST_F(EditorComponents, TabAndOptionTypesKeepTheirNumbers)
{
    EXPECT_EQ(sizeof(TChartEditorTab), 1u);
    EXPECT_EQ(cetSeriesGeneral, 9);
    EXPECT_EQ(cetExportNative, 14);
    EXPECT_EQ(cetPrintPreview, 16);
    EXPECT_EQ(ChartEditorTabNames.NameOf(cet3D), "cet3D");
    EXPECT_EQ(ChartEditorOptionNames.NameOf(ceGroupAll), "ceGroupAll");
    EXPECT_EQ(ChartPreviewOptionNames.NameOf(cpoAsBitmap), "cpoAsBitmap");
    // A hidden-tab set's mask has bit n set for the tab with ordinal n: cetAllSeries gives bit 11
    // and cetExportNative bit 14, so the mask is 2048 | 16384 = 18432.
    EXPECT_EQ((TChartEditorHiddenTabs {cetAllSeries, cetExportNative}).Mask(), (1u << 11) | (1u << 14));
}

// With no chart set, Execute on both components must return before creating a form, firing OnShow
// or OnClose, or opening any window.
TEST_F(EditorComponents, ExecuteWithoutAChartDoesNothing)
{
    int events = 0;
    TWatchedEditor editor(owner.get());
    std::vector<std::string> log;
    editor.Log = &log;
    editor.OnShow = [&](TObject*) { ++events; };
    editor.OnClose = [&](TObject*) { ++events; };
    TWatchedPreviewer previewer(owner.get());
    previewer.OnShow = [&](TObject*) { ++events; };
    previewer.OnClose = [&](TObject*) { ++events; };
    ModalScript script; // any window would fail the test
    editor.Execute();
    previewer.Execute();
    EXPECT_EQ(events, 0);
    // The log stays empty because TWatchedEditor's CreateEditorForm was never reached.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(script.Shown().size(), 0u);
}

// Uses the real dialogs, answered by class name: the editor with Cancel, the preview with OK.
TEST_F(EditorComponents, ExecuteShowsTheEditorOnceAndLeavesTheChartRepainting)
{
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    // With the component's AutoRepaint off, Execute holds back the chart's repaints during the
    // dialog; the chart's own AutoRepaint must still be on afterwards.
    editor.AutoRepaint = false;
    TChartPreviewer previewer(owner.get());
    previewer.SetChart(chart);
    ModalScript script;
    script.Expect("TChartEditForm", mrCancel);
    script.Expect("TChartPreview", mrOk);
    editor.Execute();
    previewer.Execute();
    EXPECT_TRUE(chart->AutoRepaint);
    // Exactly two windows: each Execute shows its dialog once.
    EXPECT_EQ(script.Shown().size(), 2u);
}

TEST_F(EditorComponents, ThePreviewerHandsItsSettingsToThePreviewDialog)
{
    TChartPreviewer previewer(owner.get());
    previewer.SetChart(chart);
    previewer.SetTitle("Oven run");
    previewer.PaperColor = clYellow;
    // The set holds resize, drag and bitmap but not move, so AllowMove is expected false while the
    // other three are true; with this set the printer, orientation, margin and reset controls come
    // out disabled.
    previewer.Options = TChartPreviewOptions {cpoResizeChart, cpoDragChart, cpoAsBitmap};
    // Proportional printing is switched on first, to check that Execute turns it off when the
    // options lack it.
    chart->SetPrintProportional(true);
    TRirPreviewPanel* seen = nullptr;
    // OnShow captures the preview panel while the dialog exists; after Execute GetPreview is
    // nullptr again, so the panel is reachable only during the run.
    previewer.OnShow = [&](TObject*) { seen = previewer.GetPreview(); };
    ModalScript script;
    script.Expect("TChartPreview", [&](const TModalRequest& r) {
        // FormOf casts the request's form to the dialog class so its controls can be read while it
        // is modal.
        auto* d = FormOf<TChartPreview>(r);
        EXPECT_EQ(d->Caption(), "Oven run");
        TRirPreviewPanel* p = d->PreviewPanel();
        EXPECT_EQ(p->Panel(), chart);
        EXPECT_EQ(p->PaperColor(), clYellow);
        EXPECT_TRUE(p->AllowResize());
        EXPECT_FALSE(p->AllowMove());
        EXPECT_TRUE(p->DragImage());
        EXPECT_TRUE(p->AsBitmap());
        EXPECT_FALSE(d->CBPrinters->Enabled());
        EXPECT_FALSE(d->BSetupPrinter->Enabled());
        EXPECT_FALSE(d->ChangeDetailGroup->Enabled());
        EXPECT_FALSE(d->Orientation->Enabled());
        EXPECT_FALSE(d->GBMargins->Enabled());
        EXPECT_FALSE(d->BReset->Enabled());
        // Returning mrOk closes the dialog as though OK were pressed.
        return static_cast<int>(mrOk);
    });
    previewer.Execute();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(previewer.GetPreview(), nullptr);
    // Without the option proportional printing goes off; the option never switches it on.
    EXPECT_FALSE(chart->PrintProportional());
}

// Checks how SetChart and SetSeries keep the editor's chart and series consistent with each other.
TEST_F(EditorComponents, SeriesAndChartFollowEachOther)
{
    // A second chart, so that a series belonging to another chart can be set.
    auto* other = new TCountingChart(owner.get());
    TChartSeries* mine = NewSeries(chart);
    TChartSeries* theirs = NewSeries(other);
    TChartSeries* loose = NewSeries(nullptr);

    TChartEditor editor(owner.get());
    // A series set while no chart is set leaves the chart empty.
    editor.SetSeries(theirs);
    EXPECT_EQ(editor.Chart(), nullptr);
    EXPECT_EQ(editor.Series(), theirs);

    editor.SetChart(chart); // does not own the series: the series goes
    EXPECT_EQ(editor.Chart(), chart);
    EXPECT_EQ(editor.Series(), nullptr);

    editor.SetSeries(mine);
    EXPECT_EQ(editor.Chart(), chart);
    editor.SetSeries(theirs); // a series of another chart takes the editor there
    EXPECT_EQ(editor.Chart(), other);
    EXPECT_EQ(editor.Series(), theirs);

    editor.SetSeries(loose); // a series without a chart leaves the chart as it is
    EXPECT_EQ(editor.Chart(), other);
    EXPECT_EQ(editor.Series(), loose);
}

// Checks that the components drop their references when the chart or series is destroyed, so
// Chart() and Series() hand out no freed pointers.
TEST_F(EditorComponents, FreeingTheChartOrTheSeriesClearsThem)
{
    auto* doomed = new TCountingChart(owner.get());
    TChartSeries* series = NewSeries(doomed);
    TChartEditor editor(owner.get());
    TChartPreviewer previewer(owner.get());
    TChartEditorPanel panel(owner.get());
    editor.SetChart(doomed);
    editor.SetSeries(series);
    previewer.SetChart(doomed);
    panel.SetChart(doomed);

    // Deleting only the series clears the editor's series but keeps its chart.
    delete series;
    EXPECT_EQ(editor.Series(), nullptr);
    EXPECT_EQ(editor.Chart(), doomed);

    // Deleting the chart clears it from all three components at once.
    delete doomed;
    EXPECT_EQ(editor.Chart(), nullptr);
    EXPECT_EQ(previewer.Chart(), nullptr);
    EXPECT_EQ(panel.Chart(), nullptr);

    // The editor that goes first leaves nothing behind in a chart that lives on.
    {
        TChartEditor shortLived(owner.get());
        shortLived.SetChart(chart);
        shortLived.SetSeries(NewSeries(chart));
    }
    // Deleting the chart after shortLived has gone must not reach the destroyed editor; chart is
    // then set to nullptr so the fixture holds no pointer to the freed chart.
    delete chart;
    chart = nullptr;
}

// ChangeSeriesOrder passes its arguments to OnChangeSeriesOrder when a handler is assigned, and
// does nothing without one.
TEST_F(EditorComponents, ChangeSeriesOrderIsForwarded)
{
    TChartEditor editor(owner.get());
    TChartSeries* a = NewSeries(chart);
    TChartSeries* b = NewSeries(chart);
    editor.ChangeSeriesOrder(nullptr, a, b); // nothing assigned: nothing happens
    std::vector<TCustomChartSeries*> seen;
    editor.OnChangeSeriesOrder = [&](TChartListBox*, TCustomChartSeries* s1, TCustomChartSeries* s2) {
        // Stores the pair in the order received, so the expectation also catches a and b being
        // swapped.
        seen = {s1, s2};
    };
    editor.ChangeSeriesOrder(nullptr, a, b);
    EXPECT_EQ(seen, (std::vector<TCustomChartSeries*> {a, b}));
}

TEST_F(EditorComponents, ExecuteSwitchesRepaintingOffOnlyWhileTheDialogRuns)
{
    struct Case {
        const char* Name;
        bool AutoRepaint; // the component's setting
        bool Throw; // the dialog fails
    };
    const Case cases[] = {
        {"repaint on", true, false},
        {"repaint off", false, false},
        {"repaint off, dialog fails", false, true},
    };
    // Each case builds a fresh editor and script and resets the chart's state, so no case sees
    // another's leftovers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> log;
        TWatchedEditor editor(owner.get());
        editor.Log = &log;
        editor.SetChart(chart);
        editor.AutoRepaint = c.AutoRepaint;
        editor.OnShow = [&](TObject* f) {
            log.push_back("show " + std::string(static_cast<TForm*>(f)->Caption().c_str()));
        };
        editor.OnClose = [&](TObject*) { log.push_back("close"); };
        // The chart starts repainting and with its mouse event not cancelled, so what is seen
        // after Execute is a change Execute made.
        chart->AutoRepaint = true;
        chart->MouseCancelled = false;
        // Discards the invalidations so far, so the later count holds only those made by this
        // Execute.
        TakeInvalidations();
        ModalScript script;
        script.Expect("Chart editor stand-in", [&](const TModalRequest&) -> int {
            log.push_back(chart->AutoRepaint ? "modal, repainting" : "modal, not repainting");
            if (c.Throw)
                throw std::runtime_error("dialog failed");
            return mrOk;
        });
        // In the failing case Execute must let the exception through, yet still restore the chart
        // and fire OnClose, as the expected log shows.
        if (c.Throw)
            EXPECT_THROW(editor.Execute(), std::runtime_error);
        else
            editor.Execute();
        // Expected order: create, show with the form's caption, the modal step, close; "close" is
        // logged even when the modal step throws.
        const std::vector<std::string> expected = {"create", "show Chart editor stand-in",
            c.AutoRepaint ? "modal, repainting" : "modal, not repainting", "close"};
        EXPECT_EQ(log, expected);
        // The chart's AutoRepaint comes back on in every case, including the one where the dialog
        // threw.
        EXPECT_TRUE(chart->AutoRepaint);
        // The chart is repainted once after a run that held its repaints back.
        EXPECT_EQ(TakeInvalidations() > 0, !c.AutoRepaint);
        // Only a dialog that closed normally ends the mouse event that opened it.
        EXPECT_EQ(chart->MouseCancelled, !c.Throw);
    }
}

// The PrintRirPanel global follows cpoPrintPanel only while the preview dialog runs, and is
// restored afterwards even when the dialog throws.
TEST_F(EditorComponents, PreviewerSetsPanelPrintingOnlyWhileItsDialogRuns)
{
    // The value before is kept so each run is checked to restore exactly it, not some fixed value.
    const bool before = PrintRirPanel;
    // Four runs: print panel off or on, each with the dialog succeeding or throwing.
    for (bool printPanel : {false, true})
        for (bool fail : {false, true}) {
            SCOPED_TRACE(
                std::string(printPanel ? "print panel" : "no panel") + (fail ? ", dialog fails" : ""));
            TWatchedPreviewer previewer(owner.get());
            previewer.SetChart(chart);
            if (printPanel)
                previewer.Options << cpoPrintPanel;
            int closed = 0;
            previewer.OnClose = [&](TObject*) { ++closed; };
            ModalScript script;
            script.Expect("Preview stand-in", [&](const TModalRequest& r) -> int {
                EXPECT_EQ(PrintRirPanel, printPanel);
                // PreviewForm returns the dialog only during the run, and it must be the form the
                // request shows.
                EXPECT_EQ(previewer.PreviewForm(), r.Form);
                if (fail)
                    throw std::runtime_error("preview failed");
                return mrOk;
            });
            if (fail)
                EXPECT_THROW(previewer.Execute(), std::runtime_error);
            else
                previewer.Execute();
            // After each run, succeeding or not, the global is back, OnClose fired once and
            // PreviewForm is cleared.
            EXPECT_EQ(PrintRirPanel, before);
            EXPECT_EQ(closed, 1);
            EXPECT_EQ(previewer.PreviewForm(), nullptr);
        }
}

// Each clicked-part style, cpNone included, opens the editor once through EditChartPart, and
// EditChart opens it once more.
TEST_F(EditorComponents, EditorEntryPointsOpenTheEditorOnceEach)
{
    TChartSeries* series = NewSeries(chart);
    ModalScript script;
    const TChartClickedPartStyle styles[] = {cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect,
        cpSeriesMarks, cpSubTitle, cpSubFoot};
    for (TChartClickedPartStyle style : styles) {
        // One expectation is queued per iteration before the call, so each dialog gets its own
        // Cancel answer.
        script.Expect("TChartEditForm", mrCancel);
        TChartClickedPart part;
        part.PartStyle = style;
        // Axis and series are set for every style, so whichever one a style needs is present.
        part.PartAxis = chart->LeftAxis();
        part.PartSeries = series;
        EditChartPart(nullptr, chart, part);
    }
    script.Expect("TChartEditForm", mrCancel);
    EditChart(nullptr, chart);
    // styles has ten entries, so eleven windows are expected.
    EXPECT_EQ(script.Shown().size(), std::size(styles) + 1);
    // A part without a chart opens nothing.
    TChartClickedPart loose;
    // Only the style is set, leaving axis and series as default-constructed; the count staying at
    // eleven shows no dialog opened.
    loose.PartStyle = cpAxis;
    EditChartPart(nullptr, chart, loose);
    EXPECT_EQ(script.Shown().size(), std::size(styles) + 1);
}
