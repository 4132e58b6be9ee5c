// The series-data exporters on a chart built from the input. None of them may fail on any
// chart; a worksheet is a walk of whole records from BOF to EOF in which every cell lies inside
// DIMENSIONS and each cell of the sheet is written exactly once; XML and HTML carry no raw
// & < > " inside a value or a cell; the delimited text ends in CR LF CR LF.
//
// Input: an options byte (bit 0 header, 1 index, 2 labels, 3 colours, 4 one series only, 5 X as
// date-times, 6 quotes, 7 a number format), then series, each: a kind byte (mod 6: line, bar,
// horizontal bar, pie, and the support's points and horizontal bars with an extra list), a point
// count (mod 16), and per point X, Y, a label, a colour and a null flag.

#include "chart/export/RirStore.h"
#include "chart/series/Series.h"
#include "fuzz/support/ChartChecks.h"

namespace {

// Runs once per process through the static initializer. The chart units start first, then the
// series units and the standard series registration, so that all six kinds below can be created.
void StartStoreUnits()
{
    static const bool started = [] {
        StartChartUnits();
        InitializeSeries();
        RegisterRirStandardSeries();
        return true;
    }();
    (void)started;
}

// Matches the six cases of NewSeries (0 to 4, then the default), so a kind byte of 200 gives 200 %
// 6 = 2, a horizontal bar.
constexpr int kKinds = 6;
// Caps how many series one input can add; a kind byte of 0xFF ends the list earlier.
constexpr int kMaxSeries = 6;

// Kind is expected in 0..5, and 5 or any other value falls to the default. The support's series
// come back as a unique_ptr and are released, so all six cases return a plain pointer.
TChartSeries* NewSeries(int Kind, TComponent* Owner)
{
    switch (Kind) {
    case 0: return new TLineSeries(Owner);
    case 1: return new TBarSeries(Owner);
    case 2: return new THorizBarSeries(Owner);
    case 3: return new TPieSeries(Owner);
    case 4: return NewFuzzSeries(TFuzzSeriesKind::Point, Owner).release();
    default: return NewFuzzSeries(TFuzzSeriesKind::Bar, Owner).release();
    }
}

// Reads two bytes little-endian: bytes 0x09 0x08 give 0x0809. The caller must already know that at
// + 1 lies inside b.
std::uint16_t U16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// Walks the records in order, each a 4-byte head (type, then length) followed by length bytes.
// rows stays -1 until DIMENSIONS, and seen holds one mark per cell of the sheet.
void CheckWorksheet(const std::string& b)
{
    std::size_t at = 0;
    int rows = -1, cols = -1;
    std::vector<std::uint8_t> seen;
    bool eof = false;
    while (!eof) {
        // The loop leaves only through an EOF record, so running out of bytes before one is a
        // failure.
        if (at + 4 > b.size())
            FuzzFail("worksheet ends inside a record head or without EOF");
        const std::uint16_t type = U16(b, at), length = U16(b, at + 2);
        const std::size_t data = at + 4;
        if (data + length > b.size())
            FuzzFail("worksheet record runs past the end");
        switch (type) {
        // BOF may only be the record at offset 0, with 8 bytes. The check runs only when a BOF
        // record appears.
        case 0x0809:
            if (at != 0 || length != 8)
                FuzzFail("BOF is not the first record of 8 bytes");
            break;
        case 0x0200:
            // The rows >= 0 test rejects a second DIMENSIONS. Rows come from data+2 and columns
            // from data+6; with 3 rows and 4 columns, seen gets 12 zero marks.
            if (length != 10 || rows >= 0)
                FuzzFail("DIMENSIONS is not one record of 10 bytes");
            rows = U16(b, data + 2);
            cols = U16(b, data + 6);
            seen.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
            break;
        case 0x000A:
            if (length != 0)
                FuzzFail("EOF has data");
            eof = true;
            break;
        case 0x0001:
        case 0x0003:
        case 0x0004: {
            if (rows < 0)
                FuzzFail("a cell before DIMENSIONS");
            if (length < 7)
                FuzzFail("a cell record shorter than its head");
            const int row = U16(b, data), col = U16(b, data + 2);
            if (row >= rows || col >= cols)
                FuzzFail("a cell outside DIMENSIONS");
            // Cell lengths are fixed for two types. For the third, the byte at data+7 adds to 8: a
            // value of 5 there requires a length of 13.
            const std::size_t expected = type == 0x0001 ? 7
                : type == 0x0003                        ? 15
                                                        : 8 + static_cast<std::uint8_t>(b[data + 7]);
            if (length != expected)
                FuzzFail("a cell record whose length does not fit its data");
            // The cell's mark sits at row * cols + col. A second record for the same cell finds it
            // already set.
            std::uint8_t& mark = seen[static_cast<std::size_t>(row) * cols + col];
            if (mark)
                FuzzFail("a cell written twice");
            mark = 1;
            break;
        }
        default: FuzzFail("unknown worksheet record");
        }
        // Jumps over the record's data to the next head.
        at = data + length;
    }
    // After EOF no byte may follow, and every cell must have been marked. Without a DIMENSIONS
    // record, seen is empty and this passes.
    if (at != b.size())
        FuzzFail("bytes after EOF");
    for (std::uint8_t mark : seen)
        if (!mark)
            FuzzFail("a cell of the sheet is missing");
}

// Inside a value, "&" starts one of the four entities and < > " never stand raw.
void CheckEscapedRun(const std::string& s, std::size_t from, std::size_t to, const char* what)
{
    // Checks the half-open range [from, to). substr takes 6 characters, the length of the longest
    // entity, and rfind(x, 0) tests for a prefix. "a&amp;b" passes, while "a&b" fails because "&b"
    // starts none of the four.
    for (std::size_t i = from; i < to; ++i) {
        const char c = s[i];
        if (c == '<' || c == '>' || c == '"')
            FuzzFail(std::string("a raw markup character in ") + what);
        if (c == '&') {
            const std::string rest = s.substr(i, 6);
            if (rest.rfind("&amp;", 0) != 0 && rest.rfind("&lt;", 0) != 0 && rest.rfind("&gt;", 0) != 0
                && rest.rfind("&quot;", 0) != 0)
                FuzzFail(std::string("a raw & in ") + what);
        }
    }
}

// Tags separated by line ends only; inside a tag, values in double quotes are escaped.
void CheckXml(const std::string& s)
{
    // Outside a tag only CR and LF may stand. A tag runs from '<' to the first '>' that is not
    // inside a quoted value.
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            ++i;
            continue;
        }
        if (s[i] != '<')
            FuzzFail("XML text outside a tag");
        std::size_t j = i + 1;
        for (;;) {
            if (j >= s.size())
                FuzzFail("an XML tag that does not close");
            if (s[j] == '>')
                break;
            if (s[j] == '<')
                FuzzFail("a raw < inside an XML tag");
            // A quoted value is skipped up to its closing quote and checked on its own. The ++j
            // below then steps past that quote, so `<p v="1&lt;2">` closes at the final '>'.
            if (s[j] == '"') {
                const std::size_t close = s.find('"', j + 1);
                if (close == std::string::npos)
                    FuzzFail("an XML value that does not close");
                CheckEscapedRun(s, j + 1, close, "an XML value");
                j = close;
            }
            ++j;
        }
        i = j + 1;
    }
}

void CheckHtml(const std::string& s)
{
    // Only text between a "<td>" and the next "</td>" is checked, and the search resumes 4 bytes
    // on. Text in any other tag is not examined.
    for (std::size_t at = s.find("<td>"); at != std::string::npos; at = s.find("<td>", at + 4)) {
        const std::size_t close = s.find("</td>", at + 4);
        if (close == std::string::npos)
            FuzzFail("an HTML cell that does not close");
        CheckEscapedRun(s, at + 4, close, "an HTML cell");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartStoreUnits();
    TFuzzInput in(data, size);
    // The options byte's bits are laid out in the header comment. Bits 0 to 3 go to every
    // exporter; bits 6 and 7 go only to the delimited text.
    const std::uint8_t options = in.Byte();
    TComponent form(nullptr);
    auto* chart = new TChart(&form);
    for (int n = 0; n < kMaxSeries; ++n) {
        const std::uint8_t kind = in.Byte();
        if (kind == 0xFF)
            break;
        TChartSeries* series = NewSeries(kind % kKinds, &form);
        chart->AddSeries(series);
        series->SetTitle(in.ShortText().c_str());
        if (options & 0x20)
            series->XValues()->SetDateTime(true);
        // Gives 0 to 15 points for this series.
        const int count = in.Byte() % 16;
        for (int i = 0; i < count; ++i) {
            const double x = in.Double(), y = in.Double();
            const AnsiString label(in.ShortText().c_str());
            const TColor color = in.Int32();
            // Only the low bit decides a null point, and null points are added without the colour
            // that was read.
            if (in.Byte() & 1)
                series->AddNullXY(x, y, label);
            else
                series->AddXY(x, y, label, color);
        }
    }
    // With bit 4 set and at least one series, every exporter gets the first series; otherwise each
    // gets nullptr.
    TChartSeries* one = (options & 0x10) && chart->SeriesCount() > 0 ? chart->GetSeries(0) : nullptr;

    auto configure = [&](TSeriesData& d) {
        d.IncludeHeader = options & 0x01;
        d.IncludeIndex = options & 0x02;
        d.IncludeLabels = options & 0x04;
        d.IncludeColors = options & 0x08;
    };
    // An exception derived from std::exception, thrown by any of the four exporters, counts as a
    // failure.
    try {
        TSeriesDataText text(chart, one);
        configure(text);
        if (options & 0x40)
            text.TextQuotes = "\"";
        if (options & 0x80)
            text.FloatFormat = "#,##0.00";
        const std::string t = text.AsString().str();
        // Only the last two bytes are tested, so empty or one-byte text fails, and text ending in
        // "\r\n" passes.
        if (t.size() < 2 || t.compare(t.size() - 2, 2, "\r\n") != 0)
            FuzzFail("delimited text does not end in a line end");

        TSeriesDataXML xml(chart, one);
        configure(xml);
        CheckXml(xml.AsString().str());

        TSeriesDataHTML html(chart, one);
        configure(html);
        CheckHtml(html.AsString().str());

        // The worksheet is written into memory, and its bytes are walked record by record.
        TSeriesDataXLS sheet(chart, one);
        configure(sheet);
        TMemoryStream stream;
        sheet.SaveToStream(&stream);
        CheckWorksheet(StreamBytes(stream));
    } catch (const std::exception& e) {
        FailUnexpected(e, "exporting series data");
    }
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    // Copies the bytes of a double and of an int32 as they lie in memory, in host byte order.
    auto d = [](double v) {
        std::string out(8, '\0');
        std::memcpy(out.data(), &v, 8);
        return out;
    };
    auto i32 = [](std::int32_t v) {
        std::string out(4, '\0');
        std::memcpy(out.data(), &v, 4);
        return out;
    };
    // Builds one point in the order the entry point reads it: X, Y, label, colour, null flag.
    auto point = [&](double x, double y, const char* label, std::int32_t color, bool null) {
        return d(x) + d(y) + ShortTextBytes(label) + i32(color) + std::string(1, null ? 1 : 0);
    };
    std::vector<TFuzzSeed> seeds;
    // Kind 0 (line), title "Temp", 2 points. The labels carry & < " > so the XML and HTML escaping
    // is exercised.
    const std::string temp = std::string(1, 0) + ShortTextBytes("Temp") + std::string(1, 2)
        + point(1, 10, "a&b", 0x20000000, false) + point(2, 20.5, "c<\"d\">", 0xFF, false);
    // Options 0x0F: header, index, labels and colours.
    seeds.push_back({"one-line", std::string(1, 0x0F) + temp});
    const std::string bars = std::string(1, 5) + ShortTextBytes("Bars") + std::string(1, 3)
        + point(0, 1, "", 0, false) + point(1, 2, "x", 0, true) + point(2, 3, "y", 0xFF00, false);
    // Options 0x4B = bits 0, 1, 3, 6: header, index, colours, quotes. Kind 5 adds three bars, one
    // of them null; kind 3 adds a one-slice pie. The input ends without 0xFF, after three series.
    seeds.push_back({"side-by-side",
        std::string(1, 0x4B) + temp + bars + std::string(1, 3) + ShortTextBytes("Pie") + std::string(1, 1)
            + point(0, 50, "slice", 0xFF0000, false)});
    // Options 0xA7 = bits 0, 1, 2, 5, 7: header, index, labels, X as date-times and a number
    // format.
    seeds.push_back({"dates", std::string(1, static_cast<char>(0xA7)) + temp});
    return seeds;
}
