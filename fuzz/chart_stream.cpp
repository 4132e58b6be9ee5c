// A whole chart stream (binary or text notation, told apart by the signature as chart files are)
// read into a chart with its series, custom axes, titles, legend, marks items and data blocks. A
// chart that reads draws, and is written as a stream that reads back into a chart that writes
// exactly the same stream; that stream in the text notation converts back exactly.
//
// A stream may be refused with a read error or one of the chart's own errors (the chart-file
// reader shows its message); what may not happen is a crash, a sanitizer report, another kind of
// exception, or a stream the writer wrote that does not read back.

#include "chart/engine/RirHtml.h"
#include "fuzz/support/ChartChecks.h"
#include "fuzz/support/StreamChecks.h"
#include "platform/graphics/Graphics.h"

#include <typeinfo>

namespace {

// The errors a chart stream may be refused with: the stream's own (bad notation, unknown classes
// and properties, values that do not fit), and the chart's, for settings that do not go together.
bool IsRefusal(const Exception& e)
{
    return dynamic_cast<const EReadError*>(&e) || dynamic_cast<const EClassNotFound*>(&e)
        || dynamic_cast<const ChartException*>(&e) || dynamic_cast<const AxisException*>(&e)
        || dynamic_cast<const LegendException*>(&e);
}

std::string Written(TChart& chart)
{
    TMemoryStream stream;
    stream.WriteComponent(&chart);
    return StreamBytes(stream);
}

// Reads the stream into the chart; false when it was refused.
bool Read(TChart& chart, const std::string& bytes, bool mustRead)
{
    const auto stream = BytesStream(bytes);
    try {
        ReadComponentAny(stream.get(), &chart);
    } catch (const Exception& e) {
        if (!IsRefusal(e))
            FailUnexpected(e, "reading a chart stream");
        if (mustRead)
            FuzzFail("a chart stream written by the chart does not read back: " + e.Message.str());
        return false;
    } catch (const std::exception& e) {
        FailUnexpected(e, "reading a chart stream");
    }
    return true;
}

void Draw(TChart& chart)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(160, 120);
    try {
        chart.Draw(bitmap.Canvas(), TRect(0, 0, bitmap.Width(), bitmap.Height()));
    } catch (const Exception& e) {
        // The chart's own errors reach the user as a message, and so do values that have no
        // text (a date far beyond any calendar on a date-time axis) and the errors of texts in
        // the HTML subset; the chart stays usable.
        const bool htmlError = dynamic_cast<const HtmlParserException*>(&e) || typeid(e) == typeid(Exception);
        if (!IsRefusal(e) && !dynamic_cast<const EConvertError*>(&e) && !htmlError)
            FailUnexpected(e, "drawing a chart read from a stream");
    } catch (const std::exception& e) {
        FailUnexpected(e, "drawing a chart read from a stream");
    }
}

// The first line where the text notations of two streams differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const std::string ta = BinaryToTextNotation(AnsiString(a)).str();
    const std::string tb = BinaryToTextNotation(AnsiString(b)).str();
    std::size_t at = 0;
    while (at < ta.size() && at < tb.size() && ta[at] == tb[at])
        ++at;
    const std::size_t line = ta.rfind('\n', at) == std::string::npos ? 0 : ta.rfind('\n', at) + 1;
    auto lineOf = [line](const std::string& t) { return t.substr(line, t.find('\n', line) - line); };
    return "'" + lineOf(ta) + "' became '" + lineOf(tb) + "'";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartChartUnits();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string first;
    {
        TChart chart(nullptr);
        if (!Read(chart, bytes, false))
            return 0;
        Draw(chart);
        try {
            first = Written(chart);
        } catch (const EWriteError&) {
            return 0; // the writer refuses what it cannot write readably
        }
    }
    TChart again(nullptr);
    Read(again, first, true);
    if (Written(again) != first)
        FuzzFail("a chart read back from its own stream is written differently: "
            + FirstDifference(first, Written(again)));
    // The text notation writes any not-a-number as NAN: start from what it gives back.
    CheckTextConvertsBack(TextToBinaryNotation(BinaryToTextNotation(AnsiString(first))));
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartChartUnits();
    std::vector<TFuzzSeed> seeds;

    TChart plain(nullptr);
    plain.SetName("Chart1");
    seeds.push_back({"plain", Written(plain)});

    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.Title()->SetCaption("Temperatures");
    chart.Foot()->SetCaption(AnsiString::FromUtf8("Lab 3, °C"));
    chart.SubTitle()->SetTextFormat(ttfHtml);
    chart.SubTitle()->SetCaption("<B>bold</B> <FONT color=#FF0000 size=+2>red</FONT>");
    chart.Legend()->SetLegendStyle(lsValues);
    chart.LeftAxis()->SetMinMax(1, 40);
    chart.LeftAxis()->Title()->SetCaption("T");
    chart.SetView3D(false);
    chart.SetColorPaletteIndex(2);
    chart.BottomAxis()->SetLabelsAngle(90);
    chart.BottomAxis()->SetDateTimeFormat("hh:nn");
    chart.BottomAxis()->SetMinorTickCount(4);
    chart.LeftAxis()->SetLogarithmic(true);
    chart.LeftAxis()->SetAxisValuesFormat("0.0#");
    chart.LeftAxis()->LabelsFont()->SetSize(14);
    auto* custom = static_cast<TChartAxis*>(chart.CustomAxes()->Add());
    custom->SetMinMax(0, 1);
    custom->SetIncrement(0.25);
    custom->SetPositionPercent(20);
    chart.GetGradient()->SetVisible(true);
    chart.GetGradient()->SetDirection(gdLeftRight);
    // A back image: the chart carries the picture's own file bytes.
    {
        TBitmap image;
        image.SetPixelFormat(pf24bit);
        image.SetSize(3, 2);
        image.Canvas()->Brush()->SetColor(clTeal);
        image.Canvas()->FillRect(TRect(0, 0, 3, 2));
        chart.GetBackImage()->Assign(&image);
    }
    chart.SetBackImageMode(pbmTile);

    auto points = NewFuzzSeries(TFuzzSeriesKind::Point, &chart);
    TChartSeries* p = points.release();
    p->SetName("Series1");
    p->SetTitle("Inner");
    chart.AddSeries(p);
    p->XValues()->SetDateTime(true);
    p->AddXY(45000.5, 20.5, "start", clRed);
    p->AddXY(45000.75, 21);
    p->AddNullXY(45001, 0);
    p->AddXY(45001.25, 19.5, AnsiString::FromUtf8("Ende °C"));
    p->ManualData = true;
    p->Marks()->GetItem(1)->SetColor(clAqua);
    p->SetCustomVertAxis(custom);
    p->SetValueFormat("0.0");
    p->SetPercentFormat("0 %");
    p->Marks()->SetVisible(true);
    p->Marks()->SetStyle(smsXY);
    p->Marks()->SetArrowLength(12);
    p->Marks()->SetTextFormat(ttfHtml);
    p->Marks()->GetItem(3)->Font()->SetStyle({fsItalic});

    auto bars = NewFuzzSeries(TFuzzSeriesKind::Bar, &chart);
    TChartSeries* b = bars.release();
    b->SetName("Series2");
    chart.AddSeries(b);
    for (int i = 0; i < 3; ++i) {
        static_cast<TFuzzBarSeries*>(b)->BarHeights()->PendingValue = 0.5;
        b->AddXY(10.0 * (i + 1), i);
    }
    b->ManualData = true;
    TSeriesMarkPosition placed;
    placed.BoxTopLeft = TPoint(20, 30);
    placed.BoxWidth = 40;
    placed.BoxHeight = 12;
    b->Marks()->Positions().Put(2, placed);

    auto slices = NewFuzzSeries(TFuzzSeriesKind::Slice, &chart);
    TChartSeries* s = slices.release();
    s->SetName("Series3");
    chart.AddSeries(s);
    s->SetActive(false);
    s->AddY(30, "a");
    s->AddY(70, "b");
    s->ManualData = true;

    const std::string binary = Written(chart);
    seeds.push_back({"series", binary});
    seeds.push_back({"series.txt", BinaryToTextNotation(AnsiString(binary)).str()});
    return seeds;
}
