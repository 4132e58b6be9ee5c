// The data chart as it is drawn: the legend scroll bar that reaches every legend entry without
// breaking the value column, and time labels that keep apart and stay inside the chart.

#include "ChannelFixture.h"
#include "ChartInput.h"

#include "chart/export/RirStore.h"
#include "chart/series/RirLegendScrollBar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

namespace {

TPoint Centre(const TRect& R)
{
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

std::string Where(const TRect& R)
{
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + ".." + std::to_string(R.Right) + ","
        + std::to_string(R.Bottom);
}

// Each recording length of the time-label table this much longer than the one before at one
// width; the next widths start a fraction of it on, so that any ten neighbouring widths together
// try lengths a few per cent apart.
constexpr double LengthGrowth = 1.4;

// One bottom-axis label as drawn: its centre, its width and its text.
struct DrawnLabel {
    int X;
    int Width;
    std::string Text;
};

class ChartLayout : public ChannelFixture {
protected:
    // The time labels that draw() puts on the chart's bottom axis, from left to right.
    static std::vector<DrawnLabel> TimeLabelsDrawn(TChart* chart, const std::function<void()>& draw)
    {
        std::vector<DrawnLabel> labels;
        TChartAxis* time = chart->BottomAxis();
        const AnsiString title = time->Title()->Caption();
        time->OnDrawLabel = [&](TChartAxis*, int& X, int&, int&, AnsiString& Text, bool&) {
            if (Text != title)
                labels.push_back({X, chart->Canvas->TextWidth(Text), Text.str()});
        };
        draw();
        time->OnDrawLabel = nullptr;
        std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
        return labels;
    }

    // The chart into a bitmap, at the size of the form's page unless one was set; the time labels
    // drawn on the way.
    std::vector<DrawnLabel> Render(TChart* chart)
    {
        if (bitmap.Width() == 0) {
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(834, 426);
        }
        return TimeLabelsDrawn(
            chart, [&] { chart->Draw(bitmap.Canvas(), TRect(0, 0, bitmap.Width(), bitmap.Height())); });
    }

    // The chart's control sized by its window to Width x Height and drawn there, as the window
    // shows it; the time labels drawn on the way. The picture is the control's.
    std::vector<DrawnLabel> RenderOnControl(TmdiSubWindow* window, int Width, int Height)
    {
        TChart* chart = window->graDataGraph;
        window->SetWidth(window->Width() + Width - chart->Width());
        window->SetHeight(window->Height() + Height - chart->Height());
        EXPECT_EQ(chart->Width(), Width);
        EXPECT_EQ(chart->Height(), Height);
        return TimeLabelsDrawn(chart, [&] { chart->Draw(); });
    }

    // Whether the legend of the last drawing lies under the plot rather than beside it.
    static bool LegendUnderPlot(TChart* chart)
    {
        const TRect box = chart->Legend()->GetRectLegend();
        return box.Top >= chart->ChartRect.Bottom && box.Left < chart->ChartRect.Right;
    }

    // Labels a blank apart at least, none past the legend box or the bitmap's edge.
    void ExpectApartAndWhole(TChart* chart, const std::vector<DrawnLabel>& labels)
    {
        const int blank = chart->Canvas->TextWidth(" ");
        for (std::size_t i = 1; i < labels.size(); ++i) {
            const DrawnLabel& a = labels[i - 1];
            const DrawnLabel& b = labels[i];
            EXPECT_GE((b.X - b.Width / 2) - (a.X + a.Width / 2), blank) << a.Text << " / " << b.Text;
        }
        if (labels.empty())
            return;
        const DrawnLabel& last = labels.back();
        const int end = LegendUnderPlot(chart) ? chart->Width() : chart->Legend()->GetRectLegend().Left;
        EXPECT_LE(last.X + (last.Width + 1) / 2, end) << last.Text;
        EXPECT_GE(labels.front().X - labels.front().Width / 2, 0) << labels.front().Text;
    }

    // A press and a release at P on the chart's control, as the toolkit delivers them, and the
    // drawing the window then makes.
    static void ClickOnControl(TChart* chart, const TPoint& P)
    {
        (chart->*TChartInput::Down)(mbLeft, TShiftState {}, P.X, P.Y);
        (chart->*TChartInput::Up)(mbLeft, TShiftState {}, P.X, P.Y);
        chart->Draw();
    }

    TBitmap bitmap;

    // The channel-1 window taken away, and no channel active, so the next case starts anew.
    void DropWindow(TmdiSubWindow* window)
    {
        DropRecordingWindow(window);
        main->LastActiveChannel = -1;
    }
};

TEST_F(ChartLayout, LegendScrollBarReachesEveryEntryAndKeepsTheValueColumnWhole)
{
    struct Case {
        const char* what;
        bool recording;
        int entries; // legend entries of the value series
        const char* last; // text of the last entry, UTF-8
    };
    const Case cases[] = {
        // A device that answers every group: AIF_Out2 and AIF_Out3 never enter a recording's legend.
        {"recording", true, DeviceSeriesCount - 2, "Pressure [mbar]: 250,00"},
        // A data file of every value column lists all 22, the two above among them.
        {"view window", false, DeviceSeriesCount, "Pressure [mbar]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmdiSubWindow* window = nullptr;
        if (c.recording) {
            window = RecordingWindow({0, 1, 2}, 1, std::string("legend-") + c.what);
            for (int i = 0; i < DeviceSeriesCount; ++i)
                if (i != vsAIF_Out2 && i != vsAIF_Out3)
                    window->ShowSeries(i, i < 3 ? 1 : 0, true);
            link->DeviceValues.Druck = 250;
        } else {
            ASSERT_EQ(main->CreateViewWindow(), 1);
            window = mdiSubWindow[1];
            for (int i = 0; i < DeviceSeriesCount; ++i)
                window->ValueSeries[i]->SetShowInLegend(true);
        }
        window->ValueSeries[vsDruck]->SetTitle("Pressure [mbar]");
        TChart* chart = window->graDataGraph;
        TLegendScrollBar* bar = window->ChartTool1;
        ASSERT_NE(bar, nullptr);
        TCustomChartLegend* legend = chart->Legend();
        // While every entry fits there is nothing to scroll: no bar. A recording's entries fit the
        // chart at the size the window opens with; all 22 of a data file need a taller one.
        for (const int height : {426, 600}) {
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(834, height);
            Render(chart);
            TRect placement;
            const bool fits = height > 426 || c.recording;
            EXPECT_EQ(legend->LastShownValue == c.entries - 1, fits) << height;
            EXPECT_EQ(bar->ShouldDraw(placement), !fits) << height;
        }
        // A window smaller than the form: not every entry fits.
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(700, 340);

        std::set<int> seen;
        int steps = 0;
        for (;;) {
            Render(chart);
            for (int i = legend->FirstValue(); i <= legend->LastShownValue; ++i)
                seen.insert(i);
            if (legend->LastShownValue >= c.entries - 1 || ++steps > c.entries)
                break;
            // A click on the increase arrow, as the user makes it.
            const TRect inc = bar->IncRectangle();
            const int x = (inc.Left + inc.Right) / 2;
            const int y = (inc.Top + inc.Bottom) / 2;
            bar->ChartMouseEvent(cmeDown, mbLeft, TShiftState {}, x, y);
            bar->ChartMouseEvent(cmeUp, mbLeft, TShiftState {}, x, y);
        }
        EXPECT_EQ(legend->ShownItemCount + legend->FirstValue(), c.entries);
        EXPECT_EQ(static_cast<int>(seen.size()), c.entries);
        EXPECT_GT(legend->FirstValue(), 0) << "the legend never needed the bar";

        // The bar lies along the inside of the legend box's right edge, its thumb drawn in silver.
        const TRect box = legend->GetRectLegend();
        const TRect track = bar->MainRectangle();
        EXPECT_EQ(track.Right, box.Right);
        EXPECT_EQ(track.Right - track.Left, bar->Size() + 1);
        const TRect thumb = bar->ThumbRectangle();
        EXPECT_EQ(
            bitmap.Canvas()->Pixel((thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2), clSilver);

        // The last entry's text is whole, and no text pixel runs up to the bar.
        const AnsiString expected = AnsiString::FromUtf8(c.last);
        AnsiString text = window->ValueSeries[vsDruck]->Title();
        window->graDataGraphGetLegendText(chart, lsSeries, vsDruck, text);
        EXPECT_EQ(text.TrimRight(), expected);
        const TColor back = bitmap.Canvas()->Pixel(track.Left - 1, box.Top + 2);
        for (int y = box.Top + 2; y < box.Bottom - 2; ++y)
            for (int x = track.Left - 3; x < track.Left; ++x)
                ASSERT_EQ(bitmap.Canvas()->Pixel(x, y), back) << x << "," << y;

        DropWindow(window);
    }
}

TEST_F(ChartLayout, RecordingTimeLabelsKeepApartAndTheLastStaysWhole)
{
    // Seconds recorded at one point per update, the update interval.
    const std::pair<int, int> cases[] = {{40, 1}, {40, 5}, {180, 5}, {600, 5}, {3000, 5}, {90, 1}};
    for (const auto& [seconds, interval] : cases) {
        SCOPED_TRACE(std::to_string(seconds) + " s every " + std::to_string(interval) + " s");
        TmdiSubWindow* window = RecordingWindow(
            {0, 1, 2}, interval, "labels" + std::to_string(seconds) + std::to_string(interval));
        for (int t = 0; t < seconds; t += interval) {
            link->DeviceValues.TIntern = 20 + t * 0.01;
            AdvanceSeconds(interval);
            window->tmrDataUpdateTimer(window->tmrDataUpdate);
        }
        const std::vector<DrawnLabel> labels = Render(window->graDataGraph);
        EXPECT_GE(labels.size(), 2u);
        ExpectApartAndWhole(window->graDataGraph, labels);
        DropWindow(window);
    }
}

TEST_F(ChartLayout, BeforeTheFirstPointTheTimeAxisShowsItsStartOnce)
{
    TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 5, "before");
    for (bool section : {false, true}) {
        SCOPED_TRACE(section ? "new section" : "new recording");
        // The device has not answered since: no point yet.
        if (section)
            window->StartRecordingSection(false);
        else
            window->StartRecording(1);
        ASSERT_EQ(window->ValueSeries[vsTIntern]->Count(), 0);
        const std::vector<DrawnLabel> labels = Render(window->graDataGraph);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].Text, "00:00:00");
        // The first point makes the axis follow the points again.
        AnswerCycle(link);
        AdvanceSeconds(5);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        AdvanceSeconds(5);
        AnswerCycle(link);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        ASSERT_GT(window->ValueSeries[vsTIntern]->Count(), 0);
        EXPECT_TRUE(window->graDataGraph->BottomAxis()->AutomaticMaximum());
        ExpectApartAndWhole(window->graDataGraph, Render(window->graDataGraph));
    }
}

TEST_F(ChartLayout, InASmallWindowThePlotKeepsItsShareAndItsTimeLabels)
{
    // The chart's size in a window of 660 x 490 and of 480 x 310, and in the form's.
    struct Case {
        int width, height;
    };
    const Case sizes[] = {{834, 426}, {640, 380}, {460, 200}};
    TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, "small");
    for (int i = 0; i < DeviceSeriesCount; ++i)
        if (i != vsAIF_Out2 && i != vsAIF_Out3)
            window->ShowSeries(i, i < 3 ? 1 : 0, true);
    link->DeviceValues.Drehzahl = 1500;
    TChart* chart = window->graDataGraph;
    TCustomChartLegend* legend = chart->Legend();
    // Every second for five minutes; the time labels were lost from about two and a half on.
    for (int t = 1; t <= 300; ++t) {
        link->DeviceValues.TIntern = 20 + t * 0.01;
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        if (t % 30 != 0)
            continue;
        for (const Case& c : sizes) {
            SCOPED_TRACE(
                std::to_string(t) + " s at " + std::to_string(c.width) + "x" + std::to_string(c.height));
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(c.width, c.height);
            const std::vector<DrawnLabel> labels = Render(chart);
            ASSERT_GE(labels.size(), 1u);
            // The last label stays clear of the legend.
            EXPECT_LE(labels.back().X + (labels.back().Width + 1) / 2, legend->GetRectLegend().Left);
            const TRect box = legend->GetRectLegend();
            EXPECT_LE(box.Right - box.Left, c.width * 11 / 20);
            EXPECT_GE(chart->ChartRect.Right - chart->ChartRect.Left, c.width * 3 / 10);
            // The legend stays clear of the plot; the value column stays whole.
            EXPECT_LE(chart->ChartRect.Right, box.Left);
            AnsiString text = window->ValueSeries[vsDrehzahl]->Title();
            window->graDataGraphGetLegendText(chart, lsSeries, vsDrehzahl, text);
            EXPECT_GE(box.Right - box.Left, chart->Canvas->TextWidth(text.TrimRight()));
        }
    }
    DropWindow(window);
}

TEST_F(ChartLayout, RecordingTimeAxisKeepsRoundLabelsAsTheRecordingGrows)
{
    // The chart in windows 480, 660 and 850 pixels wide, as the window draws it, the time window
    // off so that the axis spans the whole recording, in both languages: three labels at least.
    // The narrowest has no room for them beside the legend and puts it under the plot; widened
    // again, the window has it beside the plot.
    const struct {
        int Width;
        bool Under;
    } sizes[] = {{460, true}, {640, false}, {834, false}};
    const int lengths[] = {60, 300, 480, 560, 3600, 11 * 3600};
    const std::set<int> round {1, 2, 3, 4, 5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 600, 900, 1200, 1800,
        3600, 7200, 10800, 14400, 21600, 43200};
    auto seconds = [](const std::string& text) {
        int h = 0, m = 0, s = 0;
        return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? (h * 60 + m) * 60 + s : -1;
    };
    for (const bool german : {false, true}) {
        SwitchLanguage(german ? LanguageGerman : LanguageEnglish);
        TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 5, german ? "grow-de" : "grow-en");
        window->chkTimeWindow->SetChecked(false);
        TChart* chart = window->graDataGraph;
        int elapsed = 0;
        for (const int length : lengths) {
            // About ten ticks to each length; the axis spans the points.
            while (elapsed < length) {
                const int step = std::min(std::max(5, length / 10), length - elapsed);
                AdvanceSeconds(step);
                elapsed += step;
                link->DeviceValues.TIntern = 20 + elapsed * 0.001;
                window->tmrDataUpdateTimer(window->tmrDataUpdate);
            }
            for (const auto& size : sizes) {
                SCOPED_TRACE(std::string(german ? "German, " : "English, ") + std::to_string(length)
                    + " s at " + std::to_string(size.Width) + " px");
                const std::vector<DrawnLabel> labels = RenderOnControl(window, size.Width, 380);
                std::string shown;
                for (const DrawnLabel& label : labels)
                    shown += label.Text + " ";
                EXPECT_EQ(LegendUnderPlot(chart), size.Under);
                EXPECT_EQ(chart->Legend()->Alignment(), laRight);
                ASSERT_GE(labels.size(), 3u) << shown;
                ExpectApartAndWhole(chart, labels);
                const int step = seconds(labels[1].Text) - seconds(labels[0].Text);
                EXPECT_TRUE(round.count(step)) << shown;
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_EQ(seconds(labels[i].Text) % std::max(step, 1), 0) << shown;
                    if (i > 0) {
                        EXPECT_EQ(seconds(labels[i].Text) - seconds(labels[i - 1].Text), step) << shown;
                    }
                }
                if (length != 480 || size.Width == 640)
                    continue;
                // On the picture: the label row has text in each label's box and none between.
                TBitmap* picture = chart->PanelCanvas->PaintBuffer();
                ASSERT_NE(picture, nullptr);
                picture->Canvas()->Handle()->Flush();
                // The labels' glyphs from the first inked row of the first label, without the
                // axis title below them, which may stand between two labels.
                const int fh = chart->Canvas->GetFontHeight();
                int top = chart->ChartRect.Bottom + 1;
                const int firstLeft = labels[0].X - labels[0].Width / 2;
                for (bool found = false; !found && top < chart->ChartRect.Bottom + 2 * fh; ++top)
                    for (int x = firstLeft; !found && x < firstLeft + labels[0].Width; ++x)
                        found = (picture->Canvas()->Pixel(x, top) & 0xFFFFFF) == clBlack;
                --top;
                const int bottom = top + fh * 3 / 4;
                auto inked = [&](int left, int right) {
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x)
                            if ((picture->Canvas()->Pixel(x, y) & 0xFFFFFF) == clBlack)
                                return true;
                    return false;
                };
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const int left = labels[i].X - labels[i].Width / 2;
                    EXPECT_TRUE(inked(left, left + labels[i].Width)) << labels[i].Text;
                    if (i > 0) {
                        EXPECT_FALSE(inked(labels[i - 1].X + labels[i - 1].Width / 2 + 1, left - 1))
                            << labels[i - 1].Text << " / " << labels[i].Text;
                    }
                }
            }
        }
        DropWindow(window);
    }
}

TEST_F(ChartLayout, RecordingTimeAxisHasThreeRoundLabelsAtEveryWidthAndLength)
{
    // The chart at every width from 460 px up in steps of 10 px, laid out by the window on its own
    // control (the legend beside the plot or under it), and recordings from 10 s to 24 h, in
    // elapsed and in clock time: three time labels at least, each a multiple of one round step,
    // whole, and apart by the axis' separation. A window of 660 x 490 showed two ("00:10:00
    // 00:20:00") from 22.5 to 29.8 minutes, and labels 8 pixels apart where 22 were asked.
    // The window gets to each width the ways a user brings it there: narrowed while the recording
    // waits for its first point, widened step by step from the narrowest, narrowed step by step
    // from the widest. The legend's place follows from the width and the recording alone: one
    // narrowed before the first point kept the place it was given on the empty chart, where the
    // entries had no values yet, and showed two labels at 600 x 450 for minutes.
    const std::set<int> round {1, 2, 3, 4, 5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 600, 900, 1200, 1800,
        3600, 7200, 10800, 14400, 21600, 43200};
    const char* const ways[] = {"narrowed before the first point", "widened", "narrowed in steps"};
    constexpr int Narrowest = 460, Widest = 1300, WidthStep = 10, Height = 380;
    constexpr int Widths = (Widest - Narrowest) / WidthStep + 1;
    std::vector<std::string> faults;
    int cases = 0;
    for (const bool clock : {false, true}) {
        const std::string mode = clock ? "clock time, " : "elapsed time, ";
        TmdiSubWindow* window
            = RecordingWindow({0, 1, 2}, 1, clock ? "every-width-clock" : "every-width", clock);
        window->chkTimeWindow->SetChecked(false);
        TChart* chart = window->graDataGraph;
        TChartAxis* time = chart->BottomAxis();
        // A new recording, started at a clock time of its own, and its first two points, the values
        // steady so that the legend's place is the same at every length.
        const auto startRecording = [&](int width) {
            AdvanceSeconds(width * 7 % 3600 + 1);
            window->StartRecording(1);
            RenderOnControl(window, width, Height);
            link->DeviceValues.TIntern = 20;
            for (const int seconds : {1, 9}) {
                AdvanceSeconds(seconds);
                AnswerCycle(link);
                window->tmrDataUpdateTimer(window->tmrDataUpdate);
            }
        };
        // The newest points moved to the given length of the recording, the axis moved over them by
        // the window as its update tick moves it: a recording's whole length without its points.
        const auto record = [&](double length) {
            const double newest = window->TimeAxisStart + length / 86400.0;
            for (int i : {vsTIntern, vsTExtern, vsSollwert}) {
                TChartSeries* series = window->ValueSeries[i];
                series->XValues()->SetValue(series->Count() - 1, newest);
            }
            window->FollowPointsOnTimeAxis(newest);
        };
        // The drawing of each length is the costly part: one way in turn draws them at each width.
        const auto tryLengths = [&](int width, const char* way) {
            const double phase = std::fmod(width / WidthStep * 0.618034, 1.0);
            std::vector<double> lengths {10};
            for (double length = 10 * std::pow(LengthGrowth, phase); length < 86400; length *= LengthGrowth)
                lengths.push_back(length);
            lengths.push_back(86400);
            for (const double length : lengths) {
                record(length);
                const std::vector<DrawnLabel> labels = TimeLabelsDrawn(chart, [&] { chart->Draw(); });
                ++cases;
                const bool under = LegendUnderPlot(chart);
                const int end = under ? chart->Width() : chart->Legend()->GetRectLegend().Left;
                std::string shown;
                std::vector<int> at;
                for (const DrawnLabel& label : labels) {
                    shown += label.Text + " ";
                    int h = 0, m = 0, s = 0;
                    at.push_back(std::sscanf(label.Text.c_str(), "%d:%d:%d", &h, &m, &s) == 3
                            ? (h * 60 + m) * 60 + s
                            : -1);
                    // A day on, the clock starts again at 00:00:00.
                    if (at.size() > 1 && at.back() >= 0 && at.back() <= at[at.size() - 2])
                        at.back() += 86400;
                }
                std::string fault;
                const int step = at.size() > 1 ? at[1] - at[0] : 0;
                if (labels.size() < 3)
                    fault = "fewer than three";
                else if (!round.count(step))
                    fault = "no round step";
                // Positions are whole pixels: labels a pitch of their exact size apart may lose one.
                for (std::size_t i = 0; fault.empty() && i < labels.size(); ++i) {
                    const DrawnLabel& label = labels[i];
                    if (at[i] % step != 0 || (i > 0 && at[i] - at[i - 1] != step))
                        fault = "off the step";
                    else if (label.X - label.Width / 2 < 0 || label.X + (label.Width + 1) / 2 > end)
                        fault = "cut off";
                    else if (i > 0
                        && (label.X - label.Width / 2) - (labels[i - 1].X + (labels[i - 1].Width + 1) / 2)
                            < time->LabelsSeparation() * label.Width / 100 - 1)
                        fault = "too close";
                }
                if (!fault.empty())
                    faults.push_back(mode + way + ", " + std::to_string(width) + " px"
                        + (under ? ", legend under" : "") + ", " + std::to_string(static_cast<int>(length))
                        + " s: " + fault + ": " + shown);
            }
        };
        // Whether each way put the legend under the plot at each width.
        std::vector<std::array<bool, 3>> under(Widths);
        for (int way = 0; way < 3; ++way) {
            // The ways differ only in the sizes the window went through, whatever the time labels
            // read: the clock time is tried one way, at every width.
            if (clock && way != 1)
                continue;
            if (way != 0)
                startRecording(way == 1 ? Narrowest : Widest);
            for (int n = 0; n < Widths; ++n) {
                const int k = way == 2 ? Widths - 1 - n : n;
                const int width = Narrowest + k * WidthStep;
                if (way == 0) {
                    startRecording(width);
                } else {
                    // The recording goes on while the window is resized.
                    record(10 * std::pow(1.1, n % 96));
                    RenderOnControl(window, width, Height);
                }
                under[k][way] = chart->Legend()->HasControlAlignment();
                if (clock || k % 3 == way)
                    tryLengths(width, ways[way]);
            }
        }
        for (int k = 0; k < Widths && !clock; ++k)
            if (under[k][1] != under[k][0] || under[k][2] != under[k][0]) {
                std::string places;
                for (int way = 0; way < 3; ++way)
                    places += std::string(", ") + ways[way] + (under[k][way] ? ": under" : ": beside");
                faults.push_back(mode + std::to_string(Narrowest + k * WidthStep)
                    + " px: the legend placed by the way there" + places);
            }
        DropWindow(window);
    }
    std::string table;
    for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 30); ++i)
        table += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << cases << " cases, the first:\n" << table;
}

TEST_F(ChartLayout, AValueThatHoversAboutAHundredMovesTheLegendOnceAtMost)
{
    // A bath held at 100 °C: its temperature crosses and recrosses 100, and the value axis' labels
    // widen and narrow by a digit with it, from one section of the recording to the next as a
    // section starts with the values of now. At widths about the one where the plot beside the
    // legend has just the room for three time labels, the legend may go under the plot once as the
    // values widen the labels, but not back and forth with every crossing.
    constexpr int Narrowest = 540, Widest = 700, WidthStep = 1, Height = 450, Crossings = 5;
    TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, "hover");
    window->chkTimeWindow->SetChecked(false);
    TChart* chart = window->graDataGraph;
    std::vector<std::string> faults;
    int widthsMoved = 0;
    for (int width = Narrowest; width <= Widest; width += WidthStep) {
        AdvanceSeconds(1);
        window->StartRecording(1);
        RenderOnControl(window, width, Height);
        const auto tick = [&](double value) {
            link->DeviceValues.TIntern = value;
            link->DeviceValues.TExtern = value - 0.3;
            AdvanceSeconds(1);
            AnswerCycle(link);
            window->tmrDataUpdateTimer(window->tmrDataUpdate);
            return chart->Legend()->HasControlAlignment();
        };
        bool under = tick(97.2);
        std::string places = under ? "under" : "beside";
        int moves = 0;
        for (int crossing = 0; crossing < 2 * Crossings; ++crossing) {
            if (crossing % 2 == 0) {
                window->StartRecordingSection(false);
                window->tmrDataUpdate->SetEnabled(false);
            }
            for (const double value : {99.4, 100.3}) {
                const bool now = tick(crossing % 2 == 0 ? value : value + 0.2);
                moves += now != under;
                under = now;
                places += under ? " under" : " beside";
            }
        }
        widthsMoved += moves > 0;
        if (moves > 1)
            faults.push_back(std::to_string(width) + " px: " + std::to_string(moves) + " moves: " + places);
    }
    DropWindow(window);
    // The widths tried take in the one where the legend first has room beside the plot.
    EXPECT_GT(widthsMoved, 0);
    std::string table;
    for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 10); ++i)
        table += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " widths, the first:\n" << table;
}

TEST_F(ChartLayout, EmptyViewWindowLabelsItsMinuteWithDistinctTimes)
{
    ASSERT_EQ(main->CreateViewWindow(), 1);
    TmdiSubWindow* window = mdiSubWindow[1];
    const std::vector<DrawnLabel> labels = Render(window->graDataGraph);
    ASSERT_GE(labels.size(), 2u);
    std::set<std::string> texts;
    for (const DrawnLabel& label : labels)
        texts.insert(label.Text);
    EXPECT_EQ(texts.size(), labels.size()) << "a time printed twice";
    EXPECT_EQ(labels.front().Text, "00:00:00");
    EXPECT_EQ(labels.back().Text, "00:01:00");
    ExpectApartAndWhole(window->graDataGraph, labels);
}

TEST_F(ChartLayout, ErrorMarksStayWholeAtTheChartsEdges)
{
    // Error rows at the first tick, in the middle and at the last, where the rising curve meets
    // the top of the plot in its right corner: marks sit centred above their points, so these
    // would reach past the left, top and right edges of the plot, where the chart cuts them off.
    TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 1, "error-marks");
    TChart* chart = window->graDataGraph;
    const int ticks = 40;
    for (int t = 1; t <= ticks; ++t) {
        link->DeviceValues.TIntern = 20 + t * 0.5;
        link->CommError = t == 1 || t == ticks / 2 || t == ticks;
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }
    window->chkError->SetChecked(true);
    ASSERT_TRUE(window->ValueSeries[vsTIntern]->Marks()->Visible());
    const struct {
        int Width, Height;
    } sizes[] = {{460, 200}, {834, 426}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(size.Width, size.Height);
        TSeriesMarksPositions& positions = window->ValueSeries[vsTIntern]->Marks()->Positions();
        positions.Clear();
        Render(chart);
        const TRect plot = chart->ChartRect;
        int marks = 0;
        bool atTopRight = false;
        for (int i = 0; i < positions.Count(); ++i) {
            const TSeriesMarkPosition* mark = positions.Get(i);
            if (!mark)
                continue;
            ++marks;
            const TRect box = mark->Bounds();
            const std::string where = std::to_string(i) + ": " + std::to_string(box.Left) + ","
                + std::to_string(box.Top) + ".." + std::to_string(box.Right) + ","
                + std::to_string(box.Bottom) + " in " + std::to_string(plot.Left) + ","
                + std::to_string(plot.Top) + ".." + std::to_string(plot.Right) + ","
                + std::to_string(plot.Bottom);
            EXPECT_GE(box.Left, plot.Left) << where;
            EXPECT_GE(box.Top, plot.Top) << where;
            EXPECT_LE(box.Right, plot.Right) << where;
            EXPECT_LE(box.Bottom, plot.Bottom) << where;
            // The mark still points at its value: the box keeps the point's column or row.
            const TPoint& tip = mark->ArrowTip;
            EXPECT_TRUE(
                (tip.X >= box.Left && tip.X <= box.Right) || (tip.Y >= box.Top && tip.Y <= box.Bottom))
                << where;
            atTopRight = atTopRight || (tip.X >= plot.Right - 2 && tip.Y - plot.Top < box.Bottom - box.Top);
        }
        EXPECT_EQ(marks, 3);
        EXPECT_TRUE(atTopRight);
        // On the picture the last mark's red box is whole: red reaches its right edge.
        const TSeriesMarkPosition* last = positions.Get(window->ValueSeries[vsTIntern]->Count() - 1);
        ASSERT_NE(last, nullptr);
        const TRect box = last->Bounds();
        int red = 0;
        for (int y = box.Top + 1; y < box.Bottom - 1; ++y)
            if ((bitmap.Canvas()->Pixel(box.Right - 2, y) & 0xFFFFFF) == clRed)
                ++red;
        EXPECT_GT(red, 0);
    }
    DropWindow(window);
}

} // namespace

namespace {

TEST_F(ChartLayout, NarrowWindowMovesTheLegendOnlyOnItsOwnControl)
{
    TmdiSubWindow* window = RecordingWindow({0, 1, 2}, 5, "narrow");
    for (int t = 0; t < 120; t += 5) {
        AdvanceSeconds(5);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }
    TChart* chart = window->graDataGraph;
    TChartLegend* legend = chart->Legend();
    // The user's own placement: left of the plot.
    legend->SetAlignment(laLeft);
    const auto besideOnTheLeft = [&] {
        const TRect box = legend->GetRectLegend();
        return box.Right <= chart->ChartRect.Left && box.Bottom > chart->ChartRect.Top;
    };
    // A picture of the chart as the user set it up, before the window is narrowed.
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(460, 200);
    Render(chart);
    const TRect pictured = chart->ChartRect;

    // A window 480 x 310: on its control the legend goes under the plot, in rows that leave the
    // plot most of the height (its scroll bar reaches the others), and the plot keeps room for
    // its last time label at the right.
    const std::vector<DrawnLabel> labels = RenderOnControl(window, 460, 200);
    ASSERT_TRUE(LegendUnderPlot(chart));
    EXPECT_GE(chart->ChartRect.Bottom - chart->ChartRect.Top, legend->GetRectLegend().Height());
    EXPECT_GE(labels.size(), 3u);
    ExpectApartAndWhole(chart, labels);

    // Saved while narrow, the chart keeps the user's placement.
    TStringStream saved;
    SaveChartToStream(chart, &saved, false, true);
    EXPECT_NE(saved.DataString().Pos("Legend.Alignment = laLeft"), 0) << saved.DataString().str();
    EXPECT_EQ(saved.DataString().Pos("laBottom"), 0);
    EXPECT_EQ(legend->Alignment(), laLeft);
    // So do pictures and printouts, drawn elsewhere than on the control: neither the legend's
    // place nor the plot's room change there.
    Render(chart);
    EXPECT_TRUE(besideOnTheLeft());
    EXPECT_EQ(chart->ChartRect, pictured);

    // The control still has it under the plot; widened, beside it where the user put it.
    RenderOnControl(window, 460, 200);
    EXPECT_TRUE(LegendUnderPlot(chart));
    RenderOnControl(window, 834, 426);
    EXPECT_TRUE(besideOnTheLeft());
    EXPECT_EQ(legend->Alignment(), laLeft);
    DropWindow(window);
}

// The legend of a recording window at 480 x 310: under the plot, a few of its entries on view,
// in English or German, recorded every 1 or 5 s.
class ChartLayoutLegendUnderPlot : public ChartLayout {
protected:
    struct Setting {
        bool German;
        int Interval;
    };
    static constexpr Setting Settings[] = {{false, 1}, {true, 5}};

    static std::string Name(const Setting& Each)
    {
        return std::string(Each.German ? "German" : "English") + ", every " + std::to_string(Each.Interval)
            + " s";
    }

    // The window recording with every entry the device fills in the legend, at 480 x 310.
    TmdiSubWindow* Open(const Setting& Each)
    {
        SwitchLanguage(Each.German ? LanguageGerman : LanguageEnglish);
        setting = Each;
        window = RecordingWindow({0, 1, 2}, Each.Interval, Each.German ? "legend-de" : "legend-en");
        for (int i = 0; i < DeviceSeriesCount; ++i)
            if (i != vsAIF_Out2 && i != vsAIF_Out3)
                window->ShowSeries(i, i < 3 ? 1 : 0, true);
        chart = window->graDataGraph;
        legend = chart->Legend();
        bar = window->ChartTool1;
        Tick();
        RenderOnControl(window, 460, 200);
        entries = legend->ShownItemCount + legend->FirstValue();
        return window;
    }

    // The next row of the recording, and the drawing that shows it.
    void Tick()
    {
        AdvanceSeconds(setting.Interval);
        AnswerCycle(link);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        chart->Draw();
    }

    Setting setting {};
    TmdiSubWindow* window = nullptr;
    TChart* chart = nullptr;
    TCustomChartLegend* legend = nullptr;
    TLegendScrollBar* bar = nullptr;
    int entries = 0;
};

TEST_F(ChartLayoutLegendUnderPlot, ScrollsToEveryEntryAndBackByArrowTrackAndDrag)
{
    for (const Setting& each : Settings) {
        SCOPED_TRACE(Name(each));
        Open(each);
        ASSERT_TRUE(LegendUnderPlot(chart));
        ASSERT_EQ(entries, DeviceSeriesCount - 2);
        ASSERT_LT(legend->LastShownValue, entries - 1);
        // The bar lies where it lay before the first scroll for as long as the legend scrolls.
        const TRect track = bar->MainRectangle();
        std::set<int> seen;
        const auto scrolledTo = [&](const char* how, int press) {
            EXPECT_EQ(Where(bar->MainRectangle()), Where(track)) << how << " " << press;
            for (int i = legend->FirstValue(); i <= legend->LastShownValue; ++i)
                seen.insert(i);
            return legend->FirstValue();
        };

        // Each press moves on (or back) until the last entry (or the first) shows; the arrows
        // pressed where they were drawn first, the track beyond the thumb as drawn.
        const TPoint inc = Centre(bar->IncRectangle());
        const TPoint dec = Centre(bar->DecRectangle());
        const TRect lane = bar->ScrollRectangle();
        const int y = (lane.Top + lane.Bottom) / 2;
        const struct {
            const char* How;
            std::function<TPoint()> Point;
            bool Forward;
        } ways[] = {
            {"right arrow", [&] { return inc; }, true},
            {"left arrow", [&] { return dec; }, false},
            {"track right of the thumb", [&] { return TPoint((bar->ThumbEnd() + lane.Right) / 2, y); }, true},
            {"track left of the thumb", [&] { return TPoint((lane.Left + bar->ThumbStart()) / 2, y); },
                false},
        };
        for (const auto& way : ways) {
            seen.clear();
            int first = scrolledTo(way.How, 0);
            for (int press = 1; way.Forward ? legend->LastShownValue < entries - 1 : first > 0; ++press) {
                ASSERT_LE(press, entries) << way.How;
                ClickOnControl(chart, way.Point());
                Tick();
                const int now = scrolledTo(way.How, press);
                ASSERT_TRUE(way.Forward ? now > first : now < first)
                    << way.How << " " << press << " left the legend at entry " << first;
                first = now;
            }
            EXPECT_EQ(legend->LastShownValue == entries - 1, way.Forward) << way.How;
            EXPECT_EQ(static_cast<int>(seen.size()), entries) << way.How;
        }

        // A drag of the thumb to the track's end shows the last entry, back to its start the first.
        for (const bool forward : {true, false}) {
            const TPoint from = Centre(bar->ThumbRectangle());
            const int to = forward ? lane.Right + 20 : lane.Left - 20;
            (chart->*TChartInput::Down)(mbLeft, TShiftState {}, from.X, from.Y);
            for (int k = 1; k <= 8; ++k) {
                (chart->*TChartInput::Move)(TShiftState {}, from.X + (to - from.X) * k / 8, from.Y);
                chart->Draw();
                scrolledTo("drag", k);
            }
            (chart->*TChartInput::Up)(mbLeft, TShiftState {}, to, from.Y);
            chart->Draw();
            if (forward)
                EXPECT_EQ(legend->LastShownValue, entries - 1);
            else
                EXPECT_EQ(legend->FirstValue(), 0);
        }
        DropWindow(window);
    }
}

TEST_F(ChartLayoutLegendUnderPlot, WidenedItShowsEveryEntryFromTheFirstWithoutABar)
{
    for (const Setting& each : Settings) {
        SCOPED_TRACE(Name(each));
        Open(each);
        // Scrolled on to the last entry by the right arrow, pressed where it is drawn.
        for (int press = 0; legend->LastShownValue < entries - 1; ++press) {
            ASSERT_LT(press, entries);
            ClickOnControl(chart, Centre(bar->IncRectangle()));
        }
        ASSERT_GT(legend->FirstValue(), 0);

        // 850 x 500: every entry fits beside the plot.
        RenderOnControl(window, 834, 426);
        ASSERT_FALSE(LegendUnderPlot(chart));
        EXPECT_EQ(legend->FirstValue(), 0);
        EXPECT_EQ(legend->LastShownValue, entries - 1);
        TRect placement;
        EXPECT_FALSE(bar->ShouldDraw(placement));
        // Back at 480 x 310 the legend under the plot starts from the first entry.
        RenderOnControl(window, 460, 200);
        EXPECT_TRUE(LegendUnderPlot(chart));
        EXPECT_EQ(legend->FirstValue(), 0);
        DropWindow(window);
    }
}

} // namespace
