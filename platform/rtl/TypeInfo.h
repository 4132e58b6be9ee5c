#pragma once

// Run-time type information of the component model: the root class TObject, class references
// (TClassInfo), sets of enumerations, method pointers for events, published properties, and the
// registry that finds classes by name.
//
// Declaring a class:
//
//     class TPen : public TPersistent {
//         KELVANOR_CLASS(TPen, TPersistent)
//     public:
//         ...
//     };
//
// and in its .cpp either KELVANOR_CLASS_IMPL(TPen) (no published properties of its own), or
//
//     KELVANOR_PUBLISHED(TPen)
//     {
//         p.Property("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
//         p.Property("Style", &TPen::GetStyle, &TPen::SetStyle, PenStyleNames).Default(psSolid);
//         p.Event("OnChange", &TPen::OnChange);
//     }
//
// The class information is built on first use (never in a static constructor).

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class TObject;
class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
class TClassInfo;
class TStrings;

// ---------------------------------------------------------------------------------------------
// Sets of enumeration values (up to 64 members, values 0..63), as the toolkit's "set of" types.

template <class E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= Bit(e);
    }
    static constexpr TSet FromMask(std::uint64_t mask)
    {
        TSet s;
        s.bits_ = mask;
        return s;
    }
    constexpr std::uint64_t Mask() const { return bits_; }

    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    // Adds / removes one member (the toolkit's Include/Exclude, and the "<<" / ">>" of its set type).
    constexpr TSet& operator<<(E e)
    {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& operator>>(E e)
    {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr TSet& Include(E e) { return *this << e; }
    constexpr TSet& Exclude(E e) { return *this >> e; }
    void Clear() { bits_ = 0; }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromMask(a.bits_ | b.bits_); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromMask(a.bits_ & ~b.bits_); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromMask(a.bits_ & b.bits_); }
    friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

private:
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Method pointers. TMethod is the type-erased form the streaming system and method tables use;
// Event<Sig> is the typed, nullable, comparable handler slot classes publish (OnClick, OnChange).

namespace rtl_detail {
struct AnyClass { };
// The bytes of a member function pointer of any class (a plain copy keeps the compiler's
// representation intact; it is turned back into the same type before any call).
struct MemberCode {
    unsigned char bytes[sizeof(void(AnyClass::*)())] = {};
    MemberCode() = default;
    MemberCode(std::nullptr_t) { }
    template <class M> static MemberCode From(M method)
    {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointers of this class are too big");
        MemberCode c;
        std::memcpy(c.bytes, &method, sizeof(M));
        return c;
    }
    template <class M> M To() const
    {
        M method;
        std::memcpy(&method, bytes, sizeof(M));
        return method;
    }
    bool IsNull() const
    {
        for (unsigned char b : bytes)
            if (b)
                return false;
        return true;
    }
    friend bool operator==(const MemberCode& a, const MemberCode& b)
    {
        return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
    }
};

// The one invoker per (class, signature): events bound directly and events bound by name through
// a method table carry the same invoker, so that they compare equal.
template <class C, class R, class... Args> R InvokeMember(void* data, MemberCode code, Args... args)
{
    auto method = code.template To<R (C::*)(Args...)>();
    return (static_cast<C*>(data)->*method)(std::forward<Args>(args)...);
}
} // namespace rtl_detail

struct TMethod {
    void* Data = nullptr; // the object, already converted to the method's own class
    rtl_detail::MemberCode Code; // the member function (erased), or null for a callable
    void (*Thunk)() = nullptr; // the invoker matching Signature (erased)
    const std::type_info* Signature = nullptr;
    std::shared_ptr<void> Callable; // keeps a bound plain callable alive

    bool Assigned() const { return Thunk != nullptr; }
    friend bool operator==(const TMethod& a, const TMethod& b)
    {
        return a.Data == b.Data && a.Code == b.Code && a.Thunk == b.Thunk;
    }
};

template <class Sig> class Event;

template <class R, class... Args> class Event<R(Args...)> {
public:
    using Invoker = R (*)(void* data, rtl_detail::MemberCode code, Args... args);

    Event() = default;
    Event(std::nullptr_t) { }
    // Binds obj->method; obj's class must derive from the method's class.
    template <class C, class Obj> Event(Obj* obj, R (C::*method)(Args...))
    {
        static_assert(std::is_base_of_v<C, Obj>, "the object must have the method");
        if (!obj || !method)
            return;
        m_.Data = static_cast<void*>(static_cast<C*>(obj));
        m_.Code = rtl_detail::MemberCode::From(method);
        m_.Thunk
            = reinterpret_cast<void (*)()>(static_cast<Invoker>(&rtl_detail::InvokeMember<C, R, Args...>));
        m_.Signature = &typeid(R(Args...));
    }
    // Binds a plain callable (tests, glue code). Copies of this Event compare equal to each other only.
    template <class F,
        class = std::enable_if_t<
            std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Event>>>
    Event(F f)
    {
        auto holder = std::make_shared<std::function<R(Args...)>>(std::move(f));
        m_.Data = holder.get();
        m_.Callable = holder;
        m_.Thunk = reinterpret_cast<void (*)()>(static_cast<Invoker>(&InvokeCallable));
        m_.Signature = &typeid(R(Args...));
    }

    explicit operator bool() const { return m_.Thunk != nullptr; }
    bool Assigned() const { return m_.Thunk != nullptr; }
    R operator()(Args... args) const
    {
        if (!m_.Thunk) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R();
        }
        return reinterpret_cast<Invoker>(m_.Thunk)(m_.Data, m_.Code, std::forward<Args>(args)...);
    }

    friend bool operator==(const Event& a, const Event& b) { return a.m_ == b.m_; }
    friend bool operator==(const Event& a, std::nullptr_t) { return !a.m_.Thunk; }

    const TMethod& Method() const { return m_; }
    // Takes an erased method; false (and unassigned) when its signature differs from ours.
    bool SetMethod(const TMethod& m)
    {
        if (m.Thunk && (!m.Signature || *m.Signature != typeid(R(Args...)))) {
            m_ = TMethod();
            return false;
        }
        m_ = m;
        return true;
    }

private:
    static R InvokeCallable(void* data, rtl_detail::MemberCode, Args... args)
    {
        return (*static_cast<std::function<R(Args...)>*>(data))(std::forward<Args>(args)...);
    }

    TMethod m_;
};

using TNotifyEvent = Event<void(TObject* Sender)>;

// ---------------------------------------------------------------------------------------------
// Names of enumeration values (for enum and set properties) and identifier tables of integer
// properties (colours: "clRed" <-> 0x0000FF).

struct TEnumInfo {
    const char* const* Names; // Names[v] is the identifier of value v
    int Count;
    // 0-based value of an identifier (case-insensitive), -1 when unknown.
    int ValueOf(const AnsiString& ident) const;
    AnsiString NameOf(int value) const; // "" when out of range
};

struct TIdentMapEntry {
    int Value;
    const char* Name;
};

struct TIdentMap {
    const TIdentMapEntry* Entries;
    int Count;
    bool IdentToInt(const AnsiString& ident, int& value) const; // case-insensitive
    bool IntToIdent(int value, AnsiString& ident) const;
};

// ---------------------------------------------------------------------------------------------
// Published properties.

enum TTypeKind {
    tkInteger, // int (also with an identifier table: colours, cursors)
    tkBool,
    tkChar,
    tkEnum,
    tkSet,
    tkFloat,
    tkString,
    tkClass, // a nested TPersistent owned by the object, streamed inline (TFont, TStrings, TCollection)
    tkComponent, // a reference to another component, streamed by name
    tkMethod, // an event, streamed by handler name
};

struct TPropInfo {
    AnsiString Name;
    TTypeKind Kind = tkInteger;
    const TEnumInfo* Enum = nullptr; // tkEnum, tkSet
    const TIdentMap* Idents = nullptr; // tkInteger with identifiers
    // tkClass, tkComponent: the declared class (looked up late: classes may refer to each other).
    const TClassInfo* (*PropClassOf)() = nullptr;
    const TClassInfo* PropClass() const { return PropClassOf ? PropClassOf() : nullptr; }

    // Accessors by kind: ordinals (int, bool, char, enum, set mask) travel as int64.
    std::function<std::int64_t(TObject*)> GetOrd;
    std::function<void(TObject*, std::int64_t)> SetOrd;
    std::function<double(TObject*)> GetFloat;
    std::function<void(TObject*, double)> SetFloat;
    std::function<AnsiString(TObject*)> GetStr;
    std::function<void(TObject*, const AnsiString&)> SetStr;
    std::function<TObject*(TObject*)> GetObj; // tkClass, tkComponent
    std::function<void(TObject*, TObject*)> SetObj; // tkComponent (tkClass: may be empty, Assign is used)
    std::function<TMethod(TObject*)> GetMethod;
    std::function<bool(TObject*, const TMethod&)> SetMethod;

    bool HasDefault = false; // no default: ordinals and floats are always written
    std::int64_t DefaultOrd = 0;
    double DefaultFloat = 0;
    AnsiString DefaultStr; // strings: written when they differ from it ("" unless declared)
    std::function<bool(TObject*)> Stored; // empty: stored

    bool IsStored(TObject* obj) const { return !Stored || Stored(obj); }
    // True when the object's value equals the declared default (and so is not written).
    bool IsDefault(TObject* obj) const;
};

// Builds the property and method tables of class T (the argument of KELVANOR_PUBLISHED).
template <class T> class TPublisher;

// ---------------------------------------------------------------------------------------------
// Class references.

struct TMethodEntry {
    AnsiString Name;
    rtl_detail::MemberCode Code;
    void (*Thunk)() = nullptr;
    const std::type_info* Signature = nullptr;
    void* (*Cast)(TObject*) = nullptr; // the object as the method's class, or null
};

class TClassInfo {
public:
    TClassInfo(const char* name, const TClassInfo* parent);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    AnsiString ClassName() const { return AnsiString(name_); }
    const char* Name() const { return name_; }
    const TClassInfo* ClassParent() const { return parent_; }
    bool InheritsFrom(const TClassInfo* ancestor) const;
    bool ClassNameIs(const AnsiString& name) const; // case-insensitive

    // The virtual constructors; each returns nullptr when the class cannot be made that way
    // (abstract, or no public constructor of that shape).
    bool CanCreateComponent() const { return createComponent_ != nullptr; }
    TComponent* Create(TComponent* owner) const;
    TCollectionItem* CreateItem(TCollection* collection) const;
    TPersistent* CreatePersistent() const;

    // Published properties of this class and its ancestors, inherited ones first.
    const std::vector<const TPropInfo*>& Properties() const { return allProps_; }
    const TPropInfo* FindProperty(const AnsiString& name) const; // case-insensitive; nullptr
    // Published methods (the handler table of forms), searched up the class chain.
    const TMethodEntry* FindMethod(const AnsiString& name) const;
    const TMethodEntry* FindMethodByCode(rtl_detail::MemberCode code, void (*thunk)()) const;

    // Used by TPublisher / KELVANOR_PUBLISHED.
    TPropInfo& AddProperty(TPropInfo prop);
    void AddMethod(TMethodEntry method);
    void SetFactories(TComponent* (*component)(TComponent*), TCollectionItem* (*item)(TCollection*),
        TPersistent* (*persistent)());
    void Seal(); // after the tables are complete

private:
    const char* name_;
    const TClassInfo* parent_;
    TComponent* (*createComponent_)(TComponent*) = nullptr;
    TCollectionItem* (*createItem_)(TCollection*) = nullptr;
    TPersistent* (*createPersistent_)() = nullptr;
    std::vector<std::unique_ptr<TPropInfo>> ownProps_;
    std::vector<const TPropInfo*> allProps_;
    std::unordered_map<std::string, const TPropInfo*> propIndex_; // lower-case name
    std::vector<TMethodEntry> methods_;
};

using TClass = const TClassInfo*;
using TComponentClass = const TClassInfo*;
using TPersistentClass = const TClassInfo*;

// A class kept where lists keep objects (a row's object), and taken back. Classes are no objects
// of their own: the pointer only travels.
inline TObject* ClassAsObject(TClass AClass)
{
    return reinterpret_cast<TObject*>(const_cast<TClassInfo*>(AClass));
}
inline TClass ObjectAsClass(TObject* AObject)
{
    return reinterpret_cast<TClass>(AObject);
}

// ---------------------------------------------------------------------------------------------
// The root of every class of the component model.

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo* StaticClass();
    virtual const TClassInfo* ClassType() const { return StaticClass(); }
    AnsiString ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(const TClassInfo* cls) const { return ClassType()->InheritsFrom(cls); }
    bool ClassNameIs(const AnsiString& name) const { return ClassType()->ClassNameIs(name); }
    template <class T> bool Is() const { return InheritsFrom(T::StaticClass()); }

    // A published method of this object's class, bound to this object (unassigned when unknown).
    TMethod MethodAddress(const AnsiString& name);
    // The published name of a method bound to this object, "" when it is none of ours.
    AnsiString MethodName(const TMethod& method) const;
};

#define KELVANOR_CLASS(Class, Parent)                                                                        \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static const TClassInfo* StaticClass();                                                                  \
    const TClassInfo* ClassType() const override                                                             \
    {                                                                                                        \
        return Class::StaticClass();                                                                         \
    }                                                                                                        \
    static void PublishClass(TPublisher<Class>& p);                                                          \
                                                                                                             \
private:

// ---------------------------------------------------------------------------------------------
// Class registry: classes that streams may name. Lookups ignore case.

void RegisterClass(const TClassInfo* cls);
void RegisterClasses(std::initializer_list<const TClassInfo*> classes);
void UnRegisterClass(const TClassInfo* cls);
const TClassInfo* GetClass(const AnsiString& name); // nullptr when not registered
const TClassInfo* FindClass(const AnsiString& name); // raises EClassNotFound "Class %s not found"

template <class... T> void RegisterClassesOf()
{
    (RegisterClass(T::StaticClass()), ...);
}

// ---------------------------------------------------------------------------------------------
// TPublisher: typed helpers that fill a TClassInfo.

namespace rtl_detail {
template <class T> struct OrdTraits {
    static constexpr bool ordinal = std::is_integral_v<T> || std::is_enum_v<T>;
};
template <class T> struct IsTSet : std::false_type {
};
template <class E> struct IsTSet<TSet<E>> : std::true_type {
};

template <class V> std::int64_t ToOrd(const V& v)
{
    if constexpr (IsTSet<V>::value)
        return static_cast<std::int64_t>(v.Mask());
    else
        return static_cast<std::int64_t>(v);
}
template <class V> V FromOrd(std::int64_t v)
{
    if constexpr (IsTSet<V>::value)
        return V::FromMask(static_cast<std::uint64_t>(v));
    else if constexpr (std::is_same_v<V, bool>)
        return v != 0;
    else
        return static_cast<V>(v);
}
template <class T> using Bare = std::remove_cvref_t<T>;
} // namespace rtl_detail

// Lets a property declaration continue with .Default(...) and .Stored(...).
class TPropBuilder {
public:
    explicit TPropBuilder(TPropInfo& p)
        : p_(p)
    {
    }
    template <class V> TPropBuilder& Default(const V& v)
    {
        p_.HasDefault = true;
        if constexpr (std::is_floating_point_v<V>) {
            p_.DefaultFloat = v;
            p_.DefaultOrd = static_cast<std::int64_t>(v);
        } else if constexpr (std::is_convertible_v<V, AnsiString>) {
            p_.DefaultStr = AnsiString(v);
        } else {
            p_.DefaultOrd = rtl_detail::ToOrd(v);
            p_.DefaultFloat = static_cast<double>(p_.DefaultOrd);
        }
        return *this;
    }
    TPropBuilder& NoDefault()
    {
        p_.HasDefault = false;
        return *this;
    }
    TPropBuilder& Stored(bool stored)
    {
        p_.Stored = [stored](TObject*) { return stored; };
        return *this;
    }
    template <class C> TPropBuilder& Stored(bool (C::*pred)() const)
    {
        p_.Stored = [pred](TObject* o) { return (static_cast<C*>(o)->*pred)(); };
        return *this;
    }
    template <class C> TPropBuilder& Stored(bool (C::*pred)())
    {
        p_.Stored = [pred](TObject* o) { return (static_cast<C*>(o)->*pred)(); };
        return *this;
    }
    TPropInfo& Info() { return p_; }

private:
    TPropInfo& p_;
};

template <class T> class TPublisher {
public:
    explicit TPublisher(TClassInfo& info)
        : info_(info)
    {
    }

    // A property read through a getter and written through a setter (or a plain field when
    // both are given as the same data member, see Field()). The kind follows the value type:
    // integers, bool, char, double, AnsiString, enums (with their name table), TSet<E> (with E's
    // name table), TPersistent-derived pointers (nested objects: getter only, setter optional).
    template <class G, class S>
    TPropBuilder Property(const char* name, G getter, S setter, const TEnumInfo* names = nullptr)
    {
        using V = rtl_detail::Bare<decltype((std::declval<T*>()->*getter)())>;
        TPropInfo p;
        p.Name = name;
        Bind<V>(
            p, [getter](TObject* o) -> V { return (static_cast<T*>(o)->*getter)(); },
            [setter](TObject* o, const V& v) { (static_cast<T*>(o)->*setter)(v); }, names);
        return TPropBuilder(info_.AddProperty(std::move(p)));
    }
    // A read-only nested object (TFont*, TStrings*, a TCollection): streamed inline.
    template <class G> TPropBuilder Object(const char* name, G getter)
    {
        using V = rtl_detail::Bare<decltype((std::declval<T*>()->*getter)())>;
        static_assert(std::is_pointer_v<V>, "Object() takes a getter returning a pointer");
        TPropInfo p;
        p.Name = name;
        p.Kind = tkClass;
        p.PropClassOf = &std::remove_pointer_t<V>::StaticClass;
        p.GetObj = [getter](TObject* o) -> TObject* { return (static_cast<T*>(o)->*getter)(); };
        return TPropBuilder(info_.AddProperty(std::move(p)));
    }
    // A property stored in a public or accessible data member.
    template <class V> TPropBuilder Field(const char* name, V T::*field, const TEnumInfo* names = nullptr)
    {
        TPropInfo p;
        p.Name = name;
        Bind<V>(
            p, [field](TObject* o) -> V { return static_cast<T*>(o)->*field; },
            [field](TObject* o, const V& v) { static_cast<T*>(o)->*field = v; }, names);
        return TPropBuilder(info_.AddProperty(std::move(p)));
    }
    // An integer property with identifiers (colours: clRed ...), getter/setter of int-like type.
    template <class G, class S>
    TPropBuilder IdentProperty(const char* name, G getter, S setter, const TIdentMap* idents)
    {
        TPropBuilder b = Property(name, getter, setter);
        b.Info().Kind = tkInteger; // an enum-typed value still streams as a number or identifier
        b.Info().Enum = nullptr;
        b.Info().Idents = idents;
        return b;
    }
    // An event slot: a data member of type Event<Sig>.
    template <class Sig> TPropBuilder Event(const char* name, ::Event<Sig> T::*field)
    {
        TPropInfo p;
        p.Name = name;
        p.Kind = tkMethod;
        p.GetMethod = [field](TObject* o) { return (static_cast<T*>(o)->*field).Method(); };
        p.SetMethod
            = [field](TObject* o, const TMethod& m) { return (static_cast<T*>(o)->*field).SetMethod(m); };
        return TPropBuilder(info_.AddProperty(std::move(p)));
    }
    // A published method that streams bind to events by its name (the form's handler table).
    template <class C, class R, class... Args> void Method(const char* name, R (C::*method)(Args...))
    {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the class");
        TMethodEntry e;
        e.Name = name;
        e.Code = rtl_detail::MemberCode::From(method);
        using Inv = typename ::Event<R(Args...)>::Invoker;
        e.Thunk = reinterpret_cast<void (*)()>(static_cast<Inv>(&rtl_detail::InvokeMember<C, R, Args...>));
        e.Signature = &typeid(R(Args...));
        e.Cast = [](TObject* o) -> void* {
            C* c = dynamic_cast<C*>(o);
            return c ? static_cast<void*>(c) : nullptr;
        };
        info_.AddMethod(std::move(e));
    }

    TClassInfo& Info() { return info_; }

private:
    template <class V, class Get, class Set>
    static void Bind(TPropInfo& p, Get get, Set set, const TEnumInfo* names)
    {
        if constexpr (std::is_same_v<V, bool>) {
            p.Kind = tkBool;
        } else if constexpr (std::is_same_v<V, char>) {
            p.Kind = tkChar;
        } else if constexpr (std::is_enum_v<V>) {
            p.Kind = tkEnum;
            p.Enum = names;
        } else if constexpr (rtl_detail::IsTSet<V>::value) {
            p.Kind = tkSet;
            p.Enum = names;
        } else if constexpr (std::is_integral_v<V>) {
            p.Kind = tkInteger;
        } else if constexpr (std::is_floating_point_v<V>) {
            p.Kind = tkFloat;
        } else if constexpr (std::is_same_v<V, AnsiString>) {
            p.Kind = tkString;
        } else if constexpr (std::is_pointer_v<V>) {
            using C = std::remove_pointer_t<V>;
            p.PropClassOf = &C::StaticClass;
            p.Kind = std::is_base_of_v<TComponent, C> ? tkComponent : tkClass;
        } else {
            static_assert(sizeof(V) == 0, "unsupported published property type");
        }

        if constexpr (std::is_floating_point_v<V>) {
            p.GetFloat = [get](TObject* o) { return static_cast<double>(get(o)); };
            p.SetFloat = [set](TObject* o, double v) { set(o, static_cast<V>(v)); };
        } else if constexpr (std::is_same_v<V, AnsiString>) {
            p.GetStr = get;
            p.SetStr = set;
        } else if constexpr (std::is_pointer_v<V>) {
            p.GetObj = [get](TObject* o) -> TObject* { return get(o); };
            p.SetObj = [set](TObject* o, TObject* v) {
                using C = std::remove_pointer_t<V>;
                set(o, v ? dynamic_cast<C*>(v) : nullptr);
            };
        } else {
            p.GetOrd = [get](TObject* o) { return rtl_detail::ToOrd(get(o)); };
            p.SetOrd = [set](TObject* o, std::int64_t v) { set(o, rtl_detail::FromOrd<V>(v)); };
        }
    }

    TClassInfo& info_;
};

namespace rtl_detail {
template <class T> const TClassInfo* MakeClassInfo(const char* name, const TClassInfo* parent)
{
    static TClassInfo info(name, parent);
    TComponent* (*component)(TComponent*) = nullptr;
    TCollectionItem* (*item)(TCollection*) = nullptr;
    TPersistent* (*persistent)() = nullptr;
    if constexpr (!std::is_abstract_v<T>) {
        if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
            component = [](TComponent* owner) -> TComponent* { return new T(owner); };
        if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection*>)
            item = [](TCollection* c) -> TCollectionItem* { return new T(c); };
        if constexpr (std::is_base_of_v<TPersistent, T> && std::is_default_constructible_v<T>)
            persistent = []() -> TPersistent* { return new T(); };
    }
    info.SetFactories(component, item, persistent);
    TPublisher<T> publisher(info);
    T::PublishClass(publisher);
    info.Seal();
    return &info;
}
} // namespace rtl_detail

// In a .cpp: the class information of Class with its published properties; follow with the body
// of the publishing function, which receives `p` (a TPublisher<Class>&).
#define KELVANOR_PUBLISHED(Class)                                                                            \
    const TClassInfo* Class::StaticClass()                                                                   \
    {                                                                                                        \
        static const TClassInfo* info = rtl_detail::MakeClassInfo<Class>(#Class, inherited::StaticClass());  \
        return info;                                                                                         \
    }                                                                                                        \
    void Class::PublishClass([[maybe_unused]] TPublisher<Class>& p)

// In a .cpp: the class information of a class without published properties of its own.
#define KELVANOR_CLASS_IMPL(Class)                                                                           \
    KELVANOR_PUBLISHED(Class)                                                                                \
    {                                                                                                        \
    }
