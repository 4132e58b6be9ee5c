#pragma once

// The plain decimals of a data file's rows ("-21,35", "86400", "45356,3333333333") read straight from
// the bytes. Inline for the row loop, which reads nearly every field this way: a call per field
// costs it about a fifth of its time.

#include "shell/classDataFileReader.h"

#include <cstdint>

namespace data_file_detail {

// A plain decimal from p: "-", digits with at most one "," or "." between them (at most 19 digits,
// at most 2^53 as a whole number of its last digit's units), ended by ";" or CR. Its value is then
// the correctly rounded double (the one division of two exact doubles), as the general conversion
// gives it, and the terminator's position is returned; nullptr (value untouched) for anything else.
// The byte at end must read as NUL (a std::string's bytes do), which ends the digits there.
inline const char* ParsePlainDecimal(const char* p, const char* end, double& value)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const first = p;
    const char* separator = nullptr;
    std::uint64_t units = 0; // wraps beyond 19 digits, which are refused below
    for (;; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (digit <= 9)
            units = units * 10 + digit;
        else if ((*p == ',' || *p == '.') && !separator && p > first)
            separator = p;
        else
            break;
    }
    const long digits = (p - first) - (separator ? 1 : 0);
    // A separator without digits behind it, or more than 19 digits, take the general way.
    if (p == end || (*p != ';' && *p != '\r') || digits == 0 || digits > 19 || separator == p - 1
        || units > (std::uint64_t(1) << 53))
        return nullptr;
    const long decimals = separator ? p - separator - 1 : 0;
    const double magnitude = static_cast<double>(units) / PowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return p;
}

} // namespace data_file_detail

inline const char* TDataFileReader::NextFieldStart() const
{
    // Separators before a field are passed over, as CollectField does with an empty field.
    const std::string_view bytes = file_.Bytes();
    const char* p = bytes.data() + file_.Position();
    const char* const end = bytes.data() + bytes.size();
    while (p < end && (*p == ';' || *p == '\r' || *p == '\n'))
        ++p;
    return p;
}

inline bool TDataFileReader::ReadPlainNumber(double& value)
{
    if (rowsEnded_)
        return false;
    const std::string_view bytes = file_.Bytes();
    const char* const p
        = data_file_detail::ParsePlainDecimal(NextFieldStart(), bytes.data() + bytes.size(), value);
    if (!p)
        return false;
    file_.Seek(static_cast<std::size_t>(p + 1 - bytes.data()));
    EndOfData = false;
    return true;
}
