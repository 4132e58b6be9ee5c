#pragma once

// The binary notation as the writer, the reader and the two converters of the streaming unit all
// need it: names the notation can carry, little-endian values, and bounded reading. Included by
// the files of platform/rtl/Streaming/ only; callers include platform/rtl/Streaming.h.

#include "platform/rtl/Streaming.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace streaming_detail {

inline AnsiString IntText(std::int64_t v)
{
    return AnsiString(std::to_string(v));
}

// Flags byte that may precede a component record ("inherited" in the text notation).
constexpr unsigned char FlagsMarker = 0xF0;
constexpr unsigned char FlagInherited = 0x01;
// A class name leads its component record, where a first byte of 0xF0 or more is the flags marker:
// its length byte must stay below that.
constexpr int MaxClassNameLength = 0xEF;

inline bool IsIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentChar(unsigned char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// A name the text notation reads back as the same name: an identifier, with dotted paths
// ("Font.Style", "Form1.Button1") as the text reader takes them.
inline bool IsStreamIdent(std::string_view s)
{
    if (s.empty() || !IsIdentStart(static_cast<unsigned char>(s[0])))
        return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (IsIdentChar(c))
            continue;
        if (c == '.' && i + 1 < s.size() && IsIdentStart(static_cast<unsigned char>(s[i + 1])))
            continue;
        return false;
    }
    return true;
}

inline void PutLE(TStream* s, std::uint64_t v, int bytes)
{
    unsigned char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    s->WriteBuffer(b, bytes);
}

inline std::uint64_t FromLE(const unsigned char* b, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return v;
}

inline void WriteIntValue(TStream* s, std::int64_t v)
{
    unsigned char tag;
    int bytes;
    if (v >= -128 && v <= 127) {
        tag = vaInt8;
        bytes = 1;
    } else if (v >= -32768 && v <= 32767) {
        tag = vaInt16;
        bytes = 2;
    } else if (v >= std::numeric_limits<std::int32_t>::min()
        && v <= std::numeric_limits<std::int32_t>::max()) {
        tag = vaInt32;
        bytes = 4;
    } else {
        tag = vaInt64;
        bytes = 8;
    }
    s->WriteBuffer(&tag, 1);
    PutLE(s, static_cast<std::uint64_t>(v), bytes);
}

inline void WriteStrTo(TStream* s, const AnsiString& v)
{
    if (v.Length() > 255)
        throw EWriteError("Name too long for the stream: " + v.SubString(1, 40) + "...");
    const unsigned char n = static_cast<unsigned char>(v.Length());
    s->WriteBuffer(&n, 1);
    s->WriteBuffer(v.c_str(), n);
}

// Written only when both notations can carry it back: an identifier short enough not to be
// taken for the flags marker.
inline void WriteClassNameTo(TStream* s, const AnsiString& v)
{
    if (v.Length() > MaxClassNameLength || !IsStreamIdent(v.str()))
        throw EWriteError("Class name cannot be streamed: '" + v.SubString(1, 40) + "'");
    WriteStrTo(s, v);
}

inline void WriteStringValueTo(TStream* s, const AnsiString& v)
{
    if (v.Length() <= 255) {
        const unsigned char head[2] = {vaString, static_cast<unsigned char>(v.Length())};
        s->WriteBuffer(head, 2);
    } else {
        const unsigned char tag = vaLString;
        s->WriteBuffer(&tag, 1);
        PutLE(s, static_cast<std::uint64_t>(v.Length()), 4);
    }
    s->WriteBuffer(v.c_str(), v.Length());
}

inline void WriteDoubleTo(TStream* s, double v)
{
    const unsigned char tag = vaDouble;
    s->WriteBuffer(&tag, 1);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutLE(s, bits, 8);
}

// Bounded reading of the binary notation, shared by TReader and the text converter.
class BinaryInput {
public:
    explicit BinaryInput(TStream* s)
        : s_(s)
        , end_(s->Size())
    {
    }

    void Bytes(void* data, std::int64_t n)
    {
        Check(n);
        s_->ReadBuffer(data, n);
    }
    void Check(std::int64_t n)
    {
        if (n < 0 || n > end_ - s_->Position())
            throw EReadError("Stream read error");
    }
    unsigned char Byte()
    {
        unsigned char b;
        Bytes(&b, 1);
        return b;
    }
    unsigned char Peek()
    {
        const unsigned char b = Byte();
        s_->Seek(-1, soFromCurrent);
        return b;
    }
    std::uint64_t LE(int bytes)
    {
        unsigned char b[8];
        Bytes(b, bytes);
        return FromLE(b, bytes);
    }
    AnsiString Str()
    {
        const unsigned char n = Byte();
        return Chars(n);
    }
    AnsiString Chars(std::int64_t n)
    {
        Check(n);
        std::string s(static_cast<std::size_t>(n), '\0');
        if (n > 0)
            s_->ReadBuffer(s.data(), n);
        return AnsiString(std::move(s));
    }
    // The integer after an integer tag.
    std::int64_t IntAfter(unsigned char tag)
    {
        switch (tag) {
        case vaInt8: return static_cast<std::int8_t>(LE(1));
        case vaInt16: return static_cast<std::int16_t>(LE(2));
        case vaInt32: return static_cast<std::int32_t>(LE(4));
        case vaInt64: return static_cast<std::int64_t>(LE(8));
        }
        throw EReadError("Invalid property value");
    }
    double DoubleAfterTag()
    {
        const std::uint64_t bits = LE(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    TStream* Stream() const { return s_; }

private:
    TStream* s_;
    std::int64_t end_;
};

inline bool IsIntTag(unsigned char t)
{
    return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64;
}

} // namespace streaming_detail
