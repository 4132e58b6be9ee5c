// A vertical axis' title must lie entirely outside its value labels, whatever the title's angle and
// whatever label of the run is the widest: the channel window's temperature axis showed the rotated
// title drawn over the labels.

#include "ChartFixture.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr TColor kTitleInk = clBlue;
constexpr TColor kLabelInk = clRed;

struct TitlePlacementCase {
    const char* Name;
    bool RightAxis;
    int TitleAngle;
    double Minimum;
    double Maximum;
    double Increment;
    const char* FontName;
    int FontHeight;
};

// Columns [First, Last] holding ink, -1 when none.
struct InkColumns {
    int First = -1;
    int Last = -1;
};

class AxisTitlePlacementTest : public ChartTest, public ::testing::WithParamInterface<TitlePlacementCase> {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        savedSeparator = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = ',';
    }
    void TearDown() override
    {
        FormatSettings.DecimalSeparator = savedSeparator;
        ChartTest::TearDown();
    }

    // Columns holding a pixel tinted towards the colour's only primary (red or blue): text is drawn
    // smoothed, so its edges are blends of the ink with the white background.
    InkColumns ColumnsOf(TColor Color)
    {
        const bool wantRed = GetRValue(Color) > GetBValue(Color);
        InkColumns c;
        for (int x = 0; x < bitmap.Width(); ++x)
            for (int y = 0; y < bitmap.Height(); ++y) {
                const TColor p = Pixel(x, y);
                const int r = GetRValue(p);
                const int g = GetGValue(p);
                const int b = GetBValue(p);
                const int tint = wantRed ? r - std::max(g, b) : b - std::max(r, g);
                if (tint > 40) {
                    if (c.First < 0)
                        c.First = x;
                    c.Last = x;
                    break;
                }
            }
        return c;
    }

    char savedSeparator = '.';
};

TEST_P(AxisTitlePlacementTest, TitleLiesOutsideTheLabels)
{
    const TitlePlacementCase& c = GetParam();
    chart->SetWidth(400);
    chart->SetHeight(300);
    chart->SetView3D(false);
    chart->Legend()->SetVisible(false);
    chart->Title()->SetVisible(false);
    chart->SetColor(clWhite);
    chart->BackWall()->SetTransparent(true);

    TSquareSeries* series = AddSeries({c.Minimum, c.Maximum}, clLime);
    TChartAxis* axis = c.RightAxis ? chart->RightAxis() : chart->LeftAxis();
    if (c.RightAxis) {
        series->SetVertAxis(aRightAxis);
        chart->LeftAxis()->SetVisible(false);
    }
    axis->SetVisible(true);
    axis->SetMinMax(c.Minimum, c.Maximum);
    axis->SetIncrement(c.Increment);
    axis->Grid()->SetVisible(false);
    axis->Title()->SetCaption(AnsiString::FromUtf8("Temperature [\xC2\xB0"
                                                   "C]"));
    axis->Title()->SetAngle(c.TitleAngle);
    for (TRirFont* font : {axis->Title()->Font(), axis->LabelsFont()}) {
        font->SetName(c.FontName);
        font->SetHeight(c.FontHeight);
    }
    axis->Title()->Font()->SetColor(kTitleInk);
    axis->LabelsFont()->SetColor(kLabelInk);

    Render();

    const InkColumns title = ColumnsOf(kTitleInk);
    const InkColumns labels = ColumnsOf(kLabelInk);
    ASSERT_GE(title.First, 0) << c.Name;
    ASSERT_GE(labels.First, 0) << c.Name;
    if (c.RightAxis)
        EXPECT_GT(title.First, labels.Last) << c.Name << ": title " << title.First << ".." << title.Last
                                            << ", labels " << labels.First << ".." << labels.Last;
    else
        EXPECT_LT(title.Last, labels.First) << c.Name << ": title " << title.First << ".." << title.Last
                                            << ", labels " << labels.First << ".." << labels.Last;
}

// The channel window's axis: whole-degree ends with half-degree steps and "," decimals, so that the
// labels between the ends ("29,5" .. "24,5") are wider than either end ("24", "30").
INSTANTIATE_TEST_SUITE_P(Cases, AxisTitlePlacementTest,
    ::testing::Values(TitlePlacementCase {"left 90", false, 90, 24, 30, 0.5, "Tahoma", -11},
        TitlePlacementCase {"left 270", false, 270, 24, 30, 0.5, "Tahoma", -11},
        TitlePlacementCase {"left 90 large font", false, 90, 24, 30, 0.5, "Arial", -16},
        TitlePlacementCase {"left 90 widest end", false, 90, 0, 1000, 125, "Tahoma", -11},
        TitlePlacementCase {"left 90 single digit ends", false, 90, 0, 10, 2.5, "Tahoma", -11},
        TitlePlacementCase {"right 270", true, 270, 24, 30, 0.5, "Tahoma", -11},
        TitlePlacementCase {"right 90", true, 90, 24, 30, 0.5, "Tahoma", -11}),
    [](const ::testing::TestParamInfo<TitlePlacementCase>& info) {
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
