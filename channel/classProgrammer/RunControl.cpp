// Running a temperature program: start, stop, hold and continue, cancel, the program log and the
// remaining-time display. Nothing here steps a started program from segment to segment.

#include "channel/classProgrammer.h"

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "channel/classSubWindow.h"
#include "channel/classSubWindow/ProgrammerEditor.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"
#include "services/classWaitWindow.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace programmer_editor;

// Ids of the window texts that WindowText and ShowWarning look up for the run messages and
// questions.
enum : int {
    TextNoSegments = 272,
    TextAlreadyStarted = 273,
    TextLoadProgram = 274,
    TextAskStop = 276,
    TextTheProgram = 284,
    TextCanceledByUser = 285,
    TextAskCancelSegment = 288,
    TextWasStarted = 311,
    TextRemainingTime = 340,
    TextAskHoldContinue = 357,
    TextAutomaticStart = 397,
    TextProgramStopped = 402,
    TextSegmentStopped = 422,
};

// Indexes into ValueSeries; the measured one also picks the setpoint pointer in a channel's
// ValuePointers row.
constexpr int MeasuredSetpointSeries = 2;
constexpr int PlannedSetpointSeries = 24;
constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;
// The remaining time's two lines sit this far above the legend box's bottom edge.
constexpr int FirstLineRise = 24;
constexpr int SecondLineRise = 12;
constexpr int LegendIndent = 3;
constexpr int RemainingTimeFontSize = 10;

// Both overloads skip a null control, so callers can switch controls the form may lack without
// checking each one.
void Enable(TControl* control, bool enabled)
{
    if (control)
        control->SetEnabled(enabled);
}

void Enable(TMenuItem* item, bool enabled)
{
    if (item)
        item->SetEnabled(enabled);
}

// Day.month.year, a space, then hours:minutes:seconds, in the form the program log and the
// automatic-start line use.
AnsiString DateTimeText(TDateTime at)
{
    return FormatDateTime("dd.mm.yyyy", at) + " " + FormatDateTime("hh:nn:ss", at);
}

} // namespace

// The shared start/stop button's Tag selects the action: 1 starts and 0 stops, and btnStartTPClick
// sets it to 0 once a program runs. Any other tag does nothing. The button and the handler are
// taken from the window that EditorWindow returns, not necessarily this one.
void TmdiSubWindow::btnTPStartStopClick(TObject* Sender)
{
    TmdiSubWindow* window = EditorWindow(this);
    if (!window->btnTPStartStop)
        return;
    if (window->btnTPStartStop->Tag() == 1)
        window->btnStartTPClick(Sender);
    else if (window->btnTPStartStop->Tag() == 0)
        window->btnStopTPClick(Sender);
}

void TmdiSubWindow::mnuStartStopProgramClick(TObject* Sender)
{
    btnTPStartStopClick(Sender);
}

void TmdiSubWindow::btnStartTPClick(TObject*)
{
    CProgrammer* store = StoreOf(this);
    if (!treeTProgram || !store)
        return;
    // An empty tree or a start still pending both count as no program loaded.
    if (treeTProgram->Items()->Count() == 0 || StartPending) {
        ShowWarning(TextLoadProgram);
        return;
    }
    if (RunningProgramNode) {
        ShowWarning(TextAlreadyStarted);
        return;
    }
    TTreeNode* selected = treeTProgram->Selected();
    // The selection is stored before it is checked, so every early return below must reset
    // RunningProgramNode to nullptr again.
    RunningProgramNode = selected;
    if (!selected)
        return;
    if (ProgramRunning) {
        ShowWarning(TextAlreadyStarted);
        RunningProgramNode = nullptr;
        return;
    }
    // ProgramItemOf gives the program item for the selection; its Index() is used as the store
    // slot.
    TTreeNode* program = ProgramItemOf(selected);
    if (!Recording) {
        // Without a recording the program is only marked as the one to run.
        RunningProgramNode = program;
        return;
    }
    // A program with no segment items cannot run, and the node is released again.
    if (program->Count() == 0) {
        ShowWarning(TextNoSegments);
        RunningProgramNode = nullptr;
        return;
    }
    // From here the run state is set and the editing controls are locked. Only pause, cancel and
    // start/stop stay usable while a program runs.
    store->RampActive = true;
    ProgramStarted = true;
    StartPending = true;
    DisableProgramFields();
    if (PanelForm)
        PanelForm->DisableDeviceControls();
    if (ChannelHost)
        ChannelHost->SetOpenCommandEnabled(false);
    Enable(btnDeleteTP, false);
    Enable(btnLoadTP, false);
    if (btnTPStartStop) {
        btnTPStartStop->SetTag(0);
        btnTPStartStop->SetEnabled(true);
    }
    Enable(btnCancelSegment, true);
    Enable(btnPauseSegment, true);
    Enable(btnApplyValues, false);
    Enable(mnuDeleteProgram, false);
    Enable(mnuLoadProgram, false);
    Enable(mnuStartStopProgram, true);
    Enable(mnuCancelSegment, true);
    Enable(mnuPauseSegment, true);
    LowerLimit = -999.9;
    UpperLimit = 999.9;

    // The log line names the program by its slot, which is the index of the program item in the
    // tree.
    if (memProtocol)
        memProtocol->Lines()->Add(DateTimeText(Now()) + WindowText(TextTheProgram)
            + store->GetProgramName(program->Index()) + WindowText(TextWasStarted));
    double startTemperature = 0.0;
    if (!edStartTemperature || !TryStrToFloat(edStartTemperature->Text(), startTemperature))
        ShowWarning(TextInputMaskError);
}

void TmdiSubWindow::btnStopTPClick(TObject*)
{
    if (!ChannelHost || !ChannelHost->AskYesNo(WindowText(TextAskStop)))
        return;
    // The question is asked before this check, so a pending start or stop still shows it but then
    // changes nothing.
    if (StopPending || StartPending)
        return;
    CProgrammer* store = StoreOf(this);
    // Without a store or a running program the log line is written with an empty name.
    const AnsiString name = store && RunningProgramNode
        ? store->GetProgramName(ProgramItemOf(RunningProgramNode)->Index())
        : AnsiString();
    if (memProtocol)
        memProtocol->Lines()->Add(
            DateTimeText(Now()) + WindowText(TextTheProgram) + name + WindowText(TextCanceledByUser));
    if (frmWait) {
        if (frmWait->txtWait)
            frmWait->txtWait->SetCaption(WindowText(TextProgramStopped));
        frmWait->Show();
    }
    // Stopping also clears any automatic start: the program name becomes "none" and the start time
    // the present.
    ProgramRunning = false;
    StopPending = true;
    AutoStartActive = false;
    AutoStartProgram = "none";
    AutoStartTime = Now();
}

void TmdiSubWindow::mnuPauseSegmentClick(TObject* Sender)
{
    if (TmdiSubWindow* window = EditorWindow(this))
        window->btnPauseSegmentClick(Sender);
}

// The button toggles between holding and continuing the current segment; SegmentHeld tells which
// way it goes, and the user must confirm first.
void TmdiSubWindow::btnPauseSegmentClick(TObject*)
{
    if (!ChannelHost || !ChannelHost->AskYesNo(WindowText(TextAskHoldContinue)))
        return;
    CProgrammer* store = StoreOf(this);
    const bool hold = !SegmentHeld;
    Enable(btnLoadTP, false);
    // The pause button stays enabled in both states, since it is the way back out of a hold;
    // cancel and the pause menu item are only enabled while running.
    Enable(btnPauseSegment, true);
    Enable(btnCancelSegment, !hold);
    Enable(btnApplyValues, false);
    Enable(mnuCancelSegment, !hold);
    Enable(mnuPauseSegment, !hold);
    SegmentHeld = hold;
    ProgramRunning = !hold;
    if (store)
        store->RampActive = !hold;
    // Holding only cuts away the plan after the present; the ramp is rebuilt on continue.
    if (hold) {
        CutPlannedCurve();
        return;
    }
    if (!store)
        return;
    // Only channels 1 to ChannelSlots-1 have a setpoint pointer; any other channel uses the flat
    // plan below.
    const int channel = ChannelOf(this);
    const double* setpoint
        = channel >= 1 && channel < ChannelSlots ? ValuePointers[channel][MeasuredSetpointSeries] : nullptr;
    const double end = store->GetEndTemperature(store->CurrentSegment);
    // Without a device value the ramp starts where the segment ends: a flat plan, never a made-up one.
    const double start = setpoint ? *setpoint : end;
    // Continuing draws a new ramp from the present setpoint to the current segment's end
    // temperature, e.g. 80.0 to 120.0, with HeldRampPoints points UpdateInterval apart, and makes
    // it the segment's plan.
    store->AddRampPoints(HeldRampPoints, UpdateInterval, start, end);
    store->SegmentPoints = HeldRampPoints;
    store->RampStart = start;
    store->RampEnd = end;
}

void TmdiSubWindow::mnuCancelSegmentClick(TObject* Sender)
{
    if (TmdiSubWindow* window = EditorWindow(this))
        window->btnCancelSegmentClick(Sender);
}

// After confirmation the future plan is cut at once; CancelPending is only set here, and nothing
// in this file acts on it.
void TmdiSubWindow::btnCancelSegmentClick(TObject*)
{
    if (!ChannelHost || !ChannelHost->AskYesNo(WindowText(TextAskCancelSegment)))
        return;
    CutPlannedCurve();
    CancelPending = true;
}

void TmdiSubWindow::CutPlannedCurve()
{
    TChartSeries* planned = ValueSeries[PlannedSetpointSeries];
    TChartSeries* measured = ValueSeries[MeasuredSetpointSeries];
    if (!planned || !measured || planned->Count() == 0 || measured->Count() == 0)
        return;
    // The two series start at different times, so their indexes say nothing about each other: the
    // present is the time of the last measured setpoint, and only the plan beyond it goes.
    const double present = measured->XValues()->Last();
    int keep = planned->Count();
    // Walks back from the end while points lie in the future. E.g. planned X values 10, 20, 30, 40
    // with present 25: keep goes 4, 3, 2, and points 30 and 40 are deleted.
    while (keep > 0 && planned->XValues()->GetValue(keep - 1) > present)
        --keep;
    // Nothing lies beyond the present, so the chart is left untouched.
    if (keep == planned->Count())
        return;
    // The chart is hidden and the series made active only while the points are deleted; afterwards
    // the series is left inactive and the chart shown again.
    if (graDataGraph)
        graDataGraph->SetVisible(false);
    planned->SetActive(true);
    planned->Delete(keep, planned->Count() - keep);
    planned->SetActive(false);
    if (graDataGraph)
        graDataGraph->SetVisible(true);
}

// Fills the two lines shown under the legend: the first always gets text, the second only for an
// automatic start.
void TmdiSubWindow::RemainingTimeText(AnsiString& first, AnsiString& second) const
{
    const AnsiString remaining = WindowText(TextRemainingTime);
    first = remaining + "--:--";
    second = AnsiString();
    const CProgrammer* store = StoreOf(this);
    const bool rampActive = store && store->RampActive;
    // Two ticks are added to the remaining count and the result is multiplied by UpdateInterval,
    // which is taken as seconds. E.g. 58 ticks at 60 gives 3600 seconds, 1 hour 0 minutes, shown
    // as "01:00".
    const long long seconds = (static_cast<long long>(RemainingTicks) + 2) * UpdateInterval;
    const long long hours = seconds / SecondsPerHour;
    const long long minutes = seconds % SecondsPerHour / SecondsPerMinute;
    // With nothing left while neither running nor held, or a negative count, only a pending
    // automatic start is shown; otherwise the default "--:--" stays.
    if ((hours == 0 && minutes == 0 && !ProgramRunning && !SegmentHeld) || hours < 0 || minutes < 0) {
        if (AutoStartActive) {
            first = WindowText(TextAutomaticStart);
            second = DateTimeText(AutoStartTime);
        }
    } else if (!ProgramRunning && SegmentHeld) {
        first = WindowText(TextSegmentStopped);
    } else if (hours == 0 && minutes == 0) {
        first = remaining + (rampActive ? "<1 min" : "--:--");
    } else {
        char clock[48];
        std::snprintf(clock, sizeof clock, "%02lld:%02lld", hours, minutes);
        first = remaining + clock;
    }
}

// Draws the remaining-time text after each chart paint, only in programmer mode and never while
// printing.
void TmdiSubWindow::graDataGraphAfterDraw(TObject*)
{
    if (!ProgrammerMode || PrintPending || !graDataGraph || !graDataGraph->Canvas)
        return;
    AnsiString first, second;
    // Any library exception while building the text falls back to the empty time, so a paint never
    // fails on it.
    try {
        RemainingTimeText(first, second);
    } catch (const Exception&) {
        first = WindowText(TextRemainingTime) + "--:--";
        second = AnsiString();
    }
    TCanvas3D* canvas = graDataGraph->Canvas;
    TChartLegend* legend = graDataGraph->Legend();
    // Without a legend the text is placed relative to a default-constructed rectangle.
    const TRect box = legend ? legend->GetRectLegend() : TRect();
    if (legend && legend->Font())
        canvas->Font->SetName(legend->Font()->Name());
    canvas->Font->SetSize(RemainingTimeFontSize);
    canvas->Font->SetColor(clBlack);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    // Both lines start LegendIndent pixels in from the legend's left edge.
    canvas->TextOut(box.Left + LegendIndent, box.Bottom - FirstLineRise, first);
    if (!second.IsEmpty())
        canvas->TextOut(box.Left + LegendIndent, box.Bottom - SecondLineRise, second);
}

// Nothing in this edition steps a running program.
void TmdiSubWindow::tmrProgrammerTimer(TObject*)
{
}

// Each handler is registered under a string identical to its method name.
void TmdiSubWindow::PublishProgramRun(TPublisher<TmdiSubWindow>& p)
{
    using W = TmdiSubWindow;
    p.Method("tabProgrammerGraphShow", &W::tabProgrammerGraphShow);
    p.Method("mnuSaveProgramClick", &W::mnuSaveProgramClick);
    p.Method("btnSaveTPClick", &W::btnSaveTPClick);
    p.Method("btnTPStartStopClick", &W::btnTPStartStopClick);
    p.Method("mnuStartStopProgramClick", &W::mnuStartStopProgramClick);
    p.Method("btnPauseSegmentClick", &W::btnPauseSegmentClick);
    p.Method("mnuPauseSegmentClick", &W::mnuPauseSegmentClick);
    p.Method("btnCancelSegmentClick", &W::btnCancelSegmentClick);
    p.Method("mnuCancelSegmentClick", &W::mnuCancelSegmentClick);
    p.Method("graDataGraphAfterDraw", &W::graDataGraphAfterDraw);
    p.Method("tmrProgrammerTimer", &W::tmrProgrammerTimer);
}
