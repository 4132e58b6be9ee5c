#pragma once

// The chart's own file (".rir"): a whole chart with its series, functions, tools and optionally
// every point, in a binary form (a four-byte header, then the component stream) or the text
// notation of the component stream; and the exporters that write the points of series as
// delimited text, XML, an HTML table or a binary worksheet. The code is spread over
// chart/export/RirStore/ by concept.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProcs.h"
#include "platform/rtl/Streaming.h"

// ---------------------------------------------------------------------------------------------------
// Chart files.

// Told of a read error inside a chart file; true lets reading go on past the faulty property.
using TRirReadErrorEvent = Event<bool(const AnsiString& Message)>;

// The component reader of chart files: read errors go to OnReadError, and without one every
// property error is skipped. Handler names that the chart does not have load unassigned.
class TChartReader : public TReader {
    KELVANOR_CLASS(TChartReader, TReader)
public:
    TChartReader(TStream* Stream, const TRirReadErrorEvent& OnReadError);

    TRirReadErrorEvent OnReadError;

private:
    void ReaderError(TReader* Reader, const AnsiString& Message, bool& Handled);
    void FindMethod(TReader* Reader, const AnsiString& MethodName, TMethod& Address, bool& Error);
};

// Chart classes that older files name; they add nothing to TChart.
class TChartChart : public TChart {
    KELVANOR_CLASS(TChartChart, TChart)
public:
    explicit TChartChart(TComponent* AOwner)
        : TChart(AOwner)
    {
    }
};

class TODBCChart : public TChartChart {
    KELVANOR_CLASS(TODBCChart, TChartChart)
public:
    explicit TODBCChart(TComponent* AOwner)
        : TChartChart(AOwner)
    {
    }
};

// Writes the chart at the stream's position: the header and the component stream, or (TextFormat)
// the text notation without header. IncludeData stores every series' points; without it no
// series stores any. The chart keeps its name and its series their storing flags, also when
// writing fails.
void SaveChartToStream(
    TCustomChart* AChart, TStream* AStream, bool IncludeData = true, bool TextFormat = false);
// RirCheckExtension on the name, then the file is created (replacing one) and written.
void SaveChartToFile(
    TCustomChart* AChart, const AnsiString& FileName, bool IncludeData = true, bool TextFormat = false);

// Reads a chart file in either form from the stream's position into the chart, which first loses
// all its series and tools but keeps its name. ChartException "Empty *.rir file" for no bytes,
// "Wrong *.rir file format" for a stream of neither form, "Invalid Chart in *.rir file" for no
// chart; other read errors go to OnError (none: skipped). TryReadData reads the point blocks that
// may follow the component stream, one per series. However reading ends, the chart repaints again.
void LoadChartFromStreamCheck(TCustomChart*& AChart, TStream* AStream,
    const TRirReadErrorEvent& OnError = nullptr, bool TryReadData = true);
void LoadChartFromStream(TCustomChart*& AChart, TStream* AStream);
// RirCheckExtension on the name; the file is opened for reading (others may read it too).
void LoadChartFromFileCheck(
    TCustomChart*& AChart, const AnsiString& FileName, const TRirReadErrorEvent& OnError = nullptr);
void LoadChartFromFile(TCustomChart*& AChart, const AnsiString& FileName);

// The name with ".rir" appended when its last path element has no extension.
AnsiString RirCheckExtension(const AnsiString& FileName);

// Whether the stream (from its position, which stays) holds a chart file of either form, and
// whether it is the binary form.
bool IsValidRirStream(TStream* AStream);
bool IsBinaryRirStream(TStream* AStream);
// Between the two forms, from the source's position; a source already in the target form is
// copied as it is. ChartException "Wrong *.rir file format" for a source of neither form.
void ConvertRirStreamToText(TStream* Source, TStream* Target);
void ConvertRirStreamToBinary(TStream* Source, TStream* Target);
void ConvertRirFileToText(const AnsiString& SourceName, const AnsiString& TargetName);
void ConvertRirFileToBinary(const AnsiString& SourceName, const AnsiString& TargetName);

// A panel as the bare component stream (no header, no point blocks).
void SaveRirToStream(TCustomRirPanel* APanel, TStream* AStream);
// The panel is visible while it is written, and gets its own visibility back afterwards.
void SaveRirToFile(TCustomRirPanel* APanel, const AnsiString& FileName);
// Into the given panel; with none, the stream's root becomes a new panel (EReadError when the
// stream holds something else).
void LoadRirFromStream(TCustomRirPanel*& APanel, TStream* AStream);
void LoadRirFromFile(TCustomRirPanel*& APanel, const AnsiString& FileName);

// ---------------------------------------------------------------------------------------------------
// Series-data exporters: the points of one series, or of all series of a chart side by side.

class TSeriesData : public TRirExportData {
    KELVANOR_CLASS(TSeriesData, TRirExportData)
public:
    // ASeries null: every series of AChart in series order.
    TSeriesData(TCustomChart* AChart, TChartSeries* ASeries = nullptr);

    // Every row of PointToString followed by CR LF (after Prepare).
    AnsiString AsString() override;
    // The content flags from the series (or the chart's first series with points).
    virtual void GuessSeriesFormat();
    virtual AnsiString PointToString(int Index);
    // The whole export is made before the file is created; a file that cannot be written to the
    // end is deleted again.
    void SaveToFile(const AnsiString& FileName) override;

    bool IncludeColors = false;
    bool IncludeIndex = false;
    bool IncludeHeader = false;
    bool IncludeLabels = true;
    TCustomChart* Chart = nullptr;
    TChartSeries* Series = nullptr;
    // What each point carries in the export (tfMarkPosition is never exported).
    TRirFormatFlags Format;

protected:
    // GuessSeriesFormat, then the flags the include switches leave out are cleared.
    void Prepare();
    // The rows: the series' points, or the most points of any series of the chart.
    int MaxSeriesCount() const;
    // The series exported, in order.
    std::vector<TChartSeries*> ExportedSeries() const;
    // The value as text; empty beyond the series' points.
    virtual AnsiString ValueToString(TChartSeries* ASeries, TChartValueList* List, int Index);
    // "#rrggbb" of the colour (system colours resolved).
    static AnsiString ColorToString(TColor AColor);
    // The series' title, or its name when it has none.
    static AnsiString TitleOrName(TChartSeries* ASeries);
};

// Fields separated by TextDelimiter; labels and date-times in TextQuotes.
class TSeriesDataText : public TSeriesData {
    KELVANOR_CLASS(TSeriesDataText, TSeriesData)
public:
    TSeriesDataText(TCustomChart* AChart, TChartSeries* ASeries = nullptr);

    AnsiString AsString() override;
    void GuessSeriesFormat() override;
    AnsiString PointToString(int Index) override;

    char TextDelimiter = '\t';
    AnsiString TextQuotes;
    // A number format pattern for the values; empty: the general format.
    AnsiString FloatFormat;

protected:
    AnsiString ValueToString(TChartSeries* ASeries, TChartValueList* List, int Index) override;

private:
    void Add(AnsiString& Line, const AnsiString& Field) const;
    AnsiString HeaderLine();
    AnsiString LabelOf(int Index) const;
};

class TSeriesDataXML : public TSeriesData {
    KELVANOR_CLASS(TSeriesDataXML, TSeriesData)
public:
    TSeriesDataXML(TCustomChart* AChart, TChartSeries* ASeries = nullptr);

    AnsiString AsString() override;
    // "shift_jis" on Japanese systems, else "ISO-8859-1".
    static AnsiString DefaultEncoding();

    AnsiString Encoding;
    bool IsEncodingStored() const { return Encoding != DefaultEncoding(); }
    // Published accessors.
    const AnsiString& GetEncoding() const { return Encoding; }
    void SetEncoding(const AnsiString& Value) { Encoding = Value; }
    bool GetIncludeHeader() const { return IncludeHeader; }
    void SetIncludeHeader(bool Value) { IncludeHeader = Value; }

private:
    AnsiString SeriesElement(TChartSeries* ASeries);
};

class TSeriesDataHTML : public TSeriesData {
    KELVANOR_CLASS(TSeriesDataHTML, TSeriesData)
public:
    TSeriesDataHTML(TCustomChart* AChart, TChartSeries* ASeries = nullptr);

    AnsiString AsString() override;
    AnsiString PointToString(int Index) override;

private:
    AnsiString HeaderRow();
};

// A binary worksheet: BOF, DIMENSIONS, one cell record per field, EOF. A sheet's rows and
// columns are counted in 16 bits.
class TSeriesDataXLS : public TSeriesData {
    KELVANOR_CLASS(TSeriesDataXLS, TSeriesData)
public:
    TSeriesDataXLS(TCustomChart* AChart, TChartSeries* ASeries = nullptr);

    // ChartException, before any byte is written, for more than 65535 rows or columns.
    void SaveToStream(TStream* Stream) override;
};

// The largest row or column count a worksheet holds.
constexpr int MaxWorksheetCells = 65535;

// Unit start-up: the chart classes of older files enter the class registry; shut-down removes them.
void InitializeRirStore();
void FinalizeRirStore();
