#pragma once

// Component streaming: TWriter and TReader move whole component trees (root, owned components,
// nested persistents, collections, extra properties from DefineProperties) to and from the binary
// notation; the text notation is converted to and from it (ObjectBinaryToText / ObjectTextToBinary).

#include "platform/rtl/Components.h"
#include "platform/rtl/Streams.h"

#include <functional>
#include <vector>

class TCollection;

// Value tags of the binary notation.
enum TValueType : unsigned char {
    vaNull = 0, // end of a list
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaInt64 = 5,
    vaDouble = 6,
    vaString = 7, // 1-byte length
    vaLString = 8, // 4-byte length
    vaIdent = 9,
    vaFalse = 10,
    vaTrue = 11,
    vaBinary = 12, // 4-byte length
    vaSet = 13,
    vaNil = 14,
    vaCollection = 15,
};

// Signature at the start of every binary component stream.
constexpr char BinarySignature[4] = {'K', 'V', 'B', '1'};
// Deepest nesting of components, lists and collections a stream may use.
constexpr int MaxStreamDepth = 64;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// Common part of reader and writer, as DefineProperties sees it.
class TFiler : public TObject {
    KELVANOR_CLASS(TFiler, TObject)
public:
    explicit TFiler(TStream* Stream);
    ~TFiler() override = default;

    // Name: the stream property; ReadData/WriteData: the procedures; HasData: whether to write it.
    virtual void DefineProperty(
        const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData, bool HasData)
        = 0;
    // The same for a block of bytes: the procedures see a stream holding only the block.
    virtual void DefineBinaryProperty(
        const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData, bool HasData)
        = 0;

    TStream* Stream() const { return stream_; }
    TComponent* Root() const { return root_; }
    virtual void SetRoot(TComponent* Value) { root_ = Value; }
    // Inherited forms are not streamed as differences: there is never an ancestor.
    TPersistent* Ancestor() const { return nullptr; }

protected:
    TStream* stream_;
    TComponent* root_ = nullptr;
};

class TWriter : public TFiler {
    KELVANOR_CLASS(TWriter, TFiler)
public:
    explicit TWriter(TStream* Stream);
    ~TWriter() override;

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
        const TStreamProc& WriteData, bool HasData) override;

    // The signature, then Root with its children.
    void WriteDescendent(TComponent* Root);
    void WriteRootComponent(TComponent* Root) { WriteDescendent(Root); }
    void WriteComponent(TComponent* Component);
    void WriteProperties(TPersistent* Instance);

    // Values, for DefineProperty writers.
    void WriteInteger(std::int64_t Value);
    void WriteBoolean(bool Value);
    void WriteFloat(double Value);
    void WriteString(const AnsiString& Value);
    void WriteIdent(const AnsiString& Ident);
    void WriteChar(char Value);
    void WriteListBegin();
    void WriteListEnd();
    void WriteCollection(TCollection* Value);
    void WriteBinary(const void* Data, std::int64_t Size);
    void WriteValue(TValueType Value);
    void WriteStr(const AnsiString& Value); // a name: 1-byte length (at most 255)

private:
    void WriteProperty(TPersistent* Instance, const TPropInfo* Prop);
    void WritePropName(const AnsiString& Name);
    void WriteBytes(const void* Data, std::int64_t Size);

    AnsiString propPath_; // "Font." while writing a nested object's properties
    int depth_ = 0;
};

class TReader : public TFiler {
    KELVANOR_CLASS(TReader, TFiler)
public:
    explicit TReader(TStream* Stream);
    ~TReader() override;

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
        const TStreamProc& WriteData, bool HasData) override;

    // Reads the signature and a whole tree into Root (created from its registered class when
    // null); resolves references, then calls Loaded() on every component read.
    TComponent* ReadRootComponent(TComponent* Root);

    // An unknown property or a bad value: Handled = true skips it and reading goes on; otherwise
    // the reader raises EReadError with Message.
    Event<void(TReader* Reader, const AnsiString& Message, bool& Handled)> OnError;
    // Resolves a handler name; the default looks in the root's published methods. Error = true
    // (preset when the name is unknown) raises; unknown names are left unassigned otherwise.
    Event<void(TReader* Reader, const AnsiString& MethodName, TMethod& Address, bool& Error)> OnFindMethod;
    // Before a component is created for a class name the registry does not know.
    Event<void(TReader* Reader, const AnsiString& ClassName, const TClassInfo*& ComponentClass)>
        OnFindComponentClass;
    // Raise EReadError for handler names the root does not have (default: leave the event unassigned).
    bool StrictMethods = false;

    // Values, for DefineProperty readers. Each raises EReadError on a value of another kind.
    TValueType NextValue(); // the next tag, not consumed
    TValueType ReadValue();
    std::int64_t ReadInteger();
    bool ReadBoolean();
    double ReadFloat(); // integers are accepted too
    AnsiString ReadString();
    AnsiString ReadIdent(); // also reads true/false/nil as their names
    char ReadChar();
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList(); // the next tag is vaNull
    void ReadCollection(TCollection* Collection);
    void SkipValue();
    AnsiString ReadStr(); // a name

    // The property being read, for messages ("Button1.Caption").
    const AnsiString& PropName() const { return propName_; }

private:
    friend class TStream;
    TComponent* ReadComponent(TComponent* Parent, TComponent* Existing);
    void ReadProperties(TPersistent* Instance, TComponent* Component);
    void ReadProperty(TPersistent* Instance, TComponent* Component);
    void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop);
    bool PropertyError(const AnsiString& Message);
    void ReadBytes(void* Data, std::int64_t Size);
    void CheckLeft(std::int64_t Size);
    std::int64_t ReadOrdinalFor(const TPropInfo* Prop);
    void FixupReferences();
    void DropFixupsBelow(TPersistent* Owner);
    void Enter();
    void Leave() { --depth_; }

    struct Fixup {
        TObject* Instance;
        const TPropInfo* Prop;
        AnsiString Name;
    };
    std::vector<Fixup> fixups_;
    std::vector<TComponent*> loaded_;
    AnsiString propName_;
    TComponent* owner_ = nullptr; // the owner of components created while reading
    bool defined_ = false; // the current property was taken by a DefineProperty
    int depth_ = 0;

public:
    // Reads the properties of one list (after ReadListBegin) up to and with its end marker into
    // Instance: for binary blocks that carry property lists of their own.
    void ReadPropertyList(TPersistent* Instance) { ReadProperties(Instance, nullptr); }
};

// Conversions between the two notations. Input is read from its current position to the end of
// the component; output is appended. Text input raises EParserError on bad syntax.
KELVANOR_EXCEPTION(EParserError, EReadError);
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);

// The text notation of a component tree, and reading one into Instance (or a new root).
AnsiString ComponentToText(TComponent* Instance);
TComponent* TextToComponent(const AnsiString& Text, TComponent* Instance);
// Reads a component in either notation (binary when the stream starts with the signature).
TComponent* ReadComponentAny(TStream* Stream, TComponent* Instance);
// Loads the form declaration "forms/<ResName>.form" compiled into the program into Instance;
// raises EResNotFound "Resource %s not found" when there is none.
void ReadComponentRes(const AnsiString& ResName, TComponent* Instance);
// Like ReadComponentRes, but false instead of an error when the resource does not exist.
bool InitComponentRes(const AnsiString& ResName, TComponent* Instance);
