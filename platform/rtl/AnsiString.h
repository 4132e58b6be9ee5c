#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// A byte string in the Windows-1252 code page, indexed from 1, with value semantics. This is the
// text type of the whole system; conversion to UTF-8 happens only at the toolkit boundary.
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s)
        : data_(s ? s : "")
    {
    }
    AnsiString(const char* s, std::size_t n)
        : data_(s, n)
    {
    }
    AnsiString(std::string s)
        : data_(std::move(s))
    {
    }
    AnsiString(std::string_view s)
        : data_(s)
    {
    }
    explicit AnsiString(char c)
        : data_(1, c)
    {
    }
    // Decimal text of a number, as the number-to-text conversions write it.
    explicit AnsiString(int v);
    explicit AnsiString(unsigned v);
    explicit AnsiString(long v);
    explicit AnsiString(long long v);
    explicit AnsiString(double v);

    // Text given in UTF-8 (source literals, the toolkit); characters outside Windows-1252 become '?'.
    static AnsiString FromUtf8(std::string_view utf8);
    // File names may hold characters outside Windows-1252. Such a character is kept as the byte
    // 0x81, which Windows-1252 leaves unassigned, followed by the four upper-case hexadecimal
    // digits of its UTF-16 code unit (a character beyond U+FFFF takes two; U+0081 itself is kept
    // the same way). So a name that the file system or a file dialog gives reaches the file system
    // again unchanged, and two different names never become one. Invalid UTF-8 still gives '?'.
    static AnsiString FromUtf8Name(std::string_view utf8);
    // UTF-8 and UTF-16 of the text; both read the escaped characters of FromUtf8Name back.
    std::string ToUtf8() const;
    std::u16string ToUtf16() const;

    const char* c_str() const { return data_.c_str(); }
    const std::string& str() const { return data_; }
    std::string& str() { return data_; }
    operator std::string_view() const { return data_; }

    int Length() const { return static_cast<int>(data_.size()); }
    bool IsEmpty() const { return data_.empty(); }
    void SetLength(int n);

    // 1-based access; index must lie in 1..Length().
    char& operator[](int i);
    char operator[](int i) const;

    // 1-based position of the first occurrence of sub, 0 when absent (or sub is empty).
    int Pos(const AnsiString& sub) const;
    // Up to count bytes starting at 1-based start; out-of-range parts are simply left out.
    AnsiString SubString(int start, int count) const;
    // Inserts s before 1-based index (index past the end appends); returns *this.
    AnsiString& Insert(const AnsiString& s, int index);
    // Removes up to count bytes from 1-based index; out of range does nothing; returns *this.
    AnsiString& Delete(int index, int count);

    AnsiString UpperCase() const;
    AnsiString LowerCase() const;
    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;

    // Number parsing with the program's own rules (see SysUtils): throw EConvertError on bad input.
    int ToInt() const;
    int ToIntDef(int def) const;
    double ToDouble() const;

    // Case-insensitive comparison over Windows-1252 letters: <0, 0, >0.
    int CompareIC(const AnsiString& other) const;
    int AnsiCompareIC(const AnsiString& other) const { return CompareIC(other); }

    AnsiString& operator+=(const AnsiString& s)
    {
        data_ += s.data_;
        return *this;
    }
    AnsiString& operator+=(const char* s)
    {
        data_ += s;
        return *this;
    }
    AnsiString& operator+=(char c)
    {
        data_ += c;
        return *this;
    }

    friend AnsiString operator+(const AnsiString& a, const AnsiString& b)
    {
        return AnsiString(a.data_ + b.data_);
    }
    friend AnsiString operator+(const AnsiString& a, const char* b) { return AnsiString(a.data_ + b); }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a + b.data_); }
    friend AnsiString operator+(const AnsiString& a, char b) { return AnsiString(a.data_ + b); }
    friend AnsiString operator+(char a, const AnsiString& b) { return AnsiString(a + b.data_); }

    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.data_ == b.data_; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.data_ == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b)
    {
        return a.data_.compare(b.data_) <=> 0;
    }

private:
    std::string data_;
};

// Windows-1252 byte <-> Unicode code point.
char32_t Cp1252ToUnicode(unsigned char c);
// The byte for a code point, or '?' when Windows-1252 cannot show it.
unsigned char UnicodeToCp1252(char32_t u);

std::ostream& operator<<(std::ostream& os, const AnsiString& s); // for test diagnostics

template <> struct std::hash<AnsiString> {
    std::size_t operator()(const AnsiString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
