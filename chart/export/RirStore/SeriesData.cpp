// The series-data exporters' common part (content flags, rows, value and colour texts, saving to
// a file) and the delimited text.

#include "chart/export/RirStore.h"

#include "chart/engine/RirConst.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cstdio>

namespace {
// Every header line and every row ends with this pair, and TSeriesDataText::AsString adds one more
// pair after the last row.
const char* const kLineEnd = "\r\n";
} // namespace

// ---------------------------------------------------------------------------------------------------
// TSeriesData

KELVANOR_CLASS_IMPL(TSeriesData)

TSeriesData::TSeriesData(TCustomChart* AChart, TChartSeries* ASeries)
    : Chart(AChart)
    , Series(ASeries)
{
}

// The one Series if it is set, otherwise each of the chart's series in chart order; with neither
// set the list is empty, so the exporters produce no rows and no series columns.
std::vector<TChartSeries*> TSeriesData::ExportedSeries() const
{
    std::vector<TChartSeries*> out;
    if (Series)
        out.push_back(Series);
    else if (Chart)
        for (int t = 0; t < Chart->SeriesCount(); ++t)
            out.push_back(Chart->GetSeries(t));
    return out;
}

// The model is Series, or else the first chart series that has at least one point. When there is
// no model, Format keeps whatever it held before.
void TSeriesData::GuessSeriesFormat()
{
    TChartSeries* model = Series;
    if (!model && Chart)
        for (int t = 0; t < Chart->SeriesCount() && !model; ++t)
            if (Chart->GetSeries(t)->Count() > 0)
                model = Chart->GetSeries(t);
    if (model)
        Format = SeriesGuessContents(model);
}

// The guessed flags can only be narrowed here: IncludeLabels and IncludeColors remove tfLabel and
// tfColor but never add them. Every exporter calls this before reading Format for its columns.
void TSeriesData::Prepare()
{
    GuessSeriesFormat();
    if (!IncludeLabels)
        Format >> tfLabel;
    if (!IncludeColors)
        Format >> tfColor;
}

// The row count is the longest series' point count, for example 5 for series of 3 and 5 points;
// the shorter series give empty fields in the last rows.
int TSeriesData::MaxSeriesCount() const
{
    int rows = 0;
    for (TChartSeries* s : ExportedSeries())
        rows = std::max(rows, s->Count());
    return rows;
}

// An index past the end of this series gives an empty field, so a short series still fills its
// place in a row.
AnsiString TSeriesData::ValueToString(TChartSeries* ASeries, TChartValueList* List, int Index)
{
    if (Index >= ASeries->Count())
        return AnsiString();
    return FloatToStr(List->GetValue(Index));
}

AnsiString TSeriesData::ColorToString(TColor AColor)
{
    // ColorToRGB turns the colour into plain red, green and blue parts first. The buffer holds "#"
    // plus six hex digits and the terminator, so red 255, green 128, blue 0 gives "#ff8000".
    const TColor c = ColorToRGB(AColor);
    char text[8];
    std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", static_cast<unsigned>(GetRValue(c)),
        static_cast<unsigned>(GetGValue(c)), static_cast<unsigned>(GetBValue(c)));
    return AnsiString(text);
}

AnsiString TSeriesData::TitleOrName(TChartSeries* ASeries)
{
    // The title when it is set; otherwise the component name.
    return ASeries->Title().IsEmpty() ? ASeries->Name() : ASeries->Title();
}

// The base row is empty; derived exporters override this to build their own rows.
AnsiString TSeriesData::PointToString(int)
{
    return AnsiString();
}

AnsiString TSeriesData::AsString()
{
    // Prepare runs before MaxSeriesCount and PointToString because both depend on the series set
    // and the flags it settles.
    Prepare();
    AnsiString out;
    const int rows = MaxSeriesCount();
    for (int i = 0; i < rows; ++i)
        out += PointToString(i) + kLineEnd;
    return out;
}

void TSeriesData::SaveToFile(const AnsiString& FileName)
{
    // The export is complete before the file exists: a failing export leaves no file (and an
    // existing file as it was).
    TMemoryStream bytes;
    SaveToStream(&bytes);
    // Tells a failure to create the file, which leaves any existing file alone, from a failure
    // while writing, which removes the file just created.
    bool created = false;
    try {
        TFileStream file(FileName, fmCreate);
        created = true;
        // An empty export still creates the file, with zero length.
        if (bytes.Size() > 0)
            file.WriteBuffer(bytes.Memory(), bytes.Size());
    } catch (...) {
        // A half-written file would pass for a whole one.
        if (created)
            DeleteFile(FileName);
        // The original exception reaches the caller once the partial file is gone.
        throw;
    }
}

// ---------------------------------------------------------------------------------------------------
// TSeriesDataText

KELVANOR_CLASS_IMPL(TSeriesDataText)

TSeriesDataText::TSeriesDataText(TCustomChart* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries)
{
}

void TSeriesDataText::GuessSeriesFormat()
{
    // The base picks the flags from one model series; the step below can only add tfLabel, and
    // only when every series is exported.
    TSeriesData::GuessSeriesFormat();
    // All series side by side share one label column: any series with labels fills it.
    if (!Series && Chart && IncludeLabels && !Format.Contains(tfLabel))
        for (int t = 0; t < Chart->SeriesCount(); ++t)
            if (HasLabels(Chart->GetSeries(t))) {
                Format << tfLabel;
                break;
            }
}

// Date-time lists give quoted date text. Other values use FloatFormat when it is set, else
// FloatToStr. An index past the series' end gives an empty field.
AnsiString TSeriesDataText::ValueToString(TChartSeries* ASeries, TChartValueList* List, int Index)
{
    if (Index >= ASeries->Count())
        return AnsiString();
    const double value = List->GetValue(Index);
    if (List->GetDateTime()) {
        // A value beyond every calendar has no date text: it is written as the number it is
        // rather than failing the whole export.
        try {
            return TextQuotes + DateTimeToStr(value) + TextQuotes;
        } catch (const EConvertError&) {
        }
    }
    if (!FloatFormat.IsEmpty())
        return FormatFloat(FloatFormat, value);
    return FloatToStr(value);
}

// Joins with no delimiter before the first field: with delimiter ';', adding "a" and then "b" to
// an empty line gives "a;b".
void TSeriesDataText::Add(AnsiString& Line, const AnsiString& Field) const
{
    if (Line.IsEmpty())
        Line = Field;
    else
        Line += AnsiString(TextDelimiter) + Field;
}

// One series gives its own X label. For the whole chart, the label comes from the first series
// that has a point at Index and a non-empty label there. The label is wrapped in TextQuotes unless
// it is empty.
AnsiString TSeriesDataText::LabelOf(int Index) const
{
    AnsiString label;
    if (Series) {
        label = Series->GetXLabel(Index);
    } else if (Chart) {
        for (int t = 0; t < Chart->SeriesCount() && label.IsEmpty(); ++t) {
            TChartSeries* s = Chart->GetSeries(t);
            if (s->Count() > Index)
                label = s->GetXLabel(Index);
        }
    }
    return label.IsEmpty() ? label : TextQuotes + label + TextQuotes;
}

AnsiString TSeriesDataText::HeaderLine()
{
    // Every header name is wrapped in TextQuotes, while data fields are quoted only for labels and
    // dates.
    auto quoted = [this](const AnsiString& Name) { return TextQuotes + Name + TextQuotes; };
    AnsiString line;
    if (IncludeIndex)
        Add(line, quoted(RirMsg_Index));
    if (Format.Contains(tfLabel))
        Add(line, quoted(RirMsg_Text));
    if (Format.Contains(tfColor))
        Add(line, quoted(RirMsg_Colors));
    // The delimiter between the leading columns and the first series column; the series columns
    // are then joined to it directly.
    if (!line.IsEmpty())
        line += AnsiString(TextDelimiter);

    AnsiString columns;
    for (TChartSeries* s : ExportedSeries()) {
        AnsiString part;
        if (Format.Contains(tfNoMandatory))
            Add(part, quoted(s->NotMandatoryValues()->GetName()));
        const TChartValueLists& lists = s->ValueLists();
        // A series with exactly two value lists is headed by its title or name; with more lists,
        // each column after the X column carries its list's name.
        if (lists.Count() == 2) {
            Add(part, quoted(TitleOrName(s)));
        } else {
            Add(part, quoted(s->MandatoryValues()->GetName()));
            for (int t = 2; t < lists.Count(); ++t)
                Add(part, quoted(lists[t]->GetName()));
        }
        Add(columns, part);
    }
    return line + columns;
}

// The label and colour fields are written once per row, ahead of the first series. Their order
// matches HeaderLine: index, label, colour, then for each series its X, mandatory and extra
// values.
AnsiString TSeriesDataText::PointToString(int Index)
{
    AnsiString line;
    if (IncludeIndex)
        Add(line, IntToStr(Index));
    bool first = true;
    for (TChartSeries* s : ExportedSeries()) {
        if (first) {
            if (Format.Contains(tfLabel))
                Add(line, LabelOf(Index));
            if (Format.Contains(tfColor))
                Add(line, ColorToString(Index < s->Count() ? s->GetValueColor(Index) : clBlack));
            first = false;
        }
        if (Format.Contains(tfNoMandatory))
            Add(line, ValueToString(s, s->NotMandatoryValues(), Index));
        Add(line, ValueToString(s, s->MandatoryValues(), Index));
        const TChartValueLists& lists = s->ValueLists();
        for (int t = 2; t < lists.Count(); ++t)
            line += AnsiString(TextDelimiter) + ValueToString(s, lists[t], Index);
    }
    return line;
}

AnsiString TSeriesDataText::AsString()
{
    AnsiString out;
    Prepare();
    if (IncludeHeader)
        out = HeaderLine() + kLineEnd;
    const int rows = MaxSeriesCount();
    for (int i = 0; i < rows; ++i)
        out += PointToString(i) + kLineEnd;
    // Output ends with a blank line. Two rows with a header give: header, row 0 and row 1, each
    // followed by the line end, then one more line end.
    return out + kLineEnd;
}
