// The XML and HTML-table exporters. Every text they put into an attribute or a cell (titles,
// names, labels) is escaped, so that a label such as "a<b" cannot break the document.

#include "chart/export/RirStore.h"

#include "chart/engine/RirConst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/SystemLanguage.h"

namespace {

const char* const kLineEnd = "\r\n";

// Each character is looked at once, so the entities it produces are never escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Apostrophes pass unchanged, since every attribute here is quoted with
// double quotes.
AnsiString Escaped(const AnsiString& Text)
{
    std::string out;
    for (char c : Text.str()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return AnsiString(out);
}

// A space, the name, "=" and the escaped value in double quotes.
AnsiString Attribute(const AnsiString& Name, const AnsiString& Value)
{
    return " " + Name + "=\"" + Escaped(Value) + "\"";
}

AnsiString Cell(const AnsiString& Text)
{
    return "<td>" + Escaped(Text) + "</td>";
}

constexpr int kJapanese = 17;

} // namespace

// ---------------------------------------------------------------------------------------------------
// TSeriesDataXML

KELVANOR_PUBLISHED(TSeriesDataXML)
{
    // Encoding is stored only when it differs from DefaultEncoding; when it is not stored, the
    // object keeps the default its constructor gave it.
    p.Property("Encoding", &TSeriesDataXML::GetEncoding, &TSeriesDataXML::SetEncoding)
        .Stored(&TSeriesDataXML::IsEncodingStored);
    p.Property("IncludeHeader", &TSeriesDataXML::GetIncludeHeader, &TSeriesDataXML::SetIncludeHeader);
}

TSeriesDataXML::TSeriesDataXML(TCustomChart* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries)
    , Encoding(DefaultEncoding())
{
    // The XML export writes its declaration by default, unlike the base class, whose IncludeHeader
    // starts false.
    IncludeHeader = true;
}

AnsiString TSeriesDataXML::DefaultEncoding()
{
    return (GetSystemDefaultLangID() & 0x3FF) == kJapanese ? AnsiString("shift_jis")
                                                           : AnsiString("ISO-8859-1");
}

// One element per series with its title, gallery type and colour, then a points element whose
// count matches the number of point elements written. Each point's attributes follow Format, which
// Prepare has set: label, colour, the not-mandatory value, the mandatory value, then the remaining
// lists.
AnsiString TSeriesDataXML::SeriesElement(TChartSeries* ASeries)
{
    AnsiString out = "<series" + Attribute("title", TitleOrName(ASeries))
        + Attribute("type", GetGallerySeriesName(ASeries))
        + Attribute("color", ColorToString(ASeries->GetSeriesColor())) + ">" + kLineEnd;
    out += "<points" + Attribute("count", IntToStr(ASeries->Count())) + ">" + kLineEnd;
    const TChartValueLists& lists = ASeries->ValueLists();
    for (int i = 0; i < ASeries->Count(); ++i) {
        AnsiString point = "<point ";
        if (IncludeIndex)
            // The first attribute stands right after "<point ".
            point += "index=\"" + IntToStr(i) + "\"";
        if (Format.Contains(tfLabel))
            point += Attribute("text", ASeries->GetXLabel(i));
        if (Format.Contains(tfColor))
            point += Attribute("color", ColorToString(ASeries->GetValueColor(i)));
        if (Format.Contains(tfNoMandatory)) {
            TChartValueList* list = ASeries->NotMandatoryValues();
            point += Attribute(list->GetName(), ValueToString(ASeries, list, i));
        }
        TChartValueList* mandatory = ASeries->MandatoryValues();
        point += Attribute(mandatory->GetName(), ValueToString(ASeries, mandatory, i));
        // Value lists from index 2 on follow the mandatory value, each under its own list name.
        for (int t = 2; t < lists.Count(); ++t)
            point += Attribute(lists[t]->GetName(), ValueToString(ASeries, lists[t], i));
        out += point + "/>" + kLineEnd;
    }
    out += AnsiString("</points>") + kLineEnd + "</series>" + kLineEnd + kLineEnd;
    return out;
}

// Prepare must run first, because SeriesElement reads Format. An empty Encoding leaves the
// encoding attribute out of the declaration.
AnsiString TSeriesDataXML::AsString()
{
    Prepare();
    AnsiString out;
    if (IncludeHeader) {
        out = "<?xml" + Attribute("version", "1.0");
        if (!Encoding.IsEmpty())
            out += Attribute("encoding", Encoding);
        out += AnsiString("?>") + kLineEnd;
    }
    // A single series is written without the enclosing chart element.
    if (Series)
        return out + SeriesElement(Series);
    out += AnsiString("<chart>") + kLineEnd;
    for (TChartSeries* s : ExportedSeries())
        out += SeriesElement(s);
    return out + "</chart>";
}

// ---------------------------------------------------------------------------------------------------
// TSeriesDataHTML

KELVANOR_CLASS_IMPL(TSeriesDataHTML)

TSeriesDataHTML::TSeriesDataHTML(TCustomChart* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries)
{
}

// The header gives each series as many cells as PointToString does. For a series with two value
// lists, its one value column is headed by its title; with more lists, each column is headed by
// its list name. For example, with four lists there are three value cells in both rows.
AnsiString TSeriesDataHTML::HeaderRow()
{
    AnsiString row = "<tr>";
    if (IncludeIndex)
        row += Cell(RirMsg_Index);
    for (TChartSeries* s : ExportedSeries()) {
        if (Format.Contains(tfLabel))
            row += Cell(RirMsg_Text);
        if (Format.Contains(tfColor))
            row += Cell(RirMsg_Colors);
        if (Format.Contains(tfNoMandatory))
            row += Cell(s->NotMandatoryValues()->GetName());
        const TChartValueLists& lists = s->ValueLists();
        if (lists.Count() == 2) {
            row += Cell(TitleOrName(s));
        } else {
            row += Cell(s->MandatoryValues()->GetName());
            for (int t = 2; t < lists.Count(); ++t)
                row += Cell(lists[t]->GetName());
        }
    }
    return row + "</tr>";
}

// Shorter series still fill their columns. Beyond a series' points the label and colour cells are
// empty, and ValueToString returns empty text there, so every row keeps the header's column count.
AnsiString TSeriesDataHTML::PointToString(int Index)
{
    AnsiString row = "<tr>";
    if (IncludeIndex)
        row += Cell(IntToStr(Index));
    for (TChartSeries* s : ExportedSeries()) {
        const TChartValueLists& lists = s->ValueLists();
        const bool has = Index < s->Count();
        if (Format.Contains(tfLabel))
            row += Cell(has ? s->GetXLabel(Index) : AnsiString());
        if (Format.Contains(tfColor))
            row += Cell(has ? ColorToString(s->GetValueColor(Index)) : AnsiString());
        if (Format.Contains(tfNoMandatory))
            row += Cell(ValueToString(s, s->NotMandatoryValues(), Index));
        row += Cell(ValueToString(s, s->MandatoryValues(), Index));
        for (int t = 2; t < lists.Count(); ++t)
            row += Cell(ValueToString(s, lists[t], Index));
    }
    return row + "</tr>";
}

// There is one row for each point of the longest exported series, so with series of 3 and 5 points
// the table has 5 rows. Prepare runs first so that HeaderRow and PointToString see the same
// Format.
AnsiString TSeriesDataHTML::AsString()
{
    Prepare();
    AnsiString out = "<table" + Attribute("border", "1") + ">" + kLineEnd;
    if (IncludeHeader)
        out += HeaderRow() + kLineEnd;
    const int rows = MaxSeriesCount();
    for (int i = 0; i < rows; ++i)
        out += PointToString(i) + kLineEnd;
    return out + kLineEnd + "</table>";
}
