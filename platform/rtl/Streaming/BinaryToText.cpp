// The binary notation converted to the text notation.

#include "platform/rtl/Streaming/BinaryNotation.h"

#include <charconv>
#include <string>

using namespace streaming_detail;

namespace {

class TextOutput {
public:
    explicit TextOutput(TStream* s)
        : s_(s)
    {
    }
    void Put(const std::string& text) { buf_ += text; }
    void Indent(int n) { buf_.append(static_cast<std::size_t>(n), ' '); }
    void Line() { buf_ += "\r\n"; }
    void Flush()
    {
        s_->WriteBuffer(buf_.data(), static_cast<std::int64_t>(buf_.size()));
        buf_.clear();
    }

private:
    TStream* s_;
    std::string buf_;
};

// Printable ASCII runs go inside single quotes with an embedded quote doubled, and every other
// byte becomes #code outside the quotes. For example, the bytes a ' b LF give 'a''b'#10. An empty
// string has no characters to quote, so it is written as '' explicitly.
std::string QuotedString(const std::string& s)
{
    if (s.empty())
        return "''";
    std::string out;
    bool inQuote = false;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            if (!inQuote) {
                out += '\'';
                inQuote = true;
            }
            if (c == '\'')
                out += '\'';
            out += ch;
        } else {
            if (inQuote) {
                out += '\'';
                inQuote = false;
            }
            out += '#';
            out += std::to_string(c);
        }
    }
    if (inQuote)
        out += '\'';
    return out;
}

// The NaN test uses v != v, since only NaN compares unequal to itself. Otherwise std::to_chars
// gives the shortest text that reads back exactly.
std::string FloatText(double v)
{
    if (v != v)
        return "NAN";
    if (v == std::numeric_limits<double>::infinity())
        return "INF";
    if (v == -std::numeric_limits<double>::infinity())
        return "-INF";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    // A float must not read back as an integer.
    if (s.find('.') == std::string::npos) {
        const auto e = s.find('e');
        if (e == std::string::npos)
            s += ".0";
        else
            s.insert(e, ".0");
    }
    return s;
}

// Converts the binary notation to text by one recursive descent over the input. Each nesting level
// adds two spaces of indent. One depth counter covers components, lists and collections together.
class BinaryToText {
public:
    BinaryToText(TStream* in, TStream* out)
        : in_(in)
        , out_(out)
    {
    }

    // Exactly one root object is converted after the signature. Nothing past the root's closing
    // vaNull is read. The buffered text reaches Output only after the whole object has converted
    // without error.
    void Run()
    {
        char signature[sizeof BinarySignature];
        in_.Bytes(signature, sizeof signature);
        if (std::memcmp(signature, BinarySignature, sizeof signature) != 0)
            throw EReadError("Invalid stream format");
        Object(0);
        out_.Flush();
    }

private:
    void Enter()
    {
        // The counter rises for each component, list and collection. The limit is MaxStreamDepth
        // levels, and an exception here ends the whole conversion.
        if (++depth_ > MaxStreamDepth)
            throw EReadError("Stream nesting too deep");
    }

    // Record layout: an optional flags byte, the class name, the component name, properties up to
    // vaNull, child records up to vaNull, and then that last vaNull.
    void Object(int indent)
    {
        Enter();
        unsigned char b = in_.Peek();
        bool inherited = false;
        // Any first byte from 0xF0 to 0xFF is the flags byte. A class name's length byte stays
        // below this range because class names are limited to MaxClassNameLength. Only the
        // inherited bit is turned into text; the other flag bits are dropped.
        if ((b & 0xF0) == FlagsMarker) {
            in_.Byte();
            inherited = (b & FlagInherited) != 0;
        }
        const AnsiString className = Name(false);
        const AnsiString name = Name(true);
        out_.Indent(indent);
        out_.Put(inherited ? "inherited " : "object ");
        // An unnamed component produces "object TClass" with no "name: " before the class.
        if (!name.IsEmpty())
            out_.Put(name.str() + ": ");
        out_.Put(className.str());
        out_.Line();
        Properties(indent + 2);
        while (in_.Peek() != vaNull)
            Object(indent + 2);
        // This consumes the vaNull that closes the child list.
        in_.Byte();
        out_.Indent(indent);
        out_.Put("end");
        out_.Line();
        --depth_;
    }

    // A name as the text notation writes it; one it could not read back is refused, so that the
    // text always converts back.
    AnsiString Name(bool mayBeEmpty)
    {
        AnsiString name = in_.Str();
        // An empty name is accepted only where the caller allows it, namely a component's name and
        // the terminator of a set. Anything else must be an identifier or a dotted path.
        if (!(mayBeEmpty && name.IsEmpty()) && !IsStreamIdent(name.str()))
            throw EReadError("Invalid stream format");
        return name;
    }

    // Each property becomes one "Name = value" line at the given indent. The vaNull ending the
    // list is consumed.
    void Properties(int indent)
    {
        while (in_.Peek() != vaNull) {
            out_.Indent(indent);
            out_.Put(Name(false).str());
            out_.Put(" = ");
            Value(indent);
            out_.Line();
        }
        in_.Byte();
    }

    void Value(int indent)
    {
        const unsigned char t = in_.Byte();
        switch (t) {
        case vaList:
            // A list is written as "(", then one value per line indented two more spaces, then ")"
            // at the property's own indent.
            Enter();
            out_.Put("(");
            out_.Line();
            while (in_.Peek() != vaNull) {
                out_.Indent(indent + 2);
                Value(indent + 2);
                out_.Line();
            }
            in_.Byte();
            out_.Indent(indent);
            out_.Put(")");
            --depth_;
            return;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64: out_.Put(std::to_string(in_.IntAfter(t))); return;
        case vaDouble: out_.Put(FloatText(in_.DoubleAfterTag())); return;
        case vaString: out_.Put(QuotedString(in_.Str().str())); return;
        // The 4-byte length is checked against the bytes left in the input before any characters
        // are read.
        case vaLString: out_.Put(QuotedString(in_.Chars(static_cast<std::int64_t>(in_.LE(4))).str())); return;
        // Identifiers are validated like names, so an identifier the text reader could not parse
        // stops the conversion.
        case vaIdent: out_.Put(Name(false).str()); return;
        case vaFalse: out_.Put("False"); return;
        case vaTrue: out_.Put("True"); return;
        case vaNil: out_.Put("nil"); return;
        // Bytes are written as uppercase hex, 32 bytes (64 hex digits) per line, between braces.
        // For example, a 40-byte block gives one line of 64 digits and one of 16, and an empty
        // block gives "{" followed directly by "}".
        case vaBinary: {
            const auto n = static_cast<std::int64_t>(in_.LE(4));
            const AnsiString bytes = in_.Chars(n);
            static const char hex[] = "0123456789ABCDEF";
            out_.Put("{");
            out_.Line();
            for (int i = 0; i < bytes.Length(); i += 32) {
                out_.Indent(indent + 2);
                std::string line;
                for (int j = i; j < bytes.Length() && j < i + 32; ++j) {
                    const auto c = static_cast<unsigned char>(bytes.str()[static_cast<std::size_t>(j)]);
                    line += hex[c >> 4];
                    line += hex[c & 15];
                }
                out_.Put(line);
                out_.Line();
            }
            out_.Indent(indent);
            out_.Put("}");
            return;
        }
        // Set member names are read until an empty name. They are written as "[A, B]", and an
        // empty set as "[]".
        case vaSet: {
            out_.Put("[");
            bool first = true;
            for (;;) {
                const AnsiString name = Name(true);
                if (name.IsEmpty())
                    break;
                if (!first)
                    out_.Put(", ");
                out_.Put(name.str());
                first = false;
            }
            out_.Put("]");
            return;
        }
        case vaCollection:
            // Each item must open with a vaList tag. It is written as "item", then its properties
            // indented four spaces past the collection, then "end".
            Enter();
            out_.Put("<");
            out_.Line();
            while (in_.Peek() != vaNull) {
                if (in_.Byte() != vaList)
                    throw EReadError("Invalid stream format");
                out_.Indent(indent + 2);
                out_.Put("item");
                out_.Line();
                Properties(indent + 4);
                out_.Indent(indent + 2);
                out_.Put("end");
                out_.Line();
            }
            in_.Byte();
            out_.Indent(indent);
            out_.Put(">");
            --depth_;
            return;
        }
        // Any other tag raises, including vaNull where a value was expected.
        throw EReadError("Invalid stream format");
    }

    BinaryInput in_;
    TextOutput out_;
    int depth_ = 0;
};

} // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    BinaryToText converter(Input, Output);
    converter.Run();
}
