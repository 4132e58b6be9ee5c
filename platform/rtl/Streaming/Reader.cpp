// TReader: component trees out of the binary notation, with references resolved and every
// component told when loading ends.

#include "platform/rtl/Collections.h"
#include "platform/rtl/Streaming/BinaryNotation.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace streaming_detail;

KELVANOR_CLASS_IMPL(TReader)

TReader::TReader(TStream* Stream)
    : TFiler(Stream)
{
}

TReader::~TReader() = default;

void TReader::CheckLeft(std::int64_t Size)
{
    // Both a negative size and a size beyond the bytes left raise "Stream read error". This bounds
    // every read and allocation by what the stream actually holds.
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
    // The counter is undone before throwing because callers such as ReadComponent call Enter
    // outside their try block and so never reach Leave when Enter fails.
    if (++depth_ > MaxStreamDepth) {
        --depth_;
        throw EReadError("Stream nesting too deep");
    }
}

TValueType TReader::ReadValue()
{
    unsigned char b;
    ReadBytes(&b, 1);
    // Only tags from vaNull to vaCollection (0 to 15) are accepted.
    if (b > vaCollection)
        throw EReadError("Invalid stream format");
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue()
{
    // NextValue consumes nothing, but it still raises on a byte that is not a tag. EndOfList does
    // not use it for that reason.
    const TValueType v = ReadValue();
    stream_->Seek(-1, soFromCurrent);
    return v;
}

AnsiString TReader::ReadStr()
{
    unsigned char n;
    ReadBytes(&n, 1);
    // A name has a 1-byte length, so it is 0 to 255 characters, and an empty name reads no further
    // bytes.
    std::string s(n, '\0');
    if (n)
        ReadBytes(s.data(), n);
    return AnsiString(std::move(s));
}

std::int64_t TReader::ReadInteger()
{
    const TValueType t = ReadValue();
    BinaryInput in(stream_);
    if (!IsIntTag(t))
        throw EReadError("Invalid property value");
    // The value is sign-extended from its stored width. For example, a vaInt16 with bytes 00 80
    // gives -32768.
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
    // An integer tag is also accepted and widened, so vaInt8 3 reads as 3.0.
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
    // A short string uses ReadStr's 1-byte length, and a long string uses a 4-byte little-endian
    // length that is checked against the bytes left.
    if (t == vaString)
        return ReadStr();
    if (t == vaLString)
        return in.Chars(static_cast<std::int64_t>(in.LE(4)));
    throw EReadError("Invalid property value");
}

AnsiString TReader::ReadIdent()
{
    // vaFalse, vaTrue and vaNil come back as the names "False", "True" and "nil", so callers can
    // look them up in identifier maps.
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
    // AnsiString indexing starts at 1, so s[1] is the only character.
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

// Consumes exactly one value of any kind, descending into lists and collections under the same
// depth limit as component reading. It is used to step over a property that OnError chose to skip.
void TReader::SkipValue()
{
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
        // The length is checked before the stream seeks past the block, so a corrupt length cannot
        // move the stream past its end.
        CheckLeft(n);
        stream_->Seek(n, soFromCurrent);
        return;
    }
    case vaSet:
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
        // A collection is a sequence of item lists, each holding name and value pairs, closed by
        // one final vaNull.
        while (!EndOfList()) {
            ReadListBegin();
            while (!EndOfList()) {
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

// Only the definition whose name matches the property being read runs, compared
// case-insensitively, and only the first such definition. WriteData and HasData matter only to the
// writer. ReadData must consume exactly the value, because property reading continues right after
// it.
void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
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
    if (ReadValue() != vaBinary)
        throw EReadError("Invalid property value");
    BinaryInput in(stream_);
    const auto n = static_cast<std::int64_t>(in.LE(4));
    CheckLeft(n);
    // The block is copied into its own memory stream positioned at zero. ReadData therefore sees
    // only these n bytes, and the outer stream is past the block however much ReadData reads.
    TMemoryStream block;
    block.SetSize(n);
    if (n > 0)
        stream_->ReadBuffer(block.Memory(), n);
    block.SetPosition(0);
    ReadData(&block);
}

// Returns only when OnError set Handled, so a true result tells the caller to skip the value. An
// unhandled error always throws.
bool TReader::PropertyError(const AnsiString& Message)
{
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
    Collection->BeginUpdate();
    try {
        // Pending references into the existing items are dropped before Clear frees those items.
        // The old items are replaced, not merged.
        if (Collection->Count() > 0)
            DropFixupsBelow(Collection);
        Collection->Clear();
        while (!EndOfList()) {
            ReadListBegin();
            TCollectionItem* item = Collection->Add();
            ReadProperties(item, nullptr);
        }
        ReadListEnd();
    } catch (...) {
        // BeginUpdate and the depth increase are undone on the failure path as well, so an
        // exception leaves the collection's update count and depth_ balanced.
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
    const TValueType t = NextValue();
    // Each kind accepts its natural tag and an integer. For example, a bool from integer 5 stores
    // 1, and the char string "A" stores 65. An enum integer must lie in 0 to Count-1 when the
    // enumeration is known.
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
            if (v < 0)
                throw EReadError("Invalid property value");
            return v;
        }
        if (IsIntTag(t)) {
            const std::int64_t v = ReadInteger();
            if (v < 0 || (Prop->Enum && v >= Prop->Enum->Count))
                throw EReadError("Invalid property value");
            return v;
        }
        break;
    case tkSet:
        if (t == vaSet && Prop->Enum) {
            ReadValue();
            // Each member name sets the bit at its enumeration value, so values 0 and 2 give mask
            // 5. Values of 64 or more cannot fit in the mask and raise.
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
            // An identifier for an integer property is mapped through the property's ident table.
            // A name not in the table raises.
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
        // An object property can only be refilled as a collection or be given nil. Nil is consumed
        // and leaves the object unchanged.
        TObject* obj = Prop->GetObj(Instance);
        auto* coll = dynamic_cast<TCollection*>(obj);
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
        // The reference is stored by name and resolved only after the whole tree is read, because
        // the component it names may appear later in the stream.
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
        // The root's published method is looked up first. OnFindMethod may replace both the method
        // and the error flag, and an unresolved name with no error leaves the handler as it was.
        TMethod m = root_ ? root_->FindMethod(name) : TMethod();
        bool error = !m.Assigned() && StrictMethods;
        if (OnFindMethod)
            OnFindMethod(this, name, m, error);
        if (error)
            throw EReadError("Method '" + name + "' not found");
        // A false result from SetMethod means the method did not fit the property, and that raises
        // an error.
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
    // This prefix places the error. For example, the property "Font.Style" on Button1 yields
    // "Error reading Button1.Font.Style: ".
    const AnsiString where = "Error reading " + (owner.IsEmpty() ? AnsiString() : owner + ".") + path + ": ";
    try {
        // Walk "Font.Style" down the nested objects.
        TPersistent* target = Instance;
        AnsiString rest = path;
        // Each dotted part must be an object property holding a persistent object. The last part
        // is then looked up on the innermost object, and this runs for each dot in the path.
        for (int dot = rest.Pos("."); dot > 0; dot = rest.Pos(".")) {
            const AnsiString part = rest.SubString(1, dot - 1);
            rest = rest.SubString(dot + 1, rest.Length() - dot);
            const TPropInfo* p = target->ClassType()->FindProperty(part);
            TPersistent* next = nullptr;
            if (p && p->Kind == tkClass)
                next = dynamic_cast<TPersistent*>(p->GetObj(target));
            if (!next) {
                // A missing part is reported, and if OnError handles it, the whole value is
                // skipped.
                if (PropertyError(where + "Property " + part + " does not exist"))
                    SkipValue();
                return;
            }
            target = next;
        }
        const TPropInfo* prop = target->ClassType()->FindProperty(rest);
        if (prop) {
            // The property name is set before the value is read so that DefineProperty readers and
            // PropName see it.
            propName_ = rest;
            ReadPropValue(target, prop);
            return;
        }
        propName_ = rest;
        // The flag is cleared before DefineProperties so that only a match during this call counts
        // as handled.
        defined_ = false;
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
        // Every other read error is offered to OnError with its place prefixed. If OnError handles
        // it, the rest of the value is skipped.
        if (PropertyError(where + e.Message))
            SkipValue();
    } catch (EClassNotFound& e) {
        // A missing class always raises and is never offered to OnError.
        throw EReadError(where + e.Message);
    } catch (Exception& e) {
        // A setter refused the value: the value itself has been consumed.
        PropertyError(where + e.Message);
    }
}

void TReader::ReadProperties(TPersistent* Instance, TComponent* Component)
{
    // Properties are read until vaNull, and then the vaNull is consumed.
    while (!EndOfList())
        ReadProperty(Instance, Component);
    ReadListEnd();
}

TComponent* TReader::ReadComponent(TComponent* Parent, TComponent* Existing)
{
    // Record layout matches the converter: an optional 0xF0-0xFF flags byte with flags in its low
    // nibble, the class name, the component name, properties, child records, and vaNull.
    Enter();
    unsigned char flags = 0;
    {
        unsigned char b;
        ReadBytes(&b, 1);
        if ((b & 0xF0) == FlagsMarker)
            flags = b & 0x0F;
        else
            stream_->Seek(-1, soFromCurrent);
    }
    const AnsiString className = ReadStr();
    const AnsiString name = ReadStr();
    TComponent* comp = Existing;
    bool created = false;
    if (!comp && (flags & FlagInherited)) {
        // An inherited record does not create a component. It finds an existing component by name
        // under the reader's owner and re-reads that component.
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
        // New components are owned by the root that ReadRootComponent set as owner_.
        comp = cls->Create(owner_);
        created = true;
    }
    try {
        // csReading is cleared when this record ends, but csLoading stays set until
        // ReadRootComponent has called Loaded on every component.
        comp->SetComponentStateBits({csLoading, csReading}, {});
        try {
            if (created) {
                comp->SetName(name);
            } else if (Existing && Existing->Name().IsEmpty()) {
                // A second form of one class with the same owner
                // takes the first free name of "Name", "Name_1", "Name_2", ... as the framework does.
                AnsiString unique = name;
                TComponent* owner = Existing->Owner();
                // For example, if another component under the owner is already named "Form1", the
                // loop tries "Form1_1", then "Form1_2", stopping at a free name or at Existing
                // itself. An existing component that already has a name is not renamed.
                for (int n = 1; owner && !unique.IsEmpty(); ++n) {
                    TComponent* other = owner->FindComponent(unique);
                    if (!other || other == Existing)
                        break;
                    unique = name + "_" + AnsiString(n);
                }
                comp->SetName(unique);
            }
        } catch (Exception& e) {
            throw EReadError("Error reading " + name + ": " + e.Message);
        }
        if (created) {
            // Only newly created components with a parent are attached to the parent passed in.
            if (Parent && comp->HasParent())
                comp->SetParentComponent(Parent);
        }
        // A component named twice ("inherited" records) is still loaded once.
        if (created || std::find(loaded_.begin(), loaded_.end(), comp) == loaded_.end())
            loaded_.push_back(comp);
        // ReadState runs before the properties. The component's children are then read with
        // GetChildParent as their parent.
        comp->ReadState(this);
        ReadProperties(comp, comp);
        while (!EndOfList())
            ReadComponent(comp->GetChildParent(), nullptr);
        ReadListEnd();
        comp->SetComponentStateBits({}, {csReading});
    } catch (...) {
        // Only a component created by this call is deleted. Everything added to the loaded list
        // from it onward is removed with it and taken out of the loading state. A component that
        // already existed survives.
        if (created) {
            // Components read inside this one may die with it
            // (a series frees its function), so they leave the list too, done with loading.
            const auto at = std::find(loaded_.begin(), loaded_.end(), comp);
            for (auto it = at; it != loaded_.end(); ++it)
                if (*it != comp)
                    (*it)->SetComponentStateBits({}, {csLoading, csReading});
            loaded_.erase(at, loaded_.end());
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
        // The walk climbs the owner chain to at most 4 × MaxStreamDepth steps. A reference is
        // dropped when Owner appears anywhere in that chain.
        for (int guard = 0; p && guard < 4 * MaxStreamDepth; ++guard, p = p->GetOwner())
            if (p == Owner)
                return true;
        return false;
    });
}

void TReader::FixupReferences()
{
    // "Owner.Name" resolves only when the owner part equals the root's name, compared
    // case-insensitively. A plain name is looked up among the root's components, or else matches
    // the root itself.
    for (const Fixup& f : fixups_) {
        TComponent* target = nullptr;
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
        // The root's class name is read past any flags byte. The stream is then rewound so that
        // ReadComponent reads the whole record again.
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
    owner_ = Root;
    loaded_.clear();
    fixups_.clear();
    // The root is listed first, so Loaded reaches the root before the other components.
    // ReadComponent then finds the root already in the list and does not add it twice.
    loaded_.push_back(Root);
    try {
        ReadComponent(nullptr, Root);
        FixupReferences();
    } catch (...) {
        // On failure every component read so far leaves the loading state. Only a root created
        // here is deleted, and a passed-in root is kept.
        for (TComponent* c : loaded_)
            c->SetComponentStateBits({}, {csLoading, csReading});
        loaded_.clear();
        fixups_.clear();
        delete created;
        throw;
    }
    // Loaded runs over a local copy, leaving the reader's list empty. Loading state is cleared
    // only after every component's Loaded call has run.
    std::vector<TComponent*> loaded;
    loaded.swap(loaded_);
    for (TComponent* c : loaded)
        c->Loaded();
    for (TComponent* c : loaded)
        c->SetComponentStateBits({}, {csLoading, csReading});
    return Root;
}
