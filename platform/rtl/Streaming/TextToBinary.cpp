// The text notation converted to the binary notation.

#include "platform/rtl/Streaming/BinaryNotation.h"

#include <cctype>
#include <charconv>
#include <string>

using namespace streaming_detail;

namespace {

// Kinds of token the lexer hands out; tkEOF is also the default, so a freshly reset Token means
// end of input until Next fills it in.
enum TokenKind { tkEOF, tkSymbol, tkIdentTok, tkIntTok, tkFloatTok, tkStringTok };

// Only the value field matching kind is meaningful, and line is the line on which the token
// starts, which is what error messages report.
struct Token {
    TokenKind kind = tkEOF;
    std::string text; // identifier, symbol, or the bytes of a string
    std::int64_t intValue = 0;
    double floatValue = 0;
    int line = 1;
};

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Valid UTF-8 (no overlongs or surrogates needed for this check's purpose: well-formed sequences).
bool IsUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the count of continuation bytes: below 0x80 none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; any other lead byte, and the lead bytes 0xC0 and 0xC1,
        // fail the check.
        int extra = c < 0x80     ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2))
            return false;
        // A lead byte whose continuation bytes would run past the end of the string fails, e.g. a
        // 0xE2 as the last or next-to-last byte.
        if (i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0) && extra > 0)
            return false;
        // Each continuation byte must have the form 10xxxxxx.
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Cur is the token under consideration and Next replaces it, so callers inspect Cur and then call
// Next to consume it; the whole text is held in s_ and scanned by the index p_.
class Lexer {
public:
    explicit Lexer(std::string text)
        : s_(std::move(text))
    {
        // Loads the first token so Cur is valid straight after construction.
        Next();
    }

    const Token& Cur() const { return cur_; }

    // The reported line is cur_.line, where the current token starts, not the position the scan
    // has reached.
    [[noreturn]] void Error(const std::string& what) const
    {
        throw EParserError("Line " + IntText(cur_.line) + ": " + AnsiString(what));
    }

    void Next()
    {
        SkipBlanks();
        cur_ = Token();
        cur_.line = line_;
        if (p_ >= s_.size())
            return;
        const auto c = static_cast<unsigned char>(s_[p_]);
        // An identifier may contain dots when each dot is followed by an identifier start, so
        // "Font.Name" is a single token while a trailing dot is left as a symbol.
        if (IsIdentStart(c)) {
            const std::size_t start = p_;
            while (p_ < s_.size()
                && (IsIdentChar(static_cast<unsigned char>(s_[p_]))
                    || (s_[p_] == '.' && p_ + 1 < s_.size()
                        && IsIdentStart(static_cast<unsigned char>(s_[p_ + 1])))))
                ++p_;
            cur_.kind = tkIdentTok;
            cur_.text = s_.substr(start, p_ - start);
            return;
        }
        // A sign directly followed by a digit or '$' belongs to the number, so "-5" is one token;
        // a sign followed by anything else, as in "-INF", becomes a symbol.
        if (IsDigit(c) || c == '$'
            || ((c == '-' || c == '+') && p_ + 1 < s_.size()
                && (IsDigit(static_cast<unsigned char>(s_[p_ + 1])) || s_[p_ + 1] == '$'))) {
            Number();
            return;
        }
        if (c == '\'' || c == '#') {
            String();
            return;
        }
        // Any other character, including '{', '[', '(' and '<', becomes a one-character symbol.
        cur_.kind = tkSymbol;
        cur_.text = std::string(1, static_cast<char>(c));
        ++p_;
    }

    // Whether the first non-blank character after the current token is c.
    bool FollowedBy(char c) const
    {
        // Only blanks are skipped here, not comments; the scan position is left unchanged.
        std::size_t q = p_;
        while (q < s_.size() && static_cast<unsigned char>(s_[q]) <= ' ')
            ++q;
        return q < s_.size() && s_[q] == c;
    }

    // After a '{' token: the hex digits up to the closing '}' (blanks between them are ignored);
    // moves on to the token after it.
    std::string HexBlock()
    {
        // Scans raw characters from just after the '{', bypassing tokens: "{0A 1B}" gives "0A1B",
        // while an odd digit count, a missing '}' or any non-hex character fails.
        std::string digits;
        for (;;) {
            if (p_ >= s_.size())
                Error("'}' expected");
            const char c = s_[p_++];
            if (c == '}')
                break;
            if (c == '\n')
                ++line_;
            if (static_cast<unsigned char>(c) <= ' ')
                continue;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                Error("Invalid binary data");
            digits += c;
        }
        if (digits.size() % 2 != 0)
            Error("Invalid binary data");
        // Next is called after the '}' so Cur becomes the token that follows the block.
        Next();
        return digits;
    }

private:
    // Every byte up to and including space counts as blank; a "//" comment runs to the end of the
    // line and the loop repeats so blanks and comments may alternate.
    void SkipBlanks()
    {
        for (;;) {
            while (p_ < s_.size() && static_cast<unsigned char>(s_[p_]) <= ' ') {
                if (s_[p_] == '\n')
                    ++line_;
                ++p_;
            }
            if (p_ + 1 < s_.size() && s_[p_] == '/' && s_[p_ + 1] == '/') {
                while (p_ < s_.size() && s_[p_] != '\n')
                    ++p_;
                continue;
            }
            return;
        }
    }

    // A '$' introduces hex digits accumulated into 64 bits; otherwise decimal digits with an
    // optional fraction and exponent decide between an integer and a float token.
    void Number()
    {
        const std::size_t start = p_;
        bool negative = false;
        if (s_[p_] == '-' || s_[p_] == '+') {
            negative = s_[p_] == '-';
            ++p_;
        }
        if (p_ < s_.size() && s_[p_] == '$') {
            ++p_;
            std::uint64_t v = 0;
            int digits = 0;
            while (p_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[p_]))) {
                // A 17th hex digit fails, so v never needs more than 64 bits.
                if (++digits > 16)
                    Error("Hexadecimal number too long");
                const char h = s_[p_++];
                v = v * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            if (digits == 0)
                Error("Number expected");
            cur_.kind = tkIntTok;
            // Eight hex digits are a 32-bit pattern (colours written as $FF000000 stay negative ints).
            std::int64_t value = digits <= 8 ? static_cast<std::int64_t>(static_cast<std::int32_t>(v))
                                             : static_cast<std::int64_t>(v);
            cur_.intValue = negative ? -value : value;
            return;
        }
        bool isFloat = false;
        while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])))
            ++p_;
        // A dot counts as a fraction only when a digit follows it, so "5." leaves 5 as an integer
        // and the dot as a symbol.
        if (p_ < s_.size() && s_[p_] == '.' && p_ + 1 < s_.size()
            && IsDigit(static_cast<unsigned char>(s_[p_ + 1]))) {
            isFloat = true;
            ++p_;
            while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])))
                ++p_;
        }
        // An 'e' not followed by digits (after an optional sign) is not consumed, so "1e" lexes as
        // the integer 1 followed by an identifier.
        if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
            std::size_t q = p_ + 1;
            if (q < s_.size() && (s_[q] == '+' || s_[q] == '-'))
                ++q;
            if (q < s_.size() && IsDigit(static_cast<unsigned char>(s_[q]))) {
                isFloat = true;
                p_ = q;
                while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])))
                    ++p_;
            }
        }
        const std::string text = s_.substr(start, p_ - start);
        // from_chars accepts a leading '-' but not '+', so a '+' sign is stepped over before
        // conversion.
        const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
        const char* last = text.c_str() + text.size();
        if (isFloat) {
            double v = 0;
            const auto r = std::from_chars(first, last, v);
            // The whole text must convert; a decimal integer beyond 64 bits gives an error code
            // and so "Invalid number".
            if (r.ec != std::errc() || r.ptr != last)
                Error("Invalid number " + text);
            cur_.kind = tkFloatTok;
            cur_.floatValue = v;
        } else {
            std::int64_t v = 0;
            const auto r = std::from_chars(first, last, v);
            if (r.ec != std::errc() || r.ptr != last)
                Error("Invalid number " + text);
            cur_.kind = tkIntTok;
            cur_.intValue = v;
        }
    }

    // 'quoted' and #nnn pieces, joined; a '+' between pieces continues the string on the next line.
    void String()
    {
        // Pieces are appended to out in order, so "'ab'#67'd'" yields the bytes of ab, the code 67
        // and d as one string.
        std::string out;
        for (;;) {
            if (p_ < s_.size() && s_[p_] == '\'') {
                ++p_;
                std::string piece;
                for (;;) {
                    if (p_ >= s_.size() || s_[p_] == '\n' || s_[p_] == '\r')
                        Error("Unterminated string");
                    // A doubled quote stands for one quote: 'it''s' gives it's; a newline or the
                    // end of input inside quotes fails.
                    if (s_[p_] == '\'') {
                        if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
                            piece += '\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    piece += s_[p_++];
                }
                // Hand-written form files are UTF-8 text; our own writer never puts raw bytes above
                // 127 in a string, so such bytes are taken as UTF-8 when they form valid UTF-8.
                bool ascii = true;
                for (char ch : piece)
                    if (static_cast<unsigned char>(ch) >= 0x80)
                        ascii = false;
                if (!ascii && IsUtf8(piece))
                    piece = AnsiString::FromUtf8(piece).str();
                out += piece;
            } else if (p_ < s_.size() && s_[p_] == '#') {
                ++p_;
                // A code is one byte: refused at the first digit that takes it past 255, before
                // any long run of digits can overflow.
                int v = 0;
                int digits = 0;
                if (p_ < s_.size() && s_[p_] == '$') {
                    ++p_;
                    while (
                        p_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[p_])) && digits < 8) {
                        const char h = s_[p_++];
                        v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                        ++digits;
                        if (v > 255)
                            Error("Invalid character code");
                    }
                } else {
                    while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])) && digits < 6) {
                        v = v * 10 + (s_[p_++] - '0');
                        ++digits;
                        if (v > 255)
                            Error("Invalid character code");
                    }
                }
                if (digits == 0)
                    Error("Invalid character code");
                // The code is stored as one raw byte; unlike quoted pieces it is never run through
                // the UTF-8 conversion.
                out += static_cast<char>(v);
            } else {
                // A '+' joins the next string piece (possibly on the next line).
                const std::size_t save = p_;
                const int saveLine = line_;
                SkipBlanks();
                if (p_ < s_.size() && s_[p_] == '+') {
                    ++p_;
                    SkipBlanks();
                    // A '+' followed by anything other than a quote or '#' is an error rather than
                    // being left for the parser.
                    if (p_ < s_.size() && (s_[p_] == '\'' || s_[p_] == '#'))
                        continue;
                    Error("String expected");
                }
                // With no '+', the scan position and line count return to the end of the last
                // piece, so the following Next starts from there.
                p_ = save;
                line_ = saveLine;
                break;
            }
        }
        cur_.kind = tkStringTok;
        cur_.text = std::move(out);
    }

    std::string s_;
    std::size_t p_ = 0;
    int line_ = 1;
    Token cur_;
};

// A recursive-descent parser that writes each construct to out_ as soon as it is recognized, so
// the output follows the order of the text.
class TextToBinary {
public:
    TextToBinary(std::string text, TStream& out)
        : lex_(std::move(text))
        , out_(out)
    {
    }

    void Run()
    {
        // Writes the signature and then a single top-level object; text after its closing 'end' is
        // not read.
        out_.WriteBuffer(BinarySignature, sizeof BinarySignature);
        Object();
    }

private:
    // Keywords are not reserved: "End = 5" is a property.
    bool IsKeyword(const char* word) const
    {
        // The comparison ignores case, so "END" closes an object just as "end" does.
        return lex_.Cur().kind == tkIdentTok && AnsiString(lex_.Cur().text).CompareIC(word) == 0
            && !lex_.FollowedBy('=');
    }
    bool IsSymbol(char c) const { return lex_.Cur().kind == tkSymbol && lex_.Cur().text[0] == c; }
    void Expect(char c)
    {
        if (!IsSymbol(c))
            lex_.Error(std::string("'") + c + "' expected");
        lex_.Next();
    }
    std::string Ident()
    {
        if (lex_.Cur().kind != tkIdentTok)
            lex_.Error("Identifier expected");
        std::string s = lex_.Cur().text;
        lex_.Next();
        return s;
    }
    // Objects, lists and collections each raise depth_ on entry and lower it on exit; going past
    // MaxStreamDepth fails instead of recursing further.
    void Enter()
    {
        if (++depth_ > MaxStreamDepth)
            lex_.Error("Nesting too deep");
    }
    void Str(const std::string& s)
    {
        // Any name, class name or identifier longer than 255 bytes is refused before anything is
        // written.
        if (s.size() > 255)
            lex_.Error("Name too long");
        WriteStrTo(&out_, AnsiString(s));
    }
    void Tag(unsigned char t) { out_.WriteBuffer(&t, 1); }

    // Accepts "object Name: Class" or "object Class" (name written empty), with 'inherited' or
    // 'inline' in place of 'object'; writes an optional flags byte, class, name, properties,
    // vaNull, child objects, vaNull.
    void Object()
    {
        Enter();
        bool inherited = false;
        if (IsKeyword("inherited"))
            inherited = true;
        else if (!IsKeyword("object") && !IsKeyword("inline"))
            lex_.Error("'object' expected");
        lex_.Next();
        std::string name;
        std::string cls = Ident();
        // With a colon, the first identifier was the object name and the second is the class.
        if (IsSymbol(':')) {
            lex_.Next();
            name = cls;
            cls = Ident();
        }
        // Only 'inherited' produces a flags byte; 'inline' is written exactly like 'object'.
        if (inherited)
            Tag(FlagsMarker | FlagInherited);
        if (cls.size() > static_cast<std::size_t>(MaxClassNameLength))
            lex_.Error("Class name too long");
        Str(cls);
        Str(name);
        // Properties end at 'end' or at a keyword opening a child, so all properties must come
        // before the first child object.
        while (!IsKeyword("end") && !IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline")) {
            if (lex_.Cur().kind == tkEOF)
                lex_.Error("'end' expected");
            Property();
        }
        Tag(vaNull);
        while (!IsKeyword("end")) {
            if (lex_.Cur().kind == tkEOF)
                lex_.Error("'end' expected");
            Object();
        }
        lex_.Next();
        Tag(vaNull);
        --depth_;
    }

    void Property()
    {
        Str(Ident());
        Expect('=');
        Value();
    }

    void Value()
    {
        // t refers to the lexer's current token, which each Next overwrites; hence the identifier
        // text is copied and the symbol character read before Next is called.
        const Token& t = lex_.Cur();
        switch (t.kind) {
        case tkIntTok:
            WriteIntValue(&out_, t.intValue);
            lex_.Next();
            return;
        case tkFloatTok:
            WriteDoubleTo(&out_, t.floatValue);
            lex_.Next();
            return;
        case tkStringTok:
            WriteStringValueTo(&out_, AnsiString(t.text));
            lex_.Next();
            return;
        case tkIdentTok: {
            const std::string id = t.text;
            lex_.Next();
            // INF and NAN match only in upper case while True, False and nil ignore case; every
            // other identifier is written as vaIdent followed by its text.
            if (id == "INF")
                WriteDoubleTo(&out_, std::numeric_limits<double>::infinity());
            else if (id == "NAN")
                WriteDoubleTo(&out_, std::numeric_limits<double>::quiet_NaN());
            else if (AnsiString(id).CompareIC("True") == 0)
                Tag(vaTrue);
            else if (AnsiString(id).CompareIC("False") == 0)
                Tag(vaFalse);
            else if (AnsiString(id).CompareIC("nil") == 0)
                Tag(vaNil);
            else {
                Tag(vaIdent);
                Str(id);
            }
            return;
        }
        case tkSymbol: break;
        case tkEOF: lex_.Error("Value expected");
        }
        const char c = t.text[0];
        if (c == '-') {
            lex_.Next();
            // Only "-INF" is accepted after a lone '-'; negative numbers already arrive from the
            // lexer as single number tokens.
            if (IsKeyword("INF") && lex_.Cur().text == "INF") {
                lex_.Next();
                WriteDoubleTo(&out_, -std::numeric_limits<double>::infinity());
                return;
            }
            lex_.Error("Number expected");
        }
        // "[a, b]" writes vaSet, each name, then an empty name as terminator; "[]" writes vaSet
        // and the terminator only, and a trailing comma before ']' is accepted.
        if (c == '[') {
            lex_.Next();
            Tag(vaSet);
            while (!IsSymbol(']')) {
                const std::string id = Ident();
                if (id.empty())
                    lex_.Error("Identifier expected");
                Str(id);
                if (IsSymbol(','))
                    lex_.Next();
                else if (!IsSymbol(']'))
                    lex_.Error("']' expected");
            }
            lex_.Next();
            Str(std::string());
            return;
        }
        // Values in a list such as "(1 2 3)" are separated only by blanks; the list is closed by
        // vaNull.
        if (c == '(') {
            Enter();
            lex_.Next();
            Tag(vaList);
            while (!IsSymbol(')')) {
                if (lex_.Cur().kind == tkEOF)
                    lex_.Error("')' expected");
                Value();
            }
            lex_.Next();
            Tag(vaNull);
            --depth_;
            return;
        }
        // "<item A = 1 end item B = 2 end>" writes vaCollection, then for each item vaList, its
        // properties and vaNull, and finally vaNull.
        if (c == '<') {
            Enter();
            lex_.Next();
            Tag(vaCollection);
            while (!IsSymbol('>')) {
                if (!IsKeyword("item"))
                    lex_.Error("'item' expected");
                lex_.Next();
                Tag(vaList);
                while (!IsKeyword("end")) {
                    if (lex_.Cur().kind == tkEOF)
                        lex_.Error("'end' expected");
                    Property();
                }
                lex_.Next();
                Tag(vaNull);
            }
            lex_.Next();
            Tag(vaNull);
            --depth_;
            return;
        }
        if (c == '{') {
            BinaryBlock();
            return;
        }
        lex_.Error("Invalid property value");
    }

    void BinaryBlock()
    {
        // Example: "{0A1B}" writes vaBinary, the length 2 as four little-endian bytes, then the
        // bytes 0x0A and 0x1B.
        const std::string digits = lex_.HexBlock();
        Tag(vaBinary);
        PutLE(&out_, digits.size() / 2, 4);
        std::string bytes(digits.size() / 2, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            auto nibble = [](char h) { return h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10; };
            bytes[i] = static_cast<char>(nibble(digits[2 * i]) * 16 + nibble(digits[2 * i + 1]));
        }
        out_.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }

    Lexer lex_;
    TStream& out_;
    int depth_ = 0;
};

} // namespace

void ObjectTextToBinary(TStream* Input, TStream* Output)
{
    // Everything from Input's current position to its end is converted; the result is built in a
    // memory stream and copied to Output only after conversion succeeds, so a parse error leaves
    // Output untouched.
    const std::int64_t left = Input->Size() - Input->Position();
    std::string text(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
    if (!text.empty())
        Input->ReadBuffer(text.data(), left);
    TMemoryStream buffer;
    TextToBinary converter(std::move(text), buffer);
    converter.Run();
    Output->WriteBuffer(buffer.Memory(), buffer.Size());
}
