// File > Open's loading of a data file into a view window: the channel window as the reader's view,
// and the steps around the reader (wait window, time axis, option fields, pages, log line, labels).

#include "shell/classDataFileReader.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/Threads.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/classFileReader.h"
#include "shell/classMainWindow.h"

#include <algorithm>

namespace {

constexpr int TextTimeAxisLabel = 89;
constexpr int TextTimeAxisTitle = 133;
constexpr int TextRowsRead = 134;
constexpr int TextFileLoading = 138;
constexpr int TextErrorCaption = 150;
constexpr int TextCannotOpen = 152;
constexpr int TextFaultyData = 153;
constexpr int TextTimeInSeconds = 174;
// The marks of the setpoint series show the labels of the points.
constexpr int SetpointSeries = 2;
const TColor LabelMarksColor = static_cast<TColor>(0x80FFFF);
// Tables of the labels file: at least 6 axis labels and 50 series names.
constexpr int LabelTableSize = 100;
constexpr int LeftAxisLabel = 1;
constexpr int RightAxisLabel = 2;

// Tells when a component is freed.
class TFreeWatch : public TComponent {
public:
    explicit TFreeWatch(TComponent* watched)
        : TComponent(nullptr)
        , watched_(watched)
    {
        FreeNotification(watched);
    }
    bool Gone() const { return gone_; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        if (Operation == opRemove && AComponent == watched_)
            gone_ = true;
        TComponent::Notification(AComponent, Operation);
    }

private:
    TComponent* watched_;
    bool gone_ = false;
};

class TWindowDataView : public TDataFileView {
public:
    explicit TWindowDataView(TmdiSubWindow* window)
        : window_(window)
        , watch_(window)
    {
    }

    TChart* DataChart() override { return window_->graDataGraph; }
    TChartSeries* ValueSeries(int index) override { return window_->ValueSeries[index]; }
    TStrings* EventLog() override { return window_->memSerialData->Lines(); }
    TStrings* Memo() override { return window_->memMemo->Lines(); }
    TStrings* Info() override { return window_->memInfo->Lines(); }
    void SetMemoLines(TStrings* memo, const std::vector<AnsiString>& lines) override
    {
        // The memo takes the lines in one piece: one edit of its document instead of one per line,
        // which also keeps empty lines between others (appended one by one, an empty line is taken
        // for the break before the next).
        memo->Clear();
        if (lines.empty())
            return;
        std::string text = lines.front().str();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            text += '\n';
            text += lines[i].str();
        }
        memo->Add(AnsiString(std::move(text)));
    }

    void SetLineSeries(const std::vector<AnsiString>& titles) override
    {
        TStrings* items = window_->cmbLineSeries->Items();
        items->BeginUpdate();
        items->Clear();
        for (const AnsiString& title : titles)
            items->Add(title);
        items->EndUpdate();
        if (!titles.empty())
            window_->cmbLineSeries->SetItemIndex(0);
        window_->edLineName->SetText(window_->ValueSeries[0]->Title());
    }
    void ShowGraphPage() override { window_->tabDataControl->SetActivePage(window_->tabDataGraph); }
    void ShowDataPages() override
    {
        for (TTabSheet* sheet : {window_->tabDataOptions, window_->tabDataInfo, window_->tabDataStatus})
            sheet->SetTabVisible(true);
    }
    void FitLeftAxis() override
    {
        if (frmMainWindow)
            frmMainWindow->mnuSeriesShowLeftClick(frmMainWindow);
    }
    bool ProcessMessages() override
    {
        if (!watch_.Gone())
            Application->ProcessMessages();
        return !watch_.Gone();
    }

private:
    TmdiSubWindow* window_;
    TFreeWatch watch_;
};

int LanguageIndex()
{
    return frmMainWindow ? frmMainWindow->LanguageIndex : CLanguage::Instance()->GetLanguage();
}

AnsiString Text(int id)
{
    return CLanguage::Instance()->GetText(LanguageIndex(), id);
}

void ShowError(int text)
{
    Application->MessageBox(Text(text), Text(TextErrorCaption), MB_OK);
}

// The wait window for as long as the rows load, whatever ends the load.
class TWaitWindowShown {
public:
    explicit TWaitWindowShown(const AnsiString& text)
    {
        if (!frmWait)
            return;
        if (frmWait->txtWait)
            frmWait->txtWait->SetCaption(text);
        frmWait->Show();
    }
    ~TWaitWindowShown() { Hide(); }
    TWaitWindowShown(const TWaitWindowShown&) = delete;
    TWaitWindowShown& operator=(const TWaitWindowShown&) = delete;
    void Hide()
    {
        if (frmWait)
            frmWait->Hide();
    }
};

// A file comes into the window as into a new one: a zoom into the file before is forgotten, and the
// axes take the scaling they had before it (value axes that follow their series). So are the limits a
// press into the file before kept for undoing a drag into a view too small to show: put back on the
// next click, they would show the ranges of the file before.
void ForgetZoom(TmdiSubWindow* window)
{
    TChart* chart = window->graDataGraph;
    if (!chart->NeedSaveScales) {
        chart->RestoreScales(chart->SavedScales);
        chart->NeedSaveScales = true;
    }
    chart->Zoomed = false;
    std::fill(std::begin(window->PressAxisLimits), std::end(window->PressAxisLimits), 0.0);
    window->ZoomCheckPending = false;
}

// Bottom, left and right axis, each maximum then minimum: the limits the overview command restores,
// as the chart draws them for the file. An axis that follows its series takes its range from them at
// the next drawing; until then it still holds the range of the drawing before the file came.
void StoreAxisLimits(TmdiSubWindow* window)
{
    TChart* chart = window->graDataGraph;
    TChartAxis* axes[] = {chart->BottomAxis(), chart->LeftAxis(), chart->RightAxis()};
    for (int i = 0; i < 3; ++i) {
        double minimum = axes[i]->Minimum();
        double maximum = axes[i]->Maximum();
        axes[i]->CalcMinMax(minimum, maximum);
        window->SavedAxisLimits[2 * i] = maximum;
        window->SavedAxisLimits[2 * i + 1] = minimum;
    }
    std::copy(std::begin(window->SavedAxisLimits), std::end(window->SavedAxisLimits), window->FullViewLimits);
}

AnsiString DateTimeText(TDateTime value, const char* format)
{
    try {
        return FormatDateTime(format, value, DefaultFormatSettings());
    } catch (const EConvertError&) {
        // A range far outside the calendar has no date to show.
        return AnsiString();
    }
}

// The rows of an opened ".csv" file into the window, and everything the window shows of them.
void LoadRows(TmdiSubWindow* window, TDataFileView& view, TDataFileReader& reader)
{
    if (!view.ProcessMessages())
        throw EDataFileViewGone();
    TChart* chart = window->graDataGraph;
    ForgetZoom(window);
    TChartAxis* time = chart->BottomAxis();
    time->SetDateTimeFormat("hh:nn:ss");
    time->Title()->SetCaption(Text(TextTimeAxisTitle));
    TDataFileRows rows;
    {
        TWaitWindowShown wait(Text(TextFileLoading));
        if (!view.ProcessMessages())
            throw EDataFileViewGone();
        rows = reader.ReadRows(window->SeriesInUse);
    }
    if (frmMainWindow)
        frmMainWindow->EndOfData = reader.EndOfData;
    if (rows.IntervalRead) {
        window->UpdateInterval = rows.UpdateInterval;
        if (rows.UpdateInterval >= 0)
            time->SetDesiredIncrement(rows.UpdateInterval / 86400.0);
    }
    chart->Show();

    // Without rows the window keeps the range it had. The rows stand in the order they were taken:
    // where the clock went back (the end of summer time, a time sync, set by hand) the last row is
    // not the latest, nor the first the earliest, and an axis between those two would leave the rows
    // beyond them out of sight.
    TChartSeries* first = window->ValueSeries[0];
    if (first->Count() > 0)
        SetTimeAxisRange(time, first->XValues()->GetMinValue(), first->XValues()->GetMaxValue());
    window->edTimeMin->SetText(DateTimeText(time->Minimum(), "dd.mm.yyyy hh:nn:ss"));
    window->edTimeMax->SetText(DateTimeText(time->Maximum(), "dd.mm.yyyy hh:nn:ss"));
    view.FitLeftAxis();
    StoreAxisLimits(window);

    view.ShowDataPages();
    TSeriesMarks* marks = window->ValueSeries[SetpointSeries]->Marks();
    marks->SetVisible(window->chkLabel->Checked());
    marks->SetBackColor(LabelMarksColor);

    const TDateTime now = Now();
    window->memSerialData->Lines()->Add(DateTimeText(now, "dd.mm.yyyy") + " " + DateTimeText(now, "hh:nn:ss")
        + " " + AnsiString(rows.Rows) + Text(TextRowsRead));

    AnsiString axisLabels[LabelTableSize];
    AnsiString seriesNames[LabelTableSize];
    if (TmdiSubWindow::ReadLabelsFile(axisLabels, seriesNames)) {
        chart->LeftAxis()->Title()->SetCaption(axisLabels[LeftAxisLabel]);
        chart->RightAxis()->Title()->SetCaption(axisLabels[RightAxisLabel]);
    }
}

bool LoadDataFileInto(TmdiSubWindow* window, TDataFileView& view, const AnsiString& fileName)
{
    TDataFileBytes bytes;
    if (IsDataFileName(fileName)) {
        if (!bytes.Load(fileName)) {
            ShowError(TextCannotOpen);
            return false;
        }
        if (!view.ProcessMessages())
            return false;
        TDataFileReader reader(bytes, view, LanguageIndex());
        // A file that holds no data set (an empty one, random bytes, another program's table) says
        // so, and the window keeps what it showed.
        if (reader.ReadFirstLine(fileName) != TDataFileFirstLine::Valid) {
            ShowError(TextFaultyData);
            return false;
        }
        const int channel = window->Tag();
        if (frmMainWindow) {
            frmMainWindow->OpenedFileName = reader.OpenedFileName;
            frmMainWindow->OpenedFileDate = reader.OpenedFileDate;
            if (channel >= 1 && channel <= ChannelCount)
                frmMainWindow->HeaderPosition[channel] = static_cast<std::int64_t>(reader.HeaderPosition);
        }
        if (!view.ProcessMessages())
            return false;
        const int columns = reader.ReadDataHeader();
        if (columns < 0) {
            ShowError(TextFaultyData);
            return false;
        }
        window->FileLoaded = false;
        window->edTimeAxisLabel->SetText(Text(TextTimeAxisLabel));
        window->SeriesInUse = columns;
        LoadRows(window, view, reader);
        return true;
    }
    if (IsImportFileName(fileName)) {
        window->FileLoaded = true;
        window->edTimeAxisLabel->SetText(Text(TextTimeInSeconds));
        if (!bytes.Load(fileName)) {
            ShowError(TextCannotOpen);
            return false;
        }
        if (!frmFileReader)
            return false;
        frmFileReader->Show();
        const bool accepted = frmFileReader->AnalyseXluFile(&bytes, fileName, view);
        if (!view.ProcessMessages())
            return false;
        if (accepted) {
            ForgetZoom(window);
            Sleep(50);
            frmFileReader->ReadData(bytes, view);
        }
        StoreAxisLimits(window);
    }
    return false;
}

} // namespace

std::unique_ptr<TDataFileView> WindowDataView(TmdiSubWindow* window)
{
    return std::make_unique<TWindowDataView>(window);
}

bool LoadDataFile(TmdiSubWindow* window, const AnsiString& fileName)
{
    if (!window)
        return false;
    const std::unique_ptr<TDataFileView> view = WindowDataView(window);
    // Hidden while it fills; a file that is refused leaves the chart as it was, shown again.
    const bool shown = window->graDataGraph->Visible();
    window->graDataGraph->Hide();
    try {
        const bool loaded = LoadDataFileInto(window, *view, fileName);
        if (shown)
            window->graDataGraph->Show();
        return loaded;
    } catch (const EDataFileViewGone&) {
        // The window was closed while the file loaded: nothing of it is left to fill.
        return false;
    }
}
