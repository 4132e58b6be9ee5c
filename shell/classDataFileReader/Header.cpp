// The first line of a data file and its column-title line: the file's date and name, the titles of
// the value series and their preparation for the rows.

#include "shell/classDataFileReader.h"

#include "chart/engine/Chart.h"

#include <algorithm>

TDataFileReader::TDataFileReader(TDataFileBytes& file, TDataFileView& view, int language)
    : file_(file)
    , view_(view)
    , language_(language)
{
    field_.reserve(64);
}

void TDataFileReader::ProcessMessages()
{
    if (!view_.ProcessMessages())
        throw EDataFileViewGone();
}

namespace {

constexpr char SectionMark = '\xA7';

// The fields of a line between ";", by position: an empty field counts. Text after the last ";" is a
// last field when it holds anything (the writer ends every field with ";", the line end then follows).
std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        if (end == std::string_view::npos) {
            if (start < line.size())
                fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// Titles of the value series that a file with fewer columns leaves as they are in this table: the
// entries of the table behind the file's own titles.
constexpr int TitleTableSize = 30;
constexpr int FirstDefaultTitle = 18;
const char* const DefaultTitles[]
    = {"AIF_Out1", "AIF_Out2", "AIF_Out3", "Poko", "FGB", "Drehzahl", "Druck", "A", "B"};
// The three leading columns: X, label, update interval.
constexpr int LeadingColumns = 3;
// Series that take their title from the table whether or not the file has their column.
constexpr int TitledSeries = 22;

// A title loses every line break at its end: the writer puts the title back as it was read, so the
// next reading gives the same title again.
void DropTrailingLineBreaks(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
}

} // namespace

TDataFileFirstLine TDataFileReader::ReadFirstLine(const AnsiString& fileName)
{
    OpenedFileName = OpenedFileNameOf(fileName);
    OpenedFileDate = AnsiString();
    file_.Seek(0);
    const std::string_view bytes = file_.Bytes();
    if (bytes.empty() || bytes[0] != SectionMark)
        return TDataFileFirstLine::NotDataFile;
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
        file_.Seek(bytes.size());
        return TDataFileFirstLine::Faulty;
    }
    const std::vector<std::string> fields = SplitFields(bytes.substr(0, end));
    if (fields.size() > 1)
        OpenedFileDate = AnsiString(fields[1]);
    HeaderPosition = end + 2;
    file_.Seek(HeaderPosition);
    return TDataFileFirstLine::Valid;
}

int TDataFileReader::ReadDataHeader()
{
    file_.Seek(HeaderPosition);
    std::string line;
    // The "[DATA];" line, then the titles.
    file_.ReadLine(line);
    file_.ReadLine(line);

    std::vector<std::string> fields = SplitFields(line);
    for (std::string& field : fields)
        DropTrailingLineBreaks(field);
    const int columns = std::max(0, static_cast<int>(fields.size()) - LeadingColumns);
    if (columns > DataFileMaxValueColumns)
        return -1;

    // The table: its defaults, overwritten by the line's fields and the empty line end behind them.
    std::vector<AnsiString> table(std::max<std::size_t>(TitleTableSize, fields.size() + 1));
    for (std::size_t i = 0; i < std::size(DefaultTitles); ++i)
        table[FirstDefaultTitle + i] = DefaultTitles[i];
    for (std::size_t i = 0; i < fields.size(); ++i)
        table[i] = AnsiString(fields[i]);
    table[fields.size()] = AnsiString();

    // Columns go to series by position: the k-th value column is series k, under the file's title.
    try {
        for (int i = 0; i < std::max(TitledSeries, columns); ++i)
            view_.ValueSeries(i)->SetTitle(table[LeadingColumns + i]);
        // A file of all 25 columns fills the program curve's series too: it is emptied like the others.
        for (int i = 0; i < std::max(DataFileClearedSeries, columns); ++i) {
            TChartSeries* series = view_.ValueSeries(i);
            if (series->Count() > 0)
                ProcessMessages();
            series->Clear();
            series->SetActive(false);
            series->SetShowInLegend(false);
        }
        std::vector<AnsiString> titles;
        for (int k = 0; k < columns; ++k) {
            TChartSeries* series = view_.ValueSeries(k);
            titles.push_back(series->Title());
            series->XValues()->SetDateTime(true);
            // The first three and the spare ones are shown; the user switches the others on in the
            // legend.
            series->SetActive(k <= 2 || k >= TitledSeries);
            series->SetShowInLegend(true);
        }
        view_.SetLineSeries(titles);
    } catch (const EDataFileViewGone&) {
        throw;
    } catch (...) {
        // Preparing the series is not worth failing the load over.
    }
    return columns;
}
