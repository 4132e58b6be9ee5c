/*
 * Tests the binary point block that a series writes with WriteData and reads with ReadData, and
 * the component text and stream that carry it. WriteBlock and ReadBlock run one series through a
 * memory stream, and Double and Int32 build expected bytes from the machine's own number layout.
 * As the tests show it, a block is a flag byte, a 32-bit count, then per point the Y value,
 * followed by whatever other lists, labels, colours or mark records the flags call for. Later
 * tests check that short blocks and impossible counts are refused without adding points, and how
 * custom axes and several data sources are written by index and by name.
 */
#include "tests/chart/engine/AxisPanelFixture.h"
#include "tests/chart/engine/SeriesFixture.h"

#include <cstring>
#include <string>

namespace {

class SeriesDataStream : public SeriesTest { };

// Returns exactly the bytes WriteData put into a fresh stream, so a test can compare them whole or
// take a prefix.
std::string WriteBlock(TChartSeries& series)
{
    TMemoryStream stream;
    series.WriteData(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The stream is rewound after filling because ReadData reads from the current position.
void ReadBlock(TChartSeries& series, const std::string& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    series.ReadData(&stream);
}

// The bytes of a double in native order, used to spell out expected blocks value by value.
std::string Double(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8); // the tests run on a little-endian machine
    return s;
}

std::string Int32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// An empty series writes flag 0 and count 0, which is five zero bytes. Three points whose X equal
// their indexes store only Y, giving 1 + 4 + 3 * 8 = 29 bytes. The X values come back as indexes
// on reading.
TEST_F(SeriesDataStream, BlockBytesOfSimpleSeries)
{
    TRecordingSeries empty;
    EXPECT_EQ(WriteBlock(empty), std::string(5, '\0'));

    TRecordingSeries three;
    three.AddXY(0, 10);
    three.AddXY(1, 20);
    three.AddXY(2, 30);
    const std::string block = WriteBlock(three);
    ASSERT_EQ(block.size(), 29u);
    EXPECT_EQ(block, std::string(1, '\0') + Int32(3) + Double(10) + Double(20) + Double(30));

    TRecordingSeries back;
    ReadBlock(back, block);
    EXPECT_EQ(ListValues(back.XValues()), (std::vector<double> {0, 1, 2}));
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {10, 20, 30}));
    // Points read from a block count as the series' own data.
    EXPECT_TRUE(back.ManualData);
}

// The flags come from a scan of every point, so a single differing point deep in a long series
// must still set its flag. "X moved deep inside" shifts only point 15000 of 20000 to 15000.5.
TEST_F(SeriesDataStream, ContentFlagsLookAtEveryPoint)
{
    struct Case {
        const char* what;
        int points;
        int labelAt; // -1: none
        int colorAt;
        int movedXAt;
        TRirFormatFlags flags;
    };
    const Case cases[] = {
        {"plain", 20000, -1, -1, -1, {}},
        {"last X is 7", 4, -1, -1, 3, {tfNoMandatory}},
        {"X moved deep inside", 20000, -1, -1, 15000, {tfNoMandatory}},
        {"label on point 150", 200, 150, -1, -1, {tfLabel}},
        {"colour on point 15000", 20000, -1, 15000, -1, {tfColor}},
    };
    for (const Case& c : cases) {
        TRecordingSeries series;
        series.BeginUpdate();
        for (int i = 0; i < c.points; ++i)
            series.AddXY(i == c.movedXAt ? i + 0.5 : i, i);
        series.EndUpdate();
        if (c.labelAt >= 0)
            series.SetXLabel(c.labelAt, "here");
        if (c.colorAt >= 0)
            series.SetValueColor(c.colorAt, clRed);
        // An empty flag set is expected when X equals the index everywhere and there are no labels
        // and no colours.
        EXPECT_EQ(SeriesGuessContents(&series), c.flags) << c.what;
    }
}

// A point coloured with the series' own colour sets no colour flag. After the round trip its
// colour reads as clDefault, not green.
TEST_F(SeriesDataStream, PointsWithOnlyTheSeriesColourOrNoXValuesSetNoFlag)
{
    TRecordingSeries series;
    series.ChangeInternalColor(clGreen);
    series.AddXY(0, 1, "", clGreen);
    series.AddXY(1, 2);
    EXPECT_EQ(SeriesGuessContents(&series), TRirFormatFlags());

    // X values that carry no meaning (pie slices) are never saved.
    TRecordingSeries pie;
    pie.HasXValues = false;
    pie.AddXY(5, 1);
    // With HasXValues false an X of 5 on point 0 still does not count as stored X.
    EXPECT_FALSE(HasNoMandatoryValues(&pie));

    TRecordingSeries back;
    ReadBlock(back, WriteBlock(series));
    EXPECT_EQ(back.InternalColor(0), clDefault);
}

// The flag byte 1 + 2 + 4 shows that stored X, labels and colours each add their own bit.
TEST_F(SeriesDataStream, LabelsColoursAndXValuesSurviveARoundTrip)
{
    TRecordingSeries series;
    series.XValues()->SetOrder(loNone);
    series.AddXY(3.5, 1, "first", clRed);
    series.AddXY(-2, 2);
    series.AddNullXY(7, 3, "null");
    series.AddXY(1e9, 4, AnsiString("caf\xE9"), clBlue);
    const std::string block = WriteBlock(series);
    EXPECT_EQ(static_cast<unsigned char>(block[0]), 1 + 2 + 4);

    TRecordingSeries back;
    back.XValues()->SetOrder(loNone);
    // The point "old" is there before reading and is gone afterwards, so reading replaces the
    // points rather than appending to them.
    back.AddXY(99, 99, "old");
    ReadBlock(back, block);
    EXPECT_EQ(ListValues(back.XValues()), (std::vector<double> {3.5, -2, 7, 1e9}));
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {1, 2, 3, 4}));
    // The last label holds a byte above 127, checking that label bytes pass through unchanged.
    EXPECT_EQ(SeriesLabels(back), (std::vector<AnsiString> {"first", "", "null", AnsiString("caf\xE9")}));
    // The null point comes back with clNone as its colour, and the unlabelled, uncoloured point
    // comes back with clDefault.
    EXPECT_EQ(*back.PointColors(), (std::vector<TColor> {clRed, clDefault, clNone, clBlue}));
    EXPECT_TRUE(back.IsNull(2));
}

TEST_F(SeriesDataStream, LongLabelsAreCutTo255Characters)
{
    TRecordingSeries series;
    const AnsiString longLabel(std::string(300, 'x'));
    series.AddXY(0, 1, longLabel);
    series.AddXY(1, 2, "after");
    // A 300-character label is written as a one-byte length of 255 plus 255 characters. The block
    // is 5 + (8 + 1 + 255) + (8 + 1 + 5) = 283 bytes, and the next label still reads correctly
    // after the cut.
    const std::string block = WriteBlock(series);
    // flags, count, then per point: Y, length byte, characters.
    EXPECT_EQ(block.size(), 5u + (8 + 1 + 255) + (8 + 1 + 5));

    TRecordingSeries back;
    ReadBlock(back, block);
    EXPECT_EQ(back.GetXLabel(0), AnsiString(std::string(255, 'x')));
    EXPECT_EQ(back.GetXLabel(1), "after");
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {1, 2}));
}

// For a horizontal series each point is written as Y then X, here 5 then 10 and 6 then 20, with
// flag 1 because Y is not simply the index.
TEST_F(SeriesDataStream, HorizontalSeriesWriteTheirYFirst)
{
    TRecordingSeries series;
    series.SetHorizontal();
    series.XValues()->SetOrder(loNone);
    series.AddXY(10, 5);
    series.AddXY(20, 6);
    const std::string block = WriteBlock(series);
    EXPECT_EQ(block, std::string(1, '\1') + Int32(2) + Double(5) + Double(10) + Double(6) + Double(20));

    TRecordingSeries back;
    back.SetHorizontal();
    back.XValues()->SetOrder(loNone);
    ReadBlock(back, block);
    EXPECT_EQ(ListValues(back.XValues()), (std::vector<double> {10, 20}));
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {5, 6}));
}

// Flag 8 alone is set. Each point carries Y, its radius and a 34-byte mark record, whether or not
// that mark was placed by hand: 5 + 2 * (8 + 8 + 34) = 105 bytes.
TEST_F(SeriesDataStream, ExtraListsAndMarkPositionsRoundTrip)
{
    TExtraListSeries series;
    series.AddBubble(0, 10, 1.5);
    series.AddBubble(1, 20, 2.5);
    TSeriesMarkPosition placed;
    placed.ArrowStart = TPoint(1, -2);
    placed.KeepArrowStart = true;
    placed.ArrowTip = TPoint(3, 4);
    placed.BoxHeight = 15;
    placed.BoxTopLeft = TPoint(-50, 60);
    placed.BoxWidth = 70;
    series.Marks()->Positions().Put(1, placed);
    const std::string block = WriteBlock(series);
    EXPECT_EQ(static_cast<unsigned char>(block[0]), 8);
    EXPECT_EQ(block.size(), 5u + 2 * (8 + 8 + 34));

    TExtraListSeries back;
    ReadBlock(back, block);
    EXPECT_EQ(ListValues(back.Radius), (std::vector<double> {1.5, 2.5}));
    // Point 0 had no stored position and reads back as not user placed. Point 1 reads back as user
    // placed, with every field it was given.
    EXPECT_EQ(back.Marks()->Positions().Get(0)->UserPlaced, false);
    const TSeriesMarkPosition* p = back.Marks()->Positions().Get(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->UserPlaced);
    EXPECT_TRUE(p->KeepArrowStart);
    EXPECT_EQ(p->ArrowStart.Y, -2);
    EXPECT_EQ(p->ArrowTip.X, 3);
    EXPECT_EQ(p->BoxTopLeft.X, -50);
    EXPECT_EQ(p->BoxHeight, 15);
    EXPECT_EQ(p->BoxWidth, 70);
}

TEST_F(SeriesDataStream, ShortBlocksAreRefusedAndAddNothing)
{
    TRecordingSeries series;
    series.XValues()->SetOrder(loNone);
    series.AddXY(4, 1, "one", clRed);
    series.AddXY(2, 2, "two");
    const std::string block = WriteBlock(series);
    // Every prefix shorter than the full block, including the empty one, must throw. It must also
    // leave the series empty, with the caller's update depth still at 1 and not marked as manual
    // data.
    for (std::size_t length = 0; length < block.size(); ++length) {
        TRecordingSeries back;
        back.BeginUpdate(); // the user's own bracket stays open
        EXPECT_THROW(ReadBlock(back, block.substr(0, length)), ChartException) << length;
        EXPECT_EQ(back.Count(), 0) << length;
        EXPECT_EQ(back.UpdateCount(), 1) << length;
        EXPECT_FALSE(back.ManualData) << length;
    }
}

TEST_F(SeriesDataStream, CountsTheBlockCannotHoldAreRefused)
{
    // Every block here is 13 bytes, with room for one Y value. A count of 2 needs 16 bytes of
    // values, and -1, the largest and the smallest int32 cannot be held at all.
    const std::int32_t counts[] = {-1, 2, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)};
    for (std::int32_t count : counts) {
        TRecordingSeries back;
        // One 8-byte record follows, whatever the count says.
        EXPECT_THROW(ReadBlock(back, std::string(1, '\0') + Int32(count) + Double(1)), ChartException)
            << count;
        EXPECT_EQ(back.Count(), 0) << count;
        // An update depth of 0 after the throw shows that a refused read leaves no update bracket
        // open.
        EXPECT_EQ(back.UpdateCount(), 0) << count;
    }
}

// Two blocks written one after another into one stream are read back in turn. Each ReadData must
// stop at the end of its own block, which leaves the position at the stream's end.
TEST_F(SeriesDataStream, ConsecutiveBlocksReadOneAfterTheOther)
{
    TRecordingSeries a;
    a.AddXY(0, 1);
    TRecordingSeries b;
    b.AddXY(0, 2, "b");
    b.AddXY(1, 3);
    TMemoryStream stream;
    a.WriteData(&stream);
    b.WriteData(&stream);
    stream.SetPosition(0);

    TRecordingSeries a2, b2;
    a2.ReadData(&stream);
    b2.ReadData(&stream);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(ListValues(a2.YValues()), std::vector<double> {1});
    EXPECT_EQ(ListValues(b2.YValues()), (std::vector<double> {2, 3}));
    EXPECT_EQ(b2.GetXLabel(0), "b");
}

// Read points are added through AddXY, so the reader's ascending X order and its OnBeforeAdd both
// apply. Tracing X 5, 3, 9: (5, 50) is accepted, (3, 30) is accepted and sorted in front, and (9,
// 90) is refused because two points already exist. That leaves X {3, 5}.
TEST_F(SeriesDataStream, ReadPointsGoThroughAddXYAndItsOrder)
{
    TRecordingSeries series;
    series.XValues()->SetOrder(loNone);
    for (double x : {5.0, 3.0, 9.0})
        series.AddXY(x, x * 10);
    TRecordingSeries back; // ascending X
    back.OnBeforeAdd = [](TChartSeries* s) { return s->YValues()->Locate(90) < 0 && s->Count() < 2; };
    ReadBlock(back, WriteBlock(series));
    EXPECT_EQ(ListValues(back.XValues()), (std::vector<double> {3, 5}));
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {30, 50}));
    // The read ends with a single refresh notification.
    EXPECT_EQ(back.notified.back(), std::make_pair(veRefresh, 0));
}

// Inside the caller's update bracket the read sends no refresh. The refresh comes when the
// caller's EndUpdate closes the bracket.
TEST_F(SeriesDataStream, ReadingInsideTheUsersUpdateRefreshesOnlyAtItsEnd)
{
    TRecordingSeries series;
    series.AddXY(0, 1);
    const std::string block = WriteBlock(series);
    TRecordingSeries back;
    back.BeginUpdate();
    ReadBlock(back, block);
    EXPECT_EQ(back.Count(), 1);
    for (const auto& n : back.notified)
        EXPECT_NE(n.first, veRefresh);
    back.EndUpdate();
    EXPECT_EQ(back.notified.back(), std::make_pair(veRefresh, 0));
}

// The cases show that Data is written when AlwaysStoreData is set, or when the points are manual
// and NeverStoreData is not set. AlwaysStoreData wins even over NeverStoreData.
TEST_F(SeriesDataStream, TheDataPropertyIsStoredOnlyForOwnPoints)
{
    struct Case {
        bool manual, always, never, stored;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {true, false, true, false},
        {false, true, false, true},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        TRecordingSeries series;
        series.AddXY(0, 42);
        series.ManualData = c.manual;
        series.AlwaysStoreData = c.always;
        series.NeverStoreData = c.never;
        const AnsiString text = ComponentToText(&series);
        EXPECT_EQ(text.Pos("Data") > 0, c.stored) << text.c_str();
    }
}

// The whole component stream carries the points. Their unsorted X order, labels, colours and the
// manual-data mark all survive.
TEST_F(SeriesDataStream, PointsTravelWithTheComponentStream)
{
    TRecordingSeries series;
    series.XValues()->SetOrder(loNone);
    series.AddXY(2, 20, "two", clRed);
    series.AddXY(1, 10);
    series.ManualData = true;
    TMemoryStream stream;
    stream.WriteComponent(&series);
    stream.SetPosition(0);

    TRecordingSeries back;
    back.XValues()->SetOrder(loNone);
    stream.ReadComponent(&back);
    EXPECT_EQ(ListValues(back.XValues()), (std::vector<double> {2, 1}));
    EXPECT_EQ(ListValues(back.YValues()), (std::vector<double> {20, 10}));
    EXPECT_EQ(back.GetXLabel(0), "two");
    EXPECT_EQ(back.InternalColor(0), clRed);
    EXPECT_TRUE(back.ManualData);
}

// ---------------------------------------------------------------------------------------------------
// Stream properties that refer to the chart

using SeriesStreamInAChart = AxisPanelTest;

// Two custom axes are made, and the second has index 1. Only the vertical binding is written, and
// reading it binds the same axis and sets the vertical choice to custom.
TEST_F(SeriesStreamInAChart, CustomAxesAreStreamedByTheirIndex)
{
    new TChartAxis(chart);
    auto* second = new TChartAxis(chart);
    TStageSeries* series = AddSeries();
    series->SetCustomVertAxis(second);
    const AnsiString text = ComponentToText(series);
    EXPECT_GT(text.Pos("CustomVertAxis = 1"), 0) << text.c_str();
    EXPECT_EQ(text.Pos("CustomHorizAxis"), 0) << text.c_str();

    TStageSeries* back = AddSeries();
    TextToComponent(text, back);
    EXPECT_EQ(back->CustomVertAxis(), second);
    EXPECT_EQ(back->VertAxis(), aCustomVertAxis);

    // An index the chart does not have binds nothing.
    AnsiString wrong = text;
    const int at = wrong.Pos("= 1");
    // SubString counts from 1. The text before "= 1" is kept, "= 7" is put in its place, and the
    // text after the three replaced characters follows.
    wrong = wrong.SubString(1, at - 1) + "= 7" + wrong.SubString(at + 3, wrong.Length());
    TStageSeries* other = AddSeries();
    TextToComponent(wrong, other);
    EXPECT_EQ(other->CustomVertAxis(), nullptr);
}

TEST_F(SeriesStreamInAChart, SeveralDataSourcesAreListedByName)
{
    TStageSeries* a = AddSeries({1});
    a->SetName("SourceA");
    TStageSeries* b = AddSeries({2});
    b->SetName("SourceB");
    TStageSeries* sum = AddSeries();
    sum->SetDataSource(a);
    // A single data source writes no DataSources property. Only a second source adds one, listing
    // the sources by name.
    EXPECT_EQ(ComponentToText(sum).Pos("DataSources"), 0);
    sum->DataSources()->Add(b);
    const AnsiString text = ComponentToText(sum);
    EXPECT_GT(text.Pos("'SourceA'"), 0) << text.c_str();
    EXPECT_GT(text.Pos("'SourceB'"), 0) << text.c_str();

    // Read into a series of the same form: the names are resolved when loading ends.
    auto* back = new TStageSeries(form.get());
    TMemoryStream stream;
    stream.WriteComponent(sum);
    stream.SetPosition(0);
    chart->AddSeries(back);
    stream.ReadComponent(back);
    ASSERT_EQ(back->DataSources()->Count(), 2);
    EXPECT_EQ(back->DataSources()->Get(0), a);
    EXPECT_EQ(back->DataSources()->Get(1), b);
}

} // namespace
