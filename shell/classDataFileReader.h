#pragma once

// Reading data files back into a view window: the ".csv" files of the data-file writer (first line,
// column titles, the stream of row fields, the [PROTOCOL], [MEMO] and [INFO] sections) and File > Open's
// loading of one into a channel window. ".xlu" recordings go to the import dialog (classFileReader.h).
// The code is spread over shell/classDataFileReader/ by concept: the file's bytes and its field
// scanner, the header and column titles, the text sections, and the loading into a window.

#include "platform/rtl/AnsiString.h"
#include "platform/system/GrowingBlock.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TChart;
class TChartAxis;
class TChartSeries;
class TStrings;
class TmdiSubWindow;

// The value series of a data chart (graDataGraph) that a data file can fill: value column k of a file
// goes to series k.
constexpr int DataFileSeriesCount = 25;
// Series 0..23 are cleared when a file is loaded; 24 is the temperature-program curve.
constexpr int DataFileClearedSeries = 24;

// What loading a data file touches of a view window: its data chart with the value series by index,
// its three memos and its line controls. The channel window gives one (WindowDataView); tests and
// tools give a bare chart.
class TDataFileView {
public:
    virtual TChart* DataChart() = 0;
    // Series 0 .. DataFileSeriesCount - 1 of the data chart.
    virtual TChartSeries* ValueSeries(int index) = 0;
    virtual TStrings* EventLog() = 0; // memSerialData
    virtual TStrings* Memo() = 0; // memMemo
    virtual TStrings* Info() = 0; // memInfo
    // Replaces the lines of one of the three memos.
    virtual void SetMemoLines(TStrings* memo, const std::vector<AnsiString>& lines);
    // The line controls: the list of series titles (entry 0 chosen), the name edit with series 0's
    // title and the colour of the chosen series.
    virtual void SetLineSeries(const std::vector<AnsiString>& /*titles*/) { }
    // The graph page in front; the options, info and status pages shown once a file is in.
    virtual void ShowGraphPage() { }
    virtual void ShowDataPages() { }
    // Fits the left axis to the plotted series, as the main window's command does.
    virtual void FitLeftAxis() { }
    // Lets the toolkit run its pending messages. False when the view went away meanwhile: the load
    // then stops at once and touches nothing more.
    virtual bool ProcessMessages() { return true; }

    virtual ~TDataFileView() = default;
};

// The view of a channel window; its ProcessMessages notices when the window is freed meanwhile.
std::unique_ptr<TDataFileView> WindowDataView(TmdiSubWindow* window);

// Thrown out of a load when the view went away while messages ran; the load touches nothing more.
struct EDataFileViewGone { };

// The whole of a data or import file with a reading position. The files are read whole: a day-long
// section is a few megabytes, and scanning memory keeps the load near the speed of the number parsing.
class TDataFileBytes {
public:
    TDataFileBytes() = default;
    explicit TDataFileBytes(std::string bytes)
        : owned_(std::move(bytes))
        , bytes_(owned_)
    {
    }
    TDataFileBytes(const TDataFileBytes&) = delete;
    TDataFileBytes& operator=(const TDataFileBytes&) = delete;

    // Reads the file; false when it cannot be opened or read (the bytes are then empty).
    bool Load(const AnsiString& fileName);

    // The next byte as 0..255, or -1 at the end of the file.
    int Get() { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
    // The next line without its line end (every CR and LF at its end); false at the end of the file.
    // A line is never cut, however long.
    bool ReadLine(std::string& line);
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Position() const { return pos_; }
    void Seek(std::size_t position) { pos_ = position < bytes_.size() ? position : bytes_.size(); }
    std::string_view Bytes() const { return bytes_; }

private:
    // The bytes given to the constructor, or those read by Load.
    std::string owned_;
    TGrowingBlock read_;
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// File kinds by extension, compared without regard to case; the name itself is never changed.
bool IsDataFileName(const AnsiString& fileName); // ".csv"
bool IsImportFileName(const AnsiString& fileName); // ".xlu"
// The last part of a file name split at "/" and "\" (empty parts skipped), as written (names on
// this system are case sensitive); empty when the name holds neither separator.
AnsiString OpenedFileNameOf(const AnsiString& fileName);

// How the first line of a ".csv" file reads.
enum class TDataFileFirstLine {
    Valid, // starts with the byte 0xA7 and ends with CR LF
    NotDataFile, // does not start with 0xA7: ignored without a message
    Faulty, // starts with 0xA7 but never ends: "The file contains faulty data!"
};

// The most value columns a data file may have: one per value series of the chart. More is faulty data.
constexpr int DataFileMaxValueColumns = DataFileSeriesCount;

// What a row loop read: points added over all series, whole rows, and the update interval of the
// last row (when any row had one that fits a whole number of seconds).
struct TDataFileRows {
    long long Points = 0;
    long long Rows = 0;
    bool IntervalRead = false;
    int UpdateInterval = 0;
};

// Reads one ".csv" data file into a view: the first line, the column titles, the rows field by field
// and, when the rows end, the three text sections. Built for the writer's own output, not for any
// ".csv" file: rows are a stream of ";"-terminated fields and the sections end at the byte 0xA7.
class TDataFileReader {
public:
    // language: the text table's column for the label texts and the chart title lines.
    TDataFileReader(TDataFileBytes& file, TDataFileView& view, int language);

    // Reads the first line and notes the date of storage and the name; leaves the file behind it.
    TDataFileFirstLine ReadFirstLine(const AnsiString& fileName);
    // Skips the "[DATA];" line and reads the column-title line: titles and prepares the value series,
    // and leaves the file at the first row. The number of value columns, or -1 for more than
    // DataFileMaxValueColumns (faulty data; nothing is touched then).
    int ReadDataHeader();

    // The next field of the rows as a number. The field that ends the rows ("[PROTOCOL]" or anything
    // else that is no number, the end of the file) reads the three sections and sets EndOfData; a field
    // starting with "$" sets it without reading them. Once set, every further read gives 0.
    double ReadNumberField();
    // The next field as text, every "." as ","; "" once the rows ended.
    AnsiString ReadTextField();
    // The three section readers, in this order on the rest of the file.
    void ReadProtocolSection();
    void ReadMemoSection();
    void ReadInfoSection();

    // Reads the rows into value series 0 .. seriesInUse - 1, each point with its row's X, label and
    // the series' colour. Lets the view process messages every 5000 points.
    TDataFileRows ReadRows(int seriesInUse);

    bool EndOfData = false;
    AnsiString OpenedFileName;
    AnsiString OpenedFileDate;
    // Where the column titles start (behind the first line).
    std::size_t HeaderPosition = 0;

private:
    // Collects one field into field_; sets EndOfData at "$", 0xFF or the end of the file.
    void CollectField();
    // The next field straight from the bytes when it is a plain decimal ("-21,35", "86400") and
    // ends with ";" or CR, as ReadNumberField would read it; false (nothing read) for any other
    // field, which ReadNumberField then takes.
    bool ReadPlainNumber(double& value);
    // Passes the next field when it is the label "0" (no label); false, nothing read, for any other.
    bool SkipNoLabel();
    // The start of the next field's bytes and where its terminator would have to be looked for.
    const char* NextFieldStart() const;
    void ReadSection(
        TStrings* memo, std::string_view header, bool memoSection, std::vector<AnsiString>& lines);
    // The rows ended: the sections were read (or a "$" field came); nothing more is read as a field.
    void EndRows(bool readSections);
    // The view's messages; throws EDataFileViewGone when the view went away meanwhile.
    void ProcessMessages();

    TDataFileBytes& file_;
    TDataFileView& view_;
    int language_;
    std::string field_;
    bool rowsEnded_ = false;
};

// A number field as the run-time library's conversion reads it (decimal separator "," or ".", sign,
// exponent, "INF", "NAN"); false when it is none.
bool DataFileNumber(std::string_view text, double& value);

// The bottom axis from the earliest to the latest X value: maximum first, minimum first when the
// axis refuses that order. A reversed pair is taken the other way round; values that are not finite
// leave the axis as it is. false when nothing was set.
bool SetTimeAxisRange(TChartAxis* axis, double first, double last);

// File > Open once a view window is active and a name was chosen: hides the window's chart, opens the
// file and loads it (a ".csv" file) or hands it to the import dialog (an ".xlu" file), reporting
// failures in message boxes. Returns true when a ".csv" file was loaded; the caller restores its
// commands either way.
bool LoadDataFile(TmdiSubWindow* window, const AnsiString& fileName);
