// Point marks and the legend text of the data chart: the chart asks the window which text to draw
// for each point and each legend entry. Only event marks pass; the legend shows each series with
// its latest value in a fixed-pitch column and counts the active series of each value axis.

#include "channel/classSubWindow.h"

#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <cmath>

namespace {

// The event labels in both languages: a mark keeps the language it was written in.
bool IsEventLabel(const AnsiString& text)
{
    static const char* const labels[]
        = {"Fehler!", "Error!", "Neue Datenaufzeichnung!", "New data recording!"};
    for (const char* label : labels)
        if (text == label)
            return true;
    return false;
}

bool IsErrorLabel(const AnsiString& text)
{
    return text == "Fehler!" || text == "Error!";
}

// Failed ticks in a row each carry the error label; their marks, a tick apart, would pile up into
// one smear. The run shows one mark, at its first point drawn.
bool ContinuesErrorRun(TChartSeries* series, int index, const AnsiString& text)
{
    if (!series || !IsErrorLabel(text) || index <= std::max(0, series->FirstVisibleIndex))
        return false;
    const TLabelsList& labels = series->PointLabels();
    return index - 1 < labels.Count() && labels.GetLabel(index - 1) == text;
}

void EventMarksOnly(TChartSeries* series, int index, AnsiString& text)
{
    if (!IsEventLabel(text) || ContinuesErrorRun(series, index, text))
        text = AnsiString();
}

// The setpoint curve shows the segment labels: neither values nor events.
void SegmentMarksOnly(AnsiString& text)
{
    double value = 0;
    if (TryStrToFloat(text, value) || IsEventLabel(text))
        text = AnsiString();
}

// With the form's mark style and the series' own value format, an unlabelled point's mark text is
// its value formatted with at most three decimals and a thousands separator.
bool UnlabelledMarkIsValue(TChartSeries* series, int index)
{
    const TLabelsList& labels = series->PointLabels();
    return series->Marks()->Style() == smsLabel && series->ValueFormat() == RirMsg_DefValueFormat
        && (index >= labels.Count() || labels.GetLabel(index).IsEmpty());
}

// Whether the formatted value reads back as a number: it does unless a thousands separator is in
// it, which a value may have from 999.9995 on (the program writes none); beyond 1e15 the text may
// take another form.
bool ValueTextReadsBack(double value)
{
    const double plainUpTo = FormatSettings.ThousandSeparator == '\0' ? 1e15 : 999;
    return std::fabs(value) < plainUpTo;
}

// Where the value of a legend entry ends, and the blanks that follow every entry.
constexpr int LegendValueColumn = 21;
constexpr int LegendTrailingBlanks = 14;

} // namespace

void TmdiSubWindow::TInternGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::TExternGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::SollwertGetMarkText(TChartSeries*, int, AnsiString& MarkText)
{
    SegmentMarksOnly(MarkText);
}
void TmdiSubWindow::HTGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::TCGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::T1GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::T0GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::VGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::HeizungGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::FGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::IGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::TUGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::TX0GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::TX1GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::AIFGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::AIF_OutGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::AIF_Out2GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::AIF_Out3GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::PokoGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::ECSGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::DrehzahlGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::DruckGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}
void TmdiSubWindow::AGetMarkText(TChartSeries*, int, AnsiString& MarkText)
{
    MarkText = AnsiString();
}
void TmdiSubWindow::BGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText)
{
    EventMarksOnly(Sender, ValueIndex, MarkText);
}

void TmdiSubWindow::BindMarkFilters()
{
    for (int i = 0; i < ValueSeriesCount; ++i) {
        TFastLineSeries* series = ValueSeries[i];
        if (!series->OnGetMarkText)
            series->OnMarkWanted = nullptr;
        else if (i == vsA)
            series->OnMarkWanted = TSeriesOnMarkWanted(this, &TmdiSubWindow::NoMarkWanted);
        else if (i == vsSollwert)
            series->OnMarkWanted = TSeriesOnMarkWanted(this, &TmdiSubWindow::SegmentMarkWanted);
        else
            series->OnMarkWanted = TSeriesOnMarkWanted(this, &TmdiSubWindow::EventMarkWanted);
    }
}

bool TmdiSubWindow::EventMarkWanted(TChartSeries* Sender, int ValueIndex)
{
    // A value is never an event label.
    return !UnlabelledMarkIsValue(Sender, ValueIndex);
}

bool TmdiSubWindow::SegmentMarkWanted(TChartSeries* Sender, int ValueIndex)
{
    // A value that reads back as a number is no segment label.
    return !UnlabelledMarkIsValue(Sender, ValueIndex)
        || !ValueTextReadsBack(Sender->GetMarkValue(ValueIndex));
}

bool TmdiSubWindow::NoMarkWanted(TChartSeries*, int)
{
    return false;
}

bool TmdiSubWindow::HasSegmentLabels() const
{
    TChartSeries* setpoint = ValueSeries[vsSollwert];
    const TLabelsList& labels = setpoint->PointLabels();
    for (int i = 0; i < labels.Count(); ++i) {
        AnsiString text = labels.GetLabel(i);
        SegmentMarksOnly(text);
        if (!text.IsEmpty())
            return true;
    }
    return false;
}

void TmdiSubWindow::OfferSegmentLabels()
{
    // The box switches the setpoint curve's segment labels: offered where there are some.
    const bool offered = HasSegmentLabels();
    chkLabel->SetVisible(offered);
    chkLabel->SetEnabled(offered);
}

void TmdiSubWindow::chkErrorClick(TObject*)
{
    const bool shown = chkError->Checked();
    for (int i = 0; i < std::min(SeriesInUse, static_cast<int>(ValueSeriesCount)); ++i)
        if (i != vsSollwert)
            ValueSeries[i]->Marks()->SetVisible(shown);
    cmdGraphRefresh->SetEnabled(true);
}

void TmdiSubWindow::graDataGraphGetLegendText(
    TCustomAxisPanel*, TLegendStyle, int Index, AnsiString& LegendText)
{
    const int insertAt = LegendText.Length() + 2;
    if (TChartLegend* legend = graDataGraph->Legend())
        legend->SetLegendStyle(lsSeries);
    if (Index < 0 || Index >= DeviceSeriesCount)
        return;
    // The legend lists a subset of the series in series order: an entry's series is never before
    // its position.
    int i = Index;
    while (i < DeviceSeriesCount && ValueSeries[i]->Title() != LegendText)
        ++i;
    if (i >= DeviceSeriesCount)
        return;

    if (i == 0) {
        LeftAxisLegendCount = 0;
        RightAxisLegendCount = 0;
    }
    TFastLineSeries* series = ValueSeries[i];
    if (series->Active()) {
        if (series->VertAxis() == aLeftAxis)
            ++LeftAxisLegendCount;
        else if (series->VertAxis() == aRightAxis)
            ++RightAxisLegendCount;
    }

    const int channel = tmrDataUpdate->Tag();
    const double* value = channel >= 1 && channel < ChannelSlots && Recording && !PrintPending
        ? ValuePointers[channel][i]
        : nullptr;
    if (value) {
        AnsiString text = series->Title() + ": " + FloatToStrF(*value, ffFixed, 15, 2);
        while (text.Length() < LegendValueColumn)
            text.Insert(" ", insertAt);
        LegendText = text;
    }
    LegendText += AnsiString(std::string(LegendTrailingBlanks, ' '));
}

void TmdiSubWindow::graDataGraphGetLegendRect(TCustomChart* Sender, TRect& Rect)
{
    constexpr int ProgrammerLegendExtra = 30;
    try {
        TmdiSubWindow* window = Sender ? ChannelWindow(Sender->Tag()) : nullptr;
        if (window && window->ProgrammerMode)
            Rect.Bottom += ProgrammerLegendExtra;
    } catch (...) {
        // The rectangle stays as it came.
    }
}
