// The update tick: the pulse of a recording. It asks the link for a poll cycle, accounts for a failed
// cycle, adds one point per plotted series, keeps the time axis moving and saves the recording.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/AxisRange.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "comm/classbrenkprotocol.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TextNewRecordingLabel = 120;
constexpr int TextNewRecordingLine = 119;
constexpr int TextErrorLabel = 126;
constexpr int TextWarning = 198;
constexpr int TextTooManyErrors = 423;
constexpr int TextSaveError = 151;
constexpr int TextErrorCaption = 150;
constexpr int TextSavedAside = 430;

// The value groups (probe-table rows) whose answers feed series: G, S1, S2, S3, C, P.
constexpr char ValueGroups[] = {prG, prS1, prS2, prS3, prC, prP};
constexpr int ValueGroupCount = CBrenkProtocol::TableRows;

// The value group that answers a series; -1 for a series no device value feeds.
int SeriesValueGroup(int series)
{
    // Group C carries them too, though no identification ever plots them.
    if (series == vsAIF_Out2 || series == vsAIF_Out3)
        return prC;
    for (char group : ValueGroups) {
        const int* list = nullptr;
        const int count = CChannel::ValueGroupSeries(group, &list);
        for (int i = 0; i < count; ++i)
            if (list[i] == series)
                return group;
    }
    return -1;
}

// Whole seconds between two date-times. Counted in milliseconds first, so that twelve hours are
// 43200 seconds and not 43199 for a difference a rounding error below it.
long long WholeSecondsBetween(TDateTime a, TDateTime b)
{
    return std::llround(std::fabs(a - b) * 86400000.0) / 1000;
}

} // namespace

void TmdiSubWindow::FollowPointsOnTimeAxis(double next)
{
    TFastLineSeries* first = ValueSeries[vsTIntern];
    TChartAxis* time = graDataGraph->BottomAxis();
    TChartValueList* x = first->XValues();
    const bool hasPoints = first->Count() > 0;
    if (time->Maximum() - time->Minimum() >= TimeWindow && chkAutomaticScale->Checked() && !ZoomActive
        && chkTimeWindow->Checked() && hasPoints) {
        if (next < x->GetMaxValue()) {
            // The clock went back: the window ends at the point this tick adds, not at the newest
            // clock time, from before the step, which would keep the points of now out of sight
            // until the clock has caught up with it.
            SetAxisRange(time, next - TimeWindow, next);
            time->SetAutomatic(false);
            return;
        }
        time->SetMinimum(time->Maximum() - TimeWindow);
        time->SetAutomatic(false);
        time->SetAutomaticMaximum(true);
    } else if (chkAutomaticScale->Checked() && hasPoints) {
        // The points stand in the order they were taken: where the clock went back (the end of
        // summer time, a time sync), the newest clock time is no longer the last, nor the earliest
        // the first. The extremes are kept up to date as points are added. The point this tick adds
        // counts already: after a step back it may be the earliest of all, and would stay out of
        // sight until the next tick.
        const double newest = std::max(x->GetMaxValue(), next);
        const double earliest = std::min(x->GetMinValue(), next);
        // From the section's start, not from its first point, which comes with the device's first
        // answer a moment later: the elapsed time then begins with its label 00:00:00, and three
        // labels take less room (see LegendPlacement.cpp).
        const double oldest = TimeAxisStart > 0 ? std::min(earliest, TimeAxisStart) : earliest;
        SetAxisRange(time, oldest, newest);
        time->SetAutomatic(false);
        time->SetAutomaticMaximum(true);
    }
}

void TmdiSubWindow::tmrDataUpdateTimer(TObject*)
{
    const int channel = tmrDataUpdate->Tag();
    // The tick handles no waiting messages: the message loop that runs it does so as soon as it
    // returns. A click or key handled in here would run its command inside the tick, and a modal
    // window that command opens (a save's notice, a question, a print preview) would hold this very
    // timer, which does not fire again while its handler runs, and with it the rows and the requests
    // to the device until the user closes it. Opened from the loop, such a window's own loop runs
    // the tick.
    CChannel* link = channel >= 1 && channel < ChannelSlots ? ChannelLinks[channel] : nullptr;
    if (FClosing || !link)
        return;
    // Judged before this tick asks for the next cycle: between two cycles the link waits for it,
    // and the values of the cycle it completed last are those of now.
    const bool fresh = RecordedValuesFresh(channel, link);
    link->RequestCycle();
    // The first row waits for the outcome of the recording's first cycle: its answers, a failure,
    // or answers owed too long. From then on every tick writes its row, an error row while the
    // values are not measured now: a device that has never answered since the start has its outage
    // in the file, tick by tick, as one that failed later does.
    if (AwaitingFirstAnswer) {
        if (!fresh && !link->CommError && !link->AnswersOverdue())
            return;
        AwaitingFirstAnswer = false;
    }
    const AnsiString label = CheckCommErrors(channel, fresh);
    if (FClosing || ChannelLinks[channel] != link)
        return;

    TFastLineSeries* first = ValueSeries[vsTIntern];
    graDataGraph->SetAllowZoom(first->Count() > ZoomPointThreshold);

    const double x = TimeAxisX(Now());
    try {
        FollowPointsOnTimeAxis(x);
    } catch (const AxisException&) {
        // The axis keeps its range until a later tick: no limit the chart refuses may cost a row.
    }

    const int plotted = std::min(SeriesInUse, DeviceSeriesCount);
    for (int i = 0; i < plotted; ++i) {
        TFastLineSeries* series = ValueSeries[i];
        if (series->Tag() != 1 || !ValuePointers[channel][i])
            continue;
        // A fast line is drawn with its one pen: a colour stored per point would only cost memory.
        series->AddXY(x, *ValuePointers[channel][i], label);
    }

    ++TicksSinceSave;
    // The section's age is the time that has passed, whatever the clock was set to meanwhile.
    const long long age = WholeSecondsBetween(ElapsedDays(), SectionElapsedStart);
    const bool sectionDue = age >= SectionAgeMin && age <= SectionAgeMax;
    if (sectionDue || TicksSinceSave >= AutosaveTicks) {
        // A section whose save failed stays as it is, points and log included, and the next tick
        // tries again.
        if (SaveRecording(channel)) {
            if (sectionDue)
                StartRecordingSection(false);
            TicksSinceSave = 0;
        }
    }
    ++TickCount;
    if (chkAutomaticScaleY->Checked())
        RescaleValueAxes(channel);
    // The new values may have widened the legend's texts or the value axes' labels, and with them
    // narrowed the plot beside the legend below the room its time labels need.
    PlaceLegendIfLayoutChanged();
}

double TmdiSubWindow::TimeAxisX(TDateTime now) const
{
    // Clock times follow the clock, as the data file records local time, even where it goes back.
    if (TimeAxisAbsolute)
        return now - TimeOrigin;
    // The elapsed time counts what has really passed since the section began: a step of the clock
    // (summer time, a time sync, the user) moves neither it nor its labels.
    return SectionStart - TimeOrigin + (ElapsedDays() - SectionElapsedStart);
}

bool TmdiSubWindow::RecordedValuesFresh(int channel, const CChannel* link) const
{
    if (!link)
        return true;
    bool checked[ValueGroupCount] = {};
    const int plotted = std::min(SeriesInUse, DeviceSeriesCount);
    for (int i = 0; i < plotted; ++i) {
        if (ValueSeries[i]->Tag() != 1 || !ValuePointers[channel][i])
            continue;
        const int group = SeriesValueGroup(i);
        if (group < 0 || checked[group])
            continue;
        checked[group] = true;
        // An answer from before the start (the identification's) is no measurement of the recording.
        if (!link->GroupCurrent(group) || link->GroupAnswerNumber(group) <= AnswersAtStart)
            return false;
    }
    return true;
}

AnsiString TmdiSubWindow::CheckCommErrors(int channel, bool valuesFresh)
{
    CChannel* link = ChannelLinks[channel];
    // A failed cycle, or a recorded value that no answer has renewed within the current cycle: the
    // tick's values are not measured now.
    if (link && (link->CommError || !valuesFresh)) {
        link->CommError = false;
        ++CommErrorCount;
        // Only the offered intervals reach a recording; the guard keeps a division by zero out all
        // the same.
        const int limit = CommErrorSeconds / std::max(1, UpdateInterval);
        // One box per run of failed ticks, and never above a question the user has not answered:
        // then a later tick of the run shows it. The count runs on meanwhile. The box waits for
        // nobody: a modal one here would hold this very timer (a timer does not fire again while its
        // handler runs), and with it the rows and the requests to the device, until it is answered.
        if (limit <= CommErrorCount && !CommWarningShown && ModalDepth() == 0) {
            CommWarningShown = true;
            ShowMessageWindow(WindowText(TextTooManyErrors), WindowText(TextWarning));
        }
        return WindowText(TextErrorLabel);
    }
    if (TickCount == 0) {
        const TDateTime now = Now();
        LogLine(FormatDateTime("dd.mm.yyyy", now) + " " + FormatDateTime("hh:nn:ss", now)
            + WindowText(TextNewRecordingLine));
        return ValueSeries[vsTIntern]->Count() > 0 ? WindowText(TextNewRecordingLabel) : AnsiString();
    }
    CommErrorCount = 0;
    CommWarningShown = false;
    return AnsiString();
}

bool TmdiSubWindow::SaveRecording(int channel, bool warnOnFailure)
{
    // The writer behind the main window's save command, called without its message boxes: a save
    // that keeps failing is retried at every tick, and the window reports it once.
    // While the user is asked whether to close the recording although its last save failed, the
    // ticks go on; a save of theirs would change what the answer is about (a new section, a new file
    // name, a box above the question). Like a failed save it leaves the section as it is, and the
    // first tick after "No" makes it.
    if (CloseQuestionOpen)
        return false;
    return WriteRecording(channel, warnOnFailure);
}

bool TmdiSubWindow::WriteRecording(int channel, bool warnOnFailure)
{
    TChannelHost* host = ChannelHost;
    host->SetSaveCommandEnabled(false);
    DataFileName = RecordingPath + ".csv";
    TDataFileResult result = WriteDataFile(DataFileSource(), channel, host->DataFileTag(), Now());
    if (result == TDataFileResult::NotOurs && MoveRecordingAside())
        result = WriteDataFile(DataFileSource(), channel, host->DataFileTag(), Now());
    host->SetSaveCommandEnabled(true);
    if (result == TDataFileResult::Saved) {
        SaveFailed = false;
        return true;
    }
    // Shown without waiting for the answer, as the tick that saves goes on at its pace.
    if (!SaveFailed && warnOnFailure)
        ShowMessageWindow(WindowText(TextSaveError), WindowText(TextErrorCaption));
    SaveFailed = true;
    return false;
}

TDataFileSource TmdiSubWindow::DataFileSource()
{
    TDataFileSource source;
    source.Chart = graDataGraph;
    source.EventLog = memSerialData->Lines();
    source.Memo = memMemo->Lines();
    source.Info = memInfo->Lines();
    source.Recording = Recording;
    source.DeviceName = DeviceName;
    source.SectionNumber = SectionNumber;
    source.SeriesInUse = SeriesInUse;
    source.UpdateInterval = UpdateInterval;
    source.DataFileName = DataFileName;
    source.ViewWindow = ViewWindow;
    source.Connected = !cmdEstablishConnection->Enabled();
    source.RecordingPath = RecordingPath;
    source.Ownership = &FileOwnership;
    return source;
}

bool TmdiSubWindow::MoveRecordingAside()
{
    const int channel = tmrDataUpdate->Tag();
    for (int n = 2; n < 1000; ++n) {
        const AnsiString path = RecordingPath + "-" + AnsiString(n);
        const AnsiString file = SectionFileName(path, channel, SectionNumber);
        if (FileExists(file))
            continue;
        const AnsiString previousPath = RecordingPath;
        const AnsiString previousName = RecordingName;
        RecordingPath = path;
        RecordingName = ExtractFileName(path);
        DataFileName = path + ".csv";
        FileOwnership = TDataFileOwnership();
        // The save that follows writes the window's lines into the new file: its header must name it.
        RenameSectionFile(channel, previousPath, previousName);
        const TDateTime now = Now();
        LogLine(FormatDateTime("dd.mm.yyyy", now) + " " + FormatDateTime("hh:nn:ss", now) + " "
            + WindowText(TextSavedAside) + file);
        return true;
    }
    return false;
}
