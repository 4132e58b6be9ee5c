// The "Data" block of a series' points: read into a series, which either refuses it and holds no
// points, or holds the points it announces and writes a block that reads back into a series that
// writes exactly the same block.
//
// Input: a byte choosing the series (its value mod 3: points, horizontal bars with an extra value
// list, slices; bit 4: X values kept in the order they come), then the block.

#include "fuzz/support/ChartChecks.h"

namespace {

constexpr std::uint8_t UnorderedX = 0x10;

std::unique_ptr<TChartSeries> NewSeries(std::uint8_t mode)
{
    auto series = NewFuzzSeries(static_cast<TFuzzSeriesKind>(mode % FuzzSeriesKinds));
    if (mode & UnorderedX)
        series->XValues()->SetOrder(loNone);
    return series;
}

std::string Written(TChartSeries& series)
{
    TMemoryStream stream;
    series.WriteData(&stream);
    return StreamBytes(stream);
}

// Reads the block; false when the series refused it.
bool Read(TChartSeries& series, const std::string& block)
{
    const auto stream = BytesStream(block);
    try {
        series.ReadData(stream.get());
    } catch (const ChartException&) {
        return false;
    } catch (const std::exception& e) {
        FailUnexpected(e, "reading a data block");
    }
    return true;
}

std::int32_t AnnouncedCount(const std::string& block)
{
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= std::uint32_t(static_cast<std::uint8_t>(block[static_cast<std::size_t>(1 + i)])) << (8 * i);
    return static_cast<std::int32_t>(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartChartUnits();
    TFuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::string block = in.Rest();

    const auto series = NewSeries(mode);
    if (!Read(*series, block)) {
        if (series->Count() != 0)
            FuzzFail("a refused data block left points in the series");
        return 0;
    }
    if (block.size() < 5 || series->Count() != AnnouncedCount(block))
        FuzzFail("a data block read without error does not give the points it announces");
    const std::string first = Written(*series);

    const auto again = NewSeries(mode);
    if (!Read(*again, first))
        FuzzFail("a data block written by a series does not read back");
    if (Written(*again) != first)
        FuzzFail("points read back from their own data block are written differently");
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartChartUnits();
    std::vector<TFuzzSeed> seeds;
    auto add = [&](const char* name, std::uint8_t mode, TChartSeries& series) {
        seeds.push_back({name, std::string(1, static_cast<char>(mode)) + Written(series)});
    };

    const auto empty = NewSeries(0);
    add("empty", 0, *empty);

    const auto plain = NewSeries(0);
    for (int i = 0; i < 4; ++i)
        plain->AddXY(i, 10.0 * i - 5);
    add("plain", 0, *plain);

    // X values out of order, labels (one longer than its length byte), colours and a null point.
    const auto rich = NewSeries(UnorderedX);
    rich->XValues()->SetOrder(loNone);
    rich->AddXY(3.5, 1, "first", clRed);
    rich->AddXY(-2, 2);
    rich->AddNullXY(7, 3, "null");
    rich->AddXY(1e9, -4.25, AnsiString(std::string(300, 'x')), clBlue);
    rich->AddXY(0.5, 1e-300, AnsiString::FromUtf8("Temperatur °C"));
    add("labels-colours-x", UnorderedX, *rich);

    // Horizontal bars with their heights, one mark placed by hand.
    const auto bars = NewSeries(1);
    auto* heights = static_cast<TFuzzBarSeries*>(bars.get())->BarHeights();
    for (int i = 0; i < 3; ++i) {
        heights->PendingValue = 0.5 + i;
        bars->AddXY(100.0 * i, i);
    }
    TSeriesMarkPosition placed;
    placed.ArrowStart = TPoint(1, -2);
    placed.KeepArrowStart = true;
    placed.ArrowTip = TPoint(3, 4);
    placed.BoxHeight = 15;
    placed.BoxTopLeft = TPoint(-50, 60);
    placed.BoxWidth = 70;
    bars->Marks()->Positions().Put(1, placed);
    add("bars-heights-marks", 1, *bars);

    const auto slices = NewSeries(2);
    slices->AddY(30, "a", clYellow);
    slices->AddY(70, "b", clGreen);
    add("slices", 2, *slices);
    return seeds;
}
