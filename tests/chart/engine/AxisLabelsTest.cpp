// Axis labels: style, texts, sizes, the value, logarithmic, point and item loops, the overlap
// rule, and where and how one label is written.

#include "AxisFixture.h"

#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

class AxisLabelsTest : public AxisTest {
protected:
    // The bottom axis over the chart rectangle 50..550, labelled with values, drawn labels
    // recorded; LabelsSeparation 0 keeps the step at the increment given.
    TChartAxis* Bottom(double min, double max, double increment)
    {
        DrawOn(600, 200);
        SetChartRect(TRect(50, 20, 550, 150));
        TChartAxis* a = chart->BottomAxis();
        a->SetLabelStyle(talValue);
        a->SetLabelsSeparation(0);
        a->SetDesiredIncrement(increment);
        a->SetMinMax(min, max);
        a->AdjustMaxMin();
        a->InternalCalcPositions();
        a->LabelsPixel = 160;
        RecordLabels(a);
        return a;
    }
    TextRecordingCanvas& Texts() { return static_cast<TextRecordingCanvas&>(*canvas); }
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(AxisLabelsTest, NumbersAreWrittenWithTheAxisFormat)
{
    TChartAxis axis(static_cast<TCollection*>(nullptr));
    struct Case {
        double Value;
        const char* Format;
        const char* Text;
    } cases[] = {
        {21.35, nullptr, "21,35"},
        {1250.5, nullptr, "1250,5"},
        {1234567, nullptr, "1234567"},
        {0.12345, nullptr, "0,123"},
        {-3, nullptr, "-3"},
        {21.35, "0.000", "21,350"},
    };
    for (const Case& c : cases) {
        axis.SetAxisValuesFormat(c.Format ? AnsiString(c.Format) : RirMsg_DefValueFormat);
        EXPECT_STREQ(axis.LabelValue(c.Value).c_str(), c.Text) << c.Value;
    }
}

TEST_F(AxisLabelsTest, DatesAreWrittenByTheRangeOrTheAxisFormat)
{
    // The program's own time format, as its main window sets it.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.ShortTimeFormat = "hh:nn:ss";
    TChartAxis axis(static_cast<TCollection*>(nullptr));
    axis.IsDateTimeAxis = true;
    const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    struct Case {
        double Range;
        const char* Format;
        double Value;
        const char* Text;
    } cases[] = {
        {2, "", when, "05.03.2024"},
        {1.5, "", when, "05.03.2024"},
        {1, "", when, "14:07:09"},
        {0.5, "", when, "14:07:09"},
        {0.5, "yyyy", when, "2024"},
        {2, "", -1, ""},
    };
    for (const Case& c : cases) {
        axis.ScaleRange = c.Range;
        axis.SetDateTimeFormat(c.Format);
        EXPECT_STREQ(axis.LabelValue(c.Value).c_str(), c.Text) << c.Range << " " << c.Format;
    }
    // Blanks become line breaks with LabelsMultiLine.
    axis.SetDateTimeFormat("dd mm yyyy");
    axis.SetLabelsMultiLine(true);
    EXPECT_STREQ(axis.LabelValue(when).c_str(), "05\r03\r2024");
    FormatSettings = saved;
}

TEST_F(AxisLabelsTest, TheChartMayChangeEveryLabelText)
{
    TChartAxis* a = Bottom(0, 10, 5);
    chart->OnGetAxisLabel = [](TChartAxis*, TChartSeries* s, int index, AnsiString& text) {
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(index, -1);
        text = "<" + text + ">";
    };
    a->Draw(true);
    EXPECT_EQ(LabelTexts(), (Strings {"<10>", "<5>", "<0>"}));
}

// A drawing formats each value label once however often it sizes, steps and writes them, and
// hands every written label to the handler; what changed since the drawing before, the axis' own
// format or the program's decimal separator, shows in the next drawing.
TEST_F(AxisLabelsTest, EachDrawingWritesTheLabelsInTheFormatsOfTheMoment)
{
    const TFormatSettings saved = FormatSettings;
    AddSeries({0, 1, 2}, {0.5, 2.5, 1.5});
    TChartAxis* left = chart->LeftAxis();
    left->SetAxisValuesFormat("0.0");
    Strings handled;
    chart->OnGetAxisLabel = [&](TChartAxis* axis, TChartSeries*, int, AnsiString& text) {
        if (axis == left)
            handled.push_back(text.c_str());
    };
    TBitmap target;
    target.SetSize(400, 250);
    // The texts the handler was given in one drawing, each with its digits after the separator.
    const auto draw = [&] {
        handled.clear();
        chart->Draw(target.Canvas(), TRect(0, 0, 400, 250));
        return handled;
    };
    const auto allWith = [](const Strings& texts, char separator, std::size_t decimals) {
        for (const std::string& t : texts) {
            const std::size_t at = t.find(separator);
            if (at == std::string::npos || t.size() - at - 1 != decimals)
                return false;
        }
        return !texts.empty();
    };

    const Strings first = draw();
    EXPECT_TRUE(allWith(first, ',', 1)) << ::testing::PrintToString(first);
    // The same again: the handler is still asked for every label written.
    EXPECT_EQ(draw(), first);
    FormatSettings.DecimalSeparator = '.';
    const Strings point = draw();
    EXPECT_TRUE(allWith(point, '.', 1)) << ::testing::PrintToString(point);
    left->SetAxisValuesFormat("0.00");
    const Strings two = draw();
    EXPECT_TRUE(allWith(two, '.', 2)) << ::testing::PrintToString(two);
    FormatSettings = saved;
}

TEST_F(AxisLabelsTest, ValueLabelsRunFromTheMaximumDown)
{
    struct Case {
        const char* Name;
        double Min, Max, Increment;
        bool RoundFirst;
        bool OnAxis;
        Strings Texts;
    } cases[] = {
        {"0..100", 0, 100, 10, true, true,
            {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}},
        {"3..97", 3, 97, 10, true, true, {"90", "80", "70", "60", "50", "40", "30", "20", "10"}},
        {"3..97 not rounded", 3, 97, 10, false, true,
            {"97", "87", "77", "67", "57", "47", "37", "27", "17", "7"}},
        {"across zero", -25, 25, 10, true, true, {"20", "10", "0", "-10", "-20"}},
        {"strictly inside", 0, 100, 25, true, false, {"75", "50", "25"}},
        {"tiny range", 5 - 5e-12, 5 + 5e-12, 1, true, true, {"5"}},
        // A step far below the range would give more than 10000 labels: none at all.
        {"too many", 0, 1e6, 1, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        labels.clear();
        TChartAxis* a = Bottom(c.Min, c.Max, c.Increment);
        a->SetRoundFirstLabel(c.RoundFirst);
        a->SetLabelsOnAxis(c.OnAxis);
        a->Draw(true);
        EXPECT_EQ(LabelTexts(), c.Texts);
        EXPECT_EQ(a->TickPixels.size(), c.Texts.size());
        for (std::size_t i = 0; i < labels.size() && i < a->TickPixels.size(); ++i)
            EXPECT_EQ(labels[i].X, a->TickPixels[i]);
    }
}

TEST_F(AxisLabelsTest, DateLabelsStartAtACalendarStep)
{
    auto* s = new TChartSeries(nullptr);
    s->SetParentChart(chart.get());
    s->XValues()->SetDateTime(true);
    s->AddXY(EncodeDate(2024, 1, 10), 1);
    s->AddXY(EncodeDate(2024, 5, 20), 2);
    TChartAxis* a = Bottom(EncodeDate(2024, 1, 10), EncodeDate(2024, 5, 20), 30);
    a->SetDateTimeFormat("dd.mm.");
    a->Draw(true);
    // A month-long increment on an exact date-time axis steps from one first of a month to the
    // previous one.
    EXPECT_EQ(LabelTexts(), (Strings {"01.05.", "01.04.", "01.03.", "01.02."}));
}

TEST_F(AxisLabelsTest, NeighbouringLabelsNeverReadTheSame)
{
    // A step finer than the format shows is widened to the first step whose labels differ.
    const TDateTime ten = EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0);
    struct Case {
        const char* Name;
        double Min, Max, Increment;
        const char* Format; // the axis' format; null for a time axis
        Strings Texts;
    } cases[] = {
        {"zoomed below the digits of the format", 79.9999, 80.0001, 0, "#,##0.###", {"80"}},
        {"tenths on whole degrees", 78.5, 81.5, 0.1, "0", {"81", "80", "79"}},
        {"whole degrees stay", 78.5, 81.5, 1, "0", {"81", "80", "79"}},
        {"quarter seconds on whole seconds", ten, ten + 5.0 / 86400, 0.25 / 86400, nullptr,
            {"10:00:05", "10:00:04", "10:00:03", "10:00:02", "10:00:01", "10:00:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        labels.clear();
        chart->FreeAllSeries();
        if (!c.Format) {
            auto* s = new TChartSeries(nullptr);
            s->SetParentChart(chart.get());
            s->XValues()->SetDateTime(true);
            s->AddXY(c.Min, 1);
            s->AddXY(c.Max, 2);
        }
        TChartAxis* a = Bottom(c.Min, c.Max, c.Increment);
        if (c.Format)
            a->SetAxisValuesFormat(c.Format);
        else
            a->SetDateTimeFormat("hh:nn:ss");
        a->Draw(true);
        EXPECT_EQ(LabelTexts(), c.Texts);
    }
}

TEST_F(AxisLabelsTest, TimeLabelsOfARecordingStayRoundApartAndAtLeastThree)
{
    // The time axis of a recording: elapsed time from midnight on, whole seconds as the smallest
    // step, labels half their width apart. Its lengths run from a minute to a day in steps of a
    // tenth, over the axis lengths of windows 480, 660 and 850 pixels wide; the narrowest has
    // room for two steps only.
    const TDateTime day = EncodeDate(2024, 3, 5);
    const std::set<int> round {1, 2, 3, 4, 5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 600, 900, 1200, 1800,
        3600, 7200, 10800, 14400, 21600, 43200};
    auto seconds = [](const std::string& text) {
        int h = 0, m = 0, s = 0;
        return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? (h * 60 + m) * 60 + s : -1;
    };
    const struct {
        int Pixels;
        std::size_t Fewest;
    } axes[] = {{150, 2}, {303, 3}, {413, 3}};
    for (const auto& axis : axes) {
        for (double length = 60; length <= 86400; length *= 1.1) {
            const std::string trace = std::to_string(axis.Pixels) + " px, " + std::to_string(length) + " s";
            SCOPED_TRACE(trace);
            labels.clear();
            chart->FreeAllSeries();
            auto* s = new TChartSeries(nullptr);
            s->SetParentChart(chart.get());
            s->XValues()->SetDateTime(true);
            s->AddXY(day, 1);
            s->AddXY(day + length / 86400, 2);
            TextRecordingCanvas& canvas = DrawOn(axis.Pixels + 100, 200);
            SetChartRect(TRect(50, 20, 50 + axis.Pixels, 150));
            TChartAxis* a = chart->BottomAxis();
            a->SetLabelStyle(talValue);
            a->SetDateTimeFormat("hh:nn:ss");
            a->SetLabelsSeparation(50);
            a->SetDesiredIncrement(1.0 / 86400);
            a->SetExactDateTime(true);
            a->SetMinMax(day, day + length / 86400);
            a->AdjustMaxMin();
            a->InternalCalcPositions();
            a->LabelsPixel = 160;
            RecordLabels(a);
            a->Draw(true);

            std::sort(labels.begin(), labels.end(), [](const auto& p, const auto& q) { return p.X < q.X; });
            std::string shown;
            for (const DrawnLabel& l : labels)
                shown += l.Text + " ";
            ASSERT_GE(labels.size(), axis.Fewest) << shown;
            canvas.AssignFont(a->LabelsFont());
            const int blank = canvas.TextWidth(" ");
            // A day's last label reads 00:00:00 again.
            const int step = (seconds(labels[1].Text) - seconds(labels[0].Text) + 86400) % 86400;
            EXPECT_TRUE(round.count(step)) << shown;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                EXPECT_EQ(seconds(labels[i].Text) % step, 0) << shown;
                if (i == 0)
                    continue;
                EXPECT_EQ((seconds(labels[i].Text) - seconds(labels[i - 1].Text) + 86400) % 86400, step)
                    << shown;
                const int gap = (labels[i].X - canvas.TextWidth(labels[i].Text.c_str()) / 2)
                    - (labels[i - 1].X + canvas.TextWidth(labels[i - 1].Text.c_str()) / 2);
                EXPECT_GE(gap, blank) << shown;
            }
        }
    }
}

TEST_F(AxisLabelsTest, LogarithmicLabelsRunUpThePowersOfTheBase)
{
    struct Case {
        const char* Name;
        double Min, Max, Base;
        Strings First;
        std::size_t MinCount, MaxCount;
    } cases[] = {
        {"decades", 1, 1000, 10, {"1", "10", "100", "1000"}, 4, 4},
        {"base 2", 1, 16, 2, {"1", "2", "4", "8", "16"}, 5, 5},
        // No power inside the range: the adding run labels it in tenths.
        {"within one decade", 2, 9, 10, {}, 69, 71},
        // A huge base would add a million tiny steps: no labels instead.
        {"base 1e6", 2, 9, 1e6, {}, 0, 0},
        {"base below one", 1, 100, 0.5, {"1", "3"}, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        labels.clear();
        TChartAxis* a = Bottom(c.Min, c.Max, 0);
        a->SetLogarithmicBase(c.Base);
        a->SetLogarithmic(true);
        a->AdjustMaxMin();
        a->InternalCalcPositions();
        a->Draw(true);
        ASSERT_GE(labels.size(), c.MinCount);
        EXPECT_LE(labels.size(), c.MaxCount);
        for (std::size_t i = 0; i < c.First.size(); ++i)
            EXPECT_EQ(labels[i].Text, c.First[i]);
    }
}

TEST_F(AxisLabelsTest, NextLabelEventSuppliesTheValues)
{
    struct Case {
        const char* Name;
        std::function<void(int, double&, bool&)> Handler;
        Strings Texts;
        std::size_t Count;
    } cases[] = {
        {"stop at once gives the default labels", [](int, double&, bool&) {}, {"100", "50", "0"}, 3},
        {"three values",
            [](int i, double& v, bool& stop) {
                v = 7 + i;
                stop = i == 3;
            },
            {"7", "8", "9"}, 3},
        {"a value outside ends the loop",
            [](int i, double& v, bool& stop) {
                v = i == 0 ? 40 : 400;
                stop = false;
            },
            {"40"}, 1},
        {"never stopping ends after 2001 labels",
            [](int, double& v, bool& stop) {
                v += 0.01;
                stop = false;
            },
            {"0,01", "0,02"}, 2001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        labels.clear();
        TChartAxis* a = Bottom(0, 100, 50);
        auto handler = c.Handler;
        chart->OnGetNextAxisLabel
            = [handler](TChartAxis*, int index, double& value, bool& stop) { handler(index, value, stop); };
        a->Draw(true);
        EXPECT_EQ(labels.size(), c.Count);
        for (std::size_t i = 0; i < c.Texts.size() && i < labels.size(); ++i)
            EXPECT_EQ(labels[i].Text, c.Texts[i]);
        chart->OnGetNextAxisLabel = nullptr;
    }
}

TEST_F(AxisLabelsTest, LabelStyleFollowsTheSeries)
{
    TChartAxis* bottom = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();
    EXPECT_EQ(bottom->CalcLabelStyle(), talNone);
    TChartSeries* s = AddSeries({1, 2}, {3, 4});
    EXPECT_EQ(bottom->CalcLabelStyle(), talValue);
    EXPECT_EQ(left->CalcLabelStyle(), talValue);
    EXPECT_EQ(chart->RightAxis()->CalcLabelStyle(), talNone);
    s->SetXLabel(0, "first");
    EXPECT_EQ(bottom->CalcLabelStyle(), talText);
    // The Y values are the mandatory ones: the vertical axis keeps value labels.
    EXPECT_EQ(left->CalcLabelStyle(), talValue);
    // A label only on a later point does not count.
    s->SetXLabel(0, "");
    s->SetXLabel(1, "second");
    EXPECT_EQ(bottom->CalcLabelStyle(), talValue);
    bottom->SetLabelStyle(talMark);
    EXPECT_EQ(bottom->CalcLabelStyle(), talMark);
    // Series without Z values give the depth axis their titles.
    EXPECT_EQ(chart->DepthAxis()->CalcLabelStyle(), talText);
}

TEST_F(AxisLabelsTest, PointLabelsSkipThoseThatWouldOverlap)
{
    DrawOn(600, 200);
    SetChartRect(TRect(0, 20, 500, 150));
    TChartAxis* a = chart->BottomAxis();
    canvas->AssignFont(a->LabelsFont());
    int lines = 0;
    const int w = chart->MultiLineTextWidth("WWW", lines);
    ASSERT_GT(w, 8);
    const int half = w / 2;
    const int h = (w + static_cast<int>(w * 0.2)) / 2; // LabelsSeparation 10
    struct Case {
        const char* Name;
        int Separation;
        std::vector<double> X;
        std::vector<int> Drawn;
    } cases[] = {
        {"too close after", 10, {100, 100.0 + half + h - 1, 100.0 + half + h}, {100, 100 + half + h}},
        {"separation 0 draws all", 0, {100, 101, 102}, {100, 101, 102}},
        {"far apart", 10, {100, 300, 450}, {100, 300, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        labels.clear();
        chart->FreeAllSeries();
        AddSeries(c.X, std::vector<double>(c.X.size(), 1.0), Strings(c.X.size(), "WWW"));
        a->SetLabelsSeparation(c.Separation);
        a->SetMinMax(0, 500);
        a->AdjustMaxMin();
        a->InternalCalcPositions();
        a->LabelsPixel = 160;
        RecordLabels(a);
        ASSERT_EQ(a->CalcLabelStyle(), talText);
        a->Draw(true);
        std::vector<int> drawn;
        for (const DrawnLabel& l : labels)
            drawn.push_back(l.X);
        EXPECT_EQ(drawn, c.Drawn);
        // Skipped labels still have their place: ticks only where a label is drawn by default.
        EXPECT_EQ(a->TickPixels, c.Drawn);
    }
}

TEST_F(AxisLabelsTest, PointLabelsBelowTheLastGoTheOtherWay)
{
    DrawOn(600, 200);
    SetChartRect(TRect(0, 20, 500, 150));
    TChartAxis* a = chart->BottomAxis();
    a->SetInverted(true); // later points lie to the left
    AddSeries({100, 110, 200}, {1, 1, 1}, {"WWW", "WWW", "WWW"});
    a->SetMinMax(0, 500);
    a->AdjustMaxMin();
    a->InternalCalcPositions();
    a->LabelsPixel = 160;
    RecordLabels(a);
    a->Draw(true);
    std::vector<int> drawn;
    for (const DrawnLabel& l : labels)
        drawn.push_back(l.X);
    EXPECT_EQ(drawn, (std::vector<int> {400, 300}));
}

TEST_F(AxisLabelsTest, SuppressedLabelKeepsItsTick)
{
    TChartAxis* a = Bottom(0, 100, 50);
    a->OnDrawLabel = [](TChartAxis*, int& x, int&, int&, AnsiString& text, bool& draw) {
        draw = text != "50";
        x += 7;
        if (text == "0")
            text = "zero";
    };
    a->Draw(true);
    EXPECT_EQ(a->TickPixels, (std::vector<int> {550, 300, 50}));
    Strings written;
    std::vector<int> at;
    for (const auto& t : Texts().Texts) {
        written.push_back(t.S);
        at.push_back(t.X);
    }
    EXPECT_EQ(written, (Strings {"100", "zero"}));
    EXPECT_EQ(at, (std::vector<int> {557, 57}));

    // Without labels the ticks are still collected when they are not tied to labels.
    Texts().Texts.clear();
    a->OnDrawLabel = nullptr;
    a->SetLabels(false);
    a->Draw(true);
    EXPECT_TRUE(a->TickPixels.empty());
    a->SetTickOnLabelsOnly(false);
    a->Draw(true);
    EXPECT_EQ(a->TickPixels, (std::vector<int> {550, 300, 50}));
    EXPECT_TRUE(Texts().Texts.empty());
}

TEST_F(AxisLabelsTest, ItemsReplaceTheValueLabels)
{
    TChartAxis* a = Bottom(0, 100, 10);
    a->Items()->Add(25, "quarter");
    a->Items()->Add(60);
    a->Items()->Add(130, "outside");
    a->Draw(true);
    EXPECT_EQ(LabelTexts(), (Strings {"quarter", "60"}));
    EXPECT_EQ(a->TickPixels, (std::vector<int> {175, 350}));
}

TEST_F(AxisLabelsTest, AlternateLabelsMoveEverySecondRowOutward)
{
    TChartAxis* a = Bottom(0, 100, 50);
    a->SetLabelsAlternate(true);
    a->Draw(true);
    ASSERT_GE(labels.size(), 3u);
    // A bottom label's text starts one font height below the point it gets (its block offset
    // is undone line by line); the first, third, ... row lies one font height further out.
    const int f = canvas->GetFontHeight();
    EXPECT_EQ(labels[0].Y, 160 + f - f);
    EXPECT_EQ(labels[1].Y, 160 - f);
    EXPECT_EQ(labels[2].Y, 160 + f - f);
}

TEST_F(AxisLabelsTest, OneLabelIsAlignedAndPlacedByAxisSideAndAngle)
{
    DrawOn(600, 400);
    SetChartRect(TRect(100, 50, 500, 350));
    TextRecordingCanvas& c = Texts();
    struct Case {
        const char* Name;
        TChartAxis* Axis;
        int Angle;
        int Align;
        int Dx, Dy; // from (200, 200), in units of half the font height
        bool Rotated;
    } cases[] = {
        {"bottom 0", chart->BottomAxis(), 0, TA_CENTER, 0, 0, false},
        {"top 0", chart->TopAxis(), 0, TA_CENTER | TA_BOTTOM, 0, 0, false},
        {"left 0", chart->LeftAxis(), 0, TA_RIGHT, 0, -1, false},
        {"right 0", chart->RightAxis(), 0, TA_LEFT, 0, -1, false},
        {"bottom 180", chart->BottomAxis(), 180, TA_CENTER | TA_BOTTOM, 0, 0, true},
        {"left 180", chart->LeftAxis(), 180, TA_LEFT, 0, 1, true},
        {"bottom 90", chart->BottomAxis(), 90, TA_RIGHT, -1, 0, true},
        {"top 90", chart->TopAxis(), 90, TA_LEFT, -1, 0, true},
        {"bottom 270", chart->BottomAxis(), 270, TA_LEFT, 1, 0, true},
        {"left 90", chart->LeftAxis(), 90, TA_CENTER | TA_BOTTOM, 0, 0, true},
        {"right 270", chart->RightAxis(), 270, TA_CENTER | TA_BOTTOM, 0, 0, true},
        {"left 30", chart->LeftAxis(), 30, TA_LEFT, 0, 0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        c.Texts.clear();
        canvas->AssignFont(k.Axis->LabelsFont());
        const int half = canvas->GetFontHeight() / 2;
        k.Axis->DrawAxisLabel(200, 200, k.Angle, "Ab");
        ASSERT_EQ(c.Texts.size(), 1u);
        EXPECT_EQ(c.Texts[0].Align, k.Align);
        EXPECT_EQ(c.Texts[0].X, 200 + k.Dx * half);
        EXPECT_EQ(c.Texts[0].Y, 200 + k.Dy * half);
        EXPECT_EQ(c.Texts[0].Angle, k.Rotated ? k.Angle : 0);
    }

    // Opposite alignment puts a left axis' labels on the inner side of the label band.
    TChartAxis* left = chart->LeftAxis();
    left->SetLabelsSize(40);
    left->SetLabelsAlign(alOpposite);
    c.Texts.clear();
    left->DrawAxisLabel(200, 200, 0, "Ab");
    EXPECT_EQ(c.Texts[0].Align, TA_LEFT);
    EXPECT_EQ(c.Texts[0].X, 160);

    // A bottom label at 45 degrees hangs from its end.
    TChartAxis* bottom = chart->BottomAxis();
    c.Texts.clear();
    canvas->AssignFont(bottom->LabelsFont());
    const int d = RirRoundPixel(canvas->TextWidth("Ab") * std::sin(45 * RirPiStep));
    bottom->DrawAxisLabel(200, 200, 45, "Ab");
    EXPECT_EQ(c.Texts[0].X, 200 - d);
    EXPECT_EQ(c.Texts[0].Y, 200 + d);
}

TEST_F(AxisLabelsTest, MultiLineLabelsWriteOneLinePerRow)
{
    DrawOn(600, 400);
    SetChartRect(TRect(100, 50, 500, 350));
    TChartAxis* bottom = chart->BottomAxis();
    canvas->AssignFont(bottom->LabelsFont());
    const int f = canvas->GetFontHeight();
    bottom->DrawAxisLabel(200, 200, 0, "05\r03\r2024");
    TextRecordingCanvas& c = Texts();
    ASSERT_EQ(c.Texts.size(), 3u);
    EXPECT_EQ(c.Texts[0].S, "05");
    EXPECT_EQ(c.Texts[2].S, "2024");
    EXPECT_EQ(c.Texts[0].Y, 200);
    EXPECT_EQ(c.Texts[1].Y, 200 + f);
    EXPECT_EQ(c.Texts[2].Y, 200 + 2 * f);
    // The top axis stacks them upward, ending at the given point.
    c.Texts.clear();
    chart->TopAxis()->DrawAxisLabel(200, 200, 0, "a\rb");
    EXPECT_EQ(c.Texts[0].Y, 200 - f);
    EXPECT_EQ(c.Texts[1].Y, 200);
}

TEST_F(AxisLabelsTest, ExponentIsWrittenSmallerAndRaised)
{
    DrawOn(600, 400);
    // A right axis writes left-aligned: the mantissa at x, the exponent after it.
    TChartAxis* right = chart->RightAxis();
    right->SetLabelsExponent(true);
    right->LabelsFont()->SetSize(12);
    canvas->AssignFont(right->LabelsFont());
    const int f = canvas->GetFontHeight();
    const int mantissaWidth = canvas->TextWidth("1,5");
    right->DrawAxisLabel(100, 100, 0, "1,5E3");
    TextRecordingCanvas& c = Texts();
    ASSERT_EQ(c.Texts.size(), 2u);
    const auto& exponent = c.Texts[0].S == "3" ? c.Texts[0] : c.Texts[1];
    const auto& mantissa = c.Texts[0].S == "3" ? c.Texts[1] : c.Texts[0];
    EXPECT_EQ(mantissa.S, "1,5");
    EXPECT_EQ(exponent.FontSize, 9);
    EXPECT_EQ(mantissa.FontSize, 12);
    EXPECT_EQ(exponent.X, mantissa.X + mantissaWidth + 1);
    EXPECT_EQ(exponent.Y, mantissa.Y - (f - 1) / 2 + 2);
    EXPECT_EQ(canvas->Font->Size(), 12);

    // Without an E the text is written as it is.
    c.Texts.clear();
    right->DrawAxisLabel(100, 100, 0, "150");
    ASSERT_EQ(c.Texts.size(), 1u);
    EXPECT_EQ(c.Texts[0].S, "150");
}

TEST_F(AxisLabelsTest, BandSizesComeFromTheFontOrTheWidestLabel)
{
    DrawOn(600, 200);
    SetChartRect(TRect(50, 20, 550, 150));
    TChartAxis* bottom = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();
    AddSeries({0, 100}, {0, 12345});
    for (TChartAxis* a : {bottom, left}) {
        a->AdjustMaxMin();
        a->InternalCalcPositions();
    }
    canvas->AssignFont(bottom->LabelsFont());
    const int f = canvas->GetFontHeight();
    EXPECT_EQ(bottom->SizeLabels(), f);
    bottom->SetLabelsAlternate(true);
    EXPECT_EQ(bottom->SizeLabels(), 2 * f);
    bottom->SetLabelsSize(33);
    EXPECT_EQ(bottom->SizeLabels(), 66);

    // A vertical axis needs the width of its widest label plus a blank.
    left->SetRoundFirstLabel(false);
    int lines = 0;
    canvas->AssignFont(left->LabelsFont());
    const int expected = chart->MultiLineTextWidth("12345", lines) + canvas->TextWidth(" ");
    EXPECT_EQ(left->MaxLabelsWidth(), expected);
    EXPECT_EQ(left->SizeLabels(), expected);
    left->SetLabelsAngle(90);
    EXPECT_EQ(left->SizeLabels(), f);
    // Measuring does not ask the chart for label texts.
    int asked = 0;
    chart->OnGetAxisLabel = [&](TChartAxis*, TChartSeries*, int, AnsiString&) { ++asked; };
    left->SetLabelsAngle(0);
    left->MaxLabelsWidth();
    EXPECT_EQ(asked, 0);
}
