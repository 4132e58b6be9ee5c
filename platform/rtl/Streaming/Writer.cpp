// TFiler and TWriter: component trees into the binary notation.

#include "platform/rtl/Collections.h"
#include "platform/rtl/Streaming/BinaryNotation.h"

using namespace streaming_detail;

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

// Nested properties carry the dotted path of their holders, e.g. "Font." plus "Size" gives
// "Font.Size", the form the text lexer reads back as one identifier.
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
    // True, False and nil, in any case, get their own tags, as in the text parser; any other
    // identifier is vaIdent followed by its name.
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
    WriteString(AnsiString(Value));
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    WriteValue(vaNull);
}

void TWriter::WriteBinary(const void* Data, std::int64_t Size)
{
    // The length is written as four little-endian bytes, so a block above the signed 32-bit
    // maximum is refused before any byte is written.
    if (Size > std::numeric_limits<std::int32_t>::max())
        throw EWriteError("Stream write error");
    WriteValue(vaBinary);
    PutLE(stream_, static_cast<std::uint64_t>(Size), 4);
    WriteBytes(Data, Size);
}

void TWriter::WriteCollection(TCollection* Value)
{
    // Writes vaCollection, then for each item a list of its properties closed by vaNull, then a
    // closing vaNull; a null collection gives just vaCollection and vaNull.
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
        propPath_ = savedPath;
    }
    WriteListEnd();
}

void TWriter::DefineProperty(
    const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    // The reader callback is ignored here; nothing, not even the name, is written unless HasData
    // is true and a writer callback is present.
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
    // The data goes to a memory block first because the binary value needs its length before its
    // bytes.
    TMemoryStream block;
    WriteData(&block);
    WriteBinary(block.Memory(), block.Size());
}

void TWriter::WriteDescendent(TComponent* Root)
{
    // The root set here is what method handlers and component references are named against.
    SetRoot(Root);
    WriteBytes(BinarySignature, sizeof BinarySignature);
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    // depth_ is shared with nested class properties, so both count toward MaxStreamDepth; the
    // counter is undone before throwing.
    if (++depth_ > MaxStreamDepth) {
        --depth_;
        throw EWriteError("Component tree too deep to stream");
    }
    Component->SetComponentStateBits({csWriting}, {});
    try {
        // Per component: class name, name, properties from WriteState, vaNull, children, vaNull,
        // the same layout the text converter writes for an object.
        WriteClassNameTo(stream_, Component->ClassName());
        WriteStr(Component->Name());
        Component->WriteState(this);
        WriteListEnd();
        Component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
        WriteListEnd();
    } catch (...) {
        // On any exception the csWriting bit and the depth are restored before rethrowing.
        Component->SetComponentStateBits({}, {csWriting});
        --depth_;
        throw;
    }
    Component->SetComponentStateBits({}, {csWriting});
    --depth_;
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    // Stored properties in the order Properties lists them, then whatever the instance adds
    // through DefineProperties.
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
        // Ordinal values equal to their default are omitted entirely.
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
            if (name.IsEmpty())
                WriteInteger(v);
            else
                WriteIdent(name);
        } else if (Prop->Kind == tkSet) {
            WriteValue(vaSet);
            const auto mask = static_cast<std::uint64_t>(v);
            // Each set bit with a name in Enum is written as that name; bits without a name are
            // dropped, and an empty name ends the set.
            for (int i = 0; i < 64; ++i)
                if (mask & (std::uint64_t(1) << i)) {
                    const AnsiString name = Prop->Enum ? Prop->Enum->NameOf(i) : AnsiString();
                    if (!name.IsEmpty())
                        WriteStr(name);
                }
            WriteStr(AnsiString());
        } else {
            // A plain integer becomes an identifier only when it fits in int and Idents maps it to
            // one; otherwise it is written as a number.
            AnsiString ident;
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
        // A component owned by something other than the root is qualified with its owner's name,
        // e.g. "Frame1.Button1"; if that owner has no name, the property is left out.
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
        // A nested object's properties are written inline with the path extended, e.g. "Font." so
        // its Color becomes "Font.Color".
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
