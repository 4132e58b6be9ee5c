// The bytes of a data file, file kinds by name, and the field scanner of the rows.

#include "shell/classDataFileReader.h"

#include "shell/classDataFileReader/PlainDecimal.h"

#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cstdint>

// ---------------------------------------------------------------------------------------------------
// Bytes and names

bool TDataFileBytes::Load(const AnsiString& fileName)
{
    // Everything of the file before is dropped first, so a read that fails leaves no bytes and
    // position 0 rather than the previous file.
    owned_.clear();
    bytes_ = {};
    pos_ = 0;
    if (!ReadWholeFile(fileName, read_))
        return false;
    // The view points into the buffer held by read_, so it stays valid until the next Load.
    bytes_ = std::string_view(static_cast<const char*>(read_.Data()), read_.Size());
    return true;
}

// Gives the next line without its terminator and moves past the line feed. A last line without one
// runs to the end of the bytes. Returns false once the position is at the end.
bool TDataFileBytes::ReadLine(std::string& line)
{
    line.clear();
    if (AtEnd())
        return false;
    const std::size_t end = bytes_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
    line.assign(bytes_.substr(pos_, stop - pos_));
    pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    // Every CR or LF at the end is removed, so "a\r\r" gives "a".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return true;
}

namespace {

bool HasExtension(const AnsiString& fileName, const char* extension)
{
    return SameText(ExtractFileExt(fileName), extension);
}

} // namespace

bool IsDataFileName(const AnsiString& fileName)
{
    return HasExtension(fileName, ".csv");
}

bool IsImportFileName(const AnsiString& fileName)
{
    return HasExtension(fileName, ".xlu");
}

// The last non-empty part of a path: "C:\data\run.csv" gives "run.csv", and "dir/" gives "dir"
// because empty parts are skipped. A name with no separator at all gives an empty text.
AnsiString OpenedFileNameOf(const AnsiString& fileName)
{
    const std::string& name = fileName.str();
    if (name.find_first_of("/\\") == std::string::npos)
        return AnsiString();
    std::string last;
    std::size_t start = 0;
    // Using <= lets a trailing separator still reach the npos search, which ends the loop.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (stop > start)
            last = name.substr(start, stop - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return AnsiString(last);
}

// ---------------------------------------------------------------------------------------------------
// Numbers

bool DataFileNumber(std::string_view text, double& value)
{
    // Most fields are plain decimals such as "-21,35": read those without the general conversion's
    // temporary strings. Anything else (blanks, "+", exponents, "INF") takes the general way.
    char plain[64];
    // The fast path copies the text into plain with the decimal comma turned into '.', because
    // from_chars reads only '.'. For example, "-21,35" becomes "-21.35", which gives -21.35.
    if (!text.empty() && text.size() < sizeof plain) {
        std::size_t i = text[0] == '-' ? 1 : 0;
        bool digits = false;
        bool point = false;
        bool simple = i < text.size();
        for (std::size_t k = 0; k < text.size() && simple; ++k) {
            const char c = text[k];
            if (c >= '0' && c <= '9') {
                digits = digits || k >= i;
                plain[k] = c;
            } else if ((c == ',' || c == '.') && !point && k >= i && digits) {
                point = true;
                plain[k] = '.';
            } else if (c == '-' && k == 0) {
                plain[k] = c;
            } else {
                simple = false;
            }
        }
        // "-" alone and "-,5" are refused here.
        if (simple && digits && text[i] >= '0' && text[i] <= '9') {
            const auto r = std::from_chars(plain, plain + text.size(), value);
            // The whole text must be consumed; anything else, such as a value out of range, falls
            // through to TryStrToFloat.
            if (r.ec == std::errc() && r.ptr == plain + text.size())
                return true;
        }
    }
    return TryStrToFloat(AnsiString(text), value);
}

// ---------------------------------------------------------------------------------------------------
// Fields of the rows

bool TDataFileReader::SkipNoLabel()
{
    // Reads a label field of exactly "0" followed by ';' or CR, and steps over both bytes.
    // ReadRows treats "0" as no label, so this gives the same result as ReadTextField without
    // building a field. "03" or "0,5" return false and take the general way.
    if (rowsEnded_)
        return false;
    const std::string_view bytes = file_.Bytes();
    const char* const p = NextFieldStart();
    const char* const end = bytes.data() + bytes.size();
    if (end - p < 2 || p[0] != '0' || (p[1] != ';' && p[1] != '\r'))
        return false;
    file_.Seek(static_cast<std::size_t>(p + 2 - bytes.data()));
    EndOfData = false;
    return true;
}

namespace {

constexpr unsigned char EndOfFileByte = 0xFF;

} // namespace

// Gathers the next field into field_, passing over leading separators and empty fields. A field is
// ended only by ';' or CR. A line feed starts the field afresh.
void TDataFileReader::CollectField()
{
    field_.clear();
    const std::string_view bytes = file_.Bytes();
    const char* p = bytes.data() + file_.Position();
    const char* const end = bytes.data() + bytes.size();
    for (;;) {
        if (p == end) {
            // The end of the file reads as the byte 0xFF, which no number takes.
            field_ += static_cast<char>(EndOfFileByte);
            EndOfData = true;
            break;
        }
        const char c = *p++;
        // The '$' or 0xFF stays in the field, so a field that starts with it reads as the end mark
        // in the callers.
        if (c == '$' || static_cast<unsigned char>(c) == EndOfFileByte) {
            field_ += c;
            EndOfData = true;
            break;
        }
        if (c == ';' || c == '\r') {
            if (!field_.empty())
                break;
            continue;
        }
        if (c == '\n') {
            field_.clear();
            continue;
        }
        // A '.' is stored as ','. DataFileNumber takes either one.
        field_ += c == '.' ? ',' : c;
    }
    file_.Seek(static_cast<std::size_t>(p - bytes.data()));
}

// The sections are read from the current position. After that, rowsEnded_ makes every later field
// read return at once.
void TDataFileReader::EndRows(bool readSections)
{
    if (readSections) {
        ReadProtocolSection();
        ReadMemoSection();
        ReadInfoSection();
    }
    rowsEnded_ = true;
    EndOfData = true;
}

double TDataFileReader::ReadNumberField()
{
    // A row that breaks off inside the sections must not read them a second time (which would empty
    // the memos just filled), nor go on taking fields from the file.
    if (rowsEnded_) {
        EndOfData = true;
        return 0;
    }
    CollectField();
    // field_ is never empty here: each exit of CollectField appends a byte or breaks on a
    // non-empty field.
    if (field_[0] == '$') {
        EndRows(false);
        return 0;
    }
    EndOfData = false;
    double value = 0;
    if (DataFileNumber(field_, value))
        return value;
    // The first field that is not a number, such as a section heading, ends the rows. The sections
    // are then read from the position after that field.
    EndRows(true);
    return 0;
}

AnsiString TDataFileReader::ReadTextField()
{
    if (rowsEnded_) {
        EndOfData = true;
        return AnsiString();
    }
    CollectField();
    // Any other text, even one that is not a number, is returned as the row's label.
    if (field_[0] == '$') {
        EndRows(false);
        return AnsiString();
    }
    EndOfData = false;
    return AnsiString(field_);
}
