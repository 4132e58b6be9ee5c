/*
 * Streams components in a tagged binary notation and in an indented "object ... end" text
 * notation, and converts between the two. TWriter walks a component's published properties, its
 * defined properties and its children, writing tag bytes, little-endian numbers and
 * length-prefixed names. TReader reads the same layout back: it creates components by class name
 * and sets their properties. It records component references as fixups, resolves them once the
 * whole tree is read, and only then calls Loaded. BinaryToText, and TextToBinary with its Lexer,
 * convert between the two notations, each bounded by MaxStreamDepth. The entry points at the end
 * choose a path: memory streams are used directly, other streams go through a memory buffer, and
 * ReadComponentAny picks the notation by looking for BinarySignature.
 */
#include "platform/rtl/Streaming.h"

#include "platform/rtl/Collections.h"
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

AnsiString IntText(std::int64_t v)
{
    return AnsiString(std::to_string(v));
}

// Flags byte that may precede a component record ("inherited" in the text notation).
constexpr unsigned char FlagsMarker = 0xF0;
// The flag bits sit in the low nibble of the flags byte; ReadComponent keeps them with b & 0x0F.
constexpr unsigned char FlagInherited = 0x01;
// A class name leads its component record, where a first byte of 0xF0 or more is the flags marker:
// its length byte must stay below that.
constexpr int MaxClassNameLength = 0xEF;

bool IsIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(unsigned char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// A name the text notation reads back as the same name: an identifier, with dotted paths
// ("Font.Style", "Form1.Button1") as the text reader takes them.
bool IsStreamIdent(std::string_view s)
{
    // Empty names and names starting with a digit fail. A dot passes only when an identifier start
    // follows it, so "Form1.Button1" passes while "A." and "A..B" fail.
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

void PutLE(TStream* s, std::uint64_t v, int bytes)
{
    // Low byte first: PutLE(s, 0x1234, 2) writes 0x34 then 0x12. The buffer holds 8 bytes, so
    // bytes must be 1..8.
    unsigned char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    s->WriteBuffer(b, bytes);
}

std::uint64_t FromLE(const unsigned char* b, int bytes)
{
    // The inverse of PutLE. Bytes above the given width stay zero; IntAfter restores the sign with
    // a cast to the matching width.
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return v;
}

void WriteIntValue(TStream* s, std::int64_t v)
{
    unsigned char tag;
    int bytes;
    // The smallest tag that holds the value is used. For example, -1 is vaInt8 followed by FF, 200
    // is vaInt16 followed by C8 00, and 70000 is vaInt32 followed by 70 11 01 00.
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

void WriteStrTo(TStream* s, const AnsiString& v)
{
    // A name has a single length byte, so more than 255 characters cannot be written. The message
    // quotes the first 40 characters.
    if (v.Length() > 255)
        throw EWriteError("Name too long for the stream: " + v.SubString(1, 40) + "...");
    const unsigned char n = static_cast<unsigned char>(v.Length());
    s->WriteBuffer(&n, 1);
    s->WriteBuffer(v.c_str(), n);
}

// Written only when both notations can carry it back: an identifier short enough not to be
// taken for the flags marker.
void WriteClassNameTo(TStream* s, const AnsiString& v)
{
    // Both limits protect reading back. A length byte of 0xF0 or more would be taken for the flags
    // marker by ReadComponent, and a name that is not an identifier could not be converted to text
    // by BinaryToText.
    if (v.Length() > MaxClassNameLength || !IsStreamIdent(v.str()))
        throw EWriteError("Class name cannot be streamed: '" + v.SubString(1, 40) + "'");
    WriteStrTo(s, v);
}

void WriteStringValueTo(TStream* s, const AnsiString& v)
{
    // Up to 255 bytes: vaString and one length byte. Longer: vaLString and a 4-byte little-endian
    // length, so 300 bytes give vaLString 2C 01 00 00 followed by the bytes.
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

void WriteDoubleTo(TStream* s, double v)
{
    const unsigned char tag = vaDouble;
    s->WriteBuffer(&tag, 1);
    std::uint64_t bits;
    // memcpy moves the double's bit pattern into an integer without conversion; PutLE then writes
    // those 8 bytes low byte first.
    std::memcpy(&bits, &v, sizeof bits);
    PutLE(s, bits, 8);
}

// Bounded reading of the binary notation, shared by TReader and the text converter.
class BinaryInput {
public:
    // end_ is taken once, from Size at construction. TReader builds a fresh BinaryInput for each
    // call, so each one sees the stream's current size.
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
        // A negative count, or one larger than what remains, raises "Stream read error" before
        // anything is read. Chars checks before it allocates, so a corrupt length field cannot
        // cause a huge allocation.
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
        // Reads one byte and steps back, so at the end of the stream Peek throws like a read.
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
        // Each cast sign-extends from its own width: one byte FF reads as 255 and becomes -1 as
        // int8_t.
        case vaInt8: return static_cast<std::int8_t>(LE(1));
        case vaInt16: return static_cast<std::int16_t>(LE(2));
        case vaInt32: return static_cast<std::int32_t>(LE(4));
        case vaInt64: return static_cast<std::int64_t>(LE(8));
        }
        // Any tag that is not one of the four integer tags reaches this throw.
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

bool IsIntTag(unsigned char t)
{
    return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64;
}

} // namespace

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TFiler)

TFiler::TFiler(TStream* Stream)
    : stream_(Stream)
{
}

// ---------------------------------------------------------------------------------------------
// Writer

KELVANOR_CLASS_IMPL(TWriter)

TWriter::TWriter(TStream* Stream)
    : TFiler(Stream)
{
}

TWriter::~TWriter() = default;

void TWriter::WriteBytes(const void* Data, std::int64_t Size)
{
    stream_->WriteBuffer(Data, Size);
}

void TWriter::WriteValue(TValueType Value)
{
    const unsigned char b = Value;
    WriteBytes(&b, 1);
}

void TWriter::WriteStr(const AnsiString& Value)
{
    WriteStrTo(stream_, Value);
}

// propPath_ holds the dotted prefix of the nested object being written, so "Style" inside Font is
// written as "Font.Style". ReadProperty walks that path back down.
void TWriter::WritePropName(const AnsiString& Name)
{
    WriteStr(propPath_ + Name);
}

void TWriter::WriteInteger(std::int64_t Value)
{
    WriteIntValue(stream_, Value);
}

void TWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? vaTrue : vaFalse);
}

void TWriter::WriteFloat(double Value)
{
    WriteDoubleTo(stream_, Value);
}

void TWriter::WriteString(const AnsiString& Value)
{
    WriteStringValueTo(stream_, Value);
}

void TWriter::WriteIdent(const AnsiString& Ident)
{
    // The three words, matched in any case, are stored as their own tags rather than as vaIdent.
    // ReadIdent turns these tags back into "False", "True" and "nil".
    if (Ident.CompareIC("False") == 0)
        WriteValue(vaFalse);
    else if (Ident.CompareIC("True") == 0)
        WriteValue(vaTrue);
    else if (Ident.CompareIC("nil") == 0)
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteChar(char Value)
{
    // A char is written as a one-byte string; ReadChar refuses any other length.
    WriteString(AnsiString(Value));
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    // vaNull closes every sequence: lists, property lists, child lists, collection items and
    // collections.
    WriteValue(vaNull);
}

void TWriter::WriteBinary(const void* Data, std::int64_t Size)
{
    // The length field is 4 bytes, so larger blocks are refused before anything is written.
    if (Size > std::numeric_limits<std::int32_t>::max())
        throw EWriteError("Stream write error");
    WriteValue(vaBinary);
    PutLE(stream_, static_cast<std::uint64_t>(Size), 4);
    WriteBytes(Data, Size);
}

void TWriter::WriteCollection(TCollection* Value)
{
    // A null collection still writes vaCollection and its closing vaNull, so it reads as empty.
    // Each item is vaList, its properties, then vaNull.
    WriteValue(vaCollection);
    if (Value) {
        // Item properties are named from the item, not from the property holding the collection.
        const AnsiString savedPath = propPath_;
        propPath_ = AnsiString();
        for (int i = 0; i < Value->Count(); ++i) {
            WriteListBegin();
            WriteProperties(Value->Items(i));
            WriteListEnd();
        }
        // Restored so that properties after the collection keep the prefix of the object being
        // written.
        propPath_ = savedPath;
    }
    WriteListEnd();
}

void TWriter::DefineProperty(
    const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    // Writer side: nothing is written when HasData is false or there is no write callback. The
    // read callback is ignored here. The name gets the current dotted prefix.
    if (!HasData || !WriteData)
        return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(
    const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData, bool HasData)
{
    if (!HasData || !WriteData)
        return;
    WritePropName(Name);
    // The block is gathered in a temporary stream first because its 4-byte length must be written
    // before its bytes.
    TMemoryStream block;
    WriteData(&block);
    WriteBinary(block.Memory(), block.Size());
}

void TWriter::WriteDescendent(TComponent* Root)
{
    // The root is set before anything is written, because method and component references are
    // named relative to it.
    SetRoot(Root);
    WriteBytes(BinarySignature, sizeof BinarySignature);
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    // The counter is decremented again before the throw, so the writer's depth stays balanced.
    if (++depth_ > MaxStreamDepth) {
        --depth_;
        throw EWriteError("Component tree too deep to stream");
    }
    // csWriting is set only while this component is written and is cleared on both the success
    // path and the failure path.
    Component->SetComponentStateBits({csWriting}, {});
    try {
        // Record layout: class name, component name, properties closed by vaNull, child records
        // closed by vaNull. TWriter itself never writes a flags byte.
        WriteClassNameTo(stream_, Component->ClassName());
        WriteStr(Component->Name());
        Component->WriteState(this);
        WriteListEnd();
        // Each child that GetChildren reports is written as a nested record, recursively, in the
        // order it is reported.
        Component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
        WriteListEnd();
    } catch (...) {
        Component->SetComponentStateBits({}, {csWriting});
        --depth_;
        throw;
    }
    Component->SetComponentStateBits({}, {csWriting});
    --depth_;
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    // Published properties come first, and only those IsStored accepts. DefineProperties comes
    // after, so the instance can add its own named values.
    for (const TPropInfo* prop : Instance->ClassType()->Properties())
        if (prop->IsStored(Instance))
            WriteProperty(Instance, prop);
    Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop)
{
    switch (Prop->Kind) {
    case tkInteger:
    case tkBool:
    case tkChar:
    case tkEnum:
    case tkSet: {
        // Ordinals equal to their default are left out; on reading, the property keeps the value
        // the object was constructed with.
        if (Prop->IsDefault(Instance))
            return;
        const std::int64_t v = Prop->GetOrd(Instance);
        WritePropName(Prop->Name);
        if (Prop->Kind == tkBool) {
            WriteBoolean(v != 0);
        } else if (Prop->Kind == tkChar) {
            WriteChar(static_cast<char>(v));
        } else if (Prop->Kind == tkEnum) {
            const AnsiString name = Prop->Enum ? Prop->Enum->NameOf(static_cast<int>(v)) : AnsiString();
            // An enum value that has no name is written as a plain integer; ReadOrdinalFor accepts
            // an integer in 0..Count-1.
            if (name.IsEmpty())
                WriteInteger(v);
            else
                WriteIdent(name);
        } else if (Prop->Kind == tkSet) {
            // vaSet, then the name of each set bit from bit 0 upward, then an empty name as the
            // terminator. A mask of 0b101 writes the names of values 0 and 2. Bits that have no
            // name are dropped.
            WriteValue(vaSet);
            const auto mask = static_cast<std::uint64_t>(v);
            for (int i = 0; i < 64; ++i)
                if (mask & (std::uint64_t(1) << i)) {
                    const AnsiString name = Prop->Enum ? Prop->Enum->NameOf(i) : AnsiString();
                    if (!name.IsEmpty())
                        WriteStr(name);
                }
            WriteStr(AnsiString());
        } else {
            AnsiString ident;
            // An integer is written as an identifier only when Idents can name it and it fits an
            // int; any other value is written as a number.
            if (Prop->Idents && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                && Prop->Idents->IntToIdent(static_cast<int>(v), ident))
                WriteIdent(ident);
            else
                WriteInteger(v);
        }
        return;
    }
    case tkFloat:
        if (Prop->IsDefault(Instance))
            return;
        WritePropName(Prop->Name);
        WriteFloat(Prop->GetFloat(Instance));
        return;
    case tkString:
        if (Prop->IsDefault(Instance))
            return;
        WritePropName(Prop->Name);
        WriteString(Prop->GetStr(Instance));
        return;
    case tkMethod: {
        const TMethod m = Prop->GetMethod(Instance);
        // Nothing is written for an unassigned handler, when there is no root, or when the root
        // has no name for the method. The reader then leaves that handler untouched.
        if (!m.Assigned() || !root_)
            return;
        // Only handlers the root publishes have a name a stream can carry.
        const AnsiString name = root_->MethodName(m);
        if (name.IsEmpty())
            return;
        WritePropName(Prop->Name);
        WriteIdent(name);
        return;
    }
    case tkComponent: {
        auto* target = dynamic_cast<TComponent*>(Prop->GetObj(Instance));
        if (!target || target->Name().IsEmpty())
            return;
        AnsiString name = target->Name();
        // A target owned by something other than the root is written as "OwnerName.Name". If that
        // owner has no name, the reference is not written at all. Targets that are the root, are
        // owned by the root, or have no owner are written by their plain name.
        if (target != root_ && target->Owner() != root_ && target->Owner()) {
            if (target->Owner()->Name().IsEmpty())
                return;
            name = target->Owner()->Name() + "." + name;
        }
        WritePropName(Prop->Name);
        WriteIdent(name);
        return;
    }
    case tkClass: {
        TObject* obj = Prop->GetObj(Instance);
        if (!obj)
            return;
        // Collections are written inline. Other TPersistent objects are flattened into dotted
        // property names. Objects of any other class are not written.
        if (auto* coll = dynamic_cast<TCollection*>(obj)) {
            WritePropName(Prop->Name);
            WriteCollection(coll);
            return;
        }
        auto* nested = dynamic_cast<TPersistent*>(obj);
        if (!nested)
            return;
        if (++depth_ > MaxStreamDepth) {
            --depth_;
            throw EWriteError("Properties nested too deep to stream");
        }
        const AnsiString savedPath = propPath_;
        // For Font at the top level the prefix becomes "Font.", and one more level inside it gives
        // "Font.Inner." .
        propPath_ = propPath_ + Prop->Name + ".";
        try {
            WriteProperties(nested);
        } catch (...) {
            propPath_ = savedPath;
            --depth_;
            throw;
        }
        propPath_ = savedPath;
        --depth_;
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Reader

KELVANOR_CLASS_IMPL(TReader)

TReader::TReader(TStream* Stream)
    : TFiler(Stream)
{
}

TReader::~TReader() = default;

void TReader::CheckLeft(std::int64_t Size)
{
    // Uses the stream's current size on every call, so the check stays right while the stream
    // grows or shrinks.
    if (Size < 0 || Size > stream_->Size() - stream_->Position())
        throw EReadError("Stream read error");
}

void TReader::ReadBytes(void* Data, std::int64_t Size)
{
    CheckLeft(Size);
    stream_->ReadBuffer(Data, Size);
}

void TReader::Enter()
{
    // Counts nesting of components, lists and collections; each successful Enter is paired with a
    // Leave, including on the failure paths.
    if (++depth_ > MaxStreamDepth) {
        --depth_;
        throw EReadError("Stream nesting too deep");
    }
}

TValueType TReader::ReadValue()
{
    unsigned char b;
    ReadBytes(&b, 1);
    // A byte beyond the last tag, vaCollection, is refused as a value. A stray flags byte
    // therefore fails here, which is why EndOfList looks at the raw byte instead.
    if (b > vaCollection)
        throw EReadError("Invalid stream format");
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue()
{
    const TValueType v = ReadValue();
    // The tag is put back, so the Read call that follows still finds it.
    stream_->Seek(-1, soFromCurrent);
    return v;
}

AnsiString TReader::ReadStr()
{
    unsigned char n;
    ReadBytes(&n, 1);
    // One length byte, then that many bytes; a zero length reads nothing more and gives an empty
    // string.
    std::string s(n, '\0');
    if (n)
        ReadBytes(s.data(), n);
    return AnsiString(std::move(s));
}

std::int64_t TReader::ReadInteger()
{
    const TValueType t = ReadValue();
    // Built after the tag is consumed, so IntAfter reads only the payload and is bounded by what
    // remains.
    BinaryInput in(stream_);
    if (!IsIntTag(t))
        throw EReadError("Invalid property value");
    return in.IntAfter(t);
}

bool TReader::ReadBoolean()
{
    const TValueType t = ReadValue();
    if (t == vaTrue)
        return true;
    if (t == vaFalse)
        return false;
    throw EReadError("Invalid property value");
}

double TReader::ReadFloat()
{
    const TValueType t = ReadValue();
    BinaryInput in(stream_);
    if (t == vaDouble)
        return in.DoubleAfterTag();
    if (IsIntTag(t))
        return static_cast<double>(in.IntAfter(t));
    throw EReadError("Invalid property value");
}

AnsiString TReader::ReadString()
{
    const TValueType t = ReadValue();
    BinaryInput in(stream_);
    if (t == vaString)
        return ReadStr();
    if (t == vaLString)
        return in.Chars(static_cast<std::int64_t>(in.LE(4)));
    throw EReadError("Invalid property value");
}

AnsiString TReader::ReadIdent()
{
    switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    default: throw EReadError("Invalid property value");
    }
}

char TReader::ReadChar()
{
    const AnsiString s = ReadString();
    if (s.Length() != 1)
        throw EReadError("Invalid property value");
    // AnsiString indexes from 1, so s[1] is the single character.
    return s[1];
}

void TReader::ReadListBegin()
{
    if (ReadValue() != vaList)
        throw EReadError("Invalid property value");
}

void TReader::ReadListEnd()
{
    if (ReadValue() != vaNull)
        throw EReadError("Invalid property value");
}

bool TReader::EndOfList()
{
    // A raw look: a component record may start with its flags byte, which is no value tag.
    unsigned char b;
    ReadBytes(&b, 1);
    stream_->Seek(-1, soFromCurrent);
    return b == vaNull;
}

void TReader::SkipValue()
{
    // Consumes exactly one value of any tag, recursing into lists and collections. After an
    // unknown or refused property it leaves the stream at the next property name or at the closing
    // vaNull.
    BinaryInput in(stream_);
    const TValueType t = ReadValue();
    switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: in.IntAfter(t); return;
    case vaDouble: in.LE(8); return;
    case vaString:
    case vaIdent: ReadStr(); return;
    case vaLString:
    case vaBinary: {
        const auto n = static_cast<std::int64_t>(in.LE(4));
        // The length is checked against what remains before the seek, so a corrupt length cannot
        // move past the end.
        CheckLeft(n);
        stream_->Seek(n, soFromCurrent);
        return;
    }
    case vaSet:
        // Set member names are read until the empty name that ends the set.
        while (!ReadStr().IsEmpty()) { }
        return;
    case vaList:
        Enter();
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        Leave();
        return;
    case vaCollection:
        Enter();
        while (!EndOfList()) {
            ReadListBegin();
            while (!EndOfList()) {
                // Inside a collection item each entry is a property name followed by its value.
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        Leave();
        return;
    }
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
    // Reader side: only a definition whose name matches the property being read, in any case,
    // fires, and only the first such definition. defined_ tells ReadProperty that the value was
    // consumed.
    if (defined_ || !ReadData || Name.CompareIC(propName_) != 0)
        return;
    defined_ = true;
    ReadData(this);
}

void TReader::DefineBinaryProperty(
    const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&, bool)
{
    if (defined_ || !ReadData || Name.CompareIC(propName_) != 0)
        return;
    defined_ = true;
    // The value must be vaBinary. Its bytes are copied into a fresh stream rewound to 0, so the
    // callback reads them from the start.
    if (ReadValue() != vaBinary)
        throw EReadError("Invalid property value");
    BinaryInput in(stream_);
    const auto n = static_cast<std::int64_t>(in.LE(4));
    CheckLeft(n);
    TMemoryStream block;
    block.SetSize(n);
    if (n > 0)
        stream_->ReadBuffer(block.Memory(), n);
    block.SetPosition(0);
    ReadData(&block);
}

bool TReader::PropertyError(const AnsiString& Message)
{
    // OnError may set handled to let reading go on. Otherwise the message is thrown as EReadError,
    // so any call that returns has returned true.
    bool handled = false;
    if (OnError)
        OnError(this, Message, handled);
    if (!handled)
        throw EReadError(Message);
    return handled;
}

void TReader::ReadCollection(TCollection* Collection)
{
    if (ReadValue() != vaCollection)
        throw EReadError("Invalid property value");
    Enter();
    // BeginUpdate and EndUpdate, and Enter and Leave, are paired on both the success path and the
    // exception path.
    Collection->BeginUpdate();
    try {
        if (Collection->Count() > 0)
            DropFixupsBelow(Collection);
        Collection->Clear();
        while (!EndOfList()) {
            ReadListBegin();
            TCollectionItem* item = Collection->Add();
            // ReadProperties reads the item's properties up to and including their closing vaNull.
            // With no component given, error messages name the item by its GetNamePath.
            ReadProperties(item, nullptr);
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        Leave();
        throw;
    }
    Collection->EndUpdate();
    Leave();
}

std::int64_t TReader::ReadOrdinalFor(const TPropInfo* Prop)
{
    BinaryInput in(stream_);
    // The next tag is only peeked. The branch for the property kind then calls the Read method
    // that consumes it. A tag the kind cannot take ends at the final throw.
    const TValueType t = NextValue();
    switch (Prop->Kind) {
    case tkBool:
        if (t == vaTrue || t == vaFalse)
            return ReadBoolean() ? 1 : 0;
        if (IsIntTag(t))
            return ReadInteger() != 0;
        break;
    case tkChar:
        if (t == vaString)
            return static_cast<unsigned char>(ReadChar());
        if (IsIntTag(t))
            return ReadInteger();
        break;
    case tkEnum:
        if (t == vaIdent && Prop->Enum) {
            const AnsiString name = ReadIdent();
            const int v = Prop->Enum->ValueOf(name);
            // A name that the enum does not know (ValueOf below 0) is refused.
            if (v < 0)
                throw EReadError("Invalid property value");
            return v;
        }
        if (IsIntTag(t)) {
            const std::int64_t v = ReadInteger();
            // An integer must lie in 0..Count-1 when the enum is known; without Enum, only
            // negative values are refused.
            if (v < 0 || (Prop->Enum && v >= Prop->Enum->Count))
                throw EReadError("Invalid property value");
            return v;
        }
        break;
    case tkSet:
        if (t == vaSet && Prop->Enum) {
            // Consumes the vaSet tag, then sets one bit per named ordinal until the empty name.
            // Ordinal 64 or higher cannot fit the mask and is refused.
            ReadValue();
            std::uint64_t mask = 0;
            for (;;) {
                const AnsiString name = ReadStr();
                if (name.IsEmpty())
                    break;
                const int v = Prop->Enum->ValueOf(name);
                if (v < 0 || v >= 64)
                    throw EReadError("Invalid property value");
                mask |= std::uint64_t(1) << v;
            }
            return static_cast<std::int64_t>(mask);
        }
        break;
    case tkInteger:
        if (IsIntTag(t))
            return ReadInteger();
        if (t == vaIdent && Prop->Idents) {
            int v = 0;
            // The inverse of the writer's Idents path: a known identifier becomes its integer.
            if (!Prop->Idents->IdentToInt(ReadIdent(), v))
                throw EReadError("Invalid property value");
            return v;
        }
        break;
    default: break;
    }
    throw EReadError("Invalid property value");
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop)
{
    switch (Prop->Kind) {
    case tkInteger:
    case tkBool:
    case tkChar:
    case tkEnum:
    case tkSet: Prop->SetOrd(Instance, ReadOrdinalFor(Prop)); return;
    case tkFloat: Prop->SetFloat(Instance, ReadFloat()); return;
    case tkString: Prop->SetStr(Instance, ReadString()); return;
    case tkClass: {
        TObject* obj = Prop->GetObj(Instance);
        auto* coll = dynamic_cast<TCollection*>(obj);
        // A collection value is read into the collection the property already holds, and nil is
        // consumed with no effect. Nested plain objects never arrive here: they come as dotted
        // names that ReadProperty walks.
        if (NextValue() == vaCollection && coll) {
            ReadCollection(coll);
            return;
        }
        if (NextValue() == vaNil) {
            ReadValue();
            return;
        }
        throw EReadError("Invalid property value");
    }
    case tkComponent: {
        const TValueType t = NextValue();
        if (t == vaNil) {
            ReadValue();
            if (Prop->SetObj)
                Prop->SetObj(Instance, nullptr);
            return;
        }
        if (t != vaIdent)
            throw EReadError("Invalid property value");
        // Only the name is kept. FixupReferences resolves it after the whole tree is read, so a
        // component may refer to one whose record comes later.
        fixups_.push_back(Fixup {Instance, Prop, ReadIdent()});
        return;
    }
    case tkMethod: {
        const TValueType t = NextValue();
        if (t == vaNil) {
            ReadValue();
            Prop->SetMethod(Instance, TMethod());
            return;
        }
        if (t != vaIdent)
            throw EReadError("Invalid property value");
        const AnsiString name = ReadIdent();
        TMethod m = root_ ? root_->FindMethod(name) : TMethod();
        // StrictMethods decides whether a missing method counts as an error. OnFindMethod may
        // still supply a method or change that decision.
        bool error = !m.Assigned() && StrictMethods;
        if (OnFindMethod)
            OnFindMethod(this, name, m, error);
        if (error)
            throw EReadError("Method '" + name + "' not found");
        // A name left unresolved without an error leaves the handler unchanged. A resolved method
        // that SetMethod refuses is an error.
        if (m.Assigned() && !Prop->SetMethod(Instance, m))
            throw EReadError("Method '" + name + "' does not fit " + Prop->Name);
        return;
    }
    }
}

void TReader::ReadProperty(TPersistent* Instance, TComponent* Component)
{
    const AnsiString path = ReadStr();
    const AnsiString owner = Component ? Component->Name() : Instance->GetNamePath();
    // The prefix for messages, such as "Error reading Button1.Font.Style: ", using the component's
    // name or else the persistent's name path.
    const AnsiString where = "Error reading " + (owner.IsEmpty() ? AnsiString() : owner + ".") + path + ": ";
    try {
        // Walk "Font.Style" down the nested objects.
        TPersistent* target = Instance;
        AnsiString rest = path;
        // For "Font.Style", the first pass takes part "Font", leaves rest "Style" and moves target
        // to the Font object. Only tkClass properties that hold a TPersistent can be walked.
        for (int dot = rest.Pos("."); dot > 0; dot = rest.Pos(".")) {
            const AnsiString part = rest.SubString(1, dot - 1);
            rest = rest.SubString(dot + 1, rest.Length() - dot);
            const TPropInfo* p = target->ClassType()->FindProperty(part);
            TPersistent* next = nullptr;
            if (p && p->Kind == tkClass)
                next = dynamic_cast<TPersistent*>(p->GetObj(target));
            if (!next) {
                // When OnError handles it, the value is skipped so that reading resumes at the
                // next property.
                if (PropertyError(where + "Property " + part + " does not exist"))
                    SkipValue();
                return;
            }
            target = next;
        }
        const TPropInfo* prop = target->ClassType()->FindProperty(rest);
        if (prop) {
            // Kept for the DefineProperty callbacks, which compare definition names against it.
            propName_ = rest;
            ReadPropValue(target, prop);
            return;
        }
        propName_ = rest;
        defined_ = false;
        // Names that are not published are offered to DefineProperties. A matching definition
        // reads the value and sets defined_.
        target->DefineProperties(this);
        if (defined_) {
            defined_ = false;
            return;
        }
        if (PropertyError(where + "Property " + rest + " does not exist"))
            SkipValue();
    } catch (EReadError& e) {
        // Messages that already carry their place pass unchanged.
        if (e.Message.Pos("Error reading ") == 1 || e.Message == "Stream read error"
            || e.Message == "Stream nesting too deep")
            throw;
        // Other read errors get the place prefixed. If OnError handles them, SkipValue runs from
        // wherever the stream now stands.
        if (PropertyError(where + e.Message))
            SkipValue();
    } catch (EClassNotFound& e) {
        // A missing class is never handed to OnError; it always ends reading, with the place
        // prefixed.
        throw EReadError(where + e.Message);
    } catch (Exception& e) {
        // A setter refused the value: the value itself has been consumed.
        PropertyError(where + e.Message);
    }
}

void TReader::ReadProperties(TPersistent* Instance, TComponent* Component)
{
    while (!EndOfList())
        ReadProperty(Instance, Component);
    ReadListEnd();
}

TComponent* TReader::ReadComponent(TComponent* Parent, TComponent* Existing)
{
    Enter();
    unsigned char flags = 0;
    {
        unsigned char b;
        ReadBytes(&b, 1);
        // An optional flags byte has 0xF0 as its high nibble. A class name's length byte stays
        // below that (MaxClassNameLength), so any other byte is stepped back over and read as the
        // length.
        if ((b & 0xF0) == FlagsMarker)
            flags = b & 0x0F;
        else
            stream_->Seek(-1, soFromCurrent);
    }
    const AnsiString className = ReadStr();
    const AnsiString name = ReadStr();
    TComponent* comp = Existing;
    bool created = false;
    // An inherited record with no Existing must match, by name, a component that owner_ already
    // holds; it is never created.
    if (!comp && (flags & FlagInherited)) {
        comp = owner_ ? owner_->FindComponent(name) : nullptr;
        if (!comp)
            throw EReadError("Ancestor for '" + name + "' not found");
    }
    if (!comp) {
        const TClassInfo* cls = GetClass(className);
        if (!cls && OnFindComponentClass)
            OnFindComponentClass(this, className, cls);
        if (!cls)
            throw EReadError("Class " + className + " not found");
        if (!cls->CanCreateComponent())
            throw EReadError("Class " + className + " cannot be created from a stream");
        // New components are owned by owner_, which ReadRootComponent sets to the root.
        comp = cls->Create(owner_);
        created = true;
    }
    try {
        // csReading is cleared at the end of this record. csLoading stays until ReadRootComponent
        // has called Loaded on everything.
        comp->SetComponentStateBits({csLoading, csReading}, {});
        try {
            // The stream's name is applied only to new components or to an Existing one without a
            // name. A refused name becomes an EReadError that names the component.
            if (created || (Existing && Existing->Name().IsEmpty()))
                comp->SetName(name);
        } catch (Exception& e) {
            throw EReadError("Error reading " + name + ": " + e.Message);
        }
        if (created) {
            // Only new components get the parent link, and only when HasParent says they take one.
            if (Parent && comp->HasParent())
                comp->SetParentComponent(Parent);
        }
        // A component named twice ("inherited" records) is still loaded once.
        if (created || std::find(loaded_.begin(), loaded_.end(), comp) == loaded_.end())
            loaded_.push_back(comp);
        // Order: ReadState, properties up to their vaNull, child records until the next vaNull,
        // then that closing vaNull.
        comp->ReadState(this);
        ReadProperties(comp, comp);
        while (!EndOfList())
            ReadComponent(comp->GetChildParent(), nullptr);
        ReadListEnd();
        comp->SetComponentStateBits({}, {csReading});
    } catch (...) {
        // Only a component created by this call is taken out of loaded_ and deleted; Existing or
        // inherited ones stay as they were.
        if (created) {
            for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
                if (*it == comp) {
                    loaded_.erase(it);
                    break;
                }
            delete comp;
        }
        Leave();
        throw;
    }
    Leave();
    return comp;
}

void TReader::DropFixupsBelow(TPersistent* Owner)
{
    // Items about to be freed must not receive their references later.
    std::erase_if(fixups_, [Owner](const Fixup& f) {
        auto* p = dynamic_cast<TPersistent*>(f.Instance);
        // Walks the GetOwner chain from each fixup's instance, stopping at null or after 4 *
        // MaxStreamDepth steps. Fixups on Owner itself or on anything below it are erased.
        for (int guard = 0; p && guard < 4 * MaxStreamDepth; ++guard, p = p->GetOwner())
            if (p == Owner)
                return true;
        return false;
    });
}

void TReader::FixupReferences()
{
    for (const Fixup& f : fixups_) {
        TComponent* target = nullptr;
        // "Owner.Comp" resolves only when Owner is the root's name (any case). A plain name is
        // looked up among the root's components, then matched against the root itself.
        const int dot = f.Name.Pos(".");
        if (dot > 0) {
            const AnsiString ownerName = f.Name.SubString(1, dot - 1);
            const AnsiString compName = f.Name.SubString(dot + 1, f.Name.Length() - dot);
            if (root_ && root_->Name().CompareIC(ownerName) == 0)
                target = root_->FindComponent(compName);
        } else if (root_) {
            target = root_->FindComponent(f.Name);
            if (!target && root_->Name().CompareIC(f.Name) == 0)
                target = root_;
        }
        // A name that does not resolve leaves the reference empty, as an unset one.
        if (target && f.Prop->SetObj)
            f.Prop->SetObj(f.Instance, target);
    }
    // Cleared, so references are never applied twice.
    fixups_.clear();
}

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    char signature[sizeof BinarySignature];
    ReadBytes(signature, sizeof signature);
    if (std::memcmp(signature, BinarySignature, sizeof signature) != 0)
        throw EReadError("Invalid stream format");

    TComponent* created = nullptr;
    if (!Root) {
        // Peek at the root's class to create it.
        const std::int64_t start = stream_->Position();
        unsigned char b;
        ReadBytes(&b, 1);
        if ((b & 0xF0) != FlagsMarker)
            stream_->Seek(-1, soFromCurrent);
        const AnsiString className = ReadStr();
        stream_->Seek(start, soFromBeginning);
        const TClassInfo* cls = GetClass(className);
        if (!cls && OnFindComponentClass)
            OnFindComponentClass(this, className, cls);
        if (!cls || !cls->CanCreateComponent())
            throw EReadError("Class " + className + " not found");
        created = Root = cls->Create(nullptr);
    }
    SetRoot(Root);
    // Every component created while reading is owned by the root.
    owner_ = Root;
    loaded_.clear();
    fixups_.clear();
    // The root is listed first, so it is first to get Loaded. ReadComponent finds it already in
    // loaded_ and does not add it again.
    loaded_.push_back(Root);
    try {
        ReadComponent(nullptr, Root);
        FixupReferences();
    } catch (...) {
        // On failure the loading bits are cleared on every component loaded so far, and only a
        // root created by this call is deleted.
        for (TComponent* c : loaded_)
            c->SetComponentStateBits({}, {csLoading, csReading});
        loaded_.clear();
        fixups_.clear();
        delete created;
        throw;
    }
    // The swap empties loaded_ before any Loaded runs. Every component gets Loaded before any of
    // them loses csLoading.
    std::vector<TComponent*> loaded;
    loaded.swap(loaded_);
    for (TComponent* c : loaded)
        c->Loaded();
    for (TComponent* c : loaded)
        c->SetComponentStateBits({}, {csLoading, csReading});
    return Root;
}

// ---------------------------------------------------------------------------------------------
// Stream entry points. Files are streamed through memory: the reader and writer move many small
// pieces.

void TStream::WriteComponent(TComponent* Instance)
{
    // Memory and string streams take the output directly. Any other stream receives the complete
    // image in one WriteBuffer, and only after writing has succeeded.
    if (dynamic_cast<TMemoryStream*>(this) || dynamic_cast<TStringStream*>(this)) {
        TWriter writer(this);
        writer.WriteDescendent(Instance);
        return;
    }
    TMemoryStream buffer;
    TWriter writer(&buffer);
    writer.WriteDescendent(Instance);
    WriteBuffer(buffer.Memory(), buffer.Size());
}

TComponent* TStream::ReadComponent(TComponent* Instance)
{
    if (dynamic_cast<TCustomMemoryStream*>(this) || dynamic_cast<TStringStream*>(this)) {
        TReader reader(this);
        return reader.ReadRootComponent(Instance);
    }
    // The rest of the stream is copied into memory. Afterwards the position is set to start plus
    // the bytes the reader used, so data after the component stays unread.
    const std::int64_t start = Position();
    TMemoryStream buffer;
    buffer.CopyFrom(this, Size() - start);
    buffer.SetPosition(0);
    TReader reader(&buffer);
    TComponent* result = reader.ReadRootComponent(Instance);
    SetPosition(start + buffer.Position());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Binary -> text

namespace {

class TextOutput {
public:
    explicit TextOutput(TStream* s)
        : s_(s)
    {
    }
    // All text stays in memory until Flush. BinaryToText flushes only after the whole tree
    // converts, so a failed conversion writes nothing.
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

std::string QuotedString(const std::string& s)
{
    // Printable ASCII goes inside quotes with each quote doubled, and every other byte becomes
    // #code. "it's" plus a line feed becomes 'it''s'#10, and an empty string becomes ''.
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

std::string FloatText(double v)
{
    // NaN and the infinities are written as the words that TextToBinary turns back into doubles.
    if (v != v)
        return "NAN";
    if (v == std::numeric_limits<double>::infinity())
        return "INF";
    if (v == -std::numeric_limits<double>::infinity())
        return "-INF";
    char buf[64];
    // to_chars gives the shortest text that reads back as the same value. ".0" is added when there
    // is no point: 3 becomes "3.0" and 1e+20 becomes "1.0e+20".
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

class BinaryToText {
public:
    BinaryToText(TStream* in, TStream* out)
        : in_(in)
        , out_(out)
    {
    }

    void Run()
    {
        char signature[sizeof BinarySignature];
        in_.Bytes(signature, sizeof signature);
        if (std::memcmp(signature, BinarySignature, sizeof signature) != 0)
            throw EReadError("Invalid stream format");
        // Converts the root record and, through recursion, all of its children.
        Object(0);
        out_.Flush();
    }

private:
    void Enter()
    {
        // Counts nested objects, lists and collections; each one decrements depth_ when it is
        // done.
        if (++depth_ > MaxStreamDepth)
            throw EReadError("Stream nesting too deep");
    }

    void Object(int indent)
    {
        Enter();
        unsigned char b = in_.Peek();
        bool inherited = false;
        // The flags byte is consumed only when present, and its inherited bit chooses the keyword.
        if ((b & 0xF0) == FlagsMarker) {
            in_.Byte();
            inherited = (b & FlagInherited) != 0;
        }
        const AnsiString className = Name(false);
        const AnsiString name = Name(true);
        out_.Indent(indent);
        out_.Put(inherited ? "inherited " : "object ");
        // Gives "object Name: Class", or "object Class" when the component has no name.
        if (!name.IsEmpty())
            out_.Put(name.str() + ": ");
        out_.Put(className.str());
        out_.Line();
        Properties(indent + 2);
        // Properties has consumed its closing vaNull; child records follow until the next vaNull.
        while (in_.Peek() != vaNull)
            Object(indent + 2);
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
        // Class and property names must be identifiers. Only a component name or the set
        // terminator may be empty.
        if (!(mayBeEmpty && name.IsEmpty()) && !IsStreamIdent(name.str()))
            throw EReadError("Invalid stream format");
        return name;
    }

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
        // Each tag becomes its text form; lists, collections and binary blocks put their contents
        // on their own lines, indented by 2 more.
        const unsigned char t = in_.Byte();
        switch (t) {
        case vaList:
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
        case vaLString: out_.Put(QuotedString(in_.Chars(static_cast<std::int64_t>(in_.LE(4))).str())); return;
        case vaIdent: out_.Put(Name(false).str()); return;
        case vaFalse: out_.Put("False"); return;
        case vaTrue: out_.Put("True"); return;
        case vaNil: out_.Put("nil"); return;
        case vaBinary: {
            const auto n = static_cast<std::int64_t>(in_.LE(4));
            const AnsiString bytes = in_.Chars(n);
            static const char hex[] = "0123456789ABCDEF";
            out_.Put("{");
            out_.Line();
            // 32 bytes, or 64 hex digits, per line: 40 bytes give one line of 64 digits and one of
            // 16.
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
        case vaSet: {
            out_.Put("[");
            bool first = true;
            for (;;) {
                // Names up to the empty terminator become "[a, b]"; an empty set becomes "[]".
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
            Enter();
            out_.Put("<");
            out_.Line();
            while (in_.Peek() != vaNull) {
                // Each collection item must begin with vaList; it is written as "item", its
                // properties, then "end".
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
        // A tag with no text form, or a byte that is no tag, fails the conversion.
        throw EReadError("Invalid stream format");
    }

    BinaryInput in_;
    TextOutput out_;
    int depth_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Text -> binary

enum TokenKind { tkEOF, tkSymbol, tkIdentTok, tkIntTok, tkFloatTok, tkStringTok };

struct Token {
    TokenKind kind = tkEOF;
    std::string text; // identifier, symbol, or the bytes of a string
    std::int64_t intValue = 0;
    double floatValue = 0;
    // The line on which the token starts, used in Lexer::Error messages.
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
        // The lead byte gives the count of continuation bytes. 0xC0 and 0xC1 are refused as 2-byte
        // leads, and a lead of 0xF8 or more is refused outright.
        int extra = c < 0x80     ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2))
            return false;
        // A sequence cut off by the end of the string fails.
        if (i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0) && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

class Lexer {
public:
    explicit Lexer(std::string text)
        : s_(std::move(text))
    {
        // The first token is loaded at once, so Cur is valid right after construction.
        Next();
    }

    const Token& Cur() const { return cur_; }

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
        // Dots followed by an identifier start stay inside the token, as in IsStreamIdent, so
        // "Font.Style" is one identifier.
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
        // A number begins with a digit, '$', or a sign that is directly followed by one of those.
        // Any other sign is a symbol, which is how "-INF" is parsed.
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
        // Any other character is a one-character symbol token.
        cur_.kind = tkSymbol;
        cur_.text = std::string(1, static_cast<char>(c));
        ++p_;
    }

    // Whether the first non-blank character after the current token is c.
    bool FollowedBy(char c) const
    {
        // Looks past blanks only, not past // comments.
        std::size_t q = p_;
        while (q < s_.size() && static_cast<unsigned char>(s_[q]) <= ' ')
            ++q;
        return q < s_.size() && s_[q] == c;
    }

    // After a '{' token: the hex digits up to the closing '}' (blanks between them are ignored);
    // moves on to the token after it.
    std::string HexBlock()
    {
        std::string digits;
        for (;;) {
            // Reads raw characters, because Next has already stepped past the '{'. An odd number
            // of digits cannot form whole bytes and is refused.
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
        Next();
        return digits;
    }

private:
    void SkipBlanks()
    {
        for (;;) {
            while (p_ < s_.size() && static_cast<unsigned char>(s_[p_]) <= ' ') {
                if (s_[p_] == '\n')
                    ++line_;
                ++p_;
            }
            // A // comment runs to the end of its line. The loop lets blanks and comments
            // alternate.
            if (p_ + 1 < s_.size() && s_[p_] == '/' && s_[p_ + 1] == '/') {
                while (p_ < s_.size() && s_[p_] != '\n')
                    ++p_;
                continue;
            }
            return;
        }
    }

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
                // Sixteen hex digits fill 64 bits, so more are refused before v can overflow.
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
            // For example, $FF000000 gives -16777216, while $100000000 has nine digits and stays
            // 4294967296.
            cur_.intValue = negative ? -value : value;
            return;
        }
        bool isFloat = false;
        while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])))
            ++p_;
        // A '.' belongs to the number only when a digit follows it. Otherwise it is left for the
        // next token.
        if (p_ < s_.size() && s_[p_] == '.' && p_ + 1 < s_.size()
            && IsDigit(static_cast<unsigned char>(s_[p_ + 1]))) {
            isFloat = true;
            ++p_;
            while (p_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[p_])))
                ++p_;
        }
        // An 'e' counts as an exponent only when digits follow it, with an optional sign in
        // between.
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
        // from_chars does not accept a leading '+', so it is skipped. A value out of range gives
        // an error code and is reported as an invalid number.
        const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
        const char* last = text.c_str() + text.size();
        if (isFloat) {
            double v = 0;
            const auto r = std::from_chars(first, last, v);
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
        std::string out;
        for (;;) {
            if (p_ < s_.size() && s_[p_] == '\'') {
                ++p_;
                std::string piece;
                for (;;) {
                    // A quoted piece may not cross a line end; two quotes in a row give one quote
                    // character.
                    if (p_ >= s_.size() || s_[p_] == '\n' || s_[p_] == '\r')
                        Error("Unterminated string");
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
                // The code is stored as a raw byte, with no UTF-8 step; #233 gives the single byte
                // 233.
                out += static_cast<char>(v);
            } else {
                // A '+' joins the next string piece (possibly on the next line).
                const std::size_t save = p_;
                const int saveLine = line_;
                SkipBlanks();
                if (p_ < s_.size() && s_[p_] == '+') {
                    ++p_;
                    SkipBlanks();
                    if (p_ < s_.size() && (s_[p_] == '\'' || s_[p_] == '#'))
                        continue;
                    Error("String expected");
                }
                // Without a '+', the position and line count go back, so the blanks after the
                // string are left for the next Next.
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

class TextToBinary {
public:
    TextToBinary(std::string text, TStream& out)
        : lex_(std::move(text))
        , out_(out)
    {
    }

    void Run()
    {
        out_.WriteBuffer(BinarySignature, sizeof BinarySignature);
        Object();
    }

private:
    // Keywords are not reserved: "End = 5" is a property.
    bool IsKeyword(const char* word) const
    {
        // Matches in any case, but not when '=' follows, so such a word can still be a property
        // name.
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
    void Enter()
    {
        if (++depth_ > MaxStreamDepth)
            lex_.Error("Nesting too deep");
    }
    void Str(const std::string& s)
    {
        // Refused here, with a line number, before WriteStrTo would fail with EWriteError.
        if (s.size() > 255)
            lex_.Error("Name too long");
        WriteStrTo(&out_, AnsiString(s));
    }
    void Tag(unsigned char t) { out_.WriteBuffer(&t, 1); }

    void Object()
    {
        Enter();
        bool inherited = false;
        // "inline" is accepted and written the same way as "object".
        if (IsKeyword("inherited"))
            inherited = true;
        else if (!IsKeyword("object") && !IsKeyword("inline"))
            lex_.Error("'object' expected");
        lex_.Next();
        std::string name;
        // Reads "Name: Class", or just "Class" for an unnamed component.
        std::string cls = Ident();
        if (IsSymbol(':')) {
            lex_.Next();
            name = cls;
            cls = Ident();
        }
        // The flags byte goes before the class name, where ReadComponent and BinaryToText look for
        // it.
        if (inherited)
            Tag(FlagsMarker | FlagInherited);
        if (cls.size() > static_cast<std::size_t>(MaxClassNameLength))
            lex_.Error("Class name too long");
        Str(cls);
        Str(name);
        // Properties run until a keyword opens a child record or "end" closes this one. Then come
        // vaNull, the child records, and another vaNull.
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
            // INF and NAN must be in upper case, as FloatText writes them; True, False and nil
            // match in any case.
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
            // A '-' that is not part of a number is accepted only before the upper-case word INF.
            if (IsKeyword("INF") && lex_.Cur().text == "INF") {
                lex_.Next();
                WriteDoubleTo(&out_, -std::numeric_limits<double>::infinity());
                return;
            }
            lex_.Error("Number expected");
        }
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
            // The empty name ends the set, as WriteProperty writes it.
            Str(std::string());
            return;
        }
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
        if (c == '<') {
            Enter();
            lex_.Next();
            Tag(vaCollection);
            while (!IsSymbol('>')) {
                // Each collection item is "item", its properties, then "end", and becomes vaList,
                // the properties and vaNull.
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
        const std::string digits = lex_.HexBlock();
        Tag(vaBinary);
        // The byte count is half the digit count: "{0AFF}" gives vaBinary, 02 00 00 00, 0A FF.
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

void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    BinaryToText converter(Input, Output);
    converter.Run();
}

void ObjectTextToBinary(TStream* Input, TStream* Output)
{
    // The rest of Input is read into one string. Parsing writes into a memory buffer first, so
    // Output gets nothing if the text is invalid.
    const std::int64_t left = Input->Size() - Input->Position();
    std::string text(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
    if (!text.empty())
        Input->ReadBuffer(text.data(), left);
    TMemoryStream buffer;
    TextToBinary converter(std::move(text), buffer);
    converter.Run();
    Output->WriteBuffer(buffer.Memory(), buffer.Size());
}

AnsiString ComponentToText(TComponent* Instance)
{
    TMemoryStream binary;
    // Written in binary first, then converted, so the text matches what the binary reader accepts.
    binary.WriteComponent(Instance);
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
}

TComponent* TextToComponent(const AnsiString& Text, TComponent* Instance)
{
    TStringStream text(Text);
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    return binary.ReadComponent(Instance);
}

TComponent* ReadComponentAny(TStream* Stream, TComponent* Instance)
{
    const std::int64_t start = Stream->Position();
    char head[sizeof BinarySignature] = {};
    // Read may return fewer bytes than asked. The position is restored either way, and a short or
    // non-matching head is treated as text.
    const std::int64_t n = Stream->Read(head, sizeof head);
    Stream->SetPosition(start);
    if (n == static_cast<std::int64_t>(sizeof head) && std::memcmp(head, BinarySignature, sizeof head) == 0)
        return Stream->ReadComponent(Instance);
    TMemoryStream binary;
    ObjectTextToBinary(Stream, &binary);
    binary.SetPosition(0);
    return binary.ReadComponent(Instance);
}

bool InitComponentRes(const AnsiString& ResName, TComponent* Instance)
{
    // The name maps to a path such as "forms/TfrmMainWindow.form". The result is false only when
    // no such resource exists; reading errors still throw.
    const AnsiString path = "forms/" + ResName + ".form";
    if (!FindEmbeddedResource(path.c_str()))
        return false;
    TResourceStream stream(path);
    ReadComponentAny(&stream, Instance);
    return true;
}

void ReadComponentRes(const AnsiString& ResName, TComponent* Instance)
{
    // Turns a missing resource into EResNotFound.
    if (!InitComponentRes(ResName, Instance))
        throw EResNotFound("Resource forms/" + ResName + ".form not found");
}
