// The series-data exporters, byte for byte: delimited text, XML, HTML table and worksheet; the
// escaping of texts in markup, the worksheet's cell records and limits, and that a file is either
// whole or absent. Every worksheet the tests write is also read by an independent reader (the
// Debian package python3-xlrd) when it is installed.

#include "RirStoreFixture.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <map>

using namespace rirstore_test;

namespace {

// --- Worksheet records -----------------------------------------------------------------------

struct SheetCell {
    // The record type the walker read: 0x0001 for a blank cell, 0x0003 for a number, 0x0004 for a
    // label.
    unsigned Type;
    int Row;
    int Col;
    std::string Text; // LABEL
    double Number = 0; // NUMBER
};

struct Sheet {
    // Stays -1 until a dimensions record is read, so a cell that comes before it fails the row and
    // column checks.
    int Rows = -1;
    int Cols = -1;
    std::vector<SheetCell> Cells;
    // Linear search that returns the first cell at that place, or null when no cell was written
    // there.
    const SheetCell* At(int Row, int Col) const
    {
        for (const SheetCell& c : Cells)
            if (c.Row == Row && c.Col == Col)
                return &c;
        return nullptr;
    }
};

// Walks the records from BOF to EOF; every cell must lie inside DIMENSIONS and every record inside
// the bytes, with nothing after EOF.
Sheet WalkSheet(const std::string& b)
{
    using export_test::U16;
    Sheet sheet;
    std::size_t at = 0;
    bool eof = false;
    // A record header needs four bytes; a tail shorter than that ends the loop and then fails the
    // EOF and end-of-bytes checks.
    while (at + 4 <= b.size() && !eof) {
        const unsigned type = U16(b, at), length = U16(b, at + 2);
        const std::size_t data = at + 4;
        EXPECT_LE(data + length, b.size()) << "record at " << at;
        // A record that runs past the end is reported and the walk stops, so nothing is read out
        // of bounds.
        if (data + length > b.size())
            return sheet;
        switch (type) {
        case 0x0809: EXPECT_EQ(at, 0u) << "BOF first"; break;
        case 0x0200:
            // The row and column counts sit at offsets 2 and 6 of the record data; in the expected
            // bytes of the header, index and labels test, both are 3.
            sheet.Rows = static_cast<int>(U16(b, data + 2));
            sheet.Cols = static_cast<int>(U16(b, data + 6));
            break;
        case 0x000A: eof = true; break;
        case 0x0001:
        case 0x0003:
        case 0x0004: {
            // Each cell record starts with its row and then its column, two bytes each.
            SheetCell cell {type, static_cast<int>(U16(b, data)), static_cast<int>(U16(b, data + 2)), {}};
            EXPECT_LT(cell.Row, sheet.Rows);
            EXPECT_LT(cell.Col, sheet.Cols);
            if (type == 0x0003) {
                // A number record is 15 bytes long, with its 8-byte value at offset 7.
                EXPECT_EQ(length, 15u);
                std::memcpy(&cell.Number, b.data() + data + 7, 8);
            } else if (type == 0x0004) {
                // A label keeps its length in one byte at offset 7, followed by the text, so its
                // record is 8 bytes plus the text.
                EXPECT_EQ(length, 8u + export_test::U8(b, data + 7));
                cell.Text = b.substr(data + 8, export_test::U8(b, data + 7));
            } else {
                // A blank cell carries only its row and column and is 7 bytes in all.
                EXPECT_EQ(length, 7u);
            }
            sheet.Cells.push_back(cell);
            break;
        }
        default: ADD_FAILURE() << "record type " << type;
        }
        at = data + length;
    }
    EXPECT_TRUE(eof);
    EXPECT_EQ(at, b.size()) << "bytes after EOF";
    return sheet;
}

// --- The independent reader --------------------------------------------------------------------

// The package installs for the system's own interpreter.
const char* const kPython = "/usr/bin/python3";

bool HaveXlrd()
{
    // The probe runs once per process, and its exit status is kept in the static.
    static const int have = std::system((std::string(kPython) + " -c 'import xlrd' >/dev/null 2>&1").c_str());
    return have == 0;
}

// What xlrd reads from the file: per cell with content "row col L hex(utf-8)" or "row col N value".
std::map<std::pair<int, int>, std::string> ReadWithXlrd(const std::string& file)
{
    const std::string script = TempName("xlrd", ".py");
    WriteFile(script,
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252')\n"
        "sheet = book.sheet_by_index(0)\n"
        "print('dims', sheet.nrows, sheet.ncols)\n"
        "for r in range(sheet.nrows):\n"
        "    for c in range(sheet.ncols):\n"
        "        cell = sheet.cell(r, c)\n"
        "        if cell.ctype == xlrd.XL_CELL_TEXT:\n"
        "            print(r, c, 'L', cell.value.encode('utf-8').hex())\n"
        "        elif cell.ctype == xlrd.XL_CELL_NUMBER:\n"
        "            print(r, c, 'N', repr(cell.value))\n");
    std::map<std::pair<int, int>, std::string> out;
    // Standard error goes into the same pipe, so a failing script's messages show up in the
    // assertion output.
    FILE* pipe = popen((std::string(kPython) + " " + script + " " + file + " 2>&1").c_str(), "r");
    char line[4096];
    std::string all;
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        all += line;
        int r = 0, c = 0;
        char kind = 0;
        char value[4000] = {};
        // The "dims" line and any error text do not begin with two numbers, so they are skipped.
        // Values are single tokens because hex and number text hold no spaces, and the width 3999
        // keeps the token inside value.
        if (std::sscanf(line, "%d %d %c %3999s", &r, &c, &kind, value) == 4)
            out[{r, c}] = std::string(1, kind) + value;
    }
    const int status = pipe ? pclose(pipe) : -1;
    std::remove(script.c_str());
    EXPECT_EQ(status, 0) << all;
    return out;
}

std::string Hex(const std::string& s)
{
    std::string out;
    char h[3];
    for (unsigned char c : s) {
        // Two lowercase hex digits per byte, the same form the script prints with Python's hex().
        std::snprintf(h, sizeof h, "%02x", c);
        out += h;
    }
    return out;
}

// Every label and number of the sheet as xlrd must read it; blanks and empty labels read as
// nothing.
void ExpectXlrdReads(const std::string& bytes)
{
    if (!HaveXlrd())
        return;
    const std::string file = TempName("sheet", ".xls");
    WriteFile(file, bytes);
    const auto read = ReadWithXlrd(file);
    std::remove(file.c_str());
    std::map<std::pair<int, int>, std::string> expected;
    for (const SheetCell& c : WalkSheet(bytes).Cells) {
        // Labels are converted from the code page to UTF-8 because the script opens the book as
        // cp1252 and prints the UTF-8 bytes of each value.
        if (c.Type == 0x0004 && !c.Text.empty())
            expected[{c.Row, c.Col}] = "L" + Hex(AnsiString(c.Text).ToUtf8());
        if (c.Type == 0x0003) {
            char text[64];
            // Seventeen significant digits give back the same double, and the value read is
            // compared as a number because its text can differ.
            std::snprintf(text, sizeof text, "%.17g", c.Number);
            expected[{c.Row, c.Col}] = "N" + std::string(text);
        }
    }
    // Equal counts, with every expected place found, mean xlrd reads no extra cells.
    ASSERT_EQ(read.size(), expected.size());
    for (const auto& [at, value] : expected) {
        auto it = read.find(at);
        ASSERT_NE(it, read.end()) << at.first << "," << at.second;
        if (value[0] == 'N')
            EXPECT_EQ(std::strtod(it->second.c_str() + 1, nullptr), std::strtod(value.c_str() + 1, nullptr));
        else
            EXPECT_EQ(it->second, value) << at.first << "," << at.second;
    }
}

// --- Fixture -------------------------------------------------------------------------------------

class SeriesDataTest : public RirStoreTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the chart exists before the series is added to it.
        RirStoreTest::SetUp();
        temp = AddSeries<TLineSeries>(chart, "Series1");
        temp->SetTitle("Temp");
        temp->SetSeriesColor(clRed);
        // "a&b" is the label that the markup forms have to escape.
        temp->AddXY(1, 10, "a&b");
        temp->AddXY(2, 20.5, "c");
    }

    // A worksheet's bytes; every one is walked and read independently.
    std::string Worksheet(TSeriesDataXLS& data)
    {
        TMemoryStream stream;
        data.SaveToStream(&stream);
        const std::string bytes = StreamBytes(stream);
        // The walk runs for its checks only; its result is not needed here.
        WalkSheet(bytes);
        ExpectXlrdReads(bytes);
        return bytes;
    }

    // Series 1 with 3 points, series 2 with 5, both at X 0, 1, 2 ...
    void SideBySide()
    {
        // Clear drops the setup points, so the series starts again at X 0.
        temp->Clear();
        for (int i = 0; i < 3; ++i)
            temp->AddXY(i, 10 + i, AnsiString("p") + IntToStr(i));
        auto* longer = AddSeries<TLineSeries>(chart, "Series2");
        longer->SetTitle("Long");
        for (int i = 0; i < 5; ++i)
            longer->AddXY(i, 100 + i);
    }

    TLineSeries* temp = nullptr;
};

TEST_F(SeriesDataTest, OneSeriesInEveryTextFormByteForByte)
{
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TSeriesData>(TCustomChart*, TChartSeries*)> Make;
        std::string Expected;
    };
    // Delimited text writes label, X and Y separated by tabs, with CR LF after each point and one
    // more at the end. In every form, Y 20.5 is written with a comma as the decimal separator.
    const Case cases[] = {
        {"text", [](TCustomChart* c, TChartSeries* s) { return std::make_unique<TSeriesDataText>(c, s); },
            "a&b\t1\t10\r\nc\t2\t20,5\r\n\r\n"},
        {"xml", [](TCustomChart* c, TChartSeries* s) { return std::make_unique<TSeriesDataXML>(c, s); },
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
            "<series title=\"Temp\" type=\"Line\" color=\"#ff0000\">\r\n"
            "<points count=\"2\">\r\n"
            "<point  text=\"a&amp;b\" X=\"1\" Y=\"10\"/>\r\n"
            "<point  text=\"c\" X=\"2\" Y=\"20,5\"/>\r\n"
            "</points>\r\n"
            "</series>\r\n\r\n"},
        {"html", [](TCustomChart* c, TChartSeries* s) { return std::make_unique<TSeriesDataHTML>(c, s); },
            "<table border=\"1\">\r\n"
            "<tr><td>a&amp;b</td><td>1</td><td>10</td></tr>\r\n"
            "<tr><td>c</td><td>2</td><td>20,5</td></tr>\r\n"
            "\r\n</table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto data = c.Make(chart, temp);
        EXPECT_EQ(data->AsString().str(), c.Expected);
        TMemoryStream stream;
        data->SaveToStream(&stream);
        // Saving to a stream writes exactly the AsString text, with no terminating byte.
        EXPECT_EQ(StreamBytes(stream), c.Expected) << "no terminator";
    }
}

TEST_F(SeriesDataTest, DelimitedTextOptions)
{
    struct Case {
        const char* Name;
        std::function<void(TSeriesDataText&)> Set;
        std::string Expected;
    };
    // In the first case the Y heading is the series title. In the second, quotes wrap texts and
    // headings but not numbers or colours, and point 0's colour shows as #0000ff while point 1
    // keeps the series red.
    const Case cases[] = {
        {"header names the title of a two-list series", [](TSeriesDataText& d) { d.IncludeHeader = true; },
            "Text\tX\tTemp\r\na&b\t1\t10\r\nc\t2\t20,5\r\n\r\n"},
        {"index, colours, quotes, delimiter",
            [this](TSeriesDataText& d) {
                // The colour stays on temp after this case, and only this case exports colours.
                temp->SetValueColor(0, clBlue);
                d.IncludeIndex = true;
                d.IncludeColors = true;
                d.IncludeHeader = true;
                d.TextQuotes = "\"";
                d.TextDelimiter = ';';
            },
            "\"Index\";\"Text\";\"Colors\";\"X\";\"Temp\"\r\n"
            "0;\"a&b\";#0000ff;1;10\r\n1;\"c\";#ff0000;2;20,5\r\n\r\n"},
        {"no labels, number format",
            [](TSeriesDataText& d) {
                d.IncludeLabels = false;
                // The number format applies to X as well as to Y.
                d.FloatFormat = "0.00";
            },
            "1,00\t10,00\r\n2,00\t20,50\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSeriesDataText data(chart, temp);
        c.Set(data);
        EXPECT_EQ(data.AsString().str(), c.Expected);
    }
}

TEST_F(SeriesDataTest, TextOfXSequenceLeavesOutX)
{
    // X values 0, 1 and 2 equal the point indices, so the X column is left out, unlike the setup's
    // X values 1 and 2.
    temp->Clear();
    temp->AddXY(0, 1, "a");
    temp->AddXY(1, 2, "b");
    temp->AddXY(2, 3, "c");
    TSeriesDataText data(chart, temp);
    EXPECT_EQ(data.AsString(), "a\t1\r\nb\t2\r\nc\t3\r\n\r\n");
}

TEST_F(SeriesDataTest, DateTimesInTextAreQuotedDateTexts)
{
    temp->Clear();
    // With date-time X values, the X column is written as date text instead of numbers.
    temp->XValues()->SetDateTime(true);
    temp->AddXY(EncodeDate(2024, 3, 5) + EncodeTime(6, 7, 8, 0), 1);
    temp->AddXY(EncodeDate(2024, 3, 6), 2);
    TSeriesDataText data(chart, temp);
    data.IncludeLabels = false;
    data.TextQuotes = "'";
    // A value at midnight is written as the date alone.
    EXPECT_EQ(data.AsString(), "'05.03.2024 06:07:08'\t1\r\n'06.03.2024'\t2\r\n\r\n");
    // A value no calendar holds is written as its number.
    temp->AddXY(1e300, 3);
    // The out-of-range value is also left unquoted.
    EXPECT_EQ(data.AsString(), "'05.03.2024 06:07:08'\t1\r\n'06.03.2024'\t2\r\n1E300\t3\r\n\r\n");
}

TEST_F(SeriesDataTest, MarkupEscapesEveryTextButDelimitedTextKeepsIt)
{
    // The title and the label each hold every character that markup has to escape.
    temp->SetTitle("<\"T\"&>");
    temp->SetXLabel(1, "x<y>\"z\"");
    TSeriesDataXML xml(chart, temp);
    xml.IncludeHeader = false;
    const std::string x = xml.AsString().str();
    EXPECT_NE(x.find("title=\"&lt;&quot;T&quot;&amp;&gt;\""), std::string::npos) << x;
    EXPECT_NE(x.find("text=\"x&lt;y&gt;&quot;z&quot;\""), std::string::npos) << x;
    TSeriesDataHTML html(chart, temp);
    // The header row is switched on so that the title appears as a cell.
    html.IncludeHeader = true;
    const std::string h = html.AsString().str();
    EXPECT_NE(h.find("<td>&lt;&quot;T&quot;&amp;&gt;</td>"), std::string::npos) << h;
    EXPECT_NE(h.find("<td>x&lt;y&gt;&quot;z&quot;</td>"), std::string::npos) << h;
    TSeriesDataText text(chart, temp);
    // Delimited text keeps the label exactly as it is.
    EXPECT_NE(text.AsString().str().find("x<y>\"z\""), std::string::npos);
}

TEST_F(SeriesDataTest, XmlOfAWholeChartWithIndex)
{
    auto* bars = AddSeries<TBarSeries>(chart, "Series2");
    bars->SetSeriesColor(clBlue);
    bars->AddXY(0, 5);
    // A null series exports every series of the chart, wrapped in a chart element.
    TSeriesDataXML data(chart, nullptr);
    data.IncludeHeader = false;
    data.IncludeIndex = true;
    // The second series has no title, so its name is written instead; bar values are named Bar,
    // and a point without a label still gets an empty text attribute.
    EXPECT_EQ(data.AsString(),
        "<chart>\r\n"
        "<series title=\"Temp\" type=\"Line\" color=\"#ff0000\">\r\n"
        "<points count=\"2\">\r\n"
        "<point index=\"0\" text=\"a&amp;b\" X=\"1\" Y=\"10\"/>\r\n"
        "<point index=\"1\" text=\"c\" X=\"2\" Y=\"20,5\"/>\r\n"
        "</points>\r\n</series>\r\n\r\n"
        "<series title=\"Series2\" type=\"Bar\" color=\"#0000ff\">\r\n"
        "<points count=\"1\">\r\n"
        "<point index=\"0\" text=\"\" X=\"0\" Bar=\"5\"/>\r\n"
        "</points>\r\n</series>\r\n\r\n"
        "</chart>");
}

TEST_F(SeriesDataTest, SeriesOfThreeAndFivePointsSideBySide)
{
    SideBySide();
    {
        TSeriesDataText data(chart, nullptr);
        data.IncludeIndex = true;
        // The index column is written only once. The shorter series leaves its label and value
        // empty in rows 3 and 4, and X is left out because it equals the index 0 to 4.
        EXPECT_EQ(data.AsString(),
            "0\tp0\t10\t100\r\n1\tp1\t11\t101\r\n2\tp2\t12\t102\r\n3\t\t\t103\r\n4\t\t\t104\r\n\r\n");
    }
    {
        TSeriesDataHTML data(chart, nullptr);
        data.IncludeHeader = true;
        EXPECT_EQ(data.AsString(),
            "<table border=\"1\">\r\n"
            "<tr><td>Text</td><td>Temp</td><td>Text</td><td>Long</td></tr>\r\n"
            "<tr><td>p0</td><td>10</td><td></td><td>100</td></tr>\r\n"
            "<tr><td>p1</td><td>11</td><td></td><td>101</td></tr>\r\n"
            "<tr><td>p2</td><td>12</td><td></td><td>102</td></tr>\r\n"
            "<tr><td></td><td></td><td></td><td>103</td></tr>\r\n"
            "<tr><td></td><td></td><td></td><td>104</td></tr>\r\n"
            "\r\n</table>");
    }
    {
        TSeriesDataXLS data(chart, nullptr);
        // Five rows and four columns: the longest series sets the row count, and each series
        // contributes a label column and a value column.
        const Sheet sheet = WalkSheet(Worksheet(data));
        EXPECT_EQ(sheet.Rows, 5);
        EXPECT_EQ(sheet.Cols, 4);
        // In the rows past the end of the shorter series, its label cell is an empty label and its
        // value cell a blank, while the longer series still has numbers.
        for (int row = 3; row < 5; ++row) {
            ASSERT_TRUE(sheet.At(row, 0));
            EXPECT_EQ(sheet.At(row, 0)->Type, 0x0004u);
            EXPECT_EQ(sheet.At(row, 0)->Text, "");
            EXPECT_EQ(sheet.At(row, 1)->Type, 0x0001u);
            EXPECT_EQ(sheet.At(row, 3)->Type, 0x0003u);
        }
    }
}

TEST_F(SeriesDataTest, WorksheetBytesWithHeaderIndexAndLabels)
{
    temp->Clear();
    temp->AddXY(0, 10, "a");
    temp->AddXY(1, 20.5, "b");
    TSeriesDataXLS data(chart, temp);
    data.IncludeHeader = true;
    data.IncludeIndex = true;
    // A number cell: type, length 15, row, column, three zero bytes, then the eight bytes of the
    // value.
    auto number = [](int row, int col, std::initializer_list<int> value) {
        std::string r = Bytes({0x03, 0x00, 0x0F, 0x00, row, 0x00, col, 0x00, 0, 0, 0});
        return r + Bytes(value);
    };
    // A label cell: length 8 plus the text, row, column, three zero bytes, then the text length in
    // one byte and the text itself.
    auto label = [](int row, int col, const std::string& text) {
        return Bytes({0x04, 0x00, 8 + static_cast<int>(text.size()), 0x00, row, 0x00, col, 0x00, 0, 0, 0,
                   static_cast<int>(text.size())})
            + text;
    };
    // Starts with the record the walker requires first, then a dimensions record with 3 rows
    // (header and two points) and 3 columns (index, text and Y; X is left out because 0 and 1 are
    // the indices), and ends with the EOF record.
    const std::string expected
        = Bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00})
        + Bytes({0x00, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00})
        + label(0, 0, "Index") + label(0, 1, "Text") + label(0, 2, "Y") //
        + number(1, 0, {0, 0, 0, 0, 0, 0, 0, 0}) + label(1, 1, "a")
        + number(1, 2, {0, 0, 0, 0, 0, 0, 0x24, 0x40}) //
        + number(2, 0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + label(2, 1, "b")
        + number(2, 2, {0, 0, 0, 0, 0, 0x80, 0x34, 0x40}) //
        + Bytes({0x0A, 0x00, 0x00, 0x00});
    EXPECT_EQ(Worksheet(data), expected);
    EXPECT_EQ(data.AsString(), "\r\n\r\n") << "the worksheet has no text";
}

TEST_F(SeriesDataTest, WorksheetCountsColumnsAndRows)
{
    struct Case {
        const char* Name;
        bool Header, Index, Labels, Colors;
        int Rows, Cols;
    };
    // X values 1, 2 are exported: a column of their own.
    const Case cases[] = {
        {"plain", false, false, false, false, 2, 2},
        {"header, index, labels", true, true, true, false, 3, 4},
        {"everything", true, true, true, true, 3, 5},
    };
    // The plain case has only X and Y over two rows. The header adds a row, index and labels add
    // two columns, and colours add a fifth.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Gives point 1 its own colour, for the case that exports colours.
        temp->SetValueColor(1, clLime);
        TSeriesDataXLS data(chart, temp);
        data.IncludeHeader = c.Header;
        data.IncludeIndex = c.Index;
        data.IncludeLabels = c.Labels;
        data.IncludeColors = c.Colors;
        const Sheet sheet = WalkSheet(Worksheet(data));
        EXPECT_EQ(sheet.Rows, c.Rows);
        EXPECT_EQ(sheet.Cols, c.Cols);
        EXPECT_EQ(static_cast<int>(sheet.Cells.size()), c.Rows * c.Cols) << "every cell written once";
    }
}

TEST_F(SeriesDataTest, NullPointIsBlankOnlyInTheWorksheet)
{
    // The null point becomes the third point, in row 2.
    temp->AddNullXY(3, 7, "gap");
    TSeriesDataXLS sheetData(chart, temp);
    const Sheet sheet = WalkSheet(Worksheet(sheetData));
    ASSERT_TRUE(sheet.At(2, 2));
    // Only the Y cell is blank; X keeps its number, and the text forms write the stored 7.
    EXPECT_EQ(sheet.At(2, 2)->Type, 0x0001u);
    EXPECT_EQ(sheet.At(2, 1)->Type, 0x0003u) << "X stays a number";
    TSeriesDataText text(chart, temp);
    EXPECT_NE(text.AsString().str().find("gap\t3\t7\r\n"), std::string::npos);
    TSeriesDataXML xml(chart, temp);
    EXPECT_NE(xml.AsString().str().find("text=\"gap\" X=\"3\" Y=\"7\""), std::string::npos);
    TSeriesDataHTML html(chart, temp);
    EXPECT_NE(html.AsString().str().find("<td>gap</td><td>3</td><td>7</td>"), std::string::npos);
}

TEST_F(SeriesDataTest, WorksheetLabelsAreCutAt255AndKeepTheirCodePage)
{
    const std::string longLabel(300, 'w');
    // A label of 300 characters, more than a one-byte length can hold.
    temp->SetXLabel(0, longLabel.c_str());
    temp->SetXLabel(1,
        AnsiString::FromUtf8("Grad \xC2\xB0"
                             "C \xE2\x82\xAC"));
    TSeriesDataXLS data(chart, temp);
    const Sheet sheet = WalkSheet(Worksheet(data));
    // The label is cut to its first 255 characters.
    EXPECT_EQ(sheet.At(0, 0)->Text, std::string(255, 'w'));
    // The UTF-8 degree and euro signs come out as single code-page bytes.
    EXPECT_EQ(sheet.At(1, 0)->Text,
        "Grad \xB0"
        "C \x80");
}

TEST_F(SeriesDataTest, TooLargeWorksheetIsRefusedBeforeAnyByte)
{
    temp->Clear();
    // BeginUpdate and EndUpdate bracket the large batch of additions.
    temp->BeginUpdate();
    for (int i = 0; i < MaxWorksheetCells; ++i)
        temp->AddXY(i, i % 7);
    temp->EndUpdate();
    TSeriesDataXLS data(chart, temp);
    {
        TMemoryStream fits;
        // Without a header the sheet still fits.
        data.SaveToStream(&fits);
        EXPECT_GT(fits.Size(), 0);
    }
    // Adding the header row makes the same data too large, so the save is refused.
    data.IncludeHeader = true;
    TMemoryStream stream;
    EXPECT_THROW(data.SaveToStream(&stream), ChartException);
    // The refusal comes before any byte reaches the stream.
    EXPECT_EQ(stream.Size(), 0);
    const std::string name = File("large", ".xls");
    WriteFile(name, "old");
    EXPECT_THROW(data.SaveToFile(name.c_str()), ChartException);
    EXPECT_EQ(ReadFile(name), "old") << "an existing file stays as it was";
}

TEST_F(SeriesDataTest, AFileThatCannotBeWrittenWholeIsDeleted)
{
    const std::string name = File("half", ".txt");
    TSeriesDataText data(chart, temp);
    // Two hundred more points make the text much longer than the 64-byte limit.
    for (int i = 0; i < 200; ++i)
        temp->AddXY(10 + i, i);
    // The file system takes 64 bytes of this process' files, then refuses.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old limits can be put back afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    try {
        data.SaveToFile(name.c_str());
    } catch (const Exception&) {
        refused = true;
    }
    // The limit and the handler are restored before any expectation is checked, so a failed check
    // cannot leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(FileExists(name));

    // With the limit back, the same export writes the whole text.
    data.SaveToFile(name.c_str());
    EXPECT_EQ(ReadFile(name), data.AsString().str());
}

TEST_F(SeriesDataTest, AChartWithoutSeriesGivesAnEmptyBody)
{
    TChart* empty = OtherChart();
    TSeriesDataText text(empty, nullptr);
    text.IncludeHeader = true;
    // The body stays empty even when the header is asked for.
    EXPECT_EQ(text.AsString(), "\r\n\r\n");
    TSeriesDataXLS sheetData(empty, nullptr);
    sheetData.IncludeHeader = true;
    const Sheet sheet = WalkSheet(Worksheet(sheetData));
    // Without series, the header counts as one row but writes no cells.
    EXPECT_EQ(sheet.Rows, 1);
    EXPECT_TRUE(sheet.Cells.empty());
}

TEST_F(SeriesDataTest, XmlEncodingIsPublishedAndStoredOnlyWhenChanged)
{
    TSeriesDataXML data(chart, temp);
    EXPECT_EQ(data.Encoding, TSeriesDataXML::DefaultEncoding());
    // The default encoding is not stored; setting any other value marks it as stored.
    EXPECT_FALSE(data.IsEncodingStored());
    data.Encoding = "UTF-8";
    EXPECT_TRUE(data.IsEncodingStored());
    EXPECT_TRUE(TSeriesDataXML::StaticClass()->FindProperty("Encoding"));
    EXPECT_TRUE(TSeriesDataXML::StaticClass()->FindProperty("IncludeHeader"));
    data.Encoding = "";
    // An empty encoding drops the encoding attribute; 23 is the length of that declaration plus CR
    // LF.
    EXPECT_EQ(data.AsString().str().substr(0, 23), "<?xml version=\"1.0\"?>\r\n");
}

TEST_F(SeriesDataTest, XlrdReaderIsPresentOrTheCheckIsSkipped)
{
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed: worksheets are only walked";
    TSeriesDataXLS data(chart, temp);
    data.IncludeHeader = true;
    const std::string file = TempName("direct", ".xls");
    TMemoryStream stream;
    data.SaveToStream(&stream);
    WriteFile(file, StreamBytes(stream));
    const auto read = ReadWithXlrd(file);
    std::remove(file.c_str());
    // With the header on, row 1 holds the first point: its label is in column 0, X in column 1 and
    // Y in column 2.
    EXPECT_EQ(read.at({1, 0}), "L" + Hex("a&b"));
    EXPECT_EQ(read.at({2, 2}), "N20.5");
}

} // namespace
