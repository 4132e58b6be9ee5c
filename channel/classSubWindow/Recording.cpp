// Recording start, the data chart's set-up for a recording, and the sections a recording is cut into.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

namespace {

constexpr int TextFileName = 118;
constexpr int TextSerialNumber = 199;
constexpr int TextCurrentFileName = 308;

// Pixels the value axes keep free beyond both limits. An axis whose limits are set (a zoom, a fit,
// the overview) keeps no room of its own, and a value at a limit would be drawn on the plot's frame,
// under it; a steady series often lies at exactly a limit.
constexpr int AxisEndOffset = 4;

constexpr TColor ErrorMarkColor = RGB(255, 0, 0);
constexpr TColor SetpointMarkColor = RGB(255, 255, 128);

// Both limits of an axis in the given order; when the chart refuses that order (a maximum below the
// present minimum, or the reverse), in the other one.
void SetAxisLimits(TChartAxis* axis, double minimum, double maximum, bool maximumFirst)
{
    auto inOrder = [&](bool maxFirst) {
        if (maxFirst) {
            axis->SetMaximum(maximum);
            axis->SetMinimum(minimum);
        } else {
            axis->SetMinimum(minimum);
            axis->SetMaximum(maximum);
        }
    };
    try {
        inOrder(maximumFirst);
    } catch (const AxisException&) {
        inOrder(!maximumFirst);
    }
}

} // namespace

const TValueSeriesInfo ValueSeriesInfo[ValueSeriesCount] = {
    {"TIntern", "TIntern [°C]", RGB(0, 128, 0), false, true, true, &TDeviceValues::TIntern},
    {"TExtern", "TProzess[°C]", RGB(255, 0, 0), false, true, true, &TDeviceValues::TExtern},
    {"Sollwert", "Sollwert [°C]", RGB(0, 0, 255), false, true, true, &TDeviceValues::Sollwert},
    {"HT", "HT", RGB(0, 128, 64), true, true, true, &TDeviceValues::HT},
    {"TC", "TC [°C]", RGB(255, 0, 255), false, true, true, &TDeviceValues::TC},
    {"T1", "T1", RGB(0, 0, 255), false, true, true, &TDeviceValues::T1},
    {"T0", "T0", RGB(0, 128, 255), false, true, true, &TDeviceValues::T0},
    {"V", "V", RGB(0, 0, 64), true, true, true, &TDeviceValues::V},
    {"Heizung", "Heizung [%]", RGB(255, 0, 128), true, true, true, &TDeviceValues::Heizung},
    {"F", "F [%]", RGB(255, 128, 0), true, true, true, &TDeviceValues::F},
    {"I", "", RGB(128, 128, 128), true, true, true, &TDeviceValues::I},
    {"TU", "TU [°C]", RGB(0, 0, 128), false, true, true, &TDeviceValues::TU},
    {"TX0", "TX0", RGB(255, 0, 255), false, true, true, &TDeviceValues::TX0},
    {"TX1", "TX1", RGB(0, 128, 128), false, true, true, &TDeviceValues::TX1},
    {"AIF", "AIF_In [%]", RGB(128, 0, 0), true, true, true, &TDeviceValues::AIF},
    {"AIF_Out", "", RGB(255, 128, 0), true, false, true, &TDeviceValues::AIF_Out},
    {"AIF_Out2", "", RGB(128, 128, 0), true, false, true, &TDeviceValues::AIF_Out2},
    {"AIF_Out3", "", RGB(255, 0, 0), true, false, true, &TDeviceValues::AIF_Out3},
    {"Poko", "PoKo", RGB(255, 255, 255), true, false, true, &TDeviceValues::Poko},
    {"ECS", "ECS", RGB(0, 0, 255), true, false, true, &TDeviceValues::ECS},
    {"Drehzahl", "Drehzahl", RGB(255, 128, 0), true, false, true, &TDeviceValues::Drehzahl},
    {"Druck", "Druck [mbar]", RGB(128, 128, 0), true, false, true, &TDeviceValues::Druck},
    {"A", "A", RGB(0, 0, 255), false, false, false, nullptr},
    {"B", "B", RGB(255, 0, 128), false, false, false, nullptr},
    {"Programmgeber1", "Programmgeber", RGB(128, 128, 0), false, false, false, nullptr},
};

void TmdiSubWindow::ApplyValueSeriesInfo()
{
    for (int i = 0; i < ValueSeriesCount; ++i) {
        const TValueSeriesInfo& info = ValueSeriesInfo[i];
        TFastLineSeries* series = ValueSeries[i];
        series->SetTitle(AnsiString::FromUtf8(info.Title));
        series->SetSeriesColor(info.Color);
        series->SetShowInLegend(info.InLegend);
        series->LinePen()->SetVisible(info.LineVisible);
        series->Marks()->SetVisible(false);
    }
}

void TmdiSubWindow::ShowSectionFile(int channel)
{
    const AnsiString dataFile = SectionFileName(RecordingPath, channel, SectionNumber);
    memInfo->Lines()->Add(WindowText(TextFileName));
    // As written: names on this system are case sensitive.
    memInfo->Lines()->Add(dataFile);
    memInfo->Lines()->Add(WindowText(TextSerialNumber));
    memInfo->Lines()->Add(AnsiString(SerialNumber));
    TStrings* title = graDataGraph->Title()->Text();
    title->Add(WindowText(TextCurrentFileName) + SectionFileName(RecordingName, channel, SectionNumber));
    title->Add(WindowText(TextSerialNumber) + AnsiString(SerialNumber));
}

void TmdiSubWindow::RenameSectionFile(
    int channel, const AnsiString& previousPath, const AnsiString& previousName)
{
    // The lines ShowSectionFile wrote for the section under its previous name now name its new file.
    const AnsiString previousFile = SectionFileName(previousPath, channel, SectionNumber);
    const AnsiString file = SectionFileName(RecordingPath, channel, SectionNumber);
    TStrings* info = memInfo->Lines();
    for (int i = 0; i < info->Count(); ++i)
        if (info->Strings(i) == previousFile)
            info->SetStrings(i, file);
    // The title line keeps the language it was written in (a language switch leaves it as it is).
    const AnsiString previousShown = SectionFileName(previousName, channel, SectionNumber);
    const AnsiString shown = SectionFileName(RecordingName, channel, SectionNumber);
    TStrings* title = graDataGraph->Title()->Text();
    for (int i = 0; i < title->Count(); ++i) {
        for (int language : {LanguageGerman, LanguageEnglish}) {
            const AnsiString label = CLanguage::Instance()->GetText(language, TextCurrentFileName);
            if (title->Strings(i) == label + previousShown) {
                title->SetStrings(i, label + shown);
                break;
            }
        }
    }
    if (SectionNumber == 1)
        FirstFileName = file;
}

void TmdiSubWindow::SetupRecordingGraph(int channel)
{
    const int inUse = std::min(SeriesInUse, ValueSeriesCount);
    for (int i = 0; i < inUse; ++i)
        ValueSeries[i]->SetActive(i < 3 || i > 21);
    if (cmbLineSeries->Count() > 0)
        edLineName->SetText(cmbLineSeries->Items()->Strings(0));
    cmdEstablishConnection->SetEnabled(false);
    for (TTabSheet* sheet : {tabDataGraph, tabDataInfo, tabDataOptions, tabDataStatus})
        sheet->SetTabVisible(true);
    tabFunctions->SetTabVisible(false);
    for (int i = 0; i < ValueSeriesCount; ++i)
        if (ValueSeriesInfo[i].RightAxis)
            ValueSeries[i]->SetVertAxis(aRightAxis);

    TChartAxis* time = graDataGraph->BottomAxis();
    time->SetDesiredIncrement(OneSecond);
    time->SetAutomatic(false);
    time->SetAutomaticMaximum(true);

    for (int i = 0; i < inUse; ++i)
        ValueSeries[i]->Clear();

    CChannel* link = ChannelLinks[tmrDataUpdate->Tag()];
    for (int i = 0; i < DeviceSeriesCount; ++i)
        ValuePointers[channel][i] = link ? &(link->DeviceValues.*ValueSeriesInfo[i].Value) : nullptr;

    for (int i = 0; i < inUse; ++i) {
        TSeriesMarks* marks = ValueSeries[i]->Marks();
        marks->Positions().Automatic(0);
        marks->SetBackColor(ErrorMarkColor);
        marks->SetClip(true);
        marks->SetVisible(false);
    }
    ValueSeries[vsSollwert]->Marks()->SetBackColor(SetpointMarkColor);
    ValueSeries[vsSollwert]->Marks()->SetVisible(true);

    chkError->SetChecked(false);
    chkLabel->SetChecked(true);
    TicksSinceSave = 0;
    tmrDataUpdate->SetInterval(static_cast<unsigned>(UpdateInterval) * 1000u);
    tmrProgrammer->SetInterval(static_cast<unsigned>(UpdateInterval) * 1000u);

    time->SetDateTimeFormat("hh:nn:ss");
    for (int i = 0; i < inUse; ++i)
        ValueSeries[i]->XValues()->SetDateTime(true);

    ChannelInUse[channel] = true;
    edLineName->SetEnabled(true);

    graDataGraph->SetBufferedDisplay(true);
    KeepValueAxisEndsFree();
}

void TmdiSubWindow::KeepValueAxisEndsFree()
{
    for (TChartAxis* axis : {graDataGraph->LeftAxis(), graDataGraph->RightAxis()}) {
        axis->SetMinimumOffset(AxisEndOffset);
        axis->SetMaximumOffset(AxisEndOffset);
    }
}

void TmdiSubWindow::HoldTimeAxisUntilFirstPoint()
{
    // An automatic maximum over no points is 0, far below the start just set: the axis would run
    // backwards over every day since 1899 and print its labels over each other. The update tick
    // makes the maximum automatic again with the first point.
    if (!ProgrammerMode && ValueSeries[vsTIntern]->Count() == 0)
        graDataGraph->BottomAxis()->SetAutomaticMaximum(false);
}

void TmdiSubWindow::StartRecording(int /*channel*/)
{
    SectionStart = Now();
    SectionElapsedStart = ElapsedDays();
    SectionNumber = 1;
    const int inUse = std::min(SeriesInUse, ValueSeriesCount);
    for (int i = 0; i < inUse; ++i)
        ValueSeries[i]->Clear();
    if (cmdEstablishConnection->Enabled())
        return;
    TickCount = 0;
    CommErrorCount = 0;
    CommWarningShown = false;
    CChannel* link = ChannelLinks[tmrDataUpdate->Tag()];
    AwaitingFirstAnswer = link != nullptr;
    AnswersAtStart = link ? link->AnswerCount() : 0;

    TChartAxis* time = graDataGraph->BottomAxis();
    SetAxisLimits(time, SavedAxisLimits[1], SavedAxisLimits[0], false);
    chkAutomaticScale->SetChecked(true);
    const bool wasAbsolute = TimeAxisAbsolute;
    if (cmbTimeAxisStyle->ItemIndex() == 0) {
        // Relative: X is the section's start date plus the time elapsed, so the labels read as the
        // elapsed time.
        TimeOrigin = Date();
        SetAxisLimits(time, TimeOrigin, TimeOrigin, true);
        time->SetExactDateTime(true);
        TimeAxisStart = TimeOrigin;
        TimeOrigin = Time();
        TimeAxisAbsolute = false;
    } else {
        TimeOrigin = Now();
        SavedAxisLimits[0] = SavedAxisLimits[1] = Date() + Time();
        SetAxisLimits(time, TimeOrigin, TimeOrigin, true);
        time->SetExactDateTime(true);
        TimeAxisStart = TimeOrigin;
        TimeOrigin = 0;
        TimeAxisAbsolute = true;
    }
    HoldTimeAxisUntilFirstPoint();
    // Clock times need more room for their labels than the elapsed time.
    if (TimeAxisAbsolute != wasAbsolute)
        PlaceLegend();

    if (ProgrammerMode) {
        ChannelHost->SetSaveCommandEnabled(true);
        return;
    }
    tmrDataUpdateTimer(this);
}

void TmdiSubWindow::StartRecordingSection(bool programmer)
{
    const int channel = tmrDataUpdate->Tag();
    SectionStart = Now();
    SectionElapsedStart = ElapsedDays();
    ++SectionNumber;
    // A new section is a new file, which this recording has not written yet.
    FileOwnership = TDataFileOwnership();
    if (programmer)
        tmrProgrammer->SetEnabled(false);
    else
        tmrDataUpdate->SetEnabled(false);

    const int inUse = std::min(SeriesInUse, ValueSeriesCount);
    for (int i = 0; i < inUse; ++i)
        ValueSeries[i]->Clear();

    TStrings* title = graDataGraph->Title()->Text();
    const AnsiString deviceLine = title->Count() > 0 ? title->Strings(0) : AnsiString();
    memSerialData->Clear();
    memInfo->Clear();
    title->Clear();
    title->Add(deviceLine);
    ShowSectionFile(channel);

    TChartAxis* time = graDataGraph->BottomAxis();
    if (TimeAxisAbsolute) {
        TimeOrigin = Now();
        TimeAxisStart = TimeOrigin;
        SetAxisLimits(time, TimeOrigin, TimeOrigin, true);
        HoldTimeAxisUntilFirstPoint();
        graDataGraph->Repaint();
        TimeOrigin = 0;
    } else {
        TimeOrigin = Date();
        TimeAxisStart = TimeOrigin;
        SetAxisLimits(time, TimeOrigin, TimeOrigin, true);
        HoldTimeAxisUntilFirstPoint();
        graDataGraph->Repaint();
        TimeOrigin = SectionStart - Date();
    }

    if (!programmer) {
        tmrDataUpdate->SetEnabled(true);
        return;
    }
    // The programmer's section starts with a point of its own at the section start.
    const double x = SectionStart - TimeOrigin;
    for (int i = 0; i < std::min(inUse, DeviceSeriesCount); ++i)
        if (ValueSeries[i]->Tag() == 1 && ValuePointers[channel][i])
            ValueSeries[i]->AddXY(x, *ValuePointers[channel][i]);
    tmrProgrammer->SetEnabled(true);
}
