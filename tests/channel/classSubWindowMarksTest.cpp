// Point marks (only event marks, segment marks on the setpoint curve) and the legend text with
// each series' latest value; plus a picture of a recording window's chart to look at.

#include "ChannelFixture.h"

#include <limits>

namespace {

class MarksTest : public ChannelFixture {
protected:
    // One point per listed series with the label; the mark text the chart would draw for it.
    AnsiString MarkOf(int series, const char* label)
    {
        TFastLineSeries* s = window->ValueSeries[series];
        const int index = s->AddXY(EncodeDate(2024, 3, 5) + s->Count() / 86400.0, 23.5, label);
        return s->GetMarkText(index);
    }
    // The bytes of a Windows-1252 text written in UTF-8 here.
    static std::string Cp1252(const char* utf8) { return AnsiString::FromUtf8(utf8).str(); }

    TmdiSubWindow* window = nullptr;
};

using PointMarks = MarksTest;
using LegendText = MarksTest;

TEST_F(PointMarks, OnlyEventMarksPassAndSegmentMarksOnTheSetpoint)
{
    struct Case {
        int series;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {vsTIntern, "Error!", "Error!"},
        {vsTIntern, "Fehler!", "Fehler!"},
        {vsTIntern, "New data recording!", "New data recording!"},
        {vsTIntern, "Neue Datenaufzeichnung!", "Neue Datenaufzeichnung!"},
        {vsTIntern, "", ""}, // the chart would print the value
        {vsTIntern, "New segment", ""},
        {vsTIntern, "error!", ""}, // exact comparison
        {vsDruck, "Error!", "Error!"},
        {vsB, "Fehler!", "Fehler!"},
        {vsA, "Error!", ""},
        {vsA, "New data recording!", ""},
        {vsSollwert, "New segment", "New segment"},
        {vsSollwert, "Neues Segment", "Neues Segment"},
        {vsSollwert, "23,5", ""},
        {vsSollwert, "", ""},
        {vsSollwert, "Error!", ""},
        {vsSollwert, "Fehler!", ""},
        {vsSollwert, "New data recording!", ""},
        {vsSollwert, "Neue Datenaufzeichnung!", ""},
    };
    window = RecordingWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.series) + " " + c.label);
        EXPECT_EQ(MarkOf(c.series, c.label), c.shown);
    }
}

TEST_F(PointMarks, EveryValueSeriesButTheProgramCurveHasItsHandler)
{
    window = RecordingWindow();
    for (int i = 0; i < ValueSeriesCount; ++i)
        EXPECT_EQ(static_cast<bool>(window->ValueSeries[i]->OnGetMarkText), i != vsProgrammgeber1) << i;
}

// The chart asks each series' filter before it makes a mark text; a refused point must be one whose
// mark text is empty, on every series, at the labels of each rule and at values around the first
// one whose text may carry a thousands separator (such a text does not read back as a number), with
// the program's number format and with a thousands separator.
TEST_F(PointMarks, FiltersRefuseOnlyPointsWithoutAMark)
{
    const char* const labels[] = {"", "Error!", "Fehler!", "New data recording!", "Neue Datenaufzeichnung!",
        "New segment", "23,5", "1.234,5", "x"};
    const double values[] = {0, 23.5, -5.25, 998.9996, 999.9994, 999.9995, 1000, 1234.5, -1234.5, 1e9, 1e15,
        -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    window = RecordingWindow();
    const char separator = FormatSettings.ThousandSeparator;
    struct TRestore {
        char separator;
        ~TRestore() { FormatSettings.ThousandSeparator = separator; }
    } restore {separator};
    for (char thousands : {separator, '.'})
        for (int i = 0; i < ValueSeriesCount; ++i) {
            FormatSettings.ThousandSeparator = thousands;
            TFastLineSeries* series = window->ValueSeries[i];
            ASSERT_EQ(static_cast<bool>(series->OnMarkWanted), static_cast<bool>(series->OnGetMarkText)) << i;
            if (!series->OnMarkWanted)
                continue;
            int refused = 0;
            for (const char* label : labels)
                for (double value : values) {
                    const int index
                        = series->AddXY(EncodeDate(2024, 3, 5) + series->Count() / 86400.0, value, label);
                    if (!series->OnMarkWanted(series, index)) {
                        ++refused;
                        EXPECT_EQ(series->GetMarkText(index), "") << i << " '" << label << "' " << value;
                    }
                }
            // Unlabelled points below 999 never have a mark.
            EXPECT_GE(refused, 4) << i;
        }
    // The setpoint's value text with a thousands separator is its mark.
    TFastLineSeries* setpoint = window->ValueSeries[vsSollwert];
    const int index = setpoint->AddXY(EncodeDate(2024, 3, 6), 1234.5);
    EXPECT_TRUE(setpoint->OnMarkWanted(setpoint, index));
    EXPECT_EQ(setpoint->GetMarkText(index), "1.234,5");
    FormatSettings.ThousandSeparator = separator;
    EXPECT_FALSE(setpoint->OnMarkWanted(setpoint, index));
    EXPECT_EQ(setpoint->GetMarkText(index), "");
    // Another mark style or value format: the filters no longer know the text and refuse nothing.
    TFastLineSeries* internal = window->ValueSeries[vsTIntern];
    const int unlabelled = internal->AddXY(EncodeDate(2024, 3, 6), 12);
    internal->Marks()->SetStyle(smsValue);
    EXPECT_TRUE(internal->OnMarkWanted(internal, unlabelled));
    internal->Marks()->SetStyle(smsLabel);
    setpoint->SetValueFormat("0.0");
    EXPECT_TRUE(setpoint->OnMarkWanted(setpoint, setpoint->AddXY(EncodeDate(2024, 3, 6), 12)));
}

// Drawn with the filters, the chart is the same picture to the byte as when every point's text is
// made and the handlers throw most of them away.
TEST_F(PointMarks, ARunOfFailedTicksShowsOneErrorMark)
{
    window = RecordingWindow();
    // Ticks one second apart: a run of three failures, a good tick, a failure, then a run that
    // changes language half-way.
    const char* const labels[] = {"", "Error!", "Error!", "Error!", "", "Error!", "Fehler!", "Fehler!"};
    const char* const shown[] = {"", "Error!", "", "", "", "Error!", "Fehler!", ""};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MarkOf(vsTIntern, labels[i]), shown[i]);
    }
}

TEST_F(PointMarks, FilteredMarksDrawTheSamePicture)
{
    window = RecordingWindow({0, 1, 2});
    window->SetBounds(0, 0, 850, 503);
    window->tabDataControl->SetActivePage(window->tabDataGraph);
    const double start = EncodeDate(2024, 3, 5);
    for (int s : {vsTIntern, vsTExtern, vsSollwert}) {
        TFastLineSeries* series = window->ValueSeries[s];
        series->Clear();
        for (int j = 0; j < 600; ++j) {
            const double value = s == vsSollwert && j >= 400 && j < 410 ? 1500 : 20 + s + (j % 37) * 0.1;
            const char* label = j == 0 ? "New data recording!" : j % 150 == 7 ? "Error!" : "";
            if (s == vsSollwert && j % 200 == 100)
                label = "New segment";
            series->AddXY(start + j / 86400.0, value, label);
        }
    }
    window->chkError->SetChecked(true);
    window->RescaleValueAxes(1);
    TChart* chart = window->graDataGraph;
    const auto picture = [&] {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(chart->Width(), chart->Height());
        chart->Draw(bitmap.Canvas(), TRect(0, 0, chart->Width(), chart->Height()));
        std::string bytes;
        for (int y = 0; y < bitmap.Height(); ++y)
            bytes.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)),
                static_cast<std::size_t>(bitmap.Width()) * 3);
        return bytes;
    };
    const std::string filtered = picture();
    for (TFastLineSeries* series : window->ValueSeries)
        series->OnMarkWanted = nullptr;
    EXPECT_TRUE(filtered == picture());
    // The picture has marks to lose.
    window->ValueSeries[vsSollwert]->Marks()->SetVisible(false);
    EXPECT_FALSE(filtered == picture());
}

TEST_F(PointMarks, ErrorDisplaySwitchesTheMarksOfAllSeriesButTheSetpoint)
{
    window = RecordingWindow();
    ASSERT_FALSE(window->chkError->Checked());
    ASSERT_TRUE(window->ValueSeries[vsSollwert]->Marks()->Visible());
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        window->cmdGraphRefresh->SetEnabled(false);
        window->chkError->SetChecked(on);
        for (int i = 0; i < DeviceSeriesCount; ++i) {
            if (i != vsSollwert) {
                EXPECT_EQ(window->ValueSeries[i]->Marks()->Visible(), on) << i;
            }
        }
        EXPECT_TRUE(window->ValueSeries[vsSollwert]->Marks()->Visible());
        EXPECT_TRUE(window->cmdGraphRefresh->Enabled());
    }
}

TEST_F(LegendText, RecordingShowsTheLatestValueEndingInColumnTwentyOne)
{
    struct Case {
        int series;
        double value;
        const char* title; // UTF-8; empty: the form's
        const char* expected; // UTF-8, before the 14 trailing blanks
    };
    const Case cases[] = {
        {vsTIntern, 23.456, "", "TIntern [°C]:   23,46"},
        {vsTIntern, -5, "", "TIntern [°C]:   -5,00"},
        {vsTExtern, 1234.5, "", "TProzess[°C]: 1234,50"},
        {vsSollwert, 0, "Sollwert", "Sollwert:        0,00"},
        {vsTIntern, 1013.25, "Druck [mbar]", "Druck [mbar]: 1013,25"}, // already 21: no blank inserted
        {vsTIntern, 123456.5, "Druck [mbar]", "Druck [mbar]: 123456,50"},
    };
    const std::string trailing(14, ' ');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        window = RecordingWindow({0, 1, 2}, 1, "run" + std::to_string(&c - cases));
        TFastLineSeries* series = window->ValueSeries[c.series];
        if (*c.title)
            series->SetTitle(AnsiString::FromUtf8(c.title));
        *ValuePointers[1][c.series] = c.value;
        AnsiString text = series->Title();
        window->graDataGraphGetLegendText(window->graDataGraph, lsSeries, c.series, text);
        EXPECT_EQ(text.str(), Cp1252(c.expected) + trailing);
        DropRecordingWindow(window);
        ChannelLinks[1] = nullptr;
    }
}

TEST_F(LegendText, WithoutARunningRecordingOnlyTheBlanksFollowTheTitle)
{
    window = RecordingWindow();
    *ValuePointers[1][vsTIntern] = 23.456;
    const std::string expected = Cp1252("TIntern [°C]") + std::string(14, ' ');
    // Printing.
    window->PrintPending = true;
    EXPECT_EQ(window->graDataGraph->FormattedLegend(0).str(), expected);
    window->PrintPending = false;
    EXPECT_EQ(window->graDataGraph->FormattedLegend(0).str(),
        Cp1252("TIntern [°C]:   23,46") + std::string(14, ' '));
    // A view window.
    DropRecordingWindow(window);
    ChannelLinks[1] = nullptr;
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    EXPECT_EQ(window->graDataGraph->FormattedLegend(0).str(), expected);
    EXPECT_EQ(window->graDataGraph->Legend()->LegendStyle(), lsSeries);
}

TEST_F(LegendText, EntriesCountTheActiveSeriesOfEachAxis)
{
    window = RecordingWindow({0, 1, 2, 3, 8});
    TChart* chart = window->graDataGraph;
    window->ValueSeries[vsHT]->SetActive(true);
    window->ValueSeries[vsHeizung]->SetActive(true);
    auto pass = [&] {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->FormattedLegend(i);
    };
    // Every listed entry counts once per pass, however often the legend is asked.
    pass();
    pass();
    EXPECT_EQ(window->LeftAxisLegendCount, 3);
    EXPECT_EQ(window->RightAxisLegendCount, 2);
    // Unchecking series in the legend lowers the counts at the next pass.
    window->ValueSeries[vsTExtern]->SetActive(false);
    window->ValueSeries[vsHeizung]->SetActive(false);
    pass();
    EXPECT_EQ(window->LeftAxisLegendCount, 2);
    EXPECT_EQ(window->RightAxisLegendCount, 1);
    // A text that names no series from its position on stays as it is and counts nothing.
    AnsiString stranger = "Nobody";
    window->graDataGraphGetLegendText(chart, lsSeries, 3, stranger);
    EXPECT_EQ(stranger, "Nobody");
    EXPECT_EQ(window->RightAxisLegendCount, 1);
}

TEST_F(LegendText, ProgrammerWindowsGetATallerLegend)
{
    window = RecordingWindow();
    for (bool programmer : {false, true}) {
        window->ProgrammerMode = programmer;
        TRect rect(10, 20, 110, 220);
        window->graDataGraphGetLegendRect(window->graDataGraph, rect);
        EXPECT_EQ(rect.Bottom, programmer ? 250 : 220);
        EXPECT_EQ(rect.Top, 20);
    }
}

TEST_F(LegendText, RecordingWindowChartAsAPicture)
{
    window = RecordingWindow({0, 1, 2, 8});
    window->ValueSeries[vsHeizung]->SetActive(true);
    window->SetBounds(0, 0, 850, 503);
    window->tabDataControl->SetActivePage(window->tabDataGraph);
    for (int tick = 1; tick <= 120; ++tick) {
        link->DeviceValues.TIntern = 20 + tick * 0.05;
        link->DeviceValues.TExtern = 18 + tick * 0.04;
        link->DeviceValues.Sollwert = 25;
        link->DeviceValues.Heizung = 40 + (tick % 20);
        link->CommError = tick == 60;
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }
    window->chkError->SetChecked(true);
    window->RescaleValueAxes(1);

    TChart* chart = window->graDataGraph;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(834, 426);
    chart->Draw(bitmap.Canvas(), TRect(0, 0, 834, 426));
    EXPECT_GT(window->LeftAxisLegendCount, 0);
    EXPECT_EQ(window->RightAxisLegendCount, 1);
    // The picture goes where the test's temporary files go, to be looked at.
    if (TGraphicClass pngClass = TPicture::FindFileFormat("png")) {
        std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
        if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
            png->Assign(&bitmap);
            png->SaveToFile((::testing::TempDir() + "ChannelRecordingChart.png").c_str());
        }
    }
}

} // namespace
