// The "Items" block of a series' marks (the looks of single points' marks): read into marks that
// already style a point, which keep their items when the block is refused; and read into fresh
// marks, whose items are written as a block that reads back into marks that write exactly the
// same block.

#include "fuzz/support/ChartChecks.h"

namespace {

std::string Written(TSeriesMarks& marks)
{
    TMemoryStream stream;
    marks.WriteItems(&stream);
    return StreamBytes(stream);
}

// Reads the block; false when the marks refused it.
bool Read(TSeriesMarks& marks, const std::string& block)
{
    const auto stream = BytesStream(block);
    try {
        marks.ReadItems(stream.get());
    } catch (const ChartException&) {
        return false;
    } catch (const std::exception& e) {
        FailUnexpected(e, "reading a marks items block");
    }
    return true;
}

// Marks whose point 1 has a look of its own.
std::unique_ptr<TChartSeries> StyledSeries()
{
    auto series = NewFuzzSeries(TFuzzSeriesKind::Point);
    TMarksItem* item = series->Marks()->GetItem(1);
    item->SetColor(clYellow);
    item->Font()->SetSize(14);
    item->Font()->SetStyle({fsBold});
    item->SetShapeStyle(fosRoundRectangle);
    item->Shadow()->SetSize(3);
    item->SetTransparency(40);
    return series;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartChartUnits();
    const std::string block(reinterpret_cast<const char*>(data), size);

    const auto styled = StyledSeries();
    const std::string before = Written(*styled->Marks());
    const bool read = Read(*styled->Marks(), block);
    if (!read && Written(*styled->Marks()) != before)
        FuzzFail("a refused items block changed the items");

    const auto fresh = NewFuzzSeries(TFuzzSeriesKind::Point);
    if (Read(*fresh->Marks(), block) != read)
        FuzzFail("an items block is refused by some marks and taken by others");
    if (!read)
        return 0;
    const std::string first = Written(*fresh->Marks());

    const auto again = NewFuzzSeries(TFuzzSeriesKind::Point);
    if (!Read(*again->Marks(), first))
        FuzzFail("an items block written by the marks does not read back");
    if (Written(*again->Marks()) != first)
        FuzzFail("items read back from their own block are written differently");
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartChartUnits();
    std::vector<TFuzzSeed> seeds;
    seeds.push_back({"one-styled", Written(*StyledSeries()->Marks())});

    // Point 0 left as the marks draw it, point 2 with a gradient, a bevel and a font of its own.
    const auto series = StyledSeries();
    TMarksItem* item = series->Marks()->GetItem(2);
    item->SetBevel(bvLowered);
    item->SetBevelWidth(4);
    item->GetGradient()->SetVisible(true);
    item->GetGradient()->SetStartColor(clRed);
    item->Font()->SetName("Courier New");
    item->Font()->SetColor(clBlue);
    item->SetTransparent(true);
    seeds.push_back({"three", Written(*series->Marks())});
    return seeds;
}
