#include "tests/chart/engine/ChartFixture.h"

#include "platform/rtl/Streaming.h"

#include <functional>

namespace {

// A series type that publishes its value lists, as the stored series types do.
class TStreamedSeries : public TSquareSeries {
    KELVANOR_CLASS(TStreamedSeries, TSquareSeries)
public:
    explicit TStreamedSeries(TComponent* AOwner = nullptr)
        : TSquareSeries(AOwner)
    {
    }
};

class ChartStream : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        RegisterClass(TStreamedSeries::StaticClass());
    }
    void TearDown() override
    {
        UnRegisterClass(TStreamedSeries::StaticClass());
        ChartTest::TearDown();
    }
};

} // namespace

KELVANOR_PUBLISHED(TStreamedSeries)
{
    p.Property("XValues", &TStreamedSeries::XValues, &TStreamedSeries::SetXValues);
    p.Property("YValues", &TStreamedSeries::YValues, &TStreamedSeries::SetYValues);
}

TEST_F(ChartStream, ValueListsKeepANameThatCanBeSavedAndReadBack)
{
    TTestChart read(nullptr);
    TextToComponent("object Chart1: TTestChart\n"
                    "  object Series1: TStreamedSeries\n"
                    "    XValues.Name = ''\n"
                    "    YValues.Name = 'Temperature'\n"
                    "  end\n"
                    "end\n",
        &read);
    ASSERT_EQ(read.SeriesCount(), 1);
    TChartSeries* series = read.GetSeries(0);
    // An empty name would not be stored: the list keeps its own.
    EXPECT_EQ(series->XValues()->GetName(), "X");
    EXPECT_EQ(series->YValues()->GetName(), "Temperature");

    const AnsiString saved = ComponentToText(&read);
    TTestChart again(nullptr);
    TextToComponent(saved, &again);
    EXPECT_EQ(ComponentToText(&again), saved);
}

TEST_F(ChartStream, AxisPositionsAreSavedAsTheyReadBack)
{
    // A new custom axis sits at depth 0, which reading a stream cannot give (it keeps 0.01);
    // on the other side its depth is stored, and must read back as it was saved.
    chart->SetName("Chart1");
    auto* custom = static_cast<TChartAxis*>(chart->CustomAxes()->Add());
    custom->SetOtherSide(true);
    chart->RightAxis()->Assign(custom);

    const AnsiString saved = ComponentToText(chart);
    TTestChart again(nullptr);
    TextToComponent(saved, &again);
    EXPECT_EQ(ComponentToText(&again), saved);
}

TEST_F(ChartStream, PartsShownOrHiddenAgainstANewChartComeBackSo)
{
    // The depth axes and the right wall start hidden, the others shown.
    struct Part {
        const char* name;
        std::function<bool(TCustomChart&)> visible;
        std::function<void(TCustomChart&, bool)> show;
    };
    const Part parts[] = {
        {"bottom axis", [](TCustomChart& c) { return c.BottomAxis()->Visible(); },
            [](TCustomChart& c, bool v) { c.BottomAxis()->SetVisible(v); }},
        {"depth axis", [](TCustomChart& c) { return c.DepthAxis()->Visible(); },
            [](TCustomChart& c, bool v) { c.DepthAxis()->SetVisible(v); }},
        {"depth top axis", [](TCustomChart& c) { return c.DepthTopAxis()->Visible(); },
            [](TCustomChart& c, bool v) { c.DepthTopAxis()->SetVisible(v); }},
        {"left wall", [](TCustomChart& c) { return c.LeftWall()->Visible(); },
            [](TCustomChart& c, bool v) { c.LeftWall()->SetVisible(v); }},
        {"right wall", [](TCustomChart& c) { return c.RightWall()->Visible(); },
            [](TCustomChart& c, bool v) { c.RightWall()->SetVisible(v); }},
    };
    chart->SetName("Chart1");
    for (const Part& part : parts)
        part.show(*chart, !part.visible(*chart));

    TTestChart again(nullptr);
    TextToComponent(ComponentToText(chart), &again);
    for (const Part& part : parts)
        EXPECT_EQ(part.visible(again), part.visible(*chart)) << part.name;
}
