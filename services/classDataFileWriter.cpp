#include "services/classDataFileWriter.h"

#include "chart/engine/RirEngine.h"
#include "platform/rtl/StdioFile.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// File names

namespace {

constexpr std::string_view DataFileExtension = ".csv";

// The recording's name inside a data-file name: the name without its last ".csv". Only a lower-case
// ".csv" at the very end counts, so that "Probe.CSV" names the recording "Probe.CSV", whose section
// files are "Probe.CSV_11.csv" and so on, as the channel window names them.
AnsiString RecordingNameOf(const AnsiString& dataFileName)
{
    return ExtractFileExt(dataFileName) == AnsiString(DataFileExtension)
        ? ChangeFileExt(dataFileName, AnsiString())
        : dataFileName;
}

} // namespace

AnsiString SectionFileName(const AnsiString& recordingPath, int channel, int section)
{
    return recordingPath + "_" + IntToStr(channel) + IntToStr(section) + AnsiString(DataFileExtension);
}

// ---------------------------------------------------------------------------------------------------
// Number texts
//
// The same digits as the run-time library's FloatToStr and FormatFloat, without their temporary
// strings: a day-long section holds almost two million values, and the save runs on the user
// interface thread.

namespace {

// value = 0.d1d2d3... x 10^Exponent. Count 0 is zero. Room for every digit a double can have.
struct TDigits {
    bool Negative = false;
    int Count = 0;
    int Exponent = 0;
    char Digit[800];

    char At(int index) const { return index >= 0 && index < Count ? Digit[index] : '0'; }
    void DropTrailingZeros()
    {
        while (Count > 0 && Digit[Count - 1] == '0')
            --Count;
        if (Count == 0)
            Exponent = 0;
    }
};

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void RoundDigits(TDigits& d, int keep)
{
    if (keep >= d.Count)
        return;
    if (keep < 0) {
        d.Count = 0;
        d.Exponent = 0;
        return;
    }
    const bool up = d.Digit[keep] >= '5';
    d.Count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digit[i] == '9') {
            d.Digit[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.Digit[i];
        } else {
            std::memmove(d.Digit + 1, d.Digit, static_cast<std::size_t>(keep));
            d.Digit[0] = '1';
            ++d.Count;
            ++d.Exponent;
        }
    }
    d.DropTrailingZeros();
}

// The digits and exponent of a to_chars scientific text; false when it is not one.
bool ReadScientific(const char* first, const char* last, TDigits& d)
{
    const char* e = std::find(first, last, 'e');
    if (e == last || e + 1 == last)
        return false;
    int exp10 = 0;
    if (std::from_chars(e + (e[1] == '+' ? 2 : 1), last, exp10).ec != std::errc())
        return false;
    d.Count = 0;
    for (const char* p = first; p < e; ++p)
        if (*p != '.')
            d.Digit[d.Count++] = *p;
    d.Exponent = exp10 + 1;
    d.DropTrailingZeros();
    return true;
}

// The value with `precision` significant digits, rounded as the run-time library rounds: the binary
// value to 18 digits, then those digits half away from zero, except that a "5" right behind the kept
// digits that the 18-digit rounding may have made is decided by the exact digits.
void ToDigits(double value, int precision, TDigits& d)
{
    d.Negative = std::signbit(value);
    d.Count = 0;
    d.Exponent = 0;
    const double a = std::fabs(value);
    if (a == 0)
        return;
    char text[64];
    // The shortest text that reads back as a normal double lies within half a unit of its last binary
    // digit, less than a fifth of half a step of the 15th decimal digit: when it has no more digits
    // than asked for, both roundings end on exactly these digits. Most measured values take this way.
    if (precision <= 15 && a >= std::numeric_limits<double>::min()) {
        const auto shortest = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific);
        if (ReadScientific(text, shortest.ptr, d) && d.Count <= precision)
            return;
    }
    const auto r = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, 17);
    ReadScientific(text, r.ptr, d);
    if (precision < 18 && d.Count == precision + 1 && d.Digit[d.Count - 1] == '5') {
        char exact[800];
        const auto x = std::to_chars(exact, exact + sizeof exact, a, std::chars_format::scientific,
            static_cast<int>(sizeof exact) - 16);
        TDigits all;
        all.Negative = d.Negative;
        if (x.ec == std::errc() && ReadScientific(exact, x.ptr, all))
            d = all;
    }
    RoundDigits(d, precision);
}

const char* SpecialText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return nullptr;
}

char* CopyText(char* out, const char* text)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// Integer digits, at least "0".
char* WriteIntegerDigits(char* out, const TDigits& d)
{
    if (d.Exponent <= 0) {
        *out++ = '0';
        return out;
    }
    for (int i = 0; i < d.Exponent; ++i)
        *out++ = d.At(i);
    return out;
}

} // namespace

char* WriteGeneralNumber(char* out, double value, const TFormatSettings& fs)
{
    if (const char* special = SpecialText(value))
        return CopyText(out, special);
    constexpr int precision = 15;
    TDigits d;
    ToDigits(value, precision, d);
    if (d.Count == 0) {
        *out++ = '0';
        return out;
    }
    if (d.Negative)
        *out++ = '-';
    if (d.Exponent > precision || d.Exponent < -3) {
        *out++ = d.Digit[0];
        if (d.Count > 1) {
            *out++ = fs.DecimalSeparator;
            for (int i = 1; i < d.Count; ++i)
                *out++ = d.Digit[i];
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, d.Exponent - 1).ptr;
    }
    out = WriteIntegerDigits(out, d);
    if (d.Count > d.Exponent) {
        *out++ = fs.DecimalSeparator;
        for (int i = d.Exponent; i < d.Count; ++i)
            *out++ = d.At(i);
    }
    return out;
}

char* WriteAxisNumber(char* out, double value, const TFormatSettings& fs)
{
    if (const char* special = SpecialText(value))
        return CopyText(out, special);
    // Beyond what fixed digits can hold the picture gives the general form.
    if (std::fabs(value) >= 1e18)
        return WriteGeneralNumber(out, value, fs);
    constexpr int decimals = 3;
    TDigits d;
    ToDigits(value, 15, d);
    RoundDigits(d, d.Exponent + decimals);
    if (value < 0 && d.Count > 0)
        *out++ = '-';
    out = WriteIntegerDigits(out, d);
    int shown = decimals;
    while (shown > 0 && d.At(d.Exponent + shown - 1) == '0')
        --shown;
    if (shown > 0) {
        *out++ = fs.DecimalSeparator;
        for (int i = 0; i < shown; ++i)
            *out++ = d.At(d.Exponent + i);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The writer

namespace {

constexpr char SectionMark = '\xA7';
constexpr std::string_view LineEnd = "\r\n";
// The value axes' format that WriteAxisNumber writes; any other format goes through the axis.
constexpr std::string_view DefaultValueFormat = "#,##0.###";

struct TWriteFailure { };

// Collects the file's bytes and hands them to the file in large blocks.
class TFileOutput {
public:
    explicit TFileOutput(std::FILE* file)
        : file_(file)
        , buffer_(BlockSize)
    {
    }

    void Put(char c)
    {
        if (used_ == buffer_.size())
            Flush();
        buffer_[used_++] = c;
    }
    void Put(std::string_view text)
    {
        if (text.size() > buffer_.size() - used_) {
            Flush();
            if (text.size() > buffer_.size()) {
                WriteOut(text.data(), text.size());
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    // The end of the buffered bytes with room for `size` more; Commit says how far they were written.
    char* Room(std::size_t size)
    {
        if (buffer_.size() - used_ < size)
            Flush();
        return buffer_.data() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void Flush()
    {
        WriteOut(buffer_.data(), used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t BlockSize = std::size_t(1) << 20;

    void WriteOut(const char* data, std::size_t size)
    {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size)
            throw TWriteFailure();
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// Where a text of the user's or of the device goes in the file.
enum class TTextPlace {
    // A line of a section ([PROTOCOL], [MEMO], [INFO]).
    SectionLine,
    // A field of the first line or of the column-title line.
    LineField,
};

// Writes a text with each byte the reader would take for more than text stored as a blank. Anywhere
// a 0xA7 or 0xFF ends the section for the reader, and the rest of the file would be lost. In a field
// also ";" and the line breaks: they split the field or end its line, and a title split so would
// leave the file with more titles than its rows have values, every column after it read into the
// wrong series, or the rows taken for the title line. A section line keeps those (the reader drops
// its ";", as it always has).
void PutText(TFileOutput& out, std::string_view text, TTextPlace place)
{
    const bool field = place == TTextPlace::LineField;
    for (const char c : text) {
        const bool reserved
            = c == SectionMark || c == '\xFF' || (field && (c == ';' || c == '\r' || c == '\n'));
        out.Put(reserved ? ' ' : c);
    }
}

// "[NAME];", the lines each followed by ";", and the closing "§;".
void PutSection(TFileOutput& out, std::string_view header, const TStrings* lines, std::string_view emptyLine)
{
    out.Put(header);
    out.Put(LineEnd);
    const int count = lines ? lines->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const AnsiString line = lines->Get(i);
        if (line.IsEmpty())
            out.Put(emptyLine);
        else
            PutText(out, line.str(), TTextPlace::SectionLine);
        out.Put(';');
        out.Put(LineEnd);
    }
    out.Put(SectionMark);
    out.Put(';');
    out.Put(LineEnd);
}

// A plotted value series and whether its values can skip the axis' own label text.
struct TValueColumn {
    TChartSeries* Series;
    bool Direct;
};

// Whether the axis writes a value exactly as WriteAxisNumber does: the default format, no date-time
// labels, no label event of the chart, no thousands separator.
bool WritesDefaultValueText(TChartSeries* series, const TFormatSettings& fs)
{
    const TChartAxis* axis = series->GetVertAxis();
    if (!axis)
        throw Exception("The series has no value axis.");
    const TCustomAxisPanel* chart = series->ParentChart();
    return fs.ThousandSeparator == '\0' && !axis->IsDateTimeAxis && !axis->LabelsMultiLine()
        && axis->AxisValuesFormat().str() == DefaultValueFormat && !(chart && chart->OnGetAxisLabel);
}

void PutRows(TFileOutput& out, const TDataFileSource& source, const TFormatSettings& fs)
{
    TCustomAxisPanel* chart = source.Chart;
    const int seriesCount = chart ? chart->SeriesCount() : 0;
    if (seriesCount == 0)
        return;
    TChartSeries* first = chart->GetSeries(0);
    TChartSeries* setpoint = seriesCount > 2 ? chart->GetSeries(2) : nullptr;
    std::vector<TValueColumn> columns;
    // Every row needs a point of every column: a series that fell behind ends the table early.
    int rows = first->Count();
    for (int i = 0; i < std::min(source.SeriesInUse, seriesCount); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->Tag() != 1)
            continue;
        columns.push_back({series, WritesDefaultValueText(series, fs)});
        rows = std::min(rows, series->Count());
    }

    char interval[16];
    char* intervalEnd = std::to_chars(interval, interval + sizeof interval, source.UpdateInterval).ptr;
    *intervalEnd++ = ';';
    const std::string_view intervalField(interval, static_cast<std::size_t>(intervalEnd - interval));

    for (int j = 0; j < rows; ++j) {
        char* p = out.Room(DataFileNumberRoom + 1);
        p = WriteGeneralNumber(p, first->GetxValue(j), fs);
        *p++ = ';';
        out.Commit(p);

        const AnsiString setpointLabel = setpoint ? setpoint->GetXLabel(j) : AnsiString();
        if (!setpointLabel.IsEmpty()) {
            out.Put(setpointLabel.str());
        } else {
            const AnsiString label = first->GetXLabel(j);
            if (!label.IsEmpty())
                out.Put(label.str());
            else
                out.Put('0');
        }
        out.Put(';');
        out.Put(intervalField);

        for (const TValueColumn& column : columns) {
            const double value = column.Series->GetyValue(j);
            if (column.Direct) {
                char* q = out.Room(DataFileNumberRoom + 1);
                q = WriteAxisNumber(q, value, fs);
                *q++ = ';';
                out.Commit(q);
            } else {
                out.Put(column.Series->YValueToText(value).str());
                out.Put(';');
            }
        }
        out.Put(LineEnd);
    }
}

void PutContent(TFileOutput& out, const TDataFileSource& source, const AnsiString& fileName,
    const AnsiString& versionTag, TDateTime savedAt)
{
    // The file's own formats, whatever the settings of the moment say.
    const TFormatSettings fixed = DefaultFormatSettings();
    out.Put(SectionMark);
    out.Put(';');
    out.Put(FormatDateTime("dd.mm.yyyy", savedAt, fixed).str());
    out.Put(';');
    out.Put(FormatDateTime("hh:nn:ss", savedAt, fixed).str());
    out.Put(';');
    PutText(out, fileName.str(), TTextPlace::LineField);
    out.Put(';');
    out.Put(versionTag.str());
    out.Put(';');
    PutText(out, source.DeviceName.str(), TTextPlace::LineField);
    out.Put(';');
    out.Put(LineEnd);

    out.Put("[DATA];");
    out.Put(LineEnd);
    out.Put("Date|Time;Error;TimeStep;");
    TCustomAxisPanel* chart = source.Chart;
    const int seriesCount = chart ? chart->SeriesCount() : 0;
    for (int i = 0; i < std::min(source.SeriesInUse, seriesCount); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->Tag() != 1)
            continue;
        // Whatever the user named the series (the graph options, the labels file), its title is one
        // field over its own column.
        PutText(out, series->Title().str(), TTextPlace::LineField);
        out.Put(';');
    }
    out.Put(LineEnd);

    // The value texts follow the program's settings, as the axes show them.
    PutRows(out, source, FormatSettings);

    PutSection(out, "[PROTOCOL];", source.EventLog, "");
    PutSection(out, "[MEMO];", source.Memo, "(null)");
    PutSection(out, "[INFO];", source.Info, "(null)");
    out.Put("$;");
    out.Put(LineEnd);
    out.Flush();
}

bool ReplaceFile(const AnsiString& from, const AnsiString& to)
{
    return std::rename(FileSystemName(from).c_str(), FileSystemName(to).c_str()) == 0;
}

} // namespace

TDataFileResult WriteDataFile(
    const TDataFileSource& source, int channel, const AnsiString& versionTag, TDateTime savedAt)
{
    if (!source.Recording)
        return TDataFileResult::NotRecording;
    AnsiString temporary;
    try {
        const AnsiString fileName
            = SectionFileName(RecordingNameOf(source.DataFileName), channel, source.SectionNumber);
        if (TDataFileOwnership* own = source.Ownership) {
            TFileStamp there;
            if (GetFileStamp(fileName, there) && !own->ReplaceAllowed
                && !(own->Written && own->Stamp == there))
                return TDataFileResult::NotOurs;
        }
        // Beside the file, so that the finished file takes its place in one step on the same disk.
        temporary = fileName + ".tmp";
        TStdioFile file;
        if (!file.Open(temporary, "w"))
            return TDataFileResult::CannotCreate;
        bool complete = false;
        try {
            TFileOutput out(file.Handle());
            PutContent(out, source, fileName, versionTag, savedAt);
            complete = file.Flush() && !file.Error();
        } catch (...) {
            complete = false;
        }
        // Closed on every path; a close that fails may have lost the last bytes.
        complete = file.Close() && complete;
        if (complete && ReplaceFile(temporary, fileName)) {
            if (TDataFileOwnership* own = source.Ownership) {
                own->ReplaceAllowed = false;
                own->Written = GetFileStamp(fileName, own->Stamp);
            }
            return TDataFileResult::Saved;
        }
    } catch (...) {
    }
    if (!temporary.IsEmpty())
        DeleteFile(temporary);
    return TDataFileResult::WriteFailed;
}
