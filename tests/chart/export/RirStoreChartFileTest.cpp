// Chart files: the bytes around the component stream, both forms read back into a chart that
// draws the same, the messages of the checks, the conversions, the file names, and what a chart
// keeps when writing or reading fails.

#include "RirStoreFixture.h"

using namespace rirstore_test;

namespace {

// A stream that takes Limit bytes and then refuses every write.
class TFullStream : public TMemoryStream {
public:
    // Limit counts bytes from the start of the stream, not bytes per call, so writes stop taking
    // bytes once Position reaches it.
    explicit TFullStream(std::int64_t Limit)
        : limit_(Limit)
    {
    }
    std::int64_t Write(const void* Buffer, std::int64_t Count) override
    {
        // The room is clamped at zero, so a position already past the limit gives zero rather than
        // a negative count. With Limit 20, Position 18 and Count 10, only 2 bytes go in and Write
        // returns 2, a short write that the saver has to treat as a failure.
        const std::int64_t room = std::max<std::int64_t>(0, limit_ - Position());
        return TMemoryStream::Write(Buffer, std::min(Count, room));
    }

private:
    std::int64_t limit_;
};

class ChartFileTest : public RirStoreTest {
protected:
    // Line (labels, colours), bar, area, point, pie and fast-line series, a function series fed by
    // the line, and a grid band tool.
    void BuildRichChart()
    {
        chart->Title()->Text()->SetText("Store");
        chart->Legend()->SetVisible(false);
        auto* line = AddSeries<TLineSeries>(chart, "Line1");
        line->SetSeriesColor(clRed);
        line->AddXY(1, 10, "first", clBlue);
        line->AddXY(2, 14, "second");
        // An empty label with its own colour; the next point has a label but takes the series
        // colour.
        line->AddXY(3, 12, "", clGreen);
        line->AddXY(4, 17, "fourth");
        auto* bar = AddSeries<TBarSeries>(chart, "Bar1");
        bar->SetSeriesColor(clNavy);
        for (int i = 0; i < 4; ++i)
            bar->AddXY(i + 1, 3 + i);
        auto* area = AddSeries<TAreaSeries>(chart, "Area1");
        area->SetSeriesColor(clOlive);
        area->AddXY(1, 2);
        area->AddXY(4, 5);
        auto* point = AddSeries<TPointSeries>(chart, "Point1");
        point->SetSeriesColor(clPurple);
        point->AddXY(1.5, 8);
        point->AddXY(3.5, 9.25);
        auto* pie = AddSeries<TPieSeries>(chart, "Pie1");
        pie->AddY(30, "a", clYellow);
        pie->AddY(70, "b", clAqua);
        auto* fast = AddSeries<TFastLineSeries>(chart, "Fast1");
        fast->SetSeriesColor(clMaroon);
        for (int i = 0; i < 5; ++i)
            fast->AddXY(i, (i * 7) % 5 + 6);
        // The seventh series has no points of its own: its values come from the function over the
        // line series, so when the chart is read back its source has to be a reference to the
        // loaded line.
        auto* sum = AddSeries<TLineSeries>(chart, "Sum1");
        auto* function = new TAddRirFunction(form.get());
        function->SetName("Function1");
        sum->SetFunction(function);
        sum->SetDataSource(line);
        auto* band = new TGridBandTool(form.get());
        band->SetName("Tool1");
        chart->Tools()->Add(band);
        band->SetAxis(chart->LeftAxis());
        band->Band1()->SetColor(RGB(230, 240, 255));
    }

    // Returns every byte the save wrote. IncludeData decides whether points are stored, and
    // TextFormat picks the text notation over the binary form.
    std::string Saved(bool IncludeData, bool TextFormat)
    {
        TMemoryStream stream;
        SaveChartToStream(chart, &stream, IncludeData, TextFormat);
        return StreamBytes(stream);
    }

    // A fresh chart of the same size (on its own form) loaded from the bytes.
    TCustomChart* Loaded(const std::string& bytes)
    {
        TCustomChart* other = OtherChart();
        auto stream = StreamOf(bytes);
        LoadChartFromStream(other, stream.get());
        return other;
    }
};

TEST_F(ChartFileTest, BinaryFormStartsWithHeaderAndNamelessChart)
{
    const std::string bytes = Saved(true, false);
    // The expected lead is the header, then a length-prefixed class name (6 is the length of
    // "TChart"), then a zero-length name, so the chart's own name is not stored.
    const std::string lead = Bytes({0x60, 0x30, 0x50, 0x01, 'K', 'V', 'B', '1', 6}) + "TChart" + Bytes({0});
    EXPECT_EQ(bytes.substr(0, lead.size()), lead);
    // Saving leaves the chart's name in place; only the written bytes go without it.
    EXPECT_EQ(chart->Name(), "Chart1");
}

TEST_F(ChartFileTest, TextFormIsTheNotationWithoutHeaderAndDataInHex)
{
    AddSeries<TLineSeries>(chart, "Series1");
    const std::string text = Saved(true, true);
    // 15 is the length of "object TChart" plus CR LF: the text form opens directly with the object
    // line, with no header bytes before it.
    EXPECT_EQ(text.substr(0, 15), "object TChart\r\n");
    const std::size_t data = text.find("Data = {");
    ASSERT_NE(data, std::string::npos) << text;
    const std::size_t close = text.find('}', data);
    // Skips the 8 characters of "Data = {" and keeps everything up to the closing brace; spaces
    // and line breaks are then dropped, so the way the hex dump is wrapped does not matter.
    std::string inside = text.substr(data + 8, close - data - 8);
    std::erase_if(inside, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    // A series with no points still writes a data block of ten hex digits.
    EXPECT_EQ(inside, "0000000000");

    // Without data the block is not written at all.
    EXPECT_EQ(Saved(false, true).find("Data = {"), std::string::npos);
}

TEST_F(ChartFileTest, BothFormsReadBackIntoAChartThatDrawsTheSame)
{
    BuildRichChart();
    // The reference picture comes from the original chart before any save, so both forms are
    // compared against the same pixels.
    const std::vector<TColor> reference = PixelsOf(chart);
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "binary form");
        TCustomChart* other = Loaded(Saved(true, text));
        // Seven series: line, bar, area, point, pie, fast line and the function-fed line, in the
        // order they were added.
        ASSERT_EQ(other->SeriesCount(), 7);
        ASSERT_EQ(other->Tools()->Count(), 1);
        EXPECT_TRUE(dynamic_cast<TGridBandTool*>(other->Tools()->Get(0)));
        TChartSeries* line = other->GetSeries(0);
        EXPECT_EQ(line->ClassName(), "TLineSeries");
        ASSERT_EQ(line->Count(), 4);
        EXPECT_EQ(line->GetXLabel(1), "second");
        EXPECT_EQ(line->GetValueColor(0), clBlue);
        EXPECT_EQ(line->GetValueColor(2), clGreen);
        // Point 1 was added without a colour, so it reads back in the series colour red, while
        // points 0 and 2 keep their own colours.
        EXPECT_EQ(line->GetValueColor(1), clRed);
        EXPECT_EQ(other->GetSeries(4)->GetXLabel(1), "b");
        EXPECT_EQ(other->GetSeries(5)->Count(), 5);
        TChartSeries* sum = other->GetSeries(6);
        ASSERT_TRUE(dynamic_cast<TAddRirFunction*>(sum->SeriesFunction()));
        // The data source has to resolve to the loaded line, not to the original one, so
        // references are bound inside the chart being read.
        EXPECT_EQ(sum->GetDataSource(), line);
        EXPECT_EQ(other->Name(), AnsiString()) << "a chart without name stays without";
        // Repainting is switched back on once the load is done.
        EXPECT_TRUE(other->AutoRepaint);
        EXPECT_EQ(PixelsOf(other), reference);
    }
}

TEST_F(ChartFileTest, MarksComeBackAsShownOrHiddenWhateverTheSeriesStartsWith)
{
    // Bars and pies start with their marks shown, lines without: each turned the other way.
    auto* bar = AddSeries<TBarSeries>(chart, "Bar1");
    auto* pie = AddSeries<TPieSeries>(chart, "Pie1");
    auto* line = AddSeries<TLineSeries>(chart, "Line1");
    auto* shownBar = AddSeries<TBarSeries>(chart, "Bar2");
    // These asserts pin the defaults the test depends on; if a default changed, turning the marks
    // the other way would no longer be tested.
    ASSERT_TRUE(bar->Marks()->Visible());
    ASSERT_FALSE(line->Marks()->Visible());
    bar->Marks()->SetVisible(false);
    pie->Marks()->SetVisible(false);
    line->Marks()->SetVisible(true);
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "binary form");
        // The chart is saved without data, so only the mark settings decide what comes back.
        TCustomChart* other = Loaded(Saved(false, text));
        ASSERT_EQ(other->SeriesCount(), 4);
        EXPECT_FALSE(other->GetSeries(0)->Marks()->Visible());
        EXPECT_FALSE(other->GetSeries(1)->Marks()->Visible());
        EXPECT_TRUE(other->GetSeries(2)->Marks()->Visible());
        EXPECT_TRUE(other->GetSeries(3)->Marks()->Visible());
    }
    // The untouched fourth series keeps its marks shown, which is also what its loaded copy shows.
    EXPECT_TRUE(shownBar->Marks()->Visible());
}

TEST_F(ChartFileTest, PointersComeBackAsShownOrHiddenWhateverTheSeriesStartsWith)
{
    // Lines and areas start with their markers hidden, point series with them shown.
    auto* line = AddSeries<TLineSeries>(chart, "Line1");
    auto* area = AddSeries<TAreaSeries>(chart, "Area1");
    auto* points = AddSeries<TPointSeries>(chart, "Point1");
    AddSeries<TLineSeries>(chart, "Line2");
    ASSERT_FALSE(line->Pointer()->Visible());
    ASSERT_TRUE(points->Pointer()->Visible());
    line->Pointer()->SetVisible(true);
    area->Pointer()->SetVisible(true);
    points->Pointer()->SetVisible(false);
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "binary form");
        TCustomChart* other = Loaded(Saved(false, text));
        ASSERT_EQ(other->SeriesCount(), 4);
        // Line and area were switched on and the point series switched off, while Line2 keeps the
        // hidden default.
        const bool expected[] = {true, true, false, false};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dynamic_cast<TCustomSeries*>(other->GetSeries(i))->Pointer()->Visible(), expected[i])
                << other->GetSeries(i)->Name().c_str();
    }
}

TEST_F(ChartFileTest, WithoutDataTheSeriesComeBackEmpty)
{
    BuildRichChart();
    TCustomChart* other = Loaded(Saved(false, false));
    ASSERT_EQ(other->SeriesCount(), 7);
    // Only the first six series are checked; the seventh takes its points from its function and
    // its source.
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(other->GetSeries(t)->Count(), 0) << t;
    // After a save without data, every series of the original still has both store flags off.
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        EXPECT_FALSE(chart->GetSeries(t)->AlwaysStoreData);
        EXPECT_FALSE(chart->GetSeries(t)->NeverStoreData);
    }
}

TEST_F(ChartFileTest, LoadingReplacesSeriesAndToolsAndKeepsTheName)
{
    BuildRichChart();
    const std::string bytes = Saved(true, false);
    TCustomChart* other = OtherChart();
    other->SetName("Keeper");
    AddSeries<TBarSeries>(other, "Old1");
    AddSeries<TBarSeries>(other, "Old2");
    // Loading the same bytes twice still gives seven series and one tool, so a load replaces what
    // the chart holds rather than adding to it, and the target keeps its own name in each round.
    for (int round = 0; round < 2; ++round) {
        auto stream = StreamOf(bytes);
        LoadChartFromStream(other, stream.get());
        EXPECT_EQ(other->Name(), "Keeper");
        EXPECT_EQ(other->SeriesCount(), 7);
        EXPECT_EQ(other->Tools()->Count(), 1);
    }
}

TEST_F(ChartFileTest, ChecksRefuseWithTheLibraryMessages)
{
    const std::string valid = Saved(false, false);
    struct Case {
        const char* Name;
        std::string Bytes;
        bool NullChart;
        const char* Message;
    };
    // Empty input has its own message. A wrong first byte, a wrong header word and a cut-short
    // header share one message, and a valid file read into no chart gets a third.
    const Case cases[] = {
        {"no bytes", "", false, "Empty *.rir file"},
        {"other first byte", "Xobject", false, "Wrong *.rir file format"},
        {"header word wrong", Bytes({0x60, 0x31, 0x50, 0x01}), false, "Wrong *.rir file format"},
        {"lone header byte", Bytes({0x60}), false, "Wrong *.rir file format"},
        {"no chart", valid, true, "Invalid Chart in *.rir file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // In the null-chart case nullptr is passed on, so only the check on the chart can refuse
        // the load.
        TCustomChart* target = c.NullChart ? nullptr : static_cast<TCustomChart*>(OtherChart());
        // The extra series is the witness for the check below that a refused stream changes
        // nothing.
        if (target)
            AddSeries<TLineSeries>(target, "Stays");
        auto stream = StreamOf(c.Bytes);
        try {
            LoadChartFromStream(target, stream.get());
            // Reached only when the load returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
        if (target) {
            EXPECT_EQ(target->SeriesCount(), 1) << "a refused stream changes nothing";
        }
    }
}

TEST_F(ChartFileTest, ConversionsCopyAFileAlreadyInTheTargetForm)
{
    BuildRichChart();
    const std::string binary = Saved(true, false);
    const std::string text = Saved(true, true);
    // Both forms are written to disk to serve as sources for the conversions.
    const std::string binaryFile = File("conv", ".rir"), textFile = File("conv-text", ".rir");
    WriteFile(binaryFile, binary);
    WriteFile(textFile, text);
    struct Case {
        const char* Name;
        void (*Convert)(const AnsiString&, const AnsiString&);
        std::string Source;
        const std::string* Expected;
    };
    const Case cases[] = {
        {"binary to text", ConvertRirFileToText, binaryFile, &text},
        {"text to text", ConvertRirFileToText, textFile, &text},
        {"text to binary", ConvertRirFileToBinary, textFile, &binary},
        {"binary to binary", ConvertRirFileToBinary, binaryFile, &binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // File removes any existing file of that name, so each case writes into a fresh target.
        const std::string target = File("conv-target");
        c.Convert(c.Source.c_str(), target.c_str());
        // A source already in the target form comes out byte for byte the same as the saved form,
        // and so does one converted from the other form.
        EXPECT_EQ(ReadFile(target), *c.Expected);
    }
    const std::string wrong = File("wrong");
    // Bytes that match neither form must be refused by both conversions with the format message.
    WriteFile(wrong, "PK\x03\x04");
    for (auto convert : {ConvertRirFileToText, ConvertRirFileToBinary}) {
        try {
            convert(wrong.c_str(), File("never").c_str());
            ADD_FAILURE() << "no error";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message, "Wrong *.rir file format");
        }
    }
}

TEST_F(ChartFileTest, CheckExtensionLooksOnlyAtTheLastPathElement)
{
    // The extension is added only when the last path element has no dot. A dot in a directory name
    // does not count, with either a slash or a backslash as the separator, and an empty last
    // element still gets ".rir".
    const std::pair<const char*, const char*> cases[] = {
        {"chart", "chart.rir"},
        {"a.txt", "a.txt"},
        {"chart.rir", "chart.rir"},
        {"my.dir/chart", "my.dir/chart.rir"},
        {"my.dir\\chart", "my.dir\\chart.rir"},
        {"dir/a.b.c", "dir/a.b.c"},
        {"dir/", "dir/.rir"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RirCheckExtension(in), out) << in;
}

TEST_F(ChartFileTest, FileHelpersAddTheExtensionOnBothWays)
{
    BuildRichChart();
    const std::string stem = File("helpers");
    // SaveChartToFile writes to the name with the extension added, so that name is registered for
    // removal at tear-down.
    files.push_back(stem + ".rir");
    SaveChartToFile(chart, stem.c_str(), true, false);
    ASSERT_TRUE(FileExists(stem + ".rir"));
    // The file helper writes the same bytes as the stream saver given the same options.
    EXPECT_EQ(ReadFile(stem + ".rir"), Saved(true, false));
    TCustomChart* other = OtherChart();
    LoadChartFromFile(other, stem.c_str());
    EXPECT_EQ(other->SeriesCount(), 7);
    // File has already removed any file of this name, so the load cannot open it.
    EXPECT_THROW(LoadChartFromFile(other, File("missing").c_str()), EFOpenError);
}

TEST_F(ChartFileTest, ReadErrorsGoToTheCallbackAndUnknownHandlersStayUnassigned)
{
    // Between the object line and a valid colour, the text holds a property the chart does not
    // have and a handler naming a method that nothing provides.
    const std::string text = "object TChart\r\n"
                             "  Bogus = 1\r\n"
                             "  OnClickLegend = FormLegendClick\r\n"
                             "  Color = clYellow\r\n"
                             "end\r\n";
    {
        SCOPED_TRACE("no callback: skipped");
        TCustomChart* target = OtherChart();
        auto stream = StreamOf(text);
        LoadChartFromStreamCheck(target, stream.get());
        // Reading goes on past both problems, so the colour that follows them still applies.
        EXPECT_EQ(target->Color(), clYellow);
        EXPECT_FALSE(static_cast<TChart*>(target)->OnClickLegend.Assigned());
    }
    {
        SCOPED_TRACE("callback goes on");
        std::vector<std::string> seen;
        TCustomChart* target = OtherChart();
        auto stream = StreamOf(text);
        LoadChartFromStreamCheck(target, stream.get(), [&](const AnsiString& Message) {
            seen.push_back(Message.str());
            return true;
        });
        // Only the unknown property reaches the callback; the unresolved handler is not reported.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].find("Bogus"), std::string::npos) << seen[0];
        EXPECT_EQ(target->Color(), clYellow);
    }
    {
        SCOPED_TRACE("callback stops");
        TCustomChart* target = OtherChart();
        auto stream = StreamOf(text);
        // A callback that returns false ends the load with a read error.
        EXPECT_THROW(LoadChartFromStreamCheck(target, stream.get(), [](const AnsiString&) { return false; }),
            EReadError);
        EXPECT_TRUE(target->AutoRepaint) << "a failed load paints again";
    }
}

TEST_F(ChartFileTest, TrailingPointBlocksAreReadPerSeriesAndChecked)
{
    auto* a = AddSeries<TLineSeries>(chart, "A");
    auto* b = AddSeries<TBarSeries>(chart, "B");
    a->AddXY(1, 5, "x");
    a->AddXY(2, 6);
    b->AddXY(3, 7);
    TMemoryStream blocks;
    // The blocks follow the order A then B, the same order the series have in the saved chart.
    a->WriteData(&blocks);
    b->WriteData(&blocks);
    // The chart is saved without data, so any points the loaded chart has can only come from the
    // appended blocks.
    const std::string base = Saved(false, false);
    const std::string trailing = StreamBytes(blocks);

    TCustomChart* other = Loaded(base + trailing);
    ASSERT_EQ(other->SeriesCount(), 2);
    EXPECT_EQ(other->GetSeries(0)->Count(), 2);
    EXPECT_EQ(other->GetSeries(0)->GetXLabel(0), "x");
    EXPECT_EQ(other->GetSeries(1)->Count(), 1);

    // Not read when asked not to.
    TCustomChart* plain = OtherChart();
    auto stream = StreamOf(base + trailing);
    // With the last argument false, the appended bytes are left unread.
    LoadChartFromStreamCheck(plain, stream.get(), nullptr, false);
    EXPECT_EQ(plain->GetSeries(0)->Count(), 0);

    // A count the bytes cannot hold is refused, and reading stops there.
    std::string lying = trailing;
    // Two bytes inside the first block are overwritten, so its stated count is larger than the
    // bytes that follow can hold.
    lying[1] = '\x7F';
    lying[4] = '\x7F';
    TCustomChart* refused = OtherChart();
    auto bad = StreamOf(base + lying);
    EXPECT_THROW(LoadChartFromStream(refused, bad.get()), ChartException);
    // The first series stays empty: the block with the bad count adds no points.
    EXPECT_EQ(refused->GetSeries(0)->Count(), 0);
    EXPECT_TRUE(refused->AutoRepaint);
}

TEST_F(ChartFileTest, AFailedWriteLeavesTheChartAsItWas)
{
    BuildRichChart();
    for (const bool text : {false, true}) {
        // Twenty bytes is less than either form of the rich chart needs, so every save ends in a
        // short write.
        TFullStream full(20);
        EXPECT_THROW(SaveChartToStream(chart, &full, true, text), EWriteError);
        // The name and the store flags are checked after the failed save; they must be exactly as
        // they were before it.
        EXPECT_EQ(chart->Name(), "Chart1");
        for (int t = 0; t < chart->SeriesCount(); ++t) {
            EXPECT_FALSE(chart->GetSeries(t)->AlwaysStoreData);
            EXPECT_FALSE(chart->GetSeries(t)->NeverStoreData);
        }
    }
}

TEST_F(ChartFileTest, AFailedLoadPaintsAgain)
{
    BuildRichChart();
    std::string bytes = Saved(true, false);
    // Cutting the binary form in half ends the stream in the middle of the component data.
    bytes.resize(bytes.size() / 2);
    TCustomChart* other = OtherChart();
    other->SetName("Half");
    auto stream = StreamOf(bytes);
    EXPECT_THROW(LoadChartFromStream(other, stream.get()), EReadError);
    EXPECT_TRUE(other->AutoRepaint);
    EXPECT_EQ(other->Name(), "Half");
    // The result is thrown away: what was read before the failure only has to draw without
    // throwing.
    PixelsOf(other); // what was read draws
}

TEST_F(ChartFileTest, OlderChartClassesResolveWhileTheUnitRuns)
{
    // Both older class names are registered while the store unit is started.
    EXPECT_TRUE(GetClass("TChartChart"));
    EXPECT_TRUE(GetClass("TODBCChart"));
    TODBCChart old(nullptr);
    old.SetName("Old");
    TMemoryStream stream;
    SaveRirToStream(&old, &stream);
    stream.SetPosition(0);
    TCustomRirPanel* panel = nullptr;
    // The load creates the panel and sets the pointer; the test then owns the panel and deletes
    // it.
    LoadRirFromStream(panel, &stream);
    std::unique_ptr<TCustomRirPanel> owned(panel);
    EXPECT_EQ(panel->ClassName(), "TODBCChart");
    // Finalizing the unit unregisters the older classes, and initializing it again leaves the unit
    // started for the fixture's tear-down.
    FinalizeRirStore();
    EXPECT_FALSE(GetClass("TODBCChart"));
    InitializeRirStore();
}

TEST_F(ChartFileTest, BarePanelFileKeepsThePanelsVisibility)
{
    chart->SetVisible(false);
    chart->SetColor(clSilver);
    const std::string name = File("panel", ".rir");
    SaveRirToFile(chart, name.c_str());
    // Saving leaves the panel hidden.
    EXPECT_FALSE(chart->Visible());
    const std::string bytes = ReadFile(name);
    // The bare panel file starts with these four characters, not with the header bytes of a chart
    // file.
    EXPECT_EQ(bytes.substr(0, 4), "KVB1") << "no header";
    TCustomRirPanel* other = OtherChart();
    LoadRirFromFile(other, name.c_str());
    EXPECT_EQ(other->Color(), clSilver);
    EXPECT_TRUE(other->Visible()) << "written while visible";
}

} // namespace
