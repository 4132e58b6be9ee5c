// The bytes of a data file, file kinds by name, and the field scanner of the rows.

#include "shell/classDataFileReader.h"

#include "platform/rtl/StdioFile.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------------------
// Bytes and names

bool TDataFileBytes::Load(const AnsiString& fileName)
{
    bytes_.clear();
    pos_ = 0;
    TStdioFile file;
    if (!file.Open(fileName, "r"))
        return false;
    // One allocation for the whole file when its size can be told.
    if (std::fseek(file.Handle(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.Handle());
        if (size > 0)
            bytes_.reserve(static_cast<std::size_t>(size));
        std::rewind(file.Handle());
    }
    char block[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file.Handle());
        bytes_.append(block, n);
        if (n < sizeof block)
            break;
    }
    if (file.Error()) {
        bytes_.clear();
        return false;
    }
    return true;
}

bool TDataFileBytes::ReadLine(std::string& line)
{
    line.clear();
    if (AtEnd())
        return false;
    const std::size_t end = bytes_.find('\n', pos_);
    const std::size_t stop = end == std::string::npos ? bytes_.size() : end;
    line.assign(bytes_, pos_, stop - pos_);
    pos_ = end == std::string::npos ? bytes_.size() : end + 1;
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

AnsiString OpenedFileNameOf(const AnsiString& fileName)
{
    const std::string& name = fileName.str();
    if (name.find_first_of("/\\") == std::string::npos)
        return AnsiString();
    std::string last;
    std::size_t start = 0;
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
        if (simple && digits && text[i] >= '0' && text[i] <= '9') {
            const auto r = std::from_chars(plain, plain + text.size(), value);
            if (r.ec == std::errc() && r.ptr == plain + text.size())
                return true;
        }
    }
    return TryStrToFloat(AnsiString(text), value);
}

// ---------------------------------------------------------------------------------------------------
// Fields of the rows

const char* TDataFileReader::NextFieldStart() const
{
    // Separators before a field are passed over, as CollectField does with an empty field.
    const std::string& bytes = file_.Bytes();
    const char* p = bytes.data() + file_.Position();
    const char* const end = bytes.data() + bytes.size();
    while (p < end && (*p == ';' || *p == '\r' || *p == '\n'))
        ++p;
    return p;
}

bool TDataFileReader::ReadPlainNumber(double& value)
{
    // A plain decimal as the writer writes it: "-", digits, then "," or "." and digits, ended by ";"
    // or CR. Up to 2^53 as a whole number of units of 10^-k (k <= 22) both parts are exact doubles,
    // so one division gives the correctly rounded value: the double the general conversion gives.
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (rowsEnded_)
        return false;
    const std::string& bytes = file_.Bytes();
    const char* const end = bytes.data() + bytes.size();
    const char* p = NextFieldStart();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t units = 0;
    int digits = 0;
    int point = -1; // digits before the decimal separator
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (digit <= 9) {
            units = units * 10 + digit;
            ++digits;
        } else if ((*p == ',' || *p == '.') && point < 0 && digits > 0) {
            point = digits;
        } else {
            break;
        }
    }
    // 19 digits always fit in 64 bits; more, or a separator without digits behind it, take the
    // general way.
    if (p == end || (*p != ';' && *p != '\r') || digits == 0 || digits > 19 || point == digits
        || units > (std::uint64_t(1) << 53))
        return false;
    const double magnitude = static_cast<double>(units) / PowersOfTen[point < 0 ? 0 : digits - point];
    value = negative ? -magnitude : magnitude;
    file_.Seek(static_cast<std::size_t>(p + 1 - bytes.data()));
    EndOfData = false;
    return true;
}

bool TDataFileReader::SkipNoLabel()
{
    if (rowsEnded_)
        return false;
    const std::string& bytes = file_.Bytes();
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

void TDataFileReader::CollectField()
{
    field_.clear();
    const std::string& bytes = file_.Bytes();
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
        field_ += c == '.' ? ',' : c;
    }
    file_.Seek(static_cast<std::size_t>(p - bytes.data()));
}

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
    if (field_[0] == '$') {
        EndRows(false);
        return 0;
    }
    EndOfData = false;
    double value = 0;
    if (DataFileNumber(field_, value))
        return value;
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
    if (field_[0] == '$') {
        EndRows(false);
        return AnsiString();
    }
    EndOfData = false;
    return AnsiString(field_);
}
