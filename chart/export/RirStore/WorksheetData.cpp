// The binary worksheet exporter: BOF, DIMENSIONS, the cells row by row, EOF; every integer
// little-endian, every record a 16-bit type, a 16-bit length and its data.

#include "chart/export/RirStore.h"

#include "chart/engine/RirConst.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kBOF = 0x0809;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEOF = 0x000A;
// A label's length travels in one byte.
constexpr int kMaxLabel = 255;

const char* const kTooLarge = "Worksheet of %d rows and %d columns is too large (at most %d each)";

class TSheetWriter {
public:
    void U16(int v)
    {
        // Low byte first: 0x0809 goes out as the bytes 09 08.
        bytes_.push_back(static_cast<char>(v & 0xFF));
        bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void Record(std::uint16_t Type, int Length)
    {
        U16(Type);
        U16(Length);
    }
    // Type, length 7 + data, row, column, three attribute bytes.
    void CellHead(std::uint16_t Type, int Row, int Col, int DataSize)
    {
        // The cell head is the row (2 bytes), the column (2 bytes) and the attributes (3 bytes),
        // so seven bytes of the record length come before the cell data.
        Record(Type, 7 + DataSize);
        U16(Row);
        U16(Col);
        bytes_.append(3, '\0');
    }
    void Blank(int Row, int Col) { CellHead(kBlank, Row, Col, 0); }
    void Number(int Row, int Col, double Value)
    {
        CellHead(kNumber, Row, Col, 8);
        // The double's bits are copied whole and written low byte first; 1.0, whose bits are
        // 0x3FF0000000000000, goes out as 00 00 00 00 00 00 F0 3F.
        std::uint64_t u;
        std::memcpy(&u, &Value, sizeof u);
        for (int i = 0; i < 8; ++i)
            bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    void Label(int Row, int Col, const AnsiString& Text)
    {
        // Longer text is cut to kMaxLabel bytes, because the length byte can hold no more. "Index"
        // gives n = 5 and a record length of 7 + 1 + 5 = 13.
        const int n = std::min(Text.Length(), kMaxLabel);
        CellHead(kLabel, Row, Col, 1 + n);
        bytes_.push_back(static_cast<char>(n));
        bytes_.append(Text.c_str(), static_cast<std::size_t>(n));
    }
    // Used once, after EOF, to hand the finished buffer to the stream in one write.
    const std::string& Bytes() const { return bytes_; }
    // Gives direct access to the buffer for record bodies that have no helper of their own, such
    // as the BOF data.
    std::string& Raw() { return bytes_; }

private:
    std::string bytes_;
};

} // namespace

KELVANOR_CLASS_IMPL(TSeriesDataXLS)

TSeriesDataXLS::TSeriesDataXLS(TCustomChart* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries)
{
}

void TSeriesDataXLS::SaveToStream(TStream* Stream)
{
    // The whole sheet is built in memory and checked against the size limit before any byte
    // reaches Stream, so a sheet that is too large writes nothing.
    Prepare();
    const std::vector<TChartSeries*> series = ExportedSeries();
    const bool withLabel = Format.Contains(tfLabel);
    const bool withColor = Format.Contains(tfColor);
    const bool withX = Format.Contains(tfNoMandatory);

    // 64-bit counts keep the size check itself from wrapping before it compares with
    // MaxWorksheetCells.
    const std::int64_t rows = MaxSeriesCount();
    const std::int64_t sheetRows = rows + (IncludeHeader ? 1 : 0);
    std::int64_t columns = IncludeIndex ? 1 : 0;
    // Label, colour and X columns repeat for every series here, unlike the text export, which
    // writes label and colour once per row.
    const std::int64_t perSeries = (withLabel ? 1 : 0) + (withColor ? 1 : 0) + (withX ? 1 : 0);
    columns += perSeries * static_cast<std::int64_t>(series.size());
    for (TChartSeries* s : series)
        columns += s->ValueLists().Count() - 1;
    // Rows and columns are counted in 16 bits: a larger sheet would wrap round and its cells
    // would land on the wrong rows.
    if (sheetRows > MaxWorksheetCells || columns > MaxWorksheetCells)
        throw ChartException(
            ::Format(kTooLarge, static_cast<int>(sheetRows), static_cast<int>(columns), MaxWorksheetCells));

    TSheetWriter w;
    w.Record(kBOF, 8);
    w.Raw().append("\x00\x00\x10\x00\x00\x00\x00\x00", 8);
    // The body is 2-byte fields: a zero, the row count, a zero, the column count and a trailing
    // zero.
    w.Record(kDimensions, 10);
    w.U16(0);
    w.U16(static_cast<int>(sheetRows));
    w.U16(0);
    w.U16(static_cast<int>(columns));
    w.U16(0);

    // Header names go in row 0, in the same column order as the data rows below.
    if (IncludeHeader) {
        int col = 0;
        if (IncludeIndex)
            w.Label(0, col++, RirMsg_Index);
        for (TChartSeries* s : series) {
            if (withLabel)
                w.Label(0, col++, RirMsg_Text);
            if (withColor)
                w.Label(0, col++, RirMsg_Colors);
            if (withX)
                w.Label(0, col++, s->NotMandatoryValues()->GetName());
            w.Label(0, col++, s->MandatoryValues()->GetName());
            const TChartValueLists& lists = s->ValueLists();
            for (int t = 2; t < lists.Count(); ++t)
                w.Label(0, col++, lists[t]->GetName());
        }
    }

    for (int i = 0; i < rows; ++i) {
        // Data rows start at 1 when row 0 holds the header.
        const int row = IncludeHeader ? i + 1 : i;
        int col = 0;
        if (IncludeIndex)
            w.Number(row, col++, i);
        for (TChartSeries* s : series) {
            const TChartValueLists& lists = s->ValueLists();
            const int valueCells = lists.Count() - 1;
            // A row past this series' end still takes up all its columns: empty labels and blank
            // cells keep the next series' columns in place.
            if (i < s->Count()) {
                if (withLabel)
                    w.Label(row, col++, s->GetXLabel(i));
                if (withColor)
                    w.Label(row, col++, ColorToString(s->GetValueColor(i)));
                if (withX)
                    w.Number(row, col++, s->NotMandatoryValues()->GetValue(i));
                // A null point keeps its label, colour and X cells, but each of its value cells is
                // written blank.
                if (s->IsNull(i)) {
                    for (int k = 0; k < valueCells; ++k)
                        w.Blank(row, col++);
                } else {
                    w.Number(row, col++, s->MandatoryValues()->GetValue(i));
                    for (int t = 2; t < lists.Count(); ++t)
                        w.Number(row, col++, lists[t]->GetValue(i));
                }
            } else {
                if (withLabel)
                    w.Label(row, col++, AnsiString());
                if (withColor)
                    w.Label(row, col++, AnsiString());
                if (withX)
                    w.Blank(row, col++);
                for (int k = 0; k < valueCells; ++k)
                    w.Blank(row, col++);
            }
        }
    }

    // EOF has no body, so the last record is four bytes: its type and a zero length.
    w.Record(kEOF, 0);
    Stream->WriteBuffer(w.Bytes().data(), static_cast<std::int64_t>(w.Bytes().size()));
}
