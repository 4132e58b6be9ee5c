// The program's profile on the programmer chart, and the planned setpoint ramps on the data chart.

#include "channel/classProgrammer.h"

#include "channel/classSubWindow.h"
#include "channel/classSubWindow/AxisRange.h"
#include "channel/classSubWindow/ProgrammerEditor.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// These colours mark the profile points: yellow for the start point and the first segment while a
// program runs, blue otherwise; white marks each planned ramp point.
constexpr TColor ProfileYellow = RGB(255, 255, 0);
constexpr TColor ProfileBlue = RGB(0, 0, 255);
constexpr TColor RampWhite = RGB(255, 255, 255);
// Room above and below the profile on the temperature axis, in degrees.
constexpr double ProfileMargin = 2.0;
constexpr double SecondsPerDay = 86400.0;
// Index into the window's ValueSeries of the series that holds the planned setpoint ramp; AddRamp
// writes to it and CurrentSetpoint reads from it.
constexpr int PlannedSetpointSeries = 24;

constexpr double FallbackStartTemperature = 20.0;

enum : int {
    TextProfileCaption = 262,
    TextNoProgramCaption = 263,
};

// The start temperature of the program fields, to two decimals; the fallback after a message when the
// field holds no number.
double FieldStartTemperature(const TmdiSubWindow* window)
{
    double value = 0.0;
    // A missing field, text that is not a number, or an infinite or NaN value all lead to the
    // warning, so the profile axis range always stays finite.
    if (!window->edStartTemperature || !TryStrToFloat(window->edStartTemperature->Text(), value)
        || !std::isfinite(value)) {
        programmer_editor::ShowWarning(programmer_editor::TextInputMaskError);
        return FallbackStartTemperature;
    }
    // The value is rounded to two decimals: 21.456 becomes 2145.6, nearbyint gives 2146, and the
    // result is 21.46.
    return std::nearbyint(value * 100.0) / 100.0;
}

} // namespace

// The memo and series 0 are cleared and the start point is put at x=1, then each segment's end
// temperature at x=k+1, with k counted from 1. Example: start 20 with segments ending at 50 and 30
// gives (1,20), (2,50), (3,30) and a left axis of 18..52.
void CProgrammer::DrawProgram(int slot, double startTemperature)
{
    TmdiSubWindow* window = ChannelWindow(Channel);
    if (!window)
        return;
    TChart* chart = window->graProgrammerGraph;
    TMemo* memo = window->Memo3;
    TChartSeries* profile = chart && chart->SeriesCount() > 0 ? chart->GetSeries(0) : nullptr;
    if (memo) {
        memo->Lines()->Clear();
        memo->Lines()->Add(AnsiString());
        memo->Lines()->Add(AnsiString());
    }
    if (profile)
        profile->Clear();

    const bool running = window->IsProgramRunning();
    if (profile)
        profile->AddXY(1, startTemperature, AnsiString(), running ? ProfileYellow : ProfileBlue);
    double highest = startTemperature;
    double lowest = startTemperature;
    // When Head gives no program, only the start point is drawn and the axis spans start ±2.
    if (CTemperatureProgram* head = Head(slot)) {
        int k = 1;
        for (CTemperatureProgram* segment = head->Next; segment; segment = segment->Next, ++k) {
            const TColor color = running && k == 1 ? ProfileYellow : ProfileBlue;
            if (profile)
                profile->AddXY(k + 1, segment->EndTemperature, AnsiString(), color);
            if (memo)
                memo->Lines()->Add(AnsiString(k) + " - " + segment->Name);
            highest = std::max(highest, segment->EndTemperature);
            lowest = std::min(lowest, segment->EndTemperature);
        }
    }
    if (chart) {
        TChartAxis* axis = chart->LeftAxis();
        // Automatic scaling is switched off, so the range set next is not replaced when the chart
        // recomputes.
        axis->SetAutomatic(false);
        axis->SetAutomaticMaximum(false);
        axis->SetAutomaticMinimum(false);
        SetAxisRange(axis, lowest - ProfileMargin, highest + ProfileMargin);
        chart->Repaint();
    }
    // After a redraw, DrawPosition starts again from 1.
    DrawPosition = 1;
}

void CProgrammer::AddRampPoints(int n, int step, double startTemperature, double endTemperature)
{
    TmdiSubWindow* window = ChannelWindow(Channel);
    TChartSeries* planned = window ? window->ValueSeries[PlannedSetpointSeries] : nullptr;
    if (!planned)
        return;
    // The series is continued one step after its last x; an empty series starts at today's Date().
    // TDateTime counts days, so the step in seconds is divided by 86400: 60 s is about 0.000694.
    const double x = planned->Count() > 0 ? planned->XValues()->Last() + step / SecondsPerDay : Date();
    AddRamp(n, step, startTemperature, endTemperature, x);
}

void CProgrammer::AddRampPointsAt(
    int n, int step, double startTemperature, double endTemperature, TDateTime x0)
{
    AddRamp(n, step, startTemperature, endTemperature, x0);
}

// RampPoints is set before any point is added because RampValue divides by it. The points run over
// i=1..n, so the first one is already one step away from the start and the last one equals the
// end. Start 20, end 30, n=5 gives 22, 24, 26, 28, 30.
void CProgrammer::AddRamp(int n, int step, double startTemperature, double endTemperature, double x)
{
    TmdiSubWindow* window = ChannelWindow(Channel);
    TChartSeries* planned = window ? window->ValueSeries[PlannedSetpointSeries] : nullptr;
    if (!planned)
        return;
    RampPoints = n;
    for (int i = 1; i <= n; ++i) {
        planned->AddXY(x, RampValue(i, endTemperature, startTemperature), AnsiString(), RampWhite);
        x += step / SecondsPerDay;
    }
}

double CProgrammer::RampValue(double i, double endTemperature, double startTemperature) const
{
    // Without points there is no step to take: the ramp has arrived.
    if (RampPoints < 1)
        return endTemperature;
    const double v = (endTemperature - startTemperature) / RampPoints * i + startTemperature;
    // Clamping keeps an i beyond RampPoints from overshooting. A rising ramp is clamped with min
    // and a falling ramp with max.
    return endTemperature > startTemperature ? std::min(v, endTemperature) : std::max(v, endTemperature);
}

// back counts planned points before the one that Locate finds for the last x value; 0 gives that
// point itself. With no ramp active or no plan, the current segment's end temperature is returned.
double CProgrammer::CurrentSetpoint(int back) const
{
    const double segmentEnd = GetEndTemperature(CurrentSegment);
    if (!RampActive)
        return segmentEnd;
    TmdiSubWindow* window = ChannelWindow(Channel);
    TChartSeries* planned = window ? window->ValueSeries[PlannedSetpointSeries] : nullptr;
    if (!planned || planned->Count() == 0)
        return segmentEnd;
    const TChartValueList* xs = planned->XValues();
    const int last = xs->Locate(xs->Last());
    const int index = last - back;
    // Stepping back past the first planned point (or forward past the last) finds no plan there.
    if (last < 0 || index < 0 || index >= planned->Count())
        return segmentEnd;
    return planned->YValues()->GetValue(index);
}

// The behaviour depends on the mode. In programmer mode the chart takes half the window height,
// and the selected program is drawn unless a program is running. In overview mode, a selection
// shows the legend, splitter and titled chart; an empty tree hides them. A filled tree with
// nothing selected changes nothing.
void TmdiSubWindow::tabProgrammerGraphShow(TObject*)
{
    TmdiSubWindow* window = programmer_editor::EditorWindow(this);
    CProgrammer* store = programmer_editor::StoreOf(window);
    TTreeView* tree = window->treeTProgram;
    TChart* chart = window->graProgrammerGraph;
    if (!store || !tree || !chart)
        return;
    TTreeNode* selected = tree->Selected();
    const bool programmer = window->tabProgrammerGraph && window->tabProgrammerGraph->TabVisible()
        && !window->ViewWindow && window->ProgrammerMode;
    if (programmer) {
        chart->SetHeight(window->Height() / 2);
        if (window->tabDataControl)
            window->tabDataControl->Realign();
        if (selected && !window->IsProgramRunning()) {
            TTreeNode* program = ProgramItemOf(selected);
            // The program item's index is its slot, because used slots are packed in the order of
            // the top-level items.
            store->DrawProgram(program->Index(), FieldStartTemperature(window));
        }
        if (window->memProtocol) {
            // Adding a line and taking it away again scrolls the log to its end; only a line that
            // was really added is taken away, never one of the log's own.
            TStrings* lines = window->memProtocol->Lines();
            const int before = lines->Count();
            lines->Add(AnsiString());
            if (lines->Count() > before)
                lines->Delete(lines->Count() - 1);
        }
        return;
    }
    if (!window->OverviewMode)
        return;
    const bool hasItems = tree->Items()->Count() > 0;
    if (selected && hasItems) {
        TTreeNode* program = ProgramItemOf(selected);
        for (TControl* control : {static_cast<TControl*>(window->grpProgrammerLegend),
                 static_cast<TControl*>(window->Splitter2), static_cast<TControl*>(chart)})
            if (control)
                control->SetVisible(true);
        chart->Title()->Text()->Clear();
        chart->Title()->Text()->Add(store->GetProgramName(program->Index()));
        if (window->grpProgrammerGraph)
            window->grpProgrammerGraph->SetCaption(WindowText(TextProfileCaption));
        if (window->tabDataControl)
            window->tabDataControl->Realign();
        store->DrawProgram(program->Index(), FieldStartTemperature(window));
    } else if (!hasItems) {
        for (TControl* control : {static_cast<TControl*>(window->grpProgrammerLegend),
                 static_cast<TControl*>(window->Splitter2), static_cast<TControl*>(chart)})
            if (control)
                control->SetVisible(false);
        chart->Title()->Text()->Clear();
        if (window->grpProgrammerGraph)
            window->grpProgrammerGraph->SetCaption(WindowText(TextNoProgramCaption));
        if (window->tabDataControl)
            window->tabDataControl->Realign();
    }
}
