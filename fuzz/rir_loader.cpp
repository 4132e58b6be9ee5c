// A chart file (".rir", binary or text form, with or without point blocks after the component
// stream) loaded into a chart. The loader may refuse it with its own messages, a read error or
// one of the chart's errors; however it ends, the chart keeps its name and paints again. A chart
// that loaded draws, and is written as a file that loads back and is written the same again, in
// both forms.

#include "chart/engine/RirHtml.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "fuzz/support/ChartChecks.h"
#include "platform/graphics/Graphics.h"

#include <typeinfo>

namespace {

void StartStoreUnits()
{
    static const bool started = [] {
        StartChartUnits();
        InitializeSeries();
        RegisterRirStandardSeries();
        InitializeRirTools();
        InitializeRirFunci();
        InitializeRirStore();
        return true;
    }();
    (void)started;
}

bool IsRefusal(const Exception& e)
{
    return dynamic_cast<const EReadError*>(&e) || dynamic_cast<const EClassNotFound*>(&e)
        || dynamic_cast<const ChartException*>(&e) || dynamic_cast<const AxisException*>(&e)
        || dynamic_cast<const LegendException*>(&e);
}

std::string Saved(TCustomChart* Chart, bool Text)
{
    TMemoryStream stream;
    SaveChartToStream(Chart, &stream, true, Text);
    return StreamBytes(stream);
}

// Loads the bytes; false when they were refused.
bool Load(TCustomChart* Chart, const std::string& Bytes)
{
    const auto stream = BytesStream(Bytes);
    TCustomChart* target = Chart;
    const AnsiString name = Chart->Name();
    bool loaded = true;
    try {
        LoadChartFromStream(target, stream.get());
    } catch (const Exception& e) {
        if (!IsRefusal(e))
            FailUnexpected(e, "loading a chart file");
        loaded = false;
    } catch (const std::exception& e) {
        FailUnexpected(e, "loading a chart file");
    }
    if (target != Chart)
        FuzzFail("the loader replaced the caller's chart");
    if (Chart->Name() != name)
        FuzzFail("the loading chart lost its name");
    if (!Chart->AutoRepaint)
        FuzzFail("the chart does not paint again after loading");
    return loaded;
}

void Draw(TCustomChart* Chart)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(160, 120);
    try {
        Chart->Draw(bitmap.Canvas(), TRect(0, 0, 160, 120));
    } catch (const Exception& e) {
        // The chart's own errors, values without a text on a date-time axis and the errors of
        // texts in the HTML subset reach the user as a message; the chart stays usable.
        if (!IsRefusal(e) && !dynamic_cast<const EConvertError*>(&e) && typeid(e) != typeid(Exception)
            && !dynamic_cast<const HtmlParserException*>(&e))
            FailUnexpected(e, "drawing a loaded chart");
    } catch (const std::exception& e) {
        FailUnexpected(e, "drawing a loaded chart");
    }
}

TChart* NewChart(TComponent* Owner, const char* Name)
{
    auto* chart = new TChart(Owner);
    chart->SetName(Name);
    chart->SetBounds(0, 0, 160, 120);
    return chart;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartStoreUnits();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TComponent form(nullptr);
    TChart* chart = NewChart(&form, "Loading");
    if (!Load(chart, bytes))
        return 0;
    Draw(chart);
    std::string binary;
    try {
        binary = Saved(chart, false);
    } catch (const EWriteError&) {
        return 0; // the writer refuses what it cannot write readably
    }
    for (const bool text : {false, true}) {
        TComponent other(nullptr);
        TChart* again = NewChart(&other, "Again");
        const std::string file = text ? Saved(chart, true) : binary;
        if (!Load(again, file))
            FuzzFail(std::string("a chart file written by the chart does not load back (")
                + (text ? "text" : "binary") + " form)");
        if (Saved(again, false) != binary)
            FuzzFail(std::string("a chart loaded from its own file is written differently (")
                + (text ? "text" : "binary") + " form)");
    }
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartStoreUnits();
    TComponent form(nullptr);
    form.SetName("Form1");
    TChart* chart = NewChart(&form, "Chart1");
    chart->Title()->Text()->SetText("Store");
    auto add = [&](TChartSeries* s, const char* name) {
        s->SetName(name);
        chart->AddSeries(s);
        return s;
    };
    TChartSeries* line = add(new TLineSeries(&form), "Line1");
    line->AddXY(1, 10, "first", clBlue);
    line->AddXY(2, 14, "second");
    line->AddXY(3, 12, "", clGreen);
    TChartSeries* bar = add(new TBarSeries(&form), "Bar1");
    bar->AddXY(1, 3);
    bar->AddXY(2, 4);
    add(new TAreaSeries(&form), "Area1")->AddXY(1, 2);
    add(new TPointSeries(&form), "Point1")->AddXY(1.5, 8);
    TChartSeries* pie = add(new TPieSeries(&form), "Pie1");
    pie->AddY(30, "a", clYellow);
    pie->AddY(70, "b", clAqua);
    TChartSeries* fast = add(new TFastLineSeries(&form), "Fast1");
    for (int i = 0; i < 5; ++i)
        fast->AddXY(i, i % 3);
    TChartSeries* sum = add(new TLineSeries(&form), "Sum1");
    auto* function = new TAddRirFunction(&form);
    function->SetName("Function1");
    sum->SetFunction(function);
    sum->SetDataSource(line);
    auto* band = new TGridBandTool(&form);
    band->SetName("Tool1");
    chart->Tools()->Add(band);
    band->SetAxis(chart->LeftAxis());

    std::vector<TFuzzSeed> seeds;
    seeds.push_back({"binary.rir", Saved(chart, false)});
    seeds.push_back({"text.rir", Saved(chart, true)});
    {
        TMemoryStream stream;
        SaveChartToStream(chart, &stream, false, false);
        // Points after the component stream, as older files carry them.
        for (int t = 0; t < chart->SeriesCount(); ++t)
            chart->GetSeries(t)->WriteData(&stream);
        seeds.push_back({"trailing.rir", StreamBytes(stream)});
    }
    return seeds;
}
