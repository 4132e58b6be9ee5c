// Series titles: from the user's "Labels.txt" when it is there and complete, else the built-in ones;
// and the device name that the identification found.

#include "channel/classSubWindow.h"

#include "channel/classPanelLight.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StdioFile.h"

namespace {

constexpr int AxisLabelCount = 6;
constexpr int SeriesNameCount = 50;
constexpr int TitledSeriesCount = 24; // 0..23; the programmer's series keeps its own
constexpr int LabelTableSize = 100;
// One read of the labels file takes at most this many bytes; a longer line goes on in the next read.
constexpr int LineBufferSize = 499;
constexpr int TextTemperatureAxis = 88;
constexpr int TextIncrementAxis = 121;
constexpr int TileLabelled = 2;

struct BuiltInTitle {
    int Text; // language-table id, or -1
    const char* Fixed; // UTF-8, when Text is -1
};

const BuiltInTitle BuiltInTitles[TitledSeriesCount] = {
    {329, nullptr},
    {330, nullptr},
    {331, nullptr},
    {-1, "HT"},
    {-1, "TC [°C]"},
    {-1, "T1"},
    {-1, "T0"},
    {-1, "V"},
    {332, nullptr},
    {-1, "F [%]"},
    {-1, "I"},
    {-1, "TU [°C]"},
    {-1, "TX0"},
    {-1, "TX1"},
    {-1, "AIF_In [%]"},
    {-1, "AIF_Out"},
    {-1, "AIF_Out2"},
    {-1, "AIF_Out3"},
    {-1, "PoKo"},
    {-1, "ECS"},
    {393, nullptr},
    {394, nullptr},
    {-1, "A"},
    {-1, "B"},
};

// One read of the file, without its first carriage return and first line feed.
bool ReadLabelLine(TStdioFile& file, AnsiString& line)
{
    char buffer[LineBufferSize];
    if (!file.Gets(buffer, LineBufferSize))
        return false;
    line = AnsiString(buffer);
    if (const int cr = line.Pos("\r"); cr > 0)
        line.Delete(cr, 1);
    if (const int lf = line.Pos("\n"); lf > 0)
        line.Delete(lf, 1);
    return true;
}

void SetComboItem(TComboBox* combo, int index, const AnsiString& text)
{
    TStrings* items = combo->Items();
    while (items->Count() <= index)
        items->Add(AnsiString());
    items->SetStrings(index, text);
}

// The titles the program gives the value series and the two value axes in one language, from the
// labels file when it was valid, else the built-in ones.
struct ProgramTitles {
    AnsiString Series[TitledSeriesCount];
    int Count = 0;
    // A language the labels file has no column for leaves the axes as they are.
    bool Axes = false;
    AnsiString Left;
    AnsiString Right;
};

ProgramTitles TitlesIn(
    int language, bool fromFile, const AnsiString* axisLabels, const AnsiString* seriesNames)
{
    const CLanguage* texts = CLanguage::Instance();
    ProgramTitles titles;
    if (fromFile) {
        const bool column = language == LanguageGerman || language == LanguageEnglish;
        const int firstName = language == LanguageEnglish ? 24 : 1;
        titles.Count = column ? DeviceSeriesCount : 21;
        for (int i = 0; i < titles.Count; ++i)
            titles.Series[i] = seriesNames[firstName + i];
        titles.Axes = column;
        if (column) {
            titles.Left = axisLabels[language == LanguageGerman ? 1 : 4];
            titles.Right = axisLabels[language == LanguageGerman ? 2 : 5];
        }
        return titles;
    }
    titles.Count = TitledSeriesCount;
    for (int i = 0; i < TitledSeriesCount; ++i) {
        const BuiltInTitle& title = BuiltInTitles[i];
        titles.Series[i]
            = title.Text >= 0 ? texts->GetText(language, title.Text) : AnsiString::FromUtf8(title.Fixed);
    }
    titles.Axes = true;
    titles.Left = texts->GetText(language, TextTemperatureAxis);
    titles.Right = texts->GetText(language, TextIncrementAxis);
    return titles;
}

} // namespace

bool TmdiSubWindow::ReadLabelsFile(AnsiString* axisLabels, AnsiString* seriesNames)
{
    bool axesFound = false;
    bool seriesFound = false;
    // By its bare name: the file is looked for in the current directory.
    TStdioFile file("Labels.txt", "r");
    if (!file.IsOpen())
        return false;
    try {
        AnsiString line;
        while (ReadLabelLine(file, line)) {
            if (line.Pos("#") > 0)
                continue;
            const AnsiString upper = line.UpperCase();
            if (upper.Pos("[AXES LABELS]") > 0) {
                axesFound = true;
                for (int k = 0; k < AxisLabelCount && ReadLabelLine(file, line); ++k)
                    axisLabels[k] = line;
            } else if (upper.Pos("[VALUE SERIES]") > 0) {
                seriesFound = true;
                for (int k = 0; k < SeriesNameCount && ReadLabelLine(file, line); ++k)
                    seriesNames[k] = line;
            }
        }
    } catch (...) {
        // What was read so far decides.
    }
    return axesFound && seriesFound;
}

void TmdiSubWindow::SetSeriesTitles(const AnsiString& deviceName, int channel)
{
    AnsiString axisLabels[LabelTableSize];
    AnsiString seriesNames[LabelTableSize];
    const bool fromFile = ReadLabelsFile(axisLabels, seriesNames);
    const ProgramTitles titles
        = TitlesIn(CLanguage::Instance()->GetLanguage(), fromFile, axisLabels, seriesNames);
    for (int i = 0; i < titles.Count; ++i) {
        ValueSeries[i]->SetTitle(titles.Series[i]);
        if (i < DeviceSeriesCount)
            SetComboItem(cmbLineSeries, i, titles.Series[i]);
    }
    if (titles.Axes) {
        graDataGraph->LeftAxis()->Title()->SetCaption(titles.Left);
        edTempAxisLabel->SetText(titles.Left);
        graDataGraph->RightAxis()->Title()->SetCaption(titles.Right);
        edPowerAxisLabel->SetText(titles.Right);
    }
    DeviceName = deviceName;
    cmbLineSeries->SetItemIndex(0);

    if (PanelForm)
        PanelForm->edChannelLabel->SetText(deviceName);
    TPanel* tile = channel >= 1 && channel < ChannelSlots ? PanelTiles[channel] : nullptr;
    if (!tile && PanelForm && channel >= 1 && channel < ChannelSlots)
        tile = PanelForm->pnlChannelTiles[channel];
    if (tile) {
        tile->SetCaption(deviceName);
        tile->SetTag(TileLabelled);
    }
}

void TmdiSubWindow::FollowLanguageInTitles()
{
    // Before the identification the series carry the form's titles; a view window those of its file.
    if (ViewWindow || DeviceName.IsEmpty())
        return;
    AnsiString axisLabels[LabelTableSize];
    AnsiString seriesNames[LabelTableSize];
    const bool fromFile = ReadLabelsFile(axisLabels, seriesNames);
    const ProgramTitles now
        = TitlesIn(CLanguage::Instance()->GetLanguage(), fromFile, axisLabels, seriesNames);
    const ProgramTitles german = TitlesIn(LanguageGerman, fromFile, axisLabels, seriesNames);
    const ProgramTitles english = TitlesIn(LanguageEnglish, fromFile, axisLabels, seriesNames);
    // The user's own titles are told apart from the program's by their text: one the program gives
    // in either language is the program's.
    const auto programs
        = [&](const AnsiString& title, const AnsiString& inGerman, const AnsiString& inEnglish) {
              return title == inGerman || title == inEnglish;
          };
    for (int i = 0; i < now.Count; ++i)
        if (programs(ValueSeries[i]->Title(), german.Series[i], english.Series[i]))
            ValueSeries[i]->SetTitle(now.Series[i]);
    if (!now.Axes)
        return;
    const auto followAxis = [&](TChartAxisTitle* title, TEdit* edit, const AnsiString& inGerman,
                                const AnsiString& inEnglish, const AnsiString& text) {
        if (programs(title->Caption(), inGerman, inEnglish)) {
            title->SetCaption(text);
            edit->SetText(text);
        }
    };
    followAxis(graDataGraph->LeftAxis()->Title(), edTempAxisLabel, german.Left, english.Left, now.Left);
    followAxis(graDataGraph->RightAxis()->Title(), edPowerAxisLabel, german.Right, english.Right, now.Right);
}
