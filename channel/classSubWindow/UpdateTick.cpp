// The update tick: the pulse of a recording. It asks the link for a poll cycle, accounts for a failed
// cycle, adds one point per plotted series, keeps the time axis moving and saves the recording.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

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

// Whole seconds between two date-times. Counted in milliseconds first, so that twelve hours are
// 43200 seconds and not 43199 for a difference a rounding error below it.
long long WholeSecondsBetween(TDateTime a, TDateTime b)
{
    return std::llround(std::fabs(a - b) * 86400000.0) / 1000;
}

} // namespace

void TmdiSubWindow::tmrDataUpdateTimer(TObject*)
{
    const int channel = tmrDataUpdate->Tag();
    Application->ProcessMessages();
    // The messages just handled may have closed the window or ended its link.
    CChannel* link = channel >= 1 && channel < ChannelSlots ? ChannelLinks[channel] : nullptr;
    if (FClosing || !link)
        return;
    link->PollRequest = true;
    if (AwaitingFirstAnswer) {
        if (link->AnswerCount() != AnswersAtStart && link->CycleCount() != CyclesAtStart)
            AwaitingFirstAnswer = false;
        else if (!link->CommError && link->ValuesCurrent())
            return;
    }
    const AnsiString label = CheckCommErrors(channel);
    if (FClosing || ChannelLinks[channel] != link)
        return;

    TFastLineSeries* first = ValueSeries[vsTIntern];
    graDataGraph->SetAllowZoom(first->Count() > ZoomPointThreshold);

    TChartAxis* time = graDataGraph->BottomAxis();
    const bool hasPoints = first->Count() > 0;
    if (time->Maximum() - time->Minimum() >= TimeWindow && chkAutomaticScale->Checked() && !ZoomActive
        && chkTimeWindow->Checked() && hasPoints) {
        time->SetMinimum(time->Maximum() - TimeWindow);
        time->SetAutomatic(false);
        time->SetAutomaticMaximum(true);
    } else if (chkAutomaticScale->Checked() && hasPoints) {
        const double newest = first->XValues()->Last();
        const double oldest = first->XValues()->First();
        try {
            time->SetMaximum(newest);
            time->SetMinimum(oldest);
        } catch (const AxisException&) {
            time->SetMinimum(oldest);
            time->SetMaximum(newest);
        }
        time->SetAutomatic(false);
        time->SetAutomaticMaximum(true);
    }

    const TDateTime now = Now();
    const int plotted = std::min(SeriesInUse, DeviceSeriesCount);
    for (int i = 0; i < plotted; ++i) {
        TFastLineSeries* series = ValueSeries[i];
        if (series->Tag() != 1 || !ValuePointers[channel][i])
            continue;
        // A fast line is drawn with its one pen: a colour stored per point would only cost memory.
        series->AddXY(now - TimeOrigin, *ValuePointers[channel][i], label);
    }

    ++TicksSinceSave;
    const long long age = WholeSecondsBetween(now, SectionStart);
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
}

AnsiString TmdiSubWindow::CheckCommErrors(int channel)
{
    CChannel* link = ChannelLinks[channel];
    // A failed cycle, or values that no answer has renewed for longer than a whole cycle: the
    // tick's values are not measured now.
    if (link && (link->CommError || !link->ValuesCurrent())) {
        link->CommError = false;
        ++CommErrorCount;
        // Only the offered intervals reach a recording; the guard keeps a division by zero out all
        // the same.
        const int limit = CommErrorSeconds / std::max(1, UpdateInterval);
        // One box per run of failed ticks, and never above a question the user has not answered:
        // then a later tick of the run shows it. The count runs on meanwhile.
        if (limit <= CommErrorCount && !CommWarningShown && ModalDepth() == 0) {
            CommWarningShown = true;
            Application->MessageBox(WindowText(TextTooManyErrors), WindowText(TextWarning), MB_OK);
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
    if (!SaveFailed && warnOnFailure)
        Application->MessageBox(WindowText(TextSaveError), WindowText(TextErrorCaption), MB_OK);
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
        RecordingPath = path;
        RecordingName = ExtractFileName(path);
        DataFileName = path + ".csv";
        FileOwnership = TDataFileOwnership();
        const TDateTime now = Now();
        LogLine(FormatDateTime("dd.mm.yyyy", now) + " " + FormatDateTime("hh:nn:ss", now) + " "
            + WindowText(TextSavedAside) + file);
        return true;
    }
    return false;
}
