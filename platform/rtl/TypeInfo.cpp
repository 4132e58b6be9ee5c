/*
 * Implements the run-time type information declared in the header: identifier lookups in
 * enumeration and identifier tables, default checks of published properties, class references with
 * their property and method tables, and a registry that finds classes by name. Properties are
 * added with AddProperty, then Seal merges them with the parent's already sealed list and builds
 * the lower-case index that FindProperty uses, so a parent must be sealed before its children.
 * Method lookups walk the parent chain on every call. The registry is a mutex-guarded,
 * function-local static whose keys are lower-cased names, so its lookups ignore case.
 */
#include "platform/rtl/TypeInfo.h"

#include <mutex>
#include <unordered_map>

namespace {

bool SameTextAscii(const char* a, const AnsiString& b)
{
    return AnsiString(a).CompareIC(b) == 0;
}

// Class registry: lower-case name -> class. Built on first use.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, const TClassInfo*> classes;
};

Registry& TheRegistry()
{
    // A function-local static is built on first call, so registering from another translation
    // unit's static code does not depend on initialisation order.
    static Registry registry;
    return registry;
}

std::string Key(const AnsiString& name)
{
    // "TPen" and "tpen" give the same key, which makes every map lookup here case-insensitive.
    return name.LowerCase().str();
}

} // namespace

// ---------------------------------------------------------------------------------------------

int TEnumInfo::ValueOf(const AnsiString& ident) const
{
    // Linear search; with duplicate names the first wins, and Count 0 gives -1.
    for (int i = 0; i < Count; ++i)
        if (SameTextAscii(Names[i], ident))
            return i;
    return -1;
}

AnsiString TEnumInfo::NameOf(int value) const
{
    if (value < 0 || value >= Count)
        return AnsiString();
    return AnsiString(Names[value]);
}

bool TIdentMap::IdentToInt(const AnsiString& ident, int& value) const
{
    for (int i = 0; i < Count; ++i)
        if (SameTextAscii(Entries[i].Name, ident)) {
            value = Entries[i].Value;
            return true;
        }
    return false;
}

bool TIdentMap::IntToIdent(int value, AnsiString& ident) const
{
    // The first entry with the value wins, so when two identifiers share a value the earlier one
    // is returned.
    for (int i = 0; i < Count; ++i)
        if (Entries[i].Value == value) {
            ident = Entries[i].Name;
            return true;
        }
    return false;
}

bool TPropInfo::IsDefault(TObject* obj) const
{
    switch (Kind) {
    case tkInteger:
    case tkBool:
    case tkChar:
    case tkEnum:
    // Without a declared default, ordinals and floats never count as default, so they are always
    // written.
    case tkSet: return HasDefault && GetOrd(obj) == DefaultOrd;
    case tkFloat: return HasDefault && GetFloat(obj) == DefaultFloat;
    // Strings ignore HasDefault and compare with DefaultStr, which stays empty unless declared.
    case tkString: return GetStr(obj) == DefaultStr;
    case tkComponent: return GetObj(obj) == nullptr;
    case tkMethod: return !GetMethod(obj).Assigned();
    case tkClass: return GetObj(obj) == nullptr;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

TClassInfo::TClassInfo(const char* name, const TClassInfo* parent)
    : name_(name)
    , parent_(parent)
{
}

bool TClassInfo::InheritsFrom(const TClassInfo* ancestor) const
{
    // Starts at this class, so a class inherits from itself; a null ancestor gives false.
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (c == ancestor)
            return true;
    return false;
}

bool TClassInfo::ClassNameIs(const AnsiString& name) const
{
    return SameTextAscii(name_, name);
}

TComponent* TClassInfo::Create(TComponent* owner) const
{
    return createComponent_ ? createComponent_(owner) : nullptr;
}

TCollectionItem* TClassInfo::CreateItem(TCollection* collection) const
{
    return createItem_ ? createItem_(collection) : nullptr;
}

TPersistent* TClassInfo::CreatePersistent() const
{
    return createPersistent_ ? createPersistent_() : nullptr;
}

const TPropInfo* TClassInfo::FindProperty(const AnsiString& name) const
{
    // propIndex_ is filled only by Seal and holds inherited properties too; before Seal every
    // lookup fails.
    auto it = propIndex_.find(Key(name));
    return it == propIndex_.end() ? nullptr : it->second;
}

const TMethodEntry* TClassInfo::FindMethod(const AnsiString& name) const
{
    // Own methods are searched before the parent's, so a descendant's method of the same name
    // shadows the ancestor's.
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TMethodEntry& m : c->methods_)
            if (m.Name.CompareIC(name) == 0)
                return &m;
    return nullptr;
}

const TMethodEntry* TClassInfo::FindMethodByCode(rtl_detail::MemberCode code, void (*thunk)()) const
{
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TMethodEntry& m : c->methods_)
            if (m.Code == code && m.Thunk == thunk)
                return &m;
    return nullptr;
}

TPropInfo& TClassInfo::AddProperty(TPropInfo prop)
{
    // Each TPropInfo is heap-held so its address stays fixed as the vector grows; allProps_ and
    // propIndex_ keep raw pointers to it.
    ownProps_.push_back(std::make_unique<TPropInfo>(std::move(prop)));
    return *ownProps_.back();
}

void TClassInfo::AddMethod(TMethodEntry method)
{
    methods_.push_back(std::move(method));
}

void TClassInfo::SetFactories(TComponent* (*component)(TComponent*), TCollectionItem* (*item)(TCollection*),
    TPersistent* (*persistent)())
{
    createComponent_ = component;
    createItem_ = item;
    createPersistent_ = persistent;
}

void TClassInfo::Seal()
{
    allProps_.clear();
    if (parent_) {
        // A redeclared property keeps the place of the inherited one.
        for (const TPropInfo* p : parent_->allProps_) {
            const TPropInfo* use = p;
            for (const auto& own : ownProps_)
                if (own->Name.CompareIC(p->Name) == 0)
                    use = own.get();
            allProps_.push_back(use);
        }
    }
    for (const auto& own : ownProps_) {
        bool redeclared = false;
        // Own properties already placed over an inherited one are not appended a second time.
        for (const TPropInfo* p : allProps_)
            if (p == own.get())
                redeclared = true;
        if (!redeclared)
            allProps_.push_back(own.get());
    }
    propIndex_.clear();
    for (const TPropInfo* p : allProps_)
        propIndex_[Key(p->Name)] = p;
}

// ---------------------------------------------------------------------------------------------

const TClassInfo* TObject::StaticClass()
{
    static const TClassInfo info("TObject", nullptr);
    return &info;
}

TMethod TObject::MethodAddress(const AnsiString& name)
{
    TMethod m;
    const TMethodEntry* e = ClassType()->FindMethod(name);
    if (!e)
        return m;
    // Cast yields the object as the method's class, or null when the object is not of it; the
    // result is then left unassigned.
    void* data = e->Cast ? e->Cast(this) : nullptr;
    if (!data)
        return m;
    m.Data = data;
    m.Code = e->Code;
    m.Thunk = e->Thunk;
    m.Signature = e->Signature;
    return m;
}

AnsiString TObject::MethodName(const TMethod& method) const
{
    if (!method.Assigned() || method.Code.IsNull())
        return AnsiString();
    const TMethodEntry* e = ClassType()->FindMethodByCode(method.Code, method.Thunk);
    // The entry must cast this object to exactly method.Data, so a handler bound to another
    // instance yields "".
    if (!e || !e->Cast || e->Cast(const_cast<TObject*>(this)) != method.Data)
        return AnsiString();
    return e->Name;
}

// ---------------------------------------------------------------------------------------------

void RegisterClass(const TClassInfo* cls)
{
    if (!cls)
        return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Registering another class under the same name replaces the earlier one.
    r.classes[Key(cls->ClassName())] = cls;
}

void RegisterClasses(std::initializer_list<const TClassInfo*> classes)
{
    for (const TClassInfo* c : classes)
        RegisterClass(c);
}

void UnRegisterClass(const TClassInfo* cls)
{
    if (!cls)
        return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(Key(cls->ClassName()));
    // Erases only when the entry is this very class, so unregistering a replaced class leaves its
    // successor registered.
    if (it != r.classes.end() && it->second == cls)
        r.classes.erase(it);
}

const TClassInfo* GetClass(const AnsiString& name)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(Key(name));
    return it == r.classes.end() ? nullptr : it->second;
}

const TClassInfo* FindClass(const AnsiString& name)
{
    const TClassInfo* c = GetClass(name);
    if (!c)
        throw EClassNotFound("Class " + name + " not found");
    return c;
}
